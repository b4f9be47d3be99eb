// Conversions through the encoder bridge that fail, and what the program makes of them: the encoder's
// line that names the cause (never its statistics at the end, nor the lines that only follow from a
// failure: "Error marking filters as finished", "Conversion failed!"), or the program's own reason.
#include "ConversionCore.h"
#include "ConversionDriver.h"
#include "DefaultProfiles.h"
#include "EncoderLines.h"
#include "EncoderOutputParser.h"
#include "EncoderRun.h"
#include "FileUtils.h"
#include "MediaInfoDll.h"
#include "TimeText.h"
#include "TmpfsMount.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FailureReasons : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Made.Make("orv-damaged-", "make-damaged-sources.sh");
    if (Made.Error.empty()) Made.Error = MakeTestClip(Made.Folder + "clip.avi");
    if (Made.Error.empty() && !LoadMediaInfoDll(ORV_PROGRAM_DIR)) Made.Error = MediaInfoDllError();
  }
  static void TearDownTestSuite() { Made.Remove(); }
  void SetUp() override { ASSERT_EQ("", Made.Error); }

  // The line the conversion driver keeps from a run's console output as the reason it failed.
  static std::string ReasonIn(const std::string& Log) {
    TBatch Batch;
    Batch.Phase = TBatchPhase::Encoding;
    TConversionTexts Texts;
    TEncoderOutputParser Parser(Batch, Texts, [] { return 0.0; });
    Parser.Feed(Log.data(), Log.size(), false);
    Parser.Flush();
    return Parser.Errors.LastErrorLine();
  }

  static TMadeSources Made;
};
TMadeSources FailureReasons::Made;

// A download cut in its first picture: the encoder gets nothing to decode and fails. It says why
// ("Invalid data found when processing input") before the lines that follow from it.
TEST_F(FailureReasons, ACutDownloadIsNamedByTheLineThatSaysWhy) {
  const TFormatCase& Mp4 = DefaultProfileFormats[1];
  const std::string Output = Made.Folder + "cut-out.mp4";
  std::string Log;
  const int Code = RunEncoder(EncoderCommandLine(Made.Folder + "cut.mp4", Mp4.DefaultOptions, Output), Log);
  EXPECT_NE(0, Code) << Log;
  EXPECT_NE(std::string::npos, Log.find("Error marking filters as finished")) << Log;
  EXPECT_NE(std::string::npos, Log.find("Cannot determine format of input stream 0:0 after EOF")) << Log;
  EXPECT_EQ("Error while decoding stream #0:0: Invalid data found when processing input", ReasonIn(Log)) << Log;
}

// A time range that starts after the clip's end: the sound formats' encoders write nothing (AAC, AC3,
// MP2: an empty file) or a header alone (MP3), end with 0 and say nothing but that they reached their
// end, which is no reason. The program refuses such a range before the
// encoder starts; where it cannot (the source's length unknown), an empty output is "The encoder made
// no output file.".
TEST_F(FailureReasons, ARangePastTheEndIsTheProgramsOwnReason) {
  const std::string Clip = Made.Folder + "clip.avi";
  const int64_t ClipMs = ListedDurationMs(ReadMediaValues(Clip)[3]);
  ASSERT_GT(ClipMs, 2900);
  const TConversionTexts Texts;
  for (int Format : {10, 11, 12, 13}) {
    const TFormatCase& F = DefaultProfileFormats[Format];
    SCOPED_TRACE(F.Ext);
    // As the builders write a time range: after the header "-y -f <format> ".
    std::string Options = F.DefaultOptions;
    Options.insert(Options.find(' ', Options.find("-f ") + 3) + 1, " -t 0:00:01.000 -ss 0:00:10.000 ");
    const TTimeRange Range = ReadTimeRange(Options);
    EXPECT_EQ("The profile's time range starts at 0:00:10.000, but the source lasts only " +
                  MillisecondsToTimeText(ClipMs) + ".",
              RangeAfterEndFailure(ClipMs, Range, Texts));

    const std::string Output = Made.Folder + "past" + F.Ext;
    std::string Log;
    EXPECT_EQ(0, RunEncoder(EncoderCommandLine(Clip, Options, Output), Log)) << Log;
    EXPECT_NE(std::string::npos, Log.find(BridgeFinishedReport)) << Log;
    EXPECT_EQ("", ReasonIn(Log)) << Log;
    if (Format == 13) {  // the 496-byte MP3: a tag and the header of one frame, which players refuse
      EXPECT_FALSE(OutputFileMissingOrEmpty(Output));
      EXPECT_LT(LookAtOutput(Output).DurationMs, 100);
      const TAskedOutput Asked = {Clip, ClipMs, Range};
      const TOutputMeasure Made = MeasureOutput(Output, TakeFileSnapshot(Output).Size, Asked, -1, false);
      EXPECT_EQ(RangeAfterEndFailure(ClipMs, Range, Texts),
                AcceptOutput(TEndKind::Finished, Made, TRunReport(), Asked, Texts).Failure);
    } else {
      EXPECT_TRUE(OutputFileMissingOrEmpty(Output));
    }
    DeleteFileA(Output.c_str());
  }
}

// An output folder that became read-only (a disk mounted so, a share that refuses writes): the encoder
// cannot create the output and says why after the output's name. That line is the reason, for every
// format and route through the bridge (the AMR encoder's too), never only the exit code. Mounting needs
// root on Linux (as CI runs; there a folder's permissions do not stop writes); elsewhere the test says
// why it cannot run.
TEST_F(FailureReasons, AReadOnlyOutputFolderIsNamedByTheSystemsReason) {
  const std::string Folder = Made.Folder + "read-only\\";
  ASSERT_TRUE(CreateDirectoryA(Folder.c_str(), nullptr));
  const TTmpfsMount Disk(Folder, "size=64k,ro");
  ASSERT_FALSE(Disk.UnixFolder().empty());
  if (!Disk.Mounted()) GTEST_SKIP() << Disk.Why();
  const std::string Clip = Made.Folder + "clip.avi";
  for (int Format : {0, 1, 2, 13, 14, 15}) {
    const TFormatCase& F = DefaultProfileFormats[Format];
    SCOPED_TRACE(F.Ext);
    const std::string Output = Folder + "clip" + F.Ext;
    std::string Log;
    EXPECT_NE(0, RunEncoder(EncoderCommandLine(Clip, F.DefaultOptions, Output), Log)) << Log;
    EXPECT_EQ(Output + ": Read-only file system", ReasonIn(Log)) << Log;
    EXPECT_FALSE(FileExists(Output));
  }
}

}  // namespace
