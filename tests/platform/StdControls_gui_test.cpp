// Check boxes, radio buttons, radio groups, combo boxes and edits of a dialog read from a layout, driven
// both by window messages (as the user would) and by their setters (as code does): which events run,
// how often, and what state each control ends in.
#include "ControlGallery.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "Prompter.h"

namespace {

// Makes its owner's window the moment a layout sets Force, as a skin component shaping its form while
// the layout is still being read does.
class TWindowForcer : public TComponent {
  ORV_CLASS(TWindowForcer)
public:
  explicit TWindowForcer(TComponent* owner) : TComponent(owner) {}
  // The getter always reports false, so Force holds no state; only the setter's side effect
  // matters when a layout sets Force = True.
  bool GetForce() const { return false; }
  void SetForce(bool v) {
    // The owner is cast to TWinControl unchecked, so a TWindowForcer needs a windowed control as
    // owner. HandleNeeded makes that window at once, while the layout is still being read and
    // before the siblings that follow are made.
    if (v) static_cast<TWinControl*>(Owner())->HandleNeeded();
  }
};
// Registers TWindowForcer as a TComponent kind with a factory and a Bool property named Force,
// which lets the layout text below create the component and set Force by name.
ORV_DEFINE_CLASS(TWindowForcer, TComponent, FactoryOf<TWindowForcer>(),
                 {BoolProp<TWindowForcer>("Force", &TWindowForcer::GetForce, &TWindowForcer::SetForce)})

TEST(ChildWindows, ControlsPlacedIntoAnExistingWindowGetTheirOwnWhenTheLayoutIsRead) {
  auto* host = new TForm(Application);
  // The forcer is the host's first child in the text, so the host already has its window when the
  // panel and everything inside it are read.
  ReadLayoutText(host,
                 "object host: TForm\n"
                 " object forcer: TWindowForcer\n Force = True\n end\n"
                 " object pnl: TPanel\n"
                 "  object grp: TRadioGroup\n Items = ('a' 'b')\n ItemIndex = 1\n end\n"
                 "  object pages: TPageControl\n"
                 "   object sheet: TTabSheet\n object edt: TEdit\n end\n end\n"
                 "  end\n"
                 "  object tb: TTrackBar\n Max = 4\n Position = 3\n end\n"
                 " end\n"
                 "end\n",
                 "forced.layout", TLayoutBinder());
  // True only because the forcer asked for the host's window during the read; the test itself
  // never asks for it.
  ASSERT_TRUE(host->HandleAllocated());
  for (const char* name : {"pnl", "grp", "pages", "sheet", "edt", "tb"}) {
    auto* c = As<TWinControl>(host->FindComponent(name));
    ASSERT_NE(c, nullptr) << name;
    ASSERT_TRUE(c->HandleAllocated()) << name;
    // Each native window must hang under the window of its control's parent, not merely exist, or
    // the children would show in the wrong place.
    EXPECT_EQ(::GetParent(c->Handle()), c->GetParent()->Handle()) << name;
  }
  auto* grp = As<TRadioGroup>(host->FindComponent("grp"));
  ASSERT_EQ(grp->ItemCount(), 2);
  EXPECT_TRUE(grp->Buttons(1)->HandleAllocated());
  // ItemIndex = 1 from the layout must reach the native button, so button 1 reports BST_CHECKED.
  EXPECT_EQ(SendMessageA(grp->Buttons(1)->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  // Position = 3 is read after Max = 4 and must still stand in the track bar's window.
  EXPECT_EQ(SendMessageA(As<TTrackBar>(host->FindComponent("tb"))->Handle(), TBM_GETPOS, 0, 0), 3);
  host->Free();
}

// A hidden combo box makes its window (and its drop-down list's) only when shown or asked for its
// handle; until then it keeps its items and choice, and the window it makes shows them.
TEST(ChildWindows, AHiddenComboBoxMakesItsWindowWhenShown) {
  auto* host = new TForm(Application);
  ReadLayoutText(host,
                 "object host: TForm\n"
                 " object pnl: TPanel\n"
                 "  object shown: TComboBox\n Style = csDropDownList\n Items = ('a' 'b')\n end\n"
                 "  object hidden: TComboBox\n Style = csDropDownList\n Visible = False\n"
                 "   Items = ('x' 'y' 'z')\n ItemIndex = 1\n end\n"
                 "  object asked: TComboBox\n Visible = False\n end\n"
                 " end\n"
                 "end\n",
                 "combos.layout", TLayoutBinder());
  // Making the host's window makes the windows of visible children only; both hidden combo boxes
  // stay without one.
  host->HandleNeeded();
  auto* shown = As<TComboBox>(host->FindComponent("shown"));
  auto* hidden = As<TComboBox>(host->FindComponent("hidden"));
  auto* asked = As<TComboBox>(host->FindComponent("asked"));
  auto* pnl = As<TWinControl>(host->FindComponent("pnl"));
  ASSERT_TRUE(shown && hidden && asked && pnl);
  EXPECT_TRUE(pnl->HandleAllocated());
  EXPECT_TRUE(shown->HandleAllocated());
  EXPECT_FALSE(hidden->HandleAllocated());
  EXPECT_FALSE(asked->HandleAllocated());

  // Without a window the items become x, y, z, w and index 2 picks "z", which GetText reports
  // straight away.
  hidden->AddItem("w");
  hidden->SetItemIndex(2);
  EXPECT_EQ(hidden->GetText(), "z");
  EXPECT_FALSE(hidden->HandleAllocated());

  hidden->SetVisible(true);
  ASSERT_TRUE(hidden->HandleAllocated());
  EXPECT_EQ(::GetParent(hidden->Handle()), pnl->Handle());
  // The style bit is checked rather than IsWindowVisible, because the form is never shown and so
  // no child counts as visible on screen.
  EXPECT_TRUE(GetWindowLongA(hidden->Handle(), GWL_STYLE) & WS_VISIBLE);  // the form itself is not shown
  // Four entries: the three from the layout plus the "w" added while there was no window.
  EXPECT_EQ(SendMessageA(hidden->Handle(), CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageA(hidden->Handle(), CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(hidden->GetText(), "z");

  // Asked for its handle while hidden: made hidden, there and then.
  const HWND h = asked->Handle();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(::GetParent(h), pnl->Handle());
  EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE);
  host->Free();
}

// An editable box (csDropDown) shows what is typed or chosen. Without its window it keeps that text as
// its window would (choosing an entry, no entry, clearing the entries), and the window it makes shows
// it; the focus in its edit counts as its own; an open list closes on Enter from the edit.
TEST(ChildWindows, AnEditableComboBoxKeepsItsTextWithAndWithoutItsWindow) {
  auto* host = new TForm(Application);
  ReadLayoutText(host,
                 "object host: TForm\n"
                 " object box: TComboBox\n Visible = False\n Items = ('Fast' 'Small')\n end\n"
                 " object other: TEdit\n Top = 40\n end\n"
                 "end\n",
                 "editable.layout", TLayoutBinder());
  auto* box = As<TComboBox>(host->FindComponent("box"));
  ASSERT_NE(box, nullptr);
  // The layout gives no Style, so an editable box (csDropDown) must be what a TComboBox starts
  // with.
  ASSERT_EQ(box->GetStyle(), csDropDown);
  struct TCase {
    const char* Name;
    std::function<void()> Act;
    std::string Text;
  } const cases[] = {
      {"an entry chosen", [&] { box->SetItems({"Fast", "Small"}); box->SetItemIndex(1); }, "Small"},
      {"no entry chosen", [&] { box->SetItemIndex(-1); }, ""},
      {"a text set", [&] { box->SetText("Typed"); }, "Typed"},
      {"the entries cleared", [&] { box->ClearItems(); }, ""},
      {"refilled and chosen", [&] { box->SetItems({"A", "B"}); box->SetItemIndex(0); }, "A"},
      {"a text set again", [&] { box->SetText("Mine"); }, "Mine"},
  };
  // The same cases run twice, first with no window and then with one. Each ends on "Mine", which
  // the window made in the second pass must show.
  for (bool window : {false, true}) {
    if (window) {
      host->Show();
      box->SetVisible(true);
      ASSERT_TRUE(box->HandleAllocated());
      EXPECT_EQ(box->GetText(), "Mine") << "the window shows the text set before it existed";
    }
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (window ? " with its window" : " without its window"));
      c.Act();
      EXPECT_EQ(box->GetText(), c.Text);
      // None of the actions may make the window, and with a window none may lose it.
      EXPECT_EQ(box->HandleAllocated(), window);
    }
  }
  // The window is destroyed and made again; the typed text must come back without an entry to
  // restore it from.
  box->RecreateWnd();
  EXPECT_EQ(box->GetText(), "Mine") << "a new window keeps the typed text";

  box->SetFocus();
  Application->ProcessMessages();
  // An editable combo box keeps an inner window of class "Edit"; that child, not the box, receives
  // the focus.
  const HWND edit = FindWindowExA(box->Handle(), nullptr, "Edit", nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetFocus(), edit);
  // The box counts the focus in its inner edit as its own, and the other edit does not claim it.
  EXPECT_TRUE(box->Focused());
  EXPECT_FALSE(As<TWinControl>(host->FindComponent("other"))->Focused());
  SendMessageA(box->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_TRUE(SendMessageA(box->Handle(), CB_GETDROPPEDSTATE, 0, 0));
  // PostMessageA, unlike SendMessageA, puts the key in the queue, so ProcessMessages carries it
  // through the application's message loop as real typing would.
  PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);  // as typed: through the message loop
  Application->ProcessMessages();
  EXPECT_FALSE(SendMessageA(box->Handle(), CB_GETDROPPEDSTATE, 0, 0));
  host->Free();
}

// The controls under test stand on the General page.
class StdControls : public GalleryTest {
protected:
  void SetUp() override {
    GalleryTest::SetUp();
    // Each test starts with the General page active, and messages are pumped so the switch is done
    // before the test acts.
    F->PageControlOptions->SetActivePage(F->TabSheetGeneral);
    Pump();
  }
};

TEST_F(StdControls, LayoutValuesStandWithoutRunningEvents) {
  // Reading the layout's values must not have logged any event.
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_FALSE(F->CheckBoxDisableAudio->GetChecked());
  EXPECT_TRUE(F->RadioButtonKeep->GetChecked());
  EXPECT_FALSE(F->RadioButtonChange->GetChecked());
  EXPECT_EQ(F->RadioGroupType->GetItemIndex(), 0);
  EXPECT_EQ(F->RadioGroupType->ItemCount(), 3);
  EXPECT_EQ(F->ComboBoxCodec->GetItemIndex(), 1);
  EXPECT_EQ(F->ComboBoxCodec->GetText(), "Xvid");
  char cls[64];
  for (TWinControl* c : std::vector<TWinControl*>{F->RadioButtonKeep, F->RadioGroupType, F->TrackBarAudioBitrate,
                                                  F->PageControlOptions, F->TabSheetGeneral}) {
    ASSERT_TRUE(c->HandleAllocated()) << c->GetName();
    GetClassNameA(c->Handle(), cls, sizeof cls);
    // Every control listed must have a window whose registered class name equals the control's
    // ClassName.
    EXPECT_EQ(std::string(cls), c->ClassName());
  }
  EXPECT_EQ(SendMessageA(F->RadioButtonKeep->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
}

// ---- check box ----

enum TDrive { ByCode, ByMessage };

struct CheckStep {
  TDrive Drive;
  // ByMessage ignores Value when acting and sends BM_CLICK, which toggles the box. Value is then
  // the state the toggle must reach, so the steps are ordered to match.
  bool Value;  // the state asked for (ByMessage: a click, the value is what it should toggle to)
  int Clicks;  // OnClick runs expected for this step
};

// Trace: the box starts unchecked. Setting false changes nothing (0 clicks), setting true clicks
// once, setting true again does not. Each BM_CLICK flips the state and clicks once.
TEST_F(StdControls, CheckBoxRunsOnClickOncePerChangeOfState) {
  const CheckStep steps[] = {
      {ByCode, false, 0},   {ByCode, true, 1},     {ByCode, true, 0},     {ByMessage, false, 1},
      {ByMessage, true, 1}, {ByCode, false, 1},    {ByCode, false, 0},    {ByMessage, true, 1},
  };
  TCheckBox* c = F->CheckBoxDisableAudio;
  int i = 0;
  for (const CheckStep& s : steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    if (s.Drive == ByCode)
      c->SetChecked(s.Value);
    else
      SendMessageA(c->Handle(), BM_CLICK, 0, 0);
    Pump();
    auto log = TakeLog();
    EXPECT_EQ(int(log.size()), s.Clicks);
    for (auto& l : log) EXPECT_EQ(l, "CheckBoxDisableAudio.click");
    EXPECT_EQ(c->GetChecked(), s.Value);
    // The native check state must follow in both directions, whether the change came from code or
    // from a click.
    EXPECT_EQ(SendMessageA(c->Handle(), BM_GETCHECK, 0, 0), s.Value ? BST_CHECKED : BST_UNCHECKED);
  }
}

TEST_F(StdControls, CheckBoxStateRunsOnClickBeforeItsWindowExists) {
  // With no parent the box has no window, so the first two SetChecked calls act only on the stored
  // state.
  auto* c = new TCheckBox(F);
  int clicks = 0;
  c->OnClick = [&](TObject*) { ++clicks; };
  c->SetChecked(true);
  c->SetChecked(true);
  // Only the first SetChecked changes the state, so only it runs OnClick.
  EXPECT_EQ(clicks, 1);
  // Setting a parent makes the window even though the Audio page is not the active one.
  c->SetParent(F->TabSheetAudio);
  ASSERT_TRUE(c->HandleAllocated());
  EXPECT_EQ(SendMessageA(c->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  // Carrying the stored state into the new window must not run OnClick again.
  EXPECT_EQ(clicks, 1);
}

// ---- radio buttons ----

enum TRadioAct { CheckKeep, CheckChange, UncheckKeep, UncheckChange, ClickKeep, ClickChange, MouseChange };

struct RadioStep {
  TRadioAct Act;
  // Expected checked states of the two buttons after the step, and the events it must log.
  bool Keep, Change;  // states after the step
  std::vector<std::string> Log;
};

// Checking one button unchecks its sibling and logs a click only for the button that became
// checked. Unchecking logs nothing and may leave both unchecked, as the UncheckKeep and
// UncheckChange steps show.
TEST_F(StdControls, RadioButtonsOfOneParentExcludeEachOtherAndClickWhenChecked) {
  const RadioStep steps[] = {
      {CheckKeep, true, false, {}},
      {CheckChange, false, true, {"RadioButtonChange.click"}},
      {CheckChange, false, true, {}},
      {ClickKeep, true, false, {"RadioButtonKeep.click"}},
      {ClickKeep, true, false, {}},
      {UncheckKeep, false, false, {}},
      {UncheckChange, false, false, {}},
      {ClickChange, false, true, {"RadioButtonChange.click"}},
      {CheckKeep, true, false, {"RadioButtonKeep.click"}},
      {MouseChange, false, true, {"RadioButtonChange.click"}},
  };
  TRadioButton* keep = F->RadioButtonKeep;
  TRadioButton* change = F->RadioButtonChange;
  int i = 0;
  for (const RadioStep& s : steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    switch (s.Act) {
      case CheckKeep: keep->SetChecked(true); break;
      case CheckChange: change->SetChecked(true); break;
      case UncheckKeep: keep->SetChecked(false); break;
      case UncheckChange: change->SetChecked(false); break;
      case ClickKeep: SendMessageA(keep->Handle(), BM_CLICK, 0, 0); break;
      case ClickChange: SendMessageA(change->Handle(), BM_CLICK, 0, 0); break;
      // Clicks near the left edge at half height, where the button's round mark is drawn.
      case MouseChange: ClickAt(change->Handle(), 5, change->GetHeight() / 2); break;
    }
    Pump();
    EXPECT_EQ(TakeLog(), s.Log);
    EXPECT_EQ(keep->GetChecked(), s.Keep);
    EXPECT_EQ(change->GetChecked(), s.Change);
    EXPECT_EQ(SendMessageA(keep->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED, s.Keep);
    EXPECT_EQ(SendMessageA(change->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED, s.Change);
  }
}

TEST_F(StdControls, RadioButtonsOfOtherParentsStayAsTheyAre) {
  // The radio group's buttons and a loose button on the sheet are not siblings of the size group's.
  auto* loose = new TRadioButton(F);
  loose->SetParent(F->TabSheetGeneral);
  loose->SetChecked(true);
  F->RadioButtonChange->SetChecked(true);
  // The loose button shares the sheet but not the parent of RadioButtonChange, so checking that
  // button leaves it checked.
  EXPECT_TRUE(loose->GetChecked());
  // The radio group's own buttons are likewise untouched: entry 0 stays checked.
  EXPECT_EQ(F->RadioGroupType->GetItemIndex(), 0);
  EXPECT_TRUE(F->RadioGroupType->Buttons(0)->GetChecked());
}

// ---- radio group ----

enum TGroupAct { SetIndex, ClickButton, MouseButton };

struct GroupStep {
  TGroupAct Act;
  int Value;
  // Expected ItemIndex after the step. Clicks is the number of group OnClick runs.
  int Index;   // ItemIndex after the step
  int Clicks;  // group OnClick runs
};

TEST_F(StdControls, RadioGroupIndexLimitsAndClicksWhenAnEntryBecomesChecked) {
  // Out-of-range values are limited, not refused. 7 from 2 stays 2 without a click. -5 gives -1. 9
  // from -1 becomes 2, the last entry, and that change clicks once. Going to -1 never clicks.
  const GroupStep steps[] = {
      {SetIndex, 0, 0, 0},     {SetIndex, 2, 2, 1},    {SetIndex, 7, 2, 0},     {SetIndex, -1, -1, 0},
      {SetIndex, -5, -1, 0},   {SetIndex, 9, 2, 1},    {ClickButton, 1, 1, 1},  {ClickButton, 1, 1, 0},
      {MouseButton, 0, 0, 1},  {MouseButton, 0, 0, 0}, {SetIndex, 1, 1, 1},
  };
  TRadioGroup* g = F->RadioGroupType;
  int i = 0;
  for (const GroupStep& s : steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    switch (s.Act) {
      case SetIndex: g->SetItemIndex(s.Value); break;
      case ClickButton: SendMessageA(g->Buttons(s.Value)->Handle(), BM_CLICK, 0, 0); break;
      case MouseButton: ClickAt(g->Buttons(s.Value)->Handle(), 4, g->Buttons(s.Value)->GetHeight() / 2); break;
    }
    Pump();
    auto log = TakeLog();
    EXPECT_EQ(int(log.size()), s.Clicks);
    for (auto& l : log) EXPECT_EQ(l, "RadioGroupType.click");
    EXPECT_EQ(g->GetItemIndex(), s.Index);
    // Exactly the button at ItemIndex is checked; at -1 none is.
    for (int b = 0; b < g->ItemCount(); ++b) EXPECT_EQ(g->Buttons(b)->GetChecked(), b == s.Index) << "button " << b;
  }
}

TEST_F(StdControls, RadioGroupEntriesRefilledKeepOrLowerTheIndexSilently) {
  TRadioGroup* g = F->RadioGroupType;
  g->SetItemIndex(2);
  // Drains the click logged by SetItemIndex(2), so the check at the end sees only what refilling
  // logs.
  TakeLog();
  // Three new entries keep index 2, which is still in range.
  g->SetItems({"Auto", "NTSC", "PAL"});
  EXPECT_EQ(g->GetItemIndex(), 2);
  g->ClearItems();
  EXPECT_EQ(g->GetItemIndex(), -1);
  for (const char* t : {"Auto", "NTSC", "PAL"}) g->AddItem(t);
  // Adding entries after clearing leaves the index at -1 rather than choosing one.
  EXPECT_EQ(g->GetItemIndex(), -1);
  EXPECT_TRUE(TakeLog().empty());
  ASSERT_EQ(g->ItemCount(), 3);
  char text[32];
  GetWindowTextA(g->Buttons(2)->Handle(), text, sizeof text);
  EXPECT_STREQ(text, "PAL");
  // Three columns: the entries stand side by side on one row, inside the frame.
  for (int b = 1; b < 3; ++b) {
    EXPECT_EQ(g->Buttons(b)->GetTop(), g->Buttons(0)->GetTop());
    EXPECT_GT(g->Buttons(b)->GetLeft(), g->Buttons(b - 1)->GetLeft());
  }
  // The last entry's right edge must stay inside the group's width.
  EXPECT_LE(g->Buttons(2)->GetLeft() + g->Buttons(2)->GetWidth(), g->GetWidth());
  g->SetEnabled(false);
  // Disabling the group disables each button's native window as well.
  EXPECT_FALSE(IsWindowEnabled(g->Buttons(1)->Handle()));
}

// ---- combo boxes ----

struct ComboStep {
  const char* Name;
  std::function<void(TComboBox*)> Do;
  // Expected ItemIndex afterwards. Changes is the number of OnChange runs.
  int Index;
  int Changes;
};

TEST_F(StdControls, DropDownListIndexFromCodeIsSilentAndAUserPickRunsOnChange) {
  // Unlike the radio group, the combo box does not limit indexes: 3 or more, or below -1, give -1
  // (no entry). Code never runs OnChange; each arrow or Home keystroke runs it once.
  const ComboStep steps[] = {
      {"same index", [](TComboBox* c) { c->SetItemIndex(1); }, 1, 0},
      {"index 2", [](TComboBox* c) { c->SetItemIndex(2); }, 2, 0},
      {"beyond the entries", [](TComboBox* c) { c->SetItemIndex(3); }, -1, 0},
      {"far beyond", [](TComboBox* c) { c->SetItemIndex(255); }, -1, 0},
      {"below -1", [](TComboBox* c) { c->SetItemIndex(-7); }, -1, 0},
      {"index 0", [](TComboBox* c) { c->SetItemIndex(0); }, 0, 0},
      {"user: down arrow", [](TComboBox* c) { SendMessageA(c->Handle(), WM_KEYDOWN, VK_DOWN, 1); }, 1, 1},
      {"user: down arrow", [](TComboBox* c) { SendMessageA(c->Handle(), WM_KEYDOWN, VK_DOWN, 1); }, 2, 1},
      {"user: home", [](TComboBox* c) { SendMessageA(c->Handle(), WM_KEYDOWN, VK_HOME, 1); }, 0, 1},
      {"refilled", [](TComboBox* c) { c->SetItems({"a", "b"}); }, -1, 0},
  };
  TComboBox* c = F->ComboBoxCodec;
  c->SetFocus();
  Pump();
  // Drains whatever the focus change logged, so each step's count holds only its own events.
  TakeLog();
  for (const ComboStep& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Do(c);
    Pump();
    auto log = TakeLog();
    EXPECT_EQ(int(log.size()), s.Changes);
    for (auto& l : log) EXPECT_EQ(l, "ComboBoxCodec.change");
    EXPECT_EQ(c->GetItemIndex(), s.Index);
    // The native selection must agree; CB_GETCURSEL returns -1 (CB_ERR) when nothing is selected.
    EXPECT_EQ(SendMessageA(c->Handle(), CB_GETCURSEL, 0, 0), s.Index);
  }
}

TEST_F(StdControls, EditableComboRunsOnChangeForTypingNotForCode) {
  TComboBox* c = F->ComboBoxFree;
  c->SetText("typed by code");
  c->SetItemIndex(1);
  Pump();
  EXPECT_TRUE(TakeLog().empty());
  // "two" is entry 1: choosing it replaces the text set just before, and neither call runs
  // OnChange.
  EXPECT_EQ(c->GetText(), "two");
  c->SetFocus();
  Pump();
  HWND edit = GetFocus();
  // The focus must lie in the inner edit, a child of the combo box, not in the box's own window.
  ASSERT_NE(edit, c->Handle());
  ASSERT_EQ(::GetParent(edit), c->Handle());
  SendMessageA(edit, WM_CHAR, 'x', 1);
  Pump();
  EXPECT_EQ(TakeLog(), Lines({"ComboBoxFree.change"}));
  // Typing a character into the text leaves no entry chosen.
  EXPECT_EQ(c->GetItemIndex(), -1);
}

// ---- edits ----

struct SelectionCase {
  const char* Text;
  int Start, Length;
  const char* Selected;
  // Expected start and length once the request is limited to the text.
  int EndStart, EndLength;  // after limiting to the text
};

TEST_F(StdControls, EditSelectionIsLimitedToTheText) {
  // Trace: "No Description" has 14 characters, so start 5 with length 100 keeps 14 - 5 = 9
  // characters, "scription". In "abc" a start of 10 becomes 3 with nothing selected, and a start
  // of -4 becomes 0.
  const SelectionCase cases[] = {
      {"No Description", 3, 11, "Description", 3, 11},
      {"No Description", 0, 2, "No", 0, 2},
      {"No Description", 5, 100, "scription", 5, 9},
      {"abc", 10, 2, "", 3, 0},
      {"abc", -4, 1, "a", 0, 1},
  };
  for (bool withWindow : {true, false}) {
    for (const SelectionCase& c : cases) {
      SCOPED_TRACE(std::string(c.Text) + " " + std::to_string(c.Start) + (withWindow ? " window" : " no window"));
      // In the windowless pass a fresh TEdit is made for each case with no parent, so the limits
      // must be kept without a window.
      TEdit* e = withWindow ? F->EditDescription : new TEdit(F);
      e->SetText(c.Text);
      e->SetSelStart(c.Start);
      e->SetSelLength(c.Length);
      EXPECT_EQ(e->GetSelStart(), c.EndStart);
      EXPECT_EQ(e->GetSelLength(), c.EndLength);
      EXPECT_EQ(e->GetSelText(), c.Selected);
      if (!withWindow) e->Free();
    }
  }
  TEdit* e = F->EditDescription;
  e->SetText("No Description");
  e->SetSelStart(3);
  e->SetSelLength(11);
  // Replaces the selected "Description" with "title", leaving "No " in front of it.
  e->SetSelText("title");
  EXPECT_EQ(e->GetText(), "No title");
  e->SelectAll();
  EXPECT_EQ(e->GetSelText(), "No title");
  // After SelectAll, clearing the selection deletes the whole text.
  e->ClearSelection();
  EXPECT_EQ(e->GetText(), "");
}

TEST_F(StdControls, ReadOnlyEditIgnoresTyping) {
  TEdit* e = F->EditDescription;
  for (bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only" : "writable");
    e->SetText("abc");
    e->SetReadOnly(readOnly);
    // Placing the caret after "abc" makes the typed 'd' append, giving "abcd" when the edit is
    // writable.
    e->SetSelStart(3);
    SendMessageA(e->Handle(), WM_CHAR, 'd', 1);
    EXPECT_EQ(e->GetText(), readOnly ? "abc" : "abcd");
    // ReadOnly must show as ES_READONLY in the window's style.
    EXPECT_EQ((GetWindowLongA(e->Handle(), GWL_STYLE) & ES_READONLY) != 0, readOnly);
  }
}

// ---- focus: enter, exit, and exit before a button's click ----

TEST_F(StdControls, EnterAndExitFollowTheFocusAcrossNestedControls) {
  F->EditDescription->SetFocus();
  Pump();
  EXPECT_EQ(TakeLog(), Lines({"EditDescription.enter"}));
  // Focusing the control that already has the focus must run neither exit nor enter.
  F->EditDescription->SetFocus();  // already there: nothing
  Pump();
  EXPECT_TRUE(TakeLog().empty());
  F->ComboBoxFree->SetFocus();  // the focus lands in the combo box's inner edit
  Pump();
  // Moving into the combo box logs only the edit's exit.
  EXPECT_EQ(TakeLog(), Lines({"EditDescription.exit"}));
  // The form names the combo box as its active control even though the inner edit holds the focus.
  EXPECT_EQ(F->GetActiveControl(), F->ComboBoxFree);
  F->RadioButtonKeep->SetFocus();
  Pump();
  EXPECT_EQ(TakeLog(), Lines({"ComboBoxFree.exit"}));
  // Clicking into the edit with the mouse enters it too.
  ClickAt(F->EditDescription->Handle(), 4, 4);
  EXPECT_EQ(TakeLog(), Lines({"EditDescription.enter"}));
}

struct ExitCase {
  const char* Name;
  // Picks the control that holds the focus before the press.
  TWinControl* (*From)(TfrmControlGallery*);
  std::function<void(TfrmControlGallery*)> Press;
  // When set, OnSave moves the focus to btnSave from inside the click.
  bool SaveFocusesItself;  // btnSaveClick calls btnSave->SetFocus, as the profile editors do
  std::vector<std::string> Log;
};

// A mouse click or BM_CLICK moves the focus to the button before it clicks, so the exit comes
// first. Enter clicks without moving the focus: the exit then runs only if the click itself
// focuses btnSave, and it runs inside the click, before "done".
TEST_F(StdControls, TheFocusedEditsExitRunsBeforeTheButtonsClickCompletes) {
  auto edit = [](TfrmControlGallery* f) -> TWinControl* { return f->EditDescription; };
  auto combo = [](TfrmControlGallery* f) -> TWinControl* { return f->ComboBoxFree; };
  auto mouse = [](TfrmControlGallery* f) { ClickAt(f->btnSave->Handle(), 10, 10); };
  auto enter = [](TfrmControlGallery* f) { Key(GetFocus(), VK_RETURN); (void)f; };
  auto bmClick = [](TfrmControlGallery* f) { SendMessageA(f->btnSave->Handle(), BM_CLICK, 0, 0); Pump(); };
  const ExitCase cases[] = {
      {"mouse, edit", edit, mouse, false, {"EditDescription.exit", "btnSave.click", "btnSave.click done"}},
      {"mouse, editable combo", combo, mouse, false, {"ComboBoxFree.exit", "btnSave.click", "btnSave.click done"}},
      {"BM_CLICK, edit", edit, bmClick, false, {"EditDescription.exit", "btnSave.click", "btnSave.click done"}},
      {"Enter, edit, SetFocus in the click", edit, enter, true,
       {"btnSave.click", "EditDescription.exit", "btnSave.click done"}},
      {"Enter, combo, SetFocus in the click", combo, enter, true,
       {"btnSave.click", "ComboBoxFree.exit", "btnSave.click done"}},
      {"Enter, edit, no SetFocus", edit, enter, false, {"btnSave.click", "btnSave.click done"}},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWinControl* from = c.From(F);
    from->SetFocus();
    Pump();
    // Reset for each case, so the mrOk checked at the end comes from this press.
    F->SetModalResult(mrNone);
    // Assigned in every case, so one case's OnSave never carries into the next.
    F->OnSave = c.SaveFocusesItself ? std::function<void()>([this] { F->btnSave->SetFocus(); }) : nullptr;
    TakeLog();
    c.Press(F);
    auto log = TakeLog();
    // Enter events from focusing the edit are not part of what this test compares.
    log.erase(std::remove(log.begin(), log.end(), "EditDescription.enter"), log.end());
    EXPECT_EQ(log, c.Log);
    EXPECT_EQ(F->GetModalResult(), mrOk);
  }
}

}  // namespace

TEST(Labels, ShowOnTheirParentsColourUnlessGivenOne) {
  // The form has no owner, so it is freed by hand at the end, taking the panel and labels it owns
  // with it.
  auto* form = new TForm(nullptr);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* plain = new TLabel(form);
  plain->SetParent(panel);
  auto* coloured = new TLabel(form);
  coloured->SetColor(clYellow);
  coloured->SetParent(panel);

  // Set after the labels are placed: the plain label must follow a parent colour that changes
  // later.
  panel->SetColor(TColor(0xEEE8E4));
  EXPECT_EQ(plain->GetColor(), TColor(0xEEE8E4));
  EXPECT_TRUE(plain->GetParentColor());
  // A label given its own colour keeps it, and its ParentColor turns false.
  EXPECT_EQ(coloured->GetColor(), clYellow);
  EXPECT_FALSE(coloured->GetParentColor());
  form->Free();
}

// A label whose text is wider than itself shortens it where its ellipsis position asks: a path loses
// its middle (the drive and the file name stay) and, when the file name alone is too wide, its end too;
// other texts lose their end; a text that fits, or a label without a position, shows the caption as it
// is. The caption itself never changes.
TEST(Labels, ALongTextIsShortenedWhereTheEllipsisPositionAsks) {
  const std::string path = "C:\\Media\\Holidays in the mountains\\Second week\\Day three\\clip.avi";
  struct TCase {
    const char* Name;
    TEllipsisPosition Position;
    std::string Caption;
    std::string Begins, Ends;  // of the shown text; both empty: the caption unchanged
  };
  const TCase cases[] = {
      {"path", epPathEllipsis, path, "C:\\", "...\\clip.avi"},
      {"end", epEndEllipsis, path, "C:\\Media", "..."},
      {"none", epNone, path, "", ""},
      {"a path that fits", epPathEllipsis, "C:\\clip.avi", "", ""},
      {"a file name wider than the label", epPathEllipsis,
       "C:\\Media\\The whole recording of the second week in the mountains.avi", "", "..."},
  };
  auto* form = new TForm(nullptr);
  auto* label = new TLabel(form);
  label->SetParent(form);
  // AutoSize is off so the label stays 140 pixels wide and the text must be shortened to fit.
  label->SetAutoSize(false);
  label->SetShowAccelChar(false);
  label->SetBounds(0, 0, 140, 16);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    label->SetEllipsisPosition(c.Position);
    label->SetCaption(c.Caption);
    const std::string shown = label->ShownText();
    EXPECT_EQ(label->GetCaption(), c.Caption);
    // Both ends empty marks a case whose shown text must equal the caption exactly.
    if (c.Begins.empty() && c.Ends.empty()) {
      EXPECT_EQ(shown, c.Caption);
      continue;
    }
    EXPECT_LT(shown.size(), c.Caption.size());
    EXPECT_EQ(shown.compare(0, c.Begins.size(), c.Begins), 0) << shown;
    ASSERT_GE(shown.size(), c.Ends.size());
    EXPECT_EQ(shown.substr(shown.size() - c.Ends.size()), c.Ends) << shown;
    // The shown text is measured with the label's own font on a screen device context, and it must
    // fit the label's width.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, label->GetFont()->Handle());
    SIZE extent{};
    GetTextExtentPoint32A(dc, shown.c_str(), int(shown.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    EXPECT_LE(extent.cx, label->GetWidth()) << shown;
  }
  form->Free();
}

// A drop-down list narrower than its longest entry opens wide enough to show every entry whole,
// beside the scroll bar when not all entries show at once; a list whose entries fit keeps the box's width.
TEST(ComboBoxes, TheOpenListIsAsWideAsItsLongestEntry) {
  struct TCase {
    const char* Name;
    int Entries;        // besides the long one
    const char* Longest;
  };
  const TCase cases[] = {
      {"few entries", 3, "368x208 (a long entry, wider than the box)"},
      {"more entries than the list shows", 20, "368x208 (a long entry, wider than the box)"},
      {"short entries", 3, "1:1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* form = new TForm(Application);
    // A 320-pixel form leaves room for a list wider than the 80-pixel box.
    form->SetBounds(60, 60, 320, 200);
    auto* combo = new TComboBox(form);
    combo->SetParent(form);
    combo->SetStyle(csDropDownList);
    combo->SetBounds(10, 10, 80, 21);
    // Entries "0" to "n-1" come first and the long entry last. With 20 of them the list cannot
    // show all at once and gets a scroll bar.
    for (int i = 0; i < c.Entries; ++i) combo->AddItem(std::to_string(i));
    combo->AddItem(c.Longest);
    form->Show();
    SendMessageA(combo->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // GetComboBoxInfo gives the window of the open list, whose size and font are measured below.
    ASSERT_TRUE(GetComboBoxInfo(combo->Handle(), &info));
    ASSERT_TRUE(IsWindowVisible(info.hwndList));
    HDC dc = GetDC(info.hwndList);
    HGDIOBJ old = SelectObject(dc, HFONT(SendMessageA(info.hwndList, WM_GETFONT, 0, 0)));
    SIZE longest{};
    GetTextExtentPoint32A(dc, c.Longest, int(strlen(c.Longest)), &longest);
    SelectObject(dc, old);
    ReleaseDC(info.hwndList, dc);
    RECT client, window;
    GetClientRect(info.hwndList, &client);  // without the scroll bar
    GetWindowRect(info.hwndList, &window);
    // The client area, which excludes the scroll bar, must hold the longest entry with 4 pixels to
    // spare.
    EXPECT_GE(client.right, longest.cx + 4);
    EXPECT_GE(window.right - window.left, combo->GetWidth());
    // Only when the longest entry plus 16 pixels fits inside the box must the list keep exactly
    // the box's width; "1:1" is such a case.
    if (longest.cx + 16 < combo->GetWidth()) EXPECT_EQ(window.right - window.left, combo->GetWidth());
    // The list is closed before the form is freed.
    SendMessageA(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
    form->Free();
  }
}

namespace {

TEST(MaskEdit, AMaskedTextThatDoesNotFitKeepsTheFocusAndTellsTheUser) {
  // Prompts the masked edit raises are recorded instead of shown.
  TRecordingPrompter prompts;
  TPrompter* old = SetPrompter(&prompts);
  auto* form = new TForm(Application);
  form->SetBounds(60, 60, 240, 120);
  auto* masked = new TMaskEdit(form);
  masked->SetParent(form);
  masked->SetBounds(10, 10, 100, 21);
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetBounds(10, 40, 100, 21);
  // Setting the mask through its property name, as a layout would, must reach GetEditMask.
  SetPropText(masked, "EditMask", "00:00;1;_");
  EXPECT_EQ(masked->GetEditMask(), "00:00;1;_");
  form->Show();
  // The form is brought to the foreground so the focus moves below take effect.
  SetForegroundWindow(form->Handle());
  Application->ProcessMessages();
  struct {
    const char* Text;
    bool Kept;  // the focus stays in the masked edit
  } const cases[] = {{"12:3", true}, {"12:34", false}, {"ab:cd", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // Cleared for each case, so the count of prompts belongs to that case alone.
    prompts.Prompts.clear();
    masked->SetText(c.Text);
    masked->SetFocus();
    Application->ProcessMessages();
    other->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(masked->Focused(), c.Kept);
    // A refused text raises exactly one prompt; an accepted one raises none.
    EXPECT_EQ(prompts.Prompts.size(), c.Kept ? 1u : 0u);
    if (c.Kept && !prompts.Prompts.empty()) {
      EXPECT_NE(prompts.Prompts[0].Text.find("Invalid input value"), std::string::npos);
    }
  }
  // Without a mask nothing is checked.
  masked->SetEditMask("");
  masked->SetText("anything");
  masked->SetFocus();
  other->SetFocus();
  Application->ProcessMessages();
  EXPECT_TRUE(other->Focused());
  form->Free();
  // The earlier prompter is put back before the recorder goes out of scope at the end of the test.
  SetPrompter(old);
}

}  // namespace
