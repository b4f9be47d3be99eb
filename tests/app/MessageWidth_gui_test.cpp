// Every kind of message window the program shows stays within the screen's work area, whatever its
// text: the system's message box (PromptMessageBox and what goes through it), the application's report
// of an error, and the program's own message dialog (CustomMessageDlg). A long text wraps; a path far
// wider than the screen goes on over several lines with every character of it. Each window is the real one,
// measured while it is shown; a picture of the screen is left in the build folder for each.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "Errors.h"
#include "Forms.h"
#include "LoopAction.h"
#include "MessageForm.h"
#include "MessageText.h"
#include "OrvUtils.h"
#include "Prompter.h"
#include "PumpMessages.h"
#include "Screenshot.h"
#include "ShownDialogs.h"

namespace {

// A profile's path of 600 characters whose name alone is several times as wide as the test sessions'
// screen in any font; no break opportunity inside the name, as in a name of one letter held down.
std::string LongPath() {
  const std::string folder = "C:\\Documents and Settings\\user\\Orvane\\langs\\English_Profile\\avi\\";
  return folder + std::string(600 - folder.size() - 4, 'n') + ".avo";
}

// A long sentence: words enough for several lines of the widest message.
std::string LongSentence() {
  std::string text;
  while (text.size() < 2000) text += "This message goes on and on so that it needs many lines. ";
  return text;
}

// The text less its line breaks.
std::string WithoutLineBreaks(const std::string& text) {
  std::string joined;
  for (char c : text)
    if (c != '\r' && c != '\n') joined += c;
  return joined;
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The system's message box of this thread on the screen, or null.
BOOL CALLBACK FindSystemBox(HWND window, LPARAM found) {
  char kind[16] = "";
  GetClassNameA(window, kind, sizeof kind);
  if (lstrcmpA(kind, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}
HWND ShownSystemBox() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindSystemBox, LPARAM(&found));
  return found;
}

// What one message window showed.
struct TSeen {
  bool Shown = false;
  RECT Window{};
  std::string Text;
};

// How one kind of message window is shown, found and answered.
struct TMessageWindow {
  const char* Name;
  const char* Shot;  // the name of its pictures
  std::function<void(const std::string& text)> Show;
  std::function<HWND()> Find;
  std::function<std::string(HWND)> Text;
};

const TMessageWindow kWindows[] = {
    {"system message box", "system_box",
     [](const std::string& text) { PromptMessageBox(text, "Orvane", MB_OK | MB_ICONWARNING); },
     ShownSystemBox, [](HWND box) { return MessageBoxItemText(box, 0xFFFF); }},
    {"error report", "error_report",
     [](const std::string& text) { Application->ShowException(std::make_exception_ptr(Exception(text))); },
     ShownSystemBox, [](HWND box) { return MessageBoxItemText(box, 0xFFFF); }},
    {"message dialog", "message_dialog",
     [](const std::string& text) { CustomMessageDlg(text, "Orvane", mtWarning, {"OK"}, Buttons({mbOK})); },
     [] {
       TMessageForm* f = ShownMessageForm();
       return f ? f->Handle() : HWND(nullptr);
     },
     [](HWND) { return ShownMessageForm()->lblMessage->GetCaption(); }},
};

// Shows the text in the window, measures the window while it is shown and answers it.
TSeen ShowAndMeasure(const TMessageWindow& window, const std::string& text, const std::string& screenshot) {
  TSeen seen;
  TLoopAction measure([&] { return window.Find() != nullptr; },
                      [&] {
                        HWND w = window.Find();
                        PumpMessagesUntil([] { return true; });
                        seen.Shown = true;
                        GetWindowRect(w, &seen.Window);
                        seen.Text = window.Text(w);
                        SaveScreenshot(GetDesktopWindow(), std::string(ORV_BUILD_DIR) + screenshot);
                        PostMessageA(w, WM_CLOSE, 0, 0);
                      },
                      CloseActiveQuestion);
  window.Show(text);
  return seen;
}

bool Within(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

class MessageWidth : public ::testing::Test {
protected:
  TPrompter* oldPrompter = nullptr;
  void SetUp() override { oldPrompter = SetPrompter(nullptr); }  // the real windows
  void TearDown() override { SetPrompter(oldPrompter); }
};

TEST_F(MessageWidth, APathFarWiderThanTheScreenIsBrokenIntoLinesAndKeepsEveryCharacter) {
  const std::string path = LongPath();
  ASSERT_EQ(path.size(), 600u);
  const std::string text = "Unable to write to " + path;
  const RECT work = MessageWorkArea();
  for (const TMessageWindow& window : kWindows) {
    SCOPED_TRACE(window.Name);
    const std::string shot = std::string("wide_message_") + window.Shot + ".bmp";
    const TSeen seen = ShowAndMeasure(window, text, shot);
    ASSERT_TRUE(seen.Shown) << "no window appeared";
    EXPECT_TRUE(Within(seen.Window, work))
        << "window " << seen.Window.left << "," << seen.Window.top << " - " << seen.Window.right << ","
        << seen.Window.bottom << "; work area " << work.right << " x " << work.bottom;
    // The path goes on over several lines, whole: the text less the line breaks put into it is the
    // message (the error report ends it with a full stop).
    const std::string joined = WithoutLineBreaks(seen.Text);
    EXPECT_EQ(joined.substr(0, text.size()), text) << seen.Text;
    EXPECT_GE(CountOf(seen.Text, "\r\n"), 2u) << seen.Text;
  }
}

TEST_F(MessageWidth, ALongTextWrapsAndKeepsEveryWord) {
  const std::string text = LongSentence();
  const RECT work = MessageWorkArea();
  for (const TMessageWindow& window : kWindows) {
    SCOPED_TRACE(window.Name);
    const TSeen seen = ShowAndMeasure(window, text, std::string("long_message_") + window.Shot + ".bmp");
    ASSERT_TRUE(seen.Shown) << "no window appeared";
    EXPECT_LE(seen.Window.right - seen.Window.left, work.right - work.left);
    EXPECT_GE(seen.Window.left, work.left);
    EXPECT_LE(seen.Window.right, work.right);
    // Words that fit are never shortened (the error report ends its text with a full stop).
    EXPECT_EQ(seen.Text.substr(0, text.size()), text);
  }
}

}  // namespace
