// Letter case as the file system folds it, under code page 1252, through the main window: the list
// knows a file by every name the file system gives it and by no other (a real drop and the real open
// dialog), and Convert refuses two sources whose outputs differ only in the case of an accented letter,
// which the file system takes for one file, before anything is written or deleted.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "AppUtils.h"
#include "ConversionDriver.h"
#include "FileUtils.h"
#include "MultiLanguages.h"
#include "ProgramWindowTest.h"
#include "RealInput.h"
#include "ShownDialogs.h"
#include "Strings.h"
#include "UnixShell.h"
#include "profiles.h"

namespace {

// In code page 1252.
const std::string Ete = "\xE9t\xE9", EteCapital = "\xC9T\xC9";  // e acute, and capital E acute
const std::string SharpS = "Stra\xDF" "e", DoubleS = "Strasse";   // sharp s
const std::string Ligature = "\xE6", LigatureCapital = "\xC6";    // ae ligature
const std::string Caret = "up^", Circumflex = "up\x88";            // sorting takes the two for one

// Far above what adding a few small files takes where the program runs several times slower.
const DWORD AddLimitMs = 120000;

class LetterCase : public ProgramWindowTest {
protected:
  std::string media;  // with a trailing backslash

  void PrepareProgramFolder() override {
    ASSERT_EQ(GetACP(), 1252u) << "the names are written in code page 1252";
    media = dir / "media\\";
    CreateDirectoryA(media.c_str(), nullptr);
    ASSERT_TRUE(WriteWholeFile(media + "tone.wav", ""));  // so that the folder's Linux path can be asked for
    const TUnixCommandResult made = RunUnixCommand("ffmpeg -nostdin -v error -y -f lavfi -i sine=sample_rate=8000 -t 1 " +
                                                   ShellQuote(UnixPathOf(media + "tone.wav")));
    ASSERT_TRUE(made.Finished && made.ExitCode == 0) << made.Output;
  }

  // A copy of the tone under `path`.
  void MakeSource(const std::string& path) {
    ForceDirectories(ExtractFilePath(path));
    ASSERT_TRUE(CopyFileA((media + "tone.wav").c_str(), path.c_str(), FALSE)) << path;
  }

  void Drop(const std::vector<std::string>& paths) {
    std::vector<std::wstring> wide;
    for (const std::string& p : paths) wide.push_back(WideTextOf(p));
    SendMessageW(main->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(WideDrop(wide)), 0);
  }
};

}  // namespace

// Names that differ in the case of an accented letter or of a ligature are one file and one entry;
// names that a language's sorting only likens (sharp s and "ss", a ligature and its two letters, a caret
// and the modifier letter circumflex) are other files and other entries.
TEST_F(LetterCase, TheListKnowsAFileByTheNamesTheFileSystemGivesIt) {
  ShowSkinned(main);
  for (const std::string& name : {Ete, SharpS, DoubleS, Ligature, std::string("ae"), Caret, Circumflex})
    MakeSource(media + name + ".wav");
  Drop({media + Ete + ".wav", media + EteCapital + ".WAV", media + SharpS + ".wav", media + DoubleS + ".wav",
        media + LigatureCapital + ".wav", media + Ligature + ".wav", media + "ae.wav", media + Caret + ".wav",
        media + Circumflex + ".wav"});
  const std::vector<std::string> listed = {media + Ete + ".wav",    media + SharpS + ".wav",
                                           media + DoubleS + ".wav", media + LigatureCapital + ".wav",
                                           media + "ae.wav",         media + Caret + ".wav",
                                           media + Circumflex + ".wav"};
  EXPECT_EQ(Captions(), listed);
  EXPECT_TRUE(prompter.Prompts.empty()) << prompter.Prompts.front().Text;

  // The same files chosen again in the open dialog, typed in other letter case, are listed already.
  Options.LastInputOpenDir = media;
  std::wstring typed;
  for (const std::string& name : {EteCapital, std::string("STRASSE"), LigatureCapital})
    typed += L"\"" + WideTextOf(name) + L".wav\" ";
  ASSERT_TRUE(ChooseInOpenDialog([&] { main->btnAdd->Click(); }, typed, AddLimitMs, "names in other case"))
      << "the open dialog did not show";
  EXPECT_EQ(Captions(), listed);
  EXPECT_TRUE(prompter.Prompts.empty()) << prompter.Prompts.front().Text;
}

// Two sources in two folders whose outputs would be "ete.wav" and "ETE.wav" with accents in one output
// folder: one output file for both, so the second run would overwrite the first's output and, with
// "delete source", leave the first source without any converted copy. Convert refuses with the list's
// duplicate message; nothing is started, written or deleted.
TEST_F(LetterCase, ConvertRefusesOutputsThatDifferOnlyInTheCaseOfAnAccentedLetter) {
  ShowSkinned(main);
  const std::string first = dir / ("a\\" + Ete + ".wav"), second = dir / ("b\\" + EteCapital + ".wav");
  MakeSource(first);
  MakeSource(second);
  Drop({first, second});
  ASSERT_EQ(Captions(), (std::vector<std::string>{first, second}));
  ASSERT_TRUE(CopyFileA((std::string(ORV_BUILD_DIR) + "tools\\test-encoder.exe").c_str(), (dir / "avcore.dll").c_str(),
                        FALSE));
  const std::string out = dir / "out\\";
  ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));
  main->txtOutputDir->SetText(out);
  main->FormatAction(ofWav)->Execute();
  Options.DeleteFileAfterProcessing = true;
  ASSERT_TRUE(ConvertTheList(60000));
  ASSERT_EQ(prompter.Prompts.size(), 1u);
  EXPECT_EQ(prompter.Prompts[0].Text, Format(IDS_MESSAGEBOX_DuplicateOutput, {out + EteCapital + ".wav"}));
  EXPECT_EQ(main->Driver()->Batch().Progress.FilesDone, 0);
  EXPECT_EQ(Captions(), (std::vector<std::string>{first, second}));
  EXPECT_TRUE(FileExists(first));
  EXPECT_TRUE(FileExists(second));
  EXPECT_EQ(FindFiles(out + "*"), std::vector<std::string>{});
}
