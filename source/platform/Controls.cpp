// TControl, the control base: bounds, parent, visibility, text, font and colour with their change
// notifications, the mouse pipeline of one control, and the names of its enumerations. The windowed
// control is in WinControl.cpp, how messages reach the controls in ControlDispatch.cpp, the controls
// that paint on a canvas in GraphicControls.cpp.
#include "Controls.h"

#include <algorithm>

// ---- enumeration names ----

const TIdentMap& CursorIdents() {
  // Built once, on the first call, as a function-local static. The Cursor property takes its names
  // from this map.
  static const TIdentMap m = {{crDefault, "crDefault"}, {crNone, "crNone"}, {crArrow, "crArrow"},
                              {crCross, "crCross"}, {crIBeam, "crIBeam"}, {crSizeNESW, "crSizeNESW"},
                              {crSizeNS, "crSizeNS"}, {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},
                              {crUpArrow, "crUpArrow"}, {crHourGlass, "crHourGlass"}, {crNo, "crNo"},
                              {crAppStart, "crAppStart"}, {crHelp, "crHelp"}, {crHandPoint, "crHandPoint"},
                              {crSizeAll, "crSizeAll"}};
  return m;
}

const TIdentMap& ModalResultIdents() {
  static const TIdentMap m = {{mrNone, "mrNone"}, {mrOk, "mrOk"}, {mrCancel, "mrCancel"}, {mrAbort, "mrAbort"},
                              {mrRetry, "mrRetry"}, {mrIgnore, "mrIgnore"}, {mrYes, "mrYes"}, {mrNo, "mrNo"},
                              {mrAll, "mrAll"}, {mrNoToAll, "mrNoToAll"}, {mrYesToAll, "mrYesToAll"}};
  return m;
}

const std::vector<std::string>& BiDiModeNames() {
  // Each name stands at the index of its TBiDiMode value, so "bdRightToLeft" is at 1.
  static const std::vector<std::string> names = {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign",
                                                 "bdRightToLeftReadingOnly"};
  return names;
}

// ---- TControl ----

// A function, not a variable: class infos of other files may be built before this file's statics.
static std::vector<std::string> kAlignNames() { return {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}; }
// A function, not a variable: class infos of other files may be built before this file's statics.
static std::vector<std::string> kAnchorNames() { return {"akLeft", "akTop", "akRight", "akBottom"}; }

// The published properties of TControl, each bound to its getter and setter. Color and Cursor also
// accept the names from ColorIdents and CursorIdents, and the events are bound to the
// std::function members.
ORV_DEFINE_CLASS(TControl, TComponent, nullptr,
                 {EnumProp<TControl, TAlign>("Align", kAlignNames(), &TControl::GetAlign, &TControl::SetAlign),
                  SetProp<TControl>("Anchors", kAnchorNames(), &TControl::GetAnchors, &TControl::SetAnchors),
                  IntProp<TControl>("Left", &TControl::GetLeft, &TControl::SetLeft),
                  IntProp<TControl>("Top", &TControl::GetTop, &TControl::SetTop),
                  IntProp<TControl>("Width", &TControl::GetWidth, &TControl::SetWidth),
                  IntProp<TControl>("Height", &TControl::GetHeight, &TControl::SetHeight),
                  IntProp<TControl>("ClientWidth", &TControl::GetClientWidth, &TControl::SetClientWidth),
                  IntProp<TControl>("ClientHeight", &TControl::GetClientHeight, &TControl::SetClientHeight),
                  BoolProp<TControl>("AutoSize", &TControl::GetAutoSize, &TControl::SetAutoSize),
                  EnumProp<TControl, TBiDiMode>("BiDiMode", BiDiModeNames(), &TControl::GetBiDiMode,
                                                &TControl::SetBiDiMode),
                  BoolProp<TControl>("ParentBiDiMode", &TControl::GetParentBiDiMode, &TControl::SetParentBiDiMode),
                  StrProp<TControl>("Caption", &TControl::GetCaption, &TControl::SetCaption),
                  IntProp<TControl>("Color", &TControl::GetColor, &TControl::SetColor, &ColorIdents()),
                  IntProp<TControl>("Cursor", &TControl::GetCursor, &TControl::SetCursor, &CursorIdents()),
                  BoolProp<TControl>("Enabled", &TControl::GetEnabled, &TControl::SetEnabled),
                  ObjProp<TControl, TFont>("Font", &TControl::GetFont, &TControl::SetFont),
                  StrProp<TControl>("Hint", &TControl::GetHint, &TControl::SetHint),
                  BoolProp<TControl>("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor),
                  BoolProp<TControl>("ParentFont", &TControl::GetParentFont, &TControl::SetParentFont),
                  BoolProp<TControl>("ParentShowHint", &TControl::GetParentShowHint, &TControl::SetParentShowHint),
                  RefProp<TControl, TComponent>("PopupMenu", &TControl::GetPopupMenu, &TControl::SetPopupMenu),
                  BoolProp<TControl>("ShowHint", &TControl::GetShowHint, &TControl::SetShowHint),
                  BoolProp<TControl>("Visible", &TControl::GetVisible, &TControl::SetVisible),
                  EventProp("OnClick", &TControl::OnClick),
                  EventProp("OnContextPopup", &TControl::OnContextPopup),
                  EventProp("OnDblClick", &TControl::OnDblClick),
                  EventProp("OnMouseDown", &TControl::OnMouseDown),
                  EventProp("OnMouseMove", &TControl::OnMouseMove),
                  EventProp("OnMouseUp", &TControl::OnMouseUp),
                  EventProp("OnMouseEnter", &TControl::OnMouseEnter),
                  EventProp("OnMouseLeave", &TControl::OnMouseLeave),
                  EventProp("OnResize", &TControl::OnResize)})

TControl::TControl(TComponent* owner) : TComponent(owner), FFont(new TFont) {
  // WindowProc starts by calling the virtual WndProc, so overrides take effect. A replacement can
  // run first and then call the previous one. Perform and ControlWindowProc both enter through
  // WindowProc.
  WindowProc = [this](TMessage& m) { WndProc(m); };
  // Every change to the font, whether made directly or copied from the parent, reaches
  // FontChanged, which decides whether ParentFont stays on.
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl() {
  // Marked first, so that messages that arrive during teardown reach only DefaultHandler in
  // ControlWindowProc. Then the mouse and capture globals and the parent's list stop naming this
  // control.
  MarkDestroying();
  ForgetMouseControl(this);
  if (FParent) FParent->RemoveControl(this);
  if (FPopupMenu) RemoveFreeNotification(FPopupMenu);
  delete FFont;
}

void TControl::BeforeDestruction() { TComponent::BeforeDestruction(); }

// Runs synchronously through WindowProc. Result starts at 0, so an unhandled message answers 0.
LRESULT TControl::Perform(UINT msg, WPARAM w, LPARAM l) {
  TMessage m{msg, w, l, 0};
  if (WindowProc)
    WindowProc(m);
  else
    WndProc(m);
  return m.Result;
}

// The fallback for unhandled messages. Only text length and hit testing are answered; every other
// message keeps the Result it came with.
void TControl::DefaultHandler(TMessage& m) {
  switch (m.Msg) {
    case WM_GETTEXTLENGTH:
      m.Result = LRESULT(FText.size());
      break;
    case CM_HITTEST:
      m.Result = HTCLIENT;
      break;
    default:
      break;
  }
}

// Double clicks reach this point only with csDoubleClicks. Without that style, the dispatcher has
// already turned them into presses, so they take the plain press path.
void TControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return HandleMouseDown(m, mbLeft);
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      return HandleMouseDown(m, mbRight);
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      return HandleMouseDown(m, mbMiddle);
    case WM_LBUTTONUP:
      return HandleMouseUp(m, mbLeft);
    case WM_RBUTTONUP:
      return HandleMouseUp(m, mbRight);
    case WM_MBUTTONUP:
      return HandleMouseUp(m, mbMiddle);
    case WM_MOUSEMOVE: {
      DefaultHandler(m);
      POINT p = MessagePoint(m.LParam);
      // The screen point goes to UpdateMouseControl first, so OnMouseEnter and OnMouseLeave fire
      // before this move's OnMouseMove.
      UpdateMouseControl(ClientToScreen(p));
      MouseMove(KeysToShiftState(m.WParam), p.x, p.y);
      return;
    }
    case CM_MOUSEENTER:
      if (OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      if (OnMouseLeave) OnMouseLeave(this);
      return;
    case CM_HITTEST:
      m.Result = HTCLIENT;
      return;
    case WM_CONTEXTMENU:
      WMContextMenu(m);
      return;
    case CM_PARENTFONTCHANGED:
      if (FParentFont) ApplyParentFont();
      return;
    case CM_PARENTCOLORCHANGED:
      if (FParentColor) ApplyParentColor();
      return;
    // These notices only repaint. Work such as resizing for new text is done by the setters that
    // send them.
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
      Invalidate();
      return;
    default:
      DefaultHandler(m);
  }
}

// Capture is taken before the events run, so the matching release arrives even outside the
// control. For a left double click with csClickEvents the order is DblClick, then MouseDown with
// ssDouble added to the shift state.
void TControl::HandleMouseDown(TMessage& m, TMouseButton b) {
  DefaultHandler(m);
  if (FControlStyle & csCaptureMouse) SetMouseCapture(true);
  bool dbl = m.Msg == WM_LBUTTONDBLCLK || m.Msg == WM_RBUTTONDBLCLK || m.Msg == WM_MBUTTONDBLCLK;
  if (b == mbLeft && (FControlStyle & csClickEvents)) FControlState |= csClicked;
  POINT p = MessagePoint(m.LParam);
  TShiftState s = KeysToShiftState(m.WParam);
  if (dbl) {
    s |= ssDouble;
    if (b == mbLeft && (FControlStyle & csClickEvents)) DblClick();
  }
  MouseDown(b, s, p.x, p.y);
}

// Capture is released first. A click fires only when a press set csClicked and the release falls
// inside the client rectangle: with width 80, a release at x = 85 clears the flag without a click.
void TControl::HandleMouseUp(TMessage& m, TMouseButton b) {
  DefaultHandler(m);
  if (FControlStyle & csCaptureMouse) SetMouseCapture(false);
  POINT p = MessagePoint(m.LParam);
  // The class library clicks before the mouse-up notification, and only for a release inside.
  if (b == mbLeft && (FControlState & csClicked)) {
    FControlState &= ~unsigned(csClicked);
    RECT cr = GetClientRect();
    if (PtInRect(&cr, p)) Click();
  }
  // OnClick may have started destroying this control, and then no MouseUp follows.
  if (IsDestroying()) return;
  MouseUp(b, KeysToShiftState(m.WParam), p.x, p.y);
}

// A non-zero Result means an earlier handler has already dealt with the menu. An lParam of -1
// marks a request from the keyboard.
void TControl::WMContextMenu(TMessage& m) {
  if (m.Result != 0) return;
  const bool fromKeyboard = m.LParam == LPARAM(-1);
  if (OnContextPopup) {
    bool handled = false;
    OnContextPopup(this, fromKeyboard ? POINT{-1, -1} : ScreenToClient(MessagePoint(m.LParam)), handled);
    if (handled) {
      m.Result = 1;
      return;
    }
  }
  // PopupMenu is only a TComponent. Only a menu that implements IControlContextMenu and reports
  // that it opened ends the handling; otherwise the default handling runs.
  if (auto* menu = dynamic_cast<IControlContextMenu*>(FPopupMenu)) {
    // For the keyboard, the menu opens below the control's bottom-left corner: with a client
    // origin of (100, 200) and a height of 25 it opens at (100, 225).
    const POINT at = fromKeyboard ? ClientToScreen(POINT{0, FHeight}) : MessagePoint(m.LParam);
    if (menu->PopupForControl(this, at.x, at.y)) {
      m.Result = 1;
      return;
    }
  }
  DefaultHandler(m);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
void TControl::Resize() {
  if (OnResize) OnResize(this);
}

TBiDiMode TControl::GetBiDiMode() const {
  // While ParentBiDiMode is on and there is a parent, the mode is taken from up the chain. The
  // topmost control uses its own FBiDiMode.
  return FParentBiDiMode && FParent ? FParent->GetBiDiMode() : FBiDiMode;
}

void TControl::SetBiDiMode(TBiDiMode v) {
  // The old mode is read before ParentBiDiMode is cleared, so setting the mode that was already
  // inherited only breaks the inheritance and makes no new window.
  const TBiDiMode old = GetBiDiMode();
  FBiDiMode = v;
  FParentBiDiMode = false;
  if (old == v) return;
  if (auto* w = dynamic_cast<TWinControl*>(this))
    if (w->HandleAllocated() && !IsLoading()) w->RecreateWnd();
  Invalidate();
}

// bdRightToLeft and bdRightToLeftNoAlign give WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;
// bdRightToLeftReadingOnly gives only WS_EX_RTLREADING; bdLeftToRight gives 0.
DWORD TControl::BiDiExStyle() const {
  const TBiDiMode mode = GetBiDiMode();
  if (mode == bdLeftToRight) return 0;
  return WS_EX_RTLREADING | (mode == bdRightToLeftReadingOnly ? 0 : WS_EX_LEFTSCROLLBAR);
}

void TControl::SetParentBiDiMode(bool v) {
  if (FParentBiDiMode == v) return;
  const TBiDiMode old = GetBiDiMode();
  FParentBiDiMode = v;
  // The window is made again only when the effective mode changes, for example when the parent
  // reads right to left and this control's own mode does not.
  if (old == GetBiDiMode()) return;
  if (auto* w = dynamic_cast<TWinControl*>(this))
    if (w->HandleAllocated() && !IsLoading()) w->RecreateWnd();
}

// Only the control itself is rejected as a parent. The control leaves the old parent's list before
// it joins the new one, then inherits font and colour, records its anchor distances and gets a
// window if the new parent has one. A control that defers its window while hidden gets none yet.
void TControl::SetParent(TWinControl* p) {
  if (p == FParent) return;
  if (p == this) throw EPropertyError("A control cannot be its own parent");
  if (FParent) FParent->RemoveControl(this);
  if (p) {
    p->InsertControl(this);
    if (FParentFont) ApplyParentFont();
    if (FParentColor) ApplyParentColor();
    if (!IsLoading()) UpdateAnchorRules();
    if (auto* w = dynamic_cast<TWinControl*>(this))
      if (p->HandleAllocated() && !IsLoading() && !w->WindowDeferred()) w->HandleNeeded();
    Invalidate();
    RequestAlign();
  }
}

// A parent given while a layout is read must be windowed; a null parent is reported as "nothing".
void TControl::SetParentComponent(TComponent* parent) {
  auto* w = dynamic_cast<TWinControl*>(parent);
  if (!w) throw EPropertyError(GetName() + " cannot be placed in " + (parent ? parent->GetName() : std::string("nothing")));
  SetParent(w);
}

// A plain control's client area is its whole size at the origin; TWinControl overrides this.
RECT TControl::GetClientRect() const { return RECT{0, 0, FWidth, FHeight}; }
int TControl::GetClientWidth() const {
  RECT r = GetClientRect();
  return r.right - r.left;
}
int TControl::GetClientHeight() const {
  RECT r = GetClientRect();
  return r.bottom - r.top;
}
// The size of the frame is kept: with width 100 and client width 96, asking for client width 200
// gives width 204.
void TControl::SetClientWidth(int v) { SetWidth(FWidth - GetClientWidth() + v); }
void TControl::SetClientHeight(int v) { SetHeight(FHeight - GetClientHeight() + v); }

// A window with a handle asks the system. Any other control adds its offset to its parent's
// origin: a graphic child at (10, 5) in a window whose origin is (300, 400) gives (310, 405). A
// control with no parent and no handle returns its own position.
POINT TControl::ClientOrigin() const {
  if (auto* w = dynamic_cast<const TWinControl*>(this)) {
    POINT p{0, 0};
    if (w->FHandle) {
      ::ClientToScreen(w->FHandle, &p);
      return p;
    }
  }
  if (!FParent) return POINT{FLeft, FTop};
  POINT p = FParent->ClientOrigin();
  return POINT{p.x + FLeft, p.y + FTop};
}
POINT TControl::ClientToScreen(POINT p) const {
  POINT o = ClientOrigin();
  return POINT{p.x + o.x, p.y + o.y};
}
POINT TControl::ScreenToClient(POINT p) const {
  POINT o = ClientOrigin();
  return POINT{p.x - o.x, p.y - o.y};
}

// Negative sizes become 0, and unchanged bounds do nothing. A graphic control repaints on its
// parent before and after the move, covering both its old and new rectangle. While loading, the
// bounds are only stored. Anchor distances are kept while the parent is not aligning, so moves
// made by alignment do not rewrite them. Children are realigned and Resize fires only when the
// size changed.
void TControl::SetBounds(int l, int t, int w, int h) {
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  if (l == FLeft && t == FTop && w == FWidth && h == FHeight) return;
  bool sizeChanged = w != FWidth || h != FHeight;
  bool graphic = dynamic_cast<TWinControl*>(this) == nullptr;
  if (graphic) InvalidateControl(FVisible, false);
  DoSetBounds(l, t, w, h);
  if (IsLoading()) return;
  if (FParent && FParent->FAlignLevel == 0) UpdateAnchorRules();
  if (graphic) InvalidateControl(FVisible, false);
  RequestAlign();
  if (sizeChanged) {
    if (auto* wc = dynamic_cast<TWinControl*>(this)) wc->Realign();
    Resize();
  }
}

void TControl::DoSetBounds(int l, int t, int w, int h) {
  FLeft = l;
  FTop = t;
  FWidth = w;
  FHeight = h;
}

// The distances to the parent's right and bottom edges: with a parent client width of 400, a left
// of 10 and a width of 100, FAnchorRight is 290.
void TControl::UpdateAnchorRules() {
  if (!FParent) return;
  RECT r = FParent->GetClientRect();
  FAnchorRight = (r.right - r.left) - (FLeft + FWidth);
  FAnchorBottom = (r.bottom - r.top) - (FTop + FHeight);
}

void TControl::Loaded() {
  TComponent::Loaded();
  AdjustSize();
}

// Only a control with an Align other than alNone makes its parent lay out again.
void TControl::RequestAlign() {
  if (FParent && !IsLoading() && FAlign != alNone) FParent->Realign();
}

void TControl::SetAlign(TAlign v) {
  if (FAlign == v) return;
  FAlign = v;
  if (FParent && !IsLoading()) FParent->Realign();
}

void TControl::SetAnchors(unsigned v) {
  FAnchors = v;
  if (!IsLoading()) UpdateAnchorRules();
}

// A window with a handle is judged by IsWindowVisible. A graphic or handle-less control asks its
// parent, and one with no parent is not showing.
bool TControl::Showing() const {
  if (!FVisible) return false;
  if (auto* w = dynamic_cast<const TWinControl*>(this)) {
    if (w->FHandle) return IsWindowVisible(w->FHandle) != FALSE;
  }
  return FParent ? FParent->Showing() : false;
}

// Its rectangle on the parent is invalidated both before and after the change. CM_VISIBLECHANGED
// carries the new value in wParam.
void TControl::SetVisible(bool v) {
  if (FVisible == v) return;
  VisibleChanging();
  InvalidateControl(true, false);
  FVisible = v;
  Perform(CM_VISIBLECHANGED, v);
  InvalidateControl(true, false);
  if (FParent && !IsLoading() && FAlign != alNone) FParent->Realign();
}

void TControl::SetEnabled(bool v) {
  if (FEnabled == v) return;
  FEnabled = v;
  Perform(CM_ENABLEDCHANGED);
}

// A changed caption can change the size of an AutoSize control.
void TControl::SetText(const std::string& v) {
  if (FText == v) return;
  FText = v;
  Perform(CM_TEXTCHANGED);
  AdjustSize();
}

void TControl::FontChanged() {
  // A font assigned directly turns ParentFont off. ApplyParentFont sets csCreating, so an
  // inherited font leaves it on.
  if (!(FControlState & csCreating)) FParentFont = false;
  Perform(CM_FONTCHANGED);
  AdjustSize();
}

void TControl::ApplyParentFont() {
  if (!FParent) return;
  // The whole state is saved and restored, so a csCreating that was already set survives.
  unsigned saved = FControlState;
  FControlState |= csCreating;  // marks the change as inherited: ParentFont stays on
  FFont->Assign(FParent->GetFont());
  FControlState = saved;
}

void TControl::SetParentFont(bool v) {
  FParentFont = v;
  if (v) ApplyParentFont();
}

void TControl::SetColor(TColor v) {
  // Setting a colour always ends inheritance, even when the colour stays the same.
  // ApplyParentColor writes FColor directly to keep ParentColor on.
  FParentColor = false;
  if (FColor == v) return;
  FColor = v;
  Perform(CM_COLORCHANGED);
}

void TControl::ApplyParentColor() {
  if (!FParent) return;
  TColor c = FParent->GetColor();
  if (FColor != c) {
    FColor = c;
    Perform(CM_COLORCHANGED);
  }
}

void TControl::SetParentColor(bool v) {
  FParentColor = v;
  if (v) ApplyParentColor();
}

void TControl::SetCursor(TCursor v) { FCursor = v; }

// The free notification tells this control when the menu goes away. The old menu's notification is
// removed first, and null clears the menu.
void TControl::SetPopupMenu(TComponent* m) {
  if (FPopupMenu) RemoveFreeNotification(FPopupMenu);
  FPopupMenu = m;
  if (m) FreeNotification(m);
}

void TControl::SetAutoSize(bool v) {
  FAutoSize = v;
  AdjustSize();
}

// CanAutoSize may change w and h and agree; the default refuses, so without an override nothing
// happens.
void TControl::AdjustSize() {
  if (!FAutoSize || IsLoading()) return;
  int w = FWidth, h = FHeight;
  if (CanAutoSize(w, h)) SetBounds(FLeft, FTop, w, h);
}

// Only a visible graphic child whose parent has a window invalidates an area in that window. The
// background is erased unless the control is opaque.
void TControl::InvalidateControl(bool wasVisible, bool opaque) {
  if (!wasVisible || !FParent || !FParent->HandleAllocated()) return;
  if (dynamic_cast<TWinControl*>(this)) return;  // a window repaints itself
  RECT r = BoundsRect();
  InvalidateRect(FParent->FHandle, &r, !opaque);
}

void TControl::Invalidate() { InvalidateControl(FVisible, (FControlStyle & csOpaque) != 0); }

// A graphic control has no window of its own, so updating its parent paints it.
void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// The end of FControls is the top of the z-order and is painted last. A window is also raised
// among its sibling windows without being activated.
void TControl::BringToFront() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  list.erase(std::find(list.begin(), list.end(), this));
  list.push_back(this);
  if (auto* w = dynamic_cast<TWinControl*>(this)) {
    if (w->FHandle) SetWindowPos(w->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  Invalidate();
}

// The start of FControls is the bottom of the z-order, painted first.
void TControl::SendToBack() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  list.erase(std::find(list.begin(), list.end(), this));
  list.insert(list.begin(), this);
  if (auto* w = dynamic_cast<TWinControl*>(this)) {
    if (w->FHandle) SetWindowPos(w->FHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  Invalidate();
}
