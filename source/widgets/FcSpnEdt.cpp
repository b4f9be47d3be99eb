/*
 * Implements a numeric edit whose value lives in its text, together with the pair of repeating
 * step buttons it hosts at its right edge. TFcSpinButtons owns two control buttons and lays them
 * out by orientation. It swaps their arrow styles when glyphs or direction change. On a press it
 * first moves the focus to FocusControl, then raises OnUpRightClick or OnDownLeftClick.
 * TFcSpinEdit wires those events to StepUp and StepDown, which read the text via GetValue, ask
 * OnChanging, write back through the clamping SetValue and then raise OnButtonClick. KeyPress,
 * KeyDown and WndProc filter keys, the wheel, paste and cut so the text stays a number.
 */
#include "FcSpnEdt.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "Forms.h"
#include "Strings.h"

// Only text that IsPlainDecimalText approves after trimming reaches strtod. Otherwise it returns
// false and leaves value untouched.
bool ParseSpinNumber(const std::string& text, double& value) {
  const std::string t = Trim(text);
  if (!IsPlainDecimalText(t)) return false;
  // The grammar leaves strtod nothing to guess; overflow gives an infinity that the range clamps.
  value = std::strtod(t.c_str(), nullptr);
  return true;
}

// ---- TFcSpinButtons ----

static const std::vector<std::string> kSpinDirectionNames = {"sdUpDown", "sdLeftRight"};

using SB = TFcSpinButtons;
// Delay and InitialDelay are stored only on the buttons. The getters read the up button, so both
// setters write both buttons to keep them equal.
ORV_DEFINE_CLASS(TFcSpinButtons, TWinControl, FactoryOf<TFcSpinButtons>(),
                 {IntProp<SB>("Delay", &SB::GetDelay, &SB::SetDelay),
                  IntProp<SB>("InitialDelay", &SB::GetInitialDelay, &SB::SetInitialDelay),
                  EnumProp<SB, TSpinDirection>("Direction", kSpinDirectionNames, &SB::GetDirection, &SB::SetDirection),
                  BoolProp<SB>("Flat", &SB::GetFlat, &SB::SetFlat),
                  RefProp<SB, TWinControl>("FocusControl", &SB::GetFocusControl, &SB::SetFocusControl),
                  ObjProp<SB, TBitmap>("GlyphUpRight", &SB::GetGlyphUpRight, &SB::SetGlyphUpRight),
                  ObjProp<SB, TBitmap>("GlyphDownLeft", &SB::GetGlyphDownLeft, &SB::SetGlyphDownLeft),
                  IntProp<SB>("NumGlyphsUpRight", &SB::GetNumGlyphsUpRight, &SB::SetNumGlyphsUpRight),
                  IntProp<SB>("NumGlyphsDownLeft", &SB::GetNumGlyphsDownLeft, &SB::SetNumGlyphsDownLeft),
                  EnumProp<SB, TOrientation>("Orientation", OrientationNames(), &SB::GetOrientation,
                                             &SB::SetOrientation),
                  EventProp("OnUpRightClick", &SB::OnUpRightClick),
                  EventProp("OnDownLeftClick", &SB::OnDownLeftClick)})

TFcSpinButtons::TFcSpinButtons(TComponent* owner) : TWinControl(owner) {
  // Example: with the default 16x25 vertical layout, LayOutButtons gives the up button 12 px and
  // the down button 13 px.
  FWidth = 16;
  FHeight = 25;
  FColor = clBtnFace;
  FControlStyle = csCaptureMouse | csDoubleClicks;
  // Both buttons get the same setup. The lambdas capture b, so one handler body serves either
  // button, told apart by comparing with FUpButton.
  for (TFcControlButton** slot : {&FUpButton, &FDownButton}) {
    auto* b = new TFcControlButton(this);
    b->SetParent(this);
    b->SetRepeatClicks(true);
    b->SetNumGlyphs(2);
    // Any glyph assignment re-runs GlyphChanged, which switches between the custom glyph and the
    // arrow style.
    b->GetGlyph()->OnChange = [this, b](TObject*) { GlyphChanged(b); };
    b->PressFilter = [this, b] { return ButtonMouseDown(b); };
    b->OnClick = [this, b](TObject*) {
      // *slot is filled only after this lambda is built, but the comparison runs at click time,
      // when FUpButton is already set.
      TNotifyEvent& e = b == FUpButton ? OnUpRightClick : OnDownLeftClick;
      if (e) e(this);
    };
    *slot = b;
  }
  // These initial arrows match the default sdUpDown direction.
  FUpButton->SetStyle(cbsUp);
  FDownButton->SetStyle(cbsDown);
  LayOutButtons(FWidth, FHeight);
}

// Moves the focus before a press. It goes to FocusControl when that control is a tab stop,
// focusable and unfocused; otherwise it goes to the buttons themselves when they are a tab stop.
// Returns whether the focus arrived, or true when nothing had to move.
bool TFcSpinButtons::ButtonMouseDown(TFcControlButton*) {
  auto tryFocus = [](TWinControl* c) {
    // If SetFocus throws EPropertyError, the Win32 SetFocus is tried on an existing handle. Either
    // way, Focused() decides the result.
    try {
      c->SetFocus();
    } catch (const EPropertyError&) {
      if (c->HandleAllocated()) ::SetFocus(c->Handle());
    }
    return c->Focused();
  };
  if (FFocusControl) {
    if (FFocusControl->GetTabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
      return tryFocus(FFocusControl);
  } else if (FTabStop && !Focused() && CanFocus()) {
    return tryFocus(this);
  }
  return true;
}

void TFcSpinButtons::GlyphChanged(TFcControlButton* b) {
  // An empty bitmap means no custom glyph, so the button draws its arrow.
  bool custom = !b->GetGlyph()->Empty();
  bool up = b == FUpButton;
  (up ? FCustomUp : FCustomDown) = custom;
  // Example: with sdLeftRight the down button gets cbsLeft; with sdUpDown it gets cbsDown.
  TFcControlButtonStyle arrow = up ? (FDirection == sdLeftRight ? cbsRight : cbsUp)
                                   : (FDirection == sdLeftRight ? cbsLeft : cbsDown);
  b->SetStyle(custom ? cbsNone : arrow);
  b->Invalidate();
}

void TFcSpinButtons::SetDirection(TSpinDirection v) {
  if (v == FDirection) return;
  FDirection = v;
  // Assigning an empty bitmap clears any custom glyph on both buttons, so a direction change
  // always ends with arrows.
  TBitmap none;
  FUpButton->SetGlyph(&none);  // back to arrows (the change handler picks the arrow style)
  FDownButton->SetGlyph(&none);
  GlyphChanged(FUpButton);
  GlyphChanged(FDownButton);
  Invalidate();
}

void TFcSpinButtons::SetOrientation(TOrientation v) {
  if (v == FOrientation) return;
  FOrientation = v;
  // Outside loading, the width is halved or doubled so each button keeps its size: 16 wide
  // vertically becomes 32 horizontally. During loading the streamed width is kept.
  if (!IsLoading()) SetWidth(v == orVertical ? FWidth / 2 : FWidth * 2);
  LayOutButtons(FWidth, FHeight);
  Invalidate();
}

void TFcSpinButtons::SetFlat(bool v) {
  if (v == FFlat) return;
  FFlat = v;
  FUpButton->SetFlat(v);
  FDownButton->SetFlat(v);
}
void TFcSpinButtons::SetDelay(int v) {
  FUpButton->SetDelay(v);
  FDownButton->SetDelay(v);
}
void TFcSpinButtons::SetInitialDelay(int v) {
  FUpButton->SetInitialDelay(v);
  FDownButton->SetInitialDelay(v);
}
void TFcSpinButtons::SetEnabled(bool v) {
  // Passes the state to both buttons so they grey out with the container.
  if (v == FEnabled) return;
  TWinControl::SetEnabled(v);
  FUpButton->SetEnabled(v);
  FDownButton->SetEnabled(v);
}
void TFcSpinButtons::SetColor(TColor v) {
  TWinControl::SetColor(v);
  FUpButton->SetColor(v);
  FDownButton->SetColor(v);
}
void TFcSpinButtons::SetFocusControl(TWinControl* c) {
  FFocusControl = c;
  // FreeNotification makes c report its removal to Notification, which then clears FFocusControl.
  if (c) FreeNotification(c);
}
void TFcSpinButtons::Notification(TComponent* c, TOperation op) {
  TWinControl::Notification(c, op);
  if (op == opRemove && c == FFocusControl) FFocusControl = nullptr;
}

void TFcSpinButtons::LayOutButtons(int w, int h) {
  // Skipped while loading and during construction before both buttons exist. Loaded and the
  // constructor lay out afterwards.
  if (IsLoading() || !FUpButton || !FDownButton) return;
  if (FOrientation == orVertical) {
    // Vertical, up on top. Example: h=25 gives up 0..12 and down 12..25, so the odd pixel goes to
    // the lower button.
    int half = h / 2;
    FUpButton->SetBounds(0, 0, w, half);
    FDownButton->SetBounds(0, half, w, h - half);
  } else {
    // Horizontal, up/right on the right half. Example: w=33 gives the left button 16 px and the
    // right button 17 px.
    int half = w / 2;
    FUpButton->SetBounds(half, 0, w - half, h);
    FDownButton->SetBounds(0, 0, half, h);
  }
}

void TFcSpinButtons::SetBounds(int l, int t, int w, int h) {
  // Lays out with the new size before the base call, because FWidth and FHeight still hold the old
  // size at this point.
  LayOutButtons(w, h);
  TWinControl::SetBounds(l, t, w, h);
}

void TFcSpinButtons::Loaded() {
  TWinControl::Loaded();
  LayOutButtons(FWidth, FHeight);
}

void TFcSpinButtons::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_SIZE:
      TWinControl::WndProc(m);
      LayOutButtons(FWidth, FHeight);
      return;
    case WM_GETDLGCODE:
      // Asks the dialog manager to deliver arrow keys here instead of using them to move focus.
      m.Result = DLGC_WANTARROWS;
      return;
    case WM_KEYDOWN:
      // Arrow keys click the matching button, which fires the same event as a mouse click. The
      // message then still reaches the base handler.
      if (m.WParam == VK_UP) FUpButton->Click();
      if (m.WParam == VK_DOWN) FDownButton->Click();
      break;
  }
  TWinControl::WndProc(m);
}

// ---- TFcSpinEdit ----

namespace {
// Exposes a double property as text. Reading uses FloatToStr; writing accepts only text that
// ParseSpinNumber accepts and otherwise throws EPropertyError naming the property.
template <class C>
TPropInfo NumberProp(const char* name, double (C::*get)() const, void (C::*set)(double)) {
  TPropInfo p;
  p.Name = name;
  p.Kind = pkString;
  p.GetStr = [get](TObject* o) { return FloatToStr((static_cast<C*>(o)->*get)()); };
  // name is captured as a pointer. The callers pass string literals, which outlive the lambda.
  p.SetStr = [set, name](TObject* o, const std::string& v) {
    double d;
    if (!ParseSpinNumber(v, d)) throw EPropertyError(std::string("A number is expected for ") + name);
    (static_cast<C*>(o)->*set)(d);
  };
  return p;
}

// Value reads the text, so its getter is not const.
TPropInfo ValueProp() {
  TPropInfo p;
  p.Name = "Value";
  p.Kind = pkString;
  p.GetStr = [](TObject* o) { return FloatToStr(static_cast<TFcSpinEdit*>(o)->GetValue()); };
  p.SetStr = [](TObject* o, const std::string& v) {
    double d;
    if (!ParseSpinNumber(v, d)) throw EPropertyError("A number is expected for Value");
    static_cast<TFcSpinEdit*>(o)->SetValue(d);
  };
  return p;
}

}  // namespace

using SE = TFcSpinEdit;
// FlatButtonParentColor has no member here; TFcOldPropReader::Boolean handles reading it.
ORV_DEFINE_CLASS(
    TFcSpinEdit, TFcCustomEdit, FactoryOf<TFcSpinEdit>(),
    {BoolProp<SE>("AllowBlank", &SE::GetAllowBlank, &SE::SetAllowBlank),
     BoolProp<SE>("AllowKeyEdit", &SE::GetAllowKeyEdit, &SE::SetAllowKeyEdit),
     BoolProp<SE>("BeepOnInvalidKey", &SE::GetBeepOnInvalidKey, &SE::SetBeepOnInvalidKey),
     NumberProp<SE>("BlankValue", &SE::GetBlankValue, &SE::SetBlankValue),
     ObjProp<SE, TBitmap>("ButtonDownGlyph", &SE::GetButtonDownGlyph, &SE::SetButtonDownGlyph),
     IntProp<SE>("ButtonDownNumGlyphs", &SE::GetButtonDownNumGlyphs, &SE::SetButtonDownNumGlyphs),
     ObjProp<SE, TBitmap>("ButtonUpGlyph", &SE::GetButtonUpGlyph, &SE::SetButtonUpGlyph),
     IntProp<SE>("ButtonUpNumGlyphs", &SE::GetButtonUpNumGlyphs, &SE::SetButtonUpNumGlyphs),
     IntProp<SE>("ButtonWidth", &SE::GetButtonWidth, &SE::SetButtonWidth),
     BoolProp<SE>("CheckRange", &SE::GetCheckRange, &SE::SetCheckRange),
     IntProp<SE>("Decimals", &SE::GetDecimals, &SE::SetDecimals),
     EnumProp<SE, TSpinDirection>("Direction", kSpinDirectionNames, &SE::GetDirection, &SE::SetDirection),
     IntProp<SE>("FlatButtonColor", &SE::GetFlatButtonColor, &SE::SetFlatButtonColor, &ColorIdents()),
     BoolProp<SE>("FlatButtons", &SE::GetFlatButtons, &SE::SetFlatButtons),
     NumberProp<SE>("Increment", &SE::GetIncrement, &SE::SetIncrement),
     BoolProp<SE>("IntegersOnly", &SE::GetIntegersOnly, &SE::SetIntegersOnly),
     NumberProp<SE>("Max", &SE::GetMax, &SE::SetMax),
     NumberProp<SE>("Min", &SE::GetMin, &SE::SetMin),
     EnumProp<SE, TOrientation>("Orientation", OrientationNames(), &SE::GetOrientation, &SE::SetOrientation),
     NumberProp<SE>("PageSize", &SE::GetPageSize, &SE::SetPageSize),
     ValueProp(),
     TFcOldPropReader::Boolean("FlatButtonParentColor"),
     EventProp("OnChanging", &SE::OnChanging),
     EventProp("OnButtonClick", &SE::OnButtonClick)})

TFcSpinEdit::TFcSpinEdit(TComponent* owner) : TFcCustomEdit(owner) {
  // Right-aligned by default, with the 17-px buttons placed inside the edit.
  FAlignment = taRightJustify;
  FWidth = 47;
  FButtons = new TFcSpinButtons(this);
  FButtons->SetParent(this);
  FButtons->SetBounds(0, 0, 17, 17);
  // Pressing a button first focuses this edit, through ButtonMouseDown.
  FButtons->SetFocusControl(this);
  FButtons->OnUpRightClick = [this](TObject*) { StepUp(FIncrement); };
  FButtons->OnDownLeftClick = [this](TObject*) { StepDown(FIncrement); };
  // The text is the value, so this SetValue is what makes the edit show a number. 0 lies within
  // the default range 0..100.
  SetValue(0);
}

TFcControlButton* TFcSpinEdit::ButtonOf(TSpinButtonType kind) const {
  return kind == sbUp ? FButtons->UpRightButton() : FButtons->DownLeftButton();
}

void TFcSpinEdit::CreateParams(TCreateParams& p) {
  TFcCustomEdit::CreateParams(p);
  // WS_CLIPCHILDREN keeps the edit from painting over its buttons window.
  p.Style |= WS_CLIPCHILDREN;
}

void TFcSpinEdit::CreateWnd() {
  TFcCustomEdit::CreateWnd();
  // Margins need a window handle, so they are applied once it exists.
  ApplyTextMargins();
}

void TFcSpinEdit::Loaded() {
  TFcCustomEdit::Loaded();
  // PlaceButtons returns early while loading, so layout happens here once.
  PlaceButtons();
}

// ---- value ----

double TFcSpinEdit::ClampValue(double x) const {
  // A value beyond every number (from pasted "1e999") saturates at the range whatever CheckRange says.
  if (FMax != FMin || FCheckRange || !std::isfinite(x)) {
    // Example: with Min 0 and Max 100, 150 becomes 100 even with CheckRange off. With Min = Max =
    // 0 and CheckRange off, 5 stays 5.
    if (x < FMin) return FMin;
    if (x > FMax) return FMax;
  }
  return x;
}

double TFcSpinEdit::GetValue() {
  std::string text = GetText();
  // Unparsable text such as "-" reads as FMin, and the text is left unchanged.
  if (!text.empty()) {
    double v;
    return ParseSpinNumber(text, v) ? v : FMin;
  }
  // With AllowBlank, an empty edit stands for BlankValue and stays empty.
  if (FAllowBlank) return FBlankValue;
  // The user may have emptied the edit to type a new number: Min written now would stand before the
  // caret and join what is typed ("640" would become "6402"). Leaving the edit settles it.
  if (!Focused()) SetText(FloatToStr(FMin));
  return FMin;
}

void TFcSpinEdit::SetValue(double v) {
  std::string text = FormatFixed(ClampValue(v), FDecimals);
  // With no selection, the caret keeps its place, moving one right if the text grew and one left
  // if it shrank. Example: caret 1 in "9", step up gives "10" with the caret at 2.
  if (FParent && HandleAllocated() && GetSelLength() == 0) {
    int caret = GetSelStart();
    int oldLength = int(GetText().size());
    SetText(text);
    int grown = int(text.size()) - oldLength;
    caret += grown > 0 ? 1 : grown < 0 ? -1 : 0;
    // Keeps the caret inside the new text.
    caret = std::clamp(caret, 0, int(text.size()));
    SetSel(caret, 0);
    return;
  }
  SetText(text);
}

int TFcSpinEdit::GetIntValue() {
  double v = GetValue();
  // NaN reads as Min rounded. Values beyond the int range saturate at INT_MAX or INT_MIN instead
  // of overflowing the conversion.
  if (std::isnan(v)) return int(std::lround(FMin));
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return int(RoundHalfEven(v));
}

void TFcSpinEdit::SetMin(double v) {
  if (v == FMin) return;
  FMin = v;
  // Raising Min above Max drags Max along, so Min <= Max holds after either setter. The current
  // value is then re-read and re-clamped.
  if (FMin > FMax) FMax = FMin;
  SetValue(GetValue());
  Invalidate();
}

void TFcSpinEdit::SetMax(double v) {
  if (v == FMax) return;
  FMax = v;
  // Example: Min 0, Max 100, set Max to -5. Min also becomes -5, and any value clamps to -5.
  if (FMax < FMin) FMin = FMax;
  SetValue(GetValue());
  Invalidate();
}

void TFcSpinEdit::SetCheckRange(bool v) {
  if (v == FCheckRange) return;
  FCheckRange = v;
  // Rewrites the text under the new rule, which changes the outcome only when Min equals Max.
  SetValue(GetValue());
}

void TFcSpinEdit::SetDecimals(int v) {
  // Kept to 0..255 places. Re-setting the value reformats the text.
  v = std::clamp(v, 0, 255);
  if (v == FDecimals) return;
  FDecimals = v;
  SetValue(GetValue());
}

void TFcSpinEdit::SetIntegersOnly(bool v) {
  if (v == FIntegersOnly) return;
  FIntegersOnly = v;
  if (v) {
    // Turning IntegersOnly on also drops the decimals and rounds the current value. Turning it off
    // leaves the text as it is.
    FDecimals = 0;
    SetValue(double(RoundHalfEven(ClampValue(GetValue()))));
  }
}

// OnChanging may veto by clearing allow. With no handler, every change passes.
bool TFcSpinEdit::QueryChange(double newValue) {
  bool allow = true;
  if (OnChanging) OnChanging(this, newValue, allow);
  return allow;
}

void TFcSpinEdit::NotifyButtonClick(TSpinButtonType kind) {
  if (OnButtonClick) OnButtonClick(this, kind);
}

// Read-only edits only beep. OnChanging sees the unclamped sum, e.g. 105 for 100 + 5, even though
// SetValue then stores Max.
void TFcSpinEdit::StepUp(double amount) {
  if (EffectiveReadOnly()) {
    BeepIfAllowed();
    return;
  }
  double v = GetValue() + amount;
  if (!QueryChange(v)) return;
  SetValue(v);
  // Fires for keyboard and wheel steps too, and only after the new value was written.
  NotifyButtonClick(sbUp);
}

void TFcSpinEdit::StepDown(double amount) {
  if (EffectiveReadOnly()) {
    BeepIfAllowed();
    return;
  }
  double v = GetValue() - amount;
  if (!QueryChange(v)) return;
  SetValue(v);
  NotifyButtonClick(sbDown);
}

// ---- buttons and margins ----

void TFcSpinEdit::SetButtonWidth(int v) {
  // Negative widths become 0. Horizontal buttons sit side by side, so the buttons window gets
  // double width: 17 gives 34.
  v = std::max(v, 0);
  if (v == FButtonWidth) return;
  FButtonWidth = v;
  FButtons->SetWidth(GetOrientation() == orVertical ? v : 2 * v);
  PlaceButtons();
  Invalidate();
}

void TFcSpinEdit::SetOrientation(TOrientation v) {
  FButtons->SetOrientation(v);
  PlaceButtons();
  Invalidate();
}

void TFcSpinEdit::SetFlatButtons(bool v) {
  TFcCustomEdit::SetFlatButtons(v);
  FButtons->SetFlat(v);
  PlaceButtons();
}

void TFcSpinEdit::SetFrameStyle(TFrameStyleEx v) {
  TFcCustomEdit::SetFrameStyle(v);
  PlaceButtons();
}

// Fits the buttons inside the edit's right border and sets the text margins to match. Skipped
// while loading.
void TFcSpinEdit::PlaceButtons() {
  if (IsLoading()) return;
  int line = FontLineHeight(FFont);
  if (line > FHeight) {
    SetHeight(line);  // the resize places the buttons again
    return;
  }
  // Example without themes: W 47, H 21, w 17 puts the buttons at x 26, y 0, size 17x17. With
  // themes: x 27, y -1, height 19.
  int w = FButtons->GetWidth(), H = FHeight, W = FWidth;
  // The edit always has the sunken 3-D border here (the class library's Ctl3D).
  if (FcThemesEnabled())
    FButtons->SetBounds(W - w - 3, -1, w, H - 2);
  else
    FButtons->SetBounds(W - w - 4, 0, w, H - 4);
  ApplyTextMargins();
}

void TFcSpinEdit::ApplyTextMargins() {
  if (!HandleAllocated()) return;
  // Read-only hides the buttons (see ReadOnlyStateChanged), so the text may use the full width.
  if (EffectiveReadOnly()) {
    SendMessageA(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(0, 0));
    return;
  }
  if (IsLoading()) return;
  // The right margin is the buttons width plus 2, the same gap TextArea subtracts. Example: 17-px
  // buttons reserve 19 px.
  SendMessageA(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(0, FButtons->GetWidth() + 2));
}

RECT TFcSpinEdit::TextArea() {
  RECT r = GetClientRect();
  if (!EffectiveReadOnly()) r.right -= FButtons->GetWidth() + 2;
  return r;
}

void TFcSpinEdit::ReadOnlyStateChanged() {
  TFcCustomEdit::ReadOnlyStateChanged();
  // Buttons are hidden while read-only, then layout and margins are redone.
  FButtons->SetVisible(!EffectiveReadOnly());
  PlaceButtons();
}

void TFcSpinEdit::SetActiveState(bool viaMouse, bool active) {
  TFcCustomEdit::SetActiveState(viaMouse, active);
  // Only flat buttons react to hot tracking. With themes they turn raised while hot; without
  // themes they take FlatButtonColor.
  if (!FFlatButtons) return;
  bool entered = Hot();
  if (FcThemesEnabled()) {
    FButtons->SetFlat(!entered);
    FButtons->SetColor(FColor);
  } else {
    FButtons->SetColor(entered ? FFlatButtonColor : FColor);
  }
}

// ---- keys, mouse, focus ----

bool TFcSpinEdit::AcceptsChar(char ch) {
  // Digits, signs and '.' (unless IntegersOnly) pass, as do control characters other than Enter
  // (13). The '.' and signs then get position checks.
  unsigned char c = static_cast<unsigned char>(ch);
  const char sep = '.';  // the process-wide decimal separator, forced at start-up
  bool accepted;
  if ((c >= '0' && c <= '9') || c == '+' || c == '-' || (c == sep && !FIntegersOnly))
    accepted = true;
  else
    accepted = c < 32 && c != 13;
  std::string text = GetText();
  int selStart = GetSelStart(), selLength = GetSelLength();
  if (accepted && c == sep) {
    bool textHas = text.find(sep) != std::string::npos;
    std::string selected = selLength > 0 ? text.substr(size_t(selStart), size_t(selLength)) : std::string();
    // A '.' is allowed when the text has none, or when the selection it replaces contains the
    // existing one. Example: in "1.5" with ".5" selected, '.' is accepted.
    accepted = selLength == 0 ? !textHas : (!textHas || selected.find(sep) != std::string::npos);
  }
  if (accepted && (c == '+' || c == '-')) {
    bool hasSign = text.find_first_of("+-") != std::string::npos;
    // A sign is allowed only at the start of a sign-free text, or when it replaces the whole text.
    // Example: caret 0 in "12" accepts '-', but "-12" refuses it unless everything is selected.
    accepted = (selStart == 0 && !hasSign) || (selLength > 0 && selLength >= int(text.size()));
  }
  // Without AllowKeyEdit, printable characters and Backspace (8) are refused. Other control
  // characters such as Ctrl+C (3) still pass.
  if (accepted && !FAllowKeyEdit && (c >= 32 || c == 8)) accepted = false;
  return accepted;
}

void TFcSpinEdit::KeyPress(char& key) {
  TFcCustomEdit::KeyPress(key);
  // A character the base class already removed is left alone.
  if (key == 0) return;
  if (!AcceptsChar(key)) {
    key = 0;
    BeepIfAllowed();
  }
}

void TFcSpinEdit::KeyDown(WORD& key, TShiftState shift) {
  TFcCustomEdit::KeyDown(key, shift);
  // Delete is refused, like Backspace, when key editing is off.
  if (key == VK_DELETE && !FAllowKeyEdit) {
    key = 0;
    BeepIfAllowed();
    return;
  }
  // Up and Down step by Increment; Page Up and Page Down step by PageSize. Handled keys are zeroed
  // so the edit does not also act on them, and other keys return untouched.
  switch (key) {
    case VK_UP: StepUp(FIncrement); break;
    case VK_DOWN: StepDown(FIncrement); break;
    case VK_PRIOR: StepUp(FPageSize); break;
    case VK_NEXT: StepDown(FPageSize); break;
    default: return;
  }
  key = 0;
}

void TFcSpinEdit::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_MOUSEWHEEL: {
      // Ctrl+wheel steps by PageSize. Each message steps once whatever the delta size, and a zero
      // delta does nothing.
      double step = (GET_KEYSTATE_WPARAM(m.WParam) & MK_CONTROL) ? FPageSize : FIncrement;
      if (GET_WHEEL_DELTA_WPARAM(m.WParam) > 0)
        StepUp(step);
      else if (GET_WHEEL_DELTA_WPARAM(m.WParam) < 0)
        StepDown(step);
      m.Result = 0;
      return;
    }
    case WM_PASTE:
    case WM_CUT:
      // Swallowed when key editing is off or the edit is read-only. Otherwise the edit handles
      // them, and the resulting text is normalised on exit.
      if (!FAllowKeyEdit || EffectiveReadOnly()) return;
      break;
    case WM_SIZE:
      TFcCustomEdit::WndProc(m);
      PlaceButtons();
      return;
    case CM_ENTER:
      TFcCustomEdit::WndProc(m);
      ApplyTextMargins();
      // Auto-select only when the left button is not down, so a click into the edit can place the
      // caret.
      if (FAutoSelect && !(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
      return;
    case CM_EXIT: {
      TFcCustomEdit::WndProc(m);
      ApplyTextMargins();
      std::string text = GetText();
      // On leaving, the text is parsed, clamped and reformatted, and unparsable text becomes Min.
      // An empty text is kept under AllowBlank.
      if (FAllowBlank && text.empty()) return;
      double v;
      SetValue(ParseSpinNumber(text, v) ? v : FMin);
      return;
    }
    case CM_ENABLEDCHANGED:
      TFcCustomEdit::WndProc(m);
      ApplyTextMargins();
      // The buttons follow the edit's enabled state.
      FButtons->SetEnabled(FEnabled);
      if (FFlatButtons) FButtons->SetColor(FColor);
      return;
    case CM_FONTCHANGED:
      TFcCustomEdit::WndProc(m);
      if (HandleAllocated()) ApplyTextMargins();
      FButtons->SetEnabled(FEnabled);
      return;
    case CM_COLORCHANGED:
      TFcCustomEdit::WndProc(m);
      FButtons->SetColor(FColor);
      return;
  }
  TFcCustomEdit::WndProc(m);
}
