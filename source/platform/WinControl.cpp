// TWinControl: a control with a window of its own: creation and destruction of the window, children,
// tab order and focus, text, colour, visibility, bounds from the window, alignment and anchors,
// painting with a passed DC and the window's own messages. How messages reach it: ControlDispatch.cpp.
#include "Controls.h"

#include <algorithm>

#include "Forms.h"

namespace {
// Global, not kept per control: while AlignLoadedTree has it set, every AlignAndAnchor anywhere
// skips its anchor pass, and only the align pass runs. It is reset on every exit from that
// function, including a throw.
bool gLayoutAligning = false;  // the first alignment after a layout: anchors are not applied yet
}  // namespace

// Registers TWinControl under TControl with these named properties. Tab order, tab stop and parent
// background go through the accessors below, and each event name is bound to its member handler.
ORV_DEFINE_CLASS(TWinControl, TControl, nullptr,
                 {BoolProp<TWinControl>("ParentBackground", &TWinControl::GetParentBackground, &TWinControl::SetParentBackground),
                  IntProp<TWinControl>("TabOrder", &TWinControl::GetTabOrder, &TWinControl::SetTabOrder),
                  BoolProp<TWinControl>("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop),
                  EventProp("OnEnter", &TWinControl::OnEnter),
                  EventProp("OnExit", &TWinControl::OnExit),
                  EventProp("OnKeyDown", &TWinControl::OnKeyDown),
                  EventProp("OnKeyPress", &TWinControl::OnKeyPress),
                  EventProp("OnKeyUp", &TWinControl::OnKeyUp)})

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// A control built on a system window class takes its class, extra styles, size, tab stop, colour
// and control style from the description. CreateParams adds the class and styles when the window
// is made.
TWinControl::TWinControl(TComponent* owner, const TSystemControl& system)
    : TControl(owner), FSystemClass(system.SystemClass), FSystemStyle(system.Style), FSystemExStyle(system.ExStyle) {
  FWidth = system.Width;
  FHeight = system.Height;
  FTabStop = system.TabStop;
  FColor = system.Color;
  FControlStyle = system.ControlStyle;
}

TWinControl::~TWinControl() {
  // The flag is set before anything is deleted so that RemoveControl, reached from each child's
  // destructor, skips DestroyHandle and Realign for this parent.
  MarkDestroying();
  for (TControl* c : FControls) c->MarkDestroying();  // children stop reacting before their windows go
  // DestroyHandle recurses, so every windowed child's window is gone before this control's own
  // window.
  DestroyHandle();
  // The class library frees child controls with their parent.
  while (!FControls.empty()) {
    // Children are deleted from the back. Each child's destructor normally takes itself out of
    // FControls, and the pop below covers one that did not, so the loop always shrinks the list.
    TControl* c = FControls.back();
    delete c;  // already marked as destroying above; its destructor leaves FControls
    if (!FControls.empty() && FControls.back() == c) FControls.pop_back();
  }
  // Leaves the parent while still a windowed control, so that it also leaves the parent's tab list and
  // its form's focus records (in the TControl destructor it could no longer be told from a plain control).
  if (FParent) FParent->RemoveControl(this);
  // FBrush exists only if Brush() was called; deleting null does nothing.
  delete FBrush;
}

void TWinControl::BeforeDestruction() { TControl::BeforeDestruction(); }

// Builds the window description from the stored state. For example, a visible, disabled tab stop
// becomes WS_CHILD|WS_CLIPSIBLINGS|WS_VISIBLE|WS_DISABLED|WS_TABSTOP. WS_CLIPCHILDREN is added
// only for controls that accept children.
void TWinControl::CreateParams(TCreateParams& p) {
  p.Caption = FText;
  p.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle & csAcceptsControls) p.Style |= WS_CLIPCHILDREN;
  if (FVisible) p.Style |= WS_VISIBLE;
  if (!FEnabled) p.Style |= WS_DISABLED;
  if (FTabStop) p.Style |= WS_TABSTOP;
  p.X = FLeft;
  p.Y = FTop;
  p.Width = FWidth;
  p.Height = FHeight;
  // The parent control's window wins. A control without a parent control is created inside the
  // foreign window set by SetParentWindow.
  p.WndParent = FParent ? FParent->FHandle : FParentWindow;
  p.WinClassName = ClassName();
  if (FSystemClass) {
    CreateSubClass(p, FSystemClass);
    p.Style |= FSystemStyle;
    p.ExStyle |= FSystemExStyle;
  }
  p.ExStyle |= BiDiExStyle();
}

void TWinControl::CreateSubClass(TCreateParams& params, const char* systemClass) { params.SystemClass = systemClass; }

// The parent's Handle() is forced first. Creating the parent creates its non-deferred windowed
// children, this one among them, in which case nothing is left to do.
void TWinControl::CreateHandle() {
  if (FHandle) return;
  if (FParent) {
    FParent->Handle();
    if (FHandle) return;  // created with the parent's children
  }
  CreateWnd();
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (!w->WindowDeferred()) w->CreateHandle();
  // Tab order follows the z-order of creation; put the windows in the tab list's order for dialogs.
  Realign();
}

// Lazy access: the first caller that needs the window creates it, together with any missing parent
// windows.
HWND TWinControl::Handle() {
  if (!FHandle) CreateHandle();
  return FHandle;
}

// Throws before any window exists when a child style has no parent window. The procedure returned
// by RegisterControlClass is the one DefaultHandler later passes messages to.
void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  if (p.WndParent == nullptr && (p.Style & WS_CHILD))
    throw EPropertyError("Control '" + GetName() + "' has no parent window");
  FDefWndProc = RegisterControlClass(p.WinClassName, p.SystemClass, p.WindowClassStyle);
  CreateWindowHandle(p);
  if (!FHandle) throw EPropertyError("Error creating window of " + ClassName());
  if (!p.SystemClass.empty() || true) SendMessageA(FHandle, WM_SETFONT, WPARAM(FFont->Handle()), 0);
  // Reads back the bounds the system actually gave the window into the stored bounds.
  UpdateBoundsFromWindow();
}

// The window's current text is copied into FText before the window goes. GetText and a recreated
// window then keep what the user typed. For example, length 5 reads into a 6-byte buffer with its
// terminator and is cut back to 5.
void TWinControl::DestroyWnd() {
  if (!FHandle) return;
  // Keep the text the user typed.
  int n = GetWindowTextLengthA(FHandle);
  std::string t(size_t(n) + 1, '\0');
  GetWindowTextA(FHandle, &t[0], n + 1);
  t.resize(size_t(n));
  FText = t;
  DestroyWindowHandle();
}

// Depth first: descendants' windows are destroyed before this one, each saving its own text.
void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  DestroyWnd();
}

// Goes through the message chain, so that whoever hooked the control's WindowProc sees the old window
// go and can attach to the new one after passing the message on.
void TWinControl::RecreateWnd() {
  // Without a window, nothing happens; this never creates one.
  if (FHandle) Perform(CM_RECREATEWND);
}

void TWinControl::SetParentWindow(HWND h) {
  FParentWindow = h;
  // A live window is moved only when it is not under a parent control; otherwise the value matters
  // only if the control later loses its parent.
  if (FHandle && !FParent) ::SetParent(FHandle, h);
}

// Windows messages, those below CM_BASE, go to the class procedure saved at creation, or to
// DefWindowProcA. Internal CM_ messages, and any message while no window exists, go to TControl.
void TWinControl::DefaultHandler(TMessage& m) {
  if (FHandle && m.Msg < CM_BASE) {
    m.Result = CallWindowProcA(FDefWndProc ? FDefWndProc : DefWindowProcA, FHandle, m.Msg, m.WParam, m.LParam);
    return;
  }
  TControl::DefaultHandler(m);
}

// Walks up the parent chain, so a control contains itself. A null control gives false.
bool TWinControl::ContainsControl(TControl* c) const {
  while (c && c != this) c = c->GetParent();
  return c == this;
}

// New children go to the end of both the paint order and the tab list. Only windowed children join
// the tab list, and no change notice is sent while loading.
void TWinControl::InsertControl(TControl* c) {
  FControls.push_back(c);
  c->FParent = this;
  if (auto* w = dynamic_cast<TWinControl*>(c)) FTabList.push_back(w);
  if (!IsLoading()) Perform(CM_CONTROLLISTCHANGE, WPARAM(c), TRUE);
}

// Removes the child from both lists and from its form's focus records. The child's window is
// destroyed here only when neither side is being destroyed, since the destructors do that
// themselves.
void TWinControl::RemoveControl(TControl* c) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), c), FControls.end());
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
    if (TCustomForm* f = GetParentForm(this)) f->ControlRemoved(w);
    if (w->FHandle && !w->IsDestroying() && !IsDestroying()) w->DestroyHandle();
  }
  c->Invalidate();
  c->FParent = nullptr;
  // Alignment is redone for the remaining children unless this parent is going away.
  if (!IsDestroying()) Realign();
}

// Searches from the last child back, so the topmost control wins. CM_HITTEST gets the point
// relative to the child: a child at (10,20) asked about (15,25) sees (5,5). A zero answer lets the
// search continue beneath it.
TControl* TWinControl::ControlAtPos(POINT p, bool allowDisabled, bool allowWinControls) const {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    bool win = dynamic_cast<TWinControl*>(c) != nullptr;
    if (win && !allowWinControls) continue;
    if (!c->FVisible || (!c->FEnabled && !allowDisabled)) continue;
    RECT r = c->BoundsRect();
    if (!PtInRect(&r, p)) continue;
    if (c->Perform(CM_HITTEST, 0, MAKELPARAM(p.x - c->FLeft, p.y - c->FTop)) == 0) continue;
    return c;
  }
  return nullptr;
}

// The position in the parent's tab list, or -1 without a parent or when not in the list.
int TWinControl::GetTabOrder() const {
  if (!FParent) return -1;
  auto& l = FParent->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : int(it - l.begin());
}

// Removes this control, then reinserts it. A negative index or one past the end goes last: with 3
// others, 7 becomes 3.
void TWinControl::SetTabOrder(int v) {
  if (!FParent) return;
  auto& l = FParent->FTabList;
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  if (v < 0 || size_t(v) > l.size()) v = int(l.size());
  l.insert(l.begin() + v, this);
}

// Toggles WS_TABSTOP on the live window directly, so no window is recreated.
void TWinControl::SetTabStop(bool v) {
  FTabStop = v;
  if (FHandle) {
    LONG s = GetWindowLongA(FHandle, GWL_STYLE);
    SetWindowLongA(FHandle, GWL_STYLE, v ? (s | WS_TABSTOP) : (s & ~WS_TABSTOP));
  }
  Perform(CM_TABSTOPCHANGED);
}

// Appends, without clearing, in depth-first order: each control is followed by all its descendants
// before its next sibling.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* w : FTabList) {
    list.push_back(w);
    w->GetTabOrderList(list);
  }
}

// Every control from this one up to and including the first form must be visible and enabled. A
// form's own parents are not checked.
bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->FParent) {
    if (!c->FVisible || !c->FEnabled) return false;
    if (dynamic_cast<const TCustomForm*>(c)) break;
  }
  return true;
}

bool TWinControl::Focused() const {
  // The focus may sit in a window the control made inside its own (an editable combo box's edit).
  const HWND focus = GetFocus();
  // A focused window inside this one counts only when it maps back to this control, so focus in a
  // windowed child control does not.
  return FHandle && focus && (focus == FHandle || (IsChild(FHandle, focus) && FindVclWindow(focus) == this));
}

// Under a form, the form decides and records focus. A control hosted in a foreign window takes
// system focus directly, creating its window if needed; otherwise the call throws.
void TWinControl::SetFocus() {
  if (TCustomForm* f = GetParentForm(this)) {
    f->FocusControl(this);
  } else if (FParentWindow) {
    ::SetFocus(Handle());
  } else {
    throw EPropertyError("Cannot focus a control without a form");
  }
}

// Changes only the control style and repaints; the window is not recreated.
void TWinControl::SetParentBackground(bool v) {
  if (v)
    FControlStyle |= csParentBackground;
  else
    FControlStyle &= ~unsigned(csParentBackground);
  Invalidate();
}

// Recoloured on every call from FColor, so colour changes need no separate brush update.
TBrush* TWinControl::Brush() {
  if (!FBrush) FBrush = new TBrush;
  FBrush->SetColor(FColor);
  return FBrush;
}

void TWinControl::SetText(const std::string& v) {
  if (FHandle) {
    // Compares with the live window text; an equal value sends no change notice and does not
    // resize.
    if (GetText() == v) return;
    SetWindowTextA(FHandle, v.c_str());
    FText = v;
    Perform(CM_TEXTCHANGED);
    AdjustSize();
    return;
  }
  TControl::SetText(v);
}

// Resized to the count actually copied, which may be less than the length first reported; a
// negative count becomes empty.
std::string TWinControl::GetText() const {
  if (!FHandle) return FText;
  int n = GetWindowTextLengthA(FHandle);
  std::string t(size_t(n) + 1, '\0');
  n = GetWindowTextA(FHandle, &t[0], n + 1);
  t.resize(size_t(std::max(n, 0)));
  return t;
}

// Without a window, the client area is the stored size at the origin.
RECT TWinControl::GetClientRect() const {
  RECT r{0, 0, FWidth, FHeight};
  if (FHandle) ::GetClientRect(FHandle, &r);
  return r;
}

void TWinControl::SetColor(TColor v) {
  bool changed = v != FColor;
  TControl::SetColor(v);
  // Children hear of the new colour only on a real change. Broadcast stops at the first child that
  // answers nonzero.
  if (changed) {
    TMessage m{CM_PARENTCOLORCHANGED, 0, 0, 0};
    Broadcast(m);
  }
}

// An unchanged value returns early, so no notice is sent twice.
void TWinControl::SetEnabled(bool v) {
  if (FEnabled == v) return;
  FEnabled = v;
  if (FHandle) EnableWindow(FHandle, v);
  Perform(CM_ENABLEDCHANGED);
}

void TWinControl::SetVisible(bool v) {
  if (FVisible == v) return;
  FVisible = v;
  if (FHandle) {
    // Only a top-level window with no form, parent control or parent window is shown with
    // ShowWindow. Every other window changes visibility without activation.
    if (v && !GetParentForm(this) && !FParent && !FParentWindow) {
      ShowWindow(FHandle, SW_SHOW);
    } else {
      SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (v ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
  } else if (v && FParent && FParent->HandleAllocated() && !IsLoading()) {
    HandleNeeded();
  }
  Perform(CM_VISIBLECHANGED, v);
  // Only aligned controls change the parent's layout when shown or hidden.
  if (FParent && !IsLoading() && FAlign != alNone) FParent->Realign();
}

void TWinControl::Invalidate() {
  // The background is erased unless the control declares itself opaque.
  if (FHandle) InvalidateRect(FHandle, nullptr, !(FControlStyle & csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::DoSetBounds(int l, int t, int w, int h) {
  TControl::DoSetBounds(l, t, w, h);
  // FUpdatingBounds is set while bounds are being read from the window, so they are not written
  // straight back to it.
  if (FHandle && !FUpdatingBounds)
    SetWindowPos(FHandle, nullptr, l, t, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::UpdateBoundsFromWindow() {
  if (!FHandle || FUpdatingBounds) return;
  RECT r;
  GetWindowRect(FHandle, &r);
  // A child window's screen rectangle is mapped into its parent's client coordinates; a top-level
  // window keeps screen coordinates.
  if (GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD) MapWindowPoints(nullptr, ::GetParent(FHandle), reinterpret_cast<POINT*>(&r), 2);
  if (IsIconic(FHandle)) return;  // a minimised window keeps its restored bounds
  // The guard is cleared on a throw as well as on success; otherwise later moves of the window
  // would never reach the stored bounds.
  FUpdatingBounds = true;
  try {
    SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  } catch (...) {
    FUpdatingBounds = false;
    throw;
  }
  FUpdatingBounds = false;
}

void TWinControl::AlignLoadedTree() {
  // Positions in a layout are meant against the parents' final sizes: align first, then let the
  // anchors take their distances from there.
  gLayoutAligning = true;
  try {
    RealignTree(this);
  } catch (...) {
    gLayoutAligning = false;
    throw;
  }
  gLayoutAligning = false;
  // Anchor distances are recorded only after the whole tree has its final sizes.
  UpdateAnchorTree(this);
}

// Parents are aligned before their children, so each child aligns within its parent's final size.
void TWinControl::RealignTree(TWinControl* w) {
  w->Realign();
  for (TControl* c : w->FControls)
    if (auto* cw = dynamic_cast<TWinControl*>(c)) RealignTree(cw);
}

// Covers non-windowed children too, each of which records its own anchor distances.
void TWinControl::UpdateAnchorTree(TWinControl* w) {
  for (TControl* c : w->FControls) {
    c->UpdateAnchorRules();
    if (auto* cw = dynamic_cast<TWinControl*>(c)) UpdateAnchorTree(cw);
  }
}

void TWinControl::Realign() {
  // FAlignLevel above zero defers the work. AlignAndAnchor raises it itself, so SetBounds calls
  // made during alignment do not start another pass.
  if (FAlignLevel > 0 || IsLoading() || IsDestroying()) return;
  AlignAndAnchor();
}

void TWinControl::EnableAlign() {
  // Only the outermost EnableAlign triggers the pending realign.
  if (--FAlignLevel == 0) Realign();
}

// Places aligned children in the order top, bottom, left, right, client, each taking room from r.
// For example, in 200x100 an alTop of height 30 gets (0,0,200,30). An alLeft of width 50 then gets
// (0,30,50,70), and alClient gets the remaining 150x70.
void TWinControl::AlignControls(TControl* /*control*/, RECT& r) {
  auto place = [&](TAlign a) {
    std::vector<TControl*> list;
    for (TControl* c : FControls)
      if (c->FAlign == a && c->FVisible) list.push_back(c);
    // Controls of one kind keep their on-screen order: top ones by top edge, bottom ones by bottom
    // edge from lowest. The stable sort keeps list order for ties.
    std::stable_sort(list.begin(), list.end(), [a](TControl* x, TControl* y) {
      switch (a) {
        case alTop: return x->FTop < y->FTop;
        case alBottom: return x->FTop + x->FHeight > y->FTop + y->FHeight;
        case alLeft: return x->FLeft < y->FLeft;
        case alRight: return x->FLeft + x->FWidth > y->FLeft + y->FWidth;
        default: return false;
      }
    });
    // Hidden controls were left out above, so they take no room. Several alClient controls all
    // receive the same remaining rectangle.
    for (TControl* c : list) {
      int w = r.right - r.left, h = r.bottom - r.top;
      switch (a) {
        case alTop:
          c->SetBounds(r.left, r.top, w, c->FHeight);
          r.top += c->FHeight;
          break;
        case alBottom:
          c->SetBounds(r.left, r.bottom - c->FHeight, w, c->FHeight);
          r.bottom -= c->FHeight;
          break;
        case alLeft:
          c->SetBounds(r.left, r.top, c->FWidth, h);
          r.left += c->FWidth;
          break;
        case alRight:
          c->SetBounds(r.right - c->FWidth, r.top, c->FWidth, h);
          r.right -= c->FWidth;
          break;
        case alClient:
          c->SetBounds(r.left, r.top, w, h);
          break;
        default:
          break;
      }
    }
  };
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) place(a);
}

// Alignment uses the client rect as AdjustClientRect shapes it. Anchors measure from the full
// client size, keeping the stored distance to the right or bottom edge.
void TWinControl::AlignAndAnchor() {
  RECT full = GetClientRect();
  RECT r = full;
  AdjustClientRect(r);
  ++FAlignLevel;
  try {
    AlignControls(nullptr, r);
    int cw = full.right - full.left, ch = full.bottom - full.top;
    for (TControl* c : FControls) {
      if (c->FAlign != alNone || gLayoutAligning) continue;
      int l = c->FLeft, t = c->FTop, w = c->FWidth, h = c->FHeight;
      bool aL = c->FAnchors & (1u << akLeft), aR = c->FAnchors & (1u << akRight);
      bool aT = c->FAnchors & (1u << akTop), aB = c->FAnchors & (1u << akBottom);
      // Right-anchored: with width 300, a distance of 10 and a control width of 80, left becomes
      // 210. When the left edge is anchored too, the width stretches instead.
      if (aR) {
        if (aL)
          w = cw - c->FAnchorRight - l;
        else
          l = cw - c->FAnchorRight - w;
      }
      if (aB) {
        if (aT)
          h = ch - c->FAnchorBottom - t;
        else
          t = ch - c->FAnchorBottom - h;
      }
      // Controls anchored only left and top keep their bounds untouched.
      if (aR || aB) c->SetBounds(l, t, w, h);
    }
  } catch (...) {
    --FAlignLevel;
    throw;
  }
  --FAlignLevel;
}

void TWinControl::Broadcast(TMessage& m) {
  // Iterates over a copy so a child may add or remove controls while handling. The first nonzero
  // result stops the loop and stays in m.Result.
  auto list = FControls;
  for (TControl* c : list) {
    m.Result = c->Perform(m.Msg, m.WParam, m.LParam);
    if (m.Result != 0) return;
  }
}

// An empty handler removes the entry. Registered handlers come before every other handling in
// WndProc.
void TWinControl::SetMessageHandler(UINT msg, std::function<void(TMessage&)> handler) {
  if (handler)
    FMessageHandlers[msg] = std::move(handler);
  else
    FMessageHandlers.erase(msg);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Placed while a layout was read into a parent whose window already existed (a form shaped during
  // reading): the window was not made then, so make it now.
  if (FParent && FParent->HandleAllocated() && !FHandle && !WindowDeferred()) HandleNeeded();
}

// Paints only visible non-windowed children, starting at first (inclusive). If first is not a
// child, nothing is painted. Each child draws with its own top-left as origin and clipped to its
// size; a child at (10,5) sized 40x20 sees 0..40 by 0..20.
void TWinControl::PaintControls(HDC dc, TControl* first) {
  bool started = first == nullptr;
  for (TControl* c : FControls) {
    if (!started) {
      started = c == first;
      if (!started) continue;
    }
    if (dynamic_cast<TWinControl*>(c) || !c->FVisible) continue;
    RECT b = c->BoundsRect();
    if (!RectVisible(dc, &b)) continue;
    int saved = SaveDC(dc);
    OffsetViewportOrgEx(dc, c->FLeft, c->FTop, nullptr);
    IntersectClipRect(dc, 0, 0, c->FWidth, c->FHeight);
    c->Perform(WM_PAINT, WPARAM(dc), 0);
    RestoreDC(dc, saved);
  }
}

// The class procedure gets WM_PAINT with the DC in WParam.
void TWinControl::PaintWindow(HDC dc) {
  TMessage m{WM_PAINT, WPARAM(dc), 0, 0};
  DefaultHandler(m);
}

void TWinControl::PaintHandler(TMessage& m) {
  bool hasGraphic = std::any_of(FControls.begin(), FControls.end(),
                                [](TControl* c) { return dynamic_cast<TWinControl*>(c) == nullptr; });
  // Any class procedure other than DefWindowProcA marks a system control.
  bool systemClass = FDefWndProc && FDefWndProc != DefWindowProcA;
  // A system control without graphic children or custom painting paints itself entirely.
  if (systemClass && !hasGraphic && !(FControlState & csCustomPaint)) {
    DefaultHandler(m);
    return;
  }
  HDC dc = HDC(m.WParam);
  PAINTSTRUCT ps{};
  // BeginPaint is used only when no DC came with the message, and EndPaint is paired with it on
  // both the normal and the throwing path.
  if (!dc) dc = BeginPaint(FHandle, &ps);
  try {
    PaintWindow(dc);
    PaintControls(dc);
  } catch (...) {
    if (!m.WParam) EndPaint(FHandle, &ps);
    throw;
  }
  if (!m.WParam) EndPaint(FHandle, &ps);
  m.Result = 0;
}

// Draws background and content at (x,y) clipped to the client area, then windowed children after
// the DC is restored, each at an accumulated offset. A child at (5,5) of a control drawn at
// (100,50) lands at (105,55).
void TWinControl::PaintTo(HDC dc, int x, int y) {
  int saved = SaveDC(dc);
  OffsetViewportOrgEx(dc, x, y, nullptr);
  RECT r = GetClientRect();
  IntersectClipRect(dc, 0, 0, r.right, r.bottom);
  Perform(WM_ERASEBKGND, WPARAM(dc), 0);
  Perform(WM_PAINT, WPARAM(dc), 0);
  RestoreDC(dc, saved);
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (w->FVisible) w->PaintTo(dc, x + w->FLeft, y + w->FTop);
}

void TWinControl::WMSetCursor(TMessage& m) {
  // Only the client area of this control's own window is handled here. A non-default screen-wide
  // cursor wins; otherwise the cursor of the child under the mouse, then this control's own.
  if (HWND(m.WParam) == FHandle && LOWORD(m.LParam) == HTCLIENT) {
    TCursor cur = Screen ? Screen->GetCursor() : crDefault;
    if (cur == crDefault) {
      POINT p;
      GetCursorPos(&p);
      TControl* c = ControlAtPos(ScreenToClient(p), false);
      cur = c && c->FCursor != crDefault ? c->FCursor : FCursor;
    }
    if (cur != crDefault) {
      ::SetCursor(CursorHandle(cur));
      m.Result = 1;
      return;
    }
  }
  DefaultHandler(m);
}

// Handlers receive the key by reference. Setting it to 0 makes HandleKeyMessage report the message
// as consumed.
void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TWinControl::KeyUp(WORD& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}
void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}
void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

namespace {
// The context-menu key (on its release) and Shift+F10 open the context menu here rather than through the
// system's default handling, which not every system does for both keys; their presses are kept from it.
enum class TContextMenuKey { None, Swallow, Open };
// The context-menu key press is swallowed and its release opens the menu. Shift+F10 opens on the
// press; GetKeyState below zero means Shift is held.
TContextMenuKey ContextMenuKeyOf(const TMessage& m) {
  const bool down = m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN;
  const bool up = m.Msg == WM_KEYUP || m.Msg == WM_SYSKEYUP;
  if (m.WParam == VK_APPS && (down || up)) return down ? TContextMenuKey::Swallow : TContextMenuKey::Open;
  if (m.WParam == VK_F10 && down && GetKeyState(VK_SHIFT) < 0) return TContextMenuKey::Open;
  return TContextMenuKey::None;
}
}  // namespace

void TWinControl::WMContextMenu(TMessage& m) {
  // An LParam of -1 marks a keyboard request, which skips the search for a child under a point.
  // Otherwise the non-windowed child under the mouse answers first, and a nonzero result ends the
  // search.
  if (m.Result == 0 && m.LParam != LPARAM(-1))
    if (TControl* c = ControlAtPos(ScreenToClient(MessagePoint(m.LParam)), false)) {
      m.Result = c->Perform(WM_CONTEXTMENU, m.WParam, m.LParam);
      if (m.Result != 0) return;
    }
  TControl::WMContextMenu(m);
}

// Returns true when a handler zeroed the key, meaning the message is finished. Otherwise the
// possibly changed key is written back for the rest of the handling.
bool TWinControl::HandleKeyMessage(TMessage& m) {
  switch (m.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      WORD key = WORD(m.WParam);
      const TShiftState shift = KeyDataToShiftState(m.LParam);
      if (m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN)
        KeyDown(key, shift);
      else
        KeyUp(key, shift);
      if (key == 0) return true;
      m.WParam = key;
      return false;
    }
    case WM_CHAR: {
      char k = char(m.WParam);
      KeyPress(k);
      if (k == 0) return true;
      // Goes through unsigned char so characters above 127 are not sign-extended into WParam.
      m.WParam = WPARAM((unsigned char)k);
      return false;
    }
  }
  return false;
}

// The order is registered handlers, then mouse messages for non-windowed children, then the cases
// below, then TControl.
void TWinControl::WndProc(TMessage& m) {
  auto handler = FMessageHandlers.find(m.Msg);
  if (handler != FMessageHandlers.end()) {
    auto fn = handler->second;  // the handler may replace itself
    fn(m);
    return;
  }
  // When IsControlMouseMsg takes the message, this window's own handling is skipped.
  if (IsMouseMessage(m.Msg) && m.Msg != WM_MOUSEWHEEL && IsControlMouseMsg(m)) {
    // A right click on a control without a window asks for the context menu as one on the window does
    // (the menu then goes to the control under the mouse).
    if (m.Msg == WM_RBUTTONUP && FHandle) DefaultHandler(m);
    return;
  }
  switch (m.Msg) {
    case WM_SETFOCUS:
      // The window handles focus first, then the form records this control unless the form is
      // being destroyed.
      DefaultHandler(m);
      if (TCustomForm* f = GetParentForm(this))
        if (!f->IsDestroying()) f->SetFocusedControl(this);
      return;
    case WM_PAINT:
      PaintHandler(m);
      return;
    case WM_ERASEBKGND:
      // A system class erases itself. Otherwise the client area is filled with the control's
      // brush, and result 1 tells the system the background is done.
      if (FDefWndProc && FDefWndProc != DefWindowProcA) {
        DefaultHandler(m);
      } else {
        RECT r = GetClientRect();
        ::FillRect(HDC(m.WParam), &r, Brush()->Handle());
        m.Result = 1;
      }
      return;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORDLG:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
      // A WM_COMMAND without a control handle falls through to TControl.
      if (m.Msg == WM_COMMAND && m.LParam == 0) break;  // menus and accelerators
      ReflectNotification(m);
      return;
    case CN_CTLCOLORBTN:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORSTATIC:
    case CN_CTLCOLORSCROLLBAR: {
      // Sets the DC's text and background colours from the font and FColor. The returned brush is
      // used for the child's background.
      HDC dc = HDC(m.WParam);
      SetTextColor(dc, ColorToRGB(FFont->GetColor()));
      SetBkColor(dc, ColorToRGB(FColor));
      m.Result = LRESULT(Brush()->Handle());
      return;
    }
    case WM_SIZE:
    case WM_MOVE:
    case WM_WINDOWPOSCHANGED:
      DefaultHandler(m);
      // Moves and sizes made by anyone, the user or the system, update the stored bounds.
      UpdateBoundsFromWindow();
      return;
    case WM_SETCURSOR:
      WMSetCursor(m);
      return;
    case WM_MOUSELEAVE: {
      DefaultHandler(m);
      POINT p;
      GetCursorPos(&p);
      UpdateMouseControl(p);
      return;
    }
    case WM_CAPTURECHANGED:
      // Graphic capture is released before the window's own handling.
      ReleaseGraphicCapture(this);
      DefaultHandler(m);
      return;
    case WM_SETTEXT:
      DefaultHandler(m);
      // Keeps FText in step with text set through the message by any sender.
      if (m.LParam) FText = reinterpret_cast<const char*>(m.LParam);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
      // A key consumed by the OnKey handlers is not checked for the context menu either.
      if (HandleKeyMessage(m)) return;
      switch (ContextMenuKeyOf(m)) {
        case TContextMenuKey::Open:
          m.Result = 0;
          // -1 as LParam asks WMContextMenu for the keyboard form, without a mouse point.
          Perform(WM_CONTEXTMENU, WPARAM(FHandle), LPARAM(-1));
          return;
        case TContextMenuKey::Swallow:
          m.Result = 0;
          return;
        case TContextMenuKey::None:
          break;
      }
      break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: {
      // Tab, Enter, Escape and the arrows go to the form unless the control wants them itself.
      m.Result = 1;
      WORD key = WORD(m.WParam);
      UINT mask = 0;
      switch (key) {
        case VK_TAB: mask = DLGC_WANTTAB; break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: mask = DLGC_WANTARROWS; break;
        case VK_RETURN:
        case VK_EXECUTE:
        case VK_ESCAPE:
        case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
      }
      // For example, Tab on a control whose WM_GETDLGCODE lacks DLGC_WANTTAB goes to the form as
      // CM_DIALOGKEY. If the form takes it, the result stays 1.
      if (mask && !(Perform(WM_GETDLGCODE) & mask)) {
        if (TCustomForm* f = GetParentForm(this))
          if (f->Perform(CM_DIALOGKEY, key, m.LParam) != 0) return;
      }
      m.Result = 0;
      return;
    }
    case CN_SYSCHAR:
      // Without a parent form, the result is left as it came.
      if (TCustomForm* f = GetParentForm(this)) m.Result = f->Perform(CM_DIALOGCHAR, m.WParam, m.LParam);
      return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
      // The first child that answers nonzero ends the broadcast.
      Broadcast(m);
      return;
    case CM_RECREATEWND:
      // Destroying first saves the window text into FText, so the new window starts with it.
      if (FHandle) {
        DestroyHandle();
        CreateHandle();
      }
      return;
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
    case CM_FONTCHANGED: {
      // The new font is sent with redraw requested, and children learn of it before the repaint.
      if (FHandle) SendMessageA(FHandle, WM_SETFONT, WPARAM(FFont->Handle()), TRUE);
      TMessage pm{CM_PARENTFONTCHANGED, 0, 0, 0};
      Broadcast(pm);
      Invalidate();
      return;
    }
    case CM_FOCUSCHANGED: {
      FocusedChanged();
      // Unlike Broadcast, every child gets the message whatever it answers; a copy is used so the
      // list may change meanwhile.
      auto list = FControls;
      for (TControl* c : list) c->Perform(m.Msg, m.WParam, m.LParam);
      return;
    }
  }
  // Anything not handled above, including menu and accelerator commands, goes to TControl.
  TControl::WndProc(m);
}
