#include "BridgeCommand.h"

#include "EncoderLines.h"
#include "Strings.h"
#include "UnixShell.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <sstream>
#include <tuple>
#include <utility>

TArgs SplitCommandLine(const std::string& Line) {
  TArgs Args;
  size_t I = 0;
  const size_t N = Line.size();
  while (true) {
    while (I < N && (Line[I] == ' ' || Line[I] == '\t')) ++I;
    if (I >= N) break;
    std::string Arg;
    bool Quoted = false;
    while (I < N && (Quoted || (Line[I] != ' ' && Line[I] != '\t'))) {
      if (NextCharacter(Line, I) == I + 2) {
        // A two-byte character of the code page: its second byte may be that of a backslash, which
        // escapes nothing here.
        Arg.append(Line, I, 2);
        I += 2;
      } else if (Line[I] == '\\') {
        size_t Slashes = 0;
        while (I < N && Line[I] == '\\') ++Slashes, ++I;
        if (I < N && Line[I] == '"') {
          Arg.append(Slashes / 2, '\\');
          if (Slashes % 2) {
            Arg += '"';
            ++I;
          }
        } else {
          Arg.append(Slashes, '\\');
        }
      } else if (Line[I] == '"') {
        if (Quoted && I + 1 < N && Line[I + 1] == '"') {
          Arg += '"';
          I += 2;
        } else {
          Quoted = !Quoted;
          ++I;
        }
      } else {
        Arg += Line[I++];
      }
    }
    Args.push_back(Arg);
  }
  return Args;
}

std::string WindowsCommandLine(const TArgs& Args) {
  std::string Line;
  for (const std::string& Arg : Args) {
    if (!Line.empty()) Line += ' ';
    if (!Arg.empty() && Arg.find_first_of(" \t\"") == std::string::npos) {
      Line += Arg;
      continue;
    }
    Line += '"';
    size_t Slashes = 0;  // backslashes just before the next character
    for (size_t I = 0; I < Arg.size();) {
      const size_t Next = NextCharacter(Arg, I);
      if (Next == I + 1 && Arg[I] == '\\') {
        ++Slashes;
      } else {
        if (Next == I + 1 && Arg[I] == '"') Line.append(Slashes + 1, '\\');  // doubled, and the quote's own
        Slashes = 0;
      }
      Line.append(Arg, I, Next - I);
      I = Next;
    }
    Line.append(Slashes, '\\');  // doubled before the closing quote
    Line += '"';
  }
  return Line;
}

TRoute ChooseRoute(const TRouteFacts& Facts) {
  const bool LinuxRuns = Facts.UnderWine && Facts.LinuxFFmpeg && (Facts.LinuxHelpers || !Facts.WindowsEncoder);
  return LinuxRuns ? TRoute::Linux : TRoute::Windows;
}

std::string MissingFromProgramFolder(const std::string& What, const std::string& WindowsPath,
                                     const std::string& WhatCannotBeMade) {
  return What + " \"" + WindowsPath + "\" is missing from the program folder, so " + WhatCannotBeMade +
         ". Copy the whole program folder again, with its \"" + WindowsEncoderFolder + "\" folder.";
}

// The encoder command lines of the program were written for an older FFmpeg.
const TOptionRule OptionRules[] = {
    {"-p", nullptr, nullptr, nullptr, false},            // access code meant for the shipped encoder
    {"-ab", nullptr, "-b:a", nullptr, true},             // "-ab 96" now means 96 bit/s
    {"-b", nullptr, "-b:v", nullptr, true},              // a bare "-b" is ambiguous now
    {"-ac", "5:1", "-ac", "6", false},                   // 5.1 is six channels
    {"-f", "aac", "-f", "adts", false},                  // raw AAC muxer's current name
    {"-acodec", "mp3", "-acodec", "libmp3lame", false},  // the MP3 encoder of Debian's build
    {"-vcodec", "h264", "-vcodec", "libx264", false},    // the H.264 encoder of Debian's build
    {"-vcodec", "xvid", "-vcodec", "libxvid", false},    // the Xvid encoder of Debian's build
};
const size_t OptionRuleCount = sizeof OptionRules / sizeof OptionRules[0];

namespace {

bool IsBareSmallNumber(const std::string& Value) {
  if (Value.empty()) return false;
  bool Dot = false;
  for (char C : Value) {
    if (C == '.' && !Dot)
      Dot = true;
    else if (C < '0' || C > '9')
      return false;
  }
  return atof(Value.c_str()) < 1000;
}

const TOptionRule* FindRule(const TArgs& Args, size_t I) {
  for (size_t R = 0; R < OptionRuleCount; ++R) {
    const TOptionRule& Rule = OptionRules[R];
    if (Args[I] != Rule.Option) continue;
    if (Rule.Value && *Rule.Value) {
      if (I + 1 < Args.size() && Args[I + 1] == Rule.Value) return &Rule;
      continue;
    }
    return &Rule;
  }
  return nullptr;
}

// Index of the output path (a last argument that is no option), or Args.size().
size_t OutputIndex(const TArgs& Args) {
  if (Args.empty()) return 0;
  size_t Last = Args.size() - 1;
  if (Args[Last].empty() || Args[Last][0] == '-') return Args.size();
  if (Last > 0 && Args[Last - 1] == "-i") return Args.size();
  return Last;
}

std::string ValueOf(const TArgs& Args, const std::string& Option) {
  for (size_t I = 0; I + 1 < Args.size(); ++I)
    if (Args[I] == Option) return Args[I + 1];
  return std::string();
}

bool Has(const TArgs& Args, const std::string& Option, const std::string& Value = std::string()) {
  for (size_t I = 0; I < Args.size(); ++I)
    if (Args[I] == Option && (Value.empty() || (I + 1 < Args.size() && Args[I + 1] == Value))) return true;
  return false;
}

// Args without the listed options (each with its value) and without the options in Flags.
TArgs Without(const TArgs& Args, const std::vector<std::string>& WithValue,
              const std::vector<std::string>& Flags = {}) {
  TArgs Result;
  for (size_t I = 0; I < Args.size(); ++I) {
    bool Skip = false;
    for (const std::string& O : WithValue)
      if (Args[I] == O) {
        Skip = true;
        ++I;
        break;
      }
    for (const std::string& F : Flags)
      if (Args[I] == F) Skip = true;
    if (!Skip) Result.push_back(Args[I]);
  }
  return Result;
}

TArgs Join(std::initializer_list<TArgs> Parts) {
  TArgs Result;
  for (const TArgs& P : Parts) Result.insert(Result.end(), P.begin(), P.end());
  return Result;
}

}  // namespace

TArgs TranslateOptions(const TArgs& Args) {
  TArgs Result;
  size_t Output = OutputIndex(Args);
  for (size_t I = 0; I < Args.size(); ++I) {
    if (I == Output) {
      Result.push_back(Args[I]);
      continue;
    }
    if (Args[I] == "-i" && I + 1 < Args.size()) {
      Result.push_back(Args[I]);
      Result.push_back(Args[++I]);
      continue;
    }
    const TOptionRule* Rule = FindRule(Args, I);
    if (!Rule) {
      Result.push_back(Args[I]);
      continue;
    }
    bool TakesValue = !(Rule->Value && !*Rule->Value);
    bool HasValue = TakesValue && I + 1 < Args.size() && I + 1 != Output;
    std::string Value = HasValue ? Args[++I] : std::string();
    if (!Rule->NewOption) continue;
    Result.push_back(Rule->NewOption);
    if (!HasValue) continue;
    if (Rule->NewValue)
      Result.push_back(Rule->NewValue);
    else if (Rule->KbitWhenBare && IsBareSmallNumber(Value))
      Result.push_back(Value + "k");
    else
      Result.push_back(Value);
  }
  return Result;
}

// ---- the program's DirectShow script ----

namespace {

std::string Lower(std::string Text) {
  for (char& C : Text)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Text;
}

std::string TrimBlanks(const std::string& Text) {
  const char* const Blanks = " \t\r\n";
  size_t First = Text.find_first_not_of(Blanks);
  if (First == std::string::npos) return std::string();
  return Text.substr(First, Text.find_last_not_of(Blanks) - First + 1);
}

}  // namespace

bool IsScriptFile(const std::string& Path) {
  return Path.size() > 4 && Lower(Path.substr(Path.size() - 4)) == ".avs";
}

std::string DirectShowScriptSource(const std::string& Text) {
  const std::string Script = TrimBlanks(Text);
  const std::string Head = "directshowsource(\"", Tail = "\")";
  if (Script.size() <= Head.size() + Tail.size() || Lower(Script.substr(0, Head.size())) != Head ||
      Script.compare(Script.size() - Tail.size(), Tail.size(), Tail) != 0)
    return std::string();
  std::string Source = Script.substr(Head.size(), Script.size() - Head.size() - Tail.size());
  // One statement with one plain path: anything else is another script.
  if (Source.find_first_of("\"\r\n") != std::string::npos || TrimBlanks(Source).empty()) return std::string();
  return Source;
}

// ---- fitting the request to what the encoders take ----

namespace {

struct TVideoRule {
  const char* Codec;
  int Multiple;            // width and height must be multiples of it (0: any)
  const char* Sizes;       // the only sizes it takes ("WxH WxH ..."), or null
  bool StandardRates;      // takes only the MPEG standard frame rates
  int MaxBlocks;           // the most 16x16 blocks a frame may have (0: any)
};
const TVideoRule VideoRules[] = {
    // RealVideo frames stay below 4096 macroblocks: a full HD frame has 8160.
    {"rv10", 16, nullptr, false, 4095}, {"rv20", 16, nullptr, false, 4095}, {"libx264", 2, nullptr, false, 0},
    {"wmv1", 2, nullptr, false, 0},     {"wmv2", 2, nullptr, false, 0},     {"libxvid", 2, nullptr, false, 0},
    {"h263p", 4, nullptr, false, 0},
    // The lossless codecs in the picture forms the bridge gives them (below).
    {"ffvhuff", 2, nullptr, false, 0},  {"huffyuv", 2, nullptr, false, 0},
    {"h263", 0, "128x96 176x144 352x288 704x576 1408x1152", false, 0},
    {"mpeg1video", 0, nullptr, true, 0},
};

struct TAudioRule {
  const char* Codec;
  const char* Rates;  // the sample rates it takes, or null: any
  int MaxChannels;    // 0: any
};
const char* const WmaRates = "48000 44100 32000 22050 16000 11025 8000";
const TAudioRule AudioRules[] = {
    {"mp2", "44100 48000 32000 22050 24000 16000", 2},
    {"libmp3lame", "44100 48000 32000 22050 24000 16000 11025 12000 8000", 2},
    {"ac3", "48000 44100 32000", 6},
    {"aac", "96000 88200 64000 48000 44100 32000 24000 22050 16000 12000 11025 8000 7350", 0},
    {"adpcm_swf", "11025 22050 44100", 2},
    {"wmav1", WmaRates, 2},
    {"wmav2", WmaRates, 2},
};
// Codecs that a container family cannot hold, and the codec that the same choice is encoded as there.
struct TCodecInstead {
  const char* Containers;
  const char* Codec;
  const char* Instead;
  const char* Why;
};
const TCodecInstead CodecsInstead[] = {
    // The 3GP and MOV builders' DivX choice: these containers hold MPEG-4 Part 2, DivX's own standard.
    {"3gp 3g2", "msmpeg4", "mpeg4", "holds no MS-MPEG4 video: it is encoded as MPEG-4 Part 2 (mpeg4)"},
    {"mov", "msmpeg4", "mpeg4",
     "keeps MS-MPEG4 video only under a code (3IVD) that players do not know: it is encoded as MPEG-4 Part 2 "
     "(mpeg4)"},
};

// What "-sameq" becomes for each kind of video codec (after translation of the codec names).
struct TSameQualityMode {
  const char* Codecs;
  const char* Options;  // "": the codec needs nothing
};
const TSameQualityMode SameQualityModes[] = {
    // Quantizer-driven codecs: the finest quantizer, 1, below the encoders' own floor of 2.
    {"mpeg4 msmpeg4 msmpeg4v2 h263 h263p flv mjpeg svq1 wmv1 wmv2 rv10 rv20 mpeg1video mpeg2video libxvid",
     "-q:v 1 -qmin 1"},
    // H.264: rate factor 1. Factor 0 is lossless only in a profile (High 4:4:4) that the phones, iPods
    // and PSPs these formats are made for do not play.
    {"libx264", "-crf 1"},
    // Lossless codecs keep the source's quality by themselves.
    {"ffvhuff huffyuv", ""},
};

// The picture each video codec is given (after translation of the codec names): 8 bits a sample, in
// 4:2:0 wherever the codec takes it, as the players and devices of the program's formats expect. Left
// to itself ffmpeg keeps a 10-bit or 4:4:4 source's form where the codec takes it (H.264 "High 10",
// MPEG-2 4:2:2, 4:4:4 Motion JPEG), which those players cannot show.
struct TPictureForm {
  const char* Codecs;
  const char* PixelFormat;
};
const TPictureForm PictureForms[] = {
    {"libx264 mpeg4 msmpeg4 msmpeg4v2 libxvid h263 h263p flv mpeg1video mpeg2video wmv1 wmv2 rv10 rv20 ffvhuff "
     "rawvideo",
     "yuv420p"},
    {"mjpeg", "yuvj420p"},  // JPEG's full range, the form JPEG decoders assume
    {"svq1", "yuv410p"},    // its only form
    {"huffyuv", "yuv422p"}, // no 4:2:0: its 8-bit YUV form
    {"png", "rgb24"},
};
// The video codec ffmpeg picks when the command line names none, for the program's containers, and
// for the disc targets (by the part of "-target" after the television standard).
const std::pair<const char*, const char*> DefaultVideoCodecs[] = {
    {"avi", "mpeg4"},   {"mp4", "libx264"},     {"mov", "libx264"},      {"psp", "libx264"}, {"3gp", "h263"},
    {"3g2", "h263"},    {"asf", "msmpeg4"},     {"wmv", "msmpeg4"},      {"rm", "rv10"},     {"swf", "flv"},
    {"mpg", "mpeg1video"}, {"mpeg", "mpeg1video"}, {"vob", "mpeg2video"}};
const std::pair<const char*, const char*> TargetVideoCodecs[] = {
    {"vcd", "mpeg1video"}, {"svcd", "mpeg2video"}, {"dvd", "mpeg2video"}};

// Containers that narrow the sample rates further, whatever the codec.
const std::pair<const char*, const char*> ContainerRates[] = {{"swf", "44100 22050 11025"}};
// The audio codec ffmpeg picks when the command line names none, for the program's containers.
const std::pair<const char*, const char*> DefaultAudioCodecs[] = {
    {"mov", "aac"},  {"mp4", "aac"},       {"3gp", "aac"},        {"avi", "libmp3lame"}, {"asf", "wmav2"},
    {"wmv", "wmav2"}, {"rm", "ac3"},       {"swf", "libmp3lame"}, {"mpg", "mp2"},        {"mpeg", "mp2"}};
// The MPEG standard frame rates as ffmpeg writes them.
const std::pair<double, const char*> StandardRates[] = {
    {24000.0 / 1001, "24000/1001"}, {24, "24"}, {25, "25"}, {30000.0 / 1001, "30000/1001"}, {30, "30"},
    {50, "50"}, {60000.0 / 1001, "60000/1001"}, {60, "60"}};

std::vector<int> Numbers(const char* List) {
  std::vector<int> Result;
  for (const char* P = List; P && *P;) {
    char* End = nullptr;
    long Value = strtol(P, &End, 10);
    if (End == P) break;
    Result.push_back(static_cast<int>(Value));
    P = End;
    while (*P == ' ' || *P == 'x') ++P;
  }
  return Result;
}

std::string FirstValue(const TArgs& Args, std::initializer_list<const char*> Options) {
  for (const char* O : Options) {
    std::string V = ValueOf(Args, O);
    if (!V.empty()) return V;
  }
  return std::string();
}

// The output file's extension in lower case, without its dot; empty when it has none.
std::string OutputExtension(const TArgs& Args) {
  size_t Output = OutputIndex(Args);
  if (Output >= Args.size()) return std::string();
  const std::string& Path = Args[Output];
  size_t Dot = Path.find_last_of('.'), Slash = Path.find_last_of("/\\");
  return Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash) ? std::string() : Lower(Path.substr(Dot + 1));
}

// The output's container: -f, else the output file's extension.
std::string Container(const TArgs& Args) {
  std::string Format = ValueOf(Args, "-f");
  return Format.empty() ? OutputExtension(Args) : Lower(Format);
}

bool IsVideoCodecOption(const std::string& Arg) { return Arg == "-vcodec" || Arg == "-c:v" || Arg == "-codec:v"; }

std::string VideoCodecOf(const TArgs& Args) { return FirstValue(Args, {"-vcodec", "-c:v", "-codec:v"}); }

const TVideoRule* VideoRuleOf(const TArgs& Args) {
  if (Has(Args, "-vn")) return nullptr;
  std::string Codec = VideoCodecOf(Args);
  for (const TVideoRule& R : VideoRules)
    if (Codec == R.Codec) return &R;
  return nullptr;
}

// Whether Word is one of the blank-separated words of List.
bool IsWordOf(const std::string& Word, const char* List) {
  const std::string Padded = std::string(" ") + List + " ";
  return !Word.empty() && Padded.find(" " + Word + " ") != std::string::npos;
}

std::string AudioCodecOf(const TArgs& Args) {
  if (Has(Args, "-an")) return std::string();
  std::string Codec = FirstValue(Args, {"-acodec", "-c:a", "-codec:a"});
  if (!Codec.empty()) return Codec;
  const std::string C = Container(Args);
  for (const auto& D : DefaultAudioCodecs)
    if (C == D.first) return D.second;
  return std::string();
}

const TAudioRule* AudioRuleOf(const TArgs& Args) {
  std::string Codec = AudioCodecOf(Args);
  for (const TAudioRule& R : AudioRules)
    if (Codec == R.Codec) return &R;
  return nullptr;
}

bool IsAmr(const std::string& Codec) { return Codec == "amr_nb" || Codec == "amr_wb"; }

// Containers that hold sound only (the audio-only formats' -f values and extensions).
const char* const AudioOnlyContainers[] = {"adts", "aac", "ac3", "mp2", "mp3", "amr", "wav"};
// Containers of the QuickTime family, which take a still picture only as cover art.
const char* const CoverArtContainers[] = {"mp4", "mov", "3gp", "3g2", "psp"};

template <size_t N>
bool IsOneOf(const std::string& Text, const char* const (&List)[N]) {
  return std::find(std::begin(List), std::end(List), Text) != std::end(List);
}

bool AudioOnlyOutput(const TArgs& Args) { return Has(Args, "-vn") || IsOneOf(Container(Args), AudioOnlyContainers); }

// The output format as the user knows it: the output file's extension ("MP3"), else the container.
std::string FormatName(const TArgs& Args) {
  std::string Name = OutputExtension(Args);
  if (Name.empty()) Name = Container(Args);
  for (char& C : Name)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return Name.empty() ? std::string("this format") : Name;
}

// Sets Option's value, or adds the option before the output.
void SetOption(TArgs& Args, const std::string& Option, const std::string& Value) {
  for (size_t I = 0; I + 1 < Args.size(); ++I)
    if (Args[I] == Option && I + 1 != OutputIndex(Args)) {
      Args[I + 1] = Value;
      return;
    }
  Args.insert(Args.begin() + static_cast<long>(std::min(OutputIndex(Args), Args.size())), {Option, Value});
}

// Seconds as ffprobe gives them ("3.040000", "-0.023220") in microseconds; none for "N/A" or any other text.
std::optional<long long> Microseconds(const std::string& Text) {
  const bool Negative = !Text.empty() && Text[0] == '-';
  const std::string Digits = Negative ? Text.substr(1) : Text;
  const size_t Dot = Digits.find('.');
  const std::string Whole = Digits.substr(0, Dot), Fraction = Dot == std::string::npos ? std::string() : Digits.substr(Dot + 1);
  if (Whole.empty() || Whole.size() > 12 || Whole.find_first_not_of("0123456789") != std::string::npos ||
      Fraction.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  long long Us = atoll(Whole.c_str()) * 1000000;
  long long Unit = 100000;
  for (size_t I = 0; I < Fraction.size() && Unit > 0; ++I, Unit /= 10) Us += (Fraction[I] - '0') * Unit;
  return Negative ? -Us : Us;
}

double ReadRate(const std::string& Text) {
  size_t Slash = Text.find('/');
  if (Slash == std::string::npos) return atof(Text.c_str());
  double Denominator = atof(Text.c_str() + Slash + 1);
  return Denominator > 0 ? atof(Text.substr(0, Slash).c_str()) / Denominator : 0;
}

std::string RateText(double Rate) {
  char Buffer[32];
  snprintf(Buffer, sizeof Buffer, "%.3f", Rate);
  std::string Text = Buffer;
  while (Text.back() == '0') Text.pop_back();
  if (Text.back() == '.') Text.pop_back();
  return Text;
}

int Nearest(const std::vector<int>& Choices, int Wanted) {
  int Best = Choices.front();
  for (int C : Choices)
    if (std::abs(C - Wanted) < std::abs(Best - Wanted) || (std::abs(C - Wanted) == std::abs(Best - Wanted) && C > Best))
      Best = C;
  return Best;
}

// The nearest multiple of M (at least M); a value halfway goes down, so nothing grows needlessly.
int NearestMultiple(int Value, int M) { return std::max(M, (Value + M / 2 - 1) / M * M); }

// The largest size in whole 16x16 blocks, of about the shape of W x H, with at most MaxBlocks blocks.
std::pair<int, int> ShrinkToBlocks(int W, int H, int MaxBlocks) {
  for (int Across = std::max(1, static_cast<int>(std::sqrt(double(MaxBlocks) * W / H)));; --Across) {
    const int Down = std::max(1, static_cast<int>(std::lround(double(Across) * H / W)));
    // One block across is the narrowest there is: a taller frame is cut to the limit.
    if (Across * Down <= MaxBlocks || Across == 1) return {Across * 16, std::min(Down, MaxBlocks) * 16};
  }
}

void FitVideo(TArgs& Args, const TVideoRule& Rule, const TSourceInfo& Source, std::vector<std::string>& Notes) {
  const std::string Codec = Rule.Codec;
  if (Rule.Multiple || Rule.Sizes) {
    std::string Size = ValueOf(Args, "-s");
    int W = Source.Width, H = Source.Height;
    if (!Size.empty()) sscanf(Size.c_str(), "%dx%d", &W, &H);
    if (W > 0 && H > 0) {
      int NewW = W, NewH = H;
      std::string Why;
      if (Rule.Multiple) {
        NewW = NearestMultiple(W, Rule.Multiple);
        NewH = NearestMultiple(H, Rule.Multiple);
        Why = "takes only frame sizes in multiples of " + std::to_string(Rule.Multiple);
        if (Rule.MaxBlocks && (NewW / 16) * (NewH / 16) > Rule.MaxBlocks) {
          std::tie(NewW, NewH) = ShrinkToBlocks(W, H, Rule.MaxBlocks);
          Why = "takes frames of at most " + std::to_string(Rule.MaxBlocks) + " blocks of 16x16 pixels";
        }
      } else {
        std::vector<int> Sizes = Numbers(Rule.Sizes);
        std::string List;
        for (size_t I = 0; I + 1 < Sizes.size(); I += 2) {
          if (I == 0 || std::abs(Sizes[I] - W) + std::abs(Sizes[I + 1] - H) < std::abs(NewW - W) + std::abs(NewH - H)) {
            NewW = Sizes[I];
            NewH = Sizes[I + 1];
          }
          List += (I ? (I + 2 == Sizes.size() ? " and " : ", ") : "") + std::to_string(Sizes[I]) + "x" + std::to_string(Sizes[I + 1]);
        }
        Why = "takes only the frame sizes " + List;
      }
      if (NewW != W || NewH != H) {
        const std::string New = std::to_string(NewW) + "x" + std::to_string(NewH);
        SetOption(Args, "-s", New);
        Notes.push_back("the " + Codec + " encoder " + Why + ": " + std::to_string(W) + "x" + std::to_string(H) +
                        " is encoded as " + New + ".");
      }
    }
  }
  if (Rule.StandardRates) {
    std::string Rate = ValueOf(Args, "-r");
    double Wanted = Rate.empty() ? Source.FrameRate : ReadRate(Rate);
    if (Wanted > 0) {
      const auto* Best = &StandardRates[0];
      for (const auto& R : StandardRates)
        if (std::fabs(R.first - Wanted) < std::fabs(Best->first - Wanted)) Best = &R;
      if (std::fabs(Best->first - Wanted) > 0.001) {
        SetOption(Args, "-r", Best->second);
        Notes.push_back("the " + Codec + " encoder takes only the standard frame rates: " + RateText(Wanted) +
                        " fps is encoded as " + RateText(Best->first) + " fps.");
      }
    }
  }
}

void FitAudio(TArgs& Args, const TAudioRule& Rule, const TSourceInfo& Source, std::vector<std::string>& Notes) {
  const std::string Codec = Rule.Codec;
  std::vector<int> Rates = Numbers(Rule.Rates);
  const std::string C = Container(Args);
  for (const auto& CR : ContainerRates) {
    if (C != CR.first) continue;
    std::vector<int> Both;
    for (int R : Numbers(CR.second))
      if (Rates.empty() || std::find(Rates.begin(), Rates.end(), R) != Rates.end()) Both.push_back(R);
    if (!Both.empty()) Rates = Both;
  }
  std::string Rate = ValueOf(Args, "-ar");
  int Wanted = Rate.empty() ? Source.SampleRate : atoi(Rate.c_str());
  if (Wanted > 0 && !Rates.empty() && std::find(Rates.begin(), Rates.end(), Wanted) == Rates.end()) {
    int New = Nearest(Rates, Wanted);
    SetOption(Args, "-ar", std::to_string(New));
    Notes.push_back("the " + Codec + " encoder (in " + (C.empty() ? std::string("this container") : C) + ") does not take " +
                    std::to_string(Wanted) + " Hz: the sound is resampled to " + std::to_string(New) + " Hz.");
  }
  std::string Channels = ValueOf(Args, "-ac");
  int WantedChannels = Channels.empty() ? Source.Channels : atoi(Channels.c_str());
  if (Rule.MaxChannels > 0 && WantedChannels > Rule.MaxChannels) {
    SetOption(Args, "-ac", std::to_string(Rule.MaxChannels));
    Notes.push_back("the " + Codec + " encoder takes at most " + std::to_string(Rule.MaxChannels) + " channels: " +
                    std::to_string(WantedChannels) + " channels are mixed down to " + std::to_string(Rule.MaxChannels) + ".");
  }
}

// The bytes of one sample of one channel for the PCM codecs a WAV file holds (the muxer's own codec when
// none is named: pcm_s16le).
const std::pair<const char*, int> PcmSampleBytes[] = {
    {"pcm_u8", 1},    {"pcm_s8", 1},    {"pcm_alaw", 1},  {"pcm_mulaw", 1}, {"pcm_s16le", 2},
    {"pcm_s24le", 3}, {"pcm_s32le", 4}, {"pcm_f32le", 4}, {"pcm_s64le", 8}, {"pcm_f64le", 8}};
// The WAV size from which room for the 64-bit header is kept: half the 32-bit limit.
const double WavRoomFromBytes = 2.0 * 1024 * 1024 * 1024;

// A duration as the options give it ("[[H:]M:]S[.fraction]"); -1 when Text is none.
double ReadDuration(const std::string& Text) {
  if (Text.empty() || Text.find_first_not_of("0123456789.:") != std::string::npos) return -1;
  double Seconds = 0;
  size_t Begin = 0;
  for (int Part = 0; Part < 3; ++Part) {
    const size_t Colon = Text.find(':', Begin);
    Seconds = Seconds * 60 + atof(Text.substr(Begin, Colon - Begin).c_str());
    if (Colon == std::string::npos) return Seconds;
    Begin = Colon + 1;
  }
  return -1;
}

// Whether a WAV output may pass 4 GiB (SetOutputForms); true when its size cannot be told.
bool WavMayPassFourGiB(const TArgs& Args, const TSourceInfo& Source) {
  double Seconds = Source.DurationUs && *Source.DurationUs > 0 ? double(*Source.DurationUs) / 1e6 : -1;
  const double Range = ReadDuration(ValueOf(Args, "-t"));
  if (Range >= 0 && (Seconds < 0 || Range < Seconds)) Seconds = Range;
  const std::string Rate = ValueOf(Args, "-ar"), Channels = ValueOf(Args, "-ac");
  const double BytesPerSecond = double(Rate.empty() ? Source.SampleRate : atoi(Rate.c_str())) *
                                (Channels.empty() ? Source.Channels : atoi(Channels.c_str()));
  std::string Codec = AudioCodecOf(Args);
  if (Codec.empty()) Codec = "pcm_s16le";
  int SampleBytes = 0;
  for (const auto& P : PcmSampleBytes)
    if (Codec == P.first) SampleBytes = P.second;
  if (Seconds < 0 || BytesPerSecond <= 0 || SampleBytes == 0) return true;
  return Seconds * BytesPerSecond * SampleBytes > WavRoomFromBytes;
}

// The video codec that encodes the output: the one named, the disc target's, or the container's own;
// empty when none of them is known.
std::string EncodedVideoCodec(const TArgs& Args) {
  const std::string Named = VideoCodecOf(Args);
  if (!Named.empty()) return Named;
  const std::string Target = ValueOf(Args, "-target");
  if (!Target.empty()) {
    const std::string Kind = Target.substr(Target.find('-') + 1);  // of "pal-dvd" or "dvd"
    for (const auto& T : TargetVideoCodecs)
      if (Kind == T.first) return T.second;
    return std::string();
  }
  const std::string C = Container(Args);
  for (const auto& D : DefaultVideoCodecs)
    if (C == D.first) return D.second;
  return std::string();
}

}  // namespace

void SetOutputForms(TArgs& Args, const TSourceInfo& Source) {
  if (!AudioOnlyOutput(Args) && !Has(Args, "-pix_fmt")) {
    const std::string Codec = EncodedVideoCodec(Args);
    for (const TPictureForm& F : PictureForms)
      if (IsWordOf(Codec, F.Codecs)) SetOption(Args, "-pix_fmt", F.PixelFormat);
  }
  // ffmpeg's own choice is the ordinary header, without room.
  if (Container(Args) == "wav" && !Has(Args, "-rf64") && WavMayPassFourGiB(Args, Source))
    SetOption(Args, "-rf64", "auto");
}

TArgs ProbeArgs(const std::string& FFprobe, const std::string& Input) {
  return {FFprobe, "-v", "error", "-show_entries",
          "format=format_name,duration,start_time,bit_rate:stream=codec_type,width,height,r_frame_rate,sample_rate,channels",
          "-of", "default=noprint_wrappers=1", Input};
}

std::string ProbeCommand(const std::string& FFprobe, const std::string& InputUnix) {
  // Only a file is looked at beforehand: a pipe or a device gives what it holds once, to whichever reader
  // opens it first, and opening a pipe waits for its writer.
  std::string Command = "[ -f " + ShellQuote(InputUnix) + " ] || exit 1; exec";
  for (const std::string& Arg : ProbeArgs(FFprobe, InputUnix)) Command += " " + ShellQuote(Arg);
  return Command;
}

TSourceInfo ParseProbeOutput(const std::string& Text) {
  TSourceInfo Info;
  Info.Known = true;
  std::string Type;
  bool VideoDone = false, AudioDone = false;
  size_t Begin = 0;
  while (Begin < Text.size()) {
    size_t End = Text.find('\n', Begin);
    if (End == std::string::npos) End = Text.size();
    std::string Line = TrimBlanks(Text.substr(Begin, End - Begin));
    Begin = End + 1;
    size_t Equals = Line.find('=');
    if (Equals == std::string::npos) continue;
    const std::string Key = Line.substr(0, Equals), Value = Line.substr(Equals + 1);
    // The source's own keys (no stream's are asked for); "N/A" where unknown.
    if (Key == "duration") {
      Info.DurationUs = Microseconds(Value);
      if (Info.DurationUs && *Info.DurationUs < 0) Info.DurationUs.reset();
      continue;
    }
    if (Key == "start_time") {
      Info.StartUs = Microseconds(Value);
      continue;
    }
    if (Key == "bit_rate") {
      Info.BitRate = std::max(0LL, atoll(Value.c_str()));
      continue;
    }
    if (Key == "format_name") {
      Info.FormatName = Value == "N/A" ? std::string() : Value;
      continue;
    }
    if (Key == "codec_type") {
      // A stream's keys follow its type; the first stream of each kind counts.
      if (Type == "video" && Info.Width > 0) VideoDone = true;
      if (Type == "audio" && Info.SampleRate > 0) AudioDone = true;
      Type = Value;
      Info.Video |= Type == "video";
      Info.Audio |= Type == "audio";
      continue;
    }
    if (Type == "video" && !VideoDone) {
      if (Key == "width") Info.Width = atoi(Value.c_str());
      if (Key == "height") Info.Height = atoi(Value.c_str());
      if (Key == "r_frame_rate") Info.FrameRate = ReadRate(Value);
    } else if (Type == "audio" && !AudioDone) {
      if (Key == "sample_rate") Info.SampleRate = atoi(Value.c_str());
      if (Key == "channels") Info.Channels = atoi(Value.c_str());
    }
  }
  return Info;
}

std::string InputDescription(const std::string& Source, const TSourceInfo& Info) {
  if (!Info.Known) return std::string();
  std::string Text = "Input #0, " + (Info.FormatName.empty() ? std::string() : Info.FormatName + ", ") + "from '" +
                     Source + "':\n  Duration: ";
  char Buffer[64];
  if (Info.DurationUs) {
    // As ffmpeg shows it: to the nearest hundredth, from the microseconds up.
    const long long Us = *Info.DurationUs + 5000;
    std::snprintf(Buffer, sizeof Buffer, "%02lld:%02lld:%02lld.%02lld", Us / 3600000000LL, Us / 60000000 % 60,
                  Us / 1000000 % 60, Us % 1000000 / 10000);
    Text += Buffer;
  } else {
    Text += "N/A";
  }
  if (Info.StartUs) {
    const long long Us = *Info.StartUs < 0 ? -*Info.StartUs : *Info.StartUs;
    std::snprintf(Buffer, sizeof Buffer, ", start: %s%lld.%06lld", *Info.StartUs < 0 ? "-" : "", Us / 1000000, Us % 1000000);
    Text += Buffer;
  }
  Text += ", bitrate: " + (Info.BitRate > 0 ? std::to_string(Info.BitRate / 1000) + " kb/s" : std::string("N/A")) + "\n";
  return Text;
}

std::string OutputDescription(const std::string& Output) { return "Output #0, to '" + Output + "':"; }

TArgs LevelMarksQuestion(const std::string& FFmpeg) { return {FFmpeg, "-hide_banner", "-loglevel", "level+quiet", "-version"}; }

bool IsRunWorkFile(const std::string& Name) {
  return std::find(std::begin(IntermediateFiles), std::end(IntermediateFiles), Name) != std::end(IntermediateFiles);
}

namespace {

// Takes the complete lines of a chunk of progress keys in: Said becomes whether the last "progress=" line
// says "end" (blocks of "key=value" lines, each closed by "progress=continue", the last by "progress=end").
// Pending keeps an unfinished last line.
void ReadProgressKeys(const std::string& Chunk, std::string& Pending, bool& Said) {
  Pending += Chunk;
  const std::string Key = "progress=";
  size_t Begin = 0;
  for (size_t End; (End = Pending.find('\n', Begin)) != std::string::npos; Begin = End + 1)
    if (Pending.compare(Begin, Key.size(), Key) == 0)
      Said = TrimBlanks(Pending.substr(Begin + Key.size(), End - Begin - Key.size())) == "end";
  Pending.erase(0, Begin);
}

}  // namespace

bool ProgressSaysEnd(const std::string& Text) {
  std::string Pending;
  bool Said = false;
  ReadProgressKeys(Text + "\n", Pending, Said);
  return Said;
}

std::string CannotConvert(const TArgs& Args, const TSourceInfo& Source) {
  if (!Source.Known) return std::string();
  const bool TakesVideo = !AudioOnlyOutput(Args), TakesAudio = !Has(Args, "-an");
  if ((TakesVideo && Source.Video) || (TakesAudio && Source.Audio)) return std::string();
  const std::string Format = FormatName(Args);
  if (!Source.Video && !Source.Audio)
    return "the source has neither a picture nor a sound stream: it cannot be converted to " + Format + ".";
  if (!TakesVideo)
    return "the source has no sound stream, and " + Format + " files hold only sound: it cannot be converted to " +
           Format + ".";
  return "the source has no picture, and the profile leaves out the sound: it cannot be converted to " + Format + ".";
}

std::vector<std::string> FitToEncoders(TArgs& Args, const TSourceInfo& Source) {
  std::vector<std::string> Notes;
  for (const TCodecInstead& C : CodecsInstead) {
    if (!IsWordOf(Container(Args), C.Containers)) continue;
    for (size_t I = 0; I + 1 < Args.size(); ++I)
      if (IsVideoCodecOption(Args[I]) && Args[I + 1] == C.Codec) {
        Args[I + 1] = C.Instead;
        Notes.push_back("the " + Container(Args) + " container " + C.Why + ".");
      }
  }
  // The PSP's container holds exactly one picture and one sound stream.
  if (Container(Args) == "psp" && (Has(Args, "-an") || (Source.Known && !(Source.Video && Source.Audio)))) {
    SetOption(Args, "-f", "mp4");
    const char* Missing = Has(Args, "-an") ? "profile leaves out the sound"
                          : Source.Video      ? "source has no sound"
                                              : "source has no picture";
    Notes.push_back(std::string("the PSP container needs a picture and a sound stream, and the ") + Missing +
                    ": the file is written as plain MP4.");
  }
  // The QuickTime family holds a still picture only as cover art, which must stay a PNG or JPEG: a
  // source's cover (an MP3's picture) is written as an ordinary one-frame picture stream instead. The
  // flag changes nothing for other sources.
  if (!AudioOnlyOutput(Args) && IsOneOf(Container(Args), CoverArtContainers) && !Has(Args, "-disposition:v"))
    SetOption(Args, "-disposition:v", "0");
  if (const TVideoRule* V = VideoRuleOf(Args)) FitVideo(Args, *V, Source, Notes);
  if (const TAudioRule* A = AudioRuleOf(Args)) FitAudio(Args, *A, Source, Notes);
  return Notes;
}

namespace {

// An external encoder that a build may lack, and ffmpeg's own encoder of the same standard.
struct TStandIn {
  const char* Codec;
  const char* StandIn;
  // The left-out encoder's code, under which the stand-in's stream is written in the containers whose
  // files carry the encoder's own code (TagContainers); the others name the stream by its standard,
  // whichever encoder made it, and a 3GP file refuses any other code.
  const char* Tag;
  const char* TagContainers;
  const char* Why;
};
const TStandIn StandIns[] = {
    {"libxvid", "mpeg4", "XVID", "avi",
     "this encoder has no Xvid encoder (its source was not to be had when it was built): the Xvid video is "
     "made by ffmpeg's own encoder of the same standard, MPEG-4 Part 2 (in an AVI file under Xvid's code, "
     "XVID)."},
};

}  // namespace

std::vector<std::string> StandInForLackingEncoders(TArgs& Args, const std::vector<std::string>& Lacking) {
  std::vector<std::string> Notes;
  for (const TStandIn& S : StandIns) {
    if (std::find(Lacking.begin(), Lacking.end(), S.Codec) == Lacking.end()) continue;
    bool Asked = false;
    for (size_t I = 0; I + 1 < Args.size() && I + 1 != OutputIndex(Args); ++I)
      if (IsVideoCodecOption(Args[I]) && Args[I + 1] == S.Codec) {
        Args[I + 1] = S.StandIn;
        Asked = true;
      }
    if (!Asked) continue;
    if (!Has(Args, "-vtag") && IsWordOf(Container(Args), S.TagContainers)) SetOption(Args, "-vtag", S.Tag);
    Notes.push_back(S.Why);
  }
  return Notes;
}

std::vector<std::string> EncodersThatMayBeLacking(const TArgs& Args) {
  std::vector<std::string> Asked;
  for (const TStandIn& S : StandIns)
    if (VideoCodecOf(Args) == S.Codec) Asked.push_back(S.Codec);
  return Asked;
}

std::vector<std::string> EncodersNotListed(const std::string& Listing, const std::vector<std::string>& Asked) {
  std::vector<std::string> Listed;
  bool PastLegend = false;
  size_t Begin = 0;
  for (size_t End; (End = Listing.find('\n', Begin)) != std::string::npos; Begin = End + 1) {
    std::istringstream Words(Listing.substr(Begin, End - Begin));
    std::string Flags, Name;
    Words >> Flags >> Name;
    if (PastLegend && !Name.empty())
      Listed.push_back(Name);
    else if (Name.empty() && !Flags.empty() && Flags.find_first_not_of('-') == std::string::npos)
      PastLegend = true;
  }
  // A listing cut short ends within a line.
  if (Listed.empty() || Begin != Listing.size()) return {};
  std::vector<std::string> Lacking;
  for (const std::string& Name : Asked)
    if (std::find(Listed.begin(), Listed.end(), Name) == Listed.end()) Lacking.push_back(Name);
  return Lacking;
}

void TranslateSameQuality(TArgs& Args) {
  const size_t Output = OutputIndex(Args);
  size_t First = Output;  // the first "-sameq" among the options
  for (size_t I = 0; I < Output && First == Output; ++I) {
    if (Args[I] == "-i")
      ++I;
    else if (Args[I] == "-sameq")
      First = I;
  }
  if (First == Output) return;
  const TSameQualityMode* Mode = nullptr;
  for (const TSameQualityMode& M : SameQualityModes)
    if (IsWordOf(VideoCodecOf(Args), M.Codecs)) Mode = &M;
  TArgs Result;
  for (size_t I = 0; I < Args.size(); ++I) {
    if (I != Output && Args[I] == "-i" && I + 1 < Args.size()) {
      Result.push_back(Args[I]);
      Result.push_back(Args[++I]);
    } else if (I != Output && Args[I] == "-sameq") {
      if (I == First && Mode)
        for (const std::string& O : SplitCommandLine(Mode->Options)) Result.push_back(O);
    } else if (Mode && Args[I] == "-b:v" && I + 1 < Output) {
      ++I;  // the quality decides the bit rate
    } else {
      Result.push_back(Args[I]);
    }
  }
  Args = Result;
}

std::string AmrEncoderCannotRun(const std::string& WindowsPath, const std::string& LinuxPath, bool Missing) {
  const std::string Encoder = "the AMR encoder \"" + WindowsPath + "\" ";
  if (Missing)
    return Encoder + "is missing from the program folder, so AMR sound cannot be made. Copy the program folder "
                     "again, with Linux tools (cp -a): a copy made with Windows tools also takes away its "
                     "Linux programs' permission to run.";
  return Encoder + "has lost its permission to run (a copy of the program folder made with Windows tools loses "
                   "it), so AMR sound cannot be made. Copy the program folder with Linux tools (cp -a), or give "
                   "it back its permission to run: chmod +x " + ShellQuote(LinuxPath);
}

TBridgePlan PlanRun(const TArgs& Args, const TPlanContext& Context, const TSourceInfo& Source) {
  TBridgePlan Plan;
  std::string Input = ValueOf(Args, "-i");
  size_t Output = OutputIndex(Args);
  if (Input.empty() || Output >= Args.size()) {
    Plan.Error = "The command line names no input (-i) or no output file.";
    return Plan;
  }
  Plan.Error = CannotConvert(Args, Source);
  if (!Plan.Error.empty()) return Plan;
  Plan.Output = Args[Output];
  // The ffmpeg of a step: its messages without the description (MarkedLogLevel, where it marks them), its
  // progress lines, and its end in its progress keys on its standard output.
  const auto FFmpegStep = [&Context] {
    TArgs Step = {Context.FFmpeg};
    if (!Context.KeysOnInput) Step.push_back("-nostdin");
    return Join({Step, {"-loglevel", Context.LevelsMarked ? MarkedLogLevel : PlainLogLevel, "-stats", "-progress", "pipe:1"}});
  };
  std::string AudioCodec = ValueOf(Args, "-acodec");
  if (!IsAmr(AudioCodec)) {
    Plan.Steps.push_back(Join({FFmpegStep(), Args}));
    return Plan;
  }

  bool Wide = AudioCodec == "amr_wb";
  std::string Mode = Wide ? "wb" : "nb";
  std::string Rate = Wide ? "16000" : "8000";
  std::string BitRate = ValueOf(Args, "-b:a");
  if (!BitRate.empty() && (BitRate.back() == 'k' || BitRate.back() == 'K')) BitRate.pop_back();
  if (BitRate.empty()) BitRate = "0";  // the encoder's highest rate
  std::string OutputPath = Args[Output];
  // The other options, without input, output and the audio options that the AMR encoder takes over.
  TArgs Options(Args.begin(), Args.begin() + Output);
  Options = Without(Options, {"-i", "-acodec", "-ac", "-ar", "-b:a"});
  const TArgs ToPcm = {"-f", "s16le", "-acodec", "pcm_s16le", "-ac", "1", "-ar", Rate};

  bool AudioOnly = Has(Options, "-vn") || Has(Options, "-f", "amr");
  // No sound to decode: the container gets the picture alone (asking ffmpeg for the sound as samples
  // would end the run with "Output file #0 does not contain any stream").
  if (!AudioOnly && Source.Known && !Source.Audio) {
    Plan.Steps.push_back(Join({FFmpegStep(), {"-i", Input}, Options, {"-an", OutputPath}}));
    return Plan;
  }
  Plan.WorkDir = Context.MakeWorkDir ? Context.MakeWorkDir(Plan.Error) : Context.WorkDir;
  if (Plan.WorkDir.empty()) {
    if (Plan.Error.empty()) Plan.Error = "there is no folder for the intermediate sound of AMR.";
    return Plan;
  }
  const std::string Pcm = Plan.WorkDir + IntermediateFiles[0];
  Plan.Needed.push_back({Context.AmrEncoder, Context.AmrEncoderCannotRun});
  if (AudioOnly) {
    Plan.Steps.push_back(Join({FFmpegStep(), {"-i", Input}, Without(Options, {"-f"}, {"-y"}), {"-y"}, ToPcm, {Pcm}}));
    Plan.Steps.push_back({Context.AmrEncoder, Mode, BitRate, Pcm, OutputPath});
    return Plan;
  }
  std::string Amr = Plan.WorkDir + IntermediateFiles[1];
  Plan.Steps.push_back(Join({FFmpegStep(), {"-y", "-i", Input, "-vn"}, ToPcm, {Pcm}}));
  Plan.Steps.push_back({Context.AmrEncoder, Mode, BitRate, Pcm, Amr});
  Plan.Steps.push_back(Join(
      {FFmpegStep(), {"-i", Input, "-i", Amr, "-map", "0:v?", "-map", "1:a"}, Options, {"-acodec", "copy", OutputPath}}));
  return Plan;
}

namespace {

// "H:MM:SS.cc" or "-H:MM:SS.cc" as seconds with two decimals; empty when Text is no such time.
std::string ClockToSeconds(const std::string& Text) {
  bool Negative = !Text.empty() && Text[0] == '-';
  std::string Clock = Negative ? Text.substr(1) : Text;
  size_t First = Clock.find(':'), Second = Clock.find(':', First == std::string::npos ? 0 : First + 1);
  if (First == std::string::npos || Second == std::string::npos) return std::string();
  for (char C : Clock)
    if (!(C == ':' || C == '.' || (C >= '0' && C <= '9'))) return std::string();
  if (Negative) return "10000000000.0";
  double Seconds = atof(Clock.substr(0, First).c_str()) * 3600 +
                   atof(Clock.substr(First + 1, Second - First - 1).c_str()) * 60 + atof(Clock.substr(Second + 1).c_str());
  char Buffer[64];
  snprintf(Buffer, sizeof Buffer, "%.2f", Seconds);
  return Buffer;
}

void ReplaceAll(std::string& Text, const std::string& From, const std::string& To) {
  if (From.empty()) return;
  for (size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At + To.size()))
    Text.replace(At, From.size(), To);
}

}  // namespace

std::string TranslateOutputLine(const std::string& Line,
                                const std::vector<std::pair<std::string, std::string>>& Paths) {
  std::string Result = Line;
  for (const auto& P : Paths) ReplaceAll(Result, P.first, P.second);
  const std::string Marker = "time=";
  size_t At = Result.find(Marker);
  if (At != std::string::npos) {
    size_t Start = At + Marker.size();
    size_t End = Result.find(' ', Start);
    if (End == std::string::npos) End = Result.size();
    std::string Seconds = ClockToSeconds(Result.substr(Start, End - Start));
    if (!Seconds.empty()) Result.replace(Start, End - Start, Seconds);
  }
  return Result;
}

std::string AnsiOfUtf8(const std::string& Line) {
  if (std::all_of(Line.begin(), Line.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; })) return Line;
  const int Size = static_cast<int>(Line.size());
  const int Wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Line.data(), Size, nullptr, 0);
  if (Wide <= 0) return Line;
  std::wstring Text(static_cast<size_t>(Wide), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Line.data(), Size, &Text[0], Wide);
  const int Ansi = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, Text.data(), Wide, nullptr, 0, "?", nullptr);
  if (Ansi <= 0) return Line;
  std::string Result(static_cast<size_t>(Ansi), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, Text.data(), Wide, &Result[0], Ansi, "?", nullptr);
  return Result;
}

namespace {

// The levels ffmpeg marks its messages with ("[error] ").
const char* const LogLevelNames[] = {"panic", "fatal", "error", "warning", "info", "verbose", "debug", "trace"};

}  // namespace

namespace {

// Where the level's mark of a line begins and ends: after the tags of the part of the run that says the
// message ("[mp4 @ 0x55] [error] ", "[vist#0:0/h264 @ 0x55] [dec:h264 @ 0x55] [warning] "). False for none.
bool FindLevelMark(const std::string& Line, size_t& Begin, size_t& End) {
  for (size_t At = 0; At < Line.size() && Line[At] == '[';) {
    const size_t Close = Line.find("] ", At);
    if (Close == std::string::npos) break;
    const std::string Name = Line.substr(At + 1, Close - At - 1);
    if (std::find(std::begin(LogLevelNames), std::end(LogLevelNames), Name) != std::end(LogLevelNames)) {
      Begin = At;
      End = Close + 2;
      return true;
    }
    At = Close + 2;
  }
  return false;
}

}  // namespace

std::string WithoutLevelMark(const std::string& Line) {
  size_t Begin = 0, End = 0;
  if (FindLevelMark(Line, Begin, End)) return Line.substr(0, Begin) + Line.substr(End);
  // Progress lines are printed without a mark; any other line continues the message before it, whose
  // text (a source's, where the message quotes one) is no word of ffmpeg's own.
  if (TrimBlanks(Line).empty() || IsProgressLine(Line)) return Line;
  return "    " + Line;
}

std::string TOutputTranslator::Relay(const std::string& Line, const std::string& End) {
  const size_t Mark = Line.find(StepMark);
  if (Mark != std::string::npos) {
    // A step that ended in the middle of a line leaves the mark behind its unfinished rest.
    std::string Out = Mark > 0 ? Relay(Line.substr(0, Mark), "\n") : std::string();
    FStep = Line.substr(Mark + sizeof StepMark - 1);
    const size_t Levels = FStep.size() - std::min(FStep.size(), sizeof LevelsMarked - 1);
    FLevels = FStep.compare(Levels, std::string::npos, LevelsMarked) == 0;
    if (FLevels) FStep.erase(Levels);
    FLevelSeen = false;
    FKeysPending.clear();
    FKeysSaidEnd = false;
    const size_t Of = FStep.find(" of ");
    FLastStep = Of == std::string::npos || FStep.substr(0, Of) == FStep.substr(Of + 4);
    if (!FOutput.empty()) Out += OutputDescription(FOutput) + "\n";
    return Out;
  }
  std::string Out = TranslateOutputLine(FUtf8 ? AnsiOfUtf8(Line) : Line, FPaths);
  // Before the step's first marked line, its lines are the encoder's own words as it printed them.
  size_t MarkBegin = 0, MarkEnd = 0;
  if (FLevels && !FLevelSeen) FLevelSeen = FindLevelMark(Out, MarkBegin, MarkEnd);
  if (FLevels && FLevelSeen) Out = WithoutLevelMark(Out);
  if (!FLastStep && IsClosingReportLine(Out)) Out = "avcore: step " + FStep + ": " + Out;
  return Out + End;
}

std::string TOutputTranslator::Feed(const std::string& Chunk) {
  FPending += Chunk;
  std::string Out;
  size_t Begin = 0;  // of the console line under way
  for (size_t I = 0; I < FPending.size();) {
    // Progress keys are taken in where they fell, also between the writes of a console line, in their
    // order with the step marks.
    if (FPending[I] == ProgressMark[0]) {
      const size_t KeysEnd = FPending.find('\n', I);
      if (KeysEnd == std::string::npos) break;
      FeedProgress(FPending.substr(I + 1, KeysEnd - I));
      FPending.erase(I, KeysEnd - I + 1);
      continue;
    }
    if (FPending[I] == '\r' || FPending[I] == '\n') {
      Out += Relay(FPending.substr(Begin, I - Begin), std::string(1, FPending[I]));
      Begin = I + 1;
    }
    ++I;
  }
  FPending.erase(0, Begin);
  return Out;
}

std::string TOutputTranslator::Flush() {
  const size_t Keys = FPending.find(ProgressMark);
  if (Keys != std::string::npos) {
    FeedProgress(FPending.substr(Keys + 1));
    FPending.erase(Keys);
  }
  std::string Out = FPending.empty() ? std::string() : Relay(FPending, std::string());
  FPending.clear();
  return Out;
}

void TOutputTranslator::FeedProgress(const std::string& Chunk) { ReadProgressKeys(Chunk, FKeysPending, FKeysSaidEnd); }

bool TOutputTranslator::StepReachedEnd() const {
  if (!FLastStep || FStep.empty()) return false;
  // A last line without its line end, as the stream ended.
  std::string Pending = FKeysPending;
  bool Said = FKeysSaidEnd;
  ReadProgressKeys("\n", Pending, Said);
  return Said;
}

std::string StepMarkOf(const TArgs& Step, size_t Number, size_t Count) {
  const TArgs LevelOption = {"-loglevel", MarkedLogLevel};
  const bool Levels = std::search(Step.begin(), Step.end(), LevelOption.begin(), LevelOption.end()) != Step.end();
  return StepMark + std::to_string(Number) + " of " + std::to_string(Count) + (Levels ? LevelsMarked : "");
}

int NiceChangeOfClass(unsigned long PriorityClass) {
  // Linux nice values run from 19 (lowest) to -20; Windows' classes spread over most of that range.
  static const std::pair<DWORD, int> Changes[] = {
      {IDLE_PRIORITY_CLASS, 19}, {BELOW_NORMAL_PRIORITY_CLASS, 10}, {ABOVE_NORMAL_PRIORITY_CLASS, -5},
      {HIGH_PRIORITY_CLASS, -10}, {REALTIME_PRIORITY_CLASS, -15},
  };
  for (const auto& C : Changes)
    if (C.first == PriorityClass) return C.second;
  return 0;
}

std::string BuildRunScript(const TBridgePlan& Plan, const std::string& Dir) {
  std::string D = ShellQuote(Dir);
  std::string S;
  S += "#!/bin/sh\n";
  S += "# Runs one conversion for the encoder bridge. Started through setsid: this script and all it\n";
  S += "# starts form one process group, which the watchdog stops when the bridge asks or is gone.\n";
  S += "d=" + D + "\n";
  S += "w=" + ShellQuote(Plan.WorkDir) + "\n";
  // The watchdog removes these folders: never anything but an absolute folder path.
  S += "case \"$d\" in /?*/) ;; *) exit 125 ;; esac\n";
  S += "case \"$w\" in ''|/?*/) ;; *) exit 125 ;; esac\n";
  S += "read -r stat < /proc/$$/stat; set -- ${stat##*) }\n";
  S += "if [ \"$3\" != \"$$\" ]; then echo 'avcore: no process group of its own' >> \"${d}log\"; echo 125 > \"${d}exit\"; exit 125; fi\n";
  // The bridge watches this process: gone without an exit code means the run was killed.
  S += "echo $$ > \"${d}pid\"\n";
  S += "mkfifo \"${d}alive\" || { echo 125 > \"${d}exit\"; exit 125; }\n";
  // The bridge holds the fifo's writing end: a stop line asks the run to stop, and its end of file
  // says that the bridge is gone. Either stops the run: the stop mark keeps further steps from starting
  // and TERM ends the running one (ffmpeg finishes its output first). This shell outlives the TERM of
  // a stop, to write the exit code once the step has ended; when the bridge is gone, nobody reads the
  // code: the shell ends once the step has.
  // A run is stopped once: the fifo's end after a stop line (the bridge ended while ffmpeg finishes)
  // sends no second TERM, which ffmpeg takes for a demand to end at once: it then gives up writing what
  // it has yet to write, an MP4 file's index among it.
  const std::string TermTrap = "trap '[ ! -e \"${d}gone\" ] || exit' TERM;";
  S += TermTrap + "\n";
  S += "( trap '' TERM; stop() { [ ! -e \"${d}stop\" ] || return 0; : > \"${d}stop\"; kill -TERM 0; }\n";
  S += "  while read -r line; do [ \"$line\" != stop ] || stop; done < \"${d}alive\"\n";
  S += "  : > \"${d}gone\"; stop; sleep 1; rm -rf \"$d\" ${w:+\"$w\"}; kill -KILL 0 ) &\n";
  S += "n=0\n";
  S += "while [ ! -e \"${d}go\" ] && [ ! -e \"${d}stop\" ]; do n=$((n + 1)); if [ $n -gt 600 ]; then rm -rf \"$d\" ${w:+\"$w\"}; kill -KILL 0; fi; sleep 0.05; done\n";
  std::string Nice;
  if (Plan.NiceChange) {
    // nice warns and runs the program unchanged where the system refuses the change: only a change
    // that takes is used, so no warning reaches the log.
    const std::string Change = "nice -n " + std::to_string(Plan.NiceChange);
    S += "nice=; if [ \"$(" + Change + " nice 2>/dev/null)\" != \"$(nice)\" ]; then nice='" + Change + "'; fi\n";
    Nice = "$nice ";
  }
  // step PROGRAM ARGS: runs one step in place of its subshell. It looks for the stop mark in its own
  // process, where this shell's trap no longer holds: a stop either finds the step's process (and ends
  // it) or keeps it from starting. The write lock is an aid that a copy of the program folder made with
  // Windows tools cannot run (its run bit is gone): the step then runs without it.
  S += "step() { [ ! -e \"${d}stop\" ] || exit " + std::to_string(StoppedBeforeStepCode) + "; ";
  if (!Plan.WriteLock.empty() && !Plan.Output.empty()) {
    const std::string Lock = ShellQuote(Plan.WriteLock);
    S += "if [ -x " + Lock + " ]; then exec " + Nice + Lock + " " + ShellQuote(Plan.Output) + " \"$@\"; fi; ";
  }
  S += "exec " + Nice + "\"$@\"; }\n";
  S += "rc=0\n";
  for (const TNeededProgram& P : Plan.Needed)
    S += "if [ $rc -eq 0 ] && [ ! -x " + ShellQuote(P.Path) + " ]; then printf '%s\\n' " +
         ShellQuote("avcore: " + P.Reason) + " >> \"${d}log\"; rc=1; fi\n";
  const TArgs ProgressOption = {"-progress", "pipe:1"};
  for (size_t I = 0; I < Plan.Steps.size(); ++I) {
    const TArgs& Step = Plan.Steps[I];
    std::string Line;
    for (const std::string& Arg : Step) Line += " " + ShellQuote(Arg);
    const bool Keys = std::search(Step.begin(), Step.end(), ProgressOption.begin(), ProgressOption.end()) != Step.end();
    S += "if [ $rc -eq 0 ]; then printf '%s\\n' " + ShellQuote(StepMarkOf(Step, I + 1, Plan.Steps.size())) + " >> \"${d}log\"; ";
    if (!Keys) {
      S += "( step" + Line + " ) >> \"${d}log\" 2>&1 < /dev/null || rc=$?; fi\n";
      continue;
    }
    // The step's progress keys, its standard output, go to the log too, each line behind the mark that
    // keeps them apart from its console. The shell and the reader of the keys outlive a stop's TERM, so
    // that the keys of the step's end reach the log; the step itself takes it (or finds the stop mark).
    S += "trap '' TERM; { ( trap - TERM; step" + Line + " ) 2>> \"${d}log\" < /dev/null; echo $? > \"${d}rc\"; } | "
         "while IFS= read -r k; do printf '\\002%s\\n' \"$k\"; done >> \"${d}log\"; " + TermTrap +
         " rc=$(cat \"${d}rc\" 2>/dev/null); [ -n \"$rc\" ] || rc=1; fi\n";
  }
  // No TERM may end mv half way: the bridge waits for the exit code.
  S += "trap '' TERM; echo $rc > \"${d}exit.tmp\"; mv \"${d}exit.tmp\" \"${d}exit\"\n";
  return S;
}
