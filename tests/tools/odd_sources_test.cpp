// Sources with what real-world files bring (odd frame sizes, 23.976 and 15 frames/s, six-channel
// sound, mono at 8 kHz, stereo at 11025 Hz) convert with every format's default profile through the
// encoder bridge; where an encoder refuses what the source brings, the bridge's log says what it
// changed, and the output holds what the encoder takes.
#include "DefaultProfiles.h"
#include "EncoderRun.h"

#include <gtest/gtest.h>

namespace {

struct TOddSource {
  const char* Name;     // made by make-odd-sources.sh
  const char* RmSize;   // the frame size the RM output gets (multiples of 16)
  const char* MovSize;  // the frame size the MOV output gets (even)
};
const TOddSource Sources[] = {
    {"odd.mkv", "160x128", "160x120"},      // 161x121, 23.976 fps, 6 channels at 48 kHz
    {"mono8k.avi", "176x96", "170x98"},     // 170x98, 15 fps, mono at 8 kHz
    {"stereo11k.avi", "128x96", "122x90"},  // 122x90, 25 fps, stereo at 11025 Hz
};

TEST(OddSources, EveryDefaultProfileConvertsThem) {
  std::string Folder = MakeScratchFolder("orv-odd-");
  TUnixCommandResult Make = RunUnixCommand("sh " + ShellQuote(UnixPathOf(TestDataFile("make-odd-sources.sh"))) + " " +
                                           ShellQuote(UnixPathOf(Folder)));
  ASSERT_TRUE(Make.Finished && Make.ExitCode == 0) << Make.Output;
  for (const TOddSource& S : Sources) {
    for (const TFormatCase& F : DefaultProfileFormats) {
      SCOPED_TRACE(std::string(S.Name) + " to " + F.Ext);
      std::string Output = Folder + "out" + F.Ext;
      std::string Log;
      int Code = RunEncoder(EncoderCommandLine(Folder + S.Name, DefaultProfileOptions(F, Folder), Output), Log);
      ASSERT_EQ(0, Code) << Log;
      ExpectStreamsOf(F, Output);
      const char* Size = F.Format == 6 ? S.RmSize : F.Format == 4 ? S.MovSize : nullptr;
      if (Size) { EXPECT_EQ(Size, MediainfoSays(Output, "Video;%Width%x%Height%")); }
      // A change of the frame size is told in the log.
      if (F.Format == 6) {
        EXPECT_NE(std::string::npos, Log.find("avcore: the rv10 encoder takes only frame sizes")) << Log;
      }
      DeleteFileA(Output.c_str());
    }
  }
  RemoveScratchFolder(Folder);
}

// A full HD source (8160 blocks of 16x16 pixels a frame) to RealMedia, whose encoder takes fewer than
// 4096: the default profile keeps the source's size, so the bridge shrinks it to fit.
TEST(OddSources, AFullHdSourceConvertsToRealMedia) {
  std::string Folder = MakeScratchFolder("orv-hd-");
  TUnixCommandResult Make = RunUnixCommand(
      "cd " + ShellQuote(UnixPathOf(Folder)) +
      " && ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=1920x1080:rate=25:duration=0.4"
      " -f lavfi -i sine=duration=0.4 -c:v mpeg4 -q:v 10 -c:a ac3 hd.avi");
  ASSERT_TRUE(Make.Finished && Make.ExitCode == 0) << Make.Output;
  const TFormatCase& Rm = DefaultProfileFormats[6];
  std::string Output = Folder + "out.rm", Log;
  ASSERT_EQ(0, RunEncoder(EncoderCommandLine(Folder + "hd.avi", DefaultProfileOptions(Rm, Folder), Output), Log)) << Log;
  ExpectStreamsOf(Rm, Output);
  EXPECT_EQ("1360x768", MediainfoSays(Output, "Video;%Width%x%Height%"));
  EXPECT_NE(std::string::npos, Log.find("1920x1080 is encoded as 1360x768")) << Log;
  RemoveScratchFolder(Folder);
}

// An MP3 with its cover picture, as most songs come: every format takes its sound, and the video formats
// its cover as a picture stream (the QuickTime family's containers refuse an encoded cover otherwise).
TEST(OddSources, AnMp3WithItsCoverConvertsToEveryFormat) {
  std::string Folder = MakeScratchFolder("orv-cover-");
  TUnixCommandResult Make = RunUnixCommand(
      "cd " + ShellQuote(UnixPathOf(Folder)) +
      " && ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=300x300 -frames:v 1 cover.png"
      " && ffmpeg -nostdin -v error -y -f lavfi -i sine=duration=1 -i cover.png -map 0 -map 1 -c:a libmp3lame"
      " -c:v png -disposition:v attached_pic -id3v2_version 3 song.mp3");
  ASSERT_TRUE(Make.Finished && Make.ExitCode == 0) << Make.Output;
  for (const TFormatCase& F : DefaultProfileFormats) {
    SCOPED_TRACE(std::string("song.mp3 to ") + F.Ext);
    std::string Output = Folder + "out" + F.Ext, Log;
    ASSERT_EQ(0, RunEncoder(EncoderCommandLine(Folder + "song.mp3", DefaultProfileOptions(F, Folder), Output), Log)) << Log;
    ExpectStreamsOf(F, Output);
    DeleteFileA(Output.c_str());
  }
  RemoveScratchFolder(Folder);
}

}  // namespace
