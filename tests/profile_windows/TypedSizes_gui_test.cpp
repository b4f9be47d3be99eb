// Typing into the width and height fields of every video editor window on the keyboard, as a person
// does. The window reads both fields at every change to follow them with its size list; a field emptied
// with Backspace must still stay empty while the new number is typed, the typed number stands as typed
// with the caret after it, and only leaving the field settles it: an empty or out-of-range entry becomes
// a size in range, and an odd one even in every window but MPEG.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ComCtrls.h"
#include "EditorTexts.h"
#include "FcSpnEdt.h"
#include "Forms.h"
#include "RealInput.h"
#include "ProfileEditors.h"
#include "RecordRoundTrip.h"
#include "StdCtrls.h"
#include "profiles.h"

namespace {

// The number fields of a window: every spin edit it holds (the width and height of its size groups).
std::vector<TFcSpinEdit*> NumberFields(TComponent* form) {
  std::vector<TFcSpinEdit*> fields;
  for (TComponent* c : form->ComponentList())
    if (auto* field = As<TFcSpinEdit>(c)) fields.push_back(field);
  return fields;
}

const std::string kWidth = "EditVideoWidth", kHeight = "EditVideoHeight";

bool IsWidth(TFcSpinEdit* field) { return field->GetName().rfind(kWidth, 0) == 0; }

// The page suffix of a field's name ("DivX" of "EditVideoWidthDivX").
std::string PageSuffix(TFcSpinEdit* field) {
  return field->GetName().substr((IsWidth(field) ? kWidth : kHeight).size());
}

template <class T>
T* Find(TComponent* form, const std::string& name) {
  T* found = As<T>(form->FindComponent(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// What leaving a field makes of an entry, in windows with and without the even-size rule.
struct TSettleCase {
  const char* Typed;
  const char* Even;
  const char* Plain;
};
const TSettleCase kSettleCases[] = {{"", "2", "2"}, {"5000", "1600", "1600"}, {"641", "642", "641"}, {"0", "2", "2"}};

class TypedSizes : public ::testing::Test {
protected:
  TfrmProfileEditor* form = nullptr;
  void SetUp() override { ResetEditorTexts(); }
  void TearDown() override {
    if (form) form->Free();
  }

  // The window as the main window shows it, in front, so that the keyboard reaches it.
  void Open(TOutputFormat format) {
    if (form) form->Free();
    OutputFormatInfo(format).Reset();
    form = rrt::OpenEditor(format);
    ASSERT_NE(form, nullptr);
    form->Show();
    SetForegroundWindow(form->Handle());
    Application->ProcessMessages();
  }

  // Brings the field's pages to the front, chooses "Change dimensions" and puts the focus in the field,
  // as a person does before typing; the other field of the pair is given `other`.
  void Reach(TFcSpinEdit* field, int other) {
    for (TWinControl* p = field->GetParent(); p; p = p->GetParent())
      if (auto* sheet = As<TTabSheet>(p)) sheet->GetPageControl()->SetActivePage(sheet);
    const std::string suffix = PageSuffix(field);
    Find<TRadioButton>(form, "RadioButtonChangVideoSize" + suffix)->SetChecked(true);
    Find<TFcSpinEdit>(form, (IsWidth(field) ? kHeight : kWidth) + suffix)->SetIntValue(other);
    field->SetFocus();
    Application->ProcessMessages();
  }

  // Empties the focused field with Backspace from its end and types `text`, as on the keyboard.
  void ClearAndType(TFcSpinEdit* field, const std::string& text) {
    ASSERT_TRUE(kbd::PressKey(VK_END));
    ASSERT_TRUE(kbd::PressKey(VK_BACK, int(field->GetText().size())));
    EXPECT_EQ(field->GetText(), "") << "the emptied field was written to";
    ASSERT_TRUE(kbd::TypeText(text));
  }

  // Leaves the field with Tab.
  void Leave(TFcSpinEdit* field) {
    ASSERT_TRUE(kbd::PressKey(VK_TAB));
    EXPECT_FALSE(field->Focused());
  }
};

TEST_F(TypedSizes, ATypedSizeStandsAsTypedAndIsSettledOnLeaving) {
  for (TOutputFormat format = ofAVI; format <= ofAsf; ++format) {  // the video windows
    SCOPED_TRACE(OutputFormatInfo(format).Name);
    Open(format);
    const bool even = format != ofMPEG;
    const std::vector<TFcSpinEdit*> fields = NumberFields(form);
    EXPECT_GE(fields.size(), 2u);
    for (size_t i = 0; i < fields.size(); ++i) {
      TFcSpinEdit* field = fields[i];
      SCOPED_TRACE(field->GetName());
      // 640 x 480 typed a field at a time: the size list follows the typed number.
      const bool width = IsWidth(field);
      const std::string typed = width ? "640" : "480";
      TComboBox* sizes = Find<TComboBox>(form, "ComboBoxVideoSize" + PageSuffix(field));
      const std::vector<std::string> items = sizes->GetItems();
      const std::string item = std::find(items.begin(), items.end(), "640x480") != items.end() ? "640x480" : "...";
      Reach(field, width ? 480 : 640);
      ASSERT_TRUE(field->Focused());
      ClearAndType(field, typed);
      EXPECT_EQ(field->GetText(), typed);
      EXPECT_EQ(field->GetSelStart(), int(typed.size())) << "the caret follows what is typed";
      EXPECT_EQ(sizes->GetText(), item);
      Leave(field);
      EXPECT_EQ(field->GetText(), typed);
      EXPECT_EQ(field->GetIntValue(), std::stoi(typed));
      // Empty and out-of-range entries are settled when the field is left, as before; the fields share
      // their class and their handlers, so the window's first pair stands for the others here.
      if (i >= 2) continue;
      for (const TSettleCase& c : kSettleCases) {
        SCOPED_TRACE(std::string("typed '") + c.Typed + "'");
        Reach(field, width ? 480 : 640);
        ClearAndType(field, c.Typed);
        EXPECT_EQ(field->GetText(), c.Typed);
        Leave(field);
        EXPECT_EQ(field->GetText(), even ? c.Even : c.Plain);
      }
    }
  }
}

}  // namespace
