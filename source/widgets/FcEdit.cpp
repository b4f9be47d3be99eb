/*
 * Adds state colours, a custom frame and an optional drop-down button strip to a masked edit
 * control, and registers its streamed properties. WndProc is the hub: focus, mouse, enable and
 * colour messages go through SetActiveState and ApplyStateColor to choose the background colour.
 * Non-client messages make room for the button strip (WM_NCCALCSIZE), decide whether the mouse is
 * over it (WM_NCHITTEST, kept in FPointerOnButton for later mouse messages), and paint the frame
 * and button (WM_NCPAINT). The frame and button are painted through FNonClientCanvas, which holds
 * the window DC only while PaintOnWindowDC runs. FColorUpdating tells a colour change made by
 * ApplyStateColor apart from a new idle colour set from outside.
 */
#include "FcEdit.h"

#include <uxtheme.h>
#include <windowsx.h>
#include <vssym32.h>

#include <functional>

using E = TFcCustomEdit;

// The input-method name of the layouts has no effect here.
static TPropInfo ImeNameProp() {
  // The property always reads as an empty string, and any value written to it is dropped.
  TPropInfo p;
  p.Name = "ImeName";
  p.Kind = pkString;
  p.GetStr = [](TObject*) { return std::string(); };
  p.SetStr = [](TObject*, const std::string&) {};
  return p;
}

static const std::vector<std::string> kAlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};

// FrameFocusStyle uses the same getter and setter as FrameHotStyle, so both names read and write
// the one hot-style field.
ORV_DEFINE_CLASS(
    TFcCustomEdit, TCustomMaskEdit, nullptr,
    {EnumProp<E, TAlignment>("Alignment", kAlignmentNames, &E::GetAlignment, &E::SetAlignment),
     BoolProp<E>("AutoSelect", &E::GetAutoSelect, &E::SetAutoSelect),
     IntProp<E>("DisabledColor", &E::GetDisabledColor, &E::SetDisabledColor, &ColorIdents()),
     IntProp<E>("FocusColor", &E::GetFocusColor, &E::SetFocusColor, &ColorIdents()),
     IntProp<E>("ReadOnlyColor", &E::GetReadOnlyColor, &E::SetReadOnlyColor, &ColorIdents()),
     BoolProp<E>("ReadOnlyColorOnFocus", &E::GetReadOnlyColorOnFocus, &E::SetReadOnlyColorOnFocus),
     BoolProp<E>("FrameVisible", &E::GetFrameVisible, &E::SetFrameVisible),
     EnumProp<E, TFrameStyleEx>("FrameStyle", FrameStyleNames(), &E::GetFrameStyle, &E::SetFrameStyle),
     IntProp<E>("FrameColor", &E::GetFrameColor, &E::SetFrameColor, &ColorIdents()),
     BoolProp<E>("FrameHotTrack", &E::GetFrameHotTrack, &E::SetFrameHotTrack),
     EnumProp<E, TFrameStyleEx>("FrameHotStyle", FrameStyleNames(), &E::GetFrameHotStyle, &E::SetFrameHotStyle),
     IntProp<E>("FrameHotColor", &E::GetFrameHotColor, &E::SetFrameHotColor, &ColorIdents()),
     SetProp<E>("FrameSides", SideNames(), &E::GetFrameSides, &E::SetFrameSides),
     EnumProp<E, TFramingPreference>("FramingPreference", FramingPreferenceNames(), &E::GetFramingPreference,
                                     &E::SetFramingPreference),
     BoolProp<E>("TabOnEnter", &E::GetTabOnEnter, &E::SetTabOnEnter),
     BoolProp<E>("ReadOnly", &E::GetEdReadOnly, &E::SetEdReadOnly),
     FrameControllerProp<E>(), FrameControllerNotificationsProp<E>(), FcAboutProp(),
     ImeNameProp(), FrameFlatProp<E>(),
     EnumProp<E, TFrameStyleEx>("FrameFocusStyle", FrameStyleNames(), &E::GetFrameHotStyle, &E::SetFrameHotStyle),
     TFcOldPropReader::Identifier("FrameFlatStyle", FrameStyleNames())})
ORV_DEFINE_CLASS(TFcEdit, TFcCustomEdit, FactoryOf<TFcEdit>(), {})

namespace {
// One function-local hook shared by every edit; it stays empty until SetBeepHook gives it a
// function.
std::function<void()>& BeepHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

// Replaces the hook for all instances at once; an empty function brings back the MessageBeep
// fallback.
void TFcCustomEdit::SetBeepHook(std::function<void()> hook) { BeepHook() = std::move(hook); }

TFcCustomEdit::TFcCustomEdit(TComponent* owner) : TCustomMaskEdit(owner) {
  FControlStyle |= csCaptureMouse;
  FControlStyle &= ~unsigned(csSetCaption);
}

TFcCustomEdit::~TFcCustomEdit() = default;

// Every removed component is passed to the frame link, after the base class has had its own
// notification.
void TFcCustomEdit::Notification(TComponent* component, TOperation op) {
  TCustomMaskEdit::Notification(component, op);
  if (op == opRemove) FFrameLink.Removed(component);
}

// Alignment becomes window styles here, so it only takes effect when the window is created;
// ES_MULTILINE is always cleared, and taLeftJustify adds no style.
void TFcCustomEdit::CreateParams(TCreateParams& p) {
  TCustomMaskEdit::CreateParams(p);
  p.Style |= WS_CLIPCHILDREN;
  if (FAlignment == taRightJustify) p.Style |= ES_RIGHT;
  if (FAlignment == taCenter) p.Style |= ES_CENTER;
  p.Style &= ~DWORD(ES_MULTILINE);
}

// The window is rebuilt because ES_RIGHT and ES_CENTER are only applied in CreateParams.
void TFcCustomEdit::SetAlignment(TAlignment v) {
  if (v == FAlignment) return;
  FAlignment = v;
  if (HandleAllocated()) RecreateWnd();
}

// Nothing sounds unless FBeepOnInvalidKey is set; an installed hook replaces the system beep
// entirely.
void TFcCustomEdit::BeepIfAllowed() {
  if (!FBeepOnInvalidKey) return;
  if (BeepHook())
    BeepHook()();
  else
    MessageBeep(0);
}

// Without a window the start is 0; otherwise EM_GETSEL fills the start and end character
// positions.
int TFcCustomEdit::GetSelStart() {
  if (!HandleAllocated()) return 0;
  DWORD s = 0, e = 0;
  SendMessageA(Handle(), EM_GETSEL, WPARAM(&s), LPARAM(&e));
  return int(s);
}
int TFcCustomEdit::GetSelLength() {
  if (!HandleAllocated()) return 0;
  DWORD s = 0, e = 0;
  SendMessageA(Handle(), EM_GETSEL, WPARAM(&s), LPARAM(&e));
  // The length is the end minus the start; a selection from 3 to 7 gives 4.
  return int(e - s);
}
void TFcCustomEdit::SetSel(int start, int length) {
  // The selection is passed as a start and an end, so start 2 with length 5 selects up to position
  // 7.
  if (HandleAllocated()) SendMessageA(Handle(), EM_SETSEL, WPARAM(start), LPARAM(start + length));
}

// ---- state colours ----

void TFcCustomEdit::ApplyStateColor() {
  // Skipped while loading; Loaded calls it once streaming is done. The order of tests sets the
  // priority: disabled, then focused, then read-only, then idle. A focused read-only edit shows
  // FReadOnlyColor only when FReadOnlyColorOnFocus is set, and FFocusColor otherwise.
  if (IsLoading()) return;
  TColor c;
  if (!FEnabled)
    c = FDisabledColor;
  else if (FFocusActive)
    c = EffectiveReadOnly() && FReadOnlyColorOnFocus ? FReadOnlyColor : FFocusColor;
  else if (EffectiveReadOnly())
    c = FReadOnlyColor;
  else
    c = FIdleColor;
  // The flag stops the CM_COLORCHANGED handler from taking this state colour as the new idle
  // colour; it is cleared on an exception too.
  FColorUpdating = true;
  try {
    SetColor(c);
  } catch (...) {
    FColorUpdating = false;
    throw;
  }
  FColorUpdating = false;
}

// Each colour setter reapplies only when the edit is in the state that uses that colour.
void TFcCustomEdit::SetDisabledColor(TColor v) {
  FDisabledColor = v;
  if (!FEnabled) ApplyStateColor();
}
void TFcCustomEdit::SetFocusColor(TColor v) {
  FFocusColor = v;
  if (FFocusActive) ApplyStateColor();
}
void TFcCustomEdit::SetReadOnlyColor(TColor v) {
  FReadOnlyColor = v;
  if (EffectiveReadOnly()) ApplyStateColor();
}

// Skips the update when FReadOnly already holds the value; otherwise the hooks, the colour and the
// frame all follow the change.
void TFcCustomEdit::SetEdReadOnly(bool v) {
  if (v == FReadOnly) return;
  SetReadOnly(v);
  ReadOnlyStateChanged();
}

void TFcCustomEdit::ReadOnlyStateChanged() {
  if (EffectiveReadOnly())
    ReadOnlyOnHook();
  else
    ReadOnlyOffHook();
  ApplyStateColor();
  InvalidateNonClientFrame();
}

// The mouse and the focus keep separate flags. When the button is shown, its strip is repainted;
// otherwise a hot-tracked frame is.
void TFcCustomEdit::SetActiveState(bool viaMouse, bool active) {
  if (viaMouse)
    FMouseInside = active;
  else
    FFocusActive = active;
  if (FDropButtonShown)
    RedrawButtonStrip();
  else if (FFrameHotTrack)
    InvalidateNonClientFrame();
  ApplyStateColor();
}

// After loading, the state colour is applied and the edit starts out unfocused.
void TFcCustomEdit::Loaded() {
  TCustomMaskEdit::Loaded();
  ApplyStateColor();
  SetActiveState(false, false);
}

// ---- frame ----

bool TFcCustomEdit::ThemedFrameInUse() const { return FFramingPreference == fpXPThemes && FcThemesEnabled(); }

void TFcCustomEdit::InvalidateNonClientFrame() {
  if (!HandleAllocated()) return;
  RECT r = GetClientRect();
  RedrawWindowFrame(Handle(), r);
}

RECT TFcCustomEdit::TextArea() { return GetClientRect(); }

// Changing the frame's visibility rebuilds the window.
void TFcCustomEdit::SetFrameVisible(bool v) {
  if (v == FFrameVisible) return;
  FFrameVisible = v;
  if (HandleAllocated()) RecreateWnd();
}
void TFcCustomEdit::SetFrameStyle(TFrameStyleEx v) {
  if (v == FFrameStyle) return;
  FFrameStyle = v;
  InvalidateNonClientFrame();
}
void TFcCustomEdit::SetFrameColor(TColor v) {
  if (v == FFrameColor) return;
  FFrameColor = v;
  InvalidateNonClientFrame();
}
void TFcCustomEdit::SetFrameHotStyle(TFrameStyleEx v) {
  if (v == FFrameHotStyle) return;
  FFrameHotStyle = v;
  InvalidateNonClientFrame();
}
void TFcCustomEdit::SetFrameHotColor(TColor v) {
  if (v == FFrameHotColor) return;
  FFrameHotColor = v;
  InvalidateNonClientFrame();
}
void TFcCustomEdit::SetFrameSides(unsigned v) {
  if (v == FFrameSides) return;
  FFrameSides = v;
  InvalidateNonClientFrame();
}
// Turning hot tracking on forces the frame to be visible and, outside loading, sets all sides;
// turning it off leaves both as they are.
void TFcCustomEdit::SetFrameHotTrack(bool v) {
  if (v == FFrameHotTrack) return;
  FFrameHotTrack = v;
  if (v) {
    SetFrameVisible(true);
    if (!IsLoading()) FFrameSides = AllSides;
  }
  InvalidateNonClientFrame();
  Invalidate();
}
// A repaint is requested only when switching to custom framing.
void TFcCustomEdit::SetFramingPreference(TFramingPreference v) {
  if (v == FFramingPreference) return;
  FFramingPreference = v;
  if (v == fpCustomFraming) InvalidateNonClientFrame();
}
void TFcCustomEdit::SetFlatButtons(bool v) {
  FFlatButtons = v;
  InvalidateNonClientFrame();
}

// The window DC is lent to FNonClientCanvas only for the duration of the paint and is released
// even if the paint throws. PaintDropButton relies on the canvas having no handle outside this
// call.
void TFcCustomEdit::PaintOnWindowDC(const std::function<void(HDC)>& paint) {
  HWND h = Handle();
  HDC dc = GetWindowDC(h);
  FNonClientCanvas.SetHandle(dc);
  try {
    paint(dc);
  } catch (...) {
    FNonClientCanvas.SetHandle(nullptr);
    ReleaseDC(h, dc);
    throw;
  }
  FNonClientCanvas.SetHandle(nullptr);
  ReleaseDC(h, dc);
}

// Nothing is painted for a hidden or themed frame. The hot style and colour are used only when hot
// tracking is on and the control is hot.
void TFcCustomEdit::PaintNonClient() {
  if (!FFrameVisible || ThemedFrameInUse() || !HandleAllocated()) return;
  PaintOnWindowDC([this](HDC) {
    bool hot = FFrameHotTrack && Hot();
    PaintEditFrame(&FNonClientCanvas, FWidth, FHeight, hot ? FFrameHotStyle : FFrameStyle, FColor,
                   hot ? FFrameHotColor : FFrameColor, FFrameSides, false);
  });
}

// ---- messages ----

void TFcCustomEdit::KeyPress(char& key) {
  // Enter is swallowed, and a Tab key-down is posted so that it arrives after the current key has
  // been handled.
  if (FTabOnEnter && key == '\r') {
    key = 0;
    PostMessageA(Handle(), WM_KEYDOWN, VK_TAB, 0);
    return;
  }
  TCustomMaskEdit::KeyPress(key);
}

// The base runs first and may clear the key. Alt+Down, or F4 with no modifier, opens the drop-down
// and consumes the key.
void TFcCustomEdit::KeyDown(WORD& key, TShiftState shift) {
  TCustomMaskEdit::KeyDown(key, shift);
  if (!FDropButtonShown || !key) return;
  if ((key == VK_DOWN && (shift & ssAlt)) || (key == VK_F4 && !(shift & (ssAlt | ssCtrl | ssShift)))) {
    key = 0;
    RunDropDown(false);
  }
}

void TFcCustomEdit::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CM_COLORCHANGED:
    case CM_PARENTCOLORCHANGED: {
      if (m.Msg == CM_PARENTCOLORCHANGED) {
        TCustomMaskEdit::WndProc(m);  // adopts the parent's colour when ParentColor is on
        return;
      }
      // Any colour change not made by ApplyStateColor becomes the new idle colour, and the focus
      // colour follows it if it was equal to the old idle colour. With both at clWindow, setting
      // Color to clYellow makes both yellow.
      if (!FColorUpdating) {
        if (FFocusColor == FIdleColor) FFocusColor = FColor;
        FIdleColor = FColor;
      }
      TCustomMaskEdit::WndProc(m);
      if (FFrameVisible && !ThemedFrameInUse()) InvalidateNonClientFrame();
      return;
    }
    case CM_ENABLEDCHANGED:
      TCustomMaskEdit::WndProc(m);
      ApplyStateColor();
      // A wParam of 1 asks for the whole non-client area to be repainted, so the frame shows the
      // new enabled state.
      if (HandleAllocated()) SendMessageA(Handle(), WM_NCPAINT, 1, 0);
      return;
    case CM_ENTER:
      // Entered by the keyboard (Tab, an accelerator, code), the whole text is selected; a click
      // places the caret where it falls.
      if (FAutoSelect && !(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
      // Unlike the other cases, the state is updated before the base handles the enter.
      SetActiveState(false, true);
      TCustomMaskEdit::WndProc(m);
      return;
    case CM_EXIT:
      TCustomMaskEdit::WndProc(m);
      SetActiveState(false, false);
      return;
    case CM_MOUSEENTER:
      TCustomMaskEdit::WndProc(m);
      SetActiveState(true, true);
      return;
    case CM_MOUSELEAVE:
      TCustomMaskEdit::WndProc(m);
      SetActiveState(true, false);
      return;
    case CM_TEXTCHANGED:
      // Without a window the system sends no change notice; the text changed all the same.
      TCustomMaskEdit::WndProc(m);
      if (!HandleAllocated() && !IsLoading()) Change();
      return;
    case WM_NCPAINT:
      TCustomMaskEdit::WndProc(m);
      PaintNonClient();
      // A result of 0 marks WM_NCPAINT as handled once the custom frame has been painted.
      if (FFrameVisible && !ThemedFrameInUse()) m.Result = 0;
      PaintDropButtonArea();
      return;
    case WM_NCCALCSIZE:
      TCustomMaskEdit::WndProc(m);
      if (FDropButtonShown) {
        RECT& client = reinterpret_cast<NCCALCSIZE_PARAMS*>(m.LParam)->rgrc[0];  // also the plain RECT form
        // The clamp keeps the width from going negative when the edit is narrower than the button.
        client.right = std::max(client.left, client.right - DropButtonWidth());
      }
      return;
    case WM_NCHITTEST: {
      TCustomMaskEdit::WndProc(m);
      if (!FDropButtonShown) return;
      // The button strip is no part the system knows: the mouse over it is ours. The system gives
      // the same answer over the sunken border, which stays no part of the button.
      RECT b = DropButtonRect(), wr;
      GetWindowRect(Handle(), &wr);
      POINT p{GET_X_LPARAM(m.LParam) - wr.left, GET_Y_LPARAM(m.LParam) - wr.top};
      FPointerOnButton = m.Result == HTNOWHERE && PtInRect(&b, p);
      if (FPointerOnButton) m.Result = HTCLIENT;
      return;
    }
    case WM_SETCURSOR:
      // Over the button, the arrow cursor replaces the edit's text cursor.
      if (FDropButtonShown && FPointerOnButton && LOWORD(m.LParam) == HTCLIENT) {
        ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        m.Result = TRUE;
        return;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The base never sees this press, so no text selection starts. The edit takes the focus
      // first, then the drop-down runs with the mouse captured.
      if (FDropButtonShown && FPointerOnButton) {
        if (!Focused() && CanFocus()) SetFocus();
        RunDropDown(true);
        return;
      }
      break;
    case WM_LBUTTONUP:
      if (FDropButtonShown) {
        // The capture taken by RunDropDown(true) is released here; a release over the button stays
        // away from the base.
        if (!FDroppedDown) SetDropButtonState(dbsUp);
        if (GetCapture() == Handle()) ReleaseCapture();
        if (FPointerOnButton) return;
      }
      break;
    case WM_KILLFOCUS:
      if (FDropButtonShown) {
        if (!FDroppedDown) SetDropButtonState(dbsUp);
        if (GetCapture() == Handle()) ReleaseCapture();
      }
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      if (FDropButtonShown && FPointerOnButton) return;  // no context menu over the button
      break;
    case WM_SIZE:
      TCustomMaskEdit::WndProc(m);
      if (FFrameVisible && !ThemedFrameInUse()) InvalidateNonClientFrame();
      return;
  }
  TCustomMaskEdit::WndProc(m);
}

// ---- drop button ----

void TFcCustomEdit::SetDropButtonShown(bool v) {
  // The window is rebuilt even when the value is unchanged, so WM_NCCALCSIZE can size the client
  // area again.
  FDropButtonShown = v;
  if (!v) FPointerOnButton = false;
  if (HandleAllocated()) RecreateWnd();
}

void TFcCustomEdit::SetDropButtonState(TDropButtonState v) {
  // The call is ignored without a button or when the state is unchanged; otherwise the non-client
  // area is repainted.
  if (!FDropButtonShown || v == FDropButtonState) return;
  FDropButtonState = v;
  if (HandleAllocated()) SendMessageA(Handle(), WM_NCPAINT, 1, 0);
}

// The button is as wide as a vertical scroll bar, and 1 pixel narrower under themes: a 17-pixel
// metric gives 16.
int TFcCustomEdit::DropButtonWidth() const { return GetSystemMetrics(SM_CXVSCROLL) - (FcThemesEnabled() ? 1 : 0); }

RECT TFcCustomEdit::DropButtonRect() const {
  if (!FDropButtonShown || !HandleAllocated()) return RECT{0, 0, 0, 0};
  RECT r;
  GetWindowRect(FHandle, &r);
  OffsetRect(&r, -r.left, -r.top);
  // The rectangle is in window coordinates, inset by 1 under themes, by 2 with a client edge, and
  // by 0 otherwise. It is then cut to a right-aligned strip whose left edge never passes the inset
  // edge.
  int inset = FcThemesEnabled() ? 1 : (GetWindowLongA(FHandle, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) ? 2 : 0;
  InflateRect(&r, -inset, -inset);
  r.left = std::max(r.left, r.right - DropButtonWidth());
  return r;
}

// OnDropDown and OnCloseUp run one after the other inside this call; the pressed state and
// FDroppedDown are reset even if a handler throws.
void TFcCustomEdit::RunDropDown(bool fromMouse) {
  FDroppedDown = true;
  // The press holds the mouse until its release; a key takes nothing from the mouse.
  if (fromMouse) SetCapture(Handle());
  SetDropButtonState(dbsDown);
  try {
    if (OnDropDown) OnDropDown(this);
    if (OnCloseUp) OnCloseUp(this);
  } catch (...) {
    FDroppedDown = false;
    SetDropButtonState(dbsUp);
    throw;
  }
  SetDropButtonState(dbsUp);
  FDroppedDown = false;
}

void TFcCustomEdit::RedrawButtonStrip() {
  // A pressed button is not repainted here. The area runs from the client's right edge (or the
  // whole client when hot tracking) over the button width plus 2 pixels.
  if (!HandleAllocated() || FDropButtonState == dbsDown) return;
  if (!(FFlatButtons || FFrameHotTrack || FcThemesEnabled())) return;
  RECT r = GetClientRect();
  if (!FFrameHotTrack) r.left = std::max(r.left, r.right - 2);
  r.right += DropButtonWidth() + 2;
  RedrawWindowFrame(Handle(), r);
}

void TFcCustomEdit::PaintDropButtonArea() {
  if (!FDropButtonShown || !HandleAllocated()) return;
  PaintOnWindowDC([this](HDC dc) {
    // Inside the border: the button, and what lies between it and the text (nothing with the usual
    // border) in the edit's colour.
    RECT button = DropButtonRect(), inner;
    GetWindowRect(Handle(), &inner);
    OffsetRect(&inner, -inner.left, -inner.top);
    // button.top equals the border inset used by DropButtonRect, so inner is the area inside the
    // border.
    InflateRect(&inner, -button.top, -button.top);
    IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    PaintDropButton(button);
    ExcludeClipRect(dc, button.left, button.top, button.right, button.bottom);
    RECT client = ClientRectInWindow(Handle());
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    FNonClientCanvas.Brush()->SetColor(FColor);
    FNonClientCanvas.FillRect(inner);
  });
}

void TFcCustomEdit::PaintDropButton(const RECT& r) {
  TCanvas* canvas = &FNonClientCanvas;
  HDC dc = canvas->GetHandle();
  if (!dc) return;  // only while the non-client area is painted
  bool down = FDropButtonState == dbsDown;
  bool hot = Hot();
  // Themed flat buttons show a plain arrow until hot. Unthemed ones are either a classic frame
  // control, a raised face while hot, or a plain arrow on the edit colour.
  if (FcThemesEnabled()) {
    if (FFlatButtons && !hot) {
      canvas->Brush()->SetColor(FColor);
      canvas->FillRect(r);
      PaintDropDownArrow(canvas, r, true, false, FEnabled);
    } else {
      // Under themes, disabled takes priority over pressed, and pressed over hot.
      int state = !FEnabled ? CBXS_DISABLED : down ? CBXS_PRESSED : hot ? CBXS_HOT : CBXS_NORMAL;
      DrawThemePart(dc, L"COMBOBOX", CP_DROPDOWNBUTTON, state, r);
    }
  } else if (!FFlatButtons) {
    RECT b = r;
    UINT state = DFCS_SCROLLCOMBOBOX | (down ? DFCS_PUSHED | DFCS_FLAT : 0) | (FEnabled ? 0 : DFCS_INACTIVE);
    DrawFrameControl(dc, &b, DFC_SCROLL, state);
  } else if (hot) {
    // With the button-face colour the face gets highlight and shadow sides; any other colour gets
    // a popup-style colour border. Either helper returns the face that remains inside.
    RECT face = FFlatButtonColor == clBtnFace ? PaintSides(canvas, r, clBtnHighlight, clBtnShadow, AllSides)
                                              : PaintColorBorder(canvas, r, FFlatButtonColor, fsPopup);
    canvas->Brush()->SetColor(FFlatButtonColor);
    canvas->FillRect(face);
    PaintDropDownArrow(canvas, face, false, down, FEnabled);
  } else {
    canvas->Brush()->SetColor(FColor);
    canvas->FillRect(r);
    PaintDropDownArrow(canvas, r, false, false, FEnabled);
  }
}

// ---- mask ----

void TFcCustomEdit::ValidateError(int position) {
  // The handler may supply a message. A non-empty one is thrown as EDBEditError and the base's
  // handling is skipped, while an empty one leaves the error to the base.
  std::string message;
  if (OnValidateError) OnValidateError(this, message);
  if (!message.empty()) throw EDBEditError(message);
  TCustomMaskEdit::ValidateError(position);
}
