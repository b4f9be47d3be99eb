// Convert pressed as a person presses it, with a real click through the message loop that a long add
// lets run: a batch begun then would take only the files listed so far and run inside the add. The
// button cannot be pressed until the add has ended; pressed then, it converts the list.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ConversionDriver.h"
#include "FileUtils.h"
#include "LoopAction.h"
#include "ProgramWindowTest.h"
#include "ProgressWnd.h"
#include "RealInput.h"
#include "Strings.h"
#include "TestEncoder.h"
#include "UnixShell.h"

namespace {

// Enough files that the add is still under way well after the first few are listed.
const int AddedCount = 150;
const DWORD AddLimitMs = 300000;  // only a guard against a hanging test

class ConvertWhileAdding : public ProgramWindowTest {
protected:
  std::string out, log, clip;
  std::vector<std::wstring> files;  // copies of one short clip

  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (HasFatalFailure()) return;
    log = dir / "log.txt";
    InstallTestEncoder(dir);
    SetTestEncoderSettings("log=" + log);
    out = dir / "out\\";
    CreateDirectoryA(out.c_str(), nullptr);
    clip = dir / "clip.mp3";
    ASSERT_TRUE(WriteWholeFile(clip, ""));
    const TUnixCommandResult made = RunUnixCommand(
        "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:sample_rate=22050 -t 1 " + ShellQuote(UnixPathOf(clip)));
    ASSERT_TRUE(made.Finished && made.ExitCode == 0) << made.Output;
    for (int i = 0; i < AddedCount; ++i) {
      const std::string copy = Copy(i);
      ASSERT_TRUE(CopyFileA(clip.c_str(), copy.c_str(), FALSE));
      files.push_back(std::wstring(copy.begin(), copy.end()));
    }
  }
  void TearDown() override {
    SetTestEncoderSettings("");
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    SetCurrentDirectoryA(temp);  // a batch makes the program folder current; let it go
    ProgramWindowTest::TearDown();
  }

  std::string Copy(int i) const { return dir / ("clip" + std::to_string(i) + ".mp3"); }

  // The encoder's runs so far (its log holds one command line per run).
  size_t EncoderRuns() const {
    std::string text;
    if (!ReadFileText(log, text)) return 0;
    size_t runs = 0;
    for (const std::string& line : SplitLines(text))
      if (line.find("-i \"") != std::string::npos) ++runs;
    return runs;
  }

  void ClickConvert() const {
    ClickAt(main->btnConvert->ClientToScreen(POINT{main->btnConvert->GetWidth() / 2, main->btnConvert->GetHeight() / 2}));
  }
};

}  // namespace

TEST_F(ConvertWhileAdding, ConvertCannotBePressedUntilTheAddEnds) {
  ShowSkinned(main);
  main->txtOutputDir->SetText(out);
  const HWND button = main->btnConvert->Handle();
  ASSERT_TRUE(IsWindowEnabled(button));

  // A few files in, the person presses Convert.
  bool enabledWhenPressed = true;
  int listedWhenPressed = -1;
  TLoopAction press([&] { return main->lsvFileName->Count() >= 3; },
                    [&] {
                      enabledWhenPressed = IsWindowEnabled(button) != FALSE || main->actConvert->GetEnabled();
                      listedWhenPressed = main->lsvFileName->Count();
                      ClickConvert();
                    },
                    [] {}, AddLimitMs);
  SendMessageW(main->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(WideDrop(files)), 0);
  ASSERT_TRUE(press.Acted()) << "the add ended before Convert could be pressed";
  EXPECT_LT(listedWhenPressed, AddedCount) << "pressed while the add was under way";
  EXPECT_FALSE(enabledWhenPressed) << "Convert could be pressed during the add";
  // Nothing was converted behind the add's back: the whole drop is listed and no encoder ran.
  EXPECT_EQ(main->lsvFileName->Count(), AddedCount);
  EXPECT_EQ(EncoderRuns(), 0u);
  EXPECT_EQ(frmProgress, nullptr);
  EXPECT_TRUE(prompter.Prompts.empty()) << prompter.Prompts.front().Text;

  // Once the add has ended, Convert can be pressed and converts the list (two files of it, for time).
  EXPECT_TRUE(main->actConvert->GetEnabled());
  EXPECT_TRUE(IsWindowEnabled(button));
  main->ClearFileList();
  main->AddFiles({Copy(0), Copy(1)});
  ASSERT_EQ(main->lsvFileName->Count(), 2);
  ClickConvert();
  EXPECT_TRUE(PumpMessagesUntil([&] { return main->lsvFileName->Count() == 0 && !frmProgress; }, AddLimitMs));
  EXPECT_EQ(EncoderRuns(), 2u);
  EXPECT_EQ(main->Driver()->Batch().Progress.FilesDone, 2);
}
