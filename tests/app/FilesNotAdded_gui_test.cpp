// Files that an add cannot list, added as a user adds them: the Add button and the real open dialog
// with the names typed in, and a real drop. Twelve empty files, valid clips whose names the system keeps
// for devices, a clip that another program holds for itself, a file of a kind the program does not
// convert, and one clip under three spellings of its path: the clip is listed once, and one message
// names every refused file with its reason.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "FileList.h"
#include "FileUtils.h"
#include "LoopAction.h"
#include "MultiLanguages.h"
#include "ProgramWindowTest.h"
#include "RealInput.h"
#include "Screenshot.h"
#include "ShownDialogs.h"
#include "Strings.h"
#include "UnixShell.h"

namespace {

const int EmptyCount = 12;
const char* const DeviceNamed[] = {"con.mp4", "aux.avi", "nul.wav"};
const char HeldName[] = "held.mp4";
const char GoodName[] = "good.mp4";

// Far above what adding a few small files takes where the program runs several times slower.
const DWORD AddLimitMs = 120000;

std::wstring WideOf(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }
// The path as the file system takes it, without looking for device names in it.
std::wstring Literal(const std::string& path) { return L"\\\\?\\" + WideOf(path); }
std::string EmptyName(int i) { return (i < 9 ? "e0" : "e") + std::to_string(i + 1) + ".mp4"; }

enum class TWay { OpenDialog, Drop };

class FilesNotAdded : public ProgramWindowTest, public ::testing::WithParamInterface<TWay> {
protected:
  std::string media;  // the files' folder, with a trailing backslash; also the current folder
  HANDLE held = INVALID_HANDLE_VALUE;
  char oldCurrent[MAX_PATH] = "";

  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (HasFatalFailure()) return;
    media = dir / "media\\";
    CreateDirectoryA(media.c_str(), nullptr);
    ASSERT_TRUE(WriteWholeFile(media + "notes.txt", "not media"));
    for (int i = 0; i < EmptyCount; ++i) ASSERT_TRUE(WriteWholeFile(media + EmptyName(i), ""));
    std::string unixMedia = UnixPathOf(media + "notes.txt");
    unixMedia.erase(unixMedia.size() - std::string("notes.txt").size());
    // Valid clips, made by Linux programs, which name them as they are told: to them a device name is
    // a name like any other, as it is to the file servers and disks such files come from.
    const std::string ffmpeg = "ffmpeg -nostdin -v error -y -f lavfi ";
    const TUnixCommandResult made = RunUnixCommand(
        "cd " + ShellQuote(unixMedia) + " && " + ffmpeg +
        "-i testsrc=size=160x120:rate=25 -t 1 -c:v mpeg4 -b:v 200k good.mp4 && cp good.mp4 held.mp4 && cp good.mp4 con.mp4 && " +
        ffmpeg + "-i testsrc=size=160x120:rate=25 -t 1 -c:v mpeg4 aux.avi && " + ffmpeg +
        "-i sine=frequency=440:sample_rate=22050 -t 1 nul.wav");
    ASSERT_TRUE(made.Finished && made.ExitCode == 0) << made.Output;
    for (const char* name : DeviceNamed)
      ASSERT_NE(GetFileAttributesW(Literal(media + name).c_str()), INVALID_FILE_ATTRIBUTES) << name;
    // Another program has the clip open for itself, as an editor or a download has.
    held = CreateFileA((media + HeldName).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    GetCurrentDirectoryA(MAX_PATH, oldCurrent);
    ASSERT_TRUE(SetCurrentDirectoryA(media.c_str()));
  }
  void TearDown() override {
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    if (oldCurrent[0]) SetCurrentDirectoryA(oldCurrent);
    // The folder's clean-up names files through the ANSI calls, which reach the devices for these.
    for (const char* name : DeviceNamed) DeleteFileW(Literal(media + name).c_str());
    ProgramWindowTest::TearDown();
  }

  // The names as the user gives them, relative to the files' folder: the empty files, the device
  // names, the held clip, the good clip under three spellings and the notes.
  std::vector<std::string> Given() const {
    std::vector<std::string> names;
    for (int i = 0; i < EmptyCount; ++i) names.push_back(EmptyName(i));
    names.insert(names.end(), std::begin(DeviceNamed), std::end(DeviceNamed));
    names.insert(names.end(), {HeldName, GoodName, ".\\good.mp4", "..\\media\\good.mp4", "notes.txt"});
    return names;
  }

  std::vector<std::string> Captions() const {
    std::vector<std::string> c;
    for (int i = 0; i < main->lsvFileName->Count(); ++i) c.push_back(main->lsvFileName->Item(i)->GetCaption());
    return c;
  }

  // The Add button and the open dialog, in which a person's hand types the names, each in quotes, as
  // one choice from the files' folder, and presses Open.
  void AddThroughTheOpenDialog(const std::vector<std::string>& names) {
    Options.LastInputOpenDir = media;
    std::wstring typed;
    for (const std::string& name : names) typed += L"\"" + WideOf(name) + L"\" ";
    ASSERT_TRUE(ChooseInOpenDialog([&] { main->btnAdd->Click(); }, typed, AddLimitMs, "the refused files"))
        << "the open dialog did not show";
  }
  // A drop of the names as given (relative ones stand for files of the current folder).
  void AddThroughADrop(const std::vector<std::string>& names) {
    std::vector<std::wstring> files;
    for (const std::string& name : names) files.push_back(name.find('\\') == std::string::npos ? WideOf(media + name) : WideOf(name));
    SendMessageW(main->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(WideDrop(files)), 0);
  }
  void Add(const std::vector<std::string>& names) {
    if (GetParam() == TWay::OpenDialog)
      AddThroughTheOpenDialog(names);
    else
      AddThroughADrop(names);
  }
};

std::string WayName(const ::testing::TestParamInfo<TWay>& info) {
  return info.param == TWay::OpenDialog ? "OpenDialog" : "Drop";
}

}  // namespace

TEST_P(FilesNotAdded, AreNamedInOneMessageEachWithItsReason) {
  ShowSkinned(main);
  Add(Given());
  if (HasFatalFailure()) return;

  EXPECT_EQ(Captions(), std::vector<std::string>{media + GoodName}) << "three spellings of one path are one file";
  std::vector<std::string> refused;
  for (const TNotAddedFile& f : main->NotAdded()) refused.push_back(f.Path + " " + std::to_string(int(f.Reason)));
  std::vector<std::string> expected;
  for (int i = 0; i < EmptyCount; ++i) expected.push_back(media + EmptyName(i) + " " + std::to_string(int(TNotAddedReason::Damaged)));
  for (const char* name : DeviceNamed) expected.push_back(media + name + " " + std::to_string(int(TNotAddedReason::DeviceName)));
  expected.push_back(media + HeldName + " " + std::to_string(int(TNotAddedReason::InUse)));
  EXPECT_EQ(refused, expected);

  ASSERT_EQ(prompter.Prompts.size(), 1u) << "one message for the whole add";
  // The room of the message goes to the held clip and the three device names first.
  const int emptiesListed = int(MaxListedNotAdded) - 4;
  std::string text = IDS_MESSAGEBOX_FilesNotAdded + "\r\n\r\n" + IDS_MESSAGEBOX_NotAddedDamaged;
  for (int i = 0; i < emptiesListed; ++i) text += "\r\n" + ShortenInMiddle(media + EmptyName(i), AtMostCharacters(MaxNotAddedPathLength));
  text += "\r\n" + Format(IDS_MESSAGEBOX_MoreFailedFiles, {int64_t(EmptyCount - emptiesListed)});
  text += "\r\n\r\n" + IDS_MESSAGEBOX_NotAddedInUse + "\r\n" + ShortenInMiddle(media + HeldName, AtMostCharacters(MaxNotAddedPathLength));
  text += "\r\n\r\n" + IDS_MESSAGEBOX_NotAddedDeviceName;
  for (const char* name : DeviceNamed) text += "\r\n" + ShortenInMiddle(media + name, AtMostCharacters(MaxNotAddedPathLength));
  EXPECT_EQ(prompter.Prompts[0].Text, text);
  EXPECT_EQ(prompter.Prompts[0].Caption, IDS_MESSAGEBOX_Error);
  EXPECT_EQ(prompter.Prompts[0].Type, mtInformation);

  // Once the other program lets the clip go, it is added like any other.
  CloseHandle(held);
  held = INVALID_HANDLE_VALUE;
  prompter.Prompts.clear();
  Add({HeldName});
  EXPECT_EQ(Captions(), (std::vector<std::string>{media + GoodName, media + HeldName}));
  EXPECT_TRUE(prompter.Prompts.empty()) << prompter.Prompts.front().Text;
}

INSTANTIATE_TEST_SUITE_P(Ways, FilesNotAdded, ::testing::Values(TWay::OpenDialog, TWay::Drop), WayName);

// Twelve empty files dropped at once, as the user sees it: one system message box, which names them.
class FilesNotAddedMessageBox : public FilesNotAdded {};

TEST_P(FilesNotAddedMessageBox, TwelveEmptyFilesDroppedAtOnceGiveOneMessageBox) {
  ShowSkinned(main);
  SetPrompter(nullptr);
  std::atomic<HWND> first{nullptr};
  std::atomic<bool> stop{false};
  std::atomic<int> more{0};
  std::string shown;
  HICON icon = nullptr;
  // The first box is looked at and closed from inside its own loop; any box after it is counted and
  // closed by a watcher, so that a box for each file fails the test instead of waiting for a hand.
  TLoopAction look([&] { return ShownMessageBox(IDS_MESSAGEBOX_Error) != nullptr; },
                   [&] {
                     const HWND box = ShownMessageBox(IDS_MESSAGEBOX_Error);
                     first = box;
                     shown = MessageBoxItemText(box, 0xFFFF);
                     icon = MessageBoxIcon(box);
                     PumpMessagesUntil([] { return true; });
                     SaveScreenshot(box, std::string(ORV_BUILD_DIR) + "files_not_added_message.bmp");
                     PostMessageA(box, WM_COMMAND, IDOK, 0);
                   },
                   [&] {
                     if (HWND box = ShownMessageBox(IDS_MESSAGEBOX_Error)) PostMessageA(box, WM_COMMAND, IDOK, 0);
                   });
  std::thread watcher([&] {
    HWND last = nullptr;
    while (!stop) {
      Sleep(50);
      const HWND box = ShownMessageBox(IDS_MESSAGEBOX_Error);
      if (!box || !first || box == first) continue;
      if (box != last) ++more;
      last = box;
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
  });
  std::vector<std::string> empties;
  for (int i = 0; i < EmptyCount; ++i) empties.push_back(EmptyName(i));
  Add(empties);  // returns once the add and its message are over
  stop = true;
  watcher.join();
  SetPrompter(&prompter);
  ASSERT_TRUE(look.Acted()) << "no message appeared";
  EXPECT_EQ(more, 0) << "one message for the drop";
  for (int i = 0; i < int(MaxListedNotAdded); ++i) EXPECT_NE(shown.find(media + EmptyName(i)), std::string::npos) << shown;
  EXPECT_NE(shown.find(Format(IDS_MESSAGEBOX_MoreFailedFiles, {int64_t(EmptyCount - int(MaxListedNotAdded))})),
            std::string::npos)
      << shown;
  EXPECT_TRUE(Captions().empty());
  EXPECT_EQ(icon, LoadIconA(nullptr, IDI_INFORMATION)) << "the message informs; it warns of nothing";
}

// A clip whose path is longer than the system lets a program open (a Linux folder, a deep share), dropped
// with another refused file: the message names it under its own reason, in the real box.
TEST_P(FilesNotAddedMessageBox, AFileWithAPathTooLongIsNamedWithItsReason) {
  std::string deep = media;
  std::string unixDeep = UnixPathOf(media + "notes.txt");
  unixDeep.erase(unixDeep.size() - std::string("notes.txt").size());
  const char* const parts[] = {"a folder of last summer's holiday clips, copied from the camera as they were, before any was cut",
                               "the second week, in the mountains, with the long walk to the lake and back, and the storm",
                               "the evening at the hut"};
  const std::string unixTop = unixDeep + parts[0];
  for (const char* part : parts) {
    deep += std::string(part) + "\\";
    unixDeep += std::string(part) + "/";
  }
  const std::string clip = deep + "the walk to the lake.mp4";
  ASSERT_GE(clip.size(), size_t(MAX_PATH)) << clip;
  // Made by Linux programs, which know no such limit.
  const TUnixCommandResult made =
      RunUnixCommand("mkdir -p " + ShellQuote(unixDeep) + " && cp " + ShellQuote(UnixPathOf(media + GoodName)) + " " +
                     ShellQuote(unixDeep + "the walk to the lake.mp4"));
  // The folder's own clean-up names files through the ANSI calls, which cannot reach these.
  struct TRemoved {
    std::string folder;
    ~TRemoved() { RunUnixCommand("rm -rf " + ShellQuote(folder)); }
  } removed{unixTop};
  ASSERT_TRUE(made.Finished && made.ExitCode == 0) << made.Output;
  ShowSkinned(main);
  SetPrompter(nullptr);
  std::string shown;
  HICON icon = nullptr;
  TLoopAction look([&] { return ShownMessageBox(IDS_MESSAGEBOX_Error) != nullptr; },
                   [&] {
                     const HWND box = ShownMessageBox(IDS_MESSAGEBOX_Error);
                     shown = MessageBoxItemText(box, 0xFFFF);
                     icon = MessageBoxIcon(box);
                     PumpMessagesUntil([] { return true; });
                     SaveScreenshot(box, std::string(ORV_BUILD_DIR) + "files_not_added_long_path.bmp");
                     PostMessageA(box, WM_COMMAND, IDOK, 0);
                   },
                   [&] {
                     if (HWND box = ShownMessageBox(IDS_MESSAGEBOX_Error)) PostMessageA(box, WM_COMMAND, IDOK, 0);
                   });
  Add({EmptyName(0), clip, GoodName});
  SetPrompter(&prompter);
  ASSERT_TRUE(look.Acted()) << "no message appeared";
  EXPECT_EQ(Captions(), std::vector<std::string>{media + GoodName});
  const std::string expected = IDS_MESSAGEBOX_FilesNotAdded + "\r\n\r\n" + IDS_MESSAGEBOX_NotAddedDamaged + "\r\n" +
                               ShortenInMiddle(media + EmptyName(0), AtMostCharacters(MaxNotAddedPathLength)) + "\r\n\r\n" + IDS_MESSAGEBOX_NotAddedLongPath + "\r\n" +
                               ShortenInMiddle(clip, AtMostCharacters(MaxNotAddedPathLength));
  EXPECT_EQ(shown, expected);
  EXPECT_NE(shown.find("\\the walk to the lake.mp4"), std::string::npos) << "the file is named: " << shown;
  EXPECT_EQ(icon, LoadIconA(nullptr, IDI_INFORMATION));
}

INSTANTIATE_TEST_SUITE_P(Drop, FilesNotAddedMessageBox, ::testing::Values(TWay::Drop), WayName);
