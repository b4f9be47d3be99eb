// Sources whose pictures are finer than the program's formats keep (10 bits a sample; 4:4:4 and 4:2:2
// chroma) convert through the encoder bridge, for each family of video codecs that the profiles name,
// into the codec's 8-bit picture, 4:2:0 wherever the codec takes it, as the players and devices of those
// formats expect (H.264 "High" rather than "High 10" or "High 4:4:4", MPEG-2 Main rather than 4:2:2).
// What the profile asks for (here its frame size) stays.
#include "EncoderRun.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Made by make-deep-sources.sh.
const char* const Deep10 = "deep10.mp4";        // H.264 High 10: 10-bit 4:2:0, 320x240
const char* const Full444 = "full444.mkv";      // 8-bit 4:4:4, 161x121
const char* const ProRes422 = "prores422.mov";  // 10-bit 4:2:2, 176x144

// One option string of each family, as the builders write it (the sound left out where it plays no
// part), and what ffprobe reads of the output's picture (it names H.263+ as H.263). The 4:4:4 source's
// odd size also meets the codecs' own limits (XviD, H.263+ and HuffYUV's 4:2:0 take no odd width).
struct TFamily {
  const char* Name;
  const char* Options;
  const char* Ext;
  bool SeveralForms;    // the codec takes finer pictures too: every source; else the first two
  const char* Picture;  // codec_name|profile|pix_fmt
  const char* Size;     // the frame size asked for, or "" where the source's is kept
};
const TFamily Families[] = {
    {"H264", "-y -f mp4 -vcodec h264 -s 320x240 -b 1200k -r 25 -an ", ".mp4", true, "h264|High|yuv420p", "320x240"},
    {"MPEG2", "-y -vcodec mpeg2video -b 2496k -r 25 -an ", ".mpg", true, "mpeg2video|Main|yuv420p", ""},
    {"MotionJPEG", "-y -f avi -vcodec mjpeg -b 1080k -r 25 -an ", ".avi", true, "mjpeg|Baseline|yuvj420p", ""},
    {"HuffYUV", "-y -f avi -vcodec ffvhuff -b 1080k -r 25 -an ", ".avi", true, "ffvhuff|unknown|yuv420p", ""},
    {"MPEG4", "-y -f avi -vcodec xvid -b 1080k -r 25 -an ", ".avi", false, "mpeg4|Simple Profile|yuv420p", ""},
    // With the AMR sound of the format's default, which goes its own way through the bridge.
    {"H263", "-y -f 3gp -vcodec h263 -s 176x144 -b 144k -r 12.5 -aspect 11:9 -acodec amr_nb -ac 1 -ar 8000 -ab 13 ",
     ".3gp", false, "h263|unknown|yuv420p", "176x144"},
    {"H263Plus", "-y -f avi -vcodec h263p -b 1080k -r 25 -an ", ".avi", false, "h263|unknown|yuv420p", ""},
    {"WMV", "-y -vcodec wmv2 -b 768k -r 25 -an ", ".wmv", false, "wmv2|unknown|yuv420p", ""},
    {"RealVideo", "-y -f rm -vcodec rv10 -b 768k -r 25 -an ", ".rm", false, "rv10|unknown|yuv420p", ""},
    {"Sorenson", "-y -f mov -vcodec svq1 -b 1200k -r 25 -an ", ".mov", false, "svq1|unknown|yuv410p", ""},
};

void PrintTo(const TFamily& F, std::ostream* Os) { *Os << F.Name; }

// What ffprobe reads of File's first picture stream: "codec|profile|pix_fmt|WxH".
std::string PictureOf(const std::string& File) {
  TUnixCommandResult Run = RunUnixCommand(
      "ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,profile,pix_fmt,width,height "
      "-of default=noprint_wrappers=1 " + ShellQuote(UnixPathOf(File)));
  if (!Run.Finished) return "(ffprobe did not run to its end)";
  std::map<std::string, std::string> Said;
  size_t Begin = 0;
  while (Begin < Run.Output.size()) {
    size_t End = Run.Output.find('\n', Begin);
    if (End == std::string::npos) End = Run.Output.size();
    const std::string Line = Run.Output.substr(Begin, End - Begin);
    const size_t Equals = Line.find('=');
    if (Equals != std::string::npos) Said[Line.substr(0, Equals)] = Line.substr(Equals + 1);
    Begin = End + 1;
  }
  return Said["codec_name"] + "|" + Said["profile"] + "|" + Said["pix_fmt"] + "|" + Said["width"] + "x" +
         Said["height"];
}

class DeepSources : public ::testing::TestWithParam<TFamily> {
protected:
  static void SetUpTestSuite() { Made.Make("orv-deep-", "make-deep-sources.sh"); }
  static void TearDownTestSuite() { Made.Remove(); }

  static TMadeSources Made;
};
TMadeSources DeepSources::Made;

TEST_P(DeepSources, ConvertToTheCodecsEightBitPicture) {
  ASSERT_TRUE(Made.Error.empty()) << Made.Error;
  const TFamily& F = GetParam();
  for (const char* Name : {Deep10, Full444, ProRes422}) {
    if (Name == ProRes422 && !F.SeveralForms) continue;
    SCOPED_TRACE(std::string(Name) + " [" + F.Options + "]");
    const std::string Source = Made.Folder + Name;
    const std::string Output = Made.Folder + F.Name + F.Ext;
    std::string Log;
    ASSERT_EQ(0, RunEncoder(EncoderCommandLine(Source, F.Options, Output), Log)) << Log;
    const std::string Said = PictureOf(Output);
    EXPECT_EQ(F.Picture, Said.substr(0, Said.rfind('|')));
    if (*F.Size) {
      EXPECT_EQ(F.Size, Said.substr(Said.rfind('|') + 1));
    }
    DeleteFileA(Output.c_str());
  }
}

// The sources are what the test needs them to be: finer than 8-bit 4:2:0, each in its own way.
TEST_F(DeepSources, TheSourcesAreFinerThanTheFormatsKeep) {
  ASSERT_TRUE(Made.Error.empty()) << Made.Error;
  EXPECT_EQ("h264|High 10|yuv420p10le|320x240", PictureOf(Made.Folder + Deep10));
  EXPECT_EQ("ffv1|unknown|yuv444p|161x121", PictureOf(Made.Folder + Full444));
  EXPECT_EQ("prores|Standard|yuv422p10le|176x144", PictureOf(Made.Folder + ProRes422));
}

INSTANTIATE_TEST_SUITE_P(Families, DeepSources, ::testing::ValuesIn(Families),
                         [](const ::testing::TestParamInfo<TFamily>& Info) { return std::string(Info.param.Name); });

}  // namespace
