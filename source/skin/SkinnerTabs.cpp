/*
 * Skins tab controls and their relatives: the common tab control (TSkinTab), a variant drawn with
 * the skin's button image (TSkinTabBtn), tab sets that paint in their own procedure (TSkinTab31),
 * tab sheets recoloured to the skin's face colour (TSkinTabSheet), and page controls that take tab
 * background bitmaps (TSkinAdvPage). The tab-control painters read each tab's rectangle, text and
 * image from the control with TCM_ messages. They draw the tabs into an off-screen bitmap using
 * frame 1 of the skin image, or frame 2 for the focused tab, and then copy that bitmap into the
 * paint DC. For bottom and side tabs, fresh copies of the skin images are flipped or rotated when
 * prepared, and a side strip is drawn lying and turned before it is copied. The scroll arrows of a
 * tab row get their own up-down skinner, and Notification clears Scroller when that skinner goes.
 */
#include "SkinnerTabs.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>

#include "ComCtrls.h"
#include "SkinImageUtils.h"
#include "SkinnerData.h"
#include "SkinnerEdit.h"
#include "SkinnerForm.h"

ORV_DEFINE_CLASS(TSkinTab, TSkinControl, nullptr, {})
ORV_DEFINE_CLASS(TSkinTabBtn, TSkinControl, nullptr, {})
ORV_DEFINE_CLASS(TSkinTab31, TSkinControl, nullptr, {})
ORV_DEFINE_CLASS(TSkinTabSheet, TSkinControl, nullptr, {})
ORV_DEFINE_CLASS(TSkinAdvPage, TSkinControl, nullptr, {})

namespace {

// Captions longer than this are cut, as the tab control hands them out into a buffer of this size.
constexpr int TabTextBuffer = 80;

// One tab's caption and image index; Image stays -1 and Text stays empty when the control refuses
// the item.
struct TTabItem {
  std::wstring Text;
  int Image = -1;
};

// Asks in the window's own character set; an ANSI caption is widened with AnsiToWide.
TTabItem ReadTabItem(HWND window, bool unicode, int index) {
  TTabItem item;
  if (unicode) {
    wchar_t text[TabTextBuffer] = {};
    TCITEMW t{};
    t.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_STATE;
    t.pszText = text;
    t.cchTextMax = TabTextBuffer;
    if (SendMessageW(window, TCM_GETITEMW, WPARAM(index), LPARAM(&t))) item = {text, t.iImage};
  } else {
    char text[TabTextBuffer] = {};
    TCITEMA t{};
    t.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_STATE;
    t.pszText = text;
    t.cchTextMax = TabTextBuffer;
    if (SendMessageA(window, TCM_GETITEMA, WPARAM(index), LPARAM(&t))) item = {AnsiToWide(text), t.iImage};
  }
  return item;
}

// Every tab whose rectangle the control gives: its index, rectangle (client coordinates) and item.
template <class Visit>
void ForEachTab(HWND window, bool unicode, Visit visit) {
  // Tabs whose rectangle the control does not return are skipped, so the indices passed to visit
  // can have gaps.
  const int n = int(SendMessageA(window, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    RECT t;
    if (SendMessageA(window, TCM_GETITEMRECT, WPARAM(i), LPARAM(&t))) visit(i, t, ReadTabItem(window, unicode, i));
  }
}

// The display area as the control computes it, grown by the 4 pixels of the pane's border.
RECT PaneRect(HWND window, const RECT& r) {
  RECT p = r;
  // With FALSE the control shrinks the given rectangle to its display area; the 4 pixels bring
  // back the pane border that the skin draws.
  SendMessageA(window, TCM_ADJUSTRECT, FALSE, LPARAM(&p));
  InflateRect(&p, 4, 4);
  return p;
}

// A 24-bit copy of the image.
void Copy24(TBitmap* source, TBitmap* target) {
  // The target takes the source's size and its pixels are copied, so flipping and rotating work on
  // a plain 24-bit image.
  target->SetSize(source->GetWidth(), source->GetHeight(), pf24bit);
  BitBlt(target->Canvas()->GetHandle(), 0, 0, source->GetWidth(), source->GetHeight(), source->Canvas()->GetHandle(), 0,
         0, SRCCOPY);
}

void BlitWhole(HDC dc, int x, int y, TBitmap* b) {
  BitBlt(dc, x, y, b->GetWidth(), b->GetHeight(), b->Canvas()->GetHandle(), 0, 0, SRCCOPY);
}

// The child window of a tab row's scroll arrows, or null.
HWND ArrowsOf(HWND window) { return window ? FindWindowExA(window, nullptr, UPDOWN_CLASSA, nullptr) : nullptr; }

// Skins the scroll arrows with the engine's up-down skinner.
TSkinControl* SkinArrows(TSkinControl* owner, HWND arrows) {
  // The arrows' skinner is owned by the control when there is one, else by the form, and is freed
  // with its owner; FreeNotification tells this skinner when it goes.
  TComponent* o = owner->Control ? static_cast<TComponent*>(owner->Control) : static_cast<TComponent*>(owner->Form);
  TSkinControl* s = new TSkinUpDown(o);
  s->AttachWindow(arrows, owner->SkinData, owner->Form, owner->Canvas);
  owner->FreeNotification(s);
  return s;
}

}  // namespace

// ---- tab controls ----

TSkinTab::TSkinTab(TComponent* owner)
    : TSkinControl(owner), TabImage(new TBitmap), PaneImage(new TBitmap), Strip(new TBitmap) {}

TSkinTab::~TSkinTab() {
  delete TabImage;
  delete PaneImage;
  delete Strip;
}

void TSkinTab::AttachControl(TSkinnerForm* form, TSkinData* data, bool setColour, TCanvas* canvas) {
  TSkinControl::AttachControl(form, data, setColour, canvas);
  if (!Control || !WindowHandle) return;
  Enabled = !(GetWindowLongA(WindowHandle, GWL_STYLE) & WS_DISABLED);
  SkinningOn();
  // Close boxes appear only on page controls with tabs on top whose Tag is CloseBoxTag; Position
  // is already set because SkinningOn ran PrepareImages.
  CloseBoxes = Control->GetTag() == CloseBoxTag && As<TPageControl>(Control) && Position == tpTopTabs;
}

void TSkinTab::AttachWindow(HWND window, TSkinData* data, TSkinnerForm* form, TCanvas* canvas) {
  TSkinControl::AttachWindow(window, data, form, canvas);
  Enabled = !(GetWindowLongA(window, GWL_STYLE) & WS_DISABLED);
  Focused = GetFocus() == window;
  Caption = GetWindowTextWide(window);
  SkinningOn();
}

void TSkinTab::SkinningOn() {
  PrepareImages();
  FindScroller();
  Active = true;
  // UnicodeWindow decides whether ReadTabItem asks with TCM_GETITEMW or TCM_GETITEMA.
  UnicodeWindow = IsWindowUnicode(WindowHandle);
}

// The new skin's images first: the base repaints the control at once.
void TSkinTab::SkinChanged() {
  PrepareImages();
  TSkinControl::SkinChanged();
}

void TSkinTab::Notification(TComponent* c, TOperation op) {
  TSkinControl::Notification(c, op);
  // Dropping the pointer keeps FindScroller from using a freed skinner; the next FindScroller
  // makes a new one.
  if (op == opRemove && c == Scroller) Scroller = nullptr;
}

void TSkinTab::PrepareImages() {
  const LONG style = GetWindowLongA(WindowHandle, GWL_STYLE);
  // TCS_BOTTOM and TCS_RIGHT are the same bit: bottom for tabs across, right for tabs upright.
  if (style & TCS_VERTICAL)
    Position = style & TCS_RIGHT ? tpRightTabs : tpLeftTabs;
  else
    Position = style & TCS_BOTTOM ? tpBottomTabs : tpTopTabs;
  TDataSkinBorder* tabs = SkinData ? SkinData->Tabs : nullptr;
  // Without skin tab data, the images keep whatever they held before.
  if (!tabs) return;
  const bool newTab = !tabs->Bitmap->Empty();
  if (newTab) Copy24(tabs->Bitmap, TabImage);
  // Style 0 takes the pane from the tab border's second bitmap, and style 1 from the skin's
  // separate TabPane; any other style has no pane.
  TBitmap* pane = tabs->Style == 0 ? tabs->Bitmap2 : tabs->Style == 1 && SkinData->TabPane ? SkinData->TabPane->Bitmap : nullptr;
  const bool newPane = pane && !pane->Empty();
  if (newPane) Copy24(pane, PaneImage);
  // Only fresh copies are turned: a copy kept from the previous skin is turned already.
  switch (Position) {
    case tpBottomTabs:
      // Bottom tabs use both images upside down. Side tabs turn only the pane, because their tab
      // image is drawn lying in the strip and the whole strip is turned afterwards.
      if (newTab) FlipBitmap(TabImage);
      if (newPane) FlipBitmap(PaneImage);
      break;
    case tpLeftTabs:
      if (newPane) RotateBitmapLeft(PaneImage);
      break;
    case tpRightTabs:
      if (newPane) RotateBitmapRight(PaneImage);
      break;
  }
}

// Makes the arrows' skinner the first time the arrows are found, even while they are hidden, but
// returns the arrows window only while it is visible; DrawStrip clips to that result.
HWND TSkinTab::FindScroller() {
  HWND arrows = ArrowsOf(WindowHandle);
  if (!arrows) return nullptr;
  if (!Scroller) Scroller = SkinArrows(this, arrows);
  return GetWindowLongA(arrows, GWL_STYLE) & WS_VISIBLE ? arrows : nullptr;
}

bool TSkinTab::BeforeMessage(TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT:
      return HandleSkinPaint(this, m);
    case WM_LBUTTONDOWN:
      // A press on a close box is swallowed, so the control never sees it.
      if (CloseBoxes && CloseBoxClick(POINT{short(LOWORD(m.LParam)), short(HIWORD(m.LParam))})) {
        m.Result = 0;
        return false;
      }
      break;
  }
  return TSkinControl::BeforeMessage(m);
}

bool TSkinTab::CloseBoxClick(POINT p) {
  for (size_t i = 0; i < CloseRects.size(); ++i) {
    if (!PtInRect(&CloseRects[i], p)) continue;
    HWND formWindow = Form && Form->WindowHandle ? Form->WindowHandle : GetAncestor(WindowHandle, GA_ROOT);
    // The form window gets SM_CLOSETAB with the tab control and the tab index. Only a result of 0
    // lets the page be freed here; any other result leaves the page alone.
    if (SendMessageA(formWindow, SM_CLOSETAB, WPARAM(WindowHandle), LPARAM(i)) == 0) {
      // The tab's own page: with hidden tabs the tab index is not the page index.
      auto* pages = As<TPageControl>(Control);
      if (TTabSheet* page = pages ? pages->PageForTab(int(i)) : nullptr) {
        // The stored boxes are cleared before the page goes, because they no longer match the
        // tabs; the next paint fills them again.
        CloseRects.clear();
        page->Free();
      }
    }
    // One box per click: the tabs after a freed page have moved.
    return true;
  }
  return false;
}

void TSkinTab::DrawControl(HDC dc, const RECT& r) {
  Enabled = !(GetWindowLongA(WindowHandle, GWL_STYLE) & WS_DISABLED);
  // The pane's edge toward the tabs moves in by one pixel.
  RECT p = PaneRect(WindowHandle, r);
  switch (Position) {
    case tpTopTabs: p.top += 1; break;
    case tpBottomTabs: p.bottom -= 1; break;
    case tpLeftTabs: p.left += 1; break;
    case tpRightTabs: p.right -= 1; break;
  }
  // A negative count is treated as no tabs.
  const int n = std::max(0, int(SendMessageA(WindowHandle, TCM_GETITEMCOUNT, 0, 0)));
  const int focus = int(SendMessageA(WindowHandle, TCM_GETCURFOCUS, 0, 0));
  HIMAGELIST images = HIMAGELIST(SendMessageA(WindowHandle, TCM_GETIMAGELIST, 0, 0));
  // One empty box per tab, which DrawStrip fills in; a tab without a rectangle keeps an empty box,
  // which PtInRect never hits.
  CloseRects.assign(size_t(n), RECT{});
  TDataSkinBorder* tabs = SkinData->Tabs;

  // The strip is drawn only when the skin has tab data and a tab image was prepared.
  if (tabs && !TabImage->Empty()) DrawStrip(dc, r, p, focus, images);

  if (!PaneImage->Empty()) {
    // These margins apply when the pane comes from the tab border; a separate TabPane brings its
    // own.
    TSkinMargins margins{4, 5, 4, 4};
    if (tabs && tabs->Style == 1 && SkinData->TabPane) margins = SkinData->TabPane->Margins;
    DrawSkinImage(dc, p, PaneImage, false, 0, false, 1, 1, margins);
    // In PaintsChildrenMode, the windowless controls of the control are painted over the pane.
    if (Mode == PaintsChildrenMode)
      if (auto* w = As<TWinControl>(Control)) w->PaintControls(dc);
  }
}

void TSkinTab::DrawStrip(HDC dc, const RECT& r, const RECT& p, int focus, HIMAGELIST images) {
  TDataSkinBorder* tabs = SkinData->Tabs;
  RECT s;
  switch (Position) {
    case tpBottomTabs: s = RECT{r.left, p.bottom, r.right, r.bottom}; break;
    case tpLeftTabs: s = RECT{r.left, r.top, p.left, r.bottom}; break;
    case tpRightTabs: s = RECT{p.right, r.top, r.right, r.bottom}; break;
    // The strip is the part of the control outside the pane on the tabs' side; top tabs with r
    // 0,0,300,200 and a pane top of 24 give a 300 by 24 strip.
    default: s = RECT{r.left, r.top, r.right, p.top}; break;
  }
  const int sw = s.right - s.left, sh = s.bottom - s.top;
  if (sw <= 0 || sh <= 0) return;
  // Tabs on the left or right are drawn lying, so their captions read along the strip once it is turned.
  const bool lying = Position == tpLeftTabs || Position == tpRightTabs;
  // A lying strip swaps width and height, so a left strip 24 wide and 200 high becomes a 200 by 24
  // bitmap.
  Strip->SetSize(lying ? sh : sw, lying ? sw : sh, pf24bit);
  TCanvas* c = Strip->Canvas();
  HDC sdc = c->GetHandle();
  FillParentColor(sdc, RECT{0, 0, Strip->GetWidth(), Strip->GetHeight()});
  UseWindowFont(c, WindowHandle);
  const int w = Strip->GetWidth();

  ForEachTab(WindowHandle, UnicodeWindow, [&](int i, RECT t, const TTabItem& item) {
    switch (Position) {
      case tpTopTabs: OffsetRect(&t, 0, 1); break;
      case tpBottomTabs: OffsetRect(&t, 0, -(p.bottom + 1)); break;
      // For left tabs, the tab's top and bottom, mirrored by the strip width, become its left and
      // right, and its left and right become top and bottom; turning the strip left then brings
      // each tab back to its place.
      case tpLeftTabs: t = RECT{w - t.bottom, t.left, w - t.top, t.right}; break;
      // For right tabs, the distance from the control's right edge becomes the depth, and the
      // vertical span moves up one pixel before the strip is turned right.
      case tpRightTabs: t = RECT{t.top - 1, r.right - t.right, t.bottom - 1, r.right - t.left}; break;
    }
    // Frame 2 marks the focused tab and frame 1 every other tab; the caption colour follows the
    // same choice.
    const int state = i == focus ? 2 : 1;
    DrawSkinImage(sdc, t, TabImage, false, tabs->Tile, tabs->Trans == 1, tabs->FrameCount, state, tabs->Margins);
    if (CloseBoxes && size_t(i) < CloseRects.size()) {
      // A 6 by 6 box 2 pixels inside the tab's top-right corner, outlined and crossed with the
      // canvas pen; its place is stored for CloseBoxClick.
      const RECT box{t.right - 8, t.top + 2, t.right - 2, t.top + 8};
      c->MoveTo(box.left, box.top);
      c->LineTo(box.right, box.top);
      c->LineTo(box.right, box.bottom);
      c->LineTo(box.left, box.bottom);
      c->LineTo(box.left, box.top);
      c->LineTo(box.right, box.bottom);
      c->MoveTo(box.right, box.top);
      c->LineTo(box.left, box.bottom);
      CloseRects[size_t(i)] = box;
    }
    c->Font()->SetColor(state == 1 ? tabs->NormalColour2 : tabs->MouseOverColour2);
    DrawIconCaption(this, c, t, 1, item.Text, item.Image, images);
  });

  // Turns each side strip upright, in the direction that matches its mapping above.
  if (Position == tpRightTabs) RotateBitmapRight(Strip);
  if (Position == tpLeftTabs) RotateBitmapLeft(Strip);
  // The visible scroll arrows are left out of the copy: their own skinner paints them.
  const int saved = SaveDC(dc);
  if (HWND arrows = FindScroller()) {
    RECT a;
    GetWindowRect(arrows, &a);
    // The arrows' screen rectangle is made relative to the window rectangle before it is clipped
    // out.
    OffsetRect(&a, -WindowRect.left, -WindowRect.top);
    ExcludeClipRect(dc, a.left, a.top, a.right, a.bottom);
  }
  BlitWhole(dc, s.left, s.top, Strip);
  // RestoreDC removes the clip again, so later drawing in this DC is not cut.
  RestoreDC(dc, saved);
}

// ---- button-style page controls ----

bool TSkinTabBtn::BeforeMessage(TMessage& m) {
  if (m.Msg == WM_PAINT) return HandleSkinPaint(this, m);
  return TSkinControl::BeforeMessage(m);
}

void TSkinTabBtn::DrawControl(HDC dc, const RECT& r) {
  Enabled = Control ? Control->GetEnabled() : !(GetWindowLongA(WindowHandle, GWL_STYLE) & WS_DISABLED);
  const RECT p = PaneRect(WindowHandle, r);
  // The strip runs from the top to one pixel below the pane's top and covers the tab row; this
  // class does not paint the pane.
  const RECT s{r.left, r.top, r.right, p.top + 1};
  TDataSkinButton* b = SkinData->Buttons;
  // Nothing is drawn without a button image, or when the strip has no area.
  if (b->Bitmap->Empty() || s.right <= s.left || s.bottom <= s.top) return;
  TBitmap strip;
  strip.SetSize(s.right - s.left, s.bottom - s.top, pf24bit);
  TCanvas* c = strip.Canvas();
  FillFace(c->GetHandle(), RECT{0, 0, strip.GetWidth(), strip.GetHeight()});
  UseWindowFont(c, WindowHandle);
  const int focus = int(SendMessageA(WindowHandle, TCM_GETCURFOCUS, 0, 0));
  HIMAGELIST images = HIMAGELIST(SendMessageA(WindowHandle, TCM_GETIMAGELIST, 0, 0));
  ForEachTab(WindowHandle, Unicode, [&](int i, RECT t, const TTabItem& item) {
    OffsetRect(&t, 0, 1);
    const int state = i == focus ? 2 : 1;
    DrawSkinImage(c->GetHandle(), t, b->Bitmap, false, b->Tile, b->Trans == 1, b->FrameCount, state, b->Margins);
    // The caption is black unless the skin gives a colour for that state.
    TColor colour = clBlack;
    if (state == 1 && b->HasNormalColour2) colour = b->NormalColour2;
    if (state == 2 && b->HasPressedColour2) colour = b->PressedColour2;
    c->Font()->SetColor(colour);
    DrawIconCaption(this, c, t, 1, item.Text, item.Image, images);
  });
  BlitWhole(dc, s.left, s.top, &strip);
}

// ---- tab sets ----

TSkinTab31::TSkinTab31(TComponent* owner) : TSkinControl(owner), TabImage(new TBitmap) {}

TSkinTab31::~TSkinTab31() { delete TabImage; }

void TSkinTab31::AttachControl(TSkinnerForm* form, TSkinData* data, bool setColour, TCanvas* canvas) {
  // Runs once; it also does nothing when BindControl refuses the control or the control has no
  // window.
  if (Attached || !BindControl(form, data, setColour, canvas) || !WindowHandle) return;
  // A window subclass rather than the message chain: the tab set paints in its own procedure.
  TSkinControl::AttachWindow(WindowHandle, data, form, canvas);
  PrepareImage();
}

void TSkinTab31::PrepareImage() {
  TDataSkinBorder* tabs = SkinData ? SkinData->Tabs : nullptr;
  // Without a tab image, the previous copy stays.
  if (!tabs || tabs->Bitmap->Empty()) return;
  Copy24(tabs->Bitmap, TabImage);
  // The tab image is always used flipped, as for the bottom tabs of a tab control.
  FlipBitmap(TabImage);
}

void TSkinTab31::SkinChanged() {
  PrepareImage();
  TSkinControl::SkinChanged();
}

bool TSkinTab31::BeforeMessage(TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT:
      // Passed on afterwards with its update region validated: the tab set paints nothing more.
      HandleSkinPaint(this, m);
      return true;
    case WM_ERASEBKGND:
      // Erasing is skipped, because DrawControl fills the whole face itself.
      m.Result = 1;
      return false;
  }
  return TSkinControl::BeforeMessage(m);
}

void TSkinTab31::DrawControl(HDC dc, const RECT& r) {
  TDataSkinBorder* tabs = SkinData->Tabs;
  if (!tabs || TabImage->Empty() || !Control || r.right <= r.left || r.bottom <= r.top) return;
  TBitmap b;
  b.SetSize(r.right - r.left, r.bottom - r.top, pf24bit);
  TCanvas* c = b.Canvas();
  FillFace(c->GetHandle(), RECT{0, 0, b.GetWidth(), b.GetHeight()});
  // The control's Font property, when it has one, becomes the caption font.
  if (auto* font = As<TFont>(GetObjectPropByName(Control, "Font"))) c->Font()->Assign(font);
  std::vector<std::string> names;
  // Tab names come from the Tabs string-list property; without it, only the face is filled.
  if (const TPropInfo* p = FindPropInfo(Control, "Tabs"))
    if (p->Kind == pkStrings && p->GetList) names = p->GetList(Control);
  const int selected = GetOrdPropByName(Control, "TabIndex");
  // Tabs before FirstIndex are scrolled out; StartMargin and EndMargin bound the row, and negative
  // values count as 0.
  const int first = std::max(0, GetOrdPropByName(Control, "FirstIndex"));
  int x = std::max(0, GetOrdPropByName(Control, "StartMargin"));
  const int limit = r.right - std::max(0, GetOrdPropByName(Control, "EndMargin"));
  const TColor textColour = c->Font()->GetColor();
  for (int i = first; i < int(names.size()); ++i) {
    const std::wstring text = AnsiToWide(names[size_t(i)]);
    HGDIOBJ old = SelectObject(c->GetHandle(), c->Font()->Handle());
    SIZE extent{0, 0};
    GetTextExtentPoint32W(c->GetHandle(), text.c_str(), int(text.size()), &extent);
    SelectObject(c->GetHandle(), old);
    // Each tab is its text width plus 9: text 28 pixels wide gives a 37-pixel tab at x, and x then
    // moves on by 37.
    const int w = extent.cx + 9;
    // A tab that does not fit is left out; a narrower one after it may still fit.
    if (x + w > limit) continue;
    const RECT t{x, 0, x + w, r.bottom};
    const int state = i == selected ? 2 : 1;
    DrawSkinImage(c->GetHandle(), t, TabImage, false, tabs->Tile, tabs->Trans == 1, tabs->FrameCount, state, tabs->Margins);
    c->Font()->SetColor(state == 1 ? tabs->NormalColour2 : tabs->MouseOverColour2);
    DrawSkinCaption(this, c, t, DT_CENTER, true, text);
    c->Font()->SetColor(textColour);
    x += w;
  }
  BlitWhole(dc, r.left, r.top, &b);
}

// ---- tab sheets ----

void TSkinTabSheet::AttachControl(TSkinnerForm* form, TSkinData* data, bool setColour, TCanvas* canvas) {
  TSkinControl::AttachControl(form, data, setColour, canvas);
  // The colour is saved and changed only once, so a repeated attach does not save the skin's
  // colour as the original.
  if (!Control || FRecoloured) return;
  SavedColour = Control->GetColor();
  Control->SetColor(SkinData->ButtonFace);
  FRecoloured = true;
}

void TSkinTabSheet::Detach() {
  // Puts back the colour saved at attach before the base detaches.
  if (Control && FRecoloured) Control->SetColor(SavedColour);
  FRecoloured = false;
  TSkinControl::Detach();
}

void TSkinTabSheet::SkinChanged() {
  // While recoloured, the sheet takes the new skin's face colour.
  if (Control && FRecoloured) Control->SetColor(SkinData->ButtonFace);
  TSkinControl::SkinChanged();
}

bool TSkinTabSheet::BeforeMessage(TMessage& m) {
  // The base goes first; the sheet paints itself only when the base passes the message on and Mode
  // is 0.
  if (!TSkinControl::BeforeMessage(m)) return false;
  if (Mode != 0) return true;
  switch (m.Msg) {
    case WM_PAINT:
    case WM_PRINT:
      return HandleSkinPaint(this, m);
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(WindowHandle, &r);
      // The background is filled with the skin's face colour, and erasing is reported done.
      FillFace(HDC(m.WParam), r);
      m.Result = 1;
      return false;
    }
  }
  return true;
}

void TSkinTabSheet::DrawControl(HDC dc, const RECT& r) {
  FillFace(dc, r);
  // The sheet's own painting was skipped, and with it the painting of its windowless controls.
  if (auto* w = As<TWinControl>(Control)) w->PaintControls(dc);
}

// ---- page controls that take tab backgrounds ----

namespace {
const char* const BackgroundProperties[] = {"TabBackGround", "TabBackGroundActive"};
}  // namespace

void TSkinAdvPage::AttachControl(TSkinnerForm* form, TSkinData* data, bool setColour, TCanvas* canvas) {
  if (Attached) return;
  TSkinControl::AttachControl(form, data, setColour, canvas);
  if (PageMode == BuildBackgroundsMode) BuildBackgrounds();
  Attached = true;
}

void TSkinAdvPage::BuildBackgrounds() {
  TDataSkinBorder* tabs = SkinData ? SkinData->Tabs : nullptr;
  if (!tabs || !Control) return;
  // Index 0 fills TabBackGround with frame 1, and index 1 fills TabBackGroundActive with frame 2;
  // each is a 100 by 21 rendering of the skin's tab image, and the temporary bitmap is freed after
  // Assign.
  for (int i = 0; i < 2; ++i) {
    auto* target = As<TBitmap>(GetObjectPropByName(Control, BackgroundProperties[i]));
    if (!target) continue;
    std::unique_ptr<TBitmap> b(
        BuildSkinBitmap(RECT{0, 0, 100, 21}, tabs->Bitmap, tabs->Margins, false, tabs->Tile, tabs->FrameCount, i + 1));
    target->Assign(b.get());
  }
}

void TSkinAdvPage::SkinChanged() {
  if (PageMode == BuildBackgroundsMode) BuildBackgrounds();
  TSkinControl::SkinChanged();
}

void TSkinAdvPage::Detach() {
  // The background bitmaps are emptied to 0 by 0, not restored.
  if (Control)
    for (const char* name : BackgroundProperties)
      if (auto* target = As<TBitmap>(GetObjectPropByName(Control, name))) target->SetSize(0, 0);
  TSkinControl::Detach();
}

void TSkinAdvPage::Notification(TComponent* c, TOperation op) {
  TSkinControl::Notification(c, op);
  if (op == opRemove && c == Scroller) Scroller = nullptr;
}

void TSkinAdvPage::DrawControl(HDC dc, const RECT& r) {
  (void)dc;
  (void)r;
  // Paints nothing; it only makes sure the tab row's scroll arrows get a skinner once they exist.
  if (Scroller) return;
  if (HWND arrows = ArrowsOf(WindowHandle)) Scroller = SkinArrows(this, arrows);
}
