// The list view with many entries: clearing, deleting the selected entries and selecting all of them
// take the entries away (the rows first, then OnDeletion, the last entry first) or change them in one
// step: the view is not scrolled nor repainted per entry, and OnChange runs once, not per entry, also
// for a range the user selects with one key. The control's reports reach the list through the form
// without asking the system for window properties.
#include "ComCtrls.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "Forms.h"
#include "ImportPatch.h"
#include "RealInput.h"
#include "Subclass.h"

namespace {

// Counts this program's window-property look-ups (GetPropA, GetPropW) while it lives.
class TPropertyLookups {
public:
  TPropertyLookups() {
    Count() = 0;
    A() = &FA;
    W() = &FW;
  }
  ~TPropertyLookups() { A() = W() = nullptr; }
  static int& Count() {
    static int count = 0;
    return count;
  }

private:
  static TImportPatch*& A() {
    static TImportPatch* patch = nullptr;
    return patch;
  }
  static TImportPatch*& W() {
    static TImportPatch* patch = nullptr;
    return patch;
  }
  static HANDLE WINAPI CountedA(HWND h, LPCSTR name) {
    ++Count();
    return reinterpret_cast<decltype(&GetPropA)>(A()->Original())(h, name);
  }
  static HANDLE WINAPI CountedW(HWND h, LPCWSTR name) {
    ++Count();
    return reinterpret_cast<decltype(&GetPropW)>(W()->Original())(h, name);
  }
  TImportPatch FA{"user32.dll", "GetPropA", reinterpret_cast<void*>(&CountedA)};
  TImportPatch FW{"user32.dll", "GetPropW", reinterpret_cast<void*>(&CountedW)};
};

// Passes every message on, as the skin engine's subclasses of a form and of a list's header do; counts
// the notices the window receives.
struct TPassingOn : TWindowSubclass {
  int Notices = 0;
  LRESULT SubclassProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_NOTIFY) ++Notices;
    return CallPrevious(msg, w, l);
  }
};

constexpr int Entries = 80;  // some ten rows show

class ListView : public ::testing::Test {
protected:
  TForm* form = nullptr;
  TListView* list = nullptr;
  TWindowProcHook hook;
  int paints = 0, scrolls = 0;     // the list's WM_PAINT and WM_VSCROLL while counting
  bool counting = false;
  std::vector<std::string> log;    // OnChange and OnDeletion, in order

  void SetUp() override {
    form = new TForm(Application);
    form->SetBounds(80, 80, 320, 240);
    list = new TListView(form);
    list->SetMultiSelect(true);
    list->SetShowColumnHeaders(false);
    list->SetHideSelection(false);
    list->SetBounds(8, 8, 280, 180);
    list->SetParent(form);
    list->OnChange = [this](TObject*, TListItem* item, TItemChange) { log.push_back("change " + item->GetCaption()); };
    list->OnDeletion = [this](TObject*, TListItem* item) {
      // The row is gone already: the control holds no more rows than the list.
      const int rows = int(SendMessageA(list->Handle(), LVM_GETITEMCOUNT, 0, 0));
      log.push_back("delete " + item->GetCaption() + (rows == list->Count() ? "" : " (row still there)"));
    };
    AddEntries();
    form->Show();
    hook.Install(list, [this](TMessage& m) {
      if (counting && m.Msg == WM_PAINT) ++paints;
      if (counting && m.Msg == WM_VSCROLL) ++scrolls;
      hook.CallSaved(m);
    });
    Pump();
  }

  void TearDown() override {
    hook.Remove();
    form->Free();
    Pump();
  }

  static void Pump() { Application->ProcessMessages(); }

  void AddEntries() {
    list->BeginUpdate();
    for (int i = 0; i < Entries; ++i) list->Add("entry " + std::to_string(i), 0);
    list->EndUpdate();
  }

  // The last entry selected and focused and scrolled into view, as adding files leaves the list.
  void AtTheLastEntry() {
    TListItem* last = list->Item(list->Count() - 1);
    last->SetSelected(true);
    last->SetFocused(true);
    last->MakeVisible(false);
    Pump();
    ASSERT_GT(ListView_GetTopIndex(list->Handle()), Entries / 2);
    log.clear();
  }

  // Runs `action` and counts what the list's window was made to do meanwhile (without the messages
  // that wait in the queue: those come once, whatever the action did).
  void Counted(const std::function<void()>& action) {
    paints = scrolls = 0;
    counting = true;
    action();
    counting = false;
  }

  std::vector<std::string> Captions() const {
    std::vector<std::string> c;
    for (int i = 0; i < list->Count(); ++i) c.push_back(list->Item(i)->GetCaption());
    return c;
  }
};

TEST_F(ListView, ClearTakesEveryRowAtOnceThenReportsEachEntryTheLastFirst) {
  AtTheLastEntry();
  Counted([&] { list->Clear(); });
  EXPECT_EQ(paints, 0) << "the view was repainted while the entries went";
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(SendMessageA(list->Handle(), LVM_GETITEMCOUNT, 0, 0), 0);
  std::vector<std::string> expected;
  for (int i = Entries - 1; i >= 0; --i) expected.push_back("delete entry " + std::to_string(i));
  EXPECT_EQ(log, expected);
}

// The selection to delete, with the focus and the view at the last entry as adding leaves them, or
// at an entry that stays.
TEST_F(ListView, DeleteSelectedRemovesTheRowsWithoutScrollingOrRepaintingPerEntry) {
  struct {
    const char* Name;
    bool (*Selected)(int index);
    int Focused;  // -1: the last entry
  } cases[] = {
      {"every entry", [](int) { return true; }, -1},
      {"every other entry", [](int i) { return i % 2 == 1; }, -1},
      {"all but the first", [](int i) { return i > 0; }, -1},
      {"the last third, the focus on an entry kept", [](int i) { return i >= 2 * Entries / 3; }, Entries / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    list->Clear();
    AddEntries();
    AtTheLastEntry();
    std::vector<int> expectedDeleted;
    std::vector<std::string> expectedLog, expectedKept;
    for (int i = Entries - 1; i >= 0; --i)
      if (c.Selected(i)) {
        expectedDeleted.push_back(i);
        expectedLog.push_back("delete entry " + std::to_string(i));
      }
    for (int i = 0; i < Entries; ++i)
      if (!c.Selected(i)) expectedKept.push_back("entry " + std::to_string(i));
    for (int i = 0; i < Entries; ++i) list->Item(i)->SetSelected(c.Selected(i));
    if (c.Focused >= 0) list->Item(c.Focused)->SetFocused(true);
    list->Item(Entries - 1)->MakeVisible(false);
    Pump();
    log.clear();

    std::vector<int> deleted;
    Counted([&] { deleted = list->DeleteSelected(); });
    // Once at most, to bring a kept focused entry into view; never per entry.
    EXPECT_LE(paints, c.Focused >= 0 ? 1 : 0) << "the view was repainted while the entries went";
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(deleted, expectedDeleted);
    EXPECT_EQ(log, expectedLog);
    EXPECT_EQ(Captions(), expectedKept);
    EXPECT_EQ(SendMessageA(list->Handle(), LVM_GETITEMCOUNT, 0, 0), LRESULT(expectedKept.size()));
    EXPECT_EQ(list->SelCount(), 0);
    // The focus stays with an entry that is kept; a deleted one took it along.
    TListItem* focused = list->ItemFocused();
    if (c.Focused >= 0) {
      ASSERT_NE(focused, nullptr);
      EXPECT_EQ(focused->GetCaption(), "entry " + std::to_string(c.Focused));
    } else {
      EXPECT_EQ(focused, nullptr);
    }
  }
}

TEST_F(ListView, SelectingAndUnselectingEveryEntryReportsOneChange) {
  AtTheLastEntry();
  list->Item(Entries - 1)->SetSelected(false);
  Pump();
  log.clear();
  Counted([&] { list->SelectAll(); });
  EXPECT_EQ(list->SelCount(), Entries);
  EXPECT_EQ(list->SelectedIndexes().size(), size_t(Entries));
  ASSERT_EQ(log.size(), 1u) << "one change for the whole selection, not one per entry";
  EXPECT_EQ(paints, 0);
  log.clear();
  list->ClearSelection();
  EXPECT_EQ(list->SelCount(), 0);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(list->Selected(), nullptr);

  // A list that takes one selection is not selected whole.
  list->SetMultiSelect(false);
  Pump();
  list->SelectAll();
  EXPECT_EQ(list->SelCount(), 0);
}

// Every message of a control's window or of a subclassed window finds its object in the program's own
// memory. Selecting every entry, which some systems report to the form entry by entry (asking the
// list's header about each as well), asks the system for no window property: each look-up is a round
// trip to the window server under Wine.
TEST_F(ListView, SelectingEveryEntryAsksTheSystemForNoWindowProperty) {
  AtTheLastEntry();
  TPassingOn formSubclass, headerSubclass;
  ASSERT_TRUE(formSubclass.Install(form->Handle()));
  if (HWND header = ListView_GetHeader(list->Handle())) {
    ASSERT_TRUE(headerSubclass.Install(header));
  }
  TPropertyLookups lookups;
  ASSERT_EQ(GetPropA(form->Handle(), "the test's own look-up"), nullptr);
  ASSERT_EQ(TPropertyLookups::Count(), 1) << "the program's look-ups are not counted";
  TPropertyLookups::Count() = 0;

  list->SelectAll();
  EXPECT_EQ(list->SelCount(), Entries);
  EXPECT_GE(formSubclass.Notices, 1) << "the selection was not reported through the subclassed form";
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(FindControl(list->Handle()), list);
  EXPECT_EQ(FindVclWindow(ListView_GetHeader(list->Handle())), list);
  EXPECT_EQ(TPropertyLookups::Count(), 0) << formSubclass.Notices << " notices to the form";
}

// What the user selects with one key is reported once, with the first entry that changed; a key that
// moves the selection by one entry too.
TEST_F(ListView, ARangeSelectedWithOneKeyReportsOneChange) {
  SetForegroundWindow(form->Handle());
  list->SetFocus();
  // Home on an entry other than the first moves the focus there and anchors a range at it.
  ASSERT_TRUE(kbd::PressKeys({VK_DOWN, VK_DOWN, VK_HOME}));
  ASSERT_EQ(list->SelectedIndexes(), std::vector<int>{0});
  log.clear();

  ASSERT_TRUE(kbd::PressKeys({VK_END}, {true}));
  EXPECT_EQ(list->SelCount(), Entries);
  EXPECT_EQ(list->ItemFocused(), list->Item(Entries - 1));
  ASSERT_EQ(log.size(), 1u) << "one change for the range, not one per entry";
  log.clear();

  ASSERT_TRUE(kbd::PressKey(VK_HOME));
  EXPECT_EQ(list->SelectedIndexes(), std::vector<int>{0});
  EXPECT_EQ(log.size(), 1u);
  log.clear();

  // Changes made from code are reported entry by entry, as before.
  list->Item(3)->SetSelected(true);
  list->Item(5)->SetSelected(true);
  EXPECT_EQ(log, (std::vector<std::string>{"change entry 3", "change entry 5"}));
}

}  // namespace
