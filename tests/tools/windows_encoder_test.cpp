// The Windows encoder of the program folder (encoder\ffmpeg.exe, ffprobe.exe, orvane-amrenc.exe), run
// directly, as a copy of the folder on Windows runs it: it holds every encoder, muxer and filter that
// the bridge's translated command lines name; it converts real sources along the bridge's plans (AMR
// sound in its steps through the AMR encoder); it decodes sources of odd classes to the same frames and
// samples as Debian's ffmpeg, and its ffprobe reads them as Debian's does; its AMR encoder writes the
// same bytes and says the same as the Linux one. No Linux program takes part in its runs: each is a
// 32-bit Windows image, and no Linux process names a run's files while it goes on.
#include "BridgeCommand.h"
#include "DecodeFaults.h"
#include "EditorChoices.h"
#include "EncoderLines.h"
#include "EncoderRun.h"
#include "Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace {

std::string EncoderFile(const std::string& Name) {
  std::string Path = std::string(ORV_PROGRAM_DIR) + "encoder\\" + Name;
  for (char& C : Path)
    if (C == '/') C = '\\';
  return Path;
}

std::string Quoted(const std::string& Arg) {
  return Arg.find_first_of(" \t\"") == std::string::npos && !Arg.empty() ? Arg : "\"" + Arg + "\"";
}

std::string WithoutCarriageReturns(std::string Text) {
  Text.erase(std::remove(Text.begin(), Text.end(), '\r'), Text.end());
  return Text;
}

// The ids of the processes running now, from /proc through Wine's drive Z:.
std::set<std::string> ProcessIds() {
  std::set<std::string> Ids;
  WIN32_FIND_DATAA Entry;
  HANDLE Find = FindFirstFileA("Z:\\proc\\*", &Entry);
  if (Find == INVALID_HANDLE_VALUE) return Ids;
  do {
    if (Entry.cFileName[0] >= '0' && Entry.cFileName[0] <= '9') Ids.insert(Entry.cFileName);
  } while (FindNextFileA(Find, &Entry));
  FindClose(Find);
  return Ids;
}

// Watches, while it lives, for processes started since it began whose command line names Folder by its
// Linux path: Linux programs (a Windows program under Wine shows its Windows command line in /proc).
// Only the new processes are read, each look at a command line being a call to Wine's server.
class TLinuxProcessWatch {
public:
  explicit TLinuxProcessWatch(const std::string& Folder) : FFolder(UnixPathOf(Folder)), FEarlier(ProcessIds()) {
    FThread = std::thread([this] {
      if (FEarlier.empty()) FSeen.insert("(cannot list Z:\\proc)");
      while (!FStop) {
        for (const std::string& Id : ProcessIds()) {
          if (FEarlier.count(Id)) continue;
          // Read again while it runs: a forked process shows its parent's command line until it execs.
          std::string Line = ReadWholeFile("Z:\\proc\\" + Id + "\\cmdline");
          std::replace(Line.begin(), Line.end(), '\0', ' ');
          if (Line.find(FFolder) != std::string::npos) FSeen.insert(Line);
        }
        Sleep(20);
      }
    });
  }
  ~TLinuxProcessWatch() { Stop(); }
  // The Linux command lines seen, one a line.
  std::string Stop() {
    if (FThread.joinable()) {
      FStop = true;
      FThread.join();
    }
    std::string Text;
    for (const std::string& Line : FSeen) Text += Line + "\n";
    return Text;
  }

private:
  const std::string FFolder;
  const std::set<std::string> FEarlier;
  std::atomic<bool> FStop{false};
  std::set<std::string> FSeen;
  std::thread FThread;
};

// A program's run: its exit code and its console output (both streams).
struct TRun {
  int Code = -1;
  std::string Output;
};

// Whether Path is a 32-bit Windows image (the "MZ" header's PE header for the i386).
bool IsWindowsImage(const std::string& Path) {
  const std::string Bytes = ReadWholeFile(Path);
  if (Bytes.size() < 0x40 || Bytes.compare(0, 2, "MZ") != 0) return false;
  const uint32_t At = *reinterpret_cast<const uint32_t*>(Bytes.data() + 0x3c);
  return At + 6 <= Bytes.size() && Bytes.compare(At, 4, std::string("PE\0\0", 4)) == 0 &&
         *reinterpret_cast<const uint16_t*>(Bytes.data() + At + 4) == 0x14c;
}

// Debian's program (ffmpeg, ffprobe, orvane-amrenc ...) on the Linux side: its exit code and output.
TRun RunLinux(const std::string& Command) {
  TUnixCommandResult Run = RunUnixCommand(Command);
  return {Run.Finished ? Run.ExitCode : -1, Run.Output};
}

std::string Unix(const std::string& WindowsPath) { return ShellQuote(UnixPathOf(WindowsPath)); }

class WindowsEncoder : public ::testing::Test {
protected:
  static void SetUpTestSuite() { Made.Make("orv-winenc-", "make-encoder-sources.sh"); }
  static void TearDownTestSuite() { Made.Remove(); }
  void SetUp() override { ASSERT_EQ("", Made.Error); }

  // Runs the encoder folder's Program with Args, watching that no Linux program touches the suite's
  // folder meanwhile.
  static TRun RunWindows(const std::string& Program, const TArgs& Args) {
    const std::string Path = EncoderFile(Program);
    EXPECT_TRUE(IsWindowsImage(Path)) << Path;
    std::string Line = Quoted(Path);
    for (const std::string& A : Args) Line += " " + Quoted(A);
    TLinuxProcessWatch Watch(Made.Folder);
    TRun Run;
    Run.Code = RunEncoder(Line, Run.Output);
    EXPECT_EQ("", Watch.Stop()) << "Linux programs ran for: " << Line;
    return Run;
  }
  static std::string File(const std::string& Name) { return Made.Folder + Name; }

  static TMadeSources Made;
};
TMadeSources WindowsEncoder::Made;

// ---- the names the bridge hands ffmpeg ----

// The names that ffmpeg's listing (-encoders, -muxers, -filters, -codecs) shows: the word after each
// line's flags (the legend's lines read "FLAGS = meaning"); with Flag, only the lines whose flags hold
// it at its place ("-codecs": 'E' second, for a codec with an encoder).
std::set<std::string> ListedNames(const std::string& Listing, size_t FlagAt = 0, char Flag = 0) {
  std::set<std::string> Names;
  std::istringstream Lines(WithoutCarriageReturns(Listing));
  for (std::string Line; std::getline(Lines, Line);) {
    std::istringstream Words(Line);
    std::string Flags, Name;
    Words >> Flags >> Name;
    if (Name.empty() || Name == "=" || (Flag && (Flags.size() <= FlagAt || Flags[FlagAt] != Flag))) continue;
    Names.insert(Name);
  }
  return Names;
}

// What ffmpeg needs for a set of command lines, each name with the first line that named it.
struct TNeededNames {
  std::map<std::string, std::string> Encoders, Muxers, Filters;
  std::map<std::string, std::string> MuxersWithDefaultVideo, MuxersWithDefaultAudio;
};

// The muxer ffmpeg picks for an output file's extension, where the line names no format: the
// extensions of the program's formats whose muxer has another name.
const std::pair<const char*, const char*> MuxerOfExtension[] = {{"mpg", "mpeg"}, {"wmv", "asf"}, {"aac", "adts"}};
// Filters that ffmpeg puts in by itself: conversions of size, pixel and sample format, rate and
// channels, the time range (-ss, -t), a rotated source's turn; and those that options stand for.
const char* const FiltersOfFfmpeg[] = {"buffer", "buffersink", "abuffer", "abuffersink", "null", "anull",
                                       "scale", "format", "aformat", "aresample", "trim", "atrim",
                                       "transpose", "hflip", "vflip", "rotate"};
const std::pair<const char*, const char*> FiltersOfOptions[] = {{"-vol", "volume"}, {"-apad", "apad"}};

// Adds what one ffmpeg command line (without the program) needs.
void AddNeeds(const TArgs& Args, const std::string& Line, TNeededNames& Needed) {
  size_t LastInput = 0;
  for (size_t I = 0; I + 1 < Args.size(); ++I)
    if (Args[I] == "-i") LastInput = I + 1;
  std::string Muxer, Extension;
  bool VideoNamed = false, AudioNamed = false, NoVideo = false, NoAudio = false;
  const std::string& Output = Args.back();
  if (Output.find('.') != std::string::npos) Extension = Output.substr(Output.rfind('.') + 1);
  for (size_t I = LastInput + 1; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    const std::string Value = I + 1 < Args.size() ? Args[I + 1] : std::string();
    NoVideo |= A == "-vn";
    NoAudio |= A == "-an";
    if (A == "-vcodec" || A == "-c:v" || A == "-codec:v" || A == "-acodec" || A == "-c:a" || A == "-codec:a") {
      (A.find('v') != std::string::npos && A != "-acodec" ? VideoNamed : AudioNamed) = true;
      if (Value != "copy") Needed.Encoders.emplace(Value, Line);
    } else if (A == "-f") {
      Muxer = Value;
    } else if (A == "-target") {
      Muxer = Value.substr(Value.find('-') + 1);  // "pal-dvd": the dvd muxer, which names its codecs
      VideoNamed = AudioNamed = true;
    } else if (A == "-vf" || A == "-af" || A == "-filter:v" || A == "-filter:a") {
      std::istringstream Chain(Value);
      for (std::string Filter; std::getline(Chain, Filter, ',');) Needed.Filters.emplace(Filter.substr(0, Filter.find('=')), Line);
    }
    for (const auto& F : FiltersOfOptions)
      if (A == F.first) Needed.Filters.emplace(F.second, Line);
  }
  if (Muxer.empty()) {
    Muxer = Extension;
    for (const auto& M : MuxerOfExtension)
      if (Extension == M.first) Muxer = M.second;
  }
  Needed.Muxers.emplace(Muxer, Line);
  if (!VideoNamed && !NoVideo) Needed.MuxersWithDefaultVideo.emplace(Muxer, Line);
  if (!AudioNamed && !NoAudio) Needed.MuxersWithDefaultAudio.emplace(Muxer, Line);
}

// The ffmpeg steps of the bridge's plan for every option string the profile editors make, translated
// as the bridge translates them, for a source with a picture and sound.
TNeededNames NamesOfEveryChoice(const std::string& Folder) {
  TNeededNames Needed;
  for (const char* F : FiltersOfFfmpeg) Needed.Filters.emplace(F, "(ffmpeg's own)");
  TSourceInfo Source;
  Source.Known = Source.Video = Source.Audio = true;
  Source.Width = 320, Source.Height = 240, Source.FrameRate = 25, Source.SampleRate = 44100, Source.Channels = 2;
  Source.DurationUs = 3000000;
  TPlanContext Context;
  Context.FFmpeg = "ffmpeg";
  Context.AmrEncoder = "orvane-amrenc";
  Context.WorkDir = "/work/";
  for (const TChoiceOptions& Choice : EveryEditorChoice(Folder)) {
    TArgs Args = TranslateOptions(SplitCommandLine("-p 4730615 -i in.avi " + Choice.Options + " out" + Choice.Ext));
    TranslateSameQuality(Args);
    FitToEncoders(Args, Source);
    SetOutputForms(Args, Source);
    const TBridgePlan Plan = PlanRun(Args, Context, Source);
    EXPECT_EQ("", Plan.Error) << Choice.Options;
    for (const TArgs& Step : Plan.Steps) {
      if (Step.front() != Context.FFmpeg) continue;
      const TArgs Line(Step.begin() + 1, Step.end());
      std::string Text;
      for (const std::string& A : Line) Text += A + " ";
      AddNeeds(Line, Text, Needed);
    }
  }
  return Needed;
}

// The codec names in ffmpeg's "-h muxer=NAME" text ("Default video codec: mpeg4.").
std::string DefaultCodec(const std::string& Help, const std::string& Kind) {
  const std::string Head = "Default " + Kind + " codec: ";
  const size_t At = Help.find(Head);
  if (At == std::string::npos) return std::string();
  const size_t Begin = At + Head.size();
  return Help.substr(Begin, Help.find_first_of(".\r\n", Begin) - Begin);
}

// What the build left out, as the program folder's list of parts says it: each encoder's name
// ("Left-Out: libxvid") with the "Why:" of its entry.
std::map<std::string, std::string> LeftOut() {
  std::map<std::string, std::string> Names;
  std::istringstream Lines(WithoutCarriageReturns(ReadWholeFile(std::string(ORV_WINDOWS_PROGRAM_DIR) + "PARTS.txt")));
  std::string Name;
  for (std::string Line; std::getline(Lines, Line);) {
    if (Line.empty())
      Name.clear();
    else if (Line.rfind("Left-Out: ", 0) == 0)
      Names[Name = Line.substr(10)] = "";
    else if (!Name.empty() && Line.rfind("Why: ", 0) == 0)
      Names[Name] = Line.substr(5);
  }
  return Names;
}

TEST_F(WindowsEncoder, HoldsEveryNameTheBridgeHandsIt) {
  const TNeededNames Needed = NamesOfEveryChoice(Made.Folder);
  ASSERT_GT(Needed.Encoders.size(), 20u);  // the translation ran over the editors' choices
  const std::map<std::string, std::string> Missing = LeftOut();
  struct TListing {
    const char* Option;
    const std::map<std::string, std::string>& Needed;
  };
  const TListing Listings[] = {{"-encoders", Needed.Encoders}, {"-muxers", Needed.Muxers}, {"-filters", Needed.Filters}};
  for (const TListing& L : Listings) {
    const TRun Run = RunWindows("ffmpeg.exe", {"-hide_banner", L.Option});
    ASSERT_EQ(0, Run.Code) << Run.Output;
    const std::set<std::string> Built = ListedNames(Run.Output);
    // What the list says the build left out, the encoder lacks, and the bridge reads it so from it.
    if (std::string(L.Option) == "-encoders")
      for (const auto& M : Missing) {
        EXPECT_FALSE(Built.count(M.first)) << M.first << " is left out, says the list of parts, and yet built";
        EXPECT_EQ(std::vector<std::string>{M.first}, EncodersNotListed(Run.Output, {M.first, "mpeg4"}));
      }
    for (const auto& N : L.Needed) {
      if (Built.count(N.first)) continue;
      // Only what the build says it could not include may be missing, and only as the build says.
      if (Missing.count(N.first)) {
        std::printf("note: the encoder lacks %s, which the build left out (%s); needed by: %s\n", N.first.c_str(),
                    Missing.at(N.first).c_str(), N.second.c_str());
        continue;
      }
      ADD_FAILURE() << L.Option << " lacks " << N.first << ", needed by: " << N.second;
    }
  }
  // Where a line names no codec, the muxer's default one must have an encoder.
  const TRun Codecs = RunWindows("ffmpeg.exe", {"-hide_banner", "-codecs"});
  ASSERT_EQ(0, Codecs.Code) << Codecs.Output;
  const std::set<std::string> Encodable = ListedNames(Codecs.Output, 1, 'E');
  std::set<std::string> Muxers;
  for (const auto& M : Needed.MuxersWithDefaultVideo) Muxers.insert(M.first);
  for (const auto& M : Needed.MuxersWithDefaultAudio) Muxers.insert(M.first);
  for (const std::string& Muxer : Muxers) {
    const TRun Help = RunWindows("ffmpeg.exe", {"-hide_banner", "-h", "muxer=" + Muxer});
    ASSERT_EQ(0, Help.Code) << Help.Output;
    for (const auto* Kind : {&Needed.MuxersWithDefaultVideo, &Needed.MuxersWithDefaultAudio}) {
      if (!Kind->count(Muxer)) continue;
      const std::string Codec = DefaultCodec(Help.Output, Kind == &Needed.MuxersWithDefaultVideo ? "video" : "audio");
      EXPECT_TRUE(Encodable.count(Codec)) << Muxer << "'s default codec " << Codec << " has no encoder, needed by: "
                                          << Kind->at(Muxer);
    }
  }
}

// ---- conversions along the bridge's plans ----

struct TPlanCase {
  const char* Source;
  const char* Options;  // as the profile editors make them
  const char* Ext;
  const char* Streams;  // Debian's ffprobe: codec_name of each stream of the output, one a line
};
const TPlanCase PlanCases[] = {
    // H.264 and AAC
    {"clip.avi", "-y -f mp4 -vcodec h264 -s 320x240 -b 1200k -r 25 -acodec aac -ac 2 -ab 64 -ar 22050", ".mp4",
     "h264\naac\n"},
    // MS-MPEG4 and MP3
    {"clip.avi", "-y -f avi -vcodec msmpeg4 -b 1080k -r 25 -acodec mp3 -ac 2 -ab 96 -ar 22050", ".avi", "msmpeg4v3\nmp3\n"},
    // AMR narrow band in 3GP: ffmpeg decodes, the AMR encoder encodes, ffmpeg muxes
    {"clip.avi", "-y -f 3gp -vcodec h263 -s 176x144 -b 144k -r 12.5 -acodec amr_nb -ac 1 -ar 8000 -ab 13", ".3gp",
     "h263\namr_nb\n"},
    // AMR wide band alone, from six channels at 48 kHz
    {"odd.mkv", "-y -f amr -vn -acodec amr_wb -ac 1 -ar 16000 -ab 24", ".amr", "amr_wb\n"},
};

TEST_F(WindowsEncoder, ConvertsAlongTheBridgesPlans) {
  for (const TPlanCase& C : PlanCases) {
    SCOPED_TRACE(std::string(C.Source) + " to " + C.Ext);
    const std::string Output = File(std::string("plan") + C.Ext);
    TArgs Args = TranslateOptions(SplitCommandLine(std::string("-i \"") + File(C.Source) + "\" " + C.Options + " \"" + Output + "\""));
    TranslateSameQuality(Args);
    FitToEncoders(Args, TSourceInfo());
    SetOutputForms(Args, TSourceInfo());
    TPlanContext Context;
    Context.FFmpeg = "ffmpeg.exe";
    Context.AmrEncoder = "orvane-amrenc.exe";
    Context.WorkDir = Made.Folder;
    const TBridgePlan Plan = PlanRun(Args, Context);
    ASSERT_EQ("", Plan.Error);
    TRun Last;
    for (const TArgs& Step : Plan.Steps) {
      Last = RunWindows(Step.front(), TArgs(Step.begin() + 1, Step.end()));
      ASSERT_EQ(0, Last.Code) << Step.front() << ": " << Last.Output;
    }
    // The last step's word that it reached its end, the program's sign of a finished output: ffmpeg's in
    // its progress keys (its standard output, which this run reads beside its console, so a key may fall
    // behind the start of a console line), the AMR encoder's in its closing report.
    if (Plan.Steps.back().front() == Context.FFmpeg) {
      std::string LastKey;
      for (const std::string& Line : ConsoleLines(Last.Output))
        if (Line.find("progress=") != std::string::npos) LastKey = Line.substr(Line.rfind("progress="));
      EXPECT_EQ("progress=end", LastKey) << Last.Output;
    } else {
      const std::vector<std::string> Lines = ConsoleLines(Last.Output);
      EXPECT_TRUE(std::any_of(Lines.begin(), Lines.end(), [](const std::string& L) { return IsClosingReportLine(L); }))
          << Last.Output;
    }
    const TRun Probe = RunLinux("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 " + Unix(Output));
    EXPECT_EQ(0, Probe.Code);
    EXPECT_EQ(C.Streams, Probe.Output);
    // Whole: Debian's ffmpeg decodes every stream to its end without a complaint.
    const TRun Decode = RunLinux(DecodeCommand(UnixPathOf(Output), "-map 0"));
    EXPECT_EQ(0, Decode.Code);
    EXPECT_EQ("", DecodeFaults(Decode.Output, Output));
    DeleteFileA(Output.c_str());
  }
}

// ---- odd sources decode as with Debian's ffmpeg ----

// The decoded frames and samples of every stream, one checksum each ("framemd5"), with the streams'
// sizes, rates and channel layouts in its head: the same list from both builds means the same decoding.
// The inverse transforms of the older video codecs run in the processor's own fast form unless the C
// one is asked for ("-idct simple", whose 64-bit form gives the same bits): the fast 32-bit form
// rounds otherwise, within the standard's bounds.
const char* const InputOptions = "-nostdin -v error -idct simple";
const char* const DecodeOptions = "-map 0 -c:v rawvideo -c:a pcm_s32le -f framemd5";

struct TOddSource {
  const char* Name;
  const char* Class;
};
const TOddSource OddSources[] = {
    {"odd.mkv", "161x121 at 23.976 frames/s, six channels at 48 kHz"},
    {"rate11k.flac", "mono at 11025 Hz"},
    {"cut.mkv", "H.264 and FLAC cut off at 60% of the file"},
    {"clip.avi", "the plain clip"},
};

TEST_F(WindowsEncoder, DecodesOddSourcesAsDebiansFfmpegDoes) {
  for (const TOddSource& S : OddSources) {
    SCOPED_TRACE(std::string(S.Name) + ": " + S.Class);
    const std::string Windows = File("windows.framemd5"), Linux = File("linux.framemd5");
    const TRun Win = RunWindows("ffmpeg.exe", SplitCommandLine(std::string(InputOptions) + " -i \"" + File(S.Name) + "\" " +
                                                               DecodeOptions + " \"" + Windows + "\""));
    const TRun Deb = RunLinux(std::string("ffmpeg ") + InputOptions + " -i " + Unix(File(S.Name)) + " " + DecodeOptions + " " +
                              Unix(Linux));
    EXPECT_EQ(Deb.Code, Win.Code) << Win.Output;
    const std::string Expected = ReadWholeFile(Linux);
    ASSERT_NE(std::string::npos, Expected.find("#stream#")) << Deb.Output;
    EXPECT_EQ(Expected, WithoutCarriageReturns(ReadWholeFile(Windows)));
    DeleteFileA(Windows.c_str());
    DeleteFileA(Linux.c_str());
  }
}

TEST_F(WindowsEncoder, ProbesSourcesAsDebiansFfprobeDoes) {
  const char* const Entries = "stream=codec_name,width,height,r_frame_rate,sample_rate,channels:format=format_name";
  for (const char* Source : {"clip.avi", "odd.mkv", "cut.mkv"}) {
    SCOPED_TRACE(Source);
    const TRun Win = RunWindows("ffprobe.exe", {"-v", "error", "-show_entries", Entries, "-of", "default=nw=1", File(Source)});
    const TRun Deb = RunLinux(std::string("ffprobe -v error -show_entries ") + Entries + " -of default=nw=1 " + Unix(File(Source)));
    ASSERT_EQ(0, Deb.Code) << Deb.Output;
    EXPECT_EQ(0, Win.Code);
    EXPECT_NE(std::string::npos, Deb.Output.find("codec_name="));
    EXPECT_EQ(Deb.Output, WithoutCarriageReturns(Win.Output));
  }
}

// ---- the AMR encoder is the Linux one's twin ----

struct TAmrCase {
  const char* Args;  // the encoder's arguments; IN and OUT stand for the input and output files
  const char* What;
};
const TAmrCase AmrCases[] = {
    {"nb 12.2 IN8 OUT", "narrow band, highest mode"},
    {"nb 6 IN8 OUT", "narrow band, a mode between the rates"},
    {"wb 0 IN16 OUT", "wide band, 0: the highest mode"},
    {"wb 15 INODD OUT", "a last frame cut short"},
    {"nb 12.2 MISSING OUT", "an input that is not there"},
    {"xb 12.2 IN8 OUT", "no such band"},
    {"nb 12.2 IN8", "an argument missing"},
};

TEST_F(WindowsEncoder, AmrEncoderWritesAndSaysWhatTheLinuxOneDoes) {
  // Noise, whose samples hold every byte value: reading in text mode would stop at the first Ctrl-Z.
  const TRun Noise = RunLinux("for r in 8000 16000; do ffmpeg -nostdin -v error -y -f lavfi -i anoisesrc=r=$r:d=1 -f s16le "
                              "-ac 1 " + Unix(File("in")) + "$r.pcm || exit 1; done; head -c 20001 " + Unix(File("in16000.pcm")) +
                              " > " + Unix(File("inodd.pcm")));
  ASSERT_EQ(0, Noise.Code) << Noise.Output;
  const std::string Samples = ReadWholeFile(File("in8000.pcm"));
  ASSERT_NE(std::string::npos, Samples.find('\x1a'));
  const std::string Linux = std::string(ORV_PROGRAM_DIR) + "orvane-amrenc";
  for (const TAmrCase& C : AmrCases) {
    SCOPED_TRACE(std::string(C.Args) + ": " + C.What);
    const std::string WinOut = File("windows.amr"), LinOut = File("linux.amr");
    TArgs WinArgs, LinArgs;
    for (const std::string& A : SplitCommandLine(C.Args)) {
      const std::map<std::string, std::string> Files = {
          {"IN8", File("in8000.pcm")}, {"IN16", File("in16000.pcm")}, {"INODD", File("inodd.pcm")}, {"MISSING", File("none.pcm")}};
      const bool IsOut = A == "OUT";
      const std::string Windows = IsOut ? WinOut : Files.count(A) ? Files.at(A) : A;
      WinArgs.push_back(Windows);
      LinArgs.push_back(IsOut ? UnixPathOf(LinOut) : Files.count(A) ? UnixPathOf(Files.at(A)) : A);
    }
    std::string LinLine = ShellQuote(UnixPathOf(Linux));
    for (const std::string& A : LinArgs) LinLine += " " + ShellQuote(A);
    const TRun Deb = RunLinux(LinLine + " 2>&1");
    const TRun Win = RunWindows("orvane-amrenc.exe", WinArgs);
    EXPECT_EQ(Deb.Code, Win.Code);
    // The same words, paths apart.
    std::string Said = Win.Output;
    for (size_t I = 0; I < WinArgs.size(); ++I) Said = StringReplaceAll(Said, WinArgs[I], LinArgs[I]);
    EXPECT_EQ(Deb.Output, Said);
    EXPECT_EQ(ReadWholeFile(LinOut), ReadWholeFile(WinOut));
    if (Deb.Code == 0) { EXPECT_GT(ReadWholeFile(WinOut).size(), 100u); }
    DeleteFileA(WinOut.c_str());
    DeleteFileA(LinOut.c_str());
  }
}

}  // namespace
