// Colours, fonts, brushes, pens and the canvas. The pictures (bitmaps, icons, their reading and writing,
// the file-format registry and image lists) are in Pictures.cpp.
#include "Graphics.h"

// ---- colours ----

COLORREF ColorToRGB(TColor c) {
  // A negative value has the top bit set, which every system colour from SysColor has, so its low
  // byte is the GetSysColor index; clWindow (0xFF000005) resolves through GetSysColor(5). Other
  // values keep only their low 24 bits, so clNone (0x1FFFFFFF) becomes 0xFFFFFF and clDefault
  // becomes 0.
  if (c < 0) return GetSysColor(c & 0xFF);
  return COLORREF(c) & 0xFFFFFF;
}

// The function-local static is built on first call, so class infos that take its address during
// static initialisation still get a complete map.
const TIdentMap& ColorIdents() {
  static const TIdentMap map = {
      {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
      {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
      {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
      {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
      {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
      {clMedGray, "clMedGray"}, {clLtGray, "clLtGray"}, {clDkGray, "clDkGray"},
      {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
      {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"},
      {clMenu, "clMenu"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
      {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"}, {clCaptionText, "clCaptionText"},
      {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
      {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
      {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},
      {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
      {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
      {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
      {clInfoBk, "clInfoBk"}, {clNone, "clNone"}, {clDefault, "clDefault"}};
  return map;
}

// Names win over numbers, so the first matching entry gives the text. clSilver and clLtGray share
// 0xC0C0C0, so that value always prints as "clSilver".
std::string ColorToString(TColor c) {
  for (const auto& e : ColorIdents())
    if (e.Value == c) return e.Name;
  char buf[16];
  // Unnamed values are written as eight hex digits after '$', so 0x00123456 gives "$00123456" and
  // StringToColor reads it back.
  snprintf(buf, sizeof buf, "$%.8X", unsigned(c));
  return buf;
}

// Names match without regard to case. Then '$' means hex, and anything else goes to strtoll with
// base 0, which takes decimal, "0x" hex or leading-zero octal.
TColor StringToColor(const std::string& s) {
  for (const auto& e : ColorIdents())
    if (SameTextCI(e.Name, s)) return e.Value;
  char* end = nullptr;
  const char* b = s.c_str();
  long long v;
  if (*b == '$')
    v = strtoll(b + 1, &end, 16);
  else
    v = strtoll(b, &end, 0);
  // The empty check is needed because strtoll stops at once on "" and leaves end on the
  // terminator, which alone would pass. Any trailing text after the number is rejected.
  if (s.empty() || *end) throw EPropertyError("'" + s + "' is not a valid colour");
  // Truncated to 32 bits, so "-1" becomes 0xFFFFFFFF, a negative TColor that ColorToRGB treats as
  // a system colour.
  return TColor(uint32_t(v));
}

RECT ClientRectInWindow(HWND window) {
  RECT wr, cr;
  GetWindowRect(window, &wr);
  ::GetClientRect(window, &cr);
  // Maps the client rectangle to screen coordinates, and the offset then makes it relative to the
  // window's top-left. For example, a window at screen (100,50) with its client area at (104,73)
  // gives a left/top of (4,23).
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&cr), 2);
  OffsetRect(&cr, -wr.left, -wr.top);
  return cr;
}

void FillSolidRect(HDC dc, const RECT& r, TColor c) {
  // A brush is made and deleted on every call, so nothing is left selected or cached in the DC.
  HBRUSH b = CreateSolidBrush(ColorToRGB(c));
  ::FillRect(dc, &r, b);
  DeleteObject(b);
}

int ScreenPixelsPerInch() {
  // Read once from the screen DC and then cached for the life of the process. A non-positive
  // result falls back to 96.
  static int ppi = 0;
  if (!ppi) {
    HDC dc = GetDC(nullptr);
    ppi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    if (ppi <= 0) ppi = 96;
  }
  return ppi;
}

// ---- drawing tools ----

ORV_DEFINE_CLASS(TGraphicsObject, TPersistent, nullptr, {})

void TGraphicsObject::Changed() {
  // OnChange may be empty; then a change notifies no one.
  if (OnChange) OnChange(this);
}

// A function, not a variable: class infos of other files may be built before this file's statics.
static std::vector<std::string> kFontStyleNames() { return {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}; }
// A plain static is enough here because it is used only by TFont's class info below, which this
// file initialises after it.
static const TIdentMap kCharsetIdents = {
    {ANSI_CHARSET, "ANSI_CHARSET"}, {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"}, {OEM_CHARSET, "OEM_CHARSET"},
    {GB2312_CHARSET, "GB2312_CHARSET"}, {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
    {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"}, {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
    {GREEK_CHARSET, "GREEK_CHARSET"}, {TURKISH_CHARSET, "TURKISH_CHARSET"},
    {BALTIC_CHARSET, "BALTIC_CHARSET"}, {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"}};

// These are the properties layouts read and write. Charset and Color also accept the identifiers
// from their maps, and Style is a set over the four fsXxx bits.
ORV_DEFINE_CLASS(TFont, TGraphicsObject, nullptr,
                 {IntProp<TFont>("Charset", &TFont::GetCharset, &TFont::SetCharset, &kCharsetIdents),
                  IntProp<TFont>("Color", &TFont::GetColor, &TFont::SetColor, &ColorIdents()),
                  IntProp<TFont>("Height", &TFont::GetHeight, &TFont::SetHeight),
                  StrProp<TFont>("Name", &TFont::GetName, &TFont::SetName),
                  EnumProp<TFont, TFontPitch>("Pitch", {"fpDefault", "fpVariable", "fpFixed"},
                                              &TFont::GetPitch, &TFont::SetPitch),
                  IntProp<TFont>("Size", &TFont::GetSize, &TFont::SetSize),
                  SetProp<TFont>("Style", kFontStyleNames(), &TFont::GetStyle, &TFont::SetStyle)})

TFont::TFont() = default;
TFont::~TFont() { FreeHandle(); }

void TFont::FreeHandle() {
  // The HFONT is owned by this font. Clearing it makes the next Handle() build a new one from the
  // current attributes.
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

void TFont::Assign(TPersistent* source) {
  auto* f = As<TFont>(source);
  // Anything that is not a TFont falls back to the base Assign.
  if (!f) return TPersistent::Assign(source);
  FreeHandle();
  // Copies every attribute through the TFontAttributes base but never the source's handle; this
  // font frees its own and rebuilds lazily.
  TFontAttributes::operator=(*f);
  Changed();
}

int TFont::PixelsPerInch() const { return ScreenPixelsPerInch(); }

int TFont::CellHeight() {
  HDC dc = GetDC(nullptr);
  // Handle() may create the font here. The old object is put back before the screen DC is
  // released.
  HGDIOBJ old = SelectObject(dc, Handle());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight;
}

HFONT TFont::Handle() {
  if (!FHandle) {
    LOGFONTA lf{};
    // Negative heights follow the GDI rule of character height without internal leading, as with
    // the default -11.
    lf.lfHeight = FHeight;
    // Each style bit becomes its LOGFONT flag. Bold is only FW_BOLD or FW_NORMAL, so weights in
    // between cannot be expressed.
    lf.lfWeight = (FStyle & (1u << fsBold)) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (FStyle & (1u << fsItalic)) != 0;
    lf.lfUnderline = (FStyle & (1u << fsUnderline)) != 0;
    lf.lfStrikeOut = (FStyle & (1u << fsStrikeOut)) != 0;
    lf.lfCharSet = BYTE(FCharset);
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
    // lstrcpynA truncates longer face names to LF_FACESIZE-1 characters and always terminates
    // them.
    lstrcpynA(lf.lfFaceName, FName.c_str(), LF_FACESIZE);
    FHandle = CreateFontIndirectA(&lf);
  }
  return FHandle;
}

void TFont::SetHandle(HFONT h) {
  LOGFONTA lf{};
  // A null handle, or one GetObjectA cannot read, leaves the font unchanged.
  if (!h || !GetObjectA(h, sizeof lf, &lf)) return;
  FreeHandle();
  FName = lf.lfFaceName;
  FHeight = lf.lfHeight;
  // Weights from FW_BOLD up count as bold, so a semibold font (600) loses its weight. Colour and
  // pitch are not read from the handle and keep their values.
  FStyle = (lf.lfWeight >= FW_BOLD ? 1u << fsBold : 0) | (lf.lfItalic ? 1u << fsItalic : 0) |
           (lf.lfUnderline ? 1u << fsUnderline : 0) | (lf.lfStrikeOut ? 1u << fsStrikeOut : 0);
  FCharset = lf.lfCharSet;
  // The font now owns h and deletes it when it is replaced or destroyed.
  FHandle = h;
  Changed();
}

// An equal value returns early, with no handle freed and no OnChange. Otherwise the cached HFONT
// is dropped so the next Handle() reflects the new value.
#define ORV_FONT_SETTER(Setter, Field, Type)   \
  void TFont::Setter(Type v) {                 \
    if (Field == v) return;                    \
    FreeHandle();                              \
    Field = v;                                 \
    Changed();                                 \
  }
ORV_FONT_SETTER(SetHeight, FHeight, int)
ORV_FONT_SETTER(SetStyle, FStyle, unsigned)
ORV_FONT_SETTER(SetCharset, FCharset, int)
ORV_FONT_SETTER(SetPitch, FPitch, TFontPitch)

void TFont::SetName(const std::string& v) {
  // An empty name is ignored, so the font always has a face name.
  if (FName == v || v.empty()) return;
  FreeHandle();
  FName = v;
  Changed();
}

void TFont::SetColor(TColor v) {
  if (FColor == v) return;
  FColor = v;  // the colour is not part of the GDI font
  Changed();
}

int TFont::GetSize() const { return -MulDiv(FHeight, 72, PixelsPerInch()); }
void TFont::SetSize(int v) { SetHeight(-MulDiv(v, PixelsPerInch(), 72)); }

// A function, not a variable: class infos of other files may be built before this file's statics.
static std::vector<std::string> kBrushStyleNames() { return {"bsSolid", "bsClear", "bsHorizontal", "bsVertical",
                                                          "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"}; }
ORV_DEFINE_CLASS(TBrush, TGraphicsObject, nullptr,
                 {IntProp<TBrush>("Color", &TBrush::GetColor, &TBrush::SetColor, &ColorIdents()),
                  EnumProp<TBrush, TBrushStyle>("Style", kBrushStyleNames(), &TBrush::GetStyle, &TBrush::SetStyle)})

TBrush::~TBrush() { FreeHandle(); }
void TBrush::FreeHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}
void TBrush::Assign(TPersistent* source) {
  auto* b = As<TBrush>(source);
  if (!b) return TPersistent::Assign(source);
  FreeHandle();
  FColor = b->FColor;
  FStyle = b->FStyle;
  Changed();
}
HBRUSH TBrush::Handle() {
  if (!FHandle) {
    // Indexed by TBrushStyle. The first two entries are placeholders, since bsSolid and bsClear
    // never reach CreateHatchBrush.
    static const int hatch[] = {0, 0, HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
    // The stock null brush is returned without being stored in FHandle, so FreeHandle never
    // deletes a stock object.
    if (FStyle == bsClear)
      return HBRUSH(GetStockObject(NULL_BRUSH));
    FHandle = FStyle == bsSolid ? CreateSolidBrush(ColorToRGB(FColor)) : CreateHatchBrush(hatch[FStyle], ColorToRGB(FColor));
  }
  return FHandle;
}
void TBrush::SetColor(TColor v) {
  // For a cleared brush even the same colour goes on, so SetColor(clWhite) on a clear white brush
  // still makes it solid and fires OnChange.
  if (FColor == v && FStyle != bsClear) return;
  FreeHandle();
  FColor = v;
  if (FStyle == bsClear) FStyle = bsSolid;  // choosing a colour makes a cleared brush solid again
  Changed();
}
void TBrush::SetStyle(TBrushStyle v) {
  if (FStyle == v) return;
  FreeHandle();
  FStyle = v;
  Changed();
}

ORV_DEFINE_CLASS(TPen, TGraphicsObject, nullptr,
                 {IntProp<TPen>("Color", &TPen::GetColor, &TPen::SetColor, &ColorIdents()),
                  EnumProp<TPen, TPenMode>("Mode", {"pmCopy", "pmNot", "pmXor", "pmNotXor"}, &TPen::GetMode, &TPen::SetMode),
                  EnumProp<TPen, TPenStyle>("Style", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"},
                                            &TPen::GetStyle, &TPen::SetStyle),
                  IntProp<TPen>("Width", &TPen::GetWidth, &TPen::SetWidth)})

TPen::~TPen() { FreeHandle(); }
void TPen::FreeHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}
void TPen::Assign(TPersistent* source) {
  auto* p = As<TPen>(source);
  if (!p) return TPersistent::Assign(source);
  FreeHandle();
  FColor = p->FColor;
  FWidth = p->FWidth;
  FStyle = p->FStyle;
  FMode = p->FMode;
  Changed();
}
HPEN TPen::Handle() {
  if (!FHandle) {
    // Indexed by TPenStyle, with psClear becoming PS_NULL. The pen mode is not part of the HPEN;
    // RequirePen applies it as the DC's raster operation.
    static const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    FHandle = CreatePen(styles[FStyle], FWidth, ColorToRGB(FColor));
  }
  return FHandle;
}
void TPen::SetColor(TColor v) {
  if (FColor == v) return;
  FreeHandle();
  FColor = v;
  Changed();
}
void TPen::SetWidth(int v) {
  if (FWidth == v) return;
  FreeHandle();
  FWidth = v;
  Changed();
}
void TPen::SetStyle(TPenStyle v) {
  if (FStyle == v) return;
  FreeHandle();
  FStyle = v;
  Changed();
}
void TPen::SetMode(TPenMode v) {
  // The mode lives only in the DC, so the handle is kept. There is no equality test, so every call
  // fires OnChange.
  FMode = v;
  Changed();
}

// ---- canvas ----

ORV_DEFINE_CLASS(TCanvas, TPersistent, nullptr, {})

TCanvas::TCanvas() : FFont(new TFont), FBrush(new TBrush), FPen(new TPen) {}

TCanvas::~TCanvas() {
  // Puts the DC's original objects back first, so the canvas's font, brush and pen handles are no
  // longer selected when their destructors delete them.
  DeselectHandles();
  delete FFont;
  delete FBrush;
  delete FPen;
}

HDC TCanvas::GetHandle() {
  // The base CreateHandle does nothing, so the handle can stay null. Every drawing method below
  // checks for that.
  if (!FHandle) CreateHandle();
  return FHandle;
}

void TCanvas::SetHandle(HDC dc) {
  if (dc == FHandle) return;
  // The previous DC gets its original objects back before the new one is taken. The canvas never
  // releases or deletes either DC.
  DeselectHandles();
  FHandle = dc;
}

void TCanvas::DeselectHandles() {
  if (FHandle) {
    if (FOldFont) SelectObject(FHandle, FOldFont);
    if (FOldBrush) SelectObject(FHandle, FOldBrush);
    if (FOldPen) SelectObject(FHandle, FOldPen);
  }
  // Cleared even without a DC, so the next Require call records the originals of whatever DC comes
  // next.
  FOldFont = FOldBrush = FOldPen = nullptr;
}

void TCanvas::RequireFont() {
  HDC dc = GetHandle();
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, FFont->Handle());
  // Only the first value SelectObject returns is the DC's own font; later ones are this canvas's
  // earlier handles, so only the first is kept.
  if (!FOldFont) FOldFont = old;
  // Set on every call because the font's colour is not part of its HFONT.
  SetTextColor(dc, ColorToRGB(FFont->GetColor()));
}

void TCanvas::RequireBrush() {
  HDC dc = GetHandle();
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, FBrush->Handle());
  if (!FOldBrush) FOldBrush = old;
  // A clear brush draws text and hatches with no background. A solid brush paints text backgrounds
  // in its colour, while hatched brushes leave the gaps between lines transparent.
  if (FBrush->GetStyle() == bsClear) {
    SetBkMode(dc, TRANSPARENT);
  } else {
    SetBkColor(dc, ColorToRGB(FBrush->GetColor()));
    SetBkMode(dc, FBrush->GetStyle() == bsSolid ? OPAQUE : TRANSPARENT);
  }
}

void TCanvas::RequirePen() {
  HDC dc = GetHandle();
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, FPen->Handle());
  if (!FOldPen) FOldPen = old;
  // Indexed by TPenMode in the enum's order.
  static const int rop[] = {R2_COPYPEN, R2_NOT, R2_XORPEN, R2_NOTXORPEN};
  SetROP2(dc, rop[FPen->GetMode()]);
}

// Font, then brush, then pen; each one is only a selection, so the order does not change the
// result.
void TCanvas::RequireAll() {
  RequireFont();
  RequireBrush();
  RequirePen();
}

void TCanvas::MoveTo(int x, int y) {
  if (HDC dc = GetHandle()) MoveToEx(dc, x, y, nullptr);
  // The pen position is tracked even without a DC.
  FPenPos = {x, y};
}
void TCanvas::LineTo(int x, int y) {
  RequirePen();
  if (HDC dc = GetHandle()) ::LineTo(dc, x, y);
  FPenPos = {x, y};
}
// The pen draws the outline and the brush fills the inside. The shape calls below follow the same
// rule.
void TCanvas::Rectangle(int l, int t, int r, int b) {
  RequirePen();
  RequireBrush();
  if (HDC dc = GetHandle()) ::Rectangle(dc, l, t, r, b);
}
void TCanvas::RoundRect(int l, int t, int r, int b, int w, int h) {
  RequirePen();
  RequireBrush();
  if (HDC dc = GetHandle()) ::RoundRect(dc, l, t, r, b, w, h);
}
void TCanvas::Ellipse(int l, int t, int r, int b) {
  RequirePen();
  RequireBrush();
  if (HDC dc = GetHandle()) ::Ellipse(dc, l, t, r, b);
}
void TCanvas::Polygon(const std::vector<POINT>& pts) {
  RequirePen();
  RequireBrush();
  if (HDC dc = GetHandle()) ::Polygon(dc, pts.data(), int(pts.size()));
}
void TCanvas::Polyline(const std::vector<POINT>& pts) {
  RequirePen();
  if (HDC dc = GetHandle()) ::Polyline(dc, pts.data(), int(pts.size()));
}
void TCanvas::FillRect(const RECT& r) {
  RequireBrush();
  if (HDC dc = GetHandle())
    if (FBrush->GetStyle() != bsClear) ::FillRect(dc, &r, FBrush->Handle());
}
void TCanvas::FrameRect(const RECT& r) {
  RequireBrush();
  // The border is drawn with the brush, not the pen, one pixel wide.
  if (HDC dc = GetHandle()) ::FrameRect(dc, &r, FBrush->Handle());
}
void TCanvas::DrawFocusRect(const RECT& r) {
  RequireBrush();
  // The Win32 call XORs the frame, so drawing the same rectangle twice removes it.
  if (HDC dc = GetHandle()) ::DrawFocusRect(dc, &r);
}
void TCanvas::TextOut(int x, int y, const std::string& text) {
  RequireFont();
  RequireBrush();
  if (HDC dc = GetHandle()) ::TextOutA(dc, x, y, text.c_str(), int(text.size()));
  // Moves the pen position past the text, measured with the canvas font after drawing.
  FPenPos = {x + TextWidth(text), y};
}
void TCanvas::TextRect(const RECT& r, int x, int y, const std::string& text) {
  RequireFont();
  RequireBrush();
  // The text is clipped to r. Unless the brush is clear, r is also filled with the background
  // colour RequireBrush set.
  UINT opts = ETO_CLIPPED | (FBrush->GetStyle() != bsClear ? ETO_OPAQUE : 0);
  if (HDC dc = GetHandle()) ExtTextOutA(dc, x, y, opts, &r, text.c_str(), UINT(text.size()), nullptr);
}
int TCanvas::DrawText(const std::string& text, RECT& r, UINT format) {
  RequireFont();
  RequireBrush();
  HDC dc = GetHandle();
  // r is passed by reference because flags such as DT_CALCRECT write the measured rectangle into
  // it. The result is 0 without a DC.
  return dc ? ::DrawTextA(dc, text.c_str(), int(text.size()), &r, format) : 0;
}
int TCanvas::DrawText(const std::wstring& text, RECT& r, UINT format) {
  RequireFont();
  RequireBrush();
  HDC dc = GetHandle();
  return dc ? ::DrawTextW(dc, text.c_str(), int(text.size()), &r, format) : 0;
}
SIZE TCanvas::TextExtent(const std::string& text) {
  SIZE s{0, 0};
  RequireFont();
  // Without a DC the extent stays 0 by 0.
  if (HDC dc = GetHandle()) GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &s);
  return s;
}
void TCanvas::Draw(int x, int y, TGraphic* g) {
  if (!g || g->Empty()) return;
  // Uses the graphic's own size as the target, so Draw never stretches; StretchDraw takes the
  // rectangle instead.
  RECT r{x, y, x + g->GetWidth(), y + g->GetHeight()};
  g->Draw(this, r);
}
void TCanvas::StretchDraw(const RECT& r, TGraphic* g) {
  if (g && !g->Empty()) g->Draw(this, r);
}
void TCanvas::CopyRect(const RECT& dest, TCanvas* source, const RECT& src) {
  HDC dc = GetHandle();
  HDC sdc = source ? source->GetHandle() : nullptr;
  if (!dc || !sdc) return;
  // COLORONCOLOR drops rows and columns when shrinking instead of blending them. The caller's
  // stretch mode is restored afterwards.
  int mode = SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, sdc, src.left, src.top,
             src.right - src.left, src.bottom - src.top, SRCCOPY);
  SetStretchBltMode(dc, mode);
}
TColor TCanvas::GetPixel(int x, int y) {
  HDC dc = GetHandle();
  // The COLORREF is returned unchanged as a TColor, or clNone when there is no DC.
  return dc ? TColor(::GetPixel(dc, x, y)) : clNone;
}
void TCanvas::SetPixel(int x, int y, TColor c) {
  if (HDC dc = GetHandle()) ::SetPixel(dc, x, y, ColorToRGB(c));
}
RECT TCanvas::ClipRect() {
  RECT r{0, 0, 0, 0};
  // Without a DC the result is an empty rectangle.
  if (HDC dc = GetHandle()) GetClipBox(dc, &r);
  return r;
}
