// Every text of every profile editor, in the language file's words and the font the system gives the
// window, fits its control; no control runs into another or into the frame of its group; every entry
// of a drop-down list shows whole in the closed box. Every page of every window is checked, also the
// codec pages that the lists keep hidden.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ComCtrls.h"
#include "EditorTexts.h"
#include "ExtCtrls.h"
#include "ProfileEditor.h"
#include "ProfileEditors.h"
#include "StdCtrls.h"
#include "profiles.h"

namespace {

// A check box's or radio button's glyph and the gap before its text (13 + 2 in the skin, about 16 by
// the system), with a pixel to spare.
constexpr int kGlyphAndGap = 18;
// A push button's caption keeps this much of its width free for the button's edges.
constexpr int kButtonEdges = 8;
// A group box draws its caption from 8 pixels in and its frame one pixel inside its edges.
constexpr int kGroupCaptionIndent = 8, kGroupFrame = 2;

// The rectangle DrawText needs for `text` in the control's font; `width` bounds wrapped text.
SIZE TextExtent(TControl* c, const std::string& text, UINT flags, int width = 0) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, c->GetFont()->Handle());
  RECT r{0, 0, width, 0};
  DrawTextA(dc, text.c_str(), int(text.size()), &r, flags | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return SIZE{r.right, r.bottom};
}

std::string Describe(TControl* c) { return c->GetName() + " '" + c->GetCaption() + "'"; }

void Collect(TControl* c, std::vector<TControl*>& out) {
  out.push_back(c);
  if (auto* w = As<TWinControl>(c))
    for (TControl* child : w->ControlList()) Collect(child, out);
}

// What does not fit on one control: its own text, or the entries of its list.
void CheckText(TControl* c, std::vector<std::string>& faults) {
  const std::string caption = c->GetCaption();
  const int w = c->GetWidth(), h = c->GetHeight();
  auto fault = [&](const std::string& what) { faults.push_back(Describe(c) + ": " + what); };
  if (auto* label = As<TCustomLabel>(c)) {
    if (caption.empty()) return;
    const UINT flags = (label->GetWordWrap() ? DT_WORDBREAK : DT_SINGLELINE) |
                       (label->GetShowAccelChar() ? 0 : DT_NOPREFIX);
    const SIZE need = TextExtent(c, caption, flags, label->GetWordWrap() ? w : 0);
    if (need.cx > w || need.cy > h)
      fault("needs " + std::to_string(need.cx) + "x" + std::to_string(need.cy) + ", has " + std::to_string(w) +
            "x" + std::to_string(h));
  } else if (As<TCheckableButton>(c)) {
    const SIZE need = TextExtent(c, caption, DT_SINGLELINE);
    if (need.cx + kGlyphAndGap > w || need.cy > h)
      fault("needs " + std::to_string(need.cx + kGlyphAndGap) + "x" + std::to_string(need.cy) + ", has " +
            std::to_string(w) + "x" + std::to_string(h));
  } else if (As<TButton>(c)) {
    const SIZE need = TextExtent(c, caption, DT_SINGLELINE);
    if (need.cx + kButtonEdges > w) fault("needs " + std::to_string(need.cx + kButtonEdges) + ", has " + std::to_string(w));
  } else if (As<TCustomGroupBox>(c)) {
    const SIZE need = TextExtent(c, caption, DT_SINGLELINE);
    if (kGroupCaptionIndent + need.cx + kGroupCaptionIndent > w)
      fault("caption needs " + std::to_string(2 * kGroupCaptionIndent + need.cx) + ", has " + std::to_string(w));
  } else if (auto* combo = As<TComboBox>(c)) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo->Handle(), &info)) << c->GetName();
    const int room = info.rcItem.right - info.rcItem.left;
    for (const std::string& item : combo->GetItems()) {
      const int need = TextExtent(c, item, DT_SINGLELINE | DT_NOPREFIX).cx;
      if (need > room) fault("entry '" + item + "' needs " + std::to_string(need) + ", the box shows " + std::to_string(room));
    }
  }
}

// What runs into something else among the children of one container: a child past the container's
// inside (for a group box: into its frame or its caption), or two children on the same spot.
void CheckPlacement(TWinControl* parent, std::vector<std::string>& faults) {
  if (As<TPageControl>(parent)) return;  // its pages lie on one another by design
  std::vector<TControl*> placed;
  for (TControl* c : parent->ControlList())
    if (c->GetVisible() && c->GetAlign() == alNone) placed.push_back(c);
  RECT inside = parent->GetClientRect();
  if (As<TCustomGroupBox>(parent)) {
    const SIZE caption = TextExtent(parent, parent->GetCaption().empty() ? "0" : parent->GetCaption(), DT_SINGLELINE);
    inside = RECT{kGroupFrame, caption.cy, parent->GetWidth() - kGroupFrame, parent->GetHeight() - kGroupFrame};
  }
  for (size_t i = 0; i < placed.size(); ++i) {
    const RECT r = placed[i]->BoundsRect();
    if (r.left < inside.left || r.top < inside.top || r.right > inside.right || r.bottom > inside.bottom)
      faults.push_back(Describe(placed[i]) + ": reaches past the inside of " + parent->GetName());
    for (size_t j = i + 1; j < placed.size(); ++j) {
      RECT other = placed[j]->BoundsRect(), both;
      if (EqualRect(&r, &other)) continue;  // a stack of alternatives, one brought to the front
      if (IntersectRect(&both, &r, &other))
        faults.push_back(Describe(placed[i]) + ": overlaps " + Describe(placed[j]));
    }
  }
}

std::vector<std::string> FitFaults(TfrmProfileEditor* editor) {
  std::vector<TControl*> all;
  Collect(editor, all);
  std::vector<std::string> faults;
  for (TControl* c : all) {
    CheckText(c, faults);
    if (auto* w = As<TWinControl>(c)) CheckPlacement(w, faults);
  }
  return faults;
}

class EditorTextFit : public ::testing::Test {
protected:
  void SetUp() override { ResetEditorTexts(); }
};

TEST_F(EditorTextFit, EveryTextOfEveryEditorFitsAndNoControlRunsIntoAnother) {
  for (int f = ofAVI; f <= ofWav; ++f) {
    const TOutputFormat format = TOutputFormat(f);
    SCOPED_TRACE(OutputFormatInfo(format).Name);
    OutputFormatInfo(format).Reset();
    TfrmProfileEditor* editor = ProfileEditorFactory(format)(Application);
    editor->LoadSettings();
    for (const std::string& fault : FitFaults(editor)) ADD_FAILURE() << fault;
    editor->Free();
  }
}

}  // namespace
