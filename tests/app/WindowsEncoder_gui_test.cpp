// The program with the encoder of its folder for Windows: the bridge and the Windows encoder built from
// Debian's sources, no Linux program beside them, and no Linux ffmpeg within reach (the Linux route's
// programs are tripwires here, which note any run). Real media are converted through the main window,
// as a user converts them, and Debian's mediainfo and ffmpeg check every frame of what came out.
#include "EncoderThroughTheWindow.h"

namespace {

TEST_F(WindowsEncoder, EachFormatAndNamedProfileConvertsWholeAndPlayable) { ExpectEachFormatConvertsWholeAndPlayable(); }
TEST_F(LinuxEncoder, DISABLED_EachFormatAndNamedProfileConvertsWholeAndPlayable) {
  ExpectEachFormatConvertsWholeAndPlayable();
}

TEST_F(WindowsEncoder, StopNowLeavesAPlayablePartialThatIsNamed) { ExpectStopNowLeavesAPlayablePartialThatIsNamed(); }
TEST_F(LinuxEncoder, DISABLED_StopNowLeavesAPlayablePartialThatIsNamed) { ExpectStopNowLeavesAPlayablePartialThatIsNamed(); }

// The bridge ended from outside half way (a task manager): the Windows encoder ends with it, no conversion
// is taken (the message names the file and the code the bridge was ended with), nothing is under the
// output's name, and the source stays though "delete the source" is on.
TEST_F(WindowsEncoder, ABridgeEndedHalfWayLeavesNoEncoderAndKeepsTheSource) {
  const TEndToEndCase avi = {"long.avi", ofAVI, ".avi", "Plain", {}, "", "", "", 0};
  ASSERT_TRUE(CreateProfileDirs());
  const std::string outDir = dir / "out\\", source = dir / "film.avi", output = outDir + "film.avi";
  CreateDirectoryA(outDir.c_str(), nullptr);
  SaveProfile(avi);
  ASSERT_TRUE(CopyFileA((MediaFolder() + avi.Source).c_str(), source.c_str(), FALSE));
  ASSERT_NO_FATAL_FAILURE(ListAloneWithDeleteOn(source, outDir));
  HANDLE encoder = nullptr;
  TLoopAction end([&] { return frmProgress && form->Driver()->Batch().Progress.TimeMs > 3000; },
                  [&] {
                    // The encoder the bridge started, found as the program's runner's child's child.
                    const DWORD bridge = form->Redirector()->ProcessInfo().dwProcessId;
                    const std::vector<HANDLE> found = OpenChildProcesses(bridge, "ffmpeg.exe");
                    if (!found.empty()) encoder = found[0];
                    TerminateProcess(form->Redirector()->GetProcessHandle(), 1);
                  },
                  [] {
                    if (frmProgress) frmProgress->btnCancel->Click();
                  },
                  300000);
  ASSERT_TRUE(ConvertListWith(avi));
  ASSERT_TRUE(end.Acted()) << "the conversion ended before the bridge was ended";
  ASSERT_TRUE(encoder) << "no encoder was found running under the bridge";
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(encoder, 5000)) << "the encoder runs on after the bridge";
  TerminateProcess(encoder, 1);
  CloseHandle(encoder);
  EXPECT_TRUE(Exists(source));
  EXPECT_FALSE(Exists(output));
  ASSERT_EQ(1u, prompter.Prompts.size());
  EXPECT_NE(std::string::npos, prompter.Prompts[0].Text.find("\r\nfilm.avi: The encoder ")) << prompter.Prompts[0].Text;
  EXPECT_NE(std::string::npos, prompter.Prompts[0].Text.find("exit code 1")) << prompter.Prompts[0].Text;
  // What it wrote goes with the failed run, or, where it stays, is named.
  if (Exists(WorkingNameOf(output))) {
    EXPECT_NE(std::string::npos, prompter.Prompts[0].Text.find("\"film.orvane-unfinished.avi\"")) << prompter.Prompts[0].Text;
  }
  ASSERT_EQ(Captions(), std::vector<std::string>{source});
  EXPECT_EQ(form->lsvFileName->Item(0)->GetImageIndex(), 1) << "marked as failed";
}

}  // namespace
