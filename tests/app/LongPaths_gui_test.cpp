// Paths at the line the system draws (259 characters, MAX_PATH less its closing zero) and one character
// past it, as a user meets them: files added through the Add and Open buttons with the real open dialog
// and through a real drop, and a list converted through the real encoder (the bridge and Debian's
// ffmpeg). Adding and converting draw the line at the same place: a source at the line is listed and
// converts, one a character longer is named when it is added; an output whose working file would pass
// the line fails at its turn with its reason, and the others convert.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "AppUtils.h"
#include "ConversionDriver.h"
#include "ConversionFiles.h"
#include "FileList.h"
#include "FileUtils.h"
#include "MultiLanguages.h"
#include "ProgramWindowTest.h"
#include "RealInput.h"
#include "Screenshot.h"
#include "ShownDialogs.h"
#include "Strings.h"
#include "UnixShell.h"

namespace {

const char PlainName[] = "plain.avi";
// In the deep folder: the one's path has exactly the longest length, the other's one character more.
const char AtTheLine[] = "at-the-line.avi";
const char OneTooLong[] = "one-too-long.avi";

// Far above what adding a few small files, or converting three one-second clips, takes where the
// program runs several times slower.
const DWORD AddLimitMs = 120000;
const DWORD ConvertLimitMs = 600000;

std::wstring WideOf(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }
// The path as the file system takes it, past the ANSI calls' limit.
std::wstring Literal(const std::string& path) { return L"\\\\?\\" + WideOf(path); }

// A folder below `base` whose path, with its closing backslash, has exactly `length` characters.
std::string FolderOfLength(const std::string& base, size_t length) {
  return base + std::string(length - base.size() - 1, 'd') + "\\";
}

enum class TWay { AddButton, OpenButton, Drop };

class LongPaths : public ProgramWindowTest, public ::testing::WithParamInterface<TWay> {
protected:
  std::string media;  // the plain clip's folder, with a trailing backslash
  std::string deep;   // the folder of the clips at and past the line
  std::vector<std::string> made;  // removed by their literal paths: the ANSI calls may not reach them

  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (HasFatalFailure()) return;
    media = dir / "media\\";
    CreateDirectoryA(media.c_str(), nullptr);
    ASSERT_TRUE(WriteWholeFile(media + PlainName, ""));
    std::string unixMedia = UnixPathOf(media + PlainName);
    unixMedia.erase(unixMedia.size() - std::string(PlainName).size());
    const TUnixCommandResult clip = RunUnixCommand(
        "cd " + ShellQuote(unixMedia) +
        " && ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=25 -t 1 -c:v mpeg4 -b:v 200k " +
        PlainName);
    ASSERT_TRUE(clip.Finished && clip.ExitCode == 0) << clip.Output;
    deep = FolderOfLength(media, MaxAnsiPathLength - std::string(AtTheLine).size());
    ASSERT_TRUE(CreateDirectoryW(Literal(deep).c_str(), nullptr));
    made.push_back(deep);
    for (const char* name : {AtTheLine, OneTooLong}) ASSERT_TRUE(Copy(media + PlainName, deep + name));
    ASSERT_EQ((deep + AtTheLine).size(), MaxAnsiPathLength);
    ASSERT_EQ((deep + OneTooLong).size(), MaxAnsiPathLength + 1);
  }
  void TearDown() override {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      DeleteFileW(Literal(*it).c_str());
      RemoveDirectoryW(Literal(*it).c_str());
    }
    ProgramWindowTest::TearDown();
  }

  bool Copy(const std::string& from, const std::string& to) {
    made.push_back(to);
    return CopyFileW(Literal(from).c_str(), Literal(to).c_str(), FALSE) != FALSE;
  }

  // The files as the user chooses them: typed, each in quotes, into the open dialog that the button
  // shows, from the folder they are in; or dropped.
  void Add(const std::string& folder, const std::vector<std::string>& names) {
    if (GetParam() == TWay::Drop) {
      std::vector<std::wstring> files;
      for (const std::string& name : names) files.push_back(WideOf(folder + name));
      SendMessageW(main->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(WideDrop(files)), 0);
      return;
    }
    Options.LastInputOpenDir = folder;
    std::wstring typed;
    for (const std::string& name : names) typed += L"\"" + WideOf(name) + L"\" ";
    TOrvButton* button = GetParam() == TWay::AddButton ? main->btnAdd : main->btnOpen;
    ASSERT_TRUE(ChooseInOpenDialog([&] { button->Click(); }, typed, AddLimitMs, "the long paths"))
        << "the open dialog did not show";
  }
};

std::string WayName(const ::testing::TestParamInfo<TWay>& info) {
  return info.param == TWay::AddButton ? "AddButton" : info.param == TWay::OpenButton ? "OpenButton" : "Drop";
}

}  // namespace

// Chosen at once with a plain clip beside them: the file of exactly the longest length is listed, the
// one of a character more is named with its reason, in one message that names the line.
TEST_P(LongPaths, AFileAtTheLineIsListedAndOneCharacterPastItIsNamed) {
  ASSERT_TRUE(Copy(media + PlainName, deep + PlainName));
  ShowSkinned(main);
  Add(deep, {OneTooLong, AtTheLine, PlainName});
  if (HasFatalFailure()) return;
  EXPECT_EQ(Captions(), (std::vector<std::string>{deep + AtTheLine, deep + PlainName}));
  ASSERT_EQ(prompter.Prompts.size(), 1u) << "one message for the whole add";
  EXPECT_EQ(prompter.Prompts[0].Text, IDS_MESSAGEBOX_FilesNotAdded + "\r\n\r\n" + IDS_MESSAGEBOX_NotAddedLongPath +
                                          "\r\n" + ShortenInMiddle(deep + OneTooLong, AtMostCharacters(MaxNotAddedPathLength)));
  EXPECT_EQ(prompter.Prompts[0].Type, mtInformation);
  EXPECT_NE(IDS_MESSAGEBOX_NotAddedLongPath.find(std::to_string(MaxAnsiPathLength) + " characters"), std::string::npos)
      << "the message names the line it draws";
}

INSTANTIATE_TEST_SUITE_P(Ways, LongPaths, ::testing::Values(TWay::AddButton, TWay::OpenButton, TWay::Drop), WayName);

// A list converted as a user converts it, through the real encoder: the source at the line, an output
// exactly at the line its working file leaves it, one output a character past that, and a plain clip.
// Only the one past the line fails, at its turn, with its reason; the others convert, each output whole
// where it belongs, and every source stays.
class LongPathsConvert : public LongPaths {};

TEST_P(LongPathsConvert, AnOutputPastTheLineFailsAtItsTurnAndTheOthersConvert) {
  const size_t outputLimit = MaxAnsiPathLength - WorkingNameExtraLength;
  const std::string atLimit = "output-at-limit.avi", pastLimit = "output-past-limit.avi";
  const std::string out = FolderOfLength(dir / "out\\", outputLimit - atLimit.size());
  ASSERT_TRUE(ForceDirectories(out));
  made.push_back(out);
  for (const std::string& name : {atLimit, pastLimit}) ASSERT_TRUE(Copy(media + PlainName, media + name));
  ASSERT_EQ((out + atLimit).size(), outputLimit);
  ASSERT_EQ((out + pastLimit).size(), outputLimit + 2);
  ASSERT_LE((out + AtTheLine).size(), outputLimit);
  ShowSkinned(main);
  Add(deep, {AtTheLine});
  Add(media, {pastLimit, atLimit, PlainName});
  if (HasFatalFailure()) return;
  const std::vector<std::string> listed = {deep + AtTheLine, media + pastLimit, media + atLimit, media + PlainName};
  ASSERT_EQ(Captions(), listed);
  ASSERT_TRUE(prompter.Prompts.empty()) << prompter.Prompts.front().Text;
  for (const std::string& name : {std::string(AtTheLine), pastLimit, atLimit, std::string(PlainName)})
    made.push_back(out + name);
  ASSERT_TRUE(CopyFileA((std::string(ORV_PROGRAM_DIR) + "avcore.dll").c_str(), (dir / "avcore.dll").c_str(), FALSE));
  main->txtOutputDir->SetText(out);

  // The message at the batch's end, as the user sees it: the system's box, read and closed from its loop.
  SetPrompter(nullptr);
  std::string shown;
  TLoopAction look([] { return ShownMessageBox(IDS_MESSAGEBOX_Oops) != nullptr; },
                   [&] {
                     const HWND box = ShownMessageBox(IDS_MESSAGEBOX_Oops);
                     shown = MessageBoxItemText(box, 0xFFFF);
                     PumpMessagesUntil([] { return true; });
                     SaveScreenshot(box, std::string(ORV_BUILD_DIR) + "output_path_too_long.bmp");
                     PostMessageA(box, WM_COMMAND, IDOK, 0);
                   },
                   [] {
                     if (HWND box = ShownMessageBox(IDS_MESSAGEBOX_Oops)) PostMessageA(box, WM_COMMAND, IDOK, 0);
                   },
                   ConvertLimitMs);
  const bool ended = ConvertTheList(ConvertLimitMs);
  SetPrompter(&prompter);
  ASSERT_TRUE(ended) << "the batch did not end";
  const TBatch& batch = main->Driver()->Batch();
  EXPECT_EQ(batch.Progress.FilesDone, 3);
  ASSERT_EQ(batch.Failed.size(), 1u);
  EXPECT_EQ(batch.Failed[0].File, pastLimit);
  const std::string reason = Format(IDS_MESSAGEBOX_OutputPathTooLong, {int64_t(outputLimit + 2), int64_t(outputLimit)});
  EXPECT_EQ(batch.Failed[0].Reason, reason);
  ASSERT_TRUE(look.Acted()) << "no message at the end of the batch";
  EXPECT_NE(shown.find(pastLimit), std::string::npos) << shown;
  EXPECT_NE(shown.find(reason), std::string::npos) << "the reason whole: " << shown;
  EXPECT_EQ(Captions(), std::vector<std::string>{media + pastLimit}) << "the failed file stays in the list";
  for (const std::string& name : {std::string(AtTheLine), atLimit, std::string(PlainName)}) {
    const std::string output = out + name;
    EXPECT_GT(GetFileSize64(output), 1000) << output;
  }
  EXPECT_EQ(GetFileAttributesW(Literal(out + pastLimit).c_str()), INVALID_FILE_ATTRIBUTES)
      << "nothing written for it";
  for (const std::string& source : listed)
    EXPECT_NE(GetFileAttributesW(Literal(source).c_str()), INVALID_FILE_ATTRIBUTES) << "kept: " << source;
}

INSTANTIATE_TEST_SUITE_P(Drop, LongPathsConvert, ::testing::Values(TWay::Drop), WayName);
