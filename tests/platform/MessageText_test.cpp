// Fitting a message's words to a width: words that fit stay, a wider one keeps as much of its start and
// its end as fits around "...", blanks and line breaks stay where they were. Measured in the system's
// own font, so the checks hold whatever that font's metrics are.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "MessageText.h"

namespace {

class MessageText : public ::testing::Test {
protected:
  HFONT font = HFONT(GetStockObject(DEFAULT_GUI_FONT));
  int Width(const std::string& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), int(text.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
  }
};

TEST_F(MessageText, WordsThatFitStayAsTheyAre) {
  const char* const texts[] = {"", "Unable to write", "  two  blanks\r\nand a line break\n", "tab\tbetween",
                               "File \"C:\\a\\b.avo\" already exists.\r\n\r\nOverwrite?"};
  for (const char* text : texts) EXPECT_EQ(FitMessageText(text, font, 400), text) << text;
}

TEST_F(MessageText, AWiderWordLosesItsMiddle) {
  struct TCase {
    std::string Word;
    int MaxWidth;
  };
  std::string path = "C:\\Program Files\\Orvane\\langs\\English_Profile\\avi\\";
  path.erase(path.find(' '), 1);  // one word
  const TCase cases[] = {{path + std::string(300, 'n') + ".avo", 300},
                         {path + std::string(300, 'n') + ".avo", 120},
                         {std::string(1000, 'W'), 500},
                         {"abcdefghijklmnopqrstuvwxyz", 40}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Word.substr(0, 20) + " in " + std::to_string(c.MaxWidth));
    ASSERT_GT(Width(c.Word), c.MaxWidth);
    const std::string fitted = FitMessageText(c.Word, font, c.MaxWidth);
    EXPECT_LE(Width(fitted), c.MaxWidth);
    const size_t dots = fitted.find("...");
    ASSERT_NE(dots, std::string::npos) << fitted;
    const std::string head = fitted.substr(0, dots), tail = fitted.substr(dots + 3);
    EXPECT_EQ(c.Word.compare(0, head.size(), head), 0) << fitted;
    EXPECT_EQ(c.Word.compare(c.Word.size() - tail.size(), tail.size(), tail), 0) << fitted;
    // As much as fits: the end keeps the larger half, and one character more would not fit.
    EXPECT_TRUE(tail.size() == head.size() || tail.size() == head.size() + 1) << fitted;
    const size_t kept = head.size() + tail.size() + 1;
    const size_t moreHead = kept / 2, moreTail = kept - moreHead;
    const std::string more =
        c.Word.substr(0, moreHead) + "..." + c.Word.substr(c.Word.size() - moreTail);
    EXPECT_GT(Width(more), c.MaxWidth) << more;
  }
}

TEST_F(MessageText, OnlyTheWideWordChangesInAText) {
  const std::string wide(400, 'x');
  const std::string text = "Unable to write to C:\\" + wide + ".ini\r\nCheck the folder.";
  const std::string fitted = FitMessageText(text, font, 200);
  EXPECT_EQ(fitted.rfind("Unable to write to C:\\x", 0), 0u) << fitted;
  const std::string end = "x.ini\r\nCheck the folder.";
  EXPECT_EQ(fitted.compare(fitted.size() - end.size(), end.size(), end), 0) << fitted;
  EXPECT_LE(Width(fitted.substr(19, fitted.find('\r') - 19)), 200);
}

TEST_F(MessageText, TheLineLimitIsHalfTheWorkArea) {
  const RECT work = MessageWorkArea();
  EXPECT_GT(work.right - work.left, 0);
  EXPECT_EQ(MessageLineWidthLimit(), std::max(100, int(work.right - work.left) / 2));
}

}  // namespace
