/*
 * Puts one icon per TTrayIcon into the shell's notification area and turns the shell's callbacks
 * into component events. All icons share a registry: one hidden handler window whose procedure
 * gets WM_TRAYNOTIFY with an icon's id and checks it against the set of live icons, plus a single
 * subclass of the application's hidden window that passes minimise, restore and main-form messages
 * to each icon. An icon whose owner is a TWinControl also subclasses that owner's window
 * procedure. Setters refill FNotifyData and send NIM_ADD, NIM_MODIFY or NIM_DELETE through Notify,
 * which sends nothing while loading, so Loaded replays the stored state. Three timers drive click
 * timing, icon cycling and mouse-exit polling.
 */
#include "TrayIcon.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "Forms.h"
#include "Strings.h"
#include "Timer.h"

LRESULT CALLBACK TrayIconHandlerProc(HWND h, UINT msg, WPARAM w, LPARAM l);

namespace {

// Registered only when the shell can broadcast it (common controls 4.71 and later).
UINT RegisterTaskbarCreated() {
  // 0x00040047 is 4.71 (major 4 in the high word, minor 71 in the low word); below it the constant
  // stays 0.
  return CommonControlsVersion() >= 0x00040047 ? RegisterWindowMessageA("TaskbarCreated") : 0;
}

TShellNotifyIconFn& ShellNotifyIcon() {
  // Empty until SetShellNotifyIcon installs a function; Notify then calls Shell_NotifyIconA
  // directly.
  static TShellNotifyIconFn fn;
  return fn;
}

struct TIconRegistry {
  THiddenWindow Window{"TTrayIconHandler", TrayIconHandlerProc};
  // Example of the staleness rule: a WM_TRAYNOTIFY queued before an icon's destructor ran finds
  // the icon gone and is dropped.
  std::set<TTrayIcon*> Icons;  // live icons; a notification for any other is stale
  // The application window's procedure before TrayApplicationProc replaced it; every message is
  // passed on to it.
  WNDPROC OldAppProc = nullptr;
  HWND HookedApp = nullptr;
};

TIconRegistry& Registry() {
  static TIconRegistry r;
  return r;
}

// As much of the text as the buffer holds with its closing zero, whole characters only.
void CopyCut(char* dest, size_t capacity, const std::string& text) {
  std::memset(dest, 0, capacity);
  // CutToBytes keeps whole characters, so fewer than capacity - 1 bytes may be copied; e.g. a
  // 128-byte buffer holds at most 127 bytes of text and a closing zero.
  const std::string cut = CutToBytes(text, capacity - 1);
  std::memcpy(dest, cut.data(), cut.size());
}

TShiftState AsyncShiftState(TShiftState button) {
  TShiftState s = button;
  // GetAsyncKeyState sets its high bit while the key is down, which makes the SHORT negative.
  if (GetAsyncKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetAsyncKeyState(VK_MENU) < 0) s |= ssAlt;
  if (GetAsyncKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  return s;
}

}  // namespace

DWORD CommonControlsVersion() {
  HMODULE lib = GetModuleHandleA("comctl32.dll");
  // The library is not loaded, so the version comes from its file, which avoids loading it.
  if (!lib) return CommonControlsFileVersion();
  auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(lib, "DllGetVersion"));
  DLLVERSIONINFO info{};
  info.cbSize = sizeof(info);
  // Example: version 5.82 gives 0x00050052. A library without DllGetVersion, or a failed call,
  // gives 0.
  return getVersion && SUCCEEDED(getVersion(&info)) ? (info.dwMajorVersion << 16) | info.dwMinorVersion : 0;
}

DWORD CommonControlsFileVersion() {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA("comctl32.dll", &ignored);
  if (size == 0) return 0;
  std::vector<char> data(size);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoA("comctl32.dll", 0, size, data.data()) ||
      !VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length) || !info || length < sizeof *info)
    return 0;
  return info->dwFileVersionMS;  // major in the high word, minor in the low word
}

// Computed once during static initialisation, before any icon exists.
const UINT WM_TASKBARCREATED = RegisterTaskbarCreated();

void SetShellNotifyIcon(TShellNotifyIconFn fn) { ShellNotifyIcon() = std::move(fn); }

TTrayMenuServices& TrayMenuServices() {
  static TTrayMenuServices s{
      [](TComponent* menu) { return !HasProp(menu, "AutoPopup") || GetOrdProp(menu, "AutoPopup") != 0; },
      [](TComponent*, TComponent*, int, int) {}, [](TComponent*) { return false; }};
  return s;
}

// ---- the shared handler window ----

LRESULT CALLBACK TrayIconHandlerProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  TIconRegistry& reg = Registry();
  if (msg == WM_TRAYNOTIFY) {
    auto* icon = reinterpret_cast<TTrayIcon*>(w);
    // The icon's id in wParam was set from its address in the constructor; only addresses still in
    // the live set are used.
    if (!reg.Icons.count(icon)) return 0;  // the icon is gone
    try {
      icon->HandleIconMessage(UINT(l));
    } catch (...) {
      // An exception from an event handler is reported here instead of escaping the window
      // procedure.
      HandleControlException(icon);
    }
    return 0;
  }
  // The check for 0 keeps WM_NULL (message 0) from being taken for the broadcast when it was never
  // registered.
  if (WM_TASKBARCREATED != 0 && msg == WM_TASKBARCREATED) {
    // The shell restarted and forgot every icon: the visible ones come back.
    auto icons = reg.Icons;
    for (TTrayIcon* icon : icons)
      if (reg.Icons.count(icon) && icon->GetIconVisible()) icon->ShowIcon();
    return 0;
  }
  switch (msg) {
    case WM_DESTROY:
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
    case WM_QUIT:
    case WM_ENDSESSION:
    case WM_NCDESTROY:
      // Answered here without default processing: WM_CLOSE never reaches DefWindowProcA, which
      // would destroy the shared window, and WM_QUERYENDSESSION gets a nonzero answer.
      return 1;
  }
  return DefWindowProcA(h, msg, w, l);
}

// Messages of the application's hidden window; passed on unchanged.
LRESULT CALLBACK TrayApplicationProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  TIconRegistry& reg = Registry();
  // Same copy-and-recheck pattern as in the handler window, since an icon's hook may free icons.
  auto icons = reg.Icons;
  for (TTrayIcon* icon : icons) {
    if (!reg.Icons.count(icon)) continue;
    try {
      icon->ApplicationHook(msg, w, l);
    } catch (...) {
      HandleControlException(icon);
    }
  }
  return CallWindowProcA(reg.OldAppProc, h, msg, w, l);
}

HWND TTrayIcon::HandlerWindow() { return Registry().Window.Existing(); }

// ---- class info ----

ORV_DEFINE_CLASS(TTrayIcon, TComponent, FactoryOf<TTrayIcon>(),
                 {BoolProp<TTrayIcon>("DesignPreview", &TTrayIcon::GetDesignPreview, &TTrayIcon::SetDesignPreview),
                  RefProp<TTrayIcon, TImageList>("IconList", &TTrayIcon::GetIconList, &TTrayIcon::SetIconList),
                  BoolProp<TTrayIcon>("CycleIcons", &TTrayIcon::GetCycleIcons, &TTrayIcon::SetCycleIcons),
                  IntProp<TTrayIcon>("CycleInterval", &TTrayIcon::GetCycleInterval, &TTrayIcon::SetCycleInterval),
                  BoolProp<TTrayIcon>("Enabled", &TTrayIcon::GetEnabled, &TTrayIcon::SetEnabled),
                  StrProp<TTrayIcon>("Hint", &TTrayIcon::GetHint, &TTrayIcon::SetHint),
                  BoolProp<TTrayIcon>("ShowHint", &TTrayIcon::GetShowHint, &TTrayIcon::SetShowHint),
                  ObjProp<TTrayIcon, TIcon>("Icon", &TTrayIcon::GetIcon, &TTrayIcon::SetIcon),
                  BoolProp<TTrayIcon>("IconVisible", &TTrayIcon::GetIconVisible, &TTrayIcon::SetIconVisible),
                  IntProp<TTrayIcon>("IconIndex", &TTrayIcon::GetIconIndex, &TTrayIcon::SetIconIndex),
                  RefProp<TTrayIcon, TComponent>("PopupMenu", &TTrayIcon::GetPopupMenu, &TTrayIcon::SetPopupMenu),
                  BoolProp<TTrayIcon>("LeftPopup", &TTrayIcon::GetLeftPopup, &TTrayIcon::SetLeftPopup),
                  BoolProp<TTrayIcon>("WantEnterExitEvents", &TTrayIcon::GetWantEnterExitEvents,
                                      &TTrayIcon::SetWantEnterExitEvents),
                  BoolProp<TTrayIcon>("MinimizeToTray", &TTrayIcon::GetMinimizeToTray, &TTrayIcon::SetMinimizeToTray),
                  EventProp("OnClick", &TTrayIcon::OnClick),
                  EventProp("OnDblClick", &TTrayIcon::OnDblClick),
                  EventProp("OnMouseDown", &TTrayIcon::OnMouseDown),
                  EventProp("OnMouseUp", &TTrayIcon::OnMouseUp),
                  EventProp("OnMouseMove", &TTrayIcon::OnMouseMove),
                  EventProp("OnMouseEnter", &TTrayIcon::OnMouseEnter),
                  EventProp("OnMouseExit", &TTrayIcon::OnMouseExit),
                  EventProp("OnCycle", &TTrayIcon::OnCycle),
                  EventProp("OnBalloonHintShow", &TTrayIcon::OnBalloonHintShow),
                  EventProp("OnBalloonHintHide", &TTrayIcon::OnBalloonHintHide),
                  EventProp("OnBalloonHintTimeout", &TTrayIcon::OnBalloonHintTimeout),
                  EventProp("OnBalloonHintClick", &TTrayIcon::OnBalloonHintClick),
                  EventProp("OnMinimizeToTray", &TTrayIcon::OnMinimizeToTray),
                  EventProp("OnStartup", &TTrayIcon::OnStartup)})

// ---- life ----

TTrayIcon::TTrayIcon(TComponent* owner) : TComponent(owner), FIcon(new TIcon) {
  // Registered first, so the shared window's procedure accepts notifications for this icon as soon
  // as the shell sends any.
  TIconRegistry& reg = Registry();
  reg.Icons.insert(this);

  FIcon->OnChange = [this](TObject*) {
    // FIconChanging is set during internal copies, so those copies do not trigger an extra shell
    // request.
    if (!FIconChanging) ModifyIcon();
  };
  std::memset(&FNotifyData, 0, sizeof(FNotifyData));
  // The balloon-capable record size, so the shell reads the szInfo, uTimeout and dwInfoFlags
  // fields.
  FNotifyData.cbSize = TrayNotifyDataSize;
  // Every icon names the same handler window, so the shell's callbacks for all icons arrive at
  // TrayIconHandlerProc.
  FNotifyData.hWnd = reg.Window.Handle();
  // The id is this object's address; the handler turns wParam back into a pointer and checks it
  // against the registry.
  FNotifyData.uID = UINT(reinterpret_cast<UINT_PTR>(this));
  FNotifyData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  FNotifyData.uCallbackMessage = WM_TRAYNOTIFY;

  // Intervals here are placeholders; SetCycleIcons and WM_LBUTTONDOWN set the real ones before
  // each start.
  FIconCycleTimer = new TSimpleTimer(1000, [this](TObject*) { CycleTick(); });
  FDoubleClickTimer = new TSimpleTimer(1000, [this](TObject*) { DoubleClickTick(); });
  // 20 ms between cursor checks when enter/exit events are wanted.
  FExitPollTimer = new TSimpleTimer(20, [this](TObject*) { ExitPollTick(); });

  // The application's hidden window: minimising, restoring, the main form's first showing.
  HWND app = Application->Handle();
  // Only the first icon subclasses the application window; later icons reuse the same hook through
  // the registry.
  if (!reg.HookedApp) {
    reg.OldAppProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(app, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TrayApplicationProc)));
    reg.HookedApp = app;
  }
  // The owner window: showing and minimising.
  if ((FOwnerControl = dynamic_cast<TWinControl*>(owner))) {
    // The previous procedure is kept so that OwnerWindowProc can pass every message on and the
    // destructor can put it back.
    FOldOwnerProc = FOwnerControl->WindowProc;
    FOwnerControl->WindowProc = [this](TMessage& m) { OwnerWindowProc(m); };
  }
}

TTrayIcon::~TTrayIcon() {
  // Removes the icon from the shell while the handler window and FNotifyData are still valid.
  HideIcon();
  FDesignPreview = false;
  delete FIconCycleTimer;
  delete FDoubleClickTimer;
  delete FExitPollTimer;
  // An exception from the icon's destruction is swallowed so the rest of the teardown still runs.
  try {
    delete FIcon;
  } catch (...) {
  }
  TIconRegistry& reg = Registry();
  // Removed before any unhooking, so messages arriving later are dropped as stale.
  reg.Icons.erase(this);
  // An owner that frees this icon is already gone past its window procedure; only a living owner
  // gets its own procedure back.
  if (FOwnerControl && Owner() == FOwnerControl && !FOwnerControl->IsDestroying())
    FOwnerControl->WindowProc = FOldOwnerProc;
  // The last icon restores the application's procedure, but only if TrayApplicationProc is still
  // the installed one; a later subclass is left untouched.
  if (reg.Icons.empty()) {
    if (reg.HookedApp && IsWindow(reg.HookedApp) &&
        GetWindowLongPtrA(reg.HookedApp, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(TrayApplicationProc))
      SetWindowLongPtrA(reg.HookedApp, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(reg.OldAppProc));
    reg.HookedApp = nullptr;
    reg.Window.Destroy();
  }
}

bool TTrayIcon::AskStartup() {
  bool show = true;
  // A handler may set `show` to false to keep the main form hidden at start-up.
  if (OnStartup) OnStartup(this, show);
  return show;
}

void TTrayIcon::Loaded() {
  TComponent::Loaded();
  // Only an icon owned by a window control may hide the main form at start-up.
  if (FOwnerControl && !AskStartup()) {
    Application->ShowMainForm = false;
    HideMainWindow();
  }
  // While loading, Notify ignored every request, so the stored state is sent to the shell here.
  // The order is: icon data first, then visibility (NIM_ADD), then the timers, then the notify
  // version, which needs the icon to be present.
  ModifyIcon();
  SetIconVisible(FIconVisible);
  SetCycleIcons(FCycleIcons);
  SetWantEnterExitEvents(FWantEnterExitEvents);
  SetNotifyVersion(FNotifyVersion);
}

void TTrayIcon::Notification(TComponent* component, TOperation op) {
  TComponent::Notification(component, op);
  if (op != opRemove) return;
  if (component == FIconList) {
    FIconList = nullptr;
    // The icon list is gone, so the index goes back to 0; the icon itself keeps its last image.
    FIconIndex = 0;
  }
  if (component == FPopupMenu) FPopupMenu = nullptr;
}

// ---- shell requests ----

bool TTrayIcon::Notify(DWORD message) {
  if (IsLoading()) return false;  // Loaded brings the shell up to date
  const TShellNotifyIconFn& fn = ShellNotifyIcon();
  // Any nonzero BOOL from the shell or from the test function counts as success.
  return (fn ? fn(message, &FNotifyData) : Shell_NotifyIconA(message, &FNotifyData)) != FALSE;
}

void TTrayIcon::PrepareNotifyData() {
  FNotifyData.hIcon = FIcon->GetHandle();
  // A hidden hint, or an empty one, sends an all-zero tip, which clears the tooltip.
  if (!FHint.empty() && FShowHint)
    CopyCut(FNotifyData.szTip, sizeof(FNotifyData.szTip), FHint);
  else
    std::memset(FNotifyData.szTip, 0, sizeof(FNotifyData.szTip));
}

bool TTrayIcon::ShowIcon() {
  // A design preview shows or hides the icon without changing the stored IconVisible value.
  if (!FInPreviewChange) FIconVisible = true;
  PrepareNotifyData();
  return Notify(NIM_ADD);
}

bool TTrayIcon::HideIcon() {
  if (!FInPreviewChange) FIconVisible = false;
  PrepareNotifyData();
  return Notify(NIM_DELETE);
}

bool TTrayIcon::ModifyIcon() {
  PrepareNotifyData();
  return Notify(NIM_MODIFY);
}

bool TTrayIcon::HideBalloonHint() {
  // Sending NIF_INFO with an empty szInfo removes the current balloon.
  FNotifyData.uFlags |= NIF_INFO;
  std::memset(FNotifyData.szInfo, 0, sizeof(FNotifyData.szInfo));
  bool ok = ModifyIcon();
  // The flags go back to the base set, so later modifications do not send the balloon again.
  FNotifyData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  return ok;
}

const char* const BalloonLinePadding = "   ";  // 12 pixels in the usual balloon font; the shell loses 8

// Example: "A\r\nB" becomes "A   \r\nB   " (padding before '\r', none before the '\n' that follows
// it), and "A\nB" becomes "A   \nB   ".
std::string PadBalloonLines(const std::string& text) {
  if (text.empty()) return text;
  std::string padded;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool lineEnds = text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'));
    if (lineEnds) padded += BalloonLinePadding;
    padded += text[i];
  }
  return padded + BalloonLinePadding;
}

bool TTrayIcon::ShowBalloonHint(const std::string& title, const std::string& text, TBalloonHintIcon iconKind,
                                uint8_t timeoutSeconds) {
  // Removes any current balloon first, so the new one replaces it instead of queuing behind it.
  HideBalloonHint();
  static const DWORD kInfoFlags[] = {NIIF_NONE, NIIF_INFO, NIIF_WARNING, NIIF_ERROR};
  FNotifyData.uFlags |= NIF_INFO;
  // The padding is added before cutting, so a long text may lose its padding or its last letters
  // to the buffer size.
  CopyCut(FNotifyData.szInfo, sizeof(FNotifyData.szInfo), PadBalloonLines(text));
  CopyCut(FNotifyData.szInfoTitle, sizeof(FNotifyData.szInfoTitle), PadBalloonLines(title));
  // Seconds become milliseconds, e.g. 10 gives 10000; 0 gives a timeout of 0.
  FNotifyData.uTimeout = UINT(timeoutSeconds) * 1000;
  // A value above bitError picks NIIF_NONE instead of reading past the table.
  FNotifyData.dwInfoFlags = kInfoFlags[iconKind <= bitError ? iconKind : bitNone];
  bool ok = ModifyIcon();
  FNotifyData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  return ok;
}

bool TTrayIcon::SetNotifyVersion(int version) {
  // Any value other than 1 is stored as 0.
  FNotifyVersion = version == 1 ? 1 : 0;
  // 0 asks the shell for the original behaviour; 1 switches on the NIN_* and WM_CONTEXTMENU
  // notifications that HandleIconMessage checks.
  FNotifyData.uVersion = FNotifyVersion == 1 ? NOTIFYICON_VERSION : 0;
  return Notify(NIM_SETVERSION);
}

// ---- properties ----

void TTrayIcon::SetIconVisible(bool v) {
  // Each call sends a request even if the visibility is unchanged; an NIM_ADD for an icon already
  // shown simply fails.
  if (v)
    ShowIcon();
  else
    HideIcon();
}

void TTrayIcon::SetHint(const std::string& v) {
  // The conversion sets the hint for every line the encoder prints; most leave it as it was, and each
  // call to the shell costs a round trip to it (to a process of its own, beside the running encoder).
  // A hidden icon is not in the shell at all: showing it hands the hint over.
  if (v == FHint) return;
  FHint = v;
  if (FIconVisible) ModifyIcon();
}

// The tooltip is refreshed at once, even while the icon is hidden.
void TTrayIcon::SetShowHint(bool v) {
  FShowHint = v;
  ModifyIcon();
}

void TTrayIcon::SetIcon(TIcon* v) {
  FIconChanging = true;
  try {
    // On failure the flag is cleared before the exception goes on, so later changes to the icon
    // still notify the shell.
    FIcon->Assign(v);
  } catch (...) {
    FIconChanging = false;
    throw;
  }
  FIconChanging = false;
  ModifyIcon();
}

void TTrayIcon::CopyListImageToIcon() {
  // An out-of-range index, or no list, leaves the icon unchanged.
  if (!FIconList || FIconIndex < 0 || FIconIndex >= FIconList->Count()) return;
  HICON h = ImageList_GetIcon(FIconList->Handle(), FIconIndex, ILD_NORMAL);
  FIconChanging = true;
  // FIconChanging suppresses the OnChange request; the caller sends the single NIM_MODIFY.
  FIcon->SetHandle(h);
  FIconChanging = false;
}

void TTrayIcon::SetIconList(TImageList* v) {
  if (FIconList) FIconList->RemoveFreeNotification(this);
  FIconList = v;
  if (v) v->FreeNotification(this);
  // A new list, or none, restarts at its first image.
  SetIconIndex(0);
}

void TTrayIcon::SetIconIndex(int v) {
  if (FIconList) {
    // Clamped to the list: with 3 images, 5 gives 2 and -1 gives 0. An empty list gives min(v, -1)
    // = -1 and then 0, and CopyListImageToIcon returns without change.
    FIconIndex = std::max(0, std::min(v, FIconList->Count() - 1));
    CopyListImageToIcon();
  } else {
    FIconIndex = 0;
  }
  ModifyIcon();
}

void TTrayIcon::SetCycleIcons(bool v) {
  FCycleIcons = v;
  if (!v) {
    FIconCycleTimer->Stop(true);
    return;
  }
  // Cycling always restarts from the first image.
  SetIconIndex(0);
  FIconCycleTimer->SetInterval(FCycleInterval);
  FIconCycleTimer->Start();
}

void TTrayIcon::SetCycleInterval(int v) {
  // A negative interval is stored as 0.
  FCycleInterval = unsigned(std::max(0, v));
  // Calling the setter again restarts the timer with the new interval while cycling is on.
  SetCycleIcons(FCycleIcons);
}

void TTrayIcon::SetWantEnterExitEvents(bool v) {
  FWantEnterExitEvents = v;
  if (v)
    FExitPollTimer->Start();
  else
    FExitPollTimer->Stop(true);
}

void TTrayIcon::SetPopupMenu(TComponent* v) {
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = v;
  if (v) v->FreeNotification(this);
}

void TTrayIcon::SetDesignPreview(bool v) {
  FDesignPreview = v;
  // Outside design time only the flag is stored.
  if (!(ComponentState() & csDesigning)) return;
  FInPreviewChange = true;
  if (v) {
    // An empty icon cannot be shown, so a copy of the stock application icon is used; the copy is
    // made so the icon gets a handle of its own.
    if (FIcon->Empty()) FIcon->SetHandle(CopyIcon(LoadIconA(nullptr, IDI_APPLICATION)));
    ShowIcon();
  } else {
    HideIcon();
  }
  FInPreviewChange = false;
}

// ---- events ----

void TTrayIcon::DoClick() {
  if (OnClick) OnClick(this);
}
void TTrayIcon::DoDblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TTrayIcon::DoCycle(int nextIndex) {
  if (OnCycle) OnCycle(this, nextIndex);
}
void TTrayIcon::DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}
void TTrayIcon::DoMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
void TTrayIcon::DoMouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
void TTrayIcon::DoMouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}
void TTrayIcon::DoMouseExit() {
  if (OnMouseExit) OnMouseExit(this);
}

void TTrayIcon::DoMinimizeToTray() {
  // Hides the main form and the application button, then adds the icon to the shell.
  HideMainWindow();
  SetIconVisible(true);
}

// ---- the shell's notifications ----

void TTrayIcon::HandleIconMessage(UINT msg) {
  switch (msg) {  // balloon notifications arrive whatever Enabled says
    case NIN_BALLOONSHOW:
      if (OnBalloonHintShow) OnBalloonHintShow(this);
      return;
    case NIN_BALLOONHIDE:
      if (OnBalloonHintHide) OnBalloonHintHide(this);
      return;
    case NIN_BALLOONTIMEOUT:
      if (OnBalloonHintTimeout) OnBalloonHintTimeout(this);
      return;
    case NIN_BALLOONUSERCLICK:
      if (OnBalloonHintClick) OnBalloonHintClick(this);
      return;
  }
  // Mouse notifications, unlike balloon ones, are ignored while Enabled is false.
  if (!FEnabled) return;
  POINT p{0, 0};
  // The callback carries no coordinates, so the cursor's screen position is used for each event.
  GetCursorPos(&p);
  switch (msg) {
    case WM_MOUSEMOVE:
      // FMouseOutside is set by ExitPollTick; the first move afterwards counts as entering.
      if (FWantEnterExitEvents && FMouseOutside) {
        DoMouseEnter();
        FMouseOutside = false;
      }
      DoMouseMove(AsyncShiftState(0), p.x, p.y);
      // ExitPollTick compares the cursor with this position to detect leaving.
      FLastMousePos = p;
      break;
    case WM_LBUTTONDOWN:
      // With a double-click handler, a click is held back for the system's double-click time, so
      // that a double click does not also raise OnClick.
      if (OnDblClick) {
        FDoubleClickTimer->SetInterval(GetDoubleClickTime());
        FDoubleClickTimer->Start();
      }
      DoMouseDown(mbLeft, AsyncShiftState(ssLeft), p.x, p.y);
      FLeftPressed = true;
      if (FLeftPopup) ShowPopupMenu();
      break;
    case WM_LBUTTONUP:
      // While the timer runs, the click is left pending for DoubleClickTick to decide.
      if (FLeftPressed) FClickPending = true;
      if (FLeftPressed && !FDoubleClickTimer->GetEnabled()) {
        // No double click to wait for: the click counts at once.
        FLeftPressed = FClickPending = false;
        DoClick();
      }
      FLeftPressed = false;
      DoMouseUp(mbLeft, AsyncShiftState(ssLeft), p.x, p.y);
      break;
    case WM_LBUTTONDBLCLK:
      FClickPending = false;
      // Makes DoubleClickTick drop the pending click, so a double click raises OnDblClick but no
      // OnClick.
      FDoubleClicked = true;
      DoDblClick();
      // Without a left-button menu, a double click runs the menu's default item.
      if (FPopupMenu && !FLeftPopup && TrayMenuServices().AutoPopup(FPopupMenu))
        TrayMenuServices().ClickDefaultItem(FPopupMenu);
      break;
    case WM_RBUTTONDOWN:
      DoMouseDown(mbRight, AsyncShiftState(ssRight), p.x, p.y);
      ShowPopupMenu();
      break;
    case WM_RBUTTONUP:
      // The original notifications report the right button's release directly.
      if (FNotifyVersion == 0) DoMouseUp(mbRight, AsyncShiftState(ssRight), p.x, p.y);
      break;
    case WM_CONTEXTMENU:
    case NIN_SELECT:
    case NIN_KEYSELECT:
      // Under NOTIFYICON_VERSION the shell reports the release as a context-menu or select
      // notification, so these stand in for WM_RBUTTONUP.
      if (FNotifyVersion == 1) DoMouseUp(mbRight, AsyncShiftState(ssRight), p.x, p.y);
      break;
    case WM_MBUTTONDOWN:
      DoMouseDown(mbMiddle, AsyncShiftState(ssMiddle), p.x, p.y);
      break;
    case WM_MBUTTONUP:
      DoMouseUp(mbMiddle, AsyncShiftState(ssMiddle), p.x, p.y);
      break;
  }
}

void TTrayIcon::DoubleClickTick() {
  // Runs once per left press, stopped right away.
  FDoubleClickTimer->Stop(true);
  // A click still pending after the wait, with no double click in between, is raised now.
  if (!FDoubleClicked && FClickPending) {
    FClickPending = false;
    DoClick();
  }
  FDoubleClicked = false;
}

void TTrayIcon::ExitPollTick() {
  // Already outside: the next WM_MOUSEMOVE must arrive before another exit can be reported.
  if (FMouseOutside) return;
  POINT p{0, 0};
  if (!GetCursorPos(&p)) return;
  // Any position other than the last one the shell reported counts as leaving the icon.
  if (p.x != FLastMousePos.x || p.y != FLastMousePos.y) {
    FMouseOutside = true;
    DoMouseExit();
  }
}

void TTrayIcon::CycleTick() {
  int count = FIconList ? FIconList->Count() : 0;
  // Copies the current index's image before moving on; e.g. with 3 images and index 2, the next
  // index is 0.
  if (FIconList) CopyListImageToIcon();
  int next = FIconIndex + 1 >= count ? 0 : FIconIndex + 1;
  // OnCycle sees the index that is about to be shown.
  DoCycle(next);
  SetIconIndex(next);
}

void TTrayIcon::ShowPopupMenu() {
  // With no menu, or a menu whose auto-popup is off, nothing is shown.
  if (!FPopupMenu || !TrayMenuServices().AutoPopup(FPopupMenu)) return;
  POINT p;
  if (!GetCursorPos(&p)) return;
  // The menu closes properly on a click elsewhere only while this process is in the foreground.
  SetForegroundWindow(Application->Handle());
  // Lets the foreground switch take effect before the menu's modal loop starts.
  Application->ProcessMessages();
  TrayMenuServices().Popup(FPopupMenu, this, p.x, p.y);
  if (FOwnerControl) PostMessageA(FOwnerControl->Handle(), WM_NULL, 0, 0);
}

void TTrayIcon::HideApplicationButton() {
  HWND app = Application->Handle();
  // The application window stands for the taskbar button; hiding it removes the button.
  if (IsWindowVisible(app)) ShowWindow(app, SW_HIDE);
}

void TTrayIcon::HideMainWindow() {
  // Only an icon owned by a window control hides the main form.
  if (!FOwnerControl || !Application->MainForm()) return;
  Application->MainForm()->Hide();
  HideApplicationButton();
}

void TTrayIcon::ApplicationHook(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_SIZE:
      // A minimised application goes to the tray only when MinimizeToTray is on.
      if (w == SIZE_MINIMIZED && FMinimizeToTray) DoMinimizeToTray();
      break;
    case WM_WINDOWPOSCHANGED:
      // Handled once, at the first window-position change after the main form exists;
      // FWaitingForMainForm then stays false.
      if (FWaitingForMainForm && Application->MainForm()) {
        auto* form = dynamic_cast<TCustomForm*>(Application->MainForm());
        if (form && form->GetFormStyle() == fsMDIForm && !AskStartup()) HideApplicationButton();
        FWaitingForMainForm = false;
      }
      break;
    case WM_SYSCOMMAND:
      // The low four bits of a system command's wParam are used by the system, so the command is
      // compared with them masked off.
      if ((w & 0xFFF0) == SC_RESTORE && Application->MainForm()) Application->MainForm()->Show();
      break;
  }
  (void)l;
}

void TTrayIcon::OwnerWindowProc(TMessage& m) {
  // A window shown by ShowWindow (wParam 1, lParam 0) is brought to the front, first through the
  // application window and then itself.
  if (m.Msg == WM_SHOWWINDOW && m.WParam == 1 && m.LParam == 0) {
    SetForegroundWindow(Application->Handle());
    SetForegroundWindow(FOwnerControl->Handle());
  } else if ((m.Msg == WM_SHOWWINDOW && m.WParam == 0 && m.LParam == SW_PARENTCLOSING && !Application->Terminated()) ||
             (m.Msg == WM_SYSCOMMAND && (m.WParam & 0xFFF0) == SC_MINIMIZE)) {
    // MinimizeToTray alone is not enough: the message is taken over only when OnMinimizeToTray is
    // assigned, and then it does not reach the old procedure.
    if (FMinimizeToTray && OnMinimizeToTray) {
      OnMinimizeToTray(this);
      DoMinimizeToTray();
      m.Result = 1;
      return;
    }
  }
  if (FOldOwnerProc) FOldOwnerProc(m);
}
