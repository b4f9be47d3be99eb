// Names under code page 932, where the second byte of many characters is that of "\" (the katakana so,
// the kanji for "table" and "able") or "|" (po): the program's own path and name rules take them whole,
// and a source so named, added through the real open dialog or a real drop, converts through the real
// encoder (the bridge and Debian's ffmpeg) to an output named from it, in a folder so named.
// ctest runs this program under code page 932 (the "_cp932" of its name).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppUtils.h"
#include "CodePage932.h"
#include "ConversionCore.h"
#include "ConversionDriver.h"
#include "FileUtils.h"
#include "ImportPatch.h"
#include "NameWnd.h"
#include "OrvUtils.h"
#include "ProfileLists.h"
#include "ProgramWindowTest.h"
#include "RealInput.h"
#include "Screenshot.h"
#include "ShownDialogs.h"
#include "UnixShell.h"
#include "profiles.h"

namespace {

using namespace cp932;

// The source's name, as code page 932 writes it and in wide characters.
const std::string SourceName = So + Hyo + No + ".avi";
const wchar_t* const WideSourceName = L"\u30BD\u8868\u80FD.avi";

// Far above what adding a small file or converting a second of video takes where the program runs
// several times slower.
const DWORD AddLimitMs = 120000;
const DWORD ConvertLimitMs = 300000;

std::string Repeated(const std::string& text, size_t times) {
  std::string r;
  for (size_t i = 0; i < times; ++i) r += text;
  return r;
}

// The texts the program asks the system to draw, each as the system reads it: a wide text as it is, an
// ANSI one in the code page of the device's font (gdi32's GdiGetCodePage, by which DrawTextA reads it),
// which need not be the system's.
std::vector<std::wstring> Drawn;
void* RealDrawTextA = nullptr;
void* RealDrawTextW = nullptr;
int WINAPI RecordDrawTextA(HDC dc, LPCSTR text, int length, LPRECT r, UINT format) {
  if (!(format & DT_CALCRECT)) {
    using TGdiGetCodePage = UINT(WINAPI*)(HDC);
    const auto fontCodePage =
        reinterpret_cast<TGdiGetCodePage>(GetProcAddress(GetModuleHandleA("gdi32.dll"), "GdiGetCodePage"));
    const UINT codePage = fontCodePage ? fontCodePage(dc) : CP_ACP;
    const int bytes = length < 0 ? lstrlenA(text) : length;
    std::wstring wide(size_t(MultiByteToWideChar(codePage, 0, text, bytes, nullptr, 0)), L'\0');
    if (!wide.empty()) MultiByteToWideChar(codePage, 0, text, bytes, &wide[0], int(wide.size()));
    Drawn.push_back(wide);
  }
  return reinterpret_cast<decltype(&DrawTextA)>(RealDrawTextA)(dc, text, length, r, format);
}
int WINAPI RecordDrawTextW(HDC dc, LPCWSTR text, int length, LPRECT r, UINT format) {
  if (!(format & DT_CALCRECT)) Drawn.push_back(length < 0 ? std::wstring(text) : std::wstring(text, size_t(length)));
  return reinterpret_cast<decltype(&DrawTextW)>(RealDrawTextW)(dc, text, length, r, format);
}

}  // namespace

// The helpers that build the program's paths and check its names.
TEST(DoubleByteNameRules, PathsAndNamesAreTakenWhole) {
  ASSERT_NO_FATAL_FAILURE(ExpectCodePage932());
  EXPECT_EQ(AddTrailingBackslash("C:\\" + So), "C:\\" + So + "\\");
  EXPECT_EQ(AddTrailingBackslash("C:\\" + So + "\\"), "C:\\" + So + "\\");
  EXPECT_EQ(ExtractFileNameOnly("C:\\langs\\" + So + Hyo + ".ini"), So + Hyo);
  EXPECT_EQ(OutputFileFor(" C:\\" + No + " ", "C:\\in\\" + SourceName, ".mp4"), "C:\\" + No + "\\" + So + Hyo + No + ".mp4");
  EXPECT_EQ(ReplaceFileName("C:\\p\\" + So + ".avo", Hyo + Po), "C:\\p\\" + Hyo + Po + ".avo");
  for (const std::string& name : {So + Hyo, Po + "x", No + " " + So})
    EXPECT_TRUE(IsValidFileName(name)) << name;
  for (const std::string& name : {So + "|", So + "\\" + Hyo, Hyo + "?", std::string("")})
    EXPECT_FALSE(IsValidFileName(name)) << name;
  EXPECT_EQ(ProfileIndexToSelect({A, Di}, Di), 1);
  EXPECT_EQ(ProfileIndexToSelect({A, Di}, So), -1);
}

// A profile's path is measured in characters, as the system measures it: a long katakana name fits
// where its characters fit, and a name is refused where the path has more characters than the system
// takes, or the name more bytes than the ANSI find data holds.
TEST(DoubleByteNameRules, AProfilePathFitsByItsCharacters) {
  ASSERT_NO_FATAL_FAILURE(ExpectCodePage932());
  const std::string oldFolder = Options.Mp3ProfileDir;
  struct TCase {
    size_t FolderLength;  // characters, with the trailing "\"
    size_t Katakana;
    bool Fits;
  } const cases[] = {
      {128, 127, true},   // 128 + 127 + ".mpo": 259 characters, a name of 258 bytes
      {129, 127, false},  // 260 characters
      {20, 80, true},
      {5, 140, false},    // 149 characters, but a name of 284 bytes
  };
  for (const TCase& c : cases) {
    Options.Mp3ProfileDir = "C:\\" + std::string(c.FolderLength - 4, 'f') + "\\";
    ASSERT_EQ(Options.Mp3ProfileDir.size(), c.FolderLength);
    const std::string name = Repeated(So, c.Katakana);
    EXPECT_EQ(ProfilePathFits(ofMp3, name), c.Fits) << c.FolderLength << " + " << c.Katakana;
  }
  Options.Mp3ProfileDir = oldFolder;
}

namespace {

class DoubleByteNames : public ProgramWindowTest {
protected:
  std::string media;  // the source's folder, with a trailing backslash

  void PrepareProgramFolder() override {
    ExpectCodePage932();
    if (HasFatalFailure()) return;
    // The format's defaults as the profile to convert with.
    ASSERT_TRUE(CreateProfileDirs());
    TSettingsFields& fields = OutputFormatInfo(ofMP4).Fields();
    fields.Reset();
    fields.Save(ProfileFilePath(ofMP4, "Default"));
    ASSERT_TRUE(CopyFileA((std::string(ORV_PROGRAM_DIR) + "avcore.dll").c_str(), (dir / "avcore.dll").c_str(), FALSE));
    // A real clip made by Linux programs, and a copy of it under the name.
    media = dir / "media\\";
    CreateDirectoryA(media.c_str(), nullptr);
    ASSERT_TRUE(WriteWholeFile(media + "plain.avi", ""));  // so that the folder's Linux path can be asked for
    const TUnixCommandResult made =
        RunUnixCommand("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=25 -t 1 -c:v mpeg4 -b:v 200k " +
                       ShellQuote(UnixPathOf(media + "plain.avi")));
    ASSERT_TRUE(made.Finished && made.ExitCode == 0) << made.Output;
    ASSERT_TRUE(CopyFileA((media + "plain.avi").c_str(), (media + SourceName).c_str(), FALSE));
    ASSERT_NE(GetFileAttributesW((WideOf(media) + WideSourceName).c_str()), INVALID_FILE_ATTRIBUTES);
  }

  static std::wstring WideOf(const std::string& text) { return WideTextOf(text); }
};

}  // namespace

// The Add button and the real open dialog, in which a person's hand types the name; then To MP4 into
// a folder named "able", through the bridge.
TEST_F(DoubleByteNames, ASourceAddedThroughTheOpenDialogConvertsToAnOutputNamedFromIt) {
  ShowSkinned(main);
  Options.LastInputOpenDir = media;
  const bool shown = ChooseInOpenDialog([&] { main->btnAdd->Click(); }, std::wstring(L"\"") + WideSourceName + L"\"",
                                        AddLimitMs, "the double-byte name", [](HWND dialog) {
                                          RedrawWindow(dialog, nullptr, nullptr,
                                                       RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
                                          SaveScreenshot(dialog, std::string(ORV_BUILD_DIR) + "open_dialog_cp932.bmp");
                                        });
  ASSERT_TRUE(shown) << "the open dialog did not show";
  ASSERT_EQ(Captions(), std::vector<std::string>{media + SourceName});
  EXPECT_EQ(main->FileItemOf(0)->FileName, SourceName);
  EXPECT_EQ(main->FileItemOf(0)->FilePath, media);

  const std::string out = dir / No;  // the folder box's text, without a trailing backslash
  ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));
  main->FormatAction(ofMP4)->Execute();
  main->txtOutputDir->SetText(out);
  RedrawWhole(main->Handle());
  SaveScreenshot(main->Handle(), std::string(ORV_BUILD_DIR) + "main_window_cp932.bmp");
  ASSERT_TRUE(ConvertTheList(ConvertLimitMs)) << "the batch did not end";
  EXPECT_TRUE(prompter.Prompts.empty()) << prompter.Prompts.front().Text;
  EXPECT_EQ(main->Driver()->Batch().Progress.FilesDone, 1);
  EXPECT_FALSE(main->Driver()->Batch().ErrorOccurred());
  EXPECT_TRUE(Captions().empty());
  const std::string output = out + "\\" + So + Hyo + No + ".mp4";
  EXPECT_GT(GetFileSize64(output), 1000) << output;
  EXPECT_EQ(FindFiles(out + "\\*"), std::vector<std::string>{So + Hyo + No + ".mp4"}) << "one output, named from the source";
  EXPECT_EQ(FindFiles(dir / "*.mp4"), std::vector<std::string>{}) << "nothing beside the folder";
  EXPECT_TRUE(FileExists(media + SourceName)) << "the source is kept";
}

// A real drop (the wide names, as the shell hands them over) lists the source under its own name, and
// names of the same file are listed once.
TEST_F(DoubleByteNames, ADroppedSourceIsListedUnderItsName) {
  ShowSkinned(main);
  const std::wstring source = WideOf(media) + WideSourceName;
  SendMessageW(main->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(WideDrop({source, source})), 0);
  ASSERT_EQ(Captions(), std::vector<std::string>{media + SourceName});
  EXPECT_EQ(main->FileItemOf(0)->FileName, SourceName);
  EXPECT_EQ(main->FileItemOf(0)->FilePath, media);
  EXPECT_TRUE(prompter.Prompts.empty()) << prompter.Prompts.front().Text;
  EXPECT_EQ(main->lblCompleteNameText->GetCaption(), media + SourceName);
}

// The media panel's Complete Name, too narrow for the whole path, keeps the file's whole name after
// "...\" and as much of the path's start as fits; a trail byte of "\" is no folder's end, in the name
// or in a folder's name.
TEST_F(DoubleByteNames, TheMediaPanelCutsSuchAPathBetweenCharacters) {
  ShowSkinned(main);
  const std::wstring source = WideOf(media) + WideSourceName;
  SendMessageW(main->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(WideDrop({source})), 0);
  ASSERT_EQ(Captions(), std::vector<std::string>{media + SourceName});
  TOrvLabel* name = main->lblCompleteNameText;
  ASSERT_EQ(name->GetCaption(), media + SourceName);
  {
    // What the panel draws is the path as the system's code page reads it, cut between characters.
    TImportPatch ansi("user32.dll", "DrawTextA", reinterpret_cast<void*>(&RecordDrawTextA));
    TImportPatch wide("user32.dll", "DrawTextW", reinterpret_cast<void*>(&RecordDrawTextW));
    ASSERT_TRUE(ansi.Patched());
    RealDrawTextA = ansi.Original();
    RealDrawTextW = wide.Original();
    Drawn.clear();
    RedrawWhole(main->Handle());
    const std::wstring path = WideOf(media) + WideSourceName, end = L"...\\" + std::wstring(WideSourceName);
    const auto cut = std::find_if(Drawn.begin(), Drawn.end(), [&](const std::wstring& text) {
      return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0 &&
             path.compare(0, text.size() - end.size(), text, 0, text.size() - end.size()) == 0;
    });
    EXPECT_NE(cut, Drawn.end()) << "the Complete Name is not drawn as the path's start, \"...\\\" and the file's name";
  }
  RedrawWhole(main->Handle());
  SaveScreenshot(main->Handle(), std::string(ORV_BUILD_DIR) + "media_panel_cp932.bmp");
  struct TCase {
    std::string Folder, File;
  } const cases[] = {
      {media, SourceName},
      {media + So + Hyo + No + "\\", Po + A + ".mp4"},
      {"C:\\" + Repeated(Hyo, 20) + "\\" + So + "\\", No + ".avi"},
      {"C:\\" + Repeated(No + Po, 12) + "\\", So},
  };
  for (const TCase& c : cases) {
    const std::string path = c.Folder + c.File;
    if (path != name->GetCaption()) name->SetCaption(path);
    const std::string shown = name->ShownText();
    SCOPED_TRACE(path + " shown as " + shown);
    const size_t kept = shown.size() - std::min(shown.size(), c.File.size() + 4);
    ASSERT_GE(kept, 2u) << "the drive at least";
    EXPECT_EQ(shown.substr(kept), "...\\" + c.File);
    EXPECT_EQ(shown.substr(0, kept), path.substr(0, kept));
  }
}

// The name window's check takes katakana and kanji names, a long one too.
TEST_F(DoubleByteNames, TheNameWindowTakesSuchNames) {
  for (const std::string& name : {So + Hyo, Po + No, Repeated(So, 100)}) {
    prompter.Prompts.clear();
    EXPECT_TRUE(CheckProfileName(ofMp3, name)) << name;
    EXPECT_TRUE(prompter.Prompts.empty()) << name;
  }
}
