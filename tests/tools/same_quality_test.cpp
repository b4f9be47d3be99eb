// The profiles' "Use same video quality as source" through the encoder bridge: the older encoder's
// "-sameq" becomes the video codec's constant-quality mode at its highest quality, for each kind of codec.
#include "EncoderRun.h"

#include <gtest/gtest.h>

namespace {

class SameQuality : public ::testing::Test {
protected:
  static std::string Folder, Clip, SetupError;

  static void SetUpTestSuite() {
    Folder = MakeScratchFolder("orv-same-quality-");
    Clip = Folder + "clip.avi";
    SetupError = MakeTestClip(Clip);
  }
  static void TearDownTestSuite() { RemoveScratchFolder(Folder); }
  void SetUp() override { ASSERT_EQ("", SetupError); }
};
std::string SameQuality::Folder, SameQuality::Clip, SameQuality::SetupError;

// The last quantizer that ffmpeg's progress lines show ("q=4.1"), or "" when none.
std::string LastQuantizer(const std::string& Log) {
  size_t At = Log.rfind(" q=");
  return At == std::string::npos ? std::string() : Log.substr(At + 3, Log.find(' ', At + 3) - At - 3);
}

// "Use same video quality as source" encodes at the codec's highest quality whatever the bit rate of
// the profile: the finest quantizer for the quantizer-driven codecs (here MS-MPEG4, MPEG-2, WMV,
// RealVideo, M-JPEG, H.263 and Xvid), the rate factor 1 for H.264; a lossless codec takes it as it is.
// Without the box the same lines are held to their bit rate.
TEST_F(SameQuality, EncodesAtTheCodecsHighestQuality) {
  struct TCase {
    const char* Options;  // with "-sameq " put in front of the video codec for the box
    const char* Ext;
    const char* Quantizer;  // the quantizer that the progress lines show with the box, or ""
    const char* Settings;   // part of the encoder settings that mediainfo reads with the box, or ""
  } Cases[] = {
      {"-y -f avi -vcodec msmpeg4 -b 64k -r 25 -an ", ".avi", "1.0", ""},
      {"-y -vcodec mpeg2video -b 64k -r 25 -an ", ".mpg", "1.0", ""},
      {"-y -vcodec wmv2 -b 64k -r 25 -an ", ".wmv", "1.0", ""},
      {"-y -f rm -vcodec rv10 -b 64k -r 25 -an ", ".rm", "1.0", ""},
      {"-y -f avi -vcodec mjpeg -b 64k -r 25 -an ", ".avi", "1.0", ""},
      {"-y -f 3gp -vcodec h263 -s 176x144 -b 64k -r 12.5 -an ", ".3gp", "1.0", ""},
      {"-y -f avi -vcodec xvid -b 64k -r 25 -an ", ".avi", "1.0", ""},
      {"-y -f mp4 -vcodec h264 -s 320x240 -b 64k -r 25 -an ", ".mp4", "", "rc=crf / mbtree=1 / crf=1.0"},
      {"-y -f avi -vcodec ffvhuff -b 64k -r 25 -an ", ".avi", "", ""},
  };
  int N = 0;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Options);
    std::string Plain = C.Options, Same = C.Options;
    Same.insert(Same.find("-vcodec"), "-sameq ");
    const std::string Output = Folder + "same" + std::to_string(++N) + C.Ext;
    std::string PlainLog, SameLog;
    ASSERT_EQ(0, RunEncoder(EncoderCommandLine(Clip, Plain, Output), PlainLog)) << PlainLog;
    const std::string PlainSettings = MediainfoSays(Output, "Video;%Encoded_Library_Settings%");
    ASSERT_EQ(0, RunEncoder(EncoderCommandLine(Clip, Same, Output), SameLog)) << SameLog;
    const std::string SameSettings = MediainfoSays(Output, "Video;%Encoded_Library_Settings%");
    EXPECT_EQ("1", MediainfoSays(Output, "General;%VideoCount%"));
    if (*C.Quantizer) {
      EXPECT_EQ(C.Quantizer, LastQuantizer(SameLog)) << SameLog;
      EXPECT_NE(C.Quantizer, LastQuantizer(PlainLog)) << PlainLog;
    }
    if (*C.Settings) {
      EXPECT_NE(std::string::npos, SameSettings.find(C.Settings)) << SameSettings;
      EXPECT_EQ(std::string::npos, PlainSettings.find(C.Settings)) << PlainSettings;
    }
  }
}

}  // namespace
