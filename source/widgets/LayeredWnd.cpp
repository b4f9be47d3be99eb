/*
 * Implements the layered window and the base layered control, and registers their class infos for
 * the layouts on first use. The window keeps two 32-bit DIB surfaces of its own size. The
 * background surface holds the background picture. The memory surface is rebuilt on each repaint:
 * it is copied from the background, each layered child draws into it with GDI+, and one
 * UpdateLayeredWindow presents it. A control repaints only its own rectangle: it restores that
 * part from the background, draws its focus rectangle and caption, then presents the whole window.
 * Surfaces are created in Loaded, after the layouts fix the size; until then the paint paths draw
 * nothing.
 */
#include "LayeredWnd.h"

#include <cstring>
#include <vector>

#include "Strings.h"

namespace {
// A function-local static is constructed on first call, so units that list themselves during
// static initialisation find it ready whatever order the units start in.
std::vector<const TClassInfo& (*)()>& ListedLayeredClasses() {
  static std::vector<const TClassInfo& (*)()> classes;
  return classes;
}
}  // namespace

// Returns true so a unit can use the call to initialise a static bool. A class listed twice stays
// in the list twice.
bool ListLayeredClass(const TClassInfo& (*classInfo)()) {
  ListedLayeredClasses().push_back(classInfo);
  return true;
}

void RegisterLayeredClasses() {
  // The lambda runs once per process, so windows created later register nothing. The two base
  // classes are registered before the listed descendants.
  static const bool done = [] {
    TClassInfo::Register(TfrmLayered::StaticClassInfo());
    TClassInfo::Register(TLayeredControl::StaticClassInfo());
    for (auto classInfo : ListedLayeredClasses()) TClassInfo::Register(classInfo());
    return true;
  }();
  (void)done;
}

ORV_DEFINE_LAYERED_CLASS(
    TfrmLayered, TForm, FactoryOf<TfrmLayered>(),
    {IntProp<TfrmLayered>("BlendAlpha", &TfrmLayered::GetBlendAlphaInt, &TfrmLayered::SetBlendAlphaInt),
     StrProp<TfrmLayered>("BackgroundImage", &TfrmLayered::GetBackgroundImage, &TfrmLayered::SetBackgroundImage),
     IntProp<TfrmLayered>("KeyColor", &TfrmLayered::GetKeyColorInt, &TfrmLayered::SetKeyColorInt),
     EnumProp<TfrmLayered, TTextQuality>(
         "TextQuality",
         {"TextQuality_SystemDefault", "TextQuality_SingleBitPerPixelGridFit", "TextQuality_SingleBitPerPixel",
          "TextQuality_AntiAliasGridFit", "TextQuality_AntiAlias", "TextQuality_ClearTypeGridFit"},
         &TfrmLayered::GetTextQuality, &TfrmLayered::SetTextQuality),
     StrProp<TfrmLayered>("ResourcesTypeName", &TfrmLayered::GetResourcesTypeName,
                          &TfrmLayered::SetResourcesTypeName),
     StrProp<TfrmLayered>("BackgroundResourcesName", &TfrmLayered::GetBackgroundResourcesName,
                          &TfrmLayered::SetBackgroundResourcesName)})

TfrmLayered::TfrmLayered(TComponent* owner) : TForm(owner), FBlendFunction(DefaultLayeredBlend()) {
  // Done here so the class infos exist before a layout for this window is read.
  RegisterLayeredClasses();
}

TfrmLayered::~TfrmLayered() {
  delete FBackgroundPicture;
  FBackgroundPicture = nullptr;
  FreeBuffers();
}

void TfrmLayered::DeclareLayout(TLayoutBinder& binder) {
  TForm::DeclareLayout(binder);
  binder.Handler("FormMouseDown", this, &TfrmLayered::FormMouseDown);
}

// WS_EX_LAYERED makes the window's look come from the surface handed over in Present.
void TfrmLayered::CreateParams(TCreateParams& p) {
  TForm::CreateParams(p);
  p.Style &= 0xFF3BFFFF;  // no caption, no sizing frame
  p.ExStyle &= ~DWORD(WS_EX_DLGMODALFRAME | WS_EX_TRANSPARENT);
  p.ExStyle |= WS_EX_LAYERED;
}

void TfrmLayered::Loaded() {
  TForm::Loaded();
  // The layouts (this class's own and the descendant's) have given the window its final size.
  if (!FBuffersTried) {
    FBuffersTried = true;
    CreateBuffers();
  }
}

// The GDI+ graphics was made on FMemDC, so it goes before that DC. The fields are nulled so the
// call can run again, as CreateBuffers and the destructor both do.
void TfrmLayered::FreeBuffers() {
  delete FMemGraphics;
  FMemGraphics = nullptr;
  if (FMemDC) DeleteDC(FMemDC);
  if (FBackgroundDC) DeleteDC(FBackgroundDC);
  if (FMemBitmap) DeleteObject(FMemBitmap);
  if (FBackgroundBitmap) DeleteObject(FBackgroundBitmap);
  FMemDC = FBackgroundDC = nullptr;
  FMemBitmap = FBackgroundBitmap = nullptr;
}

// Both surfaces share one size and format, so whole-window and per-control copies line up pixel
// for pixel. For example, a 300x200 window gets two 300x200 sections of 240000 bytes each. On any
// failure everything made so far is released and the fields stay null, because FreeBuffers ran
// first.
bool TfrmLayered::CreateBuffers() {
  FreeBuffers();
  BITMAPINFO bi = Dib32Info(GetWidth(), GetHeight());  // bottom-up rows
  void* bits = nullptr;
  HBITMAP mem = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HBITMAP back = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!mem || !back) {
    if (mem) DeleteObject(mem);
    if (back) DeleteObject(back);
    return false;
  }
  HDC memDC = CreateCompatibleDC(nullptr);
  HDC backDC = CreateCompatibleDC(nullptr);
  SelectObject(memDC, mem);
  SelectObject(backDC, back);
  auto* graphics = new TGPGraphics(memDC);
  // The wrapper leaves Native() null when GDI+ could not make a graphics, for instance when it was
  // not started.
  if (!graphics->Native()) {
    delete graphics;
    DeleteDC(memDC);
    DeleteDC(backDC);
    DeleteObject(mem);
    DeleteObject(back);
    return false;
  }
  FMemDC = memDC;
  FMemBitmap = mem;
  FBackgroundDC = backDC;
  FBackgroundBitmap = back;
  FMemGraphics = graphics;
  // The surface starts with anti-aliased text. SetTextQuality changes the hint only once this
  // graphics exists.
  FMemGraphics->SetTextRenderingHint(TextQuality_AntiAlias);
  return true;
}

void TfrmLayered::RestoreBackground() {
  // Copies the whole window. Without a background surface the memory surface keeps what was drawn
  // last.
  if (FBackgroundDC) BitBlt(FMemDC, 0, 0, GetWidth(), GetHeight(), FBackgroundDC, 0, 0, SRCCOPY);
}

void TfrmLayered::Repaint() { Paint(); }

bool TfrmLayered::Present(BLENDFUNCTION blend) {
  // Returns false when there is no surface. GdiFlush finishes pending GDI drawing on the DIB
  // before the system reads its bits.
  if (!FMemDC) return false;
  GdiFlush();
  SIZE size{GetWidth(), GetHeight()};
  POINT source{0, 0};
  return CallUpdateLayeredWindow(Handle(), nullptr, nullptr, &size, FMemDC, &source, FKeyColor, &blend,
                                 ULW_ALPHA) != FALSE;
}

void TfrmLayered::Paint() {
  if (!FMemGraphics) return;
  // The background is restored only when a picture is set; otherwise children draw over the
  // previous frame.
  if (FBackgroundPicture) RestoreBackground();
  // The children draw into the surface; the window is presented once for all of them.
  for (TControl* c : ControlList()) {
    if (auto* child = dynamic_cast<TLayeredChild*>(c)) {
      // Each child gets this window as its parent before it draws, so a control placed on the form
      // needs no LayeredParent of its own.
      child->SetLayeredParent(this);
      child->DrawLayer();
    }
  }
  Present(FBlendFunction);
}

// Takes ownership of the picture and deletes the one it replaces.
void TfrmLayered::UseBackground(TGPImage* picture) {
  delete FBackgroundPicture;
  FBackgroundPicture = picture;
  // A picture with transparent parts must not blend over the one it replaces.
  if (picture->GetWidth() > 0) {
    GdiFlush();
    BITMAP bm;
    if (GetObjectA(FBackgroundBitmap, sizeof(bm), &bm) && bm.bmBits)
      std::memset(bm.bmBits, 0, size_t(bm.bmWidthBytes) * size_t(bm.bmHeight));
  }
  TGPGraphics g(FBackgroundDC);
  // The picture is stretched over the whole window.
  g.DrawImage(picture, 0, 0, GetWidth(), GetHeight());
}

void TfrmLayered::SetBackgroundImage(const std::string& path) {
  TGPImage* picture = LoadImageFromFile(path);
  // Without a memory graphics the loaded picture is discarded, the old one dropped, and the path
  // not stored.
  if (!FMemGraphics) {
    delete picture;
    delete FBackgroundPicture;
    FBackgroundPicture = nullptr;
    return;
  }
  FBackgroundImage = path;
  UseBackground(picture);
  Repaint();
}

void TfrmLayered::SetBackgroundResourcesName(const std::string& v) {
  // The name is stored first so SetResourcesTypeName can reload it. Nothing loads until both names
  // are non-empty, and a failed load still repaints.
  FBackgroundResourcesName = v;
  if (v.empty() || FResourcesTypeName.empty()) return;
  TGPImage* picture = LoadImageFromResource(v, FResourcesTypeName, ResourceModule);
  if (picture && FMemGraphics)
    UseBackground(picture);
  else
    delete picture;
  Repaint();
}

void TfrmLayered::SetResourcesTypeName(const std::string& v) {
  FResourcesTypeName = v;
  // Reloading with the current name lets the two properties be set in either order.
  SetBackgroundResourcesName(FBackgroundResourcesName);
}

void TfrmLayered::SetKeyColor(unsigned v) {
  FKeyColor = v;
  Repaint();
}

void TfrmLayered::SetTextQuality(TTextQuality v) {
  FTextQuality = v;
  // Values outside 1..5 fall back to 0, the system default. For example, 4 passes through as
  // AntiAlias.
  if (FMemGraphics) FMemGraphics->SetTextRenderingHint(v >= 1 && v <= 5 ? int(v) : 0);
  Repaint();
}

void TfrmLayered::FormMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  // Drops the capture the press took, so the system's move loop that follows can track the mouse.
  ReleaseCapture();
  SendMessageA(Handle(), WM_SYSCOMMAND, 0xF012, 0);  // move by the caption until the button is released
}

// ---- TLayeredControl ----

char LowerChar(char c) {
  CharLowerBuffA(&c, 1);
  return c;
}

// An "&&" pair is an escaped ampersand and is skipped whole. A lone '&' at the end gives 0,
// because the loop stops one character short. For example, "Save && &Quit" skips "&&" and returns
// 'q'.
char CaptionAccelerator(const std::string& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return LowerChar(caption[i + 1]);
  }
  return 0;
}

ORV_DEFINE_LAYERED_CLASS(
    TLayeredControl, TCustomControl, nullptr,
    {StrProp<TLayeredControl>("Caption", &TLayeredControl::GetCaption, &TLayeredControl::SetCaption),
     IntProp<TLayeredControl>("TextX", &TLayeredControl::GetTextX, &TLayeredControl::SetTextX),
     IntProp<TLayeredControl>("TextY", &TLayeredControl::GetTextY, &TLayeredControl::SetTextY),
     BoolProp<TLayeredControl>("DrawFocused", &TLayeredControl::GetDrawFocused, &TLayeredControl::SetDrawFocused),
     IntProp<TLayeredControl>("FocusedRectMargin", &TLayeredControl::GetFocusedRectMargin,
                              &TLayeredControl::SetFocusedRectMargin),
     EnumProp<TLayeredControl, TLayeredAlignment>("TextAlign", LayeredAlignmentNames(), &TLayeredControl::GetTextAlign,
                                                  &TLayeredControl::SetTextAlign),
     BoolProp<TLayeredControl>("MultiLines", &TLayeredControl::GetMultiLines, &TLayeredControl::SetMultiLines),
     BoolProp<TLayeredControl>("EnableStatesFont", &TLayeredControl::GetEnableStatesFont,
                               &TLayeredControl::SetEnableStatesFont),
     ObjProp<TLayeredControl, TFont>("FontMouseHover", &TLayeredControl::GetFontMouseHover,
                                     &TLayeredControl::SetFontMouseHover),
     ObjProp<TLayeredControl, TFont>("FontMouseDown", &TLayeredControl::GetFontMouseDown,
                                     &TLayeredControl::SetFontMouseDown),
     ObjProp<TLayeredControl, TFont>("FontDisabled", &TLayeredControl::GetFontDisabled,
                                     &TLayeredControl::SetFontDisabled),
     RefProp<TLayeredControl, TfrmLayered>("LayeredParent", &TLayeredControl::GetLayeredParent,
                                           &TLayeredControl::SetLayeredParent)})

TLayeredControl::TLayeredControl(TComponent* owner)
    : TCustomControl(owner), TStateFontsOwner(GetFont()), FBlendFunction(DefaultLayeredBlend()) {
  OnClick = nullptr;
  FText.clear();
  FControlStyle &= ~unsigned(csAcceptsControls | csDoubleClicks);
  FAutoSize = false;
}

TLayeredControl::~TLayeredControl() {}

// Inside a change bracket the repaint is only marked as held; EndChange does it.
void TLayeredControl::Repaint() {
  if (FChangeDepth > 0) {
    FRepaintHeld = true;
    return;
  }
  if (FLayeredParent) FBlendFunction.SourceConstantAlpha = FLayeredParent->GetBlendAlpha();
  Paint();
}

// Draws only this control, then presents the whole surface; other controls keep what they last
// drew there.
void TLayeredControl::Paint() {
  if (!FLayeredParent || !FLayeredParent->GetMemGraphics()) return;
  DrawLayer();
  FBlendFunction.SourceConstantAlpha = FLayeredParent->GetBlendAlpha();
  FLayeredParent->Present(FBlendFunction);
}

// TfrmLayered::Paint calls this for every child and presents once afterwards.
void TLayeredControl::DrawLayer() {
  if (!FLayeredParent || !FLayeredParent->GetMemGraphics()) return;
  RestoreBackground();
  DrawContent(FLayeredParent->GetMemGraphics());
}

void TLayeredControl::DrawContent(TGPGraphics* g) {
  DrawFocusRect(g);
  // A caption that is blank after trimming draws nothing.
  if (!Trim(FCaption).empty()) DrawCaption(g, FCaption);
}

void TLayeredControl::RestoreBackground() {
  if (!FLayeredParent || !FLayeredParent->GetBackgroundDC()) return;
  GdiFlush();
  // Both surfaces span the window, so the control's rectangle is copied at the same position in
  // each.
  BitBlt(FLayeredParent->GetMemDC(), GetLeft(), GetTop(), GetWidth(), GetHeight(), FLayeredParent->GetBackgroundDC(),
         GetLeft(), GetTop(), SRCCOPY);
}

TFont* TLayeredControl::StateFont() const { return FStateFonts.For(GetFont(), GetEnabled(), FPressed, FHovered); }

TGPRectF TLayeredControl::CaptionLayout(TGPStringFormat& format) const {
  // The surface spans the window, so the layout starts from the control's rectangle in window
  // coordinates.
  TGPRectF layout{float(GetLeft()), float(GetTop()), float(GetWidth()), float(GetHeight())};
  int horizontal = 0, vertical = 0;
  CaptionAlignment(FTextAlign, horizontal, vertical);
  // A custom alignment shifts the rectangle by TextX/TextY and shrinks it by the same amounts. For
  // example, position (10,20), size 100x30, offsets 5 and 4 give (15,24), size 95x26.
  if (FTextAlign == Alignment_Custom)
    layout = TGPRectF(float(GetLeft() + FTextX), float(GetTop() + FTextY), float(GetWidth() - FTextX),
                      float(GetHeight() - FTextY));
  format.SetAlignment(horizontal);
  format.SetLineAlignment(vertical);
  int flags = format.GetFormatFlags();
  format.SetFormatFlags(FMultiLines ? (flags & ~StringFormatFlagsNoWrap) : (flags | StringFormatFlagsNoWrap));
  format.SetTrimming(StringTrimmingEllipsisWord);
  // With CaptionFollowsPress the caption moves 1 pixel right and down while pressed.
  if (FPressed && CaptionFollowsPress()) {
    layout.X += 1;
    layout.Y += 1;
  }
  return layout;
}

void TLayeredControl::DrawCaption(TGPGraphics* g, const std::string& text) {
  if (!GetVisible()) return;
  TGPStringFormat format(0, 0);
  const TGPRectF layout = CaptionLayout(format);
  TFont* font = StateFont();
  TGPFont gpFont(FLayeredParent->GetMemDC(), font->Handle());
  // When GDI+ cannot make the font, nothing is drawn.
  if (!gpFont.IsAvailable()) return;
  // The brush is the state font's colour at full alpha.
  TGPSolidBrush brush(ColorToARGB(font->GetColor(), 255));
  std::wstring w = Widen(text);
  g->DrawString(w.c_str(), int(w.size()), &gpFont, layout, &format, &brush);
}

// Measures with the layout, format and font that DrawCaption uses. It also returns false when
// there is no surface, no font, or the measuring fails. For example, 12 characters with 9 shown
// gives false.
bool TLayeredControl::CaptionFits() {
  TGPGraphics* g = FLayeredParent ? FLayeredParent->GetMemGraphics() : nullptr;
  if (!g) return false;
  TGPStringFormat format(0, 0);
  const TGPRectF layout = CaptionLayout(format);
  TGPFont font(FLayeredParent->GetMemDC(), StateFont()->Handle());
  if (!font.IsAvailable()) return false;
  const std::wstring w = Widen(FCaption);
  TGPRectF bounds{};
  int shown = 0;
  if (g->MeasureString(w.c_str(), int(w.size()), &font, layout, &format, bounds, shown) != GpOk) return false;
  return shown == int(w.size()) && bounds.Height <= layout.Height;
}

bool TLayeredControl::FocusRectWanted() const {
  return GetVisible() && FDrawFocused && const_cast<TLayeredControl*>(this)->Focused();
}

void TLayeredControl::DrawFocusRect(TGPGraphics* g) {
  if (!FocusRectWanted()) return;
  int m = FFocusedRectMargin;
  // The pen is half transparent (alpha 128) in the font colour, and as wide as the margin.
  TGPPen pen(ColorToARGB(GetFont()->GetColor(), 128), float(m));
  // The rectangle is inset by the margin on every side. For example, margin 2 at (10,20), size
  // 100x30, draws at (12,22), size 96x26.
  g->DrawRectangle(&pen, GetLeft() + m, GetTop() + m, GetWidth() - 2 * m, GetHeight() - 2 * m);
}

void TLayeredControl::SetState(bool hovered, bool pressed) {
  // An unchanged state repaints nothing.
  if (hovered == FHovered && pressed == FPressed) return;
  FHovered = hovered;
  FPressed = pressed;
  Repaint();
}

void TLayeredControl::EndChange() {
  // Only the outermost EndChange repaints, and only when a repaint was held.
  if (--FChangeDepth > 0 || !FRepaintHeld) return;
  FRepaintHeld = false;
  Repaint();
}

void TLayeredControl::TakeFocus() {
  if (!GetTabStop() || !CanFocus() || !GetEnabled() || !GetVisible()) return;
  try {
    SetFocus();
  } catch (...) {
  }
}

void TLayeredControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    // The bracket holds back this Repaint and any that focus messages raise during TakeFocus, so
    // the press presents the window once.
    BeginChange();
    FPressed = true;
    FHovered = false;
    TakeFocus();
    Repaint();
    EndChange();
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TLayeredControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Inside counts the right and bottom edges too.
  bool hovered = Inside(x, y);
  // In design state a release inside keeps the pressed flag and skips the base MouseUp.
  if (hovered && (ComponentState() & csDesigning)) return;
  SetState(hovered, false);
  TCustomControl::MouseUp(button, shift, x, y);
}

void TLayeredControl::SetEnabled(bool v) {
  TCustomControl::SetEnabled(v);
  Repaint();
}

void TLayeredControl::SetCaption(const std::string& v) {
  // FCaption is set before SetText, so a CM_TEXTCHANGED handled in WndProc finds the texts equal
  // and does not call back.
  FCaption = v;
  SetText(v);
  Changed();
}

void TLayeredControl::SetTextAlign(TLayeredAlignment v) {
  if (v == FTextAlign) return;
  FTextAlign = v;
  Repaint();
}

void TLayeredControl::SetTextX(int v) {
  if (v == FTextX) return;
  FTextX = v;
  Repaint();
}

void TLayeredControl::SetTextY(int v) {
  if (v == FTextY) return;
  FTextY = v;
  Repaint();
}

void TLayeredControl::SetMultiLines(bool v) {
  if (v == FMultiLines) return;
  FMultiLines = v;
  Repaint();
}

void TLayeredControl::SetDrawFocused(bool v) {
  if (v == FDrawFocused) return;
  FDrawFocused = v;
  Repaint();
}

void TLayeredControl::SetFocusedRectMargin(int v) {
  if (v == FFocusedRectMargin) return;
  FFocusedRectMargin = v;
  // Only a drawn focus rectangle depends on the margin.
  if (FDrawFocused) Repaint();
}


void TLayeredControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    // The base runs first in each case below so its own state is current before the control
    // repaints.
    case CM_MOUSEENTER:
      TCustomControl::WndProc(m);
      if (!(ComponentState() & csDesigning)) SetState(true, false);
      return;
    // While pressed, leaving keeps the pressed look until MouseUp.
    case CM_MOUSELEAVE:
      TCustomControl::WndProc(m);
      if (!FPressed) SetState(false, false);
      return;
    case WM_SETFOCUS:
      TCustomControl::WndProc(m);
      Repaint();
      return;
    // Losing focus clears both flags, so no hover or press look outlasts the focus.
    case WM_KILLFOCUS:
      TCustomControl::WndProc(m);
      FHovered = false;
      FPressed = false;
      Repaint();
      return;
    case CM_FOCUSCHANGED:
      TCustomControl::WndProc(m);
      Repaint();
      return;
    // Not passed to the base. The caption follows text set from elsewhere.
    case CM_TEXTCHANGED:
      if (GetText() != FCaption) SetCaption(GetText());
      return;
    case CM_FONTCHANGED:
      TCustomControl::WndProc(m);
      Canvas()->SetFont(GetFont());
      Repaint();
      return;
    // Reporting the background as erased keeps the platform from painting the control's own
    // window.
    case WM_ERASEBKGND:
      m.Result = 1;
      return;
  }
  TCustomControl::WndProc(m);
}
