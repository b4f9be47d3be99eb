/*
 * Skins push buttons and bitmap buttons. BeforeMessage takes painting, erasing and the left press
 * away from the control's own procedure. AfterMessage follows key, focus and mouse messages, keeps
 * the hot, pressed and key-pressed flags and repaints. A mouse release over a pressed button
 * raises the click through Click. Painting runs CurrentFrame, then PrepareWork (background, skin
 * element, font, text colour) on the off-screen Work bitmap, then the caption or glyph, then one
 * BitBlt to the window. The free functions at the end work out where a glyph and its caption sit
 * in the client area.
 */
#include "SkinnerButton.h"

#include "SkinImageUtils.h"
#include "SkinnerData.h"

ORV_DEFINE_CLASS(TSkinButton, TSkinControl, nullptr, {})
ORV_DEFINE_CLASS(TSkinBitButton, TSkinButton, nullptr, {})

namespace {

// Both DrawControl methods return without drawing when there is no skin data, no button data or an
// empty button bitmap.
bool HasImage(TSkinData* data) { return data && data->Buttons && !data->Buttons->Bitmap->Empty(); }

}  // namespace

// Work is owned by the button and reused for every paint; PrepareWork resizes it to the painted
// rectangle each time.
TSkinButton::TSkinButton(TComponent* owner) : TSkinControl(owner), Work(new TBitmap) { Work->SetPixelFormat(pf24bit); }

TSkinButton::~TSkinButton() { delete Work; }

void TSkinButton::AttachControl(TSkinnerForm* form, TSkinData* data, bool setColour, TCanvas* canvas) {
  TSkinControl::AttachControl(form, data, setColour, canvas);
  Mode = 0;
  // Mode is 1 for controls whose lowercased class name begins with "tfc" or "tel" (rfind at
  // position 0 is a prefix test); such controls are not sent the forwarded mouse-down.
  if (Control) {
    const std::string cls = LowerText(Control->ClassName());
    if (cls.rfind("tfc", 0) == 0 || cls.rfind("tel", 0) == 0) Mode = 1;
    Transparent = Control->GetTag() == TransparentButtonTag || data->Has(xoTransparent);
  }
}

// ---- messages ----

bool TSkinButton::BeforeMessage(TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT:
      return HandleSkinPaint(this, m);
    case WM_ERASEBKGND:
      // A result of 1 tells Windows the background is already erased, so the face is painted only
      // by the skin paint.
      m.Result = 1;
      return false;
    case WM_TIMER:
      KillTimer(WindowHandle, 1);
      return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The control never sees the press: no pressed look of its own, no capture, no click of its own.
      if (GetFocus() != WindowHandle) SetFocus(WindowHandle);
      ShowPressed(true);
      // In Mode 0 the press is passed on to the control object, which has not seen it.
      if (Mode == 0 && Control) ForwardMouseDown(m);
      return false;
  }
  return TSkinControl::BeforeMessage(m);
}

void TSkinButton::AfterMessage(TMessage& m) {
  switch (m.Msg) {
    case WM_SETTEXT:
      // Repaints straight away so the new caption replaces the one the control's procedure may
      // have drawn.
      PaintWindow(nullptr);
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Space is the key that pushes a button: the flag is set on key down and cleared on key up.
      if (m.WParam == VK_SPACE) {
        SetFlag(sfKeyPressed, m.Msg == WM_KEYDOWN);
        Repaint();
      }
      break;
    case WM_KILLFOCUS:
      // The button's own procedure lets go of the key's press with the focus; its release goes elsewhere.
      SetFlag(sfKeyPressed, false);
      TSkinControl::AfterMessage(m);
      break;
    case WM_MOUSEMOVE:
      // Only the first move into the window sets hot and repaints; the tracking request makes the
      // system send WM_MOUSELEAVE later.
      if (Enabled && !Hot()) {
        SetFlag(sfHot, true);
        Repaint();
      }
      SafeTrackMouseEvent(WindowHandle);
      break;
    case WM_LBUTTONUP:
      if (StateFlags & sfPressed) {  // the mouse's press; the key's clicks through the button itself
        SetFlag(sfPressed, false);
        // The released look is repainted before Click runs, so a click handler that blocks does
        // not leave the button drawn pressed.
        Repaint();
        Click();
      }
      break;
    case WM_MOUSELEAVE:
      SetFlag(sfHot, false);
      // Clearing pressed here means a press that leaves the button and is released outside raises
      // no click, because WM_LBUTTONUP checks sfPressed.
      SetFlag(sfPressed, false);
      Repaint();
      break;
    case CM_DIALOGKEY:
    case CM_FOCUSCHANGED:
    // The button's own procedure paints straight onto the screen for these.
    case BM_SETSTYLE:
    case BM_SETSTATE:
      Repaint();
      break;
    default:
      TSkinControl::AfterMessage(m);
  }
}

// A click the button's own procedure never made (it did not see the press). A dialog's procedure
// expects BN_CLICKED from its button at the dialog, so the notice goes to the parent.
void TSkinButton::Click() {
  if (Control) {
    // With a control object the click goes through its own Click and no message is posted.
    Control->Click();
    return;
  }
  const HWND parent = GetParent(WindowHandle);
  // Posted, not sent, so the parent handles it after the current message has returned; a window of
  // class "tbutton" gets a wParam of 0.
  if (LowerText(GetClassNameText(WindowHandle)) == "tbutton")
    PostMessageA(parent, WM_COMMAND, 0, LPARAM(WindowHandle));
  else
    PostMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(WindowHandle), BN_CLICKED), LPARAM(WindowHandle));
}

// ---- painting ----

int TSkinButton::CurrentFrame(bool honourDefault) {
  // Refreshes Focused and Enabled as a side effect; DrawCaption and DrawWithPicture read Focused,
  // and DrawWithPicture reads Enabled.
  Focused = GetFocus() == WindowHandle;
  Enabled = !(GetWindowLongA(WindowHandle, GWL_STYLE) & WS_DISABLED);
  const bool isDefault = honourDefault && Control && LowerText(GetEnumPropText(Control, "Default")) == "true";
  // Order of precedence: disabled, then pressed, then hot, then focused or default; a disabled
  // default button that is hot still gets bfDisabled.
  if (!Enabled) return bfDisabled;
  if (Pressed()) return bfPressed;
  if (Hot()) return bfHot;
  if (Focused || isDefault) return bfFocused;
  return bfNormal;
}

COLORREF TSkinButton::TextColour(int frame) {
  const TDataSkinButton* b = SkinData->Buttons;
  // Disabled text is always the system grey text colour; the other frames take the skin's second
  // colour when the skin defines one.
  if (frame == bfDisabled) return ColorToRGB(clGrayText);
  if (frame == bfNormal && b->HasNormalColour2) return ColorToRGB(b->NormalColour2);
  if (frame == bfHot && b->HasMouseOverColour2) return ColorToRGB(b->MouseOverColour2);
  if (frame == bfPressed && b->HasPressedColour2) return ColorToRGB(b->PressedColour2);
  // The focused frame has no skin colour of its own and always ends up here, with the control's
  // font colour or the skin's ButtonText.
  return ColorToRGB(Control ? Control->GetFont()->GetColor() : SkinData->ButtonText);
}

HDC TSkinButton::PrepareWork(const RECT& r, int frame, HGDIOBJ& oldFont, bool element) {
  Work->SetSize(r.right - r.left, r.bottom - r.top);
  HDC dc = Work->Canvas()->GetHandle();
  const RECT whole{0, 0, Work->GetWidth(), Work->GetHeight()};
  // A transparent button needs a control whose parent can paint the background; otherwise the
  // plain face colour is filled.
  if (Transparent && Control)
    PaintParentBackground(Control, dc);
  else
    FillFace(dc, whole);
  if (element) DrawSkinElement(this, dc, whole, 5, frame, SkinData->Buttons);
  // Without a control the font comes from WM_GETFONT; a null answer selects the stock GUI font.
  HFONT font = Control ? Control->GetFont()->Handle() : HFONT(SendMessageA(WindowHandle, WM_GETFONT, 0, 0));
  // The previous font is handed back through oldFont, and the caller must select it back before
  // Work is used again.
  oldFont = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(DEFAULT_GUI_FONT));
  SetTextColor(dc, TextColour(frame));
  return dc;
}

void TSkinButton::DrawControl(HDC dc, const RECT& r) {
  if (!HasImage(SkinData)) return;
  const int frame = CurrentFrame(true);
  Caption = Control ? GetWidePropText(Control, "Caption") : GetWindowTextWide(WindowHandle);
  HGDIOBJ oldFont;
  // The whole face is drawn on Work and copied in one BitBlt, so the window never shows a
  // half-drawn button.
  HDC work = PrepareWork(r, frame, oldFont);
  DrawCaption(work, RECT{0, 0, Work->GetWidth(), Work->GetHeight()}, DT_CENTER, Caption);
  BitBlt(dc, r.left, r.top, Work->GetWidth(), Work->GetHeight(), work, 0, 0, SRCCOPY);
  SelectObject(work, oldFont);
}

void TSkinButton::DrawCaption(HDC dc, const RECT& r, UINT alignment, const std::wstring& caption) {
  // Only the first "||" becomes a line break, and the result is kept in Caption.
  Caption = ReplaceFirst(caption, L"||", L"\r\n");
  RECT box = r;
  // Text gets 2 pixels of padding inside the rectangle.
  InflateRect(&box, -2, -2);
  SetBkMode(dc, TRANSPARENT);
  // DT_CALCRECT only measures: box keeps its top-left corner and its right and bottom become the
  // wrapped text's extent.
  DrawTextWide(dc, Caption, box, alignment | DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP);
  OffsetRect(&box, -box.left, -box.top);
  const UINT flags = AddRtlReading(this, alignment | DT_WORDBREAK | DT_EXPANDTABS);
  // Example: r is 100×30 and the text measures 40×13, so dy = (30 − 13) / 2 − 1 = 7 and a centred
  // box moves to (30, 7).
  const int dy = ((r.bottom - r.top) - (box.bottom - box.top)) / 2 - 1;
  if (alignment == DT_CENTER) {
    OffsetRect(&box, ((r.right - r.left) - (box.right - box.left)) / 2, dy);
  } else {
    // Any alignment other than exactly DT_CENTER keeps the full width and leaves horizontal
    // placement to DrawText's flags.
    OffsetRect(&box, 0, dy);
    box.left = r.left;
    box.right = r.right;
  }
  DrawTextWide(dc, Caption, box, flags);
  SetBkMode(dc, OPAQUE);
  if (Focused && !SkinData->Has(xoNoFocusRect)) {
    // The focus rectangle sits 2 pixels outside the text, back over the padding.
    InflateRect(&box, 2, 2);
    ::DrawFocusRect(dc, &box);
  }
}

// ---- bitmap buttons ----

void TSkinBitButton::DrawControl(HDC dc, const RECT& r) {
  if (!HasImage(SkinData)) return;
  // The picture path is taken only when a picture property name has been set.
  DrawWithPicture(dc, r, !PictureProperty.empty());
}

void TSkinBitButton::DrawPictureButton(HDC dc, const RECT& r) {
  if (!HasImage(SkinData)) return;
  DrawWithPicture(dc, r, true);
}

// One routine for both: a picture button ignores Default, takes its picture from the named property
// and draws it in every state.
void TSkinBitButton::DrawWithPicture(HDC dc, const RECT& r, bool picture) {
  // A picture button passes false so Default is ignored, as the comment above says.
  const int frame = CurrentFrame(!picture);
  Caption = ReplaceFirst(Control ? GetWidePropText(Control, "Caption") : GetWindowTextWide(WindowHandle), L"||", L"\r\n");
  // Cells of the glyph strip: 1 normal, 2 disabled, 3 pressed; the hot and focused frames use cell
  // 1.
  const int cell = frame == bfPressed ? 3 : frame == bfDisabled ? 2 : 1;
  HGDIOBJ oldFont;
  HDC work = PrepareWork(r, frame, oldFont);
  const int cx = r.right - r.left, cy = r.bottom - r.top;

  // Glyph, Images and the picture are read by property name from the control; a control without
  // them leaves the pointers null.
  auto* glyph = As<TBitmap>(GetObjectPropByName(Control, "Glyph"));
  auto* images = As<TImageList>(GetObjectPropByName(Control, "Images"));
  auto* pic = As<TGraphic>(picture ? GetObjectPropByName(Control, PictureProperty) : nullptr);
  int numGlyphs = GetOrdPropByName(Control, "NumGlyphs");
  // A NumGlyphs of zero or less counts as one cell, so the width division below stays valid.
  if (numGlyphs <= 0) numGlyphs = 1;
  // −1 means no index; picture buttons never use the image list.
  const int imageIndex = picture ? -1 : GetOrdPropByName(Control, "ImageIndex");
  const int disabledIndex = picture ? -1 : GetOrdPropByName(Control, "DisabledIndex");
  const int margin = GetOrdPropByName(Control, "Margin"), spacing = GetOrdPropByName(Control, "Spacing");
  const TGlyphLayout layout = GlyphLayoutOf(Control);
  const bool centred = LowerText(GetEnumPropText(Control, "Alignment")) == "tacenter";

  // The glyph size stays 0×0 when nothing will be drawn, which also zeroes the spacing in
  // PlaceGlyphAndText.
  SIZE g{0, 0};
  if (picture) {
    if (pic && !pic->Empty()) g = SIZE{pic->GetWidth(), pic->GetHeight()};
  } else if (glyph && !glyph->Empty()) {
    // One cell of the strip: a 64-pixel-wide glyph with NumGlyphs 4 gives a 16-pixel glyph.
    g = SIZE{glyph->GetWidth() / numGlyphs, glyph->GetHeight()};
  } else if (images && imageIndex != -1) {
    g = SIZE{images->GetWidth(), images->GetHeight()};
  }
  const SIZE t = MeasureBesideGlyph(work, Caption, SIZE{cx, cy}, g, layout);
  const TGlyphPlacement place = PlaceGlyphAndText(layout, margin, spacing, SIZE{cx, cy}, g, t, centred, 0);
  const POINT gp = place.Glyph, tp = place.Text;
  const UINT flags = place.TextFlags;

  if (picture) {
    if (pic && !pic->Empty()) {
      TBorrowedCanvas c(work);
      c.Canvas.Draw(gp.x, gp.y, pic);
    }
  } else if (glyph && !glyph->Empty()) {
    DrawGlyph(work, gp, numGlyphs, cell, glyph);
  } else if (images) {
    TBorrowedCanvas c(work);
    // An enabled button draws ImageIndex; a disabled one prefers DisabledIndex as is, else
    // ImageIndex drawn in the list's disabled style.
    if (Enabled) {
      if (imageIndex != -1) images->Draw(&c.Canvas, gp.x, gp.y, imageIndex, true);
    } else if (disabledIndex != -1) {
      images->Draw(&c.Canvas, gp.x, gp.y, disabledIndex, false);
    } else if (imageIndex != -1) {
      images->Draw(&c.Canvas, gp.x, gp.y, imageIndex, false);
    }
  }

  // The text box is as big as MeasureBesideGlyph measured it, placed at the computed text point.
  RECT box{tp.x, tp.y, tp.x + t.cx, tp.y + t.cy};
  SetBkMode(work, TRANSPARENT);
  if (!Caption.empty()) {
    // Right-to-left reading is added only for non-picture buttons.
    DrawTextWide(work, Caption, box, picture ? flags : AddRtlReading(this, flags));
    SetBkMode(work, OPAQUE);
    if (Focused && !SkinData->Has(xoNoFocusRect)) {
      InflateRect(&box, 2, 2);
      ::DrawFocusRect(work, &box);
    }
  }
  BitBlt(dc, r.left, r.top, cx, cy, work, 0, 0, SRCCOPY);
  SelectObject(work, oldFont);
}

void TSkinBitButton::DrawGlyph(HDC dc, POINT at, int count, int cell, TBitmap* glyph) {
  if (count < 1) count = 1;
  const int w = glyph->GetWidth() / count, h = glyph->GetHeight();
  if (w <= 0 || h <= 0) return;
  // A cell beyond the strip falls back to cell 1: a one-cell glyph drawn pressed (cell 3) shows
  // its only cell.
  if (cell > count) cell = 1;
  TBitmap one;
  one.SetSize(w, h, pf24bit);
  // The cell is copied to its own 24-bit bitmap so the transparent key is read from, and applied
  // to, that cell alone.
  BitBlt(one.Canvas()->GetHandle(), 0, 0, w, h, glyph->Canvas()->GetHandle(), (cell - 1) * w, 0, SRCCOPY);
  // The disabled cell is greyed once more before drawing.
  if (cell == 2) GrayBitmap(&one);
  // Transparent as the class library draws glyphs: the colour of the bottom-left pixel.
  const COLORREF key = GetPixel(one.Canvas()->GetHandle(), 0, h - 1);
  TransparentBlt(dc, at.x, at.y, w, h, one.Canvas()->GetHandle(), 0, 0, w, h, key);
}

// ---- a glyph beside a caption ----

TGlyphLayout GlyphLayoutOf(TObject* control) {
  const std::string text = LowerText(GetEnumPropText(control, "Layout"));
  // Any other Layout text, or none, gives glyLeft.
  return text == "blglyphright" ? glGlyphRight : text == "blglyphtop" ? glGlyphTop
                                                : text == "blglyphbottom" ? glGlyphBottom : glGlyphLeft;
}

SIZE MeasureBesideGlyph(HDC dc, const std::wstring& caption, SIZE client, SIZE glyph, TGlyphLayout layout) {
  // An empty caption measures 0×0, which makes the spacing 0 in PlaceGlyphAndText.
  if (caption.empty()) return SIZE{0, 0};
  RECT box{0, 0, client.cx, client.cy};
  InflateRect(&box, -2, -2);
  // Example: client 100×30 with a 16-pixel glyph on the left: the box is (2,2,98,28), and its
  // right edge moves to 80 to leave the glyph plus 2 pixels.
  if (layout == glGlyphLeft || layout == glGlyphRight)
    box.right -= glyph.cx + 2;
  else
    box.bottom -= glyph.cy + 2;
  DrawTextWide(dc, caption, box, DT_CALCRECT | DT_WORDBREAK);
  return SIZE{box.right - box.left, box.bottom - box.top};
}

TGlyphPlacement PlaceGlyphAndText(TGlyphLayout layout, int margin, int spacing, SIZE client, SIZE glyph, SIZE text,
                                  bool centred, int centreShift) {
  TGlyphPlacement p{{0, 0}, {0, 0}, DT_WORDBREAK};
  const bool horizontal = layout == glGlyphLeft || layout == glGlyphRight;
  // One placement for both axes: `along` is the layout's axis, `across` the other.
  LONG POINT::*along = horizontal ? &POINT::x : &POINT::y;
  LONG POINT::*across = horizontal ? &POINT::y : &POINT::x;
  LONG SIZE::*length = horizontal ? &SIZE::cx : &SIZE::cy;
  LONG SIZE::*breadth = horizontal ? &SIZE::cy : &SIZE::cx;
  // Across the axis both are centred.
  p.Glyph.*across = (client.*breadth - glyph.*breadth + 1) / 2;
  p.Text.*across = (client.*breadth - text.*breadth + 1) / 2;
  if (text.cx == 0 || glyph.cx == 0) spacing = 0;
  const int size = client.*length, gs = glyph.*length, ts = text.*length;
  // Margin −1, or a centred control, places the pair in the middle; with spacing −1 too, the free
  // space splits into three equal parts.
  if (margin == -1 || centred) {
    if (spacing == -1) {
      margin = (size - gs - ts) / 3;
      spacing = margin;
    } else {
      // Example: size 100, glyph 16, text 40, spacing 4 gives margin (100 − 16 − 4 − 40) / 2 = 20,
      // so the glyph is at 20 and the text at 40.
      margin = (size - gs - spacing - ts) / 2 + centreShift;
    }
  } else if (spacing == -1) {
    // A fixed margin with spacing −1 splits the space left over after margin, glyph and text,
    // halved.
    spacing = (size - margin - gs - ts) / 2;
  }
  // Along it, from the near edge (left, top) or back from the far one (right, bottom).
  if (layout == glGlyphLeft || layout == glGlyphTop) {
    p.Glyph.*along = margin;
    p.Text.*along = margin + gs + spacing;
  } else {
    // From the far edge the glyph ends margin pixels before it, and the text ends spacing pixels
    // before the glyph.
    p.Glyph.*along = size - margin - gs;
    p.Text.*along = p.Glyph.*along - spacing - ts;
  }
  if (layout == glGlyphRight)
    p.TextFlags |= DT_RIGHT;
  else if (!horizontal)
    p.TextFlags |= DT_CENTER;
  return p;
}
