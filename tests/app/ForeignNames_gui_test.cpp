// Files whose names hold letters that the system's code page lacks (Cyrillic and Chinese under code
// page 1252), made on the Linux side as a user's downloads are, added as a user adds them: the Add and
// Open buttons and the real open dialog with the names typed in, and a real drop. Every way does the
// same: where the file system keeps short names, such a file is listed under its short name (its kind
// judged by its own name, whose extension the short name cuts to three letters) and converts, through
// the real encoder, to an output named from it; where it keeps none, one message names the files that
// could not be added.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AppUtils.h"
#include "FileList.h"
#include "ConversionDriver.h"
#include "FileUtils.h"
#include "LoopAction.h"
#include "MultiLanguages.h"
#include "ProgramWindowTest.h"
#include "ProgressWnd.h"
#include "RealInput.h"
#include "Screenshot.h"
#include "ShownDialogs.h"
#include "UnixShell.h"

namespace {

// "Клип 视频.avi", "Фильм 电影.avi" and "Видео 录像.mpeg", and how code page 1252 shows them, each a copy
// of the plain clip of its kind.
struct TForeignName {
  const wchar_t* Wide;
  const char* Shown;
  const char* Plain;
};
const char PlainName[] = "plain.avi";
const char PlainMpegName[] = "plain.mpeg";
const TForeignName ForeignFiles[] = {
    {L"\u041a\u043b\u0438\u043f \u89c6\u9891.avi", "???? ??.avi", PlainName},
    {L"\u0424\u0438\u043b\u044c\u043c \u7535\u5f71.avi", "????? ??.avi", PlainName},
    {L"\u0412\u0438\u0434\u0435\u043e \u5f55\u50cf.mpeg", "????? ??.mpeg", PlainMpegName},
};

// Far above what adding three small files takes where the program runs several times slower.
const DWORD AddLimitMs = 120000;

std::wstring WideOf(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// A name as /bin/sh's printf writes it: every byte of its UTF-8 form as an octal escape.
std::string PrintfEscaped(const std::wstring& name) {
  char utf8[512] = "";
  WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
  std::string escaped;
  for (const char* p = utf8; *p; ++p) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "\\%03o", unsigned(static_cast<unsigned char>(*p)));
    escaped += octal;
  }
  return escaped;
}

enum class TWay { OpenDialog, OpenButton, Drop };

struct TCase {
  const char* Name;
  TWay Way;
  bool ShortNames;  // the file system keeps short names (as Wine's does); else a volume without them
};
const TCase Cases[] = {
    {"open dialog, short names", TWay::OpenDialog, true},
    {"drop, short names", TWay::Drop, true},
    {"open dialog, no short names", TWay::OpenDialog, false},
    {"drop, no short names", TWay::Drop, false},
    {"open button, short names", TWay::OpenButton, true},
    {"open button, no short names", TWay::OpenButton, false},
};

class ForeignNames : public ProgramWindowTest, public ::testing::WithParamInterface<TCase> {
protected:
  std::string media;  // the files' folder, with a trailing backslash
  TShortNameLookup oldLookup;
  bool lookupReplaced = false;

  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(GetACP(), 1252u) << "the names are foreign to code page 1252";
    media = dir / "media\\";
    CreateDirectoryA(media.c_str(), nullptr);
    ASSERT_TRUE(WriteWholeFile(media + PlainName, ""));  // so that the folder's Linux path can be asked for
    std::string unixMedia = UnixPathOf(media + PlainName);
    unixMedia.erase(unixMedia.size() - std::string(PlainName).size());
    // Real clips, and copies of them under the foreign names, made by Linux programs.
    const std::string ffmpeg = " && ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=25 -t 1 ";
    std::string command = "cd " + ShellQuote(unixMedia) + ffmpeg + "-c:v mpeg4 -b:v 200k " + PlainName + ffmpeg +
                          "-c:v mpeg1video -f mpeg " + PlainMpegName;
    for (const TForeignName& name : ForeignFiles)
      command += " && cp " + std::string(name.Plain) + " \"$(printf '" + PrintfEscaped(name.Wide) + "')\"";
    const TUnixCommandResult made = RunUnixCommand(command);
    ASSERT_TRUE(made.Finished && made.ExitCode == 0) << made.Output;
    for (const TForeignName& name : ForeignFiles)
      ASSERT_NE(GetFileAttributesW(Foreign(name).c_str()), INVALID_FILE_ATTRIBUTES);
    if (!GetParam().ShortNames) {
      oldLookup = SetShortNameLookup([](const std::wstring&) { return std::wstring(); });
      lookupReplaced = true;
    }
  }
  void TearDown() override {
    if (lookupReplaced) SetShortNameLookup(oldLookup);
    // The folder's clean-up names files through the ANSI calls, which cannot name these.
    for (const TForeignName& name : ForeignFiles) DeleteFileW(Foreign(name).c_str());
    ProgramWindowTest::TearDown();
  }

  std::wstring Foreign(const TForeignName& name) const { return WideOf(media) + name.Wide; }
  std::vector<std::wstring> Chosen() const {
    std::vector<std::wstring> files;
    for (const TForeignName& name : ForeignFiles) files.push_back(Foreign(name));
    files.push_back(WideOf(media + PlainName));
    return files;
  }

  // The Add (or the Open) button and the open dialog, in which a person's hand types the names, each
  // in quotes, as one choice from the files' folder, and presses Open.
  void AddThroughTheOpenDialog(TOrvButton* button) {
    Options.LastInputOpenDir = media;
    std::wstring typed;
    for (const std::wstring& file : Chosen()) typed += L"\"" + file.substr(file.rfind(L'\\') + 1) + L"\" ";
    const bool shown = ChooseInOpenDialog([&] { button->Click(); }, typed, AddLimitMs, "the foreign names",
                                          [](HWND dialog) {
                                            RedrawWindow(dialog, nullptr, nullptr,
                                                         RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
                                            SaveScreenshot(dialog, std::string(ORV_BUILD_DIR) + "open_dialog_foreign_names.bmp");
                                          });
    ASSERT_TRUE(shown) << "the open dialog did not show";
  }

  void AddThroughADrop(const std::vector<std::wstring>& files) {
    SendMessageW(main->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(WideDrop(files)), 0);
  }
};

}  // namespace

TEST_P(ForeignNames, AreListedUnderTheirShortNamesOrNamedInOneMessage) {
  const TCase& c = GetParam();
  ShowSkinned(main);
  if (c.Way == TWay::Drop)
    AddThroughADrop(Chosen());
  else
    AddThroughTheOpenDialog(c.Way == TWay::OpenDialog ? main->btnAdd : main->btnOpen);
  if (HasFatalFailure()) return;

  if (c.ShortNames) {
    std::vector<std::string> expected;
    for (const TForeignName& name : ForeignFiles) {
      const std::string shortName = FileSystemShortName(Foreign(name));
      ASSERT_FALSE(shortName.empty()) << "the file system keeps no short names here";
      expected.push_back(media + shortName);
    }
    expected.push_back(media + PlainName);
    EXPECT_EQ(Captions(), expected);
    EXPECT_TRUE(prompter.Prompts.empty()) << prompter.Prompts.front().Text;
  } else {
    EXPECT_EQ(Captions(), std::vector<std::string>{media + PlainName});
    ASSERT_EQ(prompter.Prompts.size(), 1u) << "one message for the whole choice";
    const TPrompt& p = prompter.Prompts[0];
    std::string text = IDS_MESSAGEBOX_FilesNotAdded + "\r\n\r\n" + IDS_MESSAGEBOX_NotAddedUnusableName;
    for (const TForeignName& name : ForeignFiles) text += "\r\n" + media + name.Shown;
    EXPECT_EQ(p.Text, text);
    EXPECT_EQ(p.Caption, IDS_MESSAGEBOX_Error);
    EXPECT_EQ(p.Type, mtInformation);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, ForeignNames, ::testing::ValuesIn(Cases), [](const auto& info) {
  std::string name = info.param.Name;
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// Files listed under their short names (one whose extension the short name cuts) convert through the
// real encoder (the bridge and Debian's ffmpeg) to outputs named from those short names; the sources stay.
class ForeignNamesConvert : public ForeignNames {};

TEST_P(ForeignNamesConvert, TheShortNameConvertsToAnOutputNamedFromIt) {
  ShowSkinned(main);
  const TForeignName* const converted[] = {&ForeignFiles[0], &ForeignFiles[2]};
  std::vector<std::wstring> dropped;
  std::vector<std::string> shortNames;
  for (const TForeignName* name : converted) {
    shortNames.push_back(FileSystemShortName(Foreign(*name)));
    ASSERT_FALSE(shortNames.back().empty()) << "the file system keeps no short names here";
    dropped.push_back(Foreign(*name));
  }
  AddThroughADrop(dropped);
  ASSERT_EQ(Captions(), (std::vector<std::string>{media + shortNames[0], media + shortNames[1]}));
  ASSERT_TRUE(CopyFileA((std::string(ORV_PROGRAM_DIR) + "avcore.dll").c_str(), (dir / "avcore.dll").c_str(), FALSE));
  const std::string out = dir / "out\\";
  CreateDirectoryA(out.c_str(), nullptr);
  main->txtOutputDir->SetText(out);
  ASSERT_TRUE(ConvertTheList(300000)) << "the batch did not end";
  EXPECT_TRUE(prompter.Prompts.empty()) << prompter.Prompts.front().Text;
  EXPECT_EQ(main->Driver()->Batch().Progress.FilesDone, 2);
  EXPECT_FALSE(main->Driver()->Batch().ErrorOccurred());
  EXPECT_TRUE(Captions().empty());
  for (size_t i = 0; i < shortNames.size(); ++i) {
    const std::string output = out + ChangeFileExt(shortNames[i], ".avi");
    EXPECT_GT(GetFileSize64(output), 1000) << output;
    EXPECT_NE(GetFileAttributesW(Foreign(*converted[i]).c_str()), INVALID_FILE_ATTRIBUTES) << "the source is kept";
  }
}

INSTANTIATE_TEST_SUITE_P(ShortNames, ForeignNamesConvert, ::testing::Values(Cases[1]),
                         [](const auto&) { return std::string("drop"); });

// Without short names, the message as the user sees it: the system's message box, one for the drop.
class ForeignNamesMessageBox : public ForeignNames {};

TEST_P(ForeignNamesMessageBox, IsOneSystemMessageBoxForTheDrop) {
  ShowSkinned(main);
  SetPrompter(nullptr);
  const std::string caption = IDS_MESSAGEBOX_Error;
  auto findBox = [&] {
    HWND box = FindWindowA("#32770", caption.c_str());
    return box && IsWindowVisible(box) ? box : nullptr;
  };
  int boxes = 0;
  std::string shown;
  TLoopAction look([&] { return findBox() != nullptr; },
                   [&] {
                     HWND box = findBox();
                     ++boxes;
                     char text[4096] = "";
                     GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
                     shown = text;
                     PumpMessagesUntil([] { return true; });
                     SaveScreenshot(box, std::string(ORV_BUILD_DIR) + "foreign_names_message.bmp");
                     PostMessageA(box, WM_COMMAND, IDOK, 0);
                   },
                   [&] {
                     if (HWND box = findBox()) PostMessageA(box, WM_COMMAND, IDOK, 0);
                   });
  AddThroughADrop(Chosen());
  SetPrompter(&prompter);
  ASSERT_TRUE(look.Acted()) << "no message appeared";
  EXPECT_EQ(boxes, 1);
  for (const TForeignName& name : ForeignFiles) EXPECT_NE(shown.find(media + name.Shown), std::string::npos) << shown;
  EXPECT_EQ(Captions(), std::vector<std::string>{media + PlainName});
}

INSTANTIATE_TEST_SUITE_P(NoShortNames, ForeignNamesMessageBox, ::testing::Values(Cases[3]),
                         [](const auto&) { return std::string("drop"); });
