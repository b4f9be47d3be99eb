/*
 * Implements the owner-drawn glyph button and radio button, and the link that binds a button to an
 * action. Paint composes everything off screen: a cached background (rebuilt only while
 * FBackgroundStale is set), the glyph from DrawGlyph and the subclass's DrawGlyphImage, the
 * caption and the focus border, then copies the result to the control. Messages, size changes and
 * the Transparent setter mark the cache stale. FSuppressClick is shared by the link and the
 * button, so a checked state taken over from the action does not execute the action again.
 */
#include "FcRadChk.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>

#include "FcGrafx.h"
#include "FcRadioGlyph.h"
#include "OrvWindowsUtils.h"  // IsAccelerator
#include "Forms.h"
#include "Strings.h"

// ---- actions ----

TFcCheckedActionLink::TFcCheckedActionLink(TFcCustomGlyphButton* client, TAction* action)
    : FClient(client), FAction(action), FActionChecked(action->GetChecked()) {
  // The button hears when the action goes; the action hears when the button goes.
  action->FreeNotification(client);
  // FAttached is set only after registration, so ActionChanged ignores any call that arrives
  // before the link is complete; SetAction then applies the action itself through ActionChange.
  action->AddClient(client, [this](TAction*) { ActionChanged(); });
  FAttached = true;
}

TFcCheckedActionLink::~TFcCheckedActionLink() {
  // After Detach the action is gone, so it is not unregistered from.
  if (!FAction) return;
  FAction->RemoveClient(FClient);
  FAction->RemoveFreeNotification(FClient);
}

// Compares with the action's state from before the change, so a button whose checked state was
// changed on its own stops following the action.
bool TFcCheckedActionLink::IsCheckedLinked() const { return FAction && FClient->GetChecked() == FActionChecked; }

void TFcCheckedActionLink::ActionCheckedChanged(bool value) {
  if (!IsCheckedLinked()) return;
  // Keeps SetChecked from calling Click, which would execute the action again; the flag is cleared
  // on both the normal and the exception path.
  FClient->FSuppressClick = true;
  try {
    FClient->SetChecked(value);
  } catch (...) {
    FClient->FSuppressClick = false;
    throw;
  }
  FClient->FSuppressClick = false;
}

void TFcCheckedActionLink::ActionChanged() {
  if (!FAttached) return;  // the binding button takes the action over itself
  const bool checked = FAction->GetChecked();
  // Example: the action and the button are both unchecked and the action becomes checked.
  // IsCheckedLinked still sees false == false, so the button is checked. FActionChecked must
  // therefore be updated only after the call.
  if (checked != FActionChecked) {
    ActionCheckedChanged(checked);
    FActionChecked = checked;
  }
  // Copies caption, enabled, visible and checked with no default check; the checked state already
  // matches here, so SetChecked returns early.
  FClient->ActionChange(FAction, false);
}

// ---- TFcCustomGlyphButton ----

static const std::vector<std::string> kLeftRightNames = {"taLeftJustify", "taRightJustify"};
// Names in enum order, used by the property table below.
static const std::vector<std::string> kHotTrackStyleNames = {"htsInterior", "htsFrame"};

using G = TFcCustomGlyphButton;
ORV_DEFINE_CLASS(
    TFcCustomGlyphButton, TFcCustomButton, nullptr,
    {EnumProp<G, TAlignment>("Alignment", kLeftRightNames, &G::GetAlignment, &G::SetAlignment),
     ObjProp<G, TBitmap>("CustomGlyphs", &G::GetCustomGlyphs, &G::SetCustomGlyphs),
     IntProp<G>("DisabledColor", &G::GetDisabledColor, &G::SetDisabledColor, &ColorIdents()),
     IntProp<G>("FillColor", &G::GetFillColor, &G::SetFillColor, &ColorIdents()),
     IntProp<G>("FocusColor", &G::GetFocusColor, &G::SetFocusColor, &ColorIdents()),
     IntProp<G>("FrameColor", &G::GetFrameColor, &G::SetFrameColor, &ColorIdents()),
     EnumProp<G, TFcButtonHotTrackStyle>("HotTrackStyle", kHotTrackStyleNames, &G::GetHotTrackStyle,
                                         &G::SetHotTrackStyle),
     BoolProp<G>("ReadOnly", &G::GetReadOnly, &G::SetReadOnly),
     IntProp<G>("ReadOnlyColor", &G::GetReadOnlyColor, &G::SetReadOnlyColor, &ColorIdents()),
     BoolProp<G>("ReadOnlyColorOnFocus", &G::GetReadOnlyColorOnFocus, &G::SetReadOnlyColorOnFocus),
     BoolProp<G>("TabOnEnter", &G::GetTabOnEnter, &G::SetTabOnEnter),
     IntProp<G>("TransparentColor", &G::GetTransparentColor, &G::SetTransparentColor, &ColorIdents()),
     BoolProp<G>("UseCustomGlyphs", &G::GetUseCustomGlyphs, &G::SetUseCustomGlyphs),
     IntProp<G>("WinMaskColor", &G::GetWinMaskColor, &G::SetWinMaskColor, &ColorIdents()),
     FrameControllerProp<G>(), FrameControllerNotificationsProp<G>()})

TFcCustomGlyphButton::TFcCustomGlyphButton(TComponent* owner)
    : TFcCustomButton(owner), FCustomGlyphs(new TBitmap), FBackgroundCache(new TBitmap) {
  // Assigning a non-empty strip switches custom glyphs on and an empty one switches them off; the
  // cell size is recomputed and the background cache marked stale.
  FCustomGlyphs->OnChange = [this](TObject*) {
    FUseCustomGlyphs = !FCustomGlyphs->Empty();
    UpdateGlyphSize();
    FBackgroundStale = true;
    Invalidate();
  };
}

void TFcCustomGlyphButton::UpdateFrame(TFcFrameController* controller) {
  // A null controller or one with its frame hidden changes nothing; otherwise hot tracking is
  // switched on.
  if (!controller || !controller->GetFrameVisible()) return;
  SetHotTrack(true);
  const TFcFrameControllerLink& link = FFrameLink;
  if (link.Takes(fcpColor)) FFillColor = controller->GetColor();
  if (link.Takes(fcpFrameColor)) FFrameColor = controller->GetFrameColor();
  if (link.Takes(fcpFocusColor)) FFocusColor = controller->GetFocusColor();
  if (link.Takes(fcpDisabledColor)) FDisabledColor = controller->GetDisabledColor();
  if (link.Takes(fcpReadOnlyColor)) FReadOnlyColor = controller->GetReadOnlyColor();
  if (link.Takes(fcpReadOnlyColorOnFocus)) FReadOnlyColorOnFocus = controller->GetReadOnlyColorOnFocus();
  if (link.Takes(fcpFrameHotTrack)) FHotTrackStyle = controller->GetFrameHotTrack() ? htsFrame : htsInterior;
  // Uses the style possibly just set on the line above, so the hot colour is taken only for frame
  // hot tracking.
  if (link.Takes(fcpFrameHotColor) && FHotTrackStyle == htsFrame) SetHotTrackColor(controller->GetFrameHotColor());
  Invalidate();
}

void TFcCustomGlyphButton::Notification(TComponent* component, TOperation op) {
  TFcCustomButton::Notification(component, op);
  if (op != opRemove) return;
  FFrameLink.Removed(component);
  if (FActionLink && component == FActionLink->Action()) {
    // The action is going: nothing may be asked of it any more.
    FActionLink->Detach();
    delete FActionLink;
    FActionLink = nullptr;
  }
}

TFcCustomGlyphButton::~TFcCustomGlyphButton() {
  // Deleted first, so the link unregisters from an action that still exists.
  delete FActionLink;
  FActionLink = nullptr;
  DestroyHandle();
  delete FCustomGlyphs;
  delete FBackgroundCache;
}

void TFcCustomGlyphButton::UpdateGlyphSize() {
  if (FUseCustomGlyphs && !FCustomGlyphs->Empty()) {
    // The strip holds FGlyphStateCount cells side by side; for example, a 78-pixel strip with 6
    // cells gives 13-pixel cells, and integer division drops any extra columns.
    FGlyphWidth = FCustomGlyphs->GetWidth() / FGlyphStateCount;
    FGlyphHeight = FCustomGlyphs->GetHeight();
  } else {
    // The built-in glyph is 13 x 13.
    FGlyphWidth = FGlyphHeight = 13;
  }
}

void TFcCustomGlyphButton::SetAlignment(TAlignment v) { StoreAndInvalidate(FAlignment, v); }
void TFcCustomGlyphButton::SetCustomGlyphs(TBitmap* v) { FCustomGlyphs->Assign(v); }

void TFcCustomGlyphButton::SetUseCustomGlyphs(bool v) {
  if (FUseCustomGlyphs == v) return;
  FUseCustomGlyphs = v;
  UpdateGlyphSize();
  Invalidate();
}

void TFcCustomGlyphButton::SetReadOnly(bool v) { StoreAndInvalidate(FReadOnly, v); }

void TFcCustomGlyphButton::SetTransparent(bool v) {
  FBackgroundStale = true;
  TFcCustomButton::SetTransparent(v);
}

bool TFcCustomGlyphButton::GlyphOnLeft() const {
  // Right-to-left reading mirrors the alignment: the default taRightJustify puts the glyph on the
  // left in left-to-right reading and on the right in right-to-left reading.
  return FRightToLeft ? FAlignment == taLeftJustify : FAlignment == taRightJustify;
}

RECT TFcCustomGlyphButton::GlyphRect() const {
  int x = GlyphOnLeft() ? 0 : FWidth - FGlyphWidth;
  // Top puts the glyph 2 pixels down and bottom 2 pixels above the edge; centred on a 17-pixel
  // height gives (17 - 13) / 2 = 2.
  int y = FAlignmentVertical == avTop      ? 2
          : FAlignmentVertical == avCenter ? (FHeight - FGlyphHeight) / 2
                                           : FHeight - FGlyphHeight - 2;
  return RECT{x, y, x + FGlyphWidth, y + FGlyphHeight};
}

void TFcCustomGlyphButton::SetAction(TAction* action) {
  if (GetAction() == action) return;
  // The old link is deleted, unregistering from its action, before any new one is made; a null
  // action just unbinds.
  delete FActionLink;
  FActionLink = nullptr;
  if (!action) return;
  FActionLink = new TFcCheckedActionLink(this, action);
  // While the layout is loading, only properties still at their defaults take the action's values.
  ActionChange(action, IsLoading());
}

void TFcCustomGlyphButton::ActionChange(TAction* action, bool checkDefaults) {
  // An action without a caption leaves the button's own (the main window writes its buttons' texts).
  if (!action->GetCaption().empty() && (!checkDefaults || GetCaption().empty())) SetCaption(action->GetCaption());
  // With checkDefaults, enabled and visible change only while still true, and checked only while
  // still false.
  if (!checkDefaults || FEnabled) SetEnabled(action->GetEnabled());
  if (!checkDefaults || FVisible) SetVisible(action->GetVisible());
  if (!checkDefaults || !GetChecked()) {
    // Taking over the action's state must not execute the action again.
    bool old = FSuppressClick;
    FSuppressClick = true;
    try {
      SetChecked(action->GetChecked());
    } catch (...) {
      FSuppressClick = old;
      throw;
    }
    FSuppressClick = old;
  }
}

void TFcCustomGlyphButton::Click() {
  // A bound button executes its action instead of the base click; the action's change then comes
  // back through ActionChanged.
  if (FActionLink)
    FActionLink->Action()->Execute();
  else
    TFcCustomButton::Click();
}

void TFcCustomGlyphButton::EraseTransparentBackground(HDC dc) {
  if (FTransparent) PaintParentImage(this, dc, true);
}

void TFcCustomGlyphButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Set before the base handler, which may focus the button, so the WM_SETFOCUS handler can tell a
  // mouse press from keyboard focus.
  FMousePressActive = true;
  TFcCustomButton::MouseDown(button, shift, x, y);
}

void TFcCustomGlyphButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TFcCustomButton::MouseUp(button, shift, x, y);
  FMousePressActive = false;
}

void TFcCustomGlyphButton::ExtractCustomGlyph(int index, TBitmap* bitmap, TBitmap* strip, int width, int height) {
  bitmap->SetSize(width, height);
  // Cell `index` starts at index * width in the strip; for example, index 3 with width 13 is
  // copied from x = 39.
  BitBlt(bitmap->Canvas()->GetHandle(), 0, 0, width, height, strip->Canvas()->GetHandle(), index * width, 0,
         SRCCOPY);
}

namespace {
// A copy of `src` with every `key` pixel replaced by `fill`.
void CopyReplacing(TBitmap* dst, TBitmap* src, TColor key, TColor fill) {
  int w = src->GetWidth(), h = src->GetHeight();
  // The fill shows wherever the key colour is masked out of `src`.
  FillSolidRect(dst->Canvas()->GetHandle(), RECT{0, 0, w, h}, fill);
  DrawMaskedBitmap(dst->Canvas(), src, RECT{0, 0, w, h}, RECT{0, 0, w, h}, key);
}

TBitmap* NewGlyphBitmap(int w, int h) {
  auto* b = new TBitmap;
  b->SetSize(w, h, pf24bit);
  return b;
}
}  // namespace

void TFcCustomGlyphButton::DrawGlyph(TCanvas* canvas) {
  const int w = FGlyphWidth, h = FGlyphHeight;
  if (w <= 0 || h <= 0) return;
  RECT g = GlyphRect();
  // `image` holds the raw glyph, `composite` the glyph over its background and `result` the final
  // pixels.
  std::unique_ptr<TBitmap> image(NewGlyphBitmap(w, h)), composite(NewGlyphBitmap(w, h)), result(NewGlyphBitmap(w, h));
  HDC cdc = canvas->GetHandle();
  bool themes = FcThemesEnabled();
  if (FTransparent) {
    if (themes) {
      // With themes, the canvas under the glyph is captured first and the themed glyph is drawn
      // onto it; DrawGlyphImage skips its fill when transparent.
      BitBlt(image->Canvas()->GetHandle(), 0, 0, w, h, cdc, g.left, g.top, SRCCOPY);
      DrawGlyphImage(image.get());
      composite->Assign(image.get());
    } else {
      // Without themes, the glyph is drawn on its transparent-colour fill and masked over the
      // captured background.
      BitBlt(composite->Canvas()->GetHandle(), 0, 0, w, h, cdc, g.left, g.top, SRCCOPY);
      DrawGlyphImage(image.get());
      DrawMaskedBitmap(composite->Canvas(), image.get(), RECT{0, 0, w, h}, RECT{0, 0, w, h}, FTransparentColor);
    }
  } else {
    DrawGlyphImage(image.get());
    // Opaque: transparent-colour pixels take the button colour.
    CopyReplacing(composite.get(), image.get(), FTransparentColor, FColor);
  }
  if (FUseCustomGlyphs || FTransparent) {
    if (FUseCustomGlyphs)
      CopyReplacing(result.get(), composite.get(), FWinMaskColor, clWindow);
    else
      result->Assign(composite.get());
    // Edge smoothing applies only to transparent drawing without themes.
    if (!themes && FTransparent) SmoothGlyphEdges(result.get());
  } else {
    result->Assign(composite.get());
  }
  BitBlt(cdc, g.left, g.top, w, h, result->Canvas()->GetHandle(), 0, 0, SRCCOPY);
}

void TFcCustomGlyphButton::Paint() {
  // Nothing is painted while the control is destroying or has no area.
  if (IsDestroying() || FWidth <= 0 || FHeight <= 0) return;
  TBitmap work;
  work.SetSize(FWidth, FHeight, pf24bit);
  TCanvas* c = work.Canvas();
  c->SetFont(FFont);
  c->Brush()->SetColor(FColor);
  if (FBackgroundStale) {
    FBackgroundCache->SetSize(FWidth, FHeight, pf24bit);
    // A transparent button's cache takes what is on the control's canvas now, i.e. the erased
    // parent image; an opaque one is a solid fill. Later paints reuse it until it is marked stale.
    if (FTransparent)
      BitBlt(FBackgroundCache->Canvas()->GetHandle(), 0, 0, FWidth, FHeight, Canvas()->GetHandle(), 0, 0, SRCCOPY);
    else
      FillSolidRect(FBackgroundCache->Canvas()->GetHandle(), RECT{0, 0, FWidth, FHeight}, FColor);
    FBackgroundStale = false;
  }
  BitBlt(c->GetHandle(), 0, 0, FWidth, FHeight, FBackgroundCache->Canvas()->GetHandle(), 0, 0, SRCCOPY);
  DrawGlyph(c);
  RECT r{1, 1, FWidth - 1, FHeight - 1};
  // Leaves the glyph width plus a 4-pixel gap on the glyph's side; for example, width 100 with a
  // left 13-pixel glyph gives a caption from x = 18 to 99.
  if (GlyphOnLeft())
    r.left += FGlyphWidth + 4;
  else
    r.right -= FGlyphWidth + 4;
  DrawCaption(c, r, DT_WORDBREAK | DT_EXPANDTABS | (FRightToLeft ? DT_RIGHT : 0));
  std::string caption = GetCaption();
  if (Focused() && !caption.empty()) {
    RECT f = r;
    InflateRect(&f, 1, 1);
    // The focus border wraps only the trimmed caption (plus 3 pixels), never wider than the
    // caption rectangle, anchored on the side where the text starts.
    int width = std::min(int(f.right - f.left), c->TextWidth(Trim(caption)) + 3);
    if (FRightToLeft)
      f.left = f.right - width;
    else
      f.right = f.left + width;
    PaintFocusBorder(c, f);
  }
  // The composed image reaches the control in one copy.
  BitBlt(Canvas()->GetHandle(), 0, 0, FWidth, FHeight, c->GetHandle(), 0, 0, SRCCOPY);
}

void TFcCustomGlyphButton::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_ERASEBKGND:
      TFcCustomButton::WndProc(m);
      // Marked stale after the erase, so the next Paint recaptures the freshly erased background.
      FBackgroundStale = true;
      return;
    case WM_SIZE:
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_PARENTCOLORCHANGED:
      FBackgroundStale = true;
      TFcCustomButton::WndProc(m);
      // A size change only marks the cache stale; the other three messages also repaint.
      if (m.Msg != WM_SIZE) Invalidate();
      return;
    case WM_LBUTTONDBLCLK:
      TFcCustomButton::WndProc(m);
      DblClick();
      return;
  }
  TFcCustomButton::WndProc(m);
}

// ---- TFcRadioButton ----

ORV_DEFINE_CLASS(TFcRadioButton, TFcCustomGlyphButton, FactoryOf<TFcRadioButton>(),
                 {RefProp<TFcCustomGlyphButton, TAction>("Action", &TFcCustomGlyphButton::GetAction,
                                                          &TFcCustomGlyphButton::SetAction),
                  BoolProp<TFcRadioButton>("Checked", &TFcRadioButton::GetChecked, &TFcRadioButton::SetChecked),
                  // Older form data: "Flat" stood for HotTrack.
                  BoolProp<TFcRadioButton>("Flat", &TFcRadioButton::GetHotTrack, &TFcRadioButton::SetHotTrack)})

TFcRadioButton::TFcRadioButton(TComponent* owner) : TFcCustomGlyphButton(owner) {
  // Radio buttons put the glyph at the top and are tab stops only while checked; custom strips
  // hold 6 cells (see RadioCustomGlyphIndex).
  FAlignmentVertical = avTop;
  FTabStop = false;
  FGlyphStateCount = 6;
}

void TFcRadioButton::SetChecked(bool v) {
  if (v == FChecked) return;
  FChecked = v;
  // Only the checked button of a group is a tab stop.
  SetTabStop(v);
  Repaint();
  // Unchecking, or having no parent, skips the sibling pass; Click runs only when checking.
  if (!v || !FParent) {
    if (v && !FSuppressClick) Click();
    return;
  }
  auto siblings = FParent->ControlList();
  // Unchecks every other TFcRadioButton among the parent's controls; those calls do not click, and
  // each ends at its early return or without recursing further.
  for (TControl* c : siblings)
    if (c != this)
      if (auto* r = As<TFcRadioButton>(c)) r->SetChecked(false);
  if (!FSuppressClick) Click();
}

void TFcRadioButton::SetReadOnly(bool v) {
  // Read-only spreads to every sibling radio button; the early return on an equal value ends the
  // recursion.
  if (v == FReadOnly) return;
  FReadOnly = v;
  Repaint();
  if (!FParent) return;
  for (TControl* c : FParent->ControlList())
    if (c != this)
      if (auto* r = As<TFcRadioButton>(c)) r->SetReadOnly(v);
}

void TFcRadioButton::ChangeState() {
  // A click checks an unchecked, writable button; a checked one stays checked.
  if (!FChecked && !FReadOnly) SetChecked(true);
}

void TFcRadioButton::KeyPress(char& key) {
  if (FTabOnEnter && key == '\r') {
    // Enter is swallowed and a Tab key-down is posted to the button's own window, so focus moves
    // on once the current message is done.
    key = 0;
    PostMessageA(Handle(), WM_KEYDOWN, VK_TAB, 0);
    return;
  }
  TFcCustomGlyphButton::KeyPress(key);
}

void TFcRadioButton::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_SETFOCUS:
      TFcCustomGlyphButton::WndProc(m);
      // Keyboard focus checks the button unless it is read-only; focus from a mouse press leaves
      // checking to the click.
      if (!FMousePressActive && !FReadOnly) SetChecked(true);
      return;
    case CM_DIALOGCHAR:
      if (IsAccelerator(char(m.WParam), GetCaption()) && CanFocus()) {
        // Focusing by accelerator checks the button through the WM_SETFOCUS handler above.
        SetFocus();
        m.Result = 1;
        return;
      }
      break;
    case CM_DIALOGKEY:
      // An unmodified Down key clicks the button and marks the key handled.
      if (m.WParam == VK_DOWN && !(KeyDataToShiftState(m.LParam) & (ssShift | ssCtrl | ssAlt)) && CanFocus()) {
        if (!FSuppressClick) Click();
        m.Result = 1;
        return;
      }
      break;
    case BM_GETCHECK:
      TFcCustomGlyphButton::WndProc(m);
      // The base handler runs, then its result is replaced by this button's own state.
      m.Result = FChecked ? 1 : 0;
      return;
  }
  TFcCustomGlyphButton::WndProc(m);
}

static int RadioCustomGlyphIndex(bool enabled, bool checked, bool pressed) {
  // Cell layout: 0 unchecked, 1 checked, 2 unchecked pressed, 3 checked pressed, 4 disabled
  // unchecked, 5 disabled checked; for example, enabled, checked and pressed gives 3.
  if (!enabled) return checked ? 5 : 4;
  return (checked ? 1 : 0) + (pressed ? 2 : 0);
}

void TFcRadioButton::DrawGlyphImage(TBitmap* bitmap) {
  const int w = FGlyphWidth, h = FGlyphHeight;
  HDC dc = bitmap->Canvas()->GetHandle();
  if (FUseCustomGlyphs && !FCustomGlyphs->Empty()) {
    ExtractCustomGlyph(RadioCustomGlyphIndex(FEnabled, FChecked, FPressedLook), bitmap, FCustomGlyphs, w, h);
    return;
  }
  RECT r{0, 0, w, h};
  if (FcThemesEnabled()) {
    // Disabled takes precedence over pressed, which takes precedence over hot; the checked offset
    // then moves to the matching checked state.
    int state = !FEnabled ? RBS_UNCHECKEDDISABLED : FPressedLook ? RBS_UNCHECKEDPRESSED
                : FPointerInside                 ? RBS_UNCHECKEDHOT
                                                 : RBS_UNCHECKEDNORMAL;
    if (FChecked) state += RBS_CHECKEDNORMAL - RBS_UNCHECKEDNORMAL;
    // A transparent glyph keeps the background captured in DrawGlyph.
    if (!FTransparent) FillSolidRect(dc, r, FColor);
    // Without theme data only the fill is drawn.
    if (HTHEME t = OpenThemeData(nullptr, L"BUTTON")) {
      DrawThemeBackground(t, dc, BP_RADIOBUTTON, state, &r, nullptr);
      CloseThemeData(t);
    }
    return;
  }
  if (FHotTrack) {
    THotTrackRadioGlyph g;
    g.Checked = FChecked;
    g.State = FPressedLook ? gsPressed : FPointerInside ? gsHot : !FEnabled ? gsDisabled : gsNormal;
    // Forces disabled, which the chain above ranks after pressed and hot.
    if (!FEnabled) g.State = gsDisabled;
    g.Focused = Focused();
    g.HotTrackStyle = FHotTrackStyle;
    g.FrameColor = FFrameColor;
    g.HighlightColor = FHighlightColor;
    g.FillColor = FFillColor;
    g.FocusColor = FFocusColor;
    g.DisabledColor = FDisabledColor;
    // Actual colours make the hot colour the dark tone with a lighter mix toward white; otherwise
    // the light tone is the opposite hue and the dark tone is derived from it.
    if (FHotTrackColorType == htctActual) {
      g.HotDark = FHotTrackColor;
      g.HotLight = AlphaMixColors(clWhite, FHotTrackColor, 190);
    } else {
      g.HotLight = OppositeHueColor(FHotTrackColor, 180);
      g.HotDark = DarkenColor(g.HotLight, 30);
    }
    g.Color = FColor;
    g.Transparent = FTransparent;
    g.KeyColor = 0x008080;
    g.ReadOnly = FReadOnly;
    g.ReadOnlyColorOnFocus = FReadOnlyColorOnFocus;
    g.ReadOnlyColor = FReadOnlyColor;
    PaintHotTrackRadioGlyph(bitmap->Canvas(), r, g);
    return;
  }
  // The transparent-colour fill stays around the circle, so DrawGlyph can mask it out.
  FillSolidRect(dc, r, FTransparentColor);
  UINT state = DFCS_BUTTONRADIO | DFCS_TRANSPARENT | (FChecked ? DFCS_CHECKED : 0) | (FPressedLook ? DFCS_PUSHED : 0) |
               (FEnabled ? 0 : DFCS_INACTIVE);
  DrawFrameControl(dc, &r, DFC_BUTTON, state);
}

void TFcRadioButton::SmoothGlyphEdges(TBitmap* bitmap) {
  HDC dc = bitmap->Canvas()->GetHandle();
  auto blend = [&](int x, int y, uint8_t a) {
    // Skips points outside smaller custom glyphs.
    if (x >= bitmap->GetWidth() || y >= bitmap->GetHeight()) return;
    SetPixelV(dc, x, y, ColorToRGB(AlphaMixColors(FFrameColor, TColor(::GetPixel(dc, x, y)), a)));
  };
  // Blends the frame colour half-way into the edge pixels of the 13 x 13 circle, and at weight 40
  // into the outer pixels below.
  for (auto p : {POINT{4, 0}, {8, 0}, {2, 1}, {10, 1}, {1, 2}, {11, 2}, {0, 4}, {12, 4}, {0, 8}, {12, 8}, {1, 10},
                 {11, 10}, {2, 11}, {10, 11}, {4, 12}, {8, 12}})
    blend(p.x, p.y, 128);
  for (auto p : {POINT{3, 0}, {9, 0}, {0, 3}, {12, 3}, {0, 9}, {12, 9}, {3, 12}, {9, 12}}) blend(p.x, p.y, 40);
}
