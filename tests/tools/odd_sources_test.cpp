// Sources with what real-world files bring (odd frame sizes, 23.976 and 15 frames/s, six-channel
// sound, mono at 8 kHz, stereo at 11025 Hz, full HD, a song's cover picture, a sound of more than ten
// minutes) convert with every format's default profile through the encoder bridge; where an encoder
// refuses what the source brings, the bridge's log says what it changed, and the output holds what the
// encoder takes. The conversion driver takes each output for a made one: it holds a stream and the
// source's length (all but the Flash file of a song with its cover, see below).
#include "DefaultProfiles.h"
#include "EncoderRun.h"
#include "OutputJudge.h"

#include <gtest/gtest.h>

namespace {

class OddSources : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    MakeJudgedSources(Made, "orv-odd-", "make-odd-sources.sh");
  }
  static void TearDownTestSuite() {
    Judge.Print();
    Made.Remove();
  }

  // Converts a source (made by make-odd-sources.sh) with the format's default profile into Output;
  // the bridge's exit code, with its log in Log.
  static int Convert(const char* Source, const TFormatCase& F, const std::string& Output, std::string& Log) {
    return RunEncoder(EncoderCommandLine(Made.Folder + Source, DefaultProfileOptions(F, Made.Folder), Output), Log);
  }
  // The conversion driver's judgement of the output of a Convert that ended well.
  static void ExpectMade(const char* Source, const TFormatCase& F, const std::string& Output, const std::string& Log) {
    EXPECT_EQ("", Judge.Judge(std::string(Source) + " to " + F.Ext, Made.Folder + Source, Output, F.DefaultOptions, Log));
  }

  static TMadeSources Made;
  static TOutputJudge Judge;
};
TMadeSources OddSources::Made;
TOutputJudge OddSources::Judge;

struct TOddSource {
  const char* Name;
  const char* RmSize;   // the frame size the RM output gets (multiples of 16)
  const char* MovSize;  // the frame size the MOV output gets (even)
};
const TOddSource Sources[] = {
    {"odd.mkv", "160x128", "160x120"},      // 161x121, 23.976 fps, 6 channels at 48 kHz
    {"mono8k.avi", "176x96", "170x98"},     // 170x98, 15 fps, mono at 8 kHz
    {"stereo11k.avi", "128x96", "122x90"},  // 122x90, 25 fps, stereo at 11025 Hz
};

TEST_F(OddSources, EveryDefaultProfileConvertsThem) {
  ASSERT_TRUE(Made.Error.empty()) << Made.Error;
  for (const TOddSource& S : Sources) {
    for (const TFormatCase& F : DefaultProfileFormats) {
      SCOPED_TRACE(std::string(S.Name) + " to " + F.Ext);
      std::string Output = Made.Folder + "out" + F.Ext, Log;
      ASSERT_EQ(0, Convert(S.Name, F, Output, Log)) << Log;
      ExpectStreamsOf(F, Output);
      ExpectMade(S.Name, F, Output, Log);
      const char* Size = F.Format == 6 ? S.RmSize : F.Format == 4 ? S.MovSize : nullptr;
      if (Size) { EXPECT_EQ(Size, MediainfoSays(Output, "Video;%Width%x%Height%")); }
      // A change of the frame size is told in the log.
      if (F.Format == 6) {
        EXPECT_NE(std::string::npos, Log.find("avcore: the rv10 encoder takes only frame sizes")) << Log;
      }
      DeleteFileA(Output.c_str());
    }
  }
}

// A full HD source (8160 blocks of 16x16 pixels a frame) to RealMedia, whose encoder takes fewer than
// 4096: the default profile keeps the source's size, so the bridge shrinks it to fit.
TEST_F(OddSources, AFullHdSourceConvertsToRealMedia) {
  ASSERT_TRUE(Made.Error.empty()) << Made.Error;
  const TFormatCase& Rm = DefaultProfileFormats[6];
  std::string Output = Made.Folder + "hd.rm", Log;
  ASSERT_EQ(0, Convert("hd.avi", Rm, Output, Log)) << Log;
  ExpectStreamsOf(Rm, Output);
  ExpectMade("hd.avi", Rm, Output, Log);
  EXPECT_EQ("1360x768", MediainfoSays(Output, "Video;%Width%x%Height%"));
  EXPECT_NE(std::string::npos, Log.find("1920x1080 is encoded as 1360x768")) << Log;
}

// An MP3 with its cover picture, as most songs come: every format takes its sound, and the video formats
// its cover as a picture stream (the QuickTime family's containers refuse an encoded cover otherwise);
// all but the Flash file hold the whole song.
TEST_F(OddSources, AnMp3WithItsCoverConvertsToEveryFormat) {
  ASSERT_TRUE(Made.Error.empty()) << Made.Error;
  for (const TFormatCase& F : DefaultProfileFormats) {
    SCOPED_TRACE(std::string("song.mp3 to ") + F.Ext);
    std::string Output = Made.Folder + "song-out" + F.Ext, Log;
    ASSERT_EQ(0, Convert("song.mp3", F, Output, Log)) << Log;
    ExpectStreamsOf(F, Output);
    if (F.Format == 7) {
      // A Flash file carries its sound with its pictures, and the cover is one picture: the encoder
      // writes the sound of that one frame (some 50 ms of the second) and drops the rest. The program
      // takes such an output for what it is, a failed conversion.
      const std::string Reason = Judge.Judge("song.mp3 to .swf", Made.Folder + "song.mp3", Output, F.DefaultOptions, Log);
      EXPECT_EQ(0u, Reason.find("The output lasts only 0:00:00.0")) << Reason;
    } else {
      ExpectMade("song.mp3", F, Output, Log);
    }
    DeleteFileA(Output.c_str());
  }
}

}  // namespace

namespace {

// A variable-rate MP3 without the header that counts its frames, 20 seconds of silence and then 20 of
// noise: the library estimates its length from the first frames' rate, as twice what it is. The
// encoder says it can only estimate it, so the output is measured against no length and converts.
TEST_F(OddSources, AVariableRateMp3WithoutItsFrameCountConverts) {
  ASSERT_TRUE(Made.Error.empty()) << Made.Error;
  EXPECT_GT(ListedDurationMs(ReadMediaValues(Made.Folder + "vbr.mp3")[3]), 60000) << "the library's estimate";
  for (int Format : {13, 15}) {
    const TFormatCase& F = DefaultProfileFormats[Format];
    SCOPED_TRACE(F.Ext);
    std::string Output = Made.Folder + "vbr-out" + F.Ext, Log;
    ASSERT_EQ(0, Convert("vbr.mp3", F, Output, Log)) << Log;
    EXPECT_NE(std::string::npos, Log.find("Estimating duration from bitrate")) << Log;
    EXPECT_NEAR(40000, LookAtOutput(Output).DurationMs, 200);
    ExpectMade("vbr.mp3", F, Output, Log);
    DeleteFileA(Output.c_str());
  }
}

}  // namespace

namespace {

// Sound alone converts to a Flash file whose header the encoder never completes: it claims ten
// minutes, and the library times the file by it. A sound longer than that is measured by what the
// file holds, and converts.
TEST_F(OddSources, ASoundLongerThanTenMinutesConvertsToFlash) {
  ASSERT_TRUE(Made.Error.empty()) << Made.Error;
  const TFormatCase& Swf = DefaultProfileFormats[7];
  std::string Output = Made.Folder + "long-out.swf", Log;
  ASSERT_EQ(0, Convert("long.wav", Swf, Output, Log)) << Log;
  EXPECT_EQ("600000", MediainfoSays(Output, "General;%Duration%")) << "the header's claim";
  const TOutputLook Look = LookAtOutput(Output);
  EXPECT_NEAR(800000, Look.DurationMs, 200);
  EXPECT_TRUE(Look.Audio);
  EXPECT_FALSE(Look.Video);
  ExpectMade("long.wav", Swf, Output, Log);
  DeleteFileA(Output.c_str());
}

}  // namespace
