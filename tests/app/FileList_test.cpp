// The file list's rules as tables: the extension test (whole extensions, any letter case), the summary
// line, where deleting and moving leave the selection, and the files an add could not list (names kept
// for devices, files in use, the one message).
#include "FileList.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "MultiLanguages.h"
#include "Strings.h"
#include "TempDir.h"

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

// Names the system keeps for devices, with any extension and in any letter case, and names that only
// look like them.
TEST(FileList, DeviceNameTable) {
  struct {
    const char* Name;
    bool Reserved;
  } cases[] = {
      {"con.mp4", true},     {"CON.MP4", true},     {"aux.avi", true},   {"nul.wav", true},     {"Prn.mp3", true},
      {"com1.mp4", true},    {"COM9.avi", true},    {"lpt1.mp4", true},  {"Lpt9.wav", true},    {"con", true},
      {"con.tar.mp4", true}, {"con .mp4", true},    {"nul:.wav", true},  {"icon.mp4", false},   {"console.mp4", false},
      {"con1.mp4", false},   {"com0.mp4", false},   {"com10.mp4", false}, {"lpt.mp4", false},   {"com.mp4", false},
      {"x.con.mp4", false},  {" con.mp4", false},   {"conx.mp4", false}, {"", false},          {".mp4", false},
      {"auxiliary.avi", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsReservedDeviceName(c.Name), c.Reserved) << '"' << c.Name << '"';
}

// Paths are compared as the full, plain paths of their files: relative ones are made full against the
// current folder, "." and ".." go, "/" becomes "\"; a name kept for a device keeps its place in its folder.
TEST(FileList, FullFilePathTable) {
  TempDir dir;
  const std::string here = dir / "x";
  ASSERT_TRUE(CreateDirectoryA(here.c_str(), nullptr));
  char before[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryA(here.c_str()));
  const std::string clip = here + "\\clip.mp4";
  struct {
    std::string Given, Full;
  } cases[] = {
      {"clip.mp4", clip},
      {".\\clip.mp4", clip},
      {"..\\x\\clip.mp4", clip},
      {here + "\\.\\sub\\..\\clip.mp4", clip},
      {dir / "x/clip.mp4", clip},
      {clip, clip},
      {"..\\x\\con.mp4", here + "\\con.mp4"},
      {".\\AUX.avi", here + "\\AUX.avi"},
      {"nul.wav", here + "\\nul.wav"},
      {here + "\\sub\\..\\lpt1.mp3", here + "\\lpt1.mp3"},
  };
  for (const auto& c : cases) EXPECT_EQ(FullFilePath(c.Given), c.Full) << c.Given;
  SetCurrentDirectoryA(before);
}

namespace {
// A file of a test folder, made and removed by its literal path (the ANSI calls would reach the device
// for a name such as "con.mp4").
std::wstring LiteralPath(const std::string& path) { return L"\\\\?\\" + std::wstring(path.begin(), path.end()); }
bool MakeLiteralFile(const std::string& path, const std::string& bytes) {
  const HANDLE h = CreateFileW(LiteralPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = bytes.empty() || WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(h);
  return ok;
}
}  // namespace

TEST(FileList, DeviceNamedFilesAreFoundPastTheDevices) {
  TempDir dir;
  ASSERT_TRUE(MakeLiteralFile(dir / "con.mp4", "media"));
  ASSERT_TRUE(MakeLiteralFile(dir / "Com3.avi", ""));
  ASSERT_TRUE(MakeLiteralFile(dir / "clip.mp4", "media"));
  ASSERT_TRUE(CreateDirectoryW(LiteralPath(dir / "nul.avi").c_str(), nullptr));
  EXPECT_TRUE(IsDeviceNamedFile(dir / "con.mp4"));
  EXPECT_TRUE(IsDeviceNamedFile(dir / "Com3.avi"));
  EXPECT_FALSE(IsDeviceNamedFile(dir / "aux.mp4")) << "no such file";
  EXPECT_FALSE(IsDeviceNamedFile(dir / "nul.avi")) << "a folder";
  EXPECT_FALSE(IsDeviceNamedFile(dir / "clip.mp4")) << "not a device's name";
  for (const char* name : {"con.mp4", "Com3.avi"}) DeleteFileW(LiteralPath(dir / name).c_str());
  RemoveDirectoryW(LiteralPath(dir / "nul.avi").c_str());
}

// A path too long for the ANSI calls is told only for a file that is there: not for a folder, a missing
// file or a file the ANSI calls reach. Made and removed by the literal paths, which know no such limit.
TEST(FileList, FilesOfPathsTooLongAreFoundByTheirLiteralPaths) {
  TempDir dir;
  const std::string deep = dir / (std::string(120, 'd') + "\\");
  const std::string deeper = deep + std::string(120, 'e') + "\\";
  ASSERT_TRUE(CreateDirectoryW(LiteralPath(deep).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(LiteralPath(deeper).c_str(), nullptr));
  ASSERT_TRUE(MakeLiteralFile(deeper + "clip.mp4", "media"));
  ASSERT_TRUE(MakeLiteralFile(dir / "clip.mp4", "media"));
  ASSERT_GE((deeper + "clip.mp4").size(), size_t(MAX_PATH));
  EXPECT_TRUE(IsTooLongFilePath(deeper + "clip.mp4"));
  EXPECT_FALSE(IsTooLongFilePath(deeper + "other.mp4")) << "no such file";
  EXPECT_FALSE(IsTooLongFilePath(dir / "clip.mp4")) << "the ANSI calls reach it";
  ASSERT_TRUE(CreateDirectoryW(LiteralPath(deeper + "folder.mp4").c_str(), nullptr));
  EXPECT_FALSE(IsTooLongFilePath(deeper + "folder.mp4")) << "a folder";
  RemoveDirectoryW(LiteralPath(deeper + "folder.mp4").c_str());
  DeleteFileW(LiteralPath(deeper + "clip.mp4").c_str());
  RemoveDirectoryW(LiteralPath(deeper).c_str());
  RemoveDirectoryW(LiteralPath(deep).c_str());
}

// A file that gave the media library nothing is in use when another program keeps a reader out: it
// holds the file without sharing it, writes it, or has locked a part of it. A file other programs
// only read, or that nobody holds, is damaged or of an unknown format.
TEST(FileList, UnreadableFileReasonTable) {
  TempDir dir;
  const std::string file = dir / "clip.mp4";
  ASSERT_TRUE(MakeLiteralFile(file, std::string(10000, 'x')));
  struct {
    const char* Holder;
    DWORD Access, Share;
    bool Lock;  // locks bytes 5000 to 5099 as well
    TNotAddedReason Reason;
  } cases[] = {
      {"nobody", 0, 0, false, TNotAddedReason::Damaged},
      {"a reader sharing it", GENERIC_READ, FILE_SHARE_READ, false, TNotAddedReason::Damaged},
      {"a reader sharing everything", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false,
       TNotAddedReason::Damaged},
      {"a reader sharing nothing", GENERIC_READ, 0, false, TNotAddedReason::InUse},
      {"a writer sharing reading", GENERIC_WRITE, FILE_SHARE_READ, false, TNotAddedReason::InUse},
      {"a writer sharing everything", GENERIC_READ | GENERIC_WRITE,
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false, TNotAddedReason::InUse},
      {"a reader with a lock", GENERIC_READ, FILE_SHARE_READ, true, TNotAddedReason::InUse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Holder);
    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.Access) {
      held = CreateFileA(file.c_str(), c.Access, c.Share, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
      if (c.Lock) {
        ASSERT_TRUE(LockFile(held, 5000, 0, 100, 0));
      }
    }
    EXPECT_EQ(int(UnreadableFileReason(file)), int(c.Reason));
    if (c.Lock) UnlockFile(held, 5000, 0, 100, 0);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  }
  EXPECT_EQ(int(UnreadableFileReason(dir / "empty.mp4")), int(TNotAddedReason::Damaged)) << "missing";
}

// One message for the files that cannot be used under their names where no add is under way: each on
// a line of its own, a long path shortened in its middle (its folder's start and its name stay), at most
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

// One message for all the files an add could not list: the heading, then each reason's heading with its
// files in the order they came, the reasons in a fixed order; a long path loses its middle.
TEST(FileList, NotAddedMessageGroupsTheFilesByReason) {
  ResetLanguageTexts();
  const std::string longPath = "C:\\Users\\someone\\Videos\\from the camera of the long holiday\\day 12\\" +
                               std::string(40, 'x') + "\\clip.avi";
  const std::vector<TNotAddedFile> files = {
      {"C:\\v\\con.mp4", TNotAddedReason::DeviceName},  {"C:\\v\\empty.mp4", TNotAddedReason::Damaged},
      {"C:\\v\\held.mp4", TNotAddedReason::InUse},      {"C:\\v\\???? ??.avi", TNotAddedReason::UnusableName},
      {longPath, TNotAddedReason::Damaged},             {"C:\\v\\nul.wav", TNotAddedReason::DeviceName},
  };
  EXPECT_EQ(NotAddedMessage(files),
            "These files could not be added:\r\n\r\n"
            "Damaged, or of a format that is not supported:\r\nC:\\v\\empty.mp4\r\n" +
                longPath.substr(0, 33) + "..." + longPath.substr(longPath.size() - 34) +
                "\r\n\r\n"
                "In use by another program (close it, then add them again):\r\nC:\\v\\held.mp4\r\n\r\n"
                "Named with a name this system keeps for a device, such as CON or NUL (rename them, then add them "
                "again):\r\nC:\\v\\con.mp4\r\nC:\\v\\nul.wav\r\n\r\n"
                "Named with characters that this system's code page cannot pass on, shown here as \"?\" (rename "
                "them, then add them again):\r\nC:\\v\\???? ??.avi");
  // The texts are the language's.
  IDS_MESSAGEBOX_FilesNotAdded = "Nicht hinzugef\xfcgt:";
  IDS_MESSAGEBOX_NotAddedInUse = "In Gebrauch:";
  EXPECT_EQ(NotAddedMessage({{"C:\\v\\held.mp4", TNotAddedReason::InUse}}),
            "Nicht hinzugef\xfcgt:\r\n\r\nIn Gebrauch:\r\nC:\\v\\held.mp4");
  ResetLanguageTexts();
}

// A long add lists at most MaxListedNotAdded files in all and counts the rest, reason by reason: each
// reason gets as many lines as it has files up to an equal part of the room, a reason of many files
// takes what the others leave, and every reason is named with at least one of its files.
TEST(FileList, NotAddedMessageOfALongAddIsCut) {
  ResetLanguageTexts();
  std::vector<TNotAddedFile> files;
  for (int i = 0; i < 12; ++i) files.push_back({"C:\\v\\empty" + std::to_string(i) + ".mp4", TNotAddedReason::Damaged});
  std::vector<std::string> lines = SplitLines(NotAddedMessage(files));
  ASSERT_EQ(lines.size(), 3 + MaxListedNotAdded + 1);
  EXPECT_EQ(lines[2], IDS_MESSAGEBOX_NotAddedDamaged);
  EXPECT_EQ(lines[3], files[0].Path);
  EXPECT_EQ(lines[2 + MaxListedNotAdded], files[MaxListedNotAdded - 1].Path);
  EXPECT_EQ(lines.back(), "... and 4 more.");

  // Listed lines per reason (damaged, in use, device name, unusable name) for the files each has.
  struct {
    std::vector<int> Files, Listed;
  } cases[] = {
      {{12, 2, 0, 0}, {6, 2, 0, 0}}, {{12, 1, 3, 0}, {4, 1, 3, 0}}, {{3, 3, 3, 3}, {2, 2, 2, 2}},
      {{9, 9, 0, 0}, {4, 4, 0, 0}},  {{1, 1, 1, 20}, {1, 1, 1, 5}}, {{2, 2, 2, 2}, {2, 2, 2, 2}},
      {{0, 0, 8, 0}, {0, 0, 8, 0}},  {{0, 0, 9, 0}, {0, 0, 8, 0}},
  };
  const std::string* headings[] = {&IDS_MESSAGEBOX_NotAddedDamaged, &IDS_MESSAGEBOX_NotAddedInUse,
                                   &IDS_MESSAGEBOX_NotAddedDeviceName, &IDS_MESSAGEBOX_NotAddedUnusableName};
  for (const auto& c : cases) {
    files.clear();
    for (int r = 0; r < 4; ++r)
      for (int i = 0; i < c.Files[size_t(r)]; ++i)
        files.push_back({"C:\\v\\" + std::to_string(r) + "-" + std::to_string(i) + ".mp4", TNotAddedReason(r)});
    std::vector<std::string> expected{IDS_MESSAGEBOX_FilesNotAdded};
    for (int r = 0; r < 4; ++r) {
      const int count = c.Files[size_t(r)], listed = c.Listed[size_t(r)];
      if (count == 0) continue;
      expected.insert(expected.end(), {"", *headings[r]});
      for (int i = 0; i < listed; ++i) expected.push_back("C:\\v\\" + std::to_string(r) + "-" + std::to_string(i) + ".mp4");
      if (count > listed) expected.push_back("... and " + std::to_string(count - listed) + " more.");
    }
    EXPECT_EQ(SplitLines(NotAddedMessage(files)), expected)
        << c.Files[0] << " " << c.Files[1] << " " << c.Files[2] << " " << c.Files[3];
  }
}

// One damaged file is told as the program always told it.
TEST(FileList, NotAddedMessageOfOneDamagedFileIsTheFormatError) {
  ResetLanguageTexts();
  EXPECT_EQ(NotAddedMessage({{"C:\\v\\empty.mp4", TNotAddedReason::Damaged}}),
            "An error occurred while adding file:\r\n\r\nThe file \"C:\\v\\empty.mp4\" is damaged or the format is not "
            "supported.");
}
