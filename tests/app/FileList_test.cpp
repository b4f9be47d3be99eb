// The file list's rules as tables: the extension test (whole extensions, any letter case), the summary
// line, and where deleting and moving leave the selection.
#include "FileList.h"

#include <gtest/gtest.h>

#include "MultiLanguages.h"
#include "Strings.h"

namespace {
TStringList Filters(std::initializer_list<const char*> lines) {
  TStringList list;
  for (const char* l : lines) list.Add(l);
  return list;
}
}  // namespace

TEST(FileList, ExtensionTable) {
  const TStringList filters = Filters({"Video Files=*.avi;*.mp4; *.M2TS", "Audio Files=*.mp3", "Odd=*.;*;mp2"});
  struct {
    const char* Ext;
    bool Supported;
  } cases[] = {
      {".avi", true},  {".AVI", true},  {".Mp4", true},   {".m2ts", true},  {".mp3", true},
      {".m", false},   {".mp", false},  {".p4", false},   {".vi", false},   {".mp4x", false},
      {"", false},     {".", false},    {"avi", false},   {".mp2", false},  {".wav", false},
      {".avi;", false}, {"*.avi", false}, {".m2t", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSupportedExtension(c.Ext, filters), c.Supported) << '"' << c.Ext << '"';
}

TEST(FileList, NoFiltersAcceptNothing) {
  EXPECT_FALSE(IsSupportedExtension(".avi", TStringList()));
  EXPECT_FALSE(IsSupportedExtension(".avi", Filters({"All=*.*"})));
}

TEST(FileList, SummaryTable) {
  ResetLanguageTexts();
  EXPECT_EQ(SummaryText(0), "Summary: No files");
  EXPECT_EQ(SummaryText(1), "Summary: One file");
  EXPECT_EQ(SummaryText(2), "Summary: 2 files");
  EXPECT_EQ(SummaryText(1000), "Summary: 1000 files");
  // The texts come from the language table.
  IDS_MAIN_LABEL_SummaryFile = "%d Dateien";
  EXPECT_EQ(SummaryText(7), "7 Dateien");
  ResetLanguageTexts();
}

TEST(FileList, SelectionAfterDeleteTable) {
  struct {
    std::vector<int> Deleted;
    int Select;
  } cases[] = {{{}, -1}, {{3, 1}, 1}, {{4}, 4}, {{4, 3, 2, 1, 0}, 0}, {{0}, 0}};
  for (const auto& c : cases) EXPECT_EQ(SelectionAfterDelete(c.Deleted), c.Select);
}

TEST(FileList, MoveInsertIndexTable) {
  struct {
    int Index, Count;
    bool Up;
    int Insert;
  } cases[] = {{0, 5, true, -1}, {4, 5, false, -1}, {1, 5, true, 0}, {1, 5, false, 3}, {3, 5, false, 5},
               {0, 1, true, -1}, {0, 1, false, -1}, {-1, 5, true, -1}, {5, 5, true, -1}, {0, 2, false, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(MoveInsertIndex(c.Index, c.Count, c.Up), c.Insert) << c.Index << "/" << c.Count << (c.Up ? " up" : " down");
}

TEST(FileList, ValueTableFollowsTheFileItemOrder) {
  TFileItem item;
  for (int i = 0; i < FileItemValueCount; ++i) item.*FileItemValues[i] = std::to_string(i);
  EXPECT_EQ(item.CompleteName, "0");
  EXPECT_EQ(item.FileSize, "1");
  EXPECT_EQ(item.VideoCodec, "6");
  EXPECT_EQ(item.VideoBitrate, "9");
  EXPECT_EQ(item.AudioCodec, "12");
  EXPECT_EQ(item.SamplingRate, "15");
}

// One message for all the files of a drop or an open that cannot be used under their names: each on a
// line of its own, a long path shortened in its middle (its folder's start and its name stay), at most
// MaxListedUnusableFiles of them and then how many more.
TEST(FileList, UnusableFilesMessageListsTheFilesShortened) {
  ResetLanguageTexts();
  const std::string longPath = "C:\\Users\\someone\\Videos\\from the camera of the long holiday\\day 12\\" +
                               std::string(40, 'x') + "\\???? ??.avi";
  EXPECT_EQ(UnusableFilesMessage({"C:\\v\\???? ??.avi", longPath}),
            IDS_MESSAGEBOX_UnusableFileNames + "\r\n\r\nC:\\v\\???? ??.avi\r\n" + longPath.substr(0, 33) + "..." +
                longPath.substr(longPath.size() - 34));
  std::vector<std::string> many;
  for (int i = 0; i < 11; ++i) many.push_back("C:\\v\\?? " + std::to_string(i) + ".mp4");
  const std::vector<std::string> lines = SplitLines(UnusableFilesMessage(many));
  ASSERT_EQ(lines.size(), 2 + MaxListedUnusableFiles + 1);
  EXPECT_EQ(lines[2], many[0]);
  EXPECT_EQ(lines[1 + MaxListedUnusableFiles], many[MaxListedUnusableFiles - 1]);
  EXPECT_EQ(lines.back(), "... and 3 more.");
}
