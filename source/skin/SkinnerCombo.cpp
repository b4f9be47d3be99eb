/*
 * Skins combo boxes and date-time pickers. A combo skinner paints the combo's drop button from the
 * skin's ComboButton image in one of several ways, chosen per paint by the image's style and
 * ExMode. It tracks hot, pressed and focus state from the combo's own messages and from a subclass
 * on its edit child, and owns the scrollbar skinners it attaches to the list window. A date-time
 * skinner lays a TArrowButton child window over the picker's button; the arrow passes its clicks
 * on to the picker as posted mouse messages, and each paint of the picker moves it back to the
 * picker's edge.
 */
#include "SkinnerCombo.h"

#include <algorithm>

#include "SkinImageUtils.h"
#include "SkinnerData.h"
#include "SkinnerForm.h"
#include "SkinnerScroll.h"

ORV_DEFINE_CLASS(TSkinComBox, TSkinControl, nullptr, {})
ORV_DEFINE_CLASS(TSkinDateTime, TSkinControl, nullptr, {})
ORV_DEFINE_CLASS(TArrowButton, TCustomControl, nullptr, {})

bool SafeGetComboBoxInfo(HWND window, COMBOBOXINFO& info) {
  // The struct is zeroed and its size set before the call, so on any failure (no window, or no
  // GetComboBoxInfo in user32) the caller sees zeroed fields and false.
  info = COMBOBOXINFO{};
  info.cbSize = sizeof info;
  const auto fn = OptionalUser32().GetComboBoxInfo;
  return window && fn && fn(window, &info);
}

namespace {

// The low two style bits give the combo type: 1 simple, 2 drop-down, 3 drop-down list; for example
// a style ending in 3 gives 3 & 3 = 3, not simple.
bool IsSimple(LONG style) { return (style & 3) == CBS_SIMPLE; }

// The list's skinner lives and dies with the combo's: the form's list holds one skinner per control.
void KeepToItself(TSkinControl* listSkinner) {
  if (listSkinner->Form) listSkinner->Form->UnregisterControl(listSkinner);
}

// A frame of ButtonShadow with white one pixel further in, unless the control has no border (its client
// area is as wide or as high as its window).
void FrameUnlessBorderless(TSkinControl* s, HDC dc, const RECT& r) {
  RECT client;
  GetClientRect(s->WindowHandle, &client);
  // For example, a client area 100 wide in a window 100 wide means there is no border, and nothing
  // is drawn.
  if (client.right == r.right - r.left || client.bottom == r.bottom - r.top) return;
  FrameRectColor(dc, r, s->SkinData->ButtonShadow);
  RECT inner = r;
  InflateRect(&inner, -1, -1);
  FrameRectColor(dc, inner, TColor(0xFFFFFF));
}

}  // namespace

// ---- combo boxes ----

TSkinComBox::TSkinComBox(TComponent* owner) : TSkinControl(owner) {}

// The edit hook comes out before the scroll skinners are deleted, whether or not Detach ran first.
TSkinComBox::~TSkinComBox() {
  ReleaseEdit();
  FreeScrollSkinners();
}

void TSkinComBox::AttachControl(TSkinnerForm* form, TSkinData* data, bool setColour, TCanvas* canvas) {
  if (Attached) return;
  TSkinControl::AttachControl(form, data, setColour, canvas);
  if (!Attached) return;
  Style = GetWindowLongA(WindowHandle, GWL_STYLE);
  ListScroll = nullptr;
  COMBOBOXINFO info;
  if (!IsSimple(Style)) {
    // CBS_DROPDOWN is the bit 2 that drop-down lists (3) share too, so both kinds get the drop
    // list's scroll skinner.
    if ((Style & CBS_DROPDOWN) && SafeGetComboBoxInfo(WindowHandle, info) && info.hwndList) {
      ListWindow = info.hwndList;
      // Owned by this skinner, so it goes with it whichever of the two windows goes first.
      DropScroll = new TComboxScrollBar(this);
      DropScroll->FreeNotification(this);
      DropScroll->AttachWindow(ListWindow, SkinData, Form, canvas);
      KeepToItself(DropScroll);
    }
    if (!Unicode) SubclassEdit();
    // Only a simple combo keeps ListWindow; for the other kinds the list is a separate popup
    // handled by DropScroll.
    ListWindow = nullptr;
    return;
  }
  if (SafeGetComboBoxInfo(WindowHandle, info) && info.hwndList) {
    ListWindow = info.hwndList;
    const LONG listStyle = GetWindowLongA(ListWindow, GWL_STYLE);
    // The list of a simple combo normally stays a child inside the combo; a list that is a popup
    // or a child of the desktop gets no scrollbar skinner.
    if ((listStyle & WS_CHILD) && !(listStyle & WS_POPUP) && GetParent(ListWindow) != GetDesktopWindow()) {
      ListScroll = new TSkinScrollbarH(this);
      ListScroll->FreeNotification(this);
      ListScroll->AttachWindow(ListWindow, SkinData, Form, canvas);
      KeepToItself(ListScroll);
    }
  }
}

// The path for a raw window with no control object: the style is read with the A/W getter, and the
// edit is hooked under the same rule as in AttachControl.
void TSkinComBox::AttachWindow(HWND window, TSkinData* data, TSkinnerForm* form, TCanvas* canvas) {
  if (Attached) return;
  TSkinControl::AttachWindow(window, data, form, canvas);
  Style = GetWindowLongAW(window, GWL_STYLE);
  if (!IsSimple(Style) && !Unicode) SubclassEdit();
}

void TSkinComBox::SubclassEdit() {
  // The first child is taken as the edit; a combo with no child window gets no hook.
  EditWindow = GetWindow(WindowHandle, GW_CHILD);
  if (EditWindow) FEditHook.Install(EditWindow);
}

void TSkinComBox::ReleaseEdit() { FEditHook.Remove(); }

void TSkinComBox::FreeScrollSkinners() {
  delete ListScroll;
  delete DropScroll;
  ListScroll = nullptr;
  DropScroll = nullptr;
}

// FreeNotification was asked for in AttachControl, so a scroll skinner freed elsewhere clears its
// pointer here, and FreeScrollSkinners never deletes it twice.
void TSkinComBox::Notification(TComponent* component, TOperation op) {
  TSkinControl::Notification(component, op);
  if (op != opRemove) return;
  if (component == ListScroll) ListScroll = nullptr;
  if (component == DropScroll) DropScroll = nullptr;
}

void TSkinComBox::Detach() {
  TSkinControl::Detach();
  ReleaseEdit();
  // A scroll skinner whose window is already destroyed is not detached, only deleted below.
  for (TSkinControl* s : std::initializer_list<TSkinControl*>{ListScroll, DropScroll})
    if (s && s->SkinnerState != ssWindowDestroyed) s->Detach();
  FreeScrollSkinners();
}

LRESULT TSkinComBox::TEditHook::SubclassProc(UINT msg, WPARAM w, LPARAM l) {
  // The edit paints and handles the message first, so the combo's frame is painted over the
  // result; the edit's result is returned unchanged.
  const LRESULT result = CallPrevious(msg, w, l);
  TSkinComBox* c = FOwner;
  if (!c->Active) return result;
  switch (msg) {
    case WM_PAINT:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The edit holds the focus of an editable combo: the frame shows it.
      c->PaintWindow(nullptr);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      c->ShowPressed(true);
      break;
    case WM_LBUTTONUP:
      c->ShowPressed(false);
      break;
  }
  return result;
}

void TSkinComBox::AfterMessage(TMessage& m) {
  switch (m.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CN_COMMAND:
      return;
    case WM_MOUSEMOVE: {
      // The casts to short keep negative coordinates, which arrive when the cursor is left of or
      // above the window.
      const POINT p{short(LOWORD(m.LParam)), short(HIWORD(m.LParam))};
      const bool enabled = !(GetWindowLongA(WindowHandle, GWL_STYLE) & WS_DISABLED);
      const bool inside = PtInRect(&ButtonRect, p);
      // Hot flips only when the cursor crosses the button's edge while the combo is enabled; for
      // example, moving inside the button while already hot causes no repaint.
      if (Hot() ? !inside && enabled : inside && enabled) {
        SetFlag(sfHot, !Hot());
        Repaint();
      }
      return;
    }
    case WM_DRAWITEM:
    case WM_NCPAINT:
      Repaint();
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetFlag(sfPressed, true);
      Repaint();
      return;
    case WM_LBUTTONUP:
      SetFlag(sfPressed, false);
      Repaint();
      return;
    case CM_MOUSELEAVE:
      if (Hot()) {
        SetFlag(sfHot, false);
        Repaint();
      }
      return;
  }
  TSkinControl::AfterMessage(m);
}

// Frames: 1 normal, 2 pressed, 3 disabled, 4 hot or focused. Disabled wins over pressed, and
// pressed over hot.
int TSkinComBox::StateFrame() const {
  if (!Enabled) return 3;
  if (Pressed()) return 2;
  return Focused || Hot() ? 4 : 1;
}

void TSkinComBox::DrawControl(HDC dc, const RECT& r) {
  TDataSkinBorder* button = SkinData ? SkinData->ComboButton : nullptr;
  if (!button || button->Bitmap->Empty()) return;
  Style = GetWindowLongAW(WindowHandle, GWL_STYLE);
  ExStyle = GetWindowLongAW(WindowHandle, GWL_EXSTYLE);
  if (SafeGetComboBoxInfo(WindowHandle, ComboInfo)) {
    ButtonRect = ComboInfo.rcButton;
    // A combo whose info marks the button invisible (a simple combo) gets no button painted.
    if (ComboInfo.stateButton & STATE_SYSTEM_INVISIBLE) return;
  }
  Enabled = !(Style & WS_DISABLED);
  const HWND focus = GetFocus();
  Focused = focus && (focus == WindowHandle || IsChild(WindowHandle, focus));
  if (button->Style == 1) {
    DrawPlain(dc, r);
    return;
  }
  const int s = StateFrame();
  const int f = GetSystemMetrics(SM_CXHSCROLL);
  if (ExMode) {
    DrawEx(dc, r, s);
    return;
  }
  if (button->Style == 2) {
    // The whole control is one picture whose text area is transparent.
    TDataSkinObject* e = IsLeftButton() && SkinData->SunkEdge ? SkinData->SunkEdge : button;
    DrawSkinImage(dc, r, e->Bitmap, false, 0, true, e->FrameCount, s, e->Margins);
    return;
  }
  const bool left = IsLeftButton();
  // The text area is clipped out so that only the two-pixel border and the button strip are
  // painted. For example, with r 120 wide from 0 and f = 17 on the right, x 2 to 99 is excluded, b
  // runs from 101 to 120 and g from 101 to 118.
  const int saved = SaveDC(dc);
  if (left)
    ExcludeClipRect(dc, r.left + f + 4, r.top + 2, r.right - 2, r.bottom - 2);
  else
    ExcludeClipRect(dc, r.left + 2, r.top + 2, r.right - f - 4, r.bottom - 2);
  const RECT b = left ? RECT{r.left, r.top, r.left + f + 2, r.bottom} : RECT{r.right - f - 2, r.top, r.right, r.bottom};
  const RECT g = left ? RECT{2, r.top, f + 2, r.bottom} : RECT{r.right - f - 2, r.top, r.right - 2, r.bottom};
  if (SkinData->SunkEdge) {
    DrawSkinElement(this, dc, r, SkinData->SunkEdge->FrameCount, s, SkinData->SunkEdge);
    // A button on the left side takes the skin's second bitmap.
    DrawImageFrame(this, dc, b, button->FrameCount, s, left ? button->Bitmap2 : button->Bitmap);
    ButtonRect = b;
    TDataSkinObject* glyph = SkinData->ExtraImages;
    if (glyph && !glyph->Bitmap->Empty()) {
      const int w = glyph->Bitmap->GetWidth() / std::max(glyph->FrameCount, 1), h = glyph->Bitmap->GetHeight();
      // The glyph is one frame wide and centred in g; for example, 48 pixels with 4 frames gives w
      // = 12, and x = 101 + (17 - 12) / 2 = 103.
      const int x = g.left + ((g.right - g.left) - w) / 2, y = g.top + ((g.bottom - g.top) - h) / 2;
      DrawImageFrame(this, dc, RECT{x, y, x + w, y + h}, glyph->FrameCount, s, glyph->Bitmap);
    }
  }
  // Restoring the DC also undoes the clip exclusion, so later painting on the same DC sees the
  // whole area.
  RestoreDC(dc, saved);
}

void TSkinComBox::DrawPlain(HDC dc, const RECT& r) {
  TDataSkinBorder* button = SkinData->ComboButton;
  const int s = StateFrame();
  // At least one frame, so the width below never divides by zero.
  const int frames = std::max(button->FrameCount, 1);
  const int w = button->Bitmap->GetWidth() / frames, g = GetSystemMetrics(SM_CYVTHUMB);
  const bool left = IsLeftButton();
  // The brush already selected into the DC both draws the inner frame and fills the button area.
  HBRUSH brush = HBRUSH(GetCurrentObject(dc, OBJ_BRUSH));
  RECT inner = r;
  InflateRect(&inner, -1, -1);
  FrameRect(dc, &inner, brush);
  // A strip of the given width two pixels inside the frame, at the button's side.
  auto buttonStrip = [&](int width) {
    RECT strip = r;
    InflateRect(&strip, -2, -2);
    if (left)
      strip.right = strip.left + width;
    else
      strip.left = strip.right - width;
    return strip;
  };
  const RECT area = buttonStrip(g);
  FillRect(dc, &area, brush);
  RECT b = buttonStrip(w);
  // A bitmap shorter than the thumb size keeps its own height instead of being stretched to the
  // strip.
  if (button->Bitmap->GetHeight() < g) b.bottom = b.top + button->Bitmap->GetHeight();
  FrameRectColor(dc, r, SkinData->ButtonShadow);
  ButtonRect = b;
  DrawImageFrame(this, dc, b, frames, s, button->Bitmap);
}

void TSkinComBox::DrawEx(HDC dc, const RECT& r, int frame) {
  FrameUnlessBorderless(this, dc, r);
  if (!EditWindow || !SkinData->ComboArrow) return;
  RECT e;
  GetWindowRect(EditWindow, &e);
  RECT w;
  GetWindowRect(WindowHandle, &w);
  // GetWindowRect gives screen coordinates; subtracting the combo's origin makes them relative to
  // its window DC. For example, an edit at (503,202) in a combo at (500,200) becomes (3,2).
  OffsetRect(&e, -w.left, -w.top);
  FillFace(dc, e);
  DrawImageFrame(this, dc, e, SkinData->ComboArrow->FrameCount, frame, SkinData->ComboArrow->Bitmap);
}

// ---- date-time pickers ----

TSkinDateTime::~TSkinDateTime() { delete Arrow; }

void TSkinDateTime::AttachControl(TSkinnerForm* form, TSkinData* data, bool setColour, TCanvas* canvas) {
  if (Attached) return;
  TSkinControl::AttachControl(form, data, setColour, canvas);
  auto* picker = As<TWinControl>(Control);
  // The arrow is made only when the attach succeeded and the control is a TWinControl.
  if (!Attached || !picker) return;
  Arrow = new TArrowButton(this);
  Arrow->AttachArrow(this, picker);
}

void TSkinDateTime::Detach() {
  TSkinControl::Detach();
  // After the window has been destroyed, the arrow is left for the destructor to delete.
  if (SkinnerState != ssWindowDestroyed) {
    delete Arrow;
    Arrow = nullptr;
  }
}

void TSkinDateTime::AfterMessage(TMessage& m) {
  // The size message stops here once the arrow is repainted; the next paint of the picker moves it
  // through DrawControl.
  if (m.Msg == WM_SIZE && Arrow) {
    Arrow->Invalidate();
    return;
  }
  TSkinControl::AfterMessage(m);
}

void TSkinDateTime::DrawControl(HDC dc, const RECT& r) {
  if (Arrow) Arrow->PlaceArrow(r);
  FrameUnlessBorderless(this, dc, r);
}

// The arrow is as wide as the system's scroll arrow. It takes no tab stop, mouse capture or double
// clicks, so every press reaches WndProc as WM_LBUTTONDOWN.
TArrowButton::TArrowButton(TComponent* owner) : TCustomControl(owner), ArrowWidth(GetSystemMetrics(SM_CXHSCROLL)) {
  FTabStop = false;
  SetControlStyle(ControlStyle() & ~(csCaptureMouse | csDoubleClicks));
}

void TArrowButton::AttachArrow(TSkinDateTime* skinner, TWinControl* picker) {
  Skinner = skinner;
  Picker = picker;
  PickerWindow = picker->Handle();
  SetParentWindow(PickerWindow);
  const bool left = GetWindowLongA(PickerWindow, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR;
  // For example, a picker 100 by 21 with ArrowWidth 17 gives the arrow x = 79, width 17 and height
  // 17.
  SetBounds(left ? 2 : picker->GetWidth() - ArrowWidth - 4, 0, ArrowWidth, picker->GetHeight() - 4);
  // The picker must not paint over the button.
  SetWindowLongA(PickerWindow, GWL_STYLE, GetWindowLongA(PickerWindow, GWL_STYLE) | WS_CLIPCHILDREN);
  // The arrow's window is made now rather than when first needed.
  HandleNeeded();
}

void TArrowButton::PlaceArrow(const RECT& r) {
  const bool left = GetWindowLongA(PickerWindow, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR;
  const int x = left ? 2 : r.right - ArrowWidth - 4;
  // The arrow moves only when its position differs, which avoids a move on every paint.
  if (x != GetLeft()) SetLeft(x);
}

void TArrowButton::Paint() {
  // As high as the button was made: the picker's height, less its frame.
  RECT picker{};
  ::GetWindowRect(PickerWindow, &picker);
  const RECT d{0, 0, GetWidth(), (picker.bottom - picker.top) - 4};
  HDC dc = Canvas()->GetHandle();
  TSkinData* data = Skinner ? Skinner->SkinData : nullptr;
  // Without skin data nothing is painted.
  if (!data) return;
  FillRectColor(dc, d, data->ButtonFace);
  TDataSkinObject* arrow = data->ComboArrow;
  if (arrow && !arrow->Bitmap->Empty()) DrawSkinFrame(dc, d, arrow->Bitmap, false, arrow->FrameCount, Hot ? 4 : 1);
}

void TArrowButton::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TCustomControl::WndProc(m);
      // A disabled picker's arrow never turns hot.
      if (IsWindowEnabled(PickerWindow)) {
        Hot = m.Msg == CM_MOUSEENTER;
        Invalidate();
      }
      return;
    case WM_LBUTTONDOWN: {
      TCustomControl::WndProc(m);
      // The picker opens its calendar as if its own button had been pressed.
      const LPARAM at = MAKELPARAM(short(LOWORD(m.LParam)) + GetLeft(), short(HIWORD(m.LParam)) + GetTop());
      PostMessageA(PickerWindow, WM_LBUTTONDOWN, m.WParam, at);
      PostMessageA(PickerWindow, WM_LBUTTONUP, m.WParam, at);
      Invalidate();
      return;
    }
    case WM_LBUTTONUP:
      TCustomControl::WndProc(m);
      // After the click the picker takes the focus, since the arrow is never a tab stop.
      if (IsWindow(PickerWindow)) ::SetFocus(PickerWindow);
      return;
  }
  TCustomControl::WndProc(m);
}
