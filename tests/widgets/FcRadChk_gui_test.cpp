// Radio buttons on a shown form: exclusivity among the parent's radio buttons, the click rules of the
// mouse, focus and keyboard, the checked action link, read-only groups and the custom glyph strip.
#include <gtest/gtest.h>

#include <memory>

#include "ActnList.h"
#include "ExtCtrls.h"
#include "FcRadChk.h"
#include "Forms.h"
#include "PixelMap.h"
#include "StdCtrls.h"

namespace {

// A platform action whose executions are logged under its name.
std::unique_ptr<TAction> LoggedAction(const std::string& name, std::vector<std::string>& log) {
  // The handler copies name but holds log by reference, so the vector must outlive every execution
  // of the action; the returned pointer alone owns the action, which has no owner component.
  auto action = std::make_unique<TAction>(nullptr);
  action->OnExecute = [name, &log](TObject*) { log.push_back("exec " + name); };
  return action;
}

// r1 to r3 sit directly on the form and form one radio group, while r4 sits on pnlOther so it has
// a different parent and stays outside that group; edtOther exists so focus can rest somewhere
// other than a radio.
class TfrmRadios : public TForm {
  ORV_CLASS(TfrmRadios)
public:
  explicit TfrmRadios(TComponent* owner) : TForm(owner) {
    SetBounds(120, 120, 320, 200);
    SetBorderStyle(bsDialog);
    pnlOther = new TPanel(this);
    pnlOther->SetParent(this);
    pnlOther->SetBounds(160, 10, 150, 60);
    const char* names[] = {"r1", "r2", "r3"};
    for (int i = 0; i < 3; ++i) {
      auto* r = new TFcRadioButton(this);
      r->SetName(names[i]);
      r->SetParent(this);
      r->SetBounds(10, 10 + 25 * i, 115, 17);
      // Builds "&Alpha", "&Blpha" and "&Clpha"; for i = 1, 'A' + 1 gives 'B', so the accelerator
      // case that sends 'b' is expected to reach r2.
      r->SetCaption(std::string("&") + char('A' + i) + "lpha");
      // r is captured by value, so each handler logs the name of its own button rather than the
      // last one created.
      r->OnClick = [this, r](TObject*) { Log.push_back("click " + r->GetName()); };
      Radios.push_back(r);
    }
    r4 = new TFcRadioButton(this);
    r4->SetName("r4");
    r4->SetParent(pnlOther);
    r4->SetBounds(5, 5, 115, 17);
    r4->OnClick = [this](TObject*) { Log.push_back("click r4"); };
    edtOther = new TEdit(this);
    edtOther->SetParent(this);
    edtOther->SetBounds(10, 100, 100, 21);
  }
  std::vector<TFcRadioButton*> Radios;
  TFcRadioButton* r4;
  TPanel* pnlOther;
  TEdit* edtOther;
  std::vector<std::string> Log;
  // Encodes the check state as one digit per grouped radio in order, then a bar and r4, e.g.
  // "010|0" when only r2 is checked.
  std::string Checked() const {
    std::string s;
    for (auto* r : Radios) s += r->GetChecked() ? '1' : '0';
    return s + (r4->GetChecked() ? "|1" : "|0");
  }
};
ORV_DEFINE_CLASS(TfrmRadios, TForm, nullptr, {})

class RadioGui : public ::testing::Test {
protected:
  void SetUp() override {
    // Focus is parked on the edit after showing, so no radio starts focused and none is checked
    // through focus before a case acts.
    f = new TfrmRadios(Application);
    f->Show();
    Pump();
    f->edtOther->SetFocus();
    Pump();
  }
  void TearDown() override { f->Free(); }
  static void Pump() { Application->ProcessMessages(); }
  // The real cursor is moved to the matching screen point first, so the position the control may
  // query agrees with the coordinates sent synchronously in lParam.
  static void MouseAt(TWinControl* target, UINT msg, WPARAM keys, int x, int y) {
    POINT p = target->ClientToScreen(POINT{x, y});
    SetCursorPos(p.x, p.y);
    SendMessageA(target->Handle(), msg, keys, MAKELPARAM(x, y));
    Pump();
  }
  TfrmRadios* f = nullptr;
};

struct TRadioCase {
  const char* Name;
  std::function<void(TfrmRadios*, std::vector<TAction*>&)> Arrange;  // before the log is cleared
  std::function<void(TfrmRadios*, std::vector<TAction*>&)> Act;
  std::string Checked;  // r1 r2 r3 | r4 (on another parent)
  std::vector<std::string> Log;
};

// Presses at client point (5,5), drags to upX and releases there; the buttons are 115 pixels wide,
// so upX = 8 releases inside and upX = 200 releases outside.
void Press(TWinControl* r, int upX) {
  POINT p = r->ClientToScreen(POINT{5, 5});
  SetCursorPos(p.x, p.y);
  SendMessageA(r->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(r->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(upX, 5));
  SendMessageA(r->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(upX, 5));
  Application->ProcessMessages();
}

// Each row builds a fresh form, arranges it, clears the log, acts, then compares the check string
// and the log.
TEST_F(RadioGui, ExclusivityActionLinkAndFocusRules) {
  auto nothing = [](TfrmRadios*, std::vector<TAction*>&) {};
  const TRadioCase cases[] = {
      {"code checks one", nothing, [](TfrmRadios* f, auto&) { f->Radios[1]->SetChecked(true); }, "010|0",
       {"click r2"}},
      {"checking another unchecks the rest of the parent only",
       [](TfrmRadios* f, auto&) {
         // r4 is checked on its own panel so the case can show that checking r3 leaves it alone.
         f->Radios[1]->SetChecked(true);
         f->r4->SetChecked(true);
       },
       [](TfrmRadios* f, auto&) { f->Radios[2]->SetChecked(true); }, "001|1", {"click r3"}},
      {"writing the current state fires nothing", [](TfrmRadios* f, auto&) { f->Radios[1]->SetChecked(true); },
       [](TfrmRadios* f, auto&) {
         // Both writes repeat the state already held: r2 is already checked and r1 already
         // unchecked.
         f->Radios[1]->SetChecked(true);
         f->Radios[0]->SetChecked(false);
       },
       "010|0", {}},
      {"unchecking by code clicks nothing", [](TfrmRadios* f, auto&) { f->Radios[1]->SetChecked(true); },
       [](TfrmRadios* f, auto&) { f->Radios[1]->SetChecked(false); }, "000|0", {}},
      {"press released outside only focuses", nothing, [](TfrmRadios* f, auto&) { Press(f->Radios[0], 200); },
       "000|0", {"focused r1"}},
      {"press released inside checks and clicks once", nothing, [](TfrmRadios* f, auto&) { Press(f->Radios[0], 8); },
       "100|0", {"click r1", "focused r1"}},
      {"focus onto a writable button checks it", nothing,
       [](TfrmRadios* f, auto&) { f->Radios[2]->SetFocus(); }, "001|0", {"click r3", "focused r3"}},
      {"focus onto a read-only group only focuses", [](TfrmRadios* f, auto&) { f->Radios[0]->SetReadOnly(true); },
       [](TfrmRadios* f, auto&) {
         // Read-only was set on r1 only, but the expected result shows it covers r2 and r3 too:
         // focusing r3 and pressing inside r2 check nothing.
         f->Radios[2]->SetFocus();
         Press(f->Radios[1], 8);
       },
       "000|0", {"focused r2"}},
      {"accelerator focuses and checks", nothing,
       [](TfrmRadios* f, auto&) { f->Perform(CM_DIALOGCHAR, 'b', 0); }, "010|0", {"click r2", "focused r2"}},
      {"down arrow clicks", nothing, [](TfrmRadios* f, auto&) { f->Radios[0]->Perform(CM_DIALOGKEY, VK_DOWN, 0); },
       "000|0", {"click r1"}},
      {"a bound action is executed instead of OnClick",
       [](TfrmRadios* f, auto& a) { f->Radios[0]->SetAction(a[0]); },
       [](TfrmRadios* f, auto&) { f->Radios[0]->SetChecked(true); }, "100|0", {"exec A"}},
      {"an action that becomes checked checks its button silently",
       [](TfrmRadios* f, auto& a) {
         // r2 is checked and bound to the second action, so the act must uncheck r2 through
         // exclusivity while the first action checks r1.
         f->Radios[0]->SetAction(a[0]);
         f->Radios[1]->SetAction(a[1]);
         f->Radios[1]->SetChecked(true);
       },
       [](TfrmRadios* f, auto& a) { a[0]->SetChecked(true); }, "100|0", {}},
      {"a button that disagreed with its action ignores it",
       [](TfrmRadios* f, auto& a) {
         f->Radios[0]->SetAction(a[0]);
         f->Radios[0]->SetChecked(true);  // the action stays unchecked
       },
       [](TfrmRadios* f, auto& a) { a[0]->SetChecked(true); }, "100|0", {}},
      {"an action that becomes unchecked unchecks its button silently",
       [](TfrmRadios* f, auto& a) {
         // r3 follows its action into the checked state here, so the act starts from "001|0".
         f->Radios[2]->SetAction(a[0]);
         a[0]->SetChecked(true);
       },
       [](TfrmRadios*, auto& a) { a[0]->SetChecked(false); }, "000|0", {}},
      {"checking one of two bound actions in code moves the check",
       [](TfrmRadios* f, auto& a) {
         // The first action is checked during arrangement, so r1 starts checked and the act moves
         // the check to r2 through the second action.
         f->Radios[0]->SetAction(a[0]);
         f->Radios[1]->SetAction(a[1]);
         a[0]->SetChecked(true);
       },
       [](TfrmRadios*, auto& a) {
         a[0]->SetChecked(false);
         a[1]->SetChecked(true);
       },
       "010|0", {}},
      {"a disabled action is not executed by its button",
       [](TfrmRadios* f, auto& a) {
         f->Radios[1]->SetAction(a[1]);
         a[1]->SetEnabled(false);
         f->Radios[1]->SetEnabled(true);  // as the main window keeps its current format's button usable
       },
       [](TfrmRadios* f, auto&) { f->Radios[1]->SetChecked(true); }, "010|0", {}},
  };
  // The fixture's SetUp already built a form, so it is freed before the loop and every row gets
  // its own via SetUp.
  TearDown();
  for (const auto& c : cases) {
    SetUp();
    // The actions log into the new form's Log and are destroyed at the end of the iteration, after
    // that form has been freed.
    auto a = LoggedAction("A", f->Log), b = LoggedAction("B", f->Log);
    std::vector<TAction*> actions = {a.get(), b.get()};
    c.Arrange(f, actions);
    Pump();
    // Clearing after Arrange keeps setup clicks out, so each expected log holds only the events of
    // the act.
    f->Log.clear();
    c.Act(f, actions);
    Pump();
    // Focus entries are appended after the events of the act, which is why expected logs list
    // clicks before "focused".
    for (auto* r : f->Radios)
      if (r->Focused()) f->Log.push_back("focused " + r->GetName());
    EXPECT_EQ(f->Checked(), c.Checked) << c.Name;
    EXPECT_EQ(f->Log, c.Log) << c.Name;
    // Links to this iteration's actions are dropped before the form is freed and the actions are
    // destroyed.
    for (auto* r : f->Radios) r->SetAction(nullptr);
    TearDown();
  }
  // Rebuilds a form so the fixture's TearDown has one to free.
  SetUp();  // for the fixture's own TearDown
}

TEST_F(RadioGui, CheckedStateQueriesTabStopsAndReadOnlyGroups) {
  auto* r = f->Radios[1];
  // BM_GETCHECK answers 0 while unchecked and 1 once checked.
  EXPECT_EQ(SendMessageA(r->Handle(), BM_GETCHECK, 0, 0), 0);
  EXPECT_FALSE(r->GetTabStop());
  r->SetChecked(true);
  EXPECT_EQ(SendMessageA(r->Handle(), BM_GETCHECK, 0, 0), 1);
  EXPECT_TRUE(r->GetTabStop());  // only the checked button of a group is a tab stop
  f->Radios[0]->SetChecked(true);
  EXPECT_FALSE(r->GetTabStop());

  // Setting read-only on r3 alone is expected to mark every radio of its parent, but not r4 on the
  // panel.
  f->Radios[2]->SetReadOnly(true);
  for (auto* x : f->Radios) EXPECT_TRUE(x->GetReadOnly());
  EXPECT_FALSE(f->r4->GetReadOnly());
  // A press released inside a read-only button must not check it.
  Press(f->Radios[2], 8);
  EXPECT_FALSE(f->Radios[2]->GetChecked());
}

TEST_F(RadioGui, ActionChangeTakesCaptionEnabledAndChecked) {
  std::vector<std::string> log;
  // A separate log is used, because this test only needs to see whether the action ever executes.
  auto a = LoggedAction("A", log);
  a->SetCaption("&3GP");
  a->SetEnabled(false);
  a->SetChecked(true);
  // Binding copies the action's caption, enabled state and checked state into the button.
  f->Radios[0]->SetAction(a.get());
  EXPECT_EQ(f->Radios[0]->GetAction(), a.get());
  EXPECT_EQ(f->Radios[0]->GetCaption(), "&3GP");
  EXPECT_FALSE(f->Radios[0]->GetEnabled());
  EXPECT_TRUE(f->Radios[0]->GetChecked());
  EXPECT_TRUE(log.empty());  // taking over the action's state executes nothing
  // Every later change of the action reaches the button; an action without a caption leaves the
  // button's own.
  a->SetEnabled(true);
  EXPECT_TRUE(f->Radios[0]->GetEnabled());
  a->SetVisible(false);
  EXPECT_FALSE(f->Radios[0]->GetVisible());
  a->SetVisible(true);
  // An empty action caption is not passed on, so "&3GP" stays.
  a->SetCaption("");
  EXPECT_EQ(f->Radios[0]->GetCaption(), "&3GP");
  // After unbinding, later action changes must no longer reach the button, which stays checked.
  f->Radios[0]->SetAction(nullptr);
  a->SetChecked(false);
  EXPECT_TRUE(f->Radios[0]->GetChecked()) << "an unbound button no longer follows";
}

// The action is published: a layout binds it by name, also to an action written further down.
TEST_F(RadioGui, TheLayoutBindsAnActionByName) {
  // rdoBound names actBound before actBound is declared, so the reader must resolve the reference
  // after reading the whole text.
  const char* layout = R"(object frmBound: TForm
  ClientWidth = 200
  ClientHeight = 80
  object rdoBound: TFcRadioButton
    Left = 8
    Top = 8
    Width = 115
    Height = 17
    Caption = 'To AVI'
    Action = actBound
  end
  object actBound: TAction
  end
end
)";
  auto* form = new TForm(Application);
  ReadLayoutText(form, layout, "bound.layout", TLayoutBinder());
  auto* radio = As<TFcRadioButton>(form->FindComponent("rdoBound"));
  auto* action = As<TAction>(form->FindComponent("actBound"));
  ASSERT_NE(radio, nullptr);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(radio->GetAction(), action);
  // The published Action property reads back as the bound action's name.
  EXPECT_EQ(GetPropText(radio, "Action"), "actBound");
  EXPECT_EQ(radio->GetCaption(), "To AVI");
  form->Show();
  action->SetChecked(true);
  EXPECT_TRUE(radio->GetChecked());
  // The form is owned by Application, but it is freed here so it does not outlive the test.
  form->Free();
}

// An action that goes before its button leaves the button unbound; the button's click then only fires
// its own OnClick.
TEST_F(RadioGui, AnActionFreedFirstLeavesItsButtonUnbound) {
  auto* action = new TAction(nullptr);
  int executed = 0;
  action->OnExecute = [&executed](TObject*) { ++executed; };
  f->Radios[0]->SetAction(action);
  // The action is deleted while still bound; the button is expected to drop its link instead of
  // keeping the pointer.
  delete action;
  EXPECT_EQ(f->Radios[0]->GetAction(), nullptr);
  f->Log.clear();
  f->Radios[0]->SetChecked(true);
  EXPECT_EQ(executed, 0);
  EXPECT_EQ(f->Log, std::vector<std::string>{"click r1"});
}

// ---- glyph strips ----

void PaintRadio(TFcRadioButton* r, TPixelCanvas& pc) { r->Perform(WM_PAINT, WPARAM(pc.Canvas()->GetHandle()), 0); }

// Each strip holds six cells side by side; the cell width is expected as the width divided by six,
// truncated (100 / 6 gives 16), and the cell height as the strip height.
TEST_F(RadioGui, CustomGlyphStripCellsAndSizes) {
  struct TSize {
    int W, H, CellW, CellH;
  } sizes[] = {{78, 13, 13, 13}, {60, 10, 10, 10}, {100, 12, 16, 12}};
  auto* r = f->Radios[0];
  // Each cell gets a distinct colour, so one painted pixel shows which cell was drawn.
  const TColor cells[6] = {0x000011, 0x002200, 0x330000, 0x000044, 0x005500, 0x660000};
  for (const auto& s : sizes) {
    TBitmap strip;
    strip.SetPixelFormat(pf24bit);
    strip.SetSize(s.W, s.H);
    for (int i = 0; i < 6; ++i)
      FillSolidRect(strip.Canvas()->GetHandle(), RECT{i * s.CellW, 0, (i + 1) * s.CellW, s.H}, cells[i]);
    r->SetCustomGlyphs(&strip);
    EXPECT_TRUE(r->GetUseCustomGlyphs());
    EXPECT_EQ(r->GlyphCellWidth(), s.CellW);
    EXPECT_EQ(r->GlyphCellHeight(), s.CellH);
  }
  // The cell of each state: 0 unchecked, 1 checked, 4 and 5 disabled.
  struct TState {
    bool Enabled, Checked;
    int Cell;
  } states[] = {{true, false, 0}, {true, true, 1}, {false, false, 4}, {false, true, 5}};
  for (const auto& st : states) {
    r->SetEnabled(st.Enabled);
    r->SetChecked(st.Checked);
    // The canvas matches the button's 115 x 17 bounds.
    TPixelCanvas pc(115, 17);
    PaintRadio(r, pc);
    RECT g = r->GlyphRect();
    EXPECT_EQ(g.top, 2);  // avTop
    // The sample lies 3 pixels inside the glyph rectangle, so it falls inside the drawn cell
    // rather than on its edge.
    EXPECT_EQ(pc.At(g.left + 3, g.top + 3), ColorToRGB(cells[st.Cell])) << st.Enabled << st.Checked;
  }
  r->SetEnabled(true);
  TBitmap empty;
  // An empty bitmap switches custom glyphs off, and the cell size is expected to return to 13 x
  // 13.
  r->SetCustomGlyphs(&empty);
  EXPECT_FALSE(r->GetUseCustomGlyphs());
  EXPECT_EQ(r->GlyphCellWidth(), 13);
  EXPECT_EQ(r->GlyphCellHeight(), 13);
}

TEST_F(RadioGui, SkinEngineSetsTheStripByName) {
  auto* r = f->Radios[1];
  TBitmap strip;
  strip.SetPixelFormat(pf24bit);
  strip.SetSize(78, 13);
  FillSolidRect(strip.Canvas()->GetHandle(), RECT{0, 0, 78, 13}, 0x00FF00);  // the window-mask colour
  // The strip is replaced through properties by name: custom glyphs off, bitmap assigned,
  // transparent colour set, then switched back on.
  SetPropText(r, "UseCustomGlyphs", "False");
  static_cast<TBitmap*>(GetObjectProp(r, "CustomGlyphs"))->Assign(&strip);
  // The decimal text 16711935 equals 0xFF00FF, the value checked below.
  SetPropText(r, "TransparentColor", "16711935");
  SetPropText(r, "UseCustomGlyphs", "True");
  EXPECT_TRUE(r->GetUseCustomGlyphs());
  EXPECT_EQ(r->GetTransparentColor(), 0xFF00FF);
  TPixelCanvas pc(115, 17);
  PaintRadio(r, pc);
  EXPECT_EQ(pc.At(5, 7), ColorToRGB(clWindow));  // mask pixels show the window colour
}

}  // namespace
