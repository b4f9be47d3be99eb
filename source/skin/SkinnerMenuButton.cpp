/*
 * Paints two kinds of skinned push button. The menu button shows a wrapped caption with a small
 * downward triangle at its right. The speed button is a windowless control whose glyph or picture
 * and caption are placed by the shared glyph-layout helpers. Each button picks a frame of the
 * skin's button image from its enabled, pressed, hot and focused state, composes into the work DC
 * that PrepareWork gives, and copies the result to the target with one BitBlt. The speed button
 * paints either from its parent's WM_PAINT DC or through the control's canvas, and a Painting flag
 * keeps its DrawControl from running inside itself.
 */
#include "SkinnerMenuButton.h"

#include "SkinImageUtils.h"
#include "SkinnerData.h"

ORV_DEFINE_CLASS(TSkinMenuButton, TSkinButton, nullptr, {})
ORV_DEFINE_CLASS(TSkinSpeedButton, TSkinBitButton, nullptr, {})

namespace {

// Skinned drawing needs a non-empty button bitmap in the skin; when it is missing, both
// DrawControl methods return without painting.
bool HasButtonImage(TSkinData* data) { return data && data->Buttons && !data->Buttons->Bitmap->Empty(); }

// Enumerated properties are read as text, so a published Boolean compares as its lower-cased name,
// and any other text counts as false.
bool IsTrue(TObject* control, const char* property) {
  return LowerText(GetEnumPropText(control, property)) == "true";
}

}  // namespace

// ---- menu buttons ----

int TSkinMenuButton::MenuFrame() {
  // Focus and enabled state are read from the window at every paint, so the frame follows changes
  // the skinner was not told about.
  Focused = GetFocus() == WindowHandle;
  Enabled = !(GetWindowLongA(WindowHandle, GWL_STYLE) & WS_DISABLED);
  // Disabled wins over pressed, and pressed over hot; a focused button that is not pressed shows
  // the hot frame.
  if (!Enabled) return bfDisabled;
  if (Pressed()) return bfPressed;
  return Focused || Hot() ? bfHot : bfNormal;
}

RECT TSkinMenuButton::CaptionBox(int w, int h, SIZE text) {
  // The text is centred in the width left of the arrow and then moved 2 pixels right; the +1
  // rounds the vertical half up, so h 24 with text 13 high gives y 6 rather than 5.
  const int x = (w - ArrowRoom - text.cx) / 2 + 2, y = (h - text.cy + 1) / 2;
  return RECT{x, y, x + text.cx, y + text.cy};
}

void TSkinMenuButton::ArrowCorners(int w, int h, POINT corners[3]) {
  // The triangle is 6 pixels wide and 3 high. Its tip sits at w-12, two pixels below the middle,
  // and its base runs from w-15 to w-9, three pixels higher.
  const int ay = h / 2 + 2;
  corners[0] = POINT{w - 12, ay};
  corners[1] = POINT{w - 15, ay - 3};
  corners[2] = POINT{w - 9, ay - 3};
}

void TSkinMenuButton::DrawControl(HDC dc, const RECT& r) {
  if (!HasButtonImage(SkinData)) return;
  const int frame = MenuFrame();
  // The caption comes from the control's property when there is a control, else from the window
  // text; only the first "||" becomes a line break.
  Caption = ReplaceFirst(Control ? GetWidePropText(Control, "Caption") : GetWindowTextWide(WindowHandle), L"||",
                         L"\r\n");
  HGDIOBJ oldFont;
  HDC work = PrepareWork(r, frame, oldFont);
  const int w = r.right - r.left, h = r.bottom - r.top;

  SIZE text{0, 0};
  if (!Caption.empty()) {
    // Measured in the area left of the arrow with a 2-pixel margin, so the text wraps at that
    // width; an empty caption keeps a zero size.
    RECT m{2, 2, w - ArrowRoom - 2, h - 2};
    DrawTextWide(work, Caption, m, DT_CALCRECT | DT_WORDBREAK);
    text = SIZE{m.right - m.left, m.bottom - m.top};
  }
  RECT box = CaptionBox(w, h, text);
  // The skin's colours for the caption; the arrow in the window text colour; both shadowed when disabled.
  const COLORREF ink = ColorToRGB(Enabled ? clWindowText : clBtnShadow);
  SetTextColor(work, Enabled ? TextColour(frame) : ColorToRGB(clBtnShadow));

  POINT corners[3];
  ArrowCorners(w, h, corners);
  // The brush and pen are created for this paint, then taken out of the work DC and deleted before
  // the text is drawn.
  HBRUSH brush = CreateSolidBrush(ink);
  HPEN pen = CreatePen(PS_SOLID, 1, ink);
  HGDIOBJ oldBrush = SelectObject(work, brush), oldPen = SelectObject(work, pen);
  Polygon(work, corners, 3);
  SelectObject(work, oldBrush);
  SelectObject(work, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);

  SetBkMode(work, TRANSPARENT);
  DrawTextWide(work, Caption, box, DT_WORDBREAK);
  SetBkMode(work, OPAQUE);
  // The focus rectangle is drawn 2 pixels outside the caption box, unless the skin sets
  // xoNoFocusRect.
  if (Focused && !SkinData->Has(xoNoFocusRect)) {
    InflateRect(&box, 2, 2);
    ::DrawFocusRect(work, &box);
  }
  // The button is composed off-screen and copied in one blit; then the font that PrepareWork chose
  // is taken out of the work DC again.
  BitBlt(dc, r.left, r.top, w, h, work, 0, 0, SRCCOPY);
  SelectObject(work, oldFont);
}

// ---- speed buttons ----

void TSkinSpeedButton::AttachControl(TSkinnerForm* form, TSkinData* data, bool setColour, TCanvas* canvas) {
  (void)setColour;
  // setColour is not used, because the speed button's attachment always passes false to the base.
  AttachSpeedButton(form, data, canvas);
}

void TSkinSpeedButton::AttachSpeedButton(TSkinnerForm* form, TSkinData* data, TCanvas* canvas) {
  // The push buttons' attachment: the hook in front of WindowProc, the registration and the
  // transparency flag (Tag 5555 or xoTransparent). Without a window, the button itself is repainted.
  TSkinButton::AttachControl(form, data, false, canvas);
  RepaintComponent = Control;
}

bool TSkinSpeedButton::BeforeMessage(TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT:
      // From the parent, with its DC moved to the button's place.
      if (m.WParam && Control) DrawControl(HDC(m.WParam), Control->GetClientRect());
      // Result 1 with false stops the message here, so the control's own painting does not draw
      // over the skin.
      m.Result = 1;
      return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return PressAfterControl(m);  // capture, OnMouseDown and the click on the release are the button's
    case WM_LBUTTONUP:
    // Without a window there is no timer of the button's own to stop.
    case WM_TIMER:
      return true;
  }
  return TSkinBitButton::BeforeMessage(m);
}

void TSkinSpeedButton::AfterMessage(TMessage& m) {
  switch (m.Msg) {
    case WM_ENABLE:
    case CM_FOCUSCHANGED:
    case CM_ENABLEDCHANGED:
      // Focus and enabled changes do not reach the base; ElementFrame reads the enabled state
      // again at each paint anyway.
      break;
    case WM_NCDESTROY:
    case CM_RELEASE:
      // The button goes: from now on every message passes straight on, and the form skinner's next
      // purge takes the hook away with the skinner.
      Active = false;
      SkinnerState = ssWindowDestroyed;
      break;
    case WM_LBUTTONUP:
      ShowPressed(false);
      break;
    case CM_MOUSEENTER:
      SetFlag(sfHot, true);
      PaintWindow(nullptr);
      break;
    case CM_MOUSELEAVE:
      SetFlag(sfHot, false);
      SetFlag(sfPressed, false);
      // Leaving clears both the hot and the pressed flag, so dragging off the button shows it
      // normal; a hidden control is not repainted.
      if (Control && Control->GetVisible()) PaintWindow(nullptr);
      break;
    default:
      TSkinBitButton::AfterMessage(m);
  }
}

void TSkinSpeedButton::PaintWindow(HDC dc) {
  (void)dc;
  // Paints outside a paint cycle through the graphic control's canvas. The dc argument is ignored,
  // and nothing happens when the control is not showing or its canvas has no handle.
  auto* button = As<TGraphicControl>(Control);
  auto* canvas = button ? dynamic_cast<TControlCanvas*>(button->Canvas()) : nullptr;
  if (!canvas || !button->Showing()) return;
  HDC target = canvas->GetHandle();
  if (!target) return;
  try {
    DrawControl(target, button->GetClientRect());
  } catch (...) {
    // A paint that fails leaves the button as it was.
  }
  // The canvas handle is freed after every attempt, including one that threw.
  canvas->FreeHandle();
}

int TSkinSpeedButton::ElementFrame() {
  Enabled = !Control || Control->GetEnabled();
  // A Down speed button shows the pressed frame even when it is disabled; FDown is read again from
  // the property at each paint.
  FDown = IsTrue(Control, "Down");
  if (FDown) return bfPressed;
  if (!Enabled) return bfDisabled;
  if (Pressed()) return bfPressed;
  return Hot() ? bfHot : bfNormal;
}

bool TSkinSpeedButton::DrawsElement(int frame) const {
  // A flat button asks PrepareWork for the skin element only in its hot and pressed frames.
  return frame == bfPressed || frame == bfHot || !IsTrue(Control, "Flat");
}

void TSkinSpeedButton::DrawControl(HDC dc, const RECT& r) {
  if (!HasButtonImage(SkinData) || Painting || !Control) return;
  // Painting makes a nested DrawControl return at once; it is reset before an exception passes on,
  // so a failed paint does not block later ones.
  Painting = true;
  try {
    DrawSpeedButton(dc, r);
  } catch (...) {
    Painting = false;
    throw;
  }
  Painting = false;
}

void TSkinSpeedButton::DrawSpeedButton(HDC dc, const RECT& r) {
  const int frame = ElementFrame();
  const int cell = GlyphCell(frame);
  const int cx = r.right - r.left, cy = r.bottom - r.top;
  if (cx <= 0 || cy <= 0) return;
  Caption = ReplaceFirst(GetWidePropText(Control, "Caption"), L"||", L"\r\n");
  // A non-empty PictureProperty names a graphic property to draw instead of the Glyph bitmap; only
  // one of the two is looked up.
  const bool picture = !PictureProperty.empty();
  auto* glyph = As<TBitmap>(picture ? nullptr : GetObjectPropByName(Control, "Glyph"));
  auto* pic = As<TGraphic>(picture ? GetObjectPropByName(Control, PictureProperty) : nullptr);
  int numGlyphs = GetOrdPropByName(Control, "NumGlyphs");
  // NumGlyphs below 1 counts as 1, so the width division below never divides by zero; a 64-pixel
  // strip with NumGlyphs 4 gives 16-pixel cells.
  if (numGlyphs <= 0) numGlyphs = 1;

  HGDIOBJ oldFont;
  HDC work = PrepareWork(r, frame, oldFont, DrawsElement(frame));
  SetTextColor(work, Enabled ? TextColour(frame) : ColorToRGB(clBtnShadow));

  SIZE g{0, 0};
  if (pic && !pic->Empty())
    g = SIZE{pic->GetWidth(), pic->GetHeight()};
  else if (glyph && !glyph->Empty())
    g = SIZE{glyph->GetWidth() / numGlyphs, glyph->GetHeight()};

  // With no picture and no glyph, the caption is simply centred over the whole button.
  if (g.cx == 0 && g.cy == 0) {
    DrawCaption(work, RECT{0, 0, cx, cy}, DT_CENTER, Caption);
  } else {
    const TGlyphLayout layout = GlyphLayoutOf(Control);
    const SIZE t = MeasureBesideGlyph(work, Caption, SIZE{cx, cy}, g, layout);
    const TGlyphPlacement place = PlaceGlyphAndText(layout, GetOrdPropByName(Control, "Margin"),
                                                    GetOrdPropByName(Control, "Spacing"), SIZE{cx, cy}, g, t, false, 1);
    if (pic) {
      TBorrowedCanvas c(work);
      c.Canvas.Draw(place.Glyph.x, place.Glyph.y, pic);
    } else {
      // cell picks which image of the glyph strip matches the frame.
      DrawGlyph(work, place.Glyph, numGlyphs, cell, glyph);
    }
    RECT box{place.Text.x, place.Text.y, place.Text.x + t.cx, place.Text.y + t.cy};
    SetBkMode(work, TRANSPARENT);
    DrawTextWide(work, Caption, box, AddRtlReading(this, place.TextFlags));
    SetBkMode(work, OPAQUE);
  }
  BitBlt(dc, r.left, r.top, cx, cy, work, 0, 0, SRCCOPY);
  SelectObject(work, oldFont);
}
