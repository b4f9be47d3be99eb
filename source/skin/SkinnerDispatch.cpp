/*
 * Decides which skinner, if any, each control of a form or each plain child window gets, and
 * attaches it. Three ordered tables drive the choice. A control's class can be named in the skin
 * data's Skin3rd lines, which map it to a kind row. Otherwise its class is matched against the
 * class rows. A window with no object is matched by its window class and style. TControlDispatch
 * walks components, tab order, child controls and child windows, and sends each one through
 * SkinControl or SkinChildWindow. A row either attaches its rule's skinner or runs its own action,
 * which calls back into the dispatch. TDispatchSkinning hands this dispatch to the form skinners.
 */
#include "SkinnerDispatch.h"

#include <commctrl.h>

#include <functional>
#include <vector>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Menus.h"
#include "SkinImageUtils.h"
#include "SkinManage.h"
#include "SkinnerBox.h"
#include "SkinnerButton.h"
#include "SkinnerCheck.h"
#include "SkinnerCombo.h"
#include "SkinnerControl.h"
#include "SkinnerData.h"
#include "SkinnerEdit.h"
#include "SkinnerForm.h"
#include "SkinnerHeader.h"
#include "SkinnerMediaPlayer.h"
#include "SkinnerMenuButton.h"
#include "SkinnerScroll.h"
#include "SkinnerTabs.h"
#include "SkinnerTrackBar.h"
#include "Strings.h"

namespace {

// ---- gates ----

constexpr int NoGate = -1;
// A SkinControls member that must be set (NoGate: none), and whether the skin must have its Tabs element.
struct TGate {
  // Either a TSkinControlType cast to int or NoGate.
  int Kind;
  bool Tabs;
};
constexpr TGate Ungated{NoGate, false};
constexpr TGate Gate(TSkinControlType kind) { return TGate{int(kind), false}; }
constexpr TGate GateWithTabs(TSkinControlType kind) { return TGate{int(kind), true}; }

// Both parts must hold. For example, GateWithTabs(xcTab) needs the skin to have xcTab and a set
// Tabs element.
bool GateHolds(TSkinData* data, const TGate& g) {
  return (g.Kind == NoGate || data->Has(TSkinControlType(g.Kind))) && (!g.Tabs || data->Tabs);
}

// Splits names at each '|' and compares each piece to text exactly and case-sensitively. For
// example, text "TSPINBUTTON" against "TUPDOWN|TSPINBUTTON" fails on the first piece, then matches
// the remainder. An empty names string never matches.
bool AnyOf(const std::string& text, const char* names) {
  std::string rest = names;
  // When find gives npos, rest becomes empty after the last piece and the loop ends.
  for (size_t at; !rest.empty(); rest = at == std::string::npos ? std::string() : rest.substr(at + 1)) {
    at = rest.find('|');
    if (text == rest.substr(0, at)) return true;
  }
  return false;
}

// Walks from the control's own class up through every ancestor, so a row naming a base class also
// matches every class derived from it.
bool InheritsFromAny(TControl* control, const char* names) {
  for (const TClassInfo* c = &control->ClassInfo(); c; c = c->Parent())
    if (AnyOf(c->Name(), names)) return true;
  return false;
}

TWinControl* Windowed(TControl* c) { return As<TWinControl>(c); }

// A control without a window yields an empty list, so loops over its children do nothing.
std::vector<TControl*> ChildControls(TControl* control) {
  auto* w = Windowed(control);
  return w ? w->ControlList() : std::vector<TControl*>();
}

// A control of a scrolling kind: a window with a scroll bar style, or a memo.
bool IsScrollingControl(TControl* control) {
  // A memo counts by class even before it has a window. Any other control needs an allocated
  // handle, because the scroll bits are read from the live window style.
  auto* w = Windowed(control);
  if (!w) return false;
  if (InheritsFromAny(control, "TMemo")) return true;
  return w->HandleAllocated() && (GetWindowLongA(w->Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
}

// ---- the skinners: class name and factory (null while the skinner is not part of the engine) ----

struct TSkinnerKind {
  const char* Name;
  TSkinnerFactory Make;
};
// Every skinner name a rule can use is looked up here. A name missing from this table gets a null
// factory, so nothing is attached for it.
const TSkinnerKind SkinnerKinds[] = {
    {"TSkinButton", MakeSkinner<TSkinButton>},
    {"TSkinBitButton", MakeSkinner<TSkinBitButton>},
    {"TSkinCheckBox", MakeSkinner<TSkinCheckBox>},
    {"TSkinRadioButton", MakeSkinner<TSkinRadioButton>},
    {"TSkinObjImage", MakeSkinner<TSkinObjImage>},
    {"TSkinGroupBox", MakeSkinner<TSkinGroupBox>},
    {"TSkinBox", MakeSkinner<TSkinBox>},
    {"TSkinBoxH", MakeSkinner<TSkinBoxH>},
    {"TSkinMenuButton", MakeSkinner<TSkinMenuButton>},
    {"TSkinSpeedButton", MakeSkinner<TSkinSpeedButton>},
    {"TSkinMP", MakeSkinner<TSkinMP>},
    {"TSkinTab", MakeSkinner<TSkinTab>},
    {"TSkinTabBtn", MakeSkinner<TSkinTabBtn>},
    {"TSkinTab31", MakeSkinner<TSkinTab31>},
    {"TSkinTabSheet", MakeSkinner<TSkinTabSheet>},
    {"TSkinAdvPage", MakeSkinner<TSkinAdvPage>},
    {"TSkinTrackBar", MakeSkinner<TSkinTrackBar>},
    {"TSkinUpDown", MakeSkinner<TSkinUpDown>},
    {"TSkinProgress", MakeSkinner<TSkinProgress>},
    {"TSkinEdit", MakeSkinner<TSkinEdit>},
    {"TSkinComBox", MakeSkinner<TSkinComBox>},
    {"TSkinDateTime", MakeSkinner<TSkinDateTime>},
    {"TSkinScrollbar", MakeSkinner<TSkinScrollbar>},
    {"TSkinListView", MakeSkinner<TSkinListView>},
    {"TSkinSizer", MakeSkinner<TSkinSizer>},
    {"TSkinHeader", MakeSkinner<TSkinHeader>},
};

// Exact, case-sensitive lookup. An empty or unknown name gives null, which is how rules with an
// empty skinner name attach nothing.
TSkinnerFactory FactoryOf(const char* name) {
  for (const TSkinnerKind& k : SkinnerKinds)
    if (std::string(k.Name) == name) return k.Make;
  return nullptr;
}

// ---- the rows' own work ----

void SkinChildrenThenAttach(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  // Children are skinned before the container gets its own skinner.
  d.SkinChildren(c);
  d.Attach(c, r);
}

// The control itself is left unskinned; only its children go through the dispatch.
void ChildrenOnly(TControlDispatch& d, TControl* c, const TSkinRule&) { d.SkinChildren(c); }

// The children are attached directly as radio buttons rather than through SkinControl, so the
// checks there (disable tag, already skinned, window creation) are not applied to them.
void RadioGroupOfOurs(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  for (TControl* child : ChildControls(c)) d.Attach(child, TControlDispatch::Rule("TSkinRadioButton"));
  d.Attach(c, r);
}

// The box is attached first; its children then go through the full SkinControl path with no parent
// passed.
void NavigatorBox(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  d.Attach(c, r);
  for (TControl* child : ChildControls(c)) d.SkinControl(child, nullptr);
}

// Skins the embedded form, then every control component it owns.
void EmbeddedForm(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  d.Attach(c, r);
  d.SkinComponents(c);
}

// A tool bar: flat, with the skin's custom drawing where it has none of its own, and its menu's items
// drawn by the skin.
void ToolBar(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  // Flat is set before attaching, so the skinner sees the flat bar. The draw hook and the menu
  // items apply only when the control really is a TToolBar.
  SetPropByText(c, "Flat", "True");
  auto* bar = As<TToolBar>(c);
  if (bar) d.Form()->HookToolbarDraw(bar);
  d.Attach(c, r);
  if (bar && bar->GetMenu()) d.Form()->SetMenuItemsOwnerDraw(bar->GetMenu()->Items(), true);
}

// A tool button gets no skinner, but the items of its menu are drawn by the skin; only when the
// window's frame is skinned.
void ToolButtonMenu(TControlDispatch& d, TControl* c, const TSkinRule&) {
  // A tool button without a menu item, or on a form whose frame is not skinned, gets nothing.
  auto* button = As<TToolButton>(c);
  if (button && button->GetMenuItem() && d.Form()->FrameSkinned())
    d.Form()->SetMenuItemsOwnerDraw(button->GetMenuItem(), true);
}

// A control with a combo button is skinned as a combo box, one without as an edit (as a plain window).
void ButtonedEdit(TControlDispatch& d, TControl* c, const TSkinRule&) {
  // One button gives a combo skinner, zero gives an edit skinner attached through the window
  // handle, and any other count gives nothing. Each case also depends on the skin having that
  // element.
  const int buttons = GetOrdPropByName(c, "NumButtons");
  if (buttons == 1 && d.Data()->Has(xcCombo)) d.Attach(c, TControlDispatch::Rule("TSkinComBox"));
  if (buttons == 0 && d.Data()->Has(xcEdit))
    if (auto* w = Windowed(c)) d.AttachWindow(w->Handle(), TControlDispatch::Rule("TSkinEdit"));
}

void TransparentThenAttach(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  // Transparent is set before attaching, so the skinner is made for a transparent control.
  SetPropByText(c, "Transparent", "True");
  d.Attach(c, r);
}

// An edit only when the control draws a frame (its window and client rectangles differ).
void EditIfFramed(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  // A windowless control is skipped. The client rectangle starts at 0,0, so its right and bottom
  // are the client size. For example, a window 100x20 with a 96x16 client area is framed and gets
  // the edit skinner; a 100x20 client area does not.
  auto* w = Windowed(c);
  if (!w) return;
  RECT wr, cr;
  GetWindowRect(w->Handle(), &wr);
  GetClientRect(w->Handle(), &cr);
  if (wr.right - wr.left != cr.right || wr.bottom - wr.top != cr.bottom) d.Attach(c, r);
}

void BitButtonKind(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  // The class name is compared lower case and the Kind property by its enum text. Only that pair
  // switches to the menu button skinner.
  if (LowerText(c->ClassName()) == "tcxbutton" && GetEnumPropText(c, "Kind") == "cxbkDropDownButton")
    d.Attach(c, TControlDispatch::Rule("TSkinMenuButton"));
  else
    d.Attach(c, r);
}

void PngBitButton(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  // The prepare callback runs before AttachControl, so the picture property is already set while
  // attaching. It applies only when the made skinner is a TSkinBitButton.
  d.Attach(c, r, r.SetColour, [](TSkinControl* s) {
    if (auto* b = As<TSkinBitButton>(s)) b->PictureProperty = "PngImage";
  });
}

// An extended combo box: the skinner draws its arrow over the edit part.
void ExtendedComboBox(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  d.Attach(c, r, r.SetColour, [](TSkinControl* s) {
    if (auto* combo = As<TSkinComBox>(s)) combo->ExMode = true;
  });
}

// Unlike SkinChildrenThenAttach, the scroll skinner is attached before the children are visited.
void ScrollbarThenChildren(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  d.Attach(c, r);
  d.SkinChildren(c);
}

void SingleScrollbar(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  // Mode is set to 1 before the skinner attaches.
  d.Attach(c, r, r.SetColour, [](TSkinControl* s) { s->Mode = 1; });
}

// The control itself gets no skinner. Only its direct children of a scrolling kind get one, and
// grandchildren are not visited.
void EmbeddedScrollbars(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  for (TControl* child : ChildControls(c))
    if (IsScrollingControl(child)) d.Attach(child, r);
}

// The buttons of a group: the framed family's own glyph controls take a glyph strip, the others a
// check or radio skinner.
void GroupButtons(TControlDispatch& d, TControl* c, bool radio) {
  // A "TFC" anywhere in the upper-case class name selects the glyph controls. Their Kind values 2
  // for radio and 1 for check match the GlyphStrip rows used for those classes.
  const bool framedFamily = UpperCase(c->ClassName()).find("TFC") != std::string::npos;
  for (TControl* child : ChildControls(c)) {
    if (framedFamily)
      d.Attach(child, TControlDispatch::Rule("TSkinObjImage"), true,
               [radio](TSkinControl* s) { static_cast<TSkinObjImage*>(s)->Kind = radio ? 2 : 1; });
    else
      d.Attach(child, TControlDispatch::Rule(radio ? "TSkinRadioButton" : "TSkinCheckBox"));
  }
}

// The buttons are skinned only when the skin has radio buttons; the group itself is always
// attached, since its row's gate already held.
void RadioGroupKind(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  if (d.Data()->Has(xcRadioButton)) GroupButtons(d, c, true);
  d.Attach(c, r);
}

// The buttons depend on the radio button element and the group on the group box element, each
// checked here beyond the row's panel gate.
void CheckGroupKind(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  if (d.Data()->Has(xcRadioButton)) GroupButtons(d, c, false);
  if (d.Data()->Has(xcGroupBox)) d.Attach(c, r);
}

// Kind is the template argument written into TSkinObjImage::Kind: 1, 2 and 3 in the class rows.
// The cast relies on the rule naming TSkinObjImage.
template <int Kind>
void GlyphStrip(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  d.Attach(c, r, r.SetColour, [](TSkinControl* s) { static_cast<TSkinObjImage*>(s)->Kind = Kind; });
}

// A tab control that is no page control: its skinner paints the control's windowless children too.
void OwnTabControl(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  // The mode is set before attaching so the skinner starts out painting the control's windowless
  // children.
  d.Attach(c, r, r.SetColour, [](TSkinControl* s) { s->Mode = TSkinTab::PaintsChildrenMode; });
}

// The page mode is set before attaching, as with the other prepare callbacks.
void AdvPageControl(TControlDispatch& d, TControl* c, const TSkinRule& r) {
  d.Attach(c, r, r.SetColour,
           [](TSkinControl* s) { static_cast<TSkinAdvPage*>(s)->PageMode = TSkinAdvPage::BuildBackgroundsMode; });
}

// ---- windows without an object ----

void ChildWindowsThenAttach(TControlDispatch& d, HWND w, const TSkinRule& r) {
  // Child windows get their skinners before the dialog window does.
  d.SkinChildWindows(w);
  d.AttachWindow(w, r);
}

// The panel window gets no skinner of its own. Its child windows are skinned, and when a VCL
// control owns the handle it takes the skin's ButtonFace colour.
void PanelWindow(TControlDispatch& d, HWND w, const TSkinRule&) {
  d.SkinChildWindows(w);
  if (TWinControl* c = FindVclControl(w)) c->SetColor(d.Data()->ButtonFace);
}

// Same colouring as PanelWindow, but the child windows are not visited.
void SilentPanelWindow(TControlDispatch& d, HWND w, const TSkinRule&) {
  if (TWinControl* c = FindVclControl(w)) c->SetColor(d.Data()->ButtonFace);
}

// The skinner goes on the window's first child, not on the window itself; without a child nothing
// happens.
void FirstChildWindow(TControlDispatch& d, HWND w, const TSkinRule& r) {
  if (HWND child = GetWindow(w, GW_CHILD)) d.AttachWindow(child, r);
}

// The factory is resolved from the name, so R("") gives a rule that attaches nothing and only runs
// its action, if any.
TSkinRule R(const char* skinner, bool setColour = false, TControlAction action = nullptr) {
  return TSkinRule{skinner, FactoryOf(skinner), setColour, action, nullptr};
}
// Window rules never set colour and carry no control action.
TSkinRule W(const char* skinner, TWindowAction action = nullptr) {
  return TSkinRule{skinner, FactoryOf(skinner), false, nullptr, action};
}

// ---- by class of ours (the first row that matches and whose gate holds) ----

enum TMatch { mInherits, mClassText, mScrolling };
// One class row: how it matches, an optional extra test, the gate, and the rule to apply.
struct TClassRow {
  // mScrolling ignores Names and tests the control's scroll style instead.
  TMatch How;
  const char* Names;       // "|" between names
  bool (*Also)(TControl*);  // a further condition, or null
  TGate Gate;
  TSkinRule Rule;
};

// A missing Style property gives empty text, which counts as not button style.
bool PageInButtonStyle(TControl* c) {
  const std::string style = GetEnumPropText(c, "Style");
  return !style.empty() && style != "tsTabs";
}
bool NotAPageControl(TControl* c) { return !InheritsFromAny(c, "TPageControl"); }

// Our page control stands for the platform's tab controls, our check box, combo box, list view and
// memo for their abstract bases.
const std::vector<TClassRow>& ClassRows() {
  // The first row that matches, passes Also and has its gate hold wins. A row whose gate fails
  // lets the search continue to later rows. Order therefore matters: the catch-all mScrolling row
  // sits after the specific scroll classes but before TButton and TCustomEdit, so a control with
  // scroll styles gets the scrollbar skinner ahead of those rows. Rows with an empty skinner
  // (TToolButton, TMVCPANEL, TDCEDIT) only run their action.
  static const std::vector<TClassRow> rows = {
      {mInherits, "TTabControl", NotAPageControl, GateWithTabs(xcTab), R("TSkinTab", false, OwnTabControl)},
      {mInherits, "TPageControl", PageInButtonStyle, GateWithTabs(xcTab), R("TSkinTabBtn")},
      {mInherits, "TPageControl", nullptr, GateWithTabs(xcTab), R("TSkinTab")},
      {mInherits, "TToolButton", nullptr, Ungated, R("", false, ToolButtonMenu)},
      {mClassText, "TTABSET", nullptr, GateWithTabs(xcTab), R("TSkinTab31")},
      {mInherits, "TTabSheet", nullptr, GateWithTabs(xcTab), R("TSkinTabSheet")},
      {mClassText, "TTABBEDNOTEBOOK", nullptr, GateWithTabs(xcTab), R("TSkinTab")},
      {mClassText, "TMVCPANEL", nullptr, Ungated, R("", false, ChildrenOnly)},
      {mInherits, "TCheckBox", nullptr, Gate(xcCheckBox), R("TSkinCheckBox")},
      {mInherits, "TTrackBar", nullptr, Gate(xcTrackBar), R("TSkinTrackBar")},
      {mClassText, "TUPDOWN|TSPINBUTTON", nullptr, Gate(xcSpin), R("TSkinUpDown")},
      {mClassText, "TMEDIAPLAYER", nullptr, Gate(xcButton), R("TSkinMP")},
      {mInherits, "TCustomRadioGroup", nullptr, Gate(xcRadioButton), R("TSkinGroupBox", true, RadioGroupOfOurs)},
      {mClassText, "TDBNAVIGATOR", nullptr, Gate(xcPanel), R("TSkinBox", true, NavigatorBox)},
      {mClassText, "TFCDBCHECKBOX|TFCCHECKBOX", nullptr, Gate(xcCheckBox), R("TSkinObjImage", true, GlyphStrip<1>)},
      {mClassText, "TFCRADIOBUTTON|TFCDBRADIOBUTTON", nullptr, Gate(xcRadioButton),
       R("TSkinObjImage", true, GlyphStrip<2>)},
      {mClassText, "TCXDBCHECKBOX|TCXCHECKBOX", nullptr, Gate(xcCheckBox), R("TSkinObjImage", true, GlyphStrip<3>)},
      // The group takes the face colour it is painted in, so that the labels inside (which paint their
      // parent's colour) show the same face instead of a box of their own.
      {mInherits, "TCustomGroupBox", nullptr, Gate(xcPanel), R("TSkinGroupBox", true, SkinChildrenThenAttach)},
      {mInherits, "TRadioButton", nullptr, Gate(xcRadioButton), R("TSkinRadioButton")},
      {mInherits, "TToolBar", nullptr, Gate(xcToolbar), R("TSkinBox", false, ToolBar)},
      {mClassText, "TTNTCOMBOBOX", nullptr, Gate(xcCombo), R("TSkinComBox")},
      {mInherits, "TComboBox", nullptr, Gate(xcCombo), R("TSkinComBox")},
      {mClassText, "TRICHEDIT|TWWDBRICHEDIT|TDXDBMEMO", nullptr, Gate(xcScrollbar), R("TSkinScrollbar")},
      {mInherits, "TCustomPanel", nullptr, Gate(xcPanel), R("TSkinBox", true, SkinChildrenThenAttach)},
      {mClassText, "TDXTREELIST|TDXDBTREELIST|TDXDBGRID", nullptr, Gate(xcScrollbar), R("TSkinScrollbar")},
      {mInherits, "TListView", nullptr, Gate(xcScrollbar), R("TSkinListView")},
      {mInherits, "TMemo", nullptr, Gate(xcScrollbar), R("TSkinScrollbar")},
      {mScrolling, "", nullptr, Gate(xcScrollbar), R("TSkinScrollbar")},
      {mInherits, "TButton", nullptr, Gate(xcButton), R("TSkinButton")},
      {mInherits, "TCustomEdit", nullptr, Gate(xcEdit), R("TSkinEdit")},
      {mInherits, "TCustomForm", nullptr, Ungated, R("TSkinBox", true, EmbeddedForm)},
      {mClassText, "TDCEDIT|TDCDBEDIT", nullptr, Ungated, R("", false, ButtonedEdit)},
  };
  return rows;
}

// Dispatches on How; only mClassText uses the upper-cased class text.
bool RowMatches(const TClassRow& row, TControl* control, const std::string& classText) {
  switch (row.How) {
    case mInherits: return InheritsFromAny(control, row.Names);
    case mClassText: return AnyOf(classText, row.Names);
    case mScrolling: return IsScrollingControl(control);
  }
  return false;
}

// ---- by the skin data's Skin3rd rows ----

struct TKindRow {
  // The lower-case kind text that follows '=' in a Skin3rd line.
  const char* Kind;
  TGate Gate;
  TSkinRule Rule;
};

// Once a class is named in Skin3rd, only its kind row decides. A failed gate or an unknown kind
// leaves it unskinned, and "nil" matches a rule that attaches nothing.
const std::vector<TKindRow>& KindRows() {
  static const std::vector<TKindRow> rows = {
      {"nil", Ungated, R("")},
      {"combobox", Gate(xcCombo), R("TSkinComBox")},
      {"comboboxex", Gate(xcCombo), R("TSkinComBox", false, ExtendedComboBox)},
      {"edit", Gate(xcEdit), R("TSkinEdit", false, EditIfFramed)},
      {"radiobutton", Gate(xcRadioButton), R("TSkinRadioButton")},
      {"panel", Gate(xcPanel), R("TSkinBox", true, TransparentThenAttach)},
      {"trackbar", Gate(xcButton), R("TSkinTrackBar", false, TransparentThenAttach)},
      {"button", Gate(xcButton), R("TSkinButton")},
      {"datetimepicker", Gate(xcCombo), R("TSkinDateTime")},
      {"mediaplayer", Gate(xcButton), R("TSkinMP")},
      {"bitbtn", Gate(xcButton), R("TSkinBitButton", false, BitButtonKind)},
      {"pngbitbtn", Gate(xcButton), R("TSkinBitButton", false, PngBitButton)},
      {"pngspeedbutton", Gate(xcButton), R("TSkinSpeedButton", false, PngBitButton)},
      {"menubtn", Gate(xcButton), R("TSkinMenuButton")},
      {"speedbutton", Gate(xcSpeedButton), R("TSkinSpeedButton")},
      {"tab", GateWithTabs(xcTab), R("TSkinTab")},
      {"progress", Gate(xcProgress), R("TSkinProgress")},
      {"scrollbar", Gate(xcScrollbar), R("TSkinScrollbar", false, ScrollbarThenChildren)},
      {"singlescrollbar", Gate(xcScrollbar), R("TSkinScrollbar", false, SingleScrollbar)},
      {"embedscrollbar", Gate(xcScrollbar), R("TSkinScrollbar", false, EmbeddedScrollbars)},
      {"container", Ungated, R("", false, ChildrenOnly)},
      {"groupbox", Gate(xcGroupBox), R("TSkinGroupBox", true)},
      {"advpagecontrol", Gate(xcTab), R("TSkinAdvPage", true, AdvPageControl)},
      {"radiogroup", Gate(xcGroupBox), R("TSkinGroupBox", true, RadioGroupKind)},
      {"checkgroup", Gate(xcPanel), R("TSkinGroupBox", true, CheckGroupKind)},
      {"checkbox", Gate(xcCheckBox), R("TSkinCheckBox")},
  };
  return rows;
}

// ---- by window class, for windows without an object ----

struct TWindowRow {
  // Matched against the lower-cased window class name.
  const char* Classes;       // lower case, "|" between names
  bool (*Also)(LONG style);  // a further condition, or null
  TGate Gate;                // the row decides; its skinner is made only when the gate holds
  TSkinRule Rule;
};

// Owner drawn only when every bit of BS_OWNERDRAW is set.
bool NotOwnerDrawn(LONG style) { return (style & BS_OWNERDRAW) != BS_OWNERDRAW; }
bool GroupOrBitmapButton(LONG style) {
  // Tested on the low style bits. For example, a style whose low bits are 7 matches here, and its
  // row then attaches nothing.
  return NotOwnerDrawn(style) && ((style & 7) == 7 || (style & BS_BITMAP));
}
// For example, low bits 3 fail the group test above, since 3 & 7 is not 7, but pass here because 3
// & 2 is nonzero.
bool CheckButton(LONG style) { return NotOwnerDrawn(style) && ((style & 2) || (style & 5) == 5); }
bool RadioButtonStyle(LONG style) { return NotOwnerDrawn(style) && ((style & 9) == 9 || (style & 4)); }
bool PushButton(LONG style) { return NotOwnerDrawn(style); }
// Compares the low two bits, so only simple combos are excluded.
bool NotSimpleCombo(LONG style) { return (style & 3) != CBS_SIMPLE; }
// A scroll bar with a tab stop matches no row and stays unskinned.
bool NoTabStop(LONG style) { return !(style & WS_TABSTOP); }
bool NotOwnerDrawnTabs(LONG style) { return !(style & TCS_OWNERDRAWFIXED); }

// The first row whose class and style test match decides. If its gate fails the window gets
// nothing, and later rows are not tried. That is why the four button rows run from narrowest to
// widest, with PushButton accepting any button that is not owner drawn.
const std::vector<TWindowRow>& WindowRows() {
  static const std::vector<TWindowRow> rows = {
      {"button", GroupOrBitmapButton, Ungated, W("")},
      {"button", CheckButton, Gate(xcCheckBox), W("TSkinCheckBox")},
      {"button", RadioButtonStyle, Gate(xcRadioButton), W("TSkinRadioButton")},
      {"button", PushButton, Gate(xcButton), W("TSkinButton")},
      {"combobox", NotSimpleCombo, Gate(xcCombo), W("TSkinComBox")},
      {"comboboxex32", nullptr, Gate(xcCombo), W("TSkinComBox", FirstChildWindow)},
      {"scrollbar", NoTabStop, Ungated, W("TSkinSizer")},
      {"systreeview32", nullptr, Ungated, W("")},
      {"#32770", NoTabStop, Ungated, W("TSkinBoxH", ChildWindowsThenAttach)},
      {"tpanel|ttntpanel.unicodeclass|ttntsilentpaintpanel.unicodeclass", nullptr, Ungated, W("", PanelWindow)},
      {"tcheckbox", nullptr, Gate(xcCheckBox), W("TSkinCheckBox")},
      {"tcombobox", nullptr, Gate(xcCombo), W("TSkinComBox")},
      {"tbutton", nullptr, Gate(xcButton), W("TSkinButton")},
      {"tprogressbar", nullptr, Ungated, W("TSkinProgress")},
      {"tsilentpaintpanel", nullptr, Ungated, W("", SilentPanelWindow)},
      {"systabcontrol32", NotOwnerDrawnTabs, Gate(xcTab), W("TSkinTab")},
      {"toolbarwindow32", nullptr, Ungated, W("TSkinBoxH")},
      {"edit", nullptr, Gate(xcEdit), W("TSkinEdit")},
  };
  return rows;
}

// Returned for unknown names; its null factory makes Attach and AttachWindow do nothing.
const TSkinRule NoRule = TSkinRule{"", nullptr, false, nullptr, nullptr};

}  // namespace

// ---- choosing ----

std::string Skin3rdKind(TSkinData* data, const std::string& classText) {
  // The key is the lower-cased class text followed by '='. The first Skin3rd line starting with it
  // gives the lower-cased text after its first '=', capped at 50 characters. For example,
  // "TMyEdit=Edit" with class text "TMYEDIT" gives "edit". No match gives an empty string.
  const std::string key = LowerText(classText) + "=";
  for (const std::string& line : data->GetSkin3rd()) {
    const std::string lower = LowerText(line);
    if (lower.rfind(key, 0) == 0) return lower.substr(lower.find('=') + 1, 50);
  }
  return std::string();
}

// named reports whether any Skin3rd line names the class. Callers use it to skip the class rows
// even when this returns null.
const TSkinRule* ChooseByKind(TSkinData* data, const std::string& classText, bool& named) {
  const std::string key = LowerText(classText) + "=";
  named = false;
  for (const std::string& line : data->GetSkin3rd())
    if (LowerText(line).rfind(key, 0) == 0) named = true;
  if (!named) return nullptr;
  const std::string kind = Skin3rdKind(data, classText);
  for (const TKindRow& row : KindRows())
    if (kind == row.Kind) return GateHolds(data, row.Gate) ? &row.Rule : nullptr;
  return nullptr;
}

// Unlike the kind and window choices, a row whose gate fails lets later rows be tried.
const TSkinRule* ChooseByClass(TSkinData* data, TControl* control, const std::string& classText) {
  for (const TClassRow& row : ClassRows())
    if (RowMatches(row, control, classText) && (!row.Also || row.Also(control)) && GateHolds(data, row.Gate))
      return &row.Rule;
  return nullptr;
}

// The style is read once and handed to each row's extra test.
const TSkinRule* ChooseByWindowClass(TSkinData* data, HWND window) {
  const std::string cls = LowerText(GetClassNameText(window));
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  for (const TWindowRow& row : WindowRows())
    if (AnyOf(cls, row.Classes) && (!row.Also || row.Also(style))) return GateHolds(data, row.Gate) ? &row.Rule : nullptr;
  return nullptr;
}

namespace {
// These classes never reach the class rows, though a Skin3rd line can still name them, because the
// kind check comes first.
bool SkippedByClassText(const std::string& classText) {
  return AnyOf(classText, "TDBCOMBOBOXEH|TFRDESIGNERPAGE|TFRPBOX");
}
}  // namespace

// Makes the same table choice as SkinControl without attaching anything. It skips the parent,
// already-skinned, window and OnSkinControl steps. An action-only rule gives an empty name.
std::string PlannedSkinner(TSkinData* data, TControl* control) {
  if (!control || control->GetTag() == data->GetDisableTag()) return std::string();
  const std::string classText = UpperCase(control->ClassName());
  bool named;
  const TSkinRule* rule = ChooseByKind(data, classText, named);
  // Mirrors SkinControl: a named class never falls back to the class rows.
  if (!named && !SkippedByClassText(classText)) rule = ChooseByClass(data, control, classText);
  return rule ? rule->Skinner : std::string();
}

// A null window gives an empty name.
std::string PlannedWindowSkinner(TSkinData* data, HWND window) {
  const TSkinRule* rule = window ? ChooseByWindowClass(data, window) : nullptr;
  return rule ? rule->Skinner : std::string();
}

// ---- the dispatch ----

TControlDispatch::TControlDispatch(TSkinnerForm* form, TSkinData* data) : FForm(form), FData(data) {}

// Plain rules, one per entry of SkinnerKinds, built once with no colour setting and no action. The
// returned reference points into a static table and stays valid.
const TSkinRule& TControlDispatch::Rule(const char* skinner) {
  static const std::vector<TSkinRule> rules = [] {
    std::vector<TSkinRule> v;
    for (const TSkinnerKind& k : SkinnerKinds) v.push_back(TSkinRule{k.Name, k.Make, false, nullptr, nullptr});
    return v;
  }();
  for (const TSkinRule& r : rules)
    if (std::string(r.Skinner) == skinner) return r;
  return NoRule;
}

// A form that is a windowed control takes the VCL path; any other form is skinned window by
// window.
void TControlDispatch::SkinWindowControls(TControl* form, HWND window) {
  FForm->PurgeDetachedControls();
  if (auto* w = As<TWinControl>(form))
    SkinFormControls(w);
  else
    SkinChildWindows(window);
}

// Purged again because this is also called on its own. After the owned components, every windowed
// control in tab order not yet skinned is visited. IsWindowSkinned counts a control without a
// handle as skinned, so such controls are passed over here.
void TControlDispatch::SkinFormControls(TWinControl* form) {
  FForm->PurgeDetachedControls();
  SkinComponents(form);
  if (FData->Has(xcPopupMenu)) FForm->SetPopupMenusOwnerDraw(form, true);
  std::vector<TWinControl*> tabOrder;
  form->GetTabOrderList(tabOrder);
  for (TWinControl* w : tabOrder)
    if (!IsWindowSkinned(w)) SkinControl(w, form);
}

// Loops over a local vector. Components that are not controls are skipped, and the owner is passed
// as parent only when it is itself a control.
void TControlDispatch::SkinComponents(TComponent* owner) {
  const std::vector<TComponent*> components = owner->ComponentList();
  for (TComponent* c : components)
    if (auto* control = As<TControl>(c)) SkinControl(control, As<TControl>(owner));
}

void TControlDispatch::SkinChildren(TControl* control) {
  for (TControl* child : ChildControls(control)) SkinControl(child, control);
}

// A windowed control without a handle reports true, so callers leave it alone. Otherwise the
// disable tag or a reply of 1 to SM_ISSKINNED counts.
bool TControlDispatch::IsWindowSkinned(TControl* control) {
  auto* w = Windowed(control);
  if (w && !w->HandleAllocated()) return true;
  return control->GetTag() == FData->GetDisableTag() || control->Perform(SM_ISSKINNED) == 1;
}

// Asks the control first, then looks for a skinner on the form that already holds this control.
bool TControlDispatch::IsControlSkinned(TControl* control) {
  if (!control) return false;
  if (control->Perform(SM_ISSKINNED) == 1) return true;
  for (TSkinControl* s : FForm->ControlSkinners())
    if (s->Control == control) return true;
  return false;
}

// Only for class names containing radiogroup or checkgroup, in any case. The children take the
// disable tag, so when they are reached later they stay unskinned too.
void TControlDispatch::PropagateDisableTag(TControl* control) {
  const std::string cls = LowerText(control->ClassName());
  if (cls.find("radiogroup") == std::string::npos && cls.find("checkgroup") == std::string::npos) return;
  for (TControl* child : ChildControls(control)) child->SetTag(FData->GetDisableTag());
}

// The order of steps matters. The disable tag is handled first, then parentless or already skinned
// controls are dropped, then the window is made. After that an OnSkinControl handler takes over
// the whole choice; without one, the Skin3rd kind decides, then the class rows.
void TControlDispatch::SkinControl(TControl* control, TControl* parent) {
  if (!control) return;
  if (control->GetTag() == FData->GetDisableTag()) {
    PropagateDisableTag(control);
    return;
  }
  // A control without a parent is never skinned.
  if (!control->GetParent() || IsControlSkinned(control)) return;
  const std::string classText = UpperCase(control->ClassName());
  if (auto* w = Windowed(control)) {
    // A hidden control that makes its window when first shown is skinned then (the form skinner
    // hears of the new window), not made now.
    if (w->WindowDeferred()) return;
    // The window must exist before attaching, because skinners and the scroll and frame tests read
    // the live handle.
    try {
      w->HandleNeeded();
    } catch (...) {
      return;  // a control that cannot make its window stays as it is
    }
  }
  // When a handler is set, the tables are never consulted, even if the handler makes nothing.
  if (FData->OnSkinControl) {
    TComponent* made = nullptr;
    FData->OnSkinControl(FForm, FData, As<TControl>(parent), control, classText, made);
    if (auto* skinner = As<TSkinControl>(made))
      if (!FForm->RegisterControl(skinner)) {
        // Attached only when RegisterControl returns false. Panels then have their children
        // skinned, since no table action will do it.
        skinner->AttachControl(FForm, FData, skinner->SetColour, FForm->ControlCanvas());
        if (As<TCustomPanel>(control)) SkinChildren(control);
      }
    return;
  }
  bool named;
  const TSkinRule* rule = ChooseByKind(FData, classText, named);
  if (!named) {
    if (SkippedByClassText(classText)) return;
    rule = ChooseByClass(FData, control, classText);
  }
  if (!rule) return;
  // An action replaces the plain attach and calls Attach itself where it wants a skinner.
  if (rule->Action)
    rule->Action(*this, control, *rule);
  else
    Attach(control, *rule);
}

// Uses the rule's own colour setting and no prepare step.
TSkinControl* TControlDispatch::Attach(TControl* control, const TSkinRule& rule) {
  return Attach(control, rule, rule.SetColour);
}

TSkinControl* TControlDispatch::Attach(TControl* control, const TSkinRule& rule, bool setColour,
                                       const std::function<void(TSkinControl*)>& prepare) {
  // A null control or a rule without a factory makes nothing and returns null.
  if (!control || !rule.Make) return nullptr;
  TSkinControl* skinner = rule.Make(control);
  // Runs before AttachControl, so the settings it makes are in place while the skinner attaches.
  if (prepare) prepare(skinner);
  skinner->AttachControl(FForm, FData, setColour, FForm->ControlCanvas());
  return skinner;
}

TSkinControl* TControlDispatch::AttachWindow(HWND window, const TSkinRule& rule) {
  if (!window || !rule.Make) return nullptr;
  // The factory is given the form skinner rather than a control, since the window has no object.
  TSkinControl* skinner = rule.Make(FForm);
  skinner->AttachWindow(window, FData, FForm, FForm->ControlCanvas());
  return skinner;
}

// Walks one level of children in z-order and skips any window without WS_CHILD. Deeper levels are
// reached only through row actions such as ChildWindowsThenAttach.
void TControlDispatch::SkinChildWindows(HWND window) {
  for (HWND c = GetTopWindow(window); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetWindowLongA(c, GWL_STYLE) & WS_CHILD) SkinChildWindow(c);
}

void TControlDispatch::SkinChildWindow(HWND window) {
  // A window that already has a skinner on this form is skipped, so repeated passes do not attach
  // twice.
  if (!window || FForm->FindControlByWindow(window)) return;
  const TSkinRule* rule = ChooseByWindowClass(FData, window);
  if (!rule) return;
  if (rule->WindowAction)
    rule->WindowAction(*this, window, *rule);
  else
    AttachWindow(window, *rule);
}

namespace {

// The form skinners ask the dispatch for their controls' skinners through this.
class TDispatchSkinning : public TControlSkinning {
public:
  // Registers itself into ControlSkinning when constructed; the single instance below does this
  // during static initialisation.
  TDispatchSkinning() { ControlSkinning = this; }

  void SkinWindowControls(TSkinnerForm* form, TControl* vclForm, HWND window) override {
    // Each call builds a fresh dispatch for the form and its skin data, so no state is kept
    // between calls.
    TControlDispatch(form, form->SkinData()).SkinWindowControls(vclForm, window);
  }
  void SkinControl(TSkinnerForm* form, TControl* control) override {
    TControlDispatch(form, form->SkinData()).SkinControl(control, control->GetParent());
  }
  void SkinChildWindow(TSkinnerForm* form, HWND child) override {
    TControlDispatch(form, form->SkinData()).SkinChildWindow(child);
  }
  // Attaches the named skinner with no colour setting and the given Mode. An unknown name resolves
  // to NoRule and attaches nothing.
  void ReplaceSkinner(TSkinnerForm* form, TControl* control, const char* skinnerClass, int mode) override {
    TControlDispatch(form, form->SkinData())
        .Attach(control, TControlDispatch::Rule(skinnerClass), false, [mode](TSkinControl* s) { s->Mode = mode; });
  }
};

TDispatchSkinning DispatchSkinning;

}  // namespace
