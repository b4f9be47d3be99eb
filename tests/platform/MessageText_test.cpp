// Fitting a message's words to a width: words that fit stay, a wider one is broken into lines each as
// long as fits, every character kept and none of two bytes cut; blanks and line breaks stay where they
// were. Measured in the system's own font, so the checks hold whatever that font's metrics are.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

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
  // The text's lines, split at each "\r\n".
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(text.substr(at, end - at));
    lines.push_back(text.substr(at));
    return lines;
  }
};

TEST_F(MessageText, WordsThatFitStayAsTheyAre) {
  const char* const texts[] = {"", "Unable to write", "  two  blanks\r\nand a line break\n", "tab\tbetween",
                               "File \"C:\\a\\b.avo\" already exists.\r\n\r\nOverwrite?"};
  for (const char* text : texts) EXPECT_EQ(FitMessageText(text, font, 400), text) << text;
}

TEST_F(MessageText, AWiderWordIsBrokenIntoLinesThatFitAndKeepsEveryCharacter) {
  struct TCase {
    std::string Word;
    int MaxWidth;
  };
  std::string path = "C:\\Program Files\\Orvane\\langs\\English_Profile\\avi\\";
  path.erase(path.find(' '), 1);  // one word
  const TCase cases[] = {{path + std::string(300, 'n') + ".avo", 300},
                         {path + std::string(300, 'n') + ".avo", 120},
                         {std::string(1000, 'W'), 500},
                         {"abcdefghijklmnopqrstuvwxyz", 40},
                         {"WWW", 1}};  // narrower than any character: one on each line
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Word.substr(0, 20) + " in " + std::to_string(c.MaxWidth));
    ASSERT_GT(Width(c.Word), c.MaxWidth);
    const std::vector<std::string> lines = Lines(FitMessageText(c.Word, font, c.MaxWidth));
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE("line " + std::to_string(i) + " '" + lines[i] + "'");
      ASSERT_FALSE(lines[i].empty());
      EXPECT_TRUE(Width(lines[i]) <= c.MaxWidth || lines[i].size() == 1);
      joined += lines[i];
      // As much as fits: the next character would not.
      if (i + 1 < lines.size()) {
        EXPECT_GT(Width(lines[i] + lines[i + 1][0]), c.MaxWidth);
      }
    }
    EXPECT_EQ(joined, c.Word);
  }
}

TEST_F(MessageText, ADoubleByteCharacterIsNeverCutInTwo) {
  // Katakana of code page 932 (two bytes each) among one-byte letters; their second bytes would make
  // characters of their own if the word were cut between them.
  std::string word;
  for (int i = 0; i < 40; ++i) word += i % 3 ? "\x83\x74\x83\x40\x83\x43" : "a\x83\x8b";
  const int maxWidth = Width(word) / 9;
  const std::vector<std::string> lines = Lines(FitMessageText(word, font, maxWidth, 932));
  ASSERT_GT(lines.size(), 5u);
  std::string joined;
  for (const std::string& line : lines) {
    // Each line holds whole characters: a lead byte is never its last byte.
    size_t at = 0;
    while (at < line.size()) at += IsDBCSLeadByteEx(932, BYTE(line[at])) ? 2 : 1;
    EXPECT_EQ(at, line.size()) << "a character cut at the end of '" << line << "'";
    EXPECT_LE(Width(line), maxWidth);
    joined += line;
  }
  EXPECT_EQ(joined, word);
}

TEST_F(MessageText, OnlyTheWideWordChangesInAText) {
  const std::string wide(400, 'x');
  const std::string head = "Unable to write to ", tail = "\r\nCheck the folder.";
  const std::string text = head + "C:\\" + wide + ".ini" + tail;
  const std::string fitted = FitMessageText(text, font, 200);
  ASSERT_EQ(fitted.compare(0, head.size(), head), 0) << fitted;
  ASSERT_EQ(fitted.compare(fitted.size() - tail.size(), tail.size(), tail), 0) << fitted;
  const std::vector<std::string> lines =
      Lines(fitted.substr(head.size(), fitted.size() - head.size() - tail.size()));
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(Width(line), 200) << line;
    joined += line;
  }
  EXPECT_EQ(joined, "C:\\" + wide + ".ini");
  EXPECT_GT(lines.size(), 1u);
}

TEST_F(MessageText, TheLineLimitIsHalfTheWorkArea) {
  const RECT work = MessageWorkArea();
  EXPECT_GT(work.right - work.left, 0);
  EXPECT_EQ(MessageLineWidthLimit(), std::max(100, int(work.right - work.left) / 2));
}

}  // namespace
