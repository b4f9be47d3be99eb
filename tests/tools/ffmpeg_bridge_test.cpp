// The encoder bridge's translation of the program's (older FFmpeg) command lines and of ffmpeg's
// console lines, and its plan of programs to run.
#include "BridgeCommand.h"
#include "EncoderLines.h"
#include "EncoderRun.h"
#include "SystemSplit.h"
#include "UnixShell.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>

namespace {

TArgs Words(const std::string& Text) {
  TArgs Result;
  std::istringstream In(Text);
  std::string W;
  while (In >> W) Result.push_back(W);
  return Result;
}

std::string Line(const TArgs& Args) {
  std::string Result;
  for (const std::string& A : Args) Result += (Result.empty() ? "" : " ") + A;
  return Result;
}

TEST(SplitCommandLine, FollowsTheRuntimeRules) {
  struct Case {
    const char* Line;
    TArgs Expected;
  } Cases[] = {
      {"a b  c", {"a", "b", "c"}},
      {"C:\\p\\avcore.dll -i \"C:\\My Files\\in.avi\" -y", {"C:\\p\\avcore.dll", "-i", "C:\\My Files\\in.avi", "-y"}},
      {"\"\" x", {"", "x"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"a\\\"b", {"a\"b"}},
      {"tail\\ \"D:\\out dir\\\"", {"tail\\", "D:\\out dir\""}},
      {"  ", {}},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Expected, SplitCommandLine(C.Line)) << C.Line;
}

// Every argument reaches a Windows program whole, as the bridge's own reading and the system's split it:
// blanks, quotes, backslashes before a quote and at an argument's end, empty arguments.
TEST(WindowsCommandLine, EveryArgumentArrivesWhole) {
  const TArgs Cases[] = {
      {"C:\\enc\\ffmpeg.exe", "-i", "C:\\My Files\\in.avi", "-y", "D:\\out.avi"},
      {"", "a b", "\t"},
      {"say \"hi\"", "\"", "\\\"", "a\\\\\"b"},
      {"C:\\dir with blank\\", "C:\\plain\\", "\\\\server\\share\\a b\\\\"},
      {"-metadata", "title=It's \"50%\" done", "x"},
  };
  for (const TArgs& Args : Cases) {
    const std::string Built = WindowsCommandLine(Args);
    EXPECT_EQ(Args, SplitCommandLine(Built)) << Built;
    EXPECT_EQ(Args, SystemSplit(Built)) << Built;
  }
  EXPECT_EQ("ffmpeg.exe -i C:\\in.avi", WindowsCommandLine({"ffmpeg.exe", "-i", "C:\\in.avi"}));
}

// The Linux route where it can run; the Windows encoder wherever it cannot (on Windows; under Wine
// without Linux's ffmpeg, or without the Linux helpers); the Linux route's own messages where the
// Windows encoder is missing too.
TEST(ChooseRoute, EachWorld) {
  struct TCase {
    bool UnderWine, LinuxFFmpeg, LinuxHelpers, WindowsEncoder;
    TRoute Route;
  } Cases[] = {
      {true, true, true, true, TRoute::Linux},      {true, true, true, false, TRoute::Linux},
      {true, true, false, false, TRoute::Linux},    {true, true, false, true, TRoute::Windows},
      {true, false, true, true, TRoute::Windows},   {true, false, true, false, TRoute::Windows},
      {false, false, false, true, TRoute::Windows}, {false, true, true, true, TRoute::Windows},
      {false, false, false, false, TRoute::Windows},
  };
  for (const TCase& C : Cases) {
    TRouteFacts Facts;
    Facts.UnderWine = C.UnderWine;
    Facts.LinuxFFmpeg = C.LinuxFFmpeg;
    Facts.LinuxHelpers = C.LinuxHelpers;
    Facts.WindowsEncoder = C.WindowsEncoder;
    EXPECT_EQ(C.Route, ChooseRoute(Facts)) << C.UnderWine << C.LinuxFFmpeg << C.LinuxHelpers << C.WindowsEncoder;
  }
}

// The text in the code page, as UTF-8 (the way ffmpeg on Windows writes it).
std::string Utf8Of(const std::string& Ansi) {
  std::wstring Wide(Ansi.size() + 1, L'\0');
  Wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, Ansi.c_str(), -1, &Wide[0], static_cast<int>(Wide.size())) - 1));
  std::string Utf8(Wide.size() * 4 + 1, '\0');
  Utf8.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, Wide.c_str(), -1, &Utf8[0], static_cast<int>(Utf8.size()), nullptr, nullptr) - 1));
  return Utf8;
}

// ffmpeg's UTF-8 lines reach the program in its code page: a name in the code page comes back as it was
// given, a character the code page lacks becomes "?", and a line that is no UTF-8 stays as it is.
TEST(AnsiOfUtf8, LinesComeInTheCodePage) {
  std::string Accented;  // the first letters above ASCII that the code page has
  for (int Byte = 0xC0; Byte < 0x100 && Accented.size() < 3; ++Byte) {
    const std::string One(1, static_cast<char>(Byte));
    if (AnsiOfUtf8(Utf8Of(One)) == One) Accented += One;
  }
  ASSERT_FALSE(Accented.empty()) << "code page " << GetACP();
  const std::string Line = "Input #0, avi, from 'C:\\" + Accented + "\\clip.avi':";
  ASSERT_NE(Line, Utf8Of(Line));
  EXPECT_EQ(Line, AnsiOfUtf8(Utf8Of(Line)));
  EXPECT_EQ("frame=  25 fps=0.0", AnsiOfUtf8("frame=  25 fps=0.0"));
  const std::string Legacy = "    title           : caf\xE9 \xFF";  // Latin-1, as an old tag may hold it
  EXPECT_EQ(Legacy, AnsiOfUtf8(Legacy));
  EXPECT_EQ("x ? y", AnsiOfUtf8("x \xE0\xBC\x80 y"));  // Tibetan, which no code page of Windows has
}

// A translator of UTF-8 lines names the program's files as the program gave them.
TEST(OutputTranslator, Utf8LinesNameThePathsAsGiven) {
  std::string Name;
  for (int Byte = 0xC0; Byte < 0x100 && Name.empty(); ++Byte)
    if (AnsiOfUtf8(Utf8Of(std::string(1, static_cast<char>(Byte)))) == std::string(1, static_cast<char>(Byte)))
      Name = std::string(1, static_cast<char>(Byte));
  ASSERT_FALSE(Name.empty());
  const std::string Output = "C:\\out\\" + Name + ".amr";
  TOutputTranslator T({{"C:\\tmp\\audio.pcm", Output}}, true);
  EXPECT_EQ("Output #0, s16le, to '" + Output + "':\nsize=1kB time=2.00\r",
            T.Feed(Utf8Of("Output #0, s16le, to 'C:\\tmp\\audio.pcm':\nsize=1kB time=00:00:02.00\r")));
  EXPECT_EQ("Input #0, avi, from '" + Output + "':\n", TOutputTranslator({}, true).Feed(Utf8Of("Input #0, avi, from '" + Output + "':\n")));
}

TEST(TranslateOptions, EachRuleOfTheTable) {
  struct Case {
    const char* In;
    const char* Out;
  } Cases[] = {
      {"-p 4730615 -i in out", "-i in out"},
      {"-i in -ab 96 out", "-i in -b:a 96k out"},
      {"-i in -ab 13 out", "-i in -b:a 13k out"},
      {"-i in -ab 128k out", "-i in -b:a 128k out"},
      {"-i in -ab 64000 out", "-i in -b:a 64000 out"},
      {"-i in -b 1080k out", "-i in -b:v 1080k out"},
      {"-i in -b 800 out", "-i in -b:v 800k out"},
      {"-i in -ac 5:1 out", "-i in -ac 6 out"},
      {"-i in -ac 2 out", "-i in -ac 2 out"},
      {"-i in -f aac out", "-i in -f adts out"},
      {"-i in -f avi out", "-i in -f avi out"},
      {"-i in -acodec mp3 out", "-i in -acodec libmp3lame out"},
      {"-i in -acodec mp2 out", "-i in -acodec mp2 out"},
      {"-i in -vcodec h264 out", "-i in -vcodec libx264 out"},
      {"-i in -vcodec xvid out", "-i in -vcodec libxvid out"},
      {"-i in -vcodec h263 out", "-i in -vcodec h263 out"},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Out, Line(TranslateOptions(Words(C.In)))) << C.In;
}

TEST(TranslateOptions, EveryTableLineIsTested) {
  // Each rule changes at least one of the lines above; a new rule needs a case there.
  EXPECT_EQ(8u, OptionRuleCount);
}

// "-sameq": each kind of video codec gets its constant-quality mode at the highest quality, and the bit
// rate of the line goes; a codec without such a mode (or none named) only loses the option.
TEST(TranslateSameQuality, EachKindOfCodecGetsItsHighestQuality) {
  struct TCase {
    const char* In;   // translated arguments
    const char* Out;
  } Cases[] = {
      // Quantizer-driven codecs: the finest quantizer.
      {"-i in -y -f avi -sameq -vcodec msmpeg4 -b:v 1080k -r 25 out", "-i in -y -f avi -q:v 1 -qmin 1 -vcodec msmpeg4 -r 25 out"},
      {"-i in -sameq -vcodec mpeg2video -b:v 2496k out", "-i in -q:v 1 -qmin 1 -vcodec mpeg2video out"},
      {"-i in -sameq -vcodec wmv2 -b:v 768k out", "-i in -q:v 1 -qmin 1 -vcodec wmv2 out"},
      {"-i in -sameq -vcodec rv10 -b:v 768k -s 320x240 out", "-i in -q:v 1 -qmin 1 -vcodec rv10 -s 320x240 out"},
      {"-i in -sameq -vcodec flv -b:v 768k out", "-i in -q:v 1 -qmin 1 -vcodec flv out"},
      {"-i in -sameq -vcodec mjpeg -b:v 768k out", "-i in -q:v 1 -qmin 1 -vcodec mjpeg out"},
      {"-i in -sameq -vcodec svq1 -b:v 768k out", "-i in -q:v 1 -qmin 1 -vcodec svq1 out"},
      {"-i in -sameq -vcodec h263p -b:v 768k out", "-i in -q:v 1 -qmin 1 -vcodec h263p out"},
      {"-i in -sameq -vcodec libxvid -b:v 96k out", "-i in -q:v 1 -qmin 1 -vcodec libxvid out"},
      // H.264: the rate factor.
      {"-i in -f mp4 -sameq -vcodec libx264 -s 320x240 -b:v 1200k out", "-i in -f mp4 -crf 1 -vcodec libx264 -s 320x240 out"},
      // Lossless: nothing to set, the bit rate means nothing.
      {"-i in -sameq -vcodec ffvhuff -b:v 1080k out", "-i in -vcodec ffvhuff out"},
      // No such mode known, or no codec named: the option goes, the rest stays.
      {"-i in -sameq -vcodec nonesuch -b:v 100k out", "-i in -vcodec nonesuch -b:v 100k out"},
      {"-i in -sameq -acodec mp2 out", "-i in -acodec mp2 out"},
      // Asked twice, set once; the sound's bit rate stays.
      {"-i in -sameq -sameq -vcodec h263 -b:v 144k -b:a 13k out", "-i in -q:v 1 -qmin 1 -vcodec h263 -b:a 13k out"},
      // Not asked: nothing changes.
      {"-i in -vcodec h263 -b:v 144k out", "-i in -vcodec h263 -b:v 144k out"},
      // An input is never an option.
      {"-i -sameq -vcodec h263 -b:v 144k out", "-i -sameq -vcodec h263 -b:v 144k out"},
  };
  for (const TCase& C : Cases) {
    TArgs Args = Words(C.In);
    TranslateSameQuality(Args);
    EXPECT_EQ(C.Out, Line(Args)) << C.In;
  }
}

TEST(TranslateOptions, InputAndOutputAreNeverTranslated) {
  EXPECT_EQ("-i -sameq -y -b:v", Line(TranslateOptions(Words("-i -sameq -y -b"))));
  EXPECT_EQ("-i in -b:v out", Line(TranslateOptions(Words("-i in -b out"))));
  EXPECT_EQ("-i mp3 -acodec libmp3lame mp3", Line(TranslateOptions(Words("-i mp3 -acodec mp3 mp3"))));
}

TEST(TranslateOptions, TheProgramsDefaultAviLine) {
  TArgs Args = SplitCommandLine(
      "-p 4730615 -i \"C:\\in.avi\" -y -f avi -vcodec msmpeg4 -b 1080k -r 25 -acodec mp3 -ac 2 -ab 96 -ar 22050 "
      "\"C:\\out\\in.avi\"");
  EXPECT_EQ("-i C:\\in.avi -y -f avi -vcodec msmpeg4 -b:v 1080k -r 25 -acodec libmp3lame -ac 2 -b:a 96k -ar 22050 "
            "C:\\out\\in.avi",
            Line(TranslateOptions(Args)));
}

const TPlanContext Context = {"ffmpeg", "/prog/orvane-amrenc", "/w/", "the AMR encoder cannot be run", false, {}, true, {}};

TEST(PlanRun, OrdinaryLineIsOneFfmpegRun) {
  TBridgePlan Plan = PlanRun(Words("-i /in.avi -y -f avi -b:v 1080k /out.avi"), Context);
  ASSERT_EQ("", Plan.Error);
  ASSERT_EQ(1u, Plan.Steps.size());
  EXPECT_EQ("ffmpeg -nostdin -loglevel level+warning -stats -progress pipe:1 -i /in.avi -y -f avi -b:v 1080k /out.avi", Line(Plan.Steps[0]));
}

// Where ffmpeg reads its stop key on its input (the Windows route), it gets no -nostdin; the rest of the
// plan is the same.
TEST(PlanRun, AnFfmpegThatReadsItsKeysKeepsItsInput) {
  TPlanContext Keys = Context;
  Keys.KeysOnInput = true;
  for (const char* Request : {"-i /in.avi -y -f avi -b:v 1080k /out.avi", "-i /in.avi -y -f 3gp -vcodec h263 -acodec amr_nb -b:a 12k /out.3gp"}) {
    const TBridgePlan Plain = PlanRun(Words(Request), Context), Keyed = PlanRun(Words(Request), Keys);
    ASSERT_EQ(Plain.Steps.size(), Keyed.Steps.size()) << Request;
    for (size_t I = 0; I < Plain.Steps.size(); ++I) {
      TArgs Expected = Plain.Steps[I];
      if (Expected[0] == "ffmpeg") Expected.erase(Expected.begin() + 1);
      EXPECT_EQ(Line(Expected), Line(Keyed.Steps[I])) << Request;
      EXPECT_EQ(Plain.Steps[I][0] == "ffmpeg", Plain.Steps[I].size() > 1 && Plain.Steps[I][1] == "-nostdin");
    }
  }
}

TEST(PlanRun, AmrFileIsDecodedThenEncodedNatively) {
  TBridgePlan Plan =
      PlanRun(Words("-i /in.avi -y -f amr -vn -acodec amr_nb -ac 1 -ar 8000 -b:a 13k /out.amr"), Context);
  ASSERT_EQ(2u, Plan.Steps.size());
  EXPECT_EQ("ffmpeg -nostdin -loglevel level+warning -stats -progress pipe:1 -i /in.avi -vn -y -f s16le -acodec pcm_s16le -ac 1 -ar 8000 /w/audio.pcm",
            Line(Plan.Steps[0]));
  EXPECT_EQ("/prog/orvane-amrenc nb 13 /w/audio.pcm /out.amr", Line(Plan.Steps[1]));
}

TEST(PlanRun, WideBandKeepsTheTimeRange) {
  TBridgePlan Plan = PlanRun(
      Words("-i /in.wav -y -f amr -t 0:00:02.000 -ss 0:00:01.000 -vn -acodec amr_wb -ar 16000 /out.amr"), Context);
  ASSERT_EQ(2u, Plan.Steps.size());
  EXPECT_EQ(
      "ffmpeg -nostdin -loglevel level+warning -stats -progress pipe:1 -i /in.wav -t 0:00:02.000 -ss 0:00:01.000 -vn -y -f s16le -acodec pcm_s16le -ac 1 -ar 16000 "
      "/w/audio.pcm",
      Line(Plan.Steps[0]));
  EXPECT_EQ("/prog/orvane-amrenc wb 0 /w/audio.pcm /out.amr", Line(Plan.Steps[1]));
}

TEST(PlanRun, AmrInAContainerIsMuxedByCopy) {
  TBridgePlan Plan = PlanRun(Words("-i /in.avi -y -f 3gp -vcodec h263 -s 176x144 -b:v 144k -r 12.5 -aspect 11:9 "
                                   "-acodec amr_nb -ac 1 -ar 8000 -b:a 13k /out.3gp"),
                             Context);
  ASSERT_EQ(3u, Plan.Steps.size());
  EXPECT_EQ("ffmpeg -nostdin -loglevel level+warning -stats -progress pipe:1 -y -i /in.avi -vn -f s16le -acodec pcm_s16le -ac 1 -ar 8000 /w/audio.pcm",
            Line(Plan.Steps[0]));
  EXPECT_EQ("/prog/orvane-amrenc nb 13 /w/audio.pcm /w/audio.amr", Line(Plan.Steps[1]));
  EXPECT_EQ("ffmpeg -nostdin -loglevel level+warning -stats -progress pipe:1 -i /in.avi -i /w/audio.amr -map 0:v? -map 1:a -y -f 3gp -vcodec h263 -s 176x144 "
            "-b:v 144k -r 12.5 -aspect 11:9 -acodec copy /out.3gp",
            Line(Plan.Steps[2]));
}

// A plan that runs the AMR encoder needs it, with the context's reason; one that does not, needs nothing.
// Every plan writes the line's output, whatever its steps write (the write lock's file).
TEST(PlanRun, PlansThatRunTheAmrEncoderNeedIt) {
  TSourceInfo Silent;
  Silent.Known = Silent.Video = true;
  struct TCase {
    const char* Line;
    TSourceInfo Source;
    bool Needed;
  } Cases[] = {
      {"-i /in.avi -y -f avi -b:v 1080k /out.avi", TSourceInfo(), false},
      {"-i /in.avi -y -f amr -vn -acodec amr_nb -ac 1 -ar 8000 -b:a 13k /out.amr", TSourceInfo(), true},
      {"-i /in.avi -y -f 3gp -vcodec h263 -acodec amr_wb -ac 1 -ar 16000 /out.3gp", TSourceInfo(), true},
      {"-i /in.avi -y -f 3gp -vcodec h263 -acodec amr_wb -ac 1 -ar 16000 /out.3gp", Silent, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Line);
    const TBridgePlan Plan = PlanRun(Words(C.Line), Context, C.Source);
    ASSERT_EQ("", Plan.Error);
    EXPECT_EQ(Words(C.Line).back(), Plan.Output);
    bool RunsTheEncoder = false;
    for (const TArgs& Step : Plan.Steps) RunsTheEncoder |= Step[0] == Context.AmrEncoder;
    EXPECT_EQ(C.Needed, RunsTheEncoder);
    ASSERT_EQ(C.Needed ? 1u : 0u, Plan.Needed.size());
    if (C.Needed) {
      EXPECT_EQ(Context.AmrEncoder, Plan.Needed[0].Path);
      EXPECT_EQ(Context.AmrEncoderCannotRun, Plan.Needed[0].Reason);
    }
  }
}

// The reason names the encoder as the user knows it, says what happened to it and what to do.
TEST(AmrEncoderCannotRun, SaysWhatHappenedAndWhatToDo) {
  const std::string Windows = "C:\\Program Files\\Orvane\\orvane-amrenc", Linux = "/opt/it's/orvane-amrenc";
  for (const bool Missing : {true, false}) {
    SCOPED_TRACE(Missing ? "missing" : "without its run bit");
    const std::string Reason = AmrEncoderCannotRun(Windows, Linux, Missing);
    EXPECT_NE(std::string::npos, Reason.find("\"" + Windows + "\"")) << Reason;
    EXPECT_NE(std::string::npos, Reason.find("Linux tools")) << Reason;
    EXPECT_EQ(Missing, Reason.find("is missing from the program folder") != std::string::npos) << Reason;
    EXPECT_EQ(!Missing, Reason.find("lost its permission to run") != std::string::npos) << Reason;
    EXPECT_EQ(!Missing, Reason.find("chmod +x " + ShellQuote(Linux)) != std::string::npos) << Reason;
    EXPECT_EQ(std::string::npos, Reason.find('\n')) << "one line";
  }
}

TEST(PlanRun, MissingInputOrOutputIsAnError) {
  EXPECT_NE("", PlanRun(Words("-y -f avi /out.avi"), Context).Error);
  EXPECT_NE("", PlanRun(Words("-i /in.avi -y"), Context).Error);
  EXPECT_NE("", PlanRun(Words("-y -i /in.avi"), Context).Error);
}

TEST(TranslateOutputLine, TimesBecomeSecondsAndPathsGoBack) {
  const std::vector<std::pair<std::string, std::string>> Paths = {{"/tmp/in.avi", "Z:\\tmp\\in.avi"},
                                                                   {"/w/audio.pcm", "C:\\out\\x.amr"}};
  struct Case {
    const char* In;
    const char* Out;
  } Cases[] = {
      {"frame=   75 fps=0.0 q=2.0 size=     161kB time=00:00:03.04 bitrate= 433.5kbits/s speed=44x",
       "frame=   75 fps=0.0 q=2.0 size=     161kB time=3.04 bitrate= 433.5kbits/s speed=44x"},
      {"size=  10kB time=01:02:03.50 bitrate=1.0kbits/s", "size=  10kB time=3723.50 bitrate=1.0kbits/s"},
      {"size=  0kB time=-577014:32:22.77 bitrate=N/A", "size=  0kB time=10000000000.0 bitrate=N/A"},
      {"size=N/A time=N/A bitrate=N/A", "size=N/A time=N/A bitrate=N/A"},
      {"size=1kB time=4.00 bitrate=2.0kbits/s", "size=1kB time=4.00 bitrate=2.0kbits/s"},
      {"Input #0, avi, from '/tmp/in.avi':", "Input #0, avi, from 'Z:\\tmp\\in.avi':"},
      {"Output #0, s16le, to '/w/audio.pcm':", "Output #0, s16le, to 'C:\\out\\x.amr':"},
      {"  Duration: 00:00:03.04, start: 0.000000, bitrate: 502 kb/s",
       "  Duration: 00:00:03.04, start: 0.000000, bitrate: 502 kb/s"},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Out, TranslateOutputLine(C.In, Paths)) << C.In;
}

TEST(OutputTranslator, CompleteLinesOnlyAndTheRestOnFlush) {
  TOutputTranslator T({});
  EXPECT_EQ("", T.Feed("frame=1 time=00:00:0"));
  EXPECT_EQ("frame=1 time=1.50 x\r", T.Feed("1.50 x\rframe=2 time=00:"));
  EXPECT_EQ("frame=2 time=62.00\r\nnext\n", T.Feed("01:02.00\r\nnext\nlast time=00:00:01.00"));
  EXPECT_EQ("last time=1.00", T.Flush());
  EXPECT_EQ("", T.Flush());
}

std::string Mark(const std::string& Step) { return StepMark + Step + "\n"; }

// Step marks are taken in, never relayed; every closing report of a step before the last is relayed so
// that it no longer reads as one, in each form and order ffmpeg writes it; the last step's lines, and
// lines before any mark, pass as they are, and the program reads the run's end from them.
TEST(OutputTranslator, StepMarksAndTheReportsOfEarlierSteps) {
  const std::string Report = "video:0kB audio:86kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 0.000000%";
  const std::string Older = "video:12kB audio:3kB global headers:0kB muxing overhead 1.234567%";
  const std::string Newest = "[out#0/s16le @ 0x5581c0] " + Report;
  struct TCase {
    const char* Name;
    std::vector<std::string> Chunks;  // as the log grows
    std::string Relayed;              // after the last chunk and the flush
    bool Closed;                      // the last step wrote its report: the program finds one
  } Cases[] = {
      {"no marks", {Report + "\n"}, Report + "\n", true},
      {"one step of one", {Mark("1 of 1") + "size=1kB time=00:00:01.00\r" + Report + "\n"}, "size=1kB time=1.00\r" + Report + "\n", true},
      {"two steps",
       {Mark("1 of 2") + "size=86kB time=00:00:01.00\r\n" + Report + "\n" + Mark("2 of 2") + "orvane-amrenc: 50 AMR-NB frames\n" +
        Report + "\n"},
       "size=86kB time=1.00\r\navcore: step 1 of 2: " + Report + "\norvane-amrenc: 50 AMR-NB frames\n" + Report + "\n", true},
      {"three steps, each form of the report",
       {Mark("1 of 3") + Newest + "\n", Mark("2 of 3") + Older + "\n", Mark("3 of 3") + Newest + "\n"},
       "avcore: step 1 of 3: " + Newest + "\navcore: step 2 of 3: " + Older + "\n" + Newest + "\n", true},
      {"other lines of an earlier step pass, with their paths and times translated",
       {Mark("1 of 2") + "Output #0, s16le, to '/w/audio.pcm':\nsize=1kB time=00:01:00.00\r" + Mark("2 of 2")},
       "Output #0, s16le, to 'C:\\out\\x.amr':\nsize=1kB time=60.00\r", false},
      {"a mark and a report split between chunks",
       {"\x01st", "ep 2 of 3\nvideo:0kB audio:1kB muxing ", "overhead: 0%\n"},
       "avcore: step 2 of 3: video:0kB audio:1kB muxing overhead: 0%\n", false},
      {"a step that ended in the middle of a line",
       {Mark("1 of 2") + "size=1kB time=00:00:02.00", Mark("2 of 2") + Report + "\n"}, "size=1kB time=2.00\n" + Report + "\n", true},
      {"an earlier step's unfinished report at the end", {Mark("1 of 2") + Older}, "avcore: step 1 of 2: " + Older, false},
      // ffmpeg 6.1 and later: each step's last progress line after its report.
      {"three steps of ffmpeg 7.1 and the AMR encoder",
       {Mark("1 of 3") + "Output #0, s16le, to '/w/audio.pcm':\n" + Newest + "\nsize=      86KiB time=00:00:01.00 bitrate= 705.6kbits/s\n",
        Mark("2 of 3") + Older + "\n",
        Mark("3 of 3") + "Output #0, 3gp, to '/w/x.3gp':\n" + Newest + "\nframe=   25 fps=0.0 q=-1.0 Lsize=      30KiB time=00:00:01.00\n"},
       "Output #0, s16le, to 'C:\\out\\x.amr':\navcore: step 1 of 3: " + Newest + "\nsize=      86KiB time=1.00 bitrate= 705.6kbits/s\n" +
           "avcore: step 2 of 3: " + Older + "\nOutput #0, 3gp, to '/w/x.3gp':\n" + Newest + "\nframe=   25 fps=0.0 q=-1.0 Lsize=      30KiB time=1.00\n",
       true},
      {"an earlier step of ffmpeg 7.1 that ended after its report",
       {Mark("1 of 2") + Newest + "\nsize=      86KiB time=00:00:01.00\n"}, "avcore: step 1 of 2: " + Newest + "\nsize=      86KiB time=1.00\n", false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TOutputTranslator T(std::vector<std::pair<std::string, std::string>>{{"/w/audio.pcm", "C:\\out\\x.amr"}});
    std::string Relayed;
    for (const std::string& Chunk : C.Chunks) Relayed += T.Feed(Chunk);
    Relayed += T.Flush();
    EXPECT_EQ(C.Relayed, Relayed);
    EXPECT_EQ(std::string::npos, Relayed.find('\x01'));
    // The program's own look finds a closing report in the relayed text only where the last step (or no
    // step) wrote one, and then only that one.
    int Reports = 0;
    TEncoderEndReading End;
    for (const std::string& Line : ConsoleLines(Relayed)) {
      Reports += IsClosingReportLine(Line);
      End.See(ReadEncoderLine(Line));
    }
    EXPECT_EQ(C.Closed ? 1 : 0, Reports);
    // And the program reads the run's end from it, in either version's order.
    EXPECT_EQ(C.Closed, End.SaidFinished());
  }
}

TEST(BuildRunScript, QuotesEveryWordAndRunsStepsInOrder) {
  TBridgePlan Plan;
  Plan.Steps = {{"ffmpeg", "-i", "/a b/it's.avi", "/o.wav"}, {"/p/enc", "nb", "13", "x", "y"}};
  std::string Script = BuildRunScript(Plan, "/w d/");
  EXPECT_NE(std::string::npos, Script.find("d='/w d/'"));
  size_t First = Script.find("'ffmpeg' '-i' '/a b/it'\\''s.avi' '/o.wav'");
  size_t Second = Script.find("'/p/enc' 'nb' '13' 'x' 'y'");
  ASSERT_NE(std::string::npos, First);
  ASSERT_NE(std::string::npos, Second);
  EXPECT_LT(First, Second);
}

// The Windows priority classes as changes of the nice value: lower for idle and below normal, higher
// for above normal, high and realtime, none for normal and for no known class.
TEST(NiceChangeOfClass, EachClass) {
  EXPECT_EQ(19, NiceChangeOfClass(IDLE_PRIORITY_CLASS));
  EXPECT_EQ(10, NiceChangeOfClass(BELOW_NORMAL_PRIORITY_CLASS));
  EXPECT_EQ(0, NiceChangeOfClass(NORMAL_PRIORITY_CLASS));
  EXPECT_EQ(-5, NiceChangeOfClass(ABOVE_NORMAL_PRIORITY_CLASS));
  EXPECT_EQ(-10, NiceChangeOfClass(HIGH_PRIORITY_CLASS));
  EXPECT_EQ(-15, NiceChangeOfClass(REALTIME_PRIORITY_CLASS));
  EXPECT_EQ(0, NiceChangeOfClass(0));
}

// Runs the script of Plan as the bridge runs it, in a fresh folder (the shell variable d holds its
// Linux path, and a step's word DIR stands for it): started through setsid, with the fifo's writing end held on descriptor 3 while the
// shell commands Bridge run, then waits for the exit code (or the folder's end: the watchdog removes it a
// second after the fifo's) and prints what the shell commands Result print, before it lets go of the fifo.
std::string RunLikeTheBridge(TBridgePlan Plan, const std::string& Bridge, const std::string& Result) {
  const std::string Folder = MakeScratchFolder("orv-runscript-");
  std::string Dir = Folder.empty() ? std::string() : UnixPathOf(Folder + "run.sh");
  if (Dir.empty()) return "(no folder that Linux programs can reach)";
  Dir.erase(Dir.size() - 6);  // "run.sh"
  // DIR stands for the folder also at the start of a word, and of the plan's paths ("DIRout": a file there).
  auto InFolder = [&Dir](std::string& Word) {
    if (Word.compare(0, 3, "DIR") == 0) Word.replace(0, 3, Dir);
  };
  for (TArgs& Step : Plan.Steps)
    for (std::string& Word : Step) InFolder(Word);
  InFolder(Plan.Output);
  InFolder(Plan.WriteLock);
  for (TNeededProgram& Needed : Plan.Needed) InFolder(Needed.Path);
  WriteWholeFile(Folder + "run.sh", BuildRunScript(Plan, Dir));
  // Guards far above the moments each wait takes.
  const TUnixCommandResult Run = RunUnixCommand(
      "d=" + ShellQuote(Dir) + "; setsid /bin/sh \"${d}run.sh\" </dev/null >/dev/null 2>&1 & "
      "i=0; until [ -p \"${d}alive\" ] || [ $i -ge 600 ]; do i=$((i+1)); sleep 0.1; done; "
      "exec 3> \"${d}alive\"; " + Bridge + "; "
      "i=0; until [ -e \"${d}exit\" ] || [ ! -d \"$d\" ] || [ $i -ge 600 ]; do i=$((i+1)); sleep 0.1; done; " + Result +
      "; exec 3>&-");
  RemoveScratchFolder(Folder);  // the watchdog removes it a moment later
  std::string Printed = Run.Output;
  while (!Printed.empty() && (Printed.back() == '\n' || Printed.back() == '\r')) Printed.pop_back();
  return Printed;
}

// A stop line in the fifo stops the run: the running step gets TERM and ends as it will (ffmpeg first
// finishes its output; this stand-in takes a moment too), the script writes the exit code only once
// that step has ended, and no further step starts: the step's own exit code, or, where it ended well,
// the code of a step kept from starting.
TEST(BuildRunScript, StopLineEndsTheRunningStepAndStartsNoOther) {
  for (const int StepCode : {7, 0}) {
    SCOPED_TRACE("the step ends with " + std::to_string(StepCode));
    TBridgePlan Plan;
    Plan.Steps = {{"sh", "-c",
                   "trap 'sleep 0.5; : > \"$1\"finished; exit " + std::to_string(StepCode) +
                       "' TERM; : > \"$1\"started; while :; do sleep 0.1; done",
                   "sh", "DIR"},
                  {"sh", "-c", ": > \"$1\"second", "sh", "DIR"}};
    const int RunCode = StepCode ? StepCode : StoppedBeforeStepCode;
    EXPECT_EQ("exit=" + std::to_string(RunCode) + " finished=yes second=no",
              RunLikeTheBridge(Plan,
                               ": > \"${d}go\"; i=0; until [ -e \"${d}started\" ] || [ $i -ge 600 ]; do i=$((i+1)); sleep 0.1; done; "
                               "echo stop >&3",
                               "echo exit=$(cat \"${d}exit\") finished=$([ -e \"${d}finished\" ] && echo yes || echo no) "
                               "second=$([ -e \"${d}second\" ] && echo yes || echo no)"));
  }
}

// The bridge may end after it has passed a stop on (the program ends an encoder that shows no sign of
// finishing): the run is stopped once, and the fifo's end sends the running step no second TERM, which
// ffmpeg takes for a demand to end at once (it then leaves its output unfinished, an MP4 file without
// its index). The step notes each TERM in a folder of the test's own, which outlives the run's folder.
TEST(BuildRunScript, TheBridgesEndAfterAStopLineSendsNoSecondTerm) {
  const std::string Record = MakeScratchFolder("orv-terms-");
  ASSERT_FALSE(Record.empty());
  ASSERT_TRUE(WriteWholeFile(Record + "started", ""));  // so that the folder's Linux path can be asked for
  std::string Notes = UnixPathOf(Record + "started");
  ASSERT_FALSE(Notes.empty());
  Notes.erase(Notes.size() - 7);  // "started"
  ASSERT_TRUE(DeleteFileA((Record + "started").c_str()));
  TBridgePlan Plan;
  // Once stopped, it lingers for the moment a finishing ffmpeg takes, and a TERM meanwhile ends that.
  Plan.Steps = {{"sh", "-c",
                 "trap 'echo TERM >> \"$1\"terms' TERM; : > \"$1\"started; "
                 "until [ -e \"$1\"terms ]; do sleep 0.1; done; sleep 0.5",
                 "sh", Notes}};
  const std::string N = ShellQuote(Notes);
  EXPECT_EQ("TERM once",
            RunLikeTheBridge(Plan,
                             ": > \"${d}go\"; i=0; until [ -e " + N + "started ] || [ $i -ge 600 ]; do i=$((i+1)); sleep 0.1; done; "
                             "echo stop >&3; i=0; until [ -e " + N + "terms ] || [ $i -ge 600 ]; do i=$((i+1)); sleep 0.1; done; "
                             "exec 3>&-",
                             // The watchdog's last TERM, if any, comes before it removes the run's folder.
                             "i=0; while [ -e \"$d\" ] && [ $i -lt 600 ]; do i=$((i+1)); sleep 0.1; done; "
                             "[ \"$(grep -c TERM " + N + "terms)\" = 1 ] && echo TERM once || { echo TERMs:; cat " + N + "terms; }"));
  RemoveScratchFolder(Record);
}

// The write lock is an aid: each step runs under it with the run's output, the AMR route's first steps
// too (they write files of their own, but are part of writing it), where the lock program can be run
// when the step starts; where it cannot (a copy of the program folder made with Windows tools drops its
// run bit) or is missing, or the plan names none, each step runs as it is, and no shell complains.
TEST(BuildRunScript, StepsRunUnderTheWriteLockWhereItCanBeRun) {
  struct TCase {
    const char* Name;
    const char* Lock;    // the plan's lock program
    const char* Making;  // the mode of the lock program made before the run; null: none is made
    bool Locked;         // the steps run under it
  } Cases[] = {
      {"can be run", "DIRlock", "755", true},
      {"without its run bit", "DIRlock", "644", false},
      {"missing", "DIRlock", nullptr, false},
      {"none in the plan", "", nullptr, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBridgePlan Plan;
    Plan.Output = "DIRout.amr";
    Plan.WriteLock = C.Lock;
    // The lock program writes its arguments' first (the file it locks) to the log before the step's line.
    Plan.Steps = {{"sh", "-c", "echo first step", "sh"}, {"sh", "-c", "echo second step", "sh"}};
    const std::string Making = C.Making ? "printf '#!/bin/sh\\necho \"locks $1\"\\nshift\\nexec \"$@\"\\n' > \"${d}lock\" && "
                                          "chmod " + std::string(C.Making) + " \"${d}lock\"; "
                                        : "";
    const std::string Log = RunLikeTheBridge(Plan, Making + ": > \"${d}go\"",
                                             "echo \"exit=$(cat \"${d}exit\")\"; sed \"s|$d|DIR|g\" \"${d}log\" | tr -d '\\001'");
    const std::string Locks = C.Locked ? "locks DIRout.amr\n" : "";
    EXPECT_EQ("exit=0\nstep 1 of 2\n" + Locks + "first step\nstep 2 of 2\n" + Locks + "second step", Log);
  }
}

// Every step runs with the plan's change of the nice value, when it takes, under the write lock too; no
// change, no nice.
TEST(BuildRunScript, StepsRunWithThePlansNiceChange) {
  TBridgePlan Plan;
  Plan.Steps = {{"ffmpeg", "-i", "a", "b"}, {"/p/enc", "nb", "13", "x", "y"}};
  EXPECT_EQ(std::string::npos, BuildRunScript(Plan, "/w/").find("nice"));
  Plan.NiceChange = -10;
  EXPECT_NE(std::string::npos, BuildRunScript(Plan, "/w/").find("nice=; if [ \"$(nice -n -10 nice 2>/dev/null)\" != \"$(nice)\" ]; "
                                                                 "then nice='nice -n -10'; fi\n"))
      << BuildRunScript(Plan, "/w/");
  // A lower priority is a change any user may make.
  Plan.NiceChange = 5;
  Plan.Output = "DIRout";
  Plan.Steps = {{"sh", "-c", "nice > \"$1\"first", "sh", "DIR"}, {"sh", "-c", "nice > \"$1\"second", "sh", "DIR"}};
  for (const char* Lock : {"", "DIRlock"}) {
    SCOPED_TRACE(*Lock ? "under the write lock" : "without it");
    Plan.WriteLock = Lock;
    EXPECT_EQ("yes\nyes", RunLikeTheBridge(Plan,
                                          "printf '#!/bin/sh\\nshift\\nexec \"$@\"\\n' > \"${d}lock\"; chmod 755 \"${d}lock\"; "
                                          ": > \"${d}go\"",
                                          "n=$(($(nice) + 5)); [ $n -le 19 ] || n=19; "
                                          "for s in first second; do [ \"$(cat \"${d}$s\")\" = $n ] && echo yes || echo no; done"));
  }
}

// A program the run needs that cannot be run when the script starts (without its run bit, or missing):
// its reason is the log's one line, no step starts and the run fails with exit code 1. One that can be
// run changes nothing.
TEST(BuildRunScript, ANeededProgramThatCannotBeRunFailsTheRunWithItsReason) {
  // Quotes and backslashes, as a Windows path in the reason brings them.
  const std::string Reason = "the helper \"C:\\prog\\orvane-amrenc\" can't be run";
  struct TCase {
    const char* Name;
    const char* Making;  // the mode of the needed program made before the run; null: none is made
    bool Runs;
  } Cases[] = {
      {"can be run", "755", true},
      {"without its run bit", "644", false},
      {"missing", nullptr, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBridgePlan Plan;
    Plan.Needed = {{"DIRhelper", Reason}};
    Plan.Steps = {{"sh", "-c", "echo step ran", "sh"}};
    const std::string Making = C.Making ? "printf '#!/bin/sh\\n' > \"${d}helper\" && chmod " + std::string(C.Making) + " \"${d}helper\"; " : "";
    const std::string Log = RunLikeTheBridge(Plan, Making + ": > \"${d}go\"",
                                             "echo \"exit=$(cat \"${d}exit\")\"; tr -d '\\001' < \"${d}log\"");
    EXPECT_EQ(C.Runs ? "exit=0\nstep 1 of 1\nstep ran" : "exit=1\navcore: " + Reason, Log);
  }
}

// The script marks each step in the log, and the bridge's translator, reading the log, relays the
// closing reports of the steps before the last so that only the last step's reads as the run's.
TEST(BuildRunScript, StepMarksLetOnlyTheLastStepsReportReadAsTheRuns) {
  TBridgePlan Plan;
  for (const char* Kilobytes : {"1", "2", "3"})
    Plan.Steps.push_back({"sh", "-c",
                          "printf 'size=%skB time=00:00:01.00\\rvideo:0kB audio:%skB global headers:0kB muxing overhead: 0.0%%\\n' "
                          "\"$1\" \"$1\"",
                          "sh", Kilobytes});
  // The last step's report ends the log without a line end.
  Plan.Steps.back()[2] += "; printf more";
  const std::string Log = RunLikeTheBridge(Plan, ": > \"${d}go\"", "cat \"${d}log\"");
  TOutputTranslator Translator({});
  std::string Relayed = Translator.Feed(Log);
  Relayed += Translator.Flush();
  EXPECT_EQ("size=1kB time=1.00\ravcore: step 1 of 3: video:0kB audio:1kB global headers:0kB muxing overhead: 0.0%\n"
            "size=2kB time=1.00\ravcore: step 2 of 3: video:0kB audio:2kB global headers:0kB muxing overhead: 0.0%\n"
            "size=3kB time=1.00\rvideo:0kB audio:3kB global headers:0kB muxing overhead: 0.0%\nmore",
            Relayed);
}

// A stop before the bridge has told the script to go: no step starts, and the run counts as failed.
TEST(BuildRunScript, StopBeforeTheStartStartsNoStep) {
  TBridgePlan Plan;
  Plan.Steps = {{"sh", "-c", ": > \"$1\"first", "sh", "DIR"}};
  EXPECT_EQ("exit=" + std::to_string(StoppedBeforeStepCode) + " first=no",
            RunLikeTheBridge(Plan, "echo stop >&3",
                             "echo exit=$(cat \"${d}exit\") first=$([ -e \"${d}first\" ] && echo yes || echo no)"));
}

TEST(DirectShowScript, OnlyTheTemplatesFormNamesASource) {
  struct TCase {
    const char* Text;
    const char* Source;  // "" : not the template's form
  };
  const TCase Cases[] = {
      {"DirectShowSource(\"C:\\Videos\\a b.wmv\")\r\n", "C:\\Videos\\a b.wmv"},
      {"  directshowsource(\"D:\\x.avi\")  \r\n\r\n", "D:\\x.avi"},  // the language's letter case, blank lines
      {"DirectShowSource(\"C:\\a.avi\")\r\nTrim(0, 100)\r\n", ""},   // more than the template
      {"AviSource(\"C:\\a.avi\")\r\n", ""},
      {"DirectShowSource(\"\")", ""},
      {"DirectShowSource(\"C:\\a.avi\", fps=25)", ""},
      {"DirectShowSource(\"C:\\a\"+\"b.avi\")", ""},
      {"", ""},
  };
  for (const TCase& C : Cases) EXPECT_EQ(C.Source, DirectShowScriptSource(C.Text)) << C.Text;
  EXPECT_TRUE(IsScriptFile("C:\\Orvane\\DirectShow.avs"));
  EXPECT_TRUE(IsScriptFile("C:\\x\\MINE.AVS"));
  EXPECT_FALSE(IsScriptFile("C:\\x\\clip.avi"));
  EXPECT_FALSE(IsScriptFile(".avs"));
}

TEST(ProbeOutput, FirstVideoAndFirstAudioStream) {
  TSourceInfo Info = ParseProbeOutput(
      "codec_type=audio\nsample_rate=11025\nchannels=2\n"
      "codec_type=video\nwidth=321\nheight=241\nr_frame_rate=24000/1001\n"
      "codec_type=video\nwidth=640\nheight=480\nr_frame_rate=25/1\n"
      "codec_type=audio\nsample_rate=48000\nchannels=6\n");
  EXPECT_EQ(321, Info.Width);
  EXPECT_EQ(241, Info.Height);
  EXPECT_NEAR(23.976, Info.FrameRate, 0.001);
  EXPECT_EQ(11025, Info.SampleRate);
  EXPECT_EQ(2, Info.Channels);
  EXPECT_TRUE(Info.Known && Info.Video && Info.Audio);
  TSourceInfo None = ParseProbeOutput("");
  EXPECT_EQ(0, None.Width);
  EXPECT_EQ(0, None.SampleRate);
  EXPECT_TRUE(None.Known);
  EXPECT_FALSE(None.Video || None.Audio);
  EXPECT_FALSE(TSourceInfo().Known);
}

TEST(ProbeOutput, SaysWhichKindsOfStreamTheSourceHas) {
  TSourceInfo Silent = ParseProbeOutput("codec_type=video\nwidth=170\nheight=98\nr_frame_rate=15/1\n");
  EXPECT_TRUE(Silent.Video);
  EXPECT_FALSE(Silent.Audio);
  TSourceInfo Sound = ParseProbeOutput("codec_type=audio\nsample_rate=8000\nchannels=1\n");
  EXPECT_FALSE(Sound.Video);
  EXPECT_TRUE(Sound.Audio);
  // A stream whose values ffprobe does not know still counts.
  TSourceInfo Bare = ParseProbeOutput("codec_type=audio\nsample_rate=N/A\n");
  EXPECT_TRUE(Bare.Audio);
  EXPECT_EQ(0, Bare.SampleRate);
}

TSourceInfo Holding(bool Video, bool Audio) {
  TSourceInfo Info;
  Info.Known = true;
  Info.Video = Video;
  Info.Audio = Audio;
  return Info;
}

// What the output can hold against what the source has, for the default profiles' kinds of line.
TEST(CannotConvert, WhenTheSourceHasNothingTheOutputHolds) {
  const char* const Mp3 = "-i /in.avi -y -f mp3 -vn -acodec libmp3lame -ac 2 -b:a 128k -ar 44100 /out/x.mp3";
  const char* const Wav = "-i /in.avi -y -vn -acodec pcm_s16le /out/x.wav";  // no -f: the extension
  const char* const Avi = "-i /in.avi -y -f avi -vcodec msmpeg4 -acodec libmp3lame /out/x.avi";
  const char* const AviNoSound = "-i /in.avi -y -f avi -vcodec msmpeg4 -an /out/x.avi";
  const char* const Amr3gp = "-i /in.avi -y -f 3gp -vcodec h263 -acodec amr_nb /out/x.3gp";
  struct TCase {
    const char* Args;
    TSourceInfo Source;
    const char* Why;  // "" : it can
  };
  const TCase Cases[] = {
      {Mp3, Holding(true, false), "the source has no sound stream, and MP3 files hold only sound: it cannot be converted to MP3."},
      {Wav, Holding(true, false), "the source has no sound stream, and WAV files hold only sound: it cannot be converted to WAV."},
      {Mp3, Holding(false, true), ""},
      {Mp3, Holding(true, true), ""},
      {Mp3, TSourceInfo(), ""},  // not looked up: ffmpeg tells
      {Avi, Holding(true, false), ""},
      {Avi, Holding(false, true), ""},
      {Amr3gp, Holding(true, false), ""},
      {Amr3gp, Holding(false, true), ""},
      {AviNoSound, Holding(false, true),
       "the source has no picture, and the profile leaves out the sound: it cannot be converted to AVI."},
      {AviNoSound, Holding(true, true), ""},
      {Avi, Holding(false, false), "the source has neither a picture nor a sound stream: it cannot be converted to AVI."},
      {Mp3, Holding(false, false), "the source has neither a picture nor a sound stream: it cannot be converted to MP3."},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Args);
    EXPECT_EQ(C.Why, CannotConvert(Words(C.Args), C.Source));
    EXPECT_EQ(C.Why, PlanRun(Words(C.Args), Context, C.Source).Error);  // no step runs then
  }
}

// A clip without sound in a container with AMR sound: the picture alone, in one ffmpeg run.
TEST(PlanRun, AmrContainerOfASilentSourceHoldsThePictureAlone) {
  const std::string Line3gp = "-i /in.avi -y -f 3gp -vcodec h263 -s 176x144 -b:v 144k -r 12.5 -aspect 11:9 "
                              "-acodec amr_nb -ac 1 -ar 8000 -b:a 13k /out.3gp";
  TBridgePlan Plan = PlanRun(Words(Line3gp), Context, Holding(true, false));
  ASSERT_EQ("", Plan.Error);
  ASSERT_EQ(1u, Plan.Steps.size());
  EXPECT_EQ("ffmpeg -nostdin -loglevel level+warning -stats -progress pipe:1 -i /in.avi -y -f 3gp -vcodec h263 -s 176x144 -b:v 144k -r 12.5 -aspect 11:9 -an /out.3gp",
            Line(Plan.Steps[0]));
  // With sound, or not looked up: decoded, encoded and muxed as before.
  EXPECT_EQ(3u, PlanRun(Words(Line3gp), Context, Holding(true, true)).Steps.size());
  EXPECT_EQ(3u, PlanRun(Words(Line3gp), Context, Holding(false, true)).Steps.size());
  EXPECT_EQ(3u, PlanRun(Words(Line3gp), Context).Steps.size());
}

// Each kind of refusal: the value the source brings (or the profile asks for) moves to the nearest the
// encoder takes, and a note says so; accepted values are left alone.
TEST(FitToEncoders, RefusedValuesMoveToTheNearestAccepted) {
  TSourceInfo Odd;
  Odd.Width = 330;
  Odd.Height = 241;
  Odd.FrameRate = 15;
  Odd.SampleRate = 11025;
  Odd.Channels = 6;
  struct TCase {
    const char* Args;
    const char* Fitted;
    const char* Note;  // part of the note ("" : none)
  };
  const TCase Cases[] = {
      {"-y -f rm -vcodec rv10 -r 25 -acodec ac3 -ac 2 -ar 48000 out.rm",
       "-y -f rm -vcodec rv10 -r 25 -acodec ac3 -ac 2 -ar 48000 -s 336x240 out.rm", "multiples of 16: 330x241 is encoded as 336x240"},
      {"-y -f mov -vcodec libx264 -r 25 -ac 2 -ar 22050 out.mov",
       "-y -f mov -vcodec libx264 -r 25 -ac 2 -ar 22050 -disposition:v 0 -s 330x240 out.mov", "multiples of 2: 330x241 is encoded as 330x240"},
      {"-y -f 3gp -vcodec h263 -s 320x240 -an out.3gp",
       "-y -f 3gp -vcodec h263 -s 352x288 -an -disposition:v 0 out.3gp", "176x144, 352x288, 704x576 and 1408x1152: 320x240 is encoded as 352x288"},
      {"-y -vcodec mpeg1video -s 320x240 -an out.mpg",
       "-y -vcodec mpeg1video -s 320x240 -an -r 24000/1001 out.mpg", "15 fps is encoded as 23.976 fps"},
      {"-y -vn -acodec mp2 -ar 11025 out.mp2", "-y -vn -acodec mp2 -ar 16000 -ac 2 out.mp2",
       "does not take 11025 Hz: the sound is resampled to 16000 Hz"},
      {"-y -vn -acodec libmp3lame -ac 6 -ar 44100 out.mp3", "-y -vn -acodec libmp3lame -ac 2 -ar 44100 out.mp3",
       "at most 2 channels: 6 channels are mixed down to 2"},
      {"-y -vcodec flv -s 320x240 -acodec libmp3lame -ar 8000 -ac 1 out.swf",
       "-y -vcodec flv -s 320x240 -acodec libmp3lame -ar 11025 -ac 1 out.swf", "(in swf) does not take 8000 Hz"},
      {"-y -vcodec wmv2 -s 320x240 -ar 22050 out.wmv", "-y -vcodec wmv2 -s 320x240 -ar 22050 -ac 2 out.wmv",
       "the wmav2 encoder takes at most 2 channels"},
      {"-y -f avi -vcodec libxvid -r 25 -an out.avi", "-y -f avi -vcodec libxvid -r 25 -an -s 330x240 out.avi",
       "the libxvid encoder takes only frame sizes in multiples of 2: 330x241 is encoded as 330x240"},
      {"-y -f avi -vcodec h263p -r 25 -an out.avi", "-y -f avi -vcodec h263p -r 25 -an -s 328x240 out.avi",
       "multiples of 4: 330x241 is encoded as 328x240"},
      // The lossless codecs' 4:2:0 and 4:2:2 pictures (SetOutputForms) take even widths only.
      {"-y -f avi -vcodec ffvhuff -strict -2 -r 25 -an out.avi",
       "-y -f avi -vcodec ffvhuff -strict -2 -r 25 -an -s 330x240 out.avi", "the ffvhuff encoder takes only frame sizes in multiples of 2"},
      {"-y -f avi -vcodec huffyuv -s 321x240 -an out.avi", "-y -f avi -vcodec huffyuv -s 320x240 -an out.avi",
       "321x240 is encoded as 320x240"},
      {"-y -f avi -vcodec msmpeg4 -r 25 -acodec libmp3lame -ac 2 -ar 22050 out.avi",
       "-y -f avi -vcodec msmpeg4 -r 25 -acodec libmp3lame -ac 2 -ar 22050 out.avi", ""},
      // Sound only: whether the source has sound is looked up (CannotConvert).
      {"-y -vn -acodec pcm_s16le out.wav", "-y -vn -acodec pcm_s16le out.wav", ""},
      {"-y -f 3gp -vcodec h263 -s 176x144 -acodec amr_nb -ac 1 -ar 8000 out.3gp",
       "-y -f 3gp -vcodec h263 -s 176x144 -acodec amr_nb -ac 1 -ar 8000 -disposition:v 0 out.3gp", ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Args);
    TArgs Args = Words(C.Args);
    std::vector<std::string> Notes = FitToEncoders(Args, Odd);
    EXPECT_EQ(C.Fitted, Line(Args));
    if (*C.Note) {
      ASSERT_FALSE(Notes.empty());
      std::string All;
      for (const std::string& N : Notes) All += N + "\n";
      EXPECT_NE(std::string::npos, All.find(C.Note)) << All;
    } else {
      EXPECT_TRUE(Notes.empty());
    }
  }
}

// RealVideo takes frames of fewer than 4096 blocks of 16x16 pixels: a larger frame shrinks, keeping about
// its shape, to the largest that fits; one that fits only moves to multiples of 16.
TEST(FitToEncoders, RealVideoFramesShrinkBelowTheEncodersBlockLimit) {
  struct TCase {
    int Width, Height;
    const char* Size;  // "-s" of the profile, or ""
    const char* Fitted;
    const char* Note;  // part of the note
  };
  const TCase Cases[] = {
      {1920, 1080, "", "1360x768", "at most 4095 blocks of 16x16 pixels: 1920x1080 is encoded as 1360x768"},
      {3840, 2160, "", "1360x768", "3840x2160 is encoded as 1360x768"},
      {1080, 1920, "", "752x1344", "1080x1920 is encoded as 752x1344"},
      {1440, 1080, "", "1168x880", "1440x1080 is encoded as 1168x880"},
      {320, 240, "1920x1080", "1360x768", "1920x1080 is encoded as 1360x768"},
      {16, 100000, "", "16x65520", "16x100000 is encoded as 16x65520"},
      {1280, 720, "", "", ""},  // 3600 blocks
      {1000, 1000, "", "992x992", "multiples of 16: 1000x1000 is encoded as 992x992"},  // 3844 blocks
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Width) + "x" + std::to_string(C.Height) + " " + C.Size);
    TSourceInfo Source;
    Source.Width = C.Width;
    Source.Height = C.Height;
    const std::string Given = *C.Size ? std::string(" -s ") + C.Size : std::string();
    TArgs Args = Words("-y -f rm -vcodec rv10" + Given + " -r 25 -an out.rm");
    std::vector<std::string> Notes = FitToEncoders(Args, Source);
    if (!*C.Fitted) {
      EXPECT_TRUE(Notes.empty());
      EXPECT_EQ("-y -f rm -vcodec rv10 -r 25 -an out.rm", Line(Args));
      continue;
    }
    const std::string Fitted = *C.Size ? "-y -f rm -vcodec rv10 -s " + std::string(C.Fitted) + " -r 25 -an out.rm"
                                       : "-y -f rm -vcodec rv10 -r 25 -an -s " + std::string(C.Fitted) + " out.rm";
    EXPECT_EQ(Fitted, Line(Args));
    ASSERT_EQ(1u, Notes.size());
    EXPECT_NE(std::string::npos, Notes[0].find(C.Note)) << Notes[0];
  }
}

// An encoder that the build lacks: the choice that asks for it is made by ffmpeg's own encoder of the
// same standard, under the lacking encoder's code where the container carries it, and said; where nothing is lacking, or the line asks
// for another codec, the line stays as it is.
TEST(StandInForLackingEncoders, XvidBecomesMpeg4UnderXvidsCode) {
  struct TCase {
    const char* Line;
    std::vector<std::string> Lacking;
    const char* Expected;
    size_t Notes;
  } Cases[] = {
      {"-i in.avi -y -f avi -vcodec libxvid -b:v 800k out.avi", {"libxvid"},
       "-i in.avi -y -f avi -vcodec mpeg4 -b:v 800k -vtag XVID out.avi", 1},
      {"-i in.avi -y -f avi -vcodec libxvid -q:v 1 -qmin 1 out.avi", {"libxvid"},
       "-i in.avi -y -f avi -vcodec mpeg4 -q:v 1 -qmin 1 -vtag XVID out.avi", 1},
      {"-i in.avi -y -f avi -vcodec libxvid -vtag DX50 out.avi", {"libxvid"}, "-i in.avi -y -f avi -vcodec mpeg4 -vtag DX50 out.avi", 1},
      {"-i in.avi -y -f avi -vcodec libxvid out.avi", {}, "-i in.avi -y -f avi -vcodec libxvid out.avi", 0},
      {"-i in.avi -y -f avi -vcodec msmpeg4 out.avi", {"libxvid"}, "-i in.avi -y -f avi -vcodec msmpeg4 out.avi", 0},
      {"-i libxvid -y -f avi out.avi", {"libxvid"}, "-i libxvid -y -f avi out.avi", 0},
      // Only an AVI file carries the encoder's own code: the QuickTime family and ASF name the stream by
      // its standard (a 3GP file refuses any other code), as they do for Xvid's own encoder.
      {"-i in.avi -y -vcodec libxvid -b:v 800k out.AVI", {"libxvid"}, "-i in.avi -y -vcodec mpeg4 -b:v 800k -vtag XVID out.AVI", 1},
      {"-i in.avi -y -f 3gp -vcodec libxvid -s 176x144 out.3gp", {"libxvid"}, "-i in.avi -y -f 3gp -vcodec mpeg4 -s 176x144 out.3gp", 1},
      {"-i in.avi -y -f mov -vcodec libxvid out.mov", {"libxvid"}, "-i in.avi -y -f mov -vcodec mpeg4 out.mov", 1},
      {"-i in.avi -y -f mp4 -vcodec libxvid out.mp4", {"libxvid"}, "-i in.avi -y -f mp4 -vcodec mpeg4 out.mp4", 1},
      {"-i in.avi -y -f asf -vcodec libxvid out.asf", {"libxvid"}, "-i in.avi -y -f asf -vcodec mpeg4 out.asf", 1},
  };
  for (const TCase& C : Cases) {
    TArgs Args = Words(C.Line);
    const std::vector<std::string> Notes = StandInForLackingEncoders(Args, C.Lacking);
    EXPECT_EQ(C.Expected, Line(Args)) << C.Line;
    ASSERT_EQ(C.Notes, Notes.size()) << C.Line;
    if (C.Notes) {
      EXPECT_NE(std::string::npos, Notes[0].find("MPEG-4 Part 2")) << Notes[0];
    }
  }
}

// What the encoder lacks, from its own listing of its encoders: exact names past the legend, in whole
// lines of either line end; a text that holds no listing, or one cut short, says nothing lacks.
TEST(EncodersNotListed, ReadsTheNameColumnOfWholeListings) {
  const std::string Legend = "Encoders:\n V..... = Video\n A..... = Audio\n .....D = Supports direct rendering method 1\n"
                             " ------\n";
  const std::string WithXvid = Legend + " V....D libxvid              libxvidcore MPEG-4 part 2 (codec mpeg4)\n"
                                        " V..... mpeg4                MPEG-4 part 2\n A....D aac                  AAC\n";
  const std::string WithoutXvid = Legend + " V..... mpeg4                MPEG-4 part 2\n A....D aac                  AAC\n";
  std::string WindowsLines;
  for (char C : WithoutXvid) WindowsLines += C == '\n' ? std::string("\r\n") : std::string(1, C);
  const struct {
    std::string Listing;
    std::vector<std::string> Asked, Lacking;
  } Cases[] = {
      {WithXvid, {"libxvid"}, {}},
      {WithoutXvid, {"libxvid"}, {"libxvid"}},
      {WindowsLines, {"libxvid", "aac"}, {"libxvid"}},
      {WithoutXvid, {"mpeg", "aac", "libx264"}, {"mpeg", "libx264"}},
      {WithoutXvid, {}, {}},
      // The legend's words are no encoders' names.
      {WithoutXvid, {"=", "Video"}, {"=", "Video"}},
      // No listing: only the legend, a text without the dashes, an error, nothing, a run cut short.
      {Legend, {"libxvid"}, {}},
      {"Encoders:\n V..... mpeg4  MPEG-4 part 2\n", {"libxvid"}, {}},
      {"Unrecognized option 'encoders'.\nError splitting the argument list: Option not found\n", {"libxvid"}, {}},
      {"", {"libxvid"}, {}},
      {Legend + " V..... mpeg4                MPEG-4 part 2\n A....D a", {"libxvid"}, {}},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Lacking, EncodersNotListed(C.Listing, C.Asked)) << C.Listing;
}

// The QuickTime family's containers take a source's cover picture (an MP3's) only as an ordinary picture
// stream: every run that writes a picture to one of them clears the stream's cover flag.
TEST(FitToEncoders, QuickTimeContainersTakeTheSourcesCoverAsAPicture) {
  const std::pair<const char*, const char*> Cases[] = {
      {"-y -f mp4 -vcodec h264 -s 320x240 out.mp4", "-y -f mp4 -vcodec h264 -s 320x240 -disposition:v 0 out.mp4"},
      {"-y -f psp -vcodec h264 -s 320x240 out.mp4", "-y -f psp -vcodec h264 -s 320x240 -disposition:v 0 out.mp4"},
      {"-y -vcodec h264 -s 320x240 out.3g2", "-y -vcodec h264 -s 320x240 -disposition:v 0 out.3g2"},
      {"-y -f mov -vcodec h264 -disposition:v default out.mov", "-y -f mov -vcodec h264 -disposition:v default out.mov"},
      {"-y -f mp4 -vn -acodec aac -ar 44100 -ac 2 out.mp4", "-y -f mp4 -vn -acodec aac -ar 44100 -ac 2 out.mp4"},
      {"-y -f avi -vcodec msmpeg4 out.avi", "-y -f avi -vcodec msmpeg4 out.avi"},
  };
  for (const auto& C : Cases) {
    TArgs Args = Words(C.first);
    EXPECT_TRUE(FitToEncoders(Args, TSourceInfo()).empty()) << C.first;
    EXPECT_EQ(C.second, Line(Args));
  }
}

// The 3GP family's containers hold no MS-MPEG4 video, and MOV only under a code players do not know: the
// DivX choice is encoded as MPEG-4 Part 2, the standard DivX follows, with a note; AVI and ASF keep it.
TEST(FitToEncoders, QuickTimeContainersTakeMpeg4InsteadOfMsMpeg4) {
  const std::pair<const char*, const char*> Cases[] = {
      {"-y -f 3gp -vcodec msmpeg4 -s 176x144 -b:v 144k -acodec aac -ac 2 -ar 22050 out.3gp",
       "-y -f 3gp -vcodec mpeg4 -s 176x144 -b:v 144k -acodec aac -ac 2 -ar 22050 -disposition:v 0 out.3gp"},
      {"-y -f 3gp -vcodec msmpeg4 -s 176x144 -an out.3g2", "-y -f 3gp -vcodec mpeg4 -s 176x144 -an -disposition:v 0 out.3g2"},
      {"-y -vcodec msmpeg4 -s 176x144 -an out.3g2", "-y -vcodec mpeg4 -s 176x144 -an -disposition:v 0 out.3g2"},
      {"-y -f 3gp -vcodec libxvid -s 176x144 -an out.3gp", "-y -f 3gp -vcodec libxvid -s 176x144 -an -disposition:v 0 out.3gp"},
      {"-y -f avi -vcodec msmpeg4 -r 25 -an out.avi", "-y -f avi -vcodec msmpeg4 -r 25 -an out.avi"},
      {"-y -f mov -vcodec msmpeg4 -r 25 -an out.mov", "-y -f mov -vcodec mpeg4 -r 25 -an -disposition:v 0 out.mov"},
      {"-y -f asf -vcodec msmpeg4 -r 25 -an out.asf", "-y -f asf -vcodec msmpeg4 -r 25 -an out.asf"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.first);
    TArgs Args = Words(C.first);
    std::vector<std::string> Notes = FitToEncoders(Args, TSourceInfo());
    EXPECT_EQ(C.second, Line(Args));
    const bool Changed = std::string(C.first).find("msmpeg4") != std::string::npos &&
                         std::string(C.second).find("msmpeg4") == std::string::npos;
    ASSERT_EQ(Changed ? 1u : 0u, Notes.size());
    if (Changed) {
      EXPECT_NE(std::string::npos, Notes[0].find("MS-MPEG4 video")) << Notes[0];
      EXPECT_NE(std::string::npos, Notes[0].find(": it is encoded as MPEG-4 Part 2 (mpeg4).")) << Notes[0];
    }
  }
}

// A PSP file holds one picture and one sound stream: without either (none asked for, or none in the
// source) the file is written as plain MP4, with a note; whether the source has both is looked up.
TEST(FitToEncoders, APspFileWithoutSoundOrPictureIsPlainMp4) {
  const char* const Psp = "-y -f psp -vcodec libx264 -s 320x240 -b:v 1200k -r 25 -acodec aac -ac 2 -b:a 64k -ar 48000 out.mp4";
  const char* const PspNoSound = "-y -f psp -vcodec libx264 -s 320x240 -b:v 1200k -r 25 -an out.mp4";
  struct TCase {
    const char* Args;
    TSourceInfo Source;
    const char* Container;  // after fitting
    const char* Note;       // part of the note ("" : none)
  };
  const TCase Cases[] = {
      {PspNoSound, TSourceInfo(), "mp4", "the profile leaves out the sound"},
      {PspNoSound, Holding(true, true), "mp4", "the profile leaves out the sound"},
      {Psp, Holding(true, false), "mp4", "the source has no sound"},
      {Psp, Holding(false, true), "mp4", "the source has no picture"},
      {Psp, Holding(true, true), "psp", ""},
      {Psp, TSourceInfo(), "psp", ""},  // not looked up: ffmpeg tells
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Args);
    TArgs Args = Words(C.Args);
    std::vector<std::string> Notes = FitToEncoders(Args, C.Source);
    EXPECT_EQ(C.Container, Args[2]);
    if (*C.Note) {
      ASSERT_EQ(1u, Notes.size());
      EXPECT_NE(std::string::npos, Notes[0].find(C.Note)) << Notes[0];
      EXPECT_NE(std::string::npos, Notes[0].find("written as plain MP4")) << Notes[0];
    } else {
      EXPECT_TRUE(Notes.empty());
    }
  }
}

// Nothing known of the source: only the values on the command line are checked.
TEST(FitToEncoders, UnknownSourceChangesNothingItCannotSee) {
  TArgs Args = Words("-y -f rm -vcodec rv10 -r 25 -acodec ac3 -ac 2 -ar 48000 out.rm");
  EXPECT_TRUE(FitToEncoders(Args, TSourceInfo()).empty());
  EXPECT_EQ("-y -f rm -vcodec rv10 -r 25 -acodec ac3 -ac 2 -ar 48000 out.rm", Line(Args));
}

// Every video codec the builders name (after translation) gets its 8-bit picture, 4:2:0 wherever it
// takes it; with no codec named, the container's or the disc target's own codec decides. What the
// profile asks for (size, rate, bit rate, a pixel format of its own) stays, and sound only gets none.
TEST(SetOutputForms, EachVideoCodecGetsItsEightBitPicture) {
  const std::pair<const char*, const char*> Cases[] = {
      {"-y -f mp4 -vcodec libx264 -s 320x240 -b:v 1200k -r 25 -acodec aac -ac 2 -b:a 64k -ar 22050 out.mp4",
       "-y -f mp4 -vcodec libx264 -s 320x240 -b:v 1200k -r 25 -acodec aac -ac 2 -b:a 64k -ar 22050 -pix_fmt yuv420p out.mp4"},
      {"-y -f mov -crf 1 -vcodec libx264 -r 25 out.mov", "-y -f mov -crf 1 -vcodec libx264 -r 25 -pix_fmt yuv420p out.mov"},
      {"-y -f avi -vcodec msmpeg4 -b:v 1080k -r 25 out.avi", "-y -f avi -vcodec msmpeg4 -b:v 1080k -r 25 -pix_fmt yuv420p out.avi"},
      {"-y -vcodec msmpeg4v2 out.asf", "-y -vcodec msmpeg4v2 -pix_fmt yuv420p out.asf"},
      {"-y -vcodec libxvid out.avi", "-y -vcodec libxvid -pix_fmt yuv420p out.avi"},
      {"-y -vcodec mpeg4 out.3gp", "-y -vcodec mpeg4 -pix_fmt yuv420p out.3gp"},
      {"-y -vcodec h263 -s 352x288 out.avi", "-y -vcodec h263 -s 352x288 -pix_fmt yuv420p out.avi"},
      {"-y -vcodec h263p out.avi", "-y -vcodec h263p -pix_fmt yuv420p out.avi"},
      {"-y -vcodec flv out.swf", "-y -vcodec flv -pix_fmt yuv420p out.swf"},
      {"-y -vcodec mpeg1video out.mpg", "-y -vcodec mpeg1video -pix_fmt yuv420p out.mpg"},
      {"-y -f vob -vcodec mpeg2video -s 720x576 out.vob", "-y -f vob -vcodec mpeg2video -s 720x576 -pix_fmt yuv420p out.vob"},
      {"-y -vcodec wmv1 out.wmv", "-y -vcodec wmv1 -pix_fmt yuv420p out.wmv"},
      {"-y -vcodec wmv2 out.wmv", "-y -vcodec wmv2 -pix_fmt yuv420p out.wmv"},
      {"-y -f rm -vcodec rv10 out.rm", "-y -f rm -vcodec rv10 -pix_fmt yuv420p out.rm"},
      {"-y -vcodec rv20 out.rm", "-y -vcodec rv20 -pix_fmt yuv420p out.rm"},
      {"-y -f avi -vcodec ffvhuff -strict -2 out.avi", "-y -f avi -vcodec ffvhuff -strict -2 -pix_fmt yuv420p out.avi"},
      {"-y -c:v rawvideo out.avi", "-y -c:v rawvideo -pix_fmt yuv420p out.avi"},
      // Codecs without an 8-bit 4:2:0 form: the 8-bit form they have.
      {"-y -f avi -vcodec mjpeg out.avi", "-y -f avi -vcodec mjpeg -pix_fmt yuvj420p out.avi"},
      {"-y -f mov -vcodec svq1 out.mov", "-y -f mov -vcodec svq1 -pix_fmt yuv410p out.mov"},
      {"-y -vcodec huffyuv out.avi", "-y -vcodec huffyuv -pix_fmt yuv422p out.avi"},
      {"-y -codec:v png out.mov", "-y -codec:v png -pix_fmt rgb24 out.mov"},
      // No codec named: the container's own, or the disc target's.
      {"-y -f avi -an out.avi", "-y -f avi -an -pix_fmt yuv420p out.avi"},
      {"-y -f psp -an out.mp4", "-y -f psp -an -pix_fmt yuv420p out.mp4"},
      {"-y out.wmv", "-y -pix_fmt yuv420p out.wmv"},
      {"-y -target pal-dvd -b:v 6000k out.mpg", "-y -target pal-dvd -b:v 6000k -pix_fmt yuv420p out.mpg"},
      {"-y -target film-vcd out.mpg", "-y -target film-vcd -pix_fmt yuv420p out.mpg"},
      {"-y -target svcd out.mpg", "-y -target svcd -pix_fmt yuv420p out.mpg"},
      // Nothing known to choose by, or chosen already: left as it is.
      {"-y -target pal-dv out.dv", "-y -target pal-dv out.dv"},
      {"-y -vcodec nonesuch out.avi", "-y -vcodec nonesuch out.avi"},
      {"-y -vcodec copy out.avi", "-y -vcodec copy out.avi"},
      {"-y out.xyz", "-y out.xyz"},
      {"-y -vcodec libx264 -pix_fmt yuv444p out.mp4", "-y -vcodec libx264 -pix_fmt yuv444p out.mp4"},
      // Sound only.
      {"-y -f mp3 -vn -acodec libmp3lame -ac 2 -b:a 128k -ar 44100 out.mp3",
       "-y -f mp3 -vn -acodec libmp3lame -ac 2 -b:a 128k -ar 44100 out.mp3"},
      {"-y -f mp4 -vn -acodec aac out.mp4", "-y -f mp4 -vn -acodec aac out.mp4"},
      {"-y -f adts -acodec aac out.aac", "-y -f adts -acodec aac out.aac"},
      {"-y -acodec ac3 out.ac3", "-y -acodec ac3 out.ac3"},
  };
  for (const auto& C : Cases) {
    TArgs Args = Words(C.first);
    SetOutputForms(Args);
    EXPECT_EQ(C.second, Line(Args)) << C.first;
  }
}

// What is known of a source of sound: its length in seconds, rate and channels (0: unknown).
TSourceInfo SoundSource(double Seconds, int Rate, int Channels) {
  TSourceInfo Info;
  Info.Known = Info.Audio = true;
  if (Seconds > 0) Info.DurationUs = static_cast<long long>(Seconds * 1e6 + 0.5);
  Info.SampleRate = Rate;
  Info.Channels = Channels;
  return Info;
}

// A WAV file (-f wav, or a .wav output without -f) keeps room for the 64-bit header only when it may
// pass 4 GiB: its length (the source's, or a shorter time range) times its bytes a second (rate and
// channels from the line or the source, the codec's sample size) reaches half the 32-bit limit, or
// cannot be told. No other muxer is asked to, and a choice on the line stays.
TEST(SetOutputForms, WavFilesMayGrowPastTheirThirtyTwoBitHeader) {
  const std::string Cd = "-i in -y -f wav -vn -acodec pcm_s16le -ac 2 -ar 44100 ";
  const std::string Dvd = "-i in -y -f wav -vn -acodec pcm_s16le -ac 2 -ar 48000 ";
  const TSourceInfo Unknown;
  struct TCase {
    std::string Line;
    TSourceInfo Source;
    bool Room;
  } Cases[] = {
      // The source's length, the line's form: 48 kHz stereo 16-bit makes 2 GiB in 3.1 hours.
      {Cd + "out.wav", SoundSource(3.04, 44100, 2), false},
      {Dvd + "out.wav", SoundSource(3 * 3600, 44100, 2), false},
      {Dvd + "out.wav", SoundSource(3.2 * 3600, 44100, 2), true},
      {Dvd + "out.wav", SoundSource(7 * 3600, 8000, 1), true},
      // Rate and channels left to the source.
      {"-i in -y -f wav -vn -acodec pcm_s16le out.wav", SoundSource(2 * 3600, 96000, 6), true},
      {"-i in -y -f wav -vn -acodec pcm_s16le -ac 1 -ar 8000 out.wav", SoundSource(2 * 3600, 96000, 6), false},
      {"-i in -y -f wav -vn out.wav", SoundSource(3 * 3600, 48000, 2), false},  // the muxer's own 16 bits
      // The sample size of the codec.
      {"-i in -y -f wav -vn -acodec pcm_u8 -ac 2 -ar 48000 out.wav", SoundSource(4 * 3600, 48000, 2), false},
      {"-i in -y -f wav -vn -acodec pcm_s16le -ac 2 -ar 48000 out.wav", SoundSource(4 * 3600, 48000, 2), true},
      {"-i in -y -f wav -vn -acodec pcm_f64le -ac 2 -ar 48000 out.wav", SoundSource(3600, 48000, 2), true},
      // A time range bounds the length, also of a source whose length is unknown.
      {"-i in -y -f wav -t 0:00:02.000 -ss 0:00:01.000 -vn -acodec pcm_u8 out.wav", SoundSource(9 * 3600, 48000, 2), false},
      {Dvd + "-t 0:00:02.000 out.wav", Unknown, false},
      {Dvd + "-t 4:00:00.000 out.wav", Unknown, true},
      {Dvd + "-t 2.5 out.wav", SoundSource(0, 44100, 2), false},
      {Dvd + "-t 5:00:00.000 out.wav", SoundSource(5, 44100, 2), false},  // the source is shorter still
      // What cannot be told keeps the room: the length, the rate, the channels, a codec of no fixed size.
      {Cd + "out.wav", Unknown, true},
      {Cd + "out.wav", SoundSource(0, 44100, 2), true},
      {"-i in -y -f wav -vn -acodec pcm_s16le out.wav", SoundSource(60, 0, 2), true},
      {"-i in -y -f wav -vn -acodec pcm_s16le -ar 8000 out.wav", SoundSource(60, 44100, 0), true},
      {"-i in -y -f wav -vn -acodec adpcm_ms -ac 1 -ar 8000 out.wav", SoundSource(60, 8000, 1), true},
      {Dvd + "-t 2s out.wav", Unknown, true},
      // The WAV muxer however it is named.
      {"-i in -y -f wav -vn out.snd", Unknown, true},
      {"-i in -y -f WAV -vn out.wav", Unknown, true},
      {"-i in -y -vn -acodec pcm_s16le out.WAV", Unknown, true},
      {"-i in -y -vn -acodec pcm_s16le out.WAV", SoundSource(3.04, 44100, 2), false},
  };
  for (const TCase& C : Cases) {
    TArgs Args = Words(C.Line);
    SetOutputForms(Args, C.Source);
    std::string Expected = C.Line;
    if (C.Room) Expected.insert(Expected.rfind(' '), " -rf64 auto");
    EXPECT_EQ(Expected, Line(Args)) << C.Line << " (" << C.Source.DurationUs.value_or(-1) << " us)";
  }
  // A choice on the line stays; other muxers get none, also for sources that may pass 4 GiB.
  const std::pair<const char*, const char*> Kept[] = {
      {"-i in -y -f wav -vn -rf64 never out.wav", "-i in -y -f wav -vn -rf64 never out.wav"},
      {"-i in -y -f wav -vn -rf64 always out.wav", "-i in -y -f wav -vn -rf64 always out.wav"},
      {"-i in -y -f s16le -vn out.wav", "-i in -y -f s16le -vn out.wav"},
      {"-i in -y -f mp3 -vn -acodec libmp3lame out.mp3", "-i in -y -f mp3 -vn -acodec libmp3lame out.mp3"},
      {"-i in.wav -y -f avi -vcodec msmpeg4 -acodec pcm_s16le out.avi",
       "-i in.wav -y -f avi -vcodec msmpeg4 -acodec pcm_s16le -pix_fmt yuv420p out.avi"},
  };
  for (const auto& C : Kept)
    for (const TSourceInfo& Source : {Unknown, SoundSource(9 * 3600, 48000, 2)}) {
      TArgs Args = Words(C.first);
      SetOutputForms(Args, Source);
      EXPECT_EQ(C.second, Line(Args)) << C.first;
    }
}

// ffprobe's format entry gives the source's length; "N/A" leaves it unknown.
TEST(ProbeOutput, ReadsTheSourcesDuration) {
  EXPECT_EQ(5025500000LL, ParseProbeOutput("codec_type=audio\nsample_rate=48000\nchannels=2\nduration=5025.500000\n").DurationUs);
  EXPECT_FALSE(ParseProbeOutput("codec_type=audio\nsample_rate=48000\nduration=N/A\n").DurationUs);
  EXPECT_FALSE(ParseProbeOutput("codec_type=audio\nsample_rate=48000\n").DurationUs);
  const TSourceInfo Both = ParseProbeOutput("codec_type=video\nwidth=320\nheight=240\nr_frame_rate=25/1\n"
                                            "codec_type=audio\nsample_rate=22050\nchannels=1\nduration=3.040000\n");
  EXPECT_EQ(3040000LL, Both.DurationUs);
  EXPECT_EQ(22050, Both.SampleRate);
  EXPECT_EQ(320, Both.Width);
  EXPECT_NE(std::string::npos, ProbeCommand("ffprobe", "/x/in.avi").find("format=format_name,duration,start_time,bit_rate:"));
  // The Windows route runs the same look-up with the same words.
  const TArgs Probe = ProbeArgs("ffprobe", "/x/it's.avi");
  std::string Quoted;
  for (const std::string& Word : Probe) Quoted += " " + ShellQuote(Word);
  const std::string Command = ProbeCommand("ffprobe", "/x/it's.avi");
  EXPECT_EQ(Quoted, Command.substr(Command.size() - std::min(Command.size(), Quoted.size())));
  EXPECT_EQ("/x/it's.avi", Probe.back());
}

// The Linux route looks only at a file: a pipe's data would go to whichever reader opened it first, so
// the look-up fails at once and leaves it to the encoder; the file it looks at is read as before.
TEST(ProbeOutput, OnlyAFileIsLookedAt) {
  const std::string Fifo = "/tmp/orv-probe-fifo-" + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(RunUnixCommand("rm -f " + Fifo + " && mkfifo " + Fifo).Finished);
  // A command that took the pipe for a file would wait for its writer until the limit.
  const TUnixCommandResult ToPipe = RunUnixCommand(ProbeCommand("/bin/echo", Fifo), 20000);
  EXPECT_TRUE(ToPipe.Finished) << ToPipe.Output;
  EXPECT_NE(0, ToPipe.ExitCode);
  EXPECT_EQ("", ToPipe.Output);
  const TUnixCommandResult ToFile = RunUnixCommand("f=" + Fifo + ".file; : > $f && " + ProbeCommand("/bin/echo", Fifo + ".file") + "; c=$?; rm -f $f; exit $c");
  EXPECT_TRUE(ToFile.Finished && ToFile.ExitCode == 0) << ToFile.Output;
  EXPECT_NE(std::string::npos, ToFile.Output.find(Fifo + ".file\n")) << ToFile.Output;
  RunUnixCommand("rm -f " + Fifo);
}


// What the program reads of ffmpeg's description of its input comes from ffprobe's keys, in ffmpeg's own
// form: the length to the nearest hundredth as ffmpeg rounds it, the start to the microsecond, the bit rate
// in kb/s, "N/A" for what is not known; nothing for a source not looked up.
TEST(InputDescription, InFfmpegsOwnForm) {
  const std::string Source = "C:\\in\\clip \xE9.avi";
  struct TCase {
    const char* Probed;
    const char* Description;  // after "Input #0, "
  } Cases[] = {
      {"format_name=avi\nduration=3.040000\nstart_time=0.000000\nbit_rate=502123\n",
       "avi, from 'C:\\in\\clip \xE9.avi':\n  Duration: 00:00:03.04, start: 0.000000, bitrate: 502 kb/s\n"},
      {"format_name=mov,mp4,m4a,3gp,3g2,mj2\nduration=5405.994999\nstart_time=-0.023220\nbit_rate=N/A\n",
       "mov,mp4,m4a,3gp,3g2,mj2, from 'C:\\in\\clip \xE9.avi':\n  Duration: 01:30:05.99, start: -0.023220, bitrate: N/A\n"},
      {"format_name=mp3\nduration=0.004999\nstart_time=N/A\nbit_rate=128000\n",
       "mp3, from 'C:\\in\\clip \xE9.avi':\n  Duration: 00:00:00.00, bitrate: 128 kb/s\n"},
      {"format_name=N/A\nduration=N/A\nstart_time=N/A\nbit_rate=N/A\n",
       "from 'C:\\in\\clip \xE9.avi':\n  Duration: N/A, bitrate: N/A\n"},
      {"duration=12\n", "from 'C:\\in\\clip \xE9.avi':\n  Duration: 00:00:12.00, bitrate: N/A\n"},
      {"duration=1e3\nstart_time=x\n", "from 'C:\\in\\clip \xE9.avi':\n  Duration: N/A, bitrate: N/A\n"},
      {"duration=-2.000000\n", "from 'C:\\in\\clip \xE9.avi':\n  Duration: N/A, bitrate: N/A\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Probed);
    const std::string Text = InputDescription(Source, ParseProbeOutput(C.Probed));
    EXPECT_EQ(std::string("Input #0, ") + C.Description, Text);
    // And the program reads the source and its length from it.
    std::vector<std::string> Lines = ConsoleLines(Text);
    ASSERT_EQ(2u, Lines.size());
    EXPECT_EQ(TEncoderLineKind::InputHeader, ReadEncoderLine(Lines[0]).Kind);
    EXPECT_EQ(Source, ReadEncoderLine(Lines[0]).Name);
    EXPECT_EQ(TEncoderLineKind::Duration, ReadEncoderLine(Lines[1]).Kind);
  }
  EXPECT_EQ("", InputDescription(Source, TSourceInfo()));
  const TEncoderLine Output = ReadEncoderLine(OutputDescription("C:\\out\\a b.mp4"));
  EXPECT_EQ(TEncoderLineKind::OutputHeader, Output.Kind);
  EXPECT_EQ("C:\\out\\a b.mp4", Output.Name);
}

// A progress file says that ffmpeg reached its end only where its last block ends in "progress=end".
TEST(ProgressSaysEnd, OnlyTheLastBlocksEnd) {
  const std::string Block = "frame=25\nout_time_us=1000000\ntotal_size=4096\n";
  struct TCase {
    std::string Text;
    bool End;
  } Cases[] = {
      {Block + "progress=continue\n" + Block + "progress=end\n", true},
      {Block + "progress=end", true},
      {Block + "progress=end\r\n", true},
      {Block + "progress=continue\n", false},
      {Block + "progress=end\n" + Block + "progress=continue\n", false},
      {Block, false},
      {"", false},
      {"xprogress=end\n", false},
      {Block + "progress=ended\n", false},
  };
  for (const TCase& C : Cases) EXPECT_EQ(C.End, ProgressSaysEnd(C.Text)) << C.Text;
}

// A run's work folder holds its intermediate files, and nothing else of its own: ffmpeg's progress keys
// come through a pipe.
TEST(IsRunWorkFile, IntermediatesOnly) {
  for (const char* Name : {"audio.pcm", "audio.amr"}) EXPECT_TRUE(IsRunWorkFile(Name)) << Name;
  for (const char* Name : {"progress-1", "progress-", "run.sh", "log", "audio.wav", "", "Audio.pcm"})
    EXPECT_FALSE(IsRunWorkFile(Name)) << Name;
}

// A line of an ffmpeg that marks its messages loses the mark, wherever the tags of the part that says it put
// it; a line without a mark continues the message before it (a source's text, where the message quotes
// one) and is indented, so that the program reads no word of ffmpeg's in it; progress lines pass.
TEST(WithoutLevelMark, MarksGoAndContinuationsAreIndented) {
  struct TCase {
    const char* Line;
    const char* Relayed;
  } Cases[] = {
      {"[error] Conversion failed!", "Conversion failed!"},
      {"[fatal] C:\\out.mp4: Permission denied", "C:\\out.mp4: Permission denied"},
      {"[mp3 @ 0x55d1] [warning] Estimating duration from bitrate, this may be inaccurate",
       "[mp3 @ 0x55d1] Estimating duration from bitrate, this may be inaccurate"},
      {"[vist#0:0/h264 @ 0x55] [dec:h264 @ 0x56] [error] Decoding error: Invalid data",
       "[vist#0:0/h264 @ 0x55] [dec:h264 @ 0x56] Decoding error: Invalid data"},
      {"[out#0/mp4 @ 0x55] [error] Error writing trailer: No space left on device",
       "[out#0/mp4 @ 0x55] Error writing trailer: No space left on device"},
      {"[info] video:1kB audio:1kB muxing overhead: 0%", "video:1kB audio:1kB muxing overhead: 0%"},
      {"frame=   25 fps=0.0 q=2.0 size=     161kB time=1.00 bitrate= 433.5kbits/s", "frame=   25 fps=0.0 q=2.0 size=     161kB time=1.00 bitrate= 433.5kbits/s"},
      {"size=      95kB time=2.00 bitrate= 128.0kbits/s", "size=      95kB time=2.00 bitrate= 128.0kbits/s"},
      {"Conversion failed!", "    Conversion failed!"},
      {"video:1kB audio:1kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 0%",
       "    video:1kB audio:1kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 0%"},
      {"[mp4 @ 0x55] Error writing trailer of x: y", "    [mp4 @ 0x55] Error writing trailer of x: y"},
      {"[errors] x", "    [errors] x"},
      {"", ""},
      {"   ", "   "},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(C.Relayed, WithoutLevelMark(C.Line)) << C.Line;
    // Whatever a continuation holds, the program reads it as a description.
    if (std::string(C.Relayed).compare(0, 4, "    ") == 0 && std::string(C.Line).compare(0, 4, "    ") != 0) {
      EXPECT_EQ(TEncoderLineKind::Description, ReadEncoderLine(C.Relayed).Kind) << C.Line;
    }
  }
}

// In a step whose levels are marked, the translator takes the marks off and indents the continuations; a
// step without marked levels (the AMR encoder, an ffmpeg that cannot mark them) passes its lines as they
// are. Each mark brings the head line of the output's description, so that what the program keeps of an
// output is kept of the step that said it.
TEST(OutputTranslator, LevelsOfEachStepAndTheOutputAtEachMark) {
  TOutputTranslator T({{"/w/audio.pcm", "C:\\out\\x.amr"}}, false, "C:\\out\\x.amr");
  std::string Relayed = T.Feed("[error] before any mark\n" + Mark("1 of 2" + std::string(LevelsMarked)) +
                               "[warning] Warning: output file will be broken\nkey\nConversion failed!\n"
                               "size=1kB time=00:00:01.00\r[error] /w/audio.pcm: No space left on device\n" +
                               Mark("2 of 2") + "[error] not an ffmpeg's mark\nConversion failed!\n");
  Relayed += T.Flush();
  EXPECT_EQ("[error] before any mark\n"
            "Output #0, to 'C:\\out\\x.amr':\n"
            "Warning: output file will be broken\n    key\n    Conversion failed!\n"
            "size=1kB time=1.00\rC:\\out\\x.amr: No space left on device\n"
            "Output #0, to 'C:\\out\\x.amr':\n"
            "[error] not an ffmpeg's mark\nConversion failed!\n",
            Relayed);
  // The mark of the first step's output is said of it: the second step's output begins clean.
  TEncoderEndReading End;
  bool Broken = false;
  for (const std::string& Line : ConsoleLines(Relayed)) {
    const TEncoderLine Read = ReadEncoderLine(Line);
    End.See(Read);
    if (Read.Kind == TEncoderLineKind::OutputHeader) Broken = false;
    if (Read.Kind == TEncoderLineKind::BrokenOutput) Broken = true;
  }
  EXPECT_FALSE(Broken);
}

// An ffmpeg step gets the level its plan gives it (the route asked its ffmpeg once: FitAndPlan), and its
// mark says whether its lines carry levels; a plan for an ffmpeg that cannot mark them asks no step for
// marks. Each ffmpeg step sends its progress keys to its standard output.
TEST(PlanRun, EachFfmpegStepGetsTheLevelTheEncoderTakes) {
  const char* const Requests[] = {"-i /in.avi -y -f avi -b:v 1080k /out.avi",
                                  "-i /in.avi -y -f 3gp -vcodec h263 -acodec amr_nb -b:a 12k /out.3gp",
                                  "-i /in.avi -y -f amr -vn -acodec amr_wb /out.amr"};
  for (const bool Marks : {true, false}) {
    TPlanContext Asked = Context;
    Asked.LevelsMarked = Marks;
    for (const char* Request : Requests) {
      SCOPED_TRACE(std::string(Request) + (Marks ? ": marks levels" : ": cannot mark levels"));
      const TBridgePlan Plan = PlanRun(Words(Request), Asked);
      ASSERT_EQ("", Plan.Error);
      for (size_t I = 0; I < Plan.Steps.size(); ++I) {
        const TArgs& Step = Plan.Steps[I];
        const std::string Whole = " " + Line(Step) + " ";
        const std::string MarkOf = StepMarkOf(Step, I + 1, Plan.Steps.size());
        if (Step[0] != "ffmpeg") {
          EXPECT_EQ(std::string::npos, Whole.find(" -loglevel ")) << Whole;
          EXPECT_EQ(StepMark + std::to_string(I + 1) + " of " + std::to_string(Plan.Steps.size()), MarkOf);
          continue;
        }
        EXPECT_NE(std::string::npos, Whole.find(std::string(" -loglevel ") + (Marks ? MarkedLogLevel : PlainLogLevel) + " "))
            << Whole;
        EXPECT_NE(std::string::npos, Whole.find(" -progress pipe:1 ")) << Whole;
        EXPECT_EQ(StepMark + std::to_string(I + 1) + " of " + std::to_string(Plan.Steps.size()) + (Marks ? LevelsMarked : ""),
                  MarkOf);
      }
    }
  }
}

// The work folder is made only for a plan that writes intermediate files, and a folder that cannot be made
// fails the run with the reason the route gives, before any step.
TEST(PlanRun, TheWorkFolderIsMadeOnlyForIntermediateFiles) {
  struct TCase {
    const char* Request;
    bool Intermediates;
  } Cases[] = {
      {"-i /in.avi -y -f avi -b:v 1080k /out.avi", false},
      {"-i /in.mp3 -y -f mp3 -vn -acodec libmp3lame /out.mp3", false},
      {"-i /in.avi -y -f amr -vn -acodec amr_nb -b:a 12k /out.amr", true},
      {"-i /in.avi -y -f 3gp -vcodec h263 -acodec amr_nb /out.3gp", true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Request);
    for (const bool Made : {true, false}) {
      TPlanContext Lazy = Context;
      Lazy.WorkDir.clear();
      int Asked = 0;
      Lazy.MakeWorkDir = [&](std::string& Why) {
        ++Asked;
        if (Made) return std::string("/made/");
        Why = "the temporary folder \"T:\\\" cannot be written";
        return std::string();
      };
      const TBridgePlan Plan = PlanRun(Words(C.Request), Lazy);
      EXPECT_EQ(C.Intermediates ? 1 : 0, Asked);
      if (!C.Intermediates || Made) {
        EXPECT_EQ("", Plan.Error);
        EXPECT_EQ(C.Intermediates ? "/made/" : "", Plan.WorkDir);
        for (const TArgs& Step : Plan.Steps)
          for (const std::string& Arg : Step)
            EXPECT_TRUE(Arg.compare(0, 1, "/") != 0 || Arg.compare(0, 6, "/made/") == 0 || Arg.compare(0, 4, "/in.") == 0 ||
                        Arg.compare(0, 5, "/out.") == 0 || Arg.compare(0, 6, "/prog/") == 0)
                << Arg;
      } else {
        EXPECT_EQ("the temporary folder \"T:\\\" cannot be written", Plan.Error);
        EXPECT_TRUE(Plan.Steps.empty());
      }
    }
  }
}

// The translator takes a step's progress keys out of the stream wherever they fell, also between the writes
// of one console line (the Linux route's log), never relays them, and says that the run's last step reached
// its end only where that step's last block said "progress=end"; keys given apart (the Windows route) count
// alike. The keys of a step before the last, or a block that continues, say nothing of the run's end.
TEST(OutputTranslator, ProgressKeysAreTakenApartAndSayTheLastStepsEnd) {
  const std::string K = ProgressMark;
  const std::string Block = K + "frame=25\n" + K + "out_time_us=1000000\n";
  struct TCase {
    const char* Name;
    std::string Stream;
    std::string Relayed;
    bool End;
  } Cases[] = {
      {"one step, whole", Mark("1 of 1 levels") + "[error] one\n" + Block + K + "progress=continue\n" + Block + K + "progress=end\n",
       "Output #0, to 'C:\\o.mp4':\none\n", true},
      {"keys between the parts of a line", Mark("1 of 1 levels") + "[mp4 @ 0x5] " + Block + K + "progress=end\n" + "[warning] two\n",
       "Output #0, to 'C:\\o.mp4':\n[mp4 @ 0x5] two\n", true},
      {"a block that continues", Mark("1 of 1 levels") + Block + K + "progress=end\n" + Block + K + "progress=continue\n", "Output #0, to 'C:\\o.mp4':\n", false},
      {"the end of a step before the last", Mark("1 of 2 levels") + Block + K + "progress=end\n" + Mark("2 of 2"), "Output #0, to 'C:\\o.mp4':\nOutput #0, to 'C:\\o.mp4':\n", false},
      {"the console's words alike", Mark("1 of 1 levels") + "[error] progress=end\nprogress=end\n", "Output #0, to 'C:\\o.mp4':\nprogress=end\n    progress=end\n", false},
      {"no mark", K + "progress=end\n", "", false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Whole, and in chunks of every size up to a few bytes.
    for (size_t Size : {C.Stream.size(), size_t(1), size_t(2), size_t(7)}) {
      TOutputTranslator T({}, false, "C:\\o.mp4");
      std::string Relayed;
      for (size_t At = 0; At < C.Stream.size(); At += Size) Relayed += T.Feed(C.Stream.substr(At, Size));
      Relayed += T.Flush();
      EXPECT_EQ(C.Relayed, Relayed) << Size;
      EXPECT_EQ(C.End, T.StepReachedEnd()) << Size;
    }
  }
  // Keys fed apart, their last line without its line end as the stream ended.
  TOutputTranslator T({}, true, "C:\\o.mp4");
  T.Feed(Mark("1 of 1 levels"));
  T.FeedProgress("frame=25\nprogress=cont");
  T.FeedProgress("inue\n");
  EXPECT_FALSE(T.StepReachedEnd());
  T.FeedProgress("frame=50\nprogress=end");
  EXPECT_TRUE(T.StepReachedEnd());
  T.Feed(Mark("1 of 1 levels"));
  EXPECT_FALSE(T.StepReachedEnd()) << "a new step begins with no end said";
}

// What an encoder prints before the first marked line of a step whose levels are asked for (its refusal of
// an option, its start-up errors) are its own words, relayed as they are, so that the program reads the
// failure in them; after a marked line, a line without a mark continues a message (a source's text) and is
// indented. A step of an encoder that cannot mark levels relays every line as it is.
TEST(OutputTranslator, LinesBeforeTheFirstMarkedOneAreTheEncodersWords) {
  const std::string Refusal = "Invalid loglevel \"level+warning\". Possible levels are numbers or:";
  struct TCase {
    const char* Name;
    std::string Stream;
    std::string Relayed;
  } Cases[] = {
      {"refused before any marked line", Mark("1 of 1 levels") + Refusal + "\n\"quiet\"\n",
       Refusal + "\n\"quiet\"\n"},
      {"after a marked line", Mark("1 of 1 levels") + "[warning] tag\n" + Refusal + "\n", "tag\n    " + Refusal + "\n"},
      {"an encoder that cannot mark", Mark("1 of 1") + Refusal + "\n[error] as it is\n", Refusal + "\n[error] as it is\n"},
      {"each step anew", Mark("1 of 2 levels") + "[error] one\n" + Mark("2 of 2 levels") + Refusal + "\n",
       "one\n" + Refusal + "\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TOutputTranslator T({});
    EXPECT_EQ(C.Relayed, T.Feed(C.Stream) + T.Flush());
  }
  // The program reads the refusal as the encoder's word on why the run failed.
  EXPECT_TRUE(IsEncoderErrorLine(Refusal));
}

// An ffmpeg step of the script gets the level its plan gives and a mark that says which; its progress keys,
// its standard output, reach the log behind the progress mark, apart from its console, and the run's exit
// code is the step's own. The stand-in ffmpeg prints the level it got and two blocks of keys.
TEST(BuildRunScript, AnFfmpegStepsKeysReachTheLogBehindTheirMark) {
  for (const int Code : {0, 3}) {
    for (const bool Marks : {true, false}) {
      SCOPED_TRACE(std::string(Marks ? "an ffmpeg that marks levels" : "one that does not") + ", ending with " +
                   std::to_string(Code));
      TPlanContext Asked = Context;
      Asked.FFmpeg = "DIRffmpeg";
      Asked.LevelsMarked = Marks;
      TBridgePlan Plan = PlanRun(Words("-i /in.avi -y -f avi /out.avi"), Asked);
      ASSERT_EQ(1u, Plan.Steps.size());
      Plan.Steps.push_back({"sh", "-c", "echo other step"});
      const std::string StandIn = "#!/bin/sh\necho \"got $3\" >&2\nprintf 'frame=1\\nprogress=continue\\n'\n"
                                  "echo 'to the console' >&2\nprintf 'frame=2\\nprogress=end\\n'\nexit " +
                                  std::to_string(Code) + "\n";
      const std::string Making = "printf '%s' " + ShellQuote(StandIn) + " > \"${d}ffmpeg\" && chmod 755 \"${d}ffmpeg\"; : > \"${d}go\"";
      const std::string Raw = RunLikeTheBridge(Plan, Making, "echo \"exit=$(cat \"${d}exit\")\"; cat \"${d}log\"");
      std::string Log = Raw;
      for (char& C : Log) C = C == '\x01' ? '#' : C == '\x02' ? 'K' : C;
      // The console's lines and the keys' each keep their order; how the two interleave is the system's.
      std::string Keys, Console;
      for (const std::string& L : ConsoleLines(Log)) (L.compare(0, 1, "K") == 0 ? Keys : Console) += L + "\n";
      EXPECT_EQ("Kframe=1\nKprogress=continue\nKframe=2\nKprogress=end\n", Keys) << Log;
      EXPECT_EQ("exit=" + std::to_string(Code) + "\n#step 1 of 2" + (Marks ? LevelsMarked : "") + "\ngot " +
                    (Marks ? MarkedLogLevel : PlainLogLevel) + "\nto the console\n" + (Code == 0 ? "#step 2 of 2\nother step\n" : ""),
                Console)
          << Log;
      // The bridge's reading of it: the console without the keys, which said the end of a step before the last.
      TOutputTranslator T({});
      const std::string Relayed = T.Feed(Raw.substr(Raw.find('\n') + 1)) + T.Flush();
      EXPECT_EQ(std::string::npos, Relayed.find("progress")) << Relayed;
    }
  }
}

}  // namespace
