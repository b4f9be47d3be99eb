/*
 * Skins check boxes and radio buttons, and builds glyph strips for controls that take custom check
 * glyphs. FrameIndex turns the control's state into a check state 1–4 (unchecked, checked,
 * unchecked disabled, checked disabled). CheckStateFrame maps that state to a 1-based frame of the
 * skin's check or radio image through the frame tables. In Mode 1 the whole control is painted
 * from the skin; in Mode 0 DrawControl draws only the image frame and the control keeps its own
 * painting. TSkinObjImage copies chosen frames of the same images into a strip according to a plan
 * for its Kind and assigns the strip to the control's glyph property.
 */
#include "SkinnerCheck.h"

#include <vector>

#include "SkinImageUtils.h"
#include "SkinnerData.h"
#include "SkinnerForm.h"

ORV_DEFINE_CLASS(TSkinToggleButton, TSkinControl, nullptr, {})
ORV_DEFINE_CLASS(TSkinCheckBox, TSkinToggleButton, nullptr, {})
ORV_DEFINE_CLASS(TSkinRadioButton, TSkinToggleButton, nullptr, {})
ORV_DEFINE_CLASS(TSkinObjImage, TSkinControl, nullptr, {})

// ---- frame tables ----

namespace {

// The frames of the four states (unchecked, checked, unchecked disabled, checked disabled) of the
// images that hold four frames per check state (normal, hot, pressed, disabled), unchecked first: a
// 12-frame check box image (its third row the indeterminate state) and an 8-frame radio image.
struct TFrameTable {
  TToggleKind Kind;
  // The table applies only to an image with exactly this many frames.
  int Frames;
  // 1-based frame numbers, indexed by check state minus one.
  int StateFrame[4];
};
const TFrameTable FrameTables[] = {
    {tkCheckBox, 12, {1, 5, 4, 8}},
    {tkRadioButton, 8, {1, 5, 4, 8}},
};
// The indeterminate state of a 12-frame image: normal and disabled.
constexpr int IndeterminateFrame = 9, IndeterminateDisabledFrame = 12;

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

int CheckStateFrame(TToggleKind kind, int frameCount, int state) {
  // States outside 1–4 come back unchanged.
  if (state < 1 || state > 4) return state;
  for (const TFrameTable& t : FrameTables)
    if (t.Kind == kind && t.Frames == frameCount) return t.StateFrame[state - 1];
  // With no matching table the state itself is the frame: a 4-frame image in state 3 shows frame
  // 3. With the 8-frame radio table, state 2 shows frame 5.
  return state;
}

// ---- shared by check boxes and radio buttons ----

bool TSkinToggleButton::HasImage() const { return SkinData && SkinData->Buttons && Image() && !Image()->Empty(); }

void TSkinToggleButton::AttachControl(TSkinnerForm* form, TSkinData* data, bool setColour, TCanvas* canvas) {
  TSkinControl::AttachControl(form, data, setColour, canvas);
  Mode = 0;
  if (!Control) return;
  // Mode 1 requires both a control object and a non-empty skin image; without a control Mode stays
  // 0.
  Mode = HasImage() ? 1 : 0;
  Transparent = Control->GetTag() == TransparentButtonTag || data->Has(xoTransparent);
}

bool TSkinToggleButton::BeforeMessage(TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT:
    case WM_PRINT:
      // Outside Mode 1 painting falls through to the base class.
      if (Mode != 1) break;
      return HandleSkinPaint(this, m);
    case WM_ERASEBKGND:
      if (!Transparent) break;
      EraseSkinBackground(this, m);
      return false;
  }
  return TSkinControl::BeforeMessage(m);
}

void TSkinToggleButton::AfterMessage(TMessage& m) {
  switch (m.Msg) {
    case BM_SETCHECK:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case CM_EXIT:
    case SM_DATACHANGED:
    // The button's own procedure paints its pushed look straight onto the screen for these.
    case BM_SETSTATE:
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Repainting after the control's procedure draws the skin over what it painted for these
      // messages.
      Repaint();
      break;
    default:
      TSkinControl::AfterMessage(m);
  }
}

void TSkinToggleButton::DrawControl(HDC dc, const RECT& r) {
  if (!HasImage()) {
    // Without an image the control falls back to Mode 0 and its own painting.
    Mode = 0;
    return;
  }
  // A frame count of zero or less is treated as one frame.
  const int n = FrameCount() > 0 ? FrameCount() : 1;
  const int w = Image()->GetWidth() / n, h = Image()->GetHeight();
  const int frame = FrameIndex();
  const LONG style = GetWindowLongA(WindowHandle, GWL_STYLE);
  const bool leftText = style & BS_LEFTTEXT;
  const bool rtl = Control && GetEnumPropText(Control, "BiDiMode") == "bdRightToLeft";
  Enabled = !(style & WS_DISABLED);

  // The image is centred vertically in the rectangle.
  const int top = r.top + ((r.bottom - r.top) - h) / 2;
  RECT box, text = r;
  UINT flags;
  // With BS_LEFTTEXT the image sits at the right edge, RightInset from it, and the text ends 2
  // pixels before the image.
  if (leftText) {
    box = RECT{r.right - w - RightInset(), top, r.right - RightInset(), top + h};
    text.right = r.right - w - 2 - RightInset();
    flags = rtl ? DT_RTLREADING | DT_RIGHT : 0;
  } else {
    box = RECT{r.left, top, r.left + w, top + h};
    text.left = r.left + w + 2;
    flags = rtl ? DT_RTLREADING : 0;
  }
  // A transparent control keeps whatever the background erase left behind.
  if (Mode == 1 && !Transparent) FillFace(dc, r);
  DrawImageFrame(this, dc, box, n, frame, Image());
  if (Mode != 1) return;

  Caption = GetWindowTextWide(WindowHandle);
  // A control's Caption property takes precedence over the window text.
  if (Control) Caption = GetWidePropText(Control, "Caption");
  // SaveDC and RestoreDC undo the font, colours and background mode selected below.
  const int saved = SaveDC(dc);
  SelectObject(dc, Control->GetFont()->Handle());
  SetTextColor(dc, ColorToRGB(Enabled ? Control->GetFont()->GetColor() : clBtnShadow));
  SetBkColor(dc, ColorToRGB(SkinData->ButtonFace));
  SetBkMode(dc, TRANSPARENT);
  RECT measured = text;
  DrawTextWide(dc, Caption, measured, flags | DT_CALCRECT | DT_NOCLIP | DT_EXPANDTABS | DT_WORDBREAK);
  // The text rectangle is moved down by half the height not taken by the measured text.
  OffsetRect(&text, 0, ((text.bottom - text.top) - measured.bottom) / 2);
  if (GetFocus() == WindowHandle && !Caption.empty()) DrawCaptionFocus(dc, flags | DT_WORDBREAK | DT_EXPANDTABS, text);
  DrawTextWide(dc, Caption, text, flags | DT_WORDBREAK | DT_EXPANDTABS);
  RestoreDC(dc, saved);
}

// ---- check boxes ----

void TSkinCheckBox::AttachControl(TSkinnerForm* form, TSkinData* data, bool setColour, TCanvas* canvas) {
  // DataState is reset before attaching, so a state left from an earlier control is not used.
  DataState = 0;
  TSkinToggleButton::AttachControl(form, data, setColour, canvas);
}

void TSkinCheckBox::AfterMessage(TMessage& m) {
  // BM_SETCHECK's wParam 0, 1 or 2 (unchecked, checked, indeterminate) is stored as 1, 2 or 3.
  if (m.Msg == BM_SETCHECK) DataState = int(m.WParam) + 1;
  TSkinToggleButton::AfterMessage(m);
}

TBitmap* TSkinCheckBox::Image() const { return SkinData->Buttons->CheckBitmap; }
int TSkinCheckBox::FrameCount() const { return SkinData->Buttons->CheckFrameCount; }

int TSkinCheckBox::FrameIndex() {
  const LRESULT state = SendMessageA(WindowHandle, BM_GETSTATE, 0, 0);
  int s = state & BST_CHECKED ? 2 : 1;
  if (Control) {
    if (FindPropInfo(Control, "State")) {
      const std::string v = LowerText(GetEnumPropText(Control, "State"));
      // "uncheck" is tested first because "unchecked" also contains "check".
      if (Contains(v, "uncheck"))
        s = 1;
      else if (Contains(v, "check"))
        s = 2;
      else if (Contains(v, "gray"))
        s = 4;
    } else if (FindPropInfo(Control, "Checked")) {
      s = LowerText(GetEnumPropText(Control, "Checked")) == "true" ? 2 : 1;
    }
    // A data-aware control uses the last BM_SETCHECK once one was seen, and indeterminate (3)
    // shows as state 4.
    if (FindPropInfo(Control, "DataField") && DataState != 0) s = DataState == 3 ? 4 : DataState;
    if (FindPropInfo(Control, "DataBinding")) s = 1;
  }
  const bool disabled = GetWindowLongA(WindowHandle, GWL_STYLE) & WS_DISABLED;
  // Disabled adds 2: checked (2) becomes checked disabled (4).
  if (disabled) s += 2;
  const bool indeterminate = state & BST_INDETERMINATE;
  // An indeterminate button from BM_GETSTATE overrides every earlier state.
  if (indeterminate) s = 4;
  const int n = FrameCount();
  // Only a 12-frame image has indeterminate frames of its own: 9 for normal and 12 for disabled.
  if (n == 12 && indeterminate) return disabled ? IndeterminateDisabledFrame : IndeterminateFrame;
  return CheckStateFrame(tkCheckBox, n, s);
}

// ---- radio buttons ----

TBitmap* TSkinRadioButton::Image() const { return SkinData->Buttons->RadioBitmap; }
int TSkinRadioButton::FrameCount() const { return SkinData->Buttons->RadioFrameCount; }

int TSkinRadioButton::FrameIndex() {
  // The button's own check state is used unless the control has a Checked property.
  int s = SendMessageA(WindowHandle, BM_GETCHECK, 0, 0) & BST_CHECKED ? 2 : 1;
  if (Control && FindPropInfo(Control, "Checked")) s = LowerText(GetEnumPropText(Control, "Checked")) == "true" ? 2 : 1;
  if (GetWindowLongA(WindowHandle, GWL_STYLE) & WS_DISABLED) s += 2;
  return CheckStateFrame(tkRadioButton, FrameCount(), s);
}

// ---- controls with glyph strips of their own ----

namespace {

struct TSlot {
  // Slots are 0-based positions in the strip.
  int Slot, State;  // the strip's slot, the check state whose frame fills it
};
struct TStripPlan {
  // Matched against TSkinObjImage::Kind.
  int Kind;
  bool Radio;
  // The strip is this many frames wide.
  int Slots;
  std::vector<TSlot> Filled;
  // Here State is used as the frame number itself.
  std::vector<TSlot> FromFifthFrame;  // filled with frame 5 when the image has exactly five frames
};
const TStripPlan StripPlans[] = {
    {1, false, 9, {{0, 1}, {3, 1}, {1, 2}, {4, 2}, {6, 3}, {7, 4}}, {{2, 5}, {5, 5}, {8, 5}}},
    {2, true, 6, {{0, 1}, {2, 1}, {1, 2}, {3, 2}, {4, 3}, {5, 4}}, {}},
    {3, false, 6, {{0, 1}, {3, 1}, {1, 2}, {4, 2}}, {{2, 5}, {5, 5}}},
};

}  // namespace

TSkinObjImage::TSkinObjImage(TComponent* owner) : TSkinControl(owner), Strip(new TBitmap) { Strip->SetPixelFormat(pf24bit); }

TSkinObjImage::~TSkinObjImage() { delete Strip; }

void TSkinObjImage::AttachControl(TSkinnerForm* form, TSkinData* data, bool setColour, TCanvas* canvas) {
  // Attaching runs only once; later calls return at once.
  if (Attached) return;
  // BindControl and RegisterControl take the place of the base AttachControl, and the glyph strip
  // is built straight away.
  BindControl(form, data, setColour, canvas);
  if (Form) Form->RegisterControl(this);
  Attached = true;
  SkinnerState = ssAttached;
  BuildGlyphs();
}

void TSkinObjImage::Detach() {
  if (!Control) return;
  // Kinds 1 and 2 stop using the custom glyphs; kind 3 has its glyph under Properties emptied.
  if (Kind == 1 || Kind == 2) {
    SetPropByText(Control, "UseCustomGlyphs", "False");
  } else if (Kind == 3) {
    if (auto* glyph = As<TBitmap>(GetObjectPropByName(GetObjectPropByName(Control, "Properties"), "Glyph")))
      glyph->SetSize(0, 0);
  }
}

void TSkinObjImage::SkinChanged() { BuildGlyphs(); }

void TSkinObjImage::BuildGlyphs() {
  const TStripPlan* plan = nullptr;
  for (const TStripPlan& p : StripPlans)
    if (p.Kind == Kind) plan = &p;
  // A Kind with no plan, a missing control or missing button data leaves the control as it is.
  if (!plan || !Control || !SkinData || !SkinData->Buttons) return;
  TDataSkinButton* b = SkinData->Buttons;
  TBitmap* image = plan->Radio ? b->RadioBitmap : b->CheckBitmap;
  const int n = std::max(1, plan->Radio ? b->RadioFrameCount : b->CheckFrameCount);
  if (image->Empty()) return;
  // Example: a 96-pixel-wide check image with 12 frames gives w = 8, and kind 1's nine slots make
  // a strip 72 pixels wide.
  const int w = image->GetWidth() / n, h = image->GetHeight();
  Strip->SetSize(plan->Slots * w, h);
  HDC dc = Strip->Canvas()->GetHandle();
  // Slots that no frame fills keep SkinTransparentColor.
  FillRectColor(dc, RECT{0, 0, Strip->GetWidth(), h}, SkinTransparentColor);
  auto copy = [&](int slot, int frame) {
    // Frames are 1-based, so frame 1 starts at x = 0 of the image.
    BitBlt(dc, slot * w, 0, w, h, image->Canvas()->GetHandle(), (frame - 1) * w, 0, SRCCOPY);
  };
  const TToggleKind kind = plan->Radio ? tkRadioButton : tkCheckBox;
  for (const TSlot& s : plan->Filled) copy(s.Slot, CheckStateFrame(kind, n, s.State));
  if (n == 5)
    for (const TSlot& s : plan->FromFifthFrame) copy(s.Slot, s.State);

  if (Kind == 1 || Kind == 2) {
    if (auto* glyphs = As<TBitmap>(GetObjectPropByName(Control, "CustomGlyphs"))) {
      glyphs->Assign(Strip);
      SetPropByText(Control, "TransparentColor", "16711935");
      SetPropByText(Control, "UseCustomGlyphs", "False");
      // UseCustomGlyphs is set to False and then True after the new strip has been assigned.
      SetPropByText(Control, "UseCustomGlyphs", "True");
    }
  } else if (auto* glyph = As<TBitmap>(GetObjectPropByName(GetObjectPropByName(Control, "Properties"), "Glyph"))) {
    glyph->Assign(Strip);
    glyph->SetTransparentColor(SkinTransparentColor);
    glyph->SetTransparent(false);
  }
}
