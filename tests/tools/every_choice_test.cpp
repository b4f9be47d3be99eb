// Every option string that the profile editors' choices make (tools/encoder-options/EditorChoices.h)
// converts a 3-second clip through the encoder bridge, on the command line that the conversion
// driver's own routine makes, into a file that Debian's mediainfo reads as the format's container with
// the streams that the choices ask for, and that the program's own judgement (the conversion driver's)
// takes for a made output: it holds a stream and the length asked.
//
// CI converts a representative part (some 50 strings): few strings that together hold each format's
// every codec value, container variant, disc type and standard, same quality, sound off and a time range. The whole class
// (some 570 conversions, about half an hour) runs beside the suite:
//   scripts/wine-run.sh build/test_tools_every_choice.exe --gtest_also_run_disabled_tests
#include "ASF_ProfileWnd.h"
#include "AVI_ProfileWnd.h"
#include "BridgeCommand.h"
#include "ConversionCore.h"
#include "DefaultProfiles.h"
#include "EditorChoices.h"
#include "EncoderRun.h"
#include "MediaInfoDll.h"
#include "MOV_ProfileWnd.h"
#include "MP4_ProfileWnd.h"
#include "OutputJudge.h"
#include "RM_ProfileWnd.h"
#include "SWF_ProfileWnd.h"
#include "TGP_ProfileWnd.h"
#include "VOB_ProfileWnd.h"
#include "WMV_ProfileWnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace {

std::vector<std::string> WordsOf(const std::string& Text) {
  std::vector<std::string> Words;
  std::istringstream In(Text);
  for (std::string W; In >> W;) Words.push_back(W);
  return Words;
}

std::string ValueAfter(const std::vector<std::string>& Words, const std::string& Option) {
  for (size_t I = 0; I + 1 < Words.size(); ++I)
    if (Words[I] == Option) return Words[I + 1];
  return std::string();
}

// Text split at each Separator (a CR before it dropped), padded with empty parts to at least Count.
std::vector<std::string> SplitAt(const std::string& Text, char Separator, size_t Count = 0) {
  std::vector<std::string> Parts;
  std::istringstream In(Text);
  for (std::string Part; std::getline(In, Part, Separator);) {
    if (!Part.empty() && Part.back() == '\r') Part.pop_back();
    Parts.push_back(Part);
  }
  if (Parts.size() < Count) Parts.resize(Count);
  return Parts;
}

bool HasWord(const std::vector<std::string>& Words, const std::string& Word) {
  return std::find(Words.begin(), Words.end(), Word) != Words.end();
}

// What mediainfo calls the streams of each codec that the builders name: its format name ("|" between
// the names it gives in different containers: some by their code in AVI, Flash video in SWF by the
// standard it follows), and for sound the profile that tells codecs of one format apart.
const std::map<std::string, std::string> VideoFormats = {
    {"msmpeg4", "MPEG-4 Visual"}, {"msmpeg4v2", "MPEG-4 Visual"}, {"xvid", "MPEG-4 Visual|xvid"},
    {"h263", "H.263"},            {"h263p", "H.263"},              {"h264", "AVC"},
    {"ffvhuff", "HuffYUV"},       {"mjpeg", "JPEG"},               {"svq1", "Sorenson 1|svq1"},
    {"flv", "Sorenson Spark|H.263"},    {"mpeg1video", "MPEG Video"},    {"mpeg2video", "MPEG Video"},
    {"wmv1", "WMV1"},             {"wmv2", "WMV2"},                {"rv10", "RealVideo 1"},
};
const std::map<std::string, std::pair<std::string, std::string>> AudioFormats = {
    {"mp2", {"MPEG Audio", "Layer 2"}}, {"mp3", {"MPEG Audio", "Layer 3"}}, {"pcm_s16le", {"PCM", ""}},
    {"pcm_u8", {"PCM", ""}},            {"pcm_s16be", {"PCM", ""}},         {"pcm_alaw", {"ADPCM", ""}},
    {"ac3", {"AC-3", ""}},              {"aac", {"AAC", ""}},               {"amr_nb", {"AMR", "Narrow band"}},
    {"amr_wb", {"AMR", "Wide band"}},
};
// The codecs of the disc targets.
const std::map<std::string, std::pair<std::string, std::string>> TargetCodecs = {
    {"vcd", {"mpeg1video", "mp2"}}, {"svcd", {"mpeg2video", "mp2"}}, {"dvd", {"mpeg2video", "ac3"}}};

// The codecs a string asks for ("" : none).
void CodecsOf(const TChoiceOptions& C, std::string& Video, std::string& Audio) {
  const std::vector<std::string> Words = WordsOf(C.Options);
  const std::string Target = ValueAfter(Words, "-target");
  if (!Target.empty()) {
    const auto& Codecs = TargetCodecs.at(Target.substr(Target.find('-') + 1));
    Video = Codecs.first;
    Audio = Codecs.second;
  } else {
    Video = ValueAfter(Words, "-vcodec");
    Audio = ValueAfter(Words, "-acodec");
    if (Audio.empty() && C.Format == ofMov) Audio = "aac";  // MOV's AAC choice leaves the codec to the container
  }
  if (HasWord(Words, "-an")) Audio.clear();
}

bool IsOneOfNames(const std::string& Name, const std::string& Names) {
  for (const std::string& N : SplitAt(Names, '|'))
    if (N == Name) return true;
  return false;
}

// The last of the names in a mediainfo list ("MPEG-4 Visual", " / H.263": SWF's first stream has none).
std::string LastName(const std::string& List) {
  const size_t Slash = List.rfind(" / ");
  return Slash == std::string::npos ? List : List.substr(Slash + 3);
}

// The driver's judgement of each output, and the shortest output of each format.
TOutputJudge Judge;

// Converts Clip with the choice into Folder and checks the output; the reason it is wrong, or "".
std::string ConvertAndCheck(const TChoiceOptions& C, const std::string& Clip, const std::string& Folder) {
  const TFormatCase& F = DefaultProfileFormats[C.Format];
  const std::string Output = Folder + "out" + C.Ext;
  std::string Log;
  const int Code = RunEncoder(
      BuildEncoderCommandLine(std::string(ORV_PROGRAM_DIR) + "avcore.dll", Clip, C.Options, Output), Log);
  std::string Video, Audio;
  CodecsOf(C, Video, Audio);
  const bool Range = HasWord(WordsOf(C.Options), "-t");

  // One look at the output: mediainfo's general line, its sound line, and the duration in ms (from
  // ffprobe where mediainfo gives none: raw AAC and wide-band AMR files).
  const std::string File = ShellQuote(UnixPathOf(Output));
  const std::string Look = RunUnixCommand(
      "printf '%s\\n' \"$(mediainfo --Inform='General;%Format%|%VideoCount%|%AudioCount%|%Video_Format_List%|"
      "%Audio_Format_List%' " + File + ")\" \"$(mediainfo --Inform='Audio;%Format%|%Format_Profile%' " + File + ")\"; "
      "d=$(mediainfo --Inform='General;%Duration%' " + File + "); [ -n \"$d\" ] || "
      "d=$(ffprobe -v error -show_entries format=duration -of csv=p=0 " + File + " | awk '{ print int($1 * 1000) }'); "
      "echo \"$d\"").Output;
  const std::vector<std::string> Lines = SplitAt(Look, '\n', 3);
  const std::vector<std::string> Fields = SplitAt(Lines[0], '|', 5);

  std::string Wrong;
  const std::string VideoCount = F.Video ? (C.Format == ofSwf ? "2" : "1") : "";  // mediainfo counts SWF's twice
  if (Code != 0) Wrong += "exit code " + std::to_string(Code) + "; ";
  if (Fields[0] != F.Container) Wrong += "container " + Fields[0] + " (want " + F.Container + "); ";
  if (Fields[1] != VideoCount) Wrong += "video streams " + Fields[1] + " (want " + VideoCount + "); ";
  if (Fields[2] != (Audio.empty() ? "" : "1")) Wrong += "sound streams " + Fields[2] + "; ";
  if (F.Video && !Video.empty() && !IsOneOfNames(LastName(Fields[3]), VideoFormats.at(Video)))
    Wrong += "video " + Fields[3] + " (want " + VideoFormats.at(Video) + "); ";
  if (!Audio.empty()) {
    const auto& Want = AudioFormats.at(Audio);
    const std::vector<std::string> Said = SplitAt(Lines[1], '|', 2);
    if (Said[0] != Want.first || (!Want.second.empty() && Said[1] != Want.second))
      Wrong += "sound " + Lines[1] + " (want " + Want.first + "|" + Want.second + "); ";
  }
  // The program's own judgement of an output that the encoder made with an exit code of 0: it holds a
  // stream and the length asked.
  if (Code == 0) {
    const std::string Failure = Judge.Judge(std::string("to ") + F.Ext, Clip, Output, C.Options, Log);
    if (!Failure.empty()) Wrong += "the program fails it: " + Failure + "; ";
  }
  // The clip lasts 3 s; the range takes 1 s of it.
  const int Wanted = Range ? 1000 : 3000;
  if (Lines[2].empty() || std::abs(atoi(Lines[2].c_str()) - Wanted) > 300)
    Wrong += "duration " + Lines[2] + " ms (want about " + std::to_string(Wanted) + "); ";
  DeleteFileA(Output.c_str());
  return Wrong.empty() ? Wrong : Wrong + "\n" + Log;
}

// The marks of a string that the representative part must hold: per format, each codec value, output
// extension, container variant, disc type and television standard, and per container variant same
// quality, sound off and a time range.
std::set<std::string> MarksOf(const TChoiceOptions& C) {
  const std::vector<std::string> Words = WordsOf(C.Options);
  const std::string Format = std::to_string(C.Format) + " ", Container = Format + "-f " + ValueAfter(Words, "-f");
  std::string Video, Audio;
  CodecsOf(C, Video, Audio);
  std::set<std::string> Marks = {Format + "ext " + C.Ext, Format + "video " + Video, Format + "audio " + Audio, Container};
  const std::string Target = ValueAfter(Words, "-target");
  if (!Target.empty()) {
    Marks.insert(Format + "disc " + Target.substr(Target.find('-') + 1));
    Marks.insert(Format + "standard " + Target.substr(0, Target.find('-')));
  }
  for (const char* Flag : {"-sameq", "-an", "-t"})
    if (HasWord(Words, Flag)) Marks.insert(Container + " " + Flag);
  return Marks;
}

// The fewest strings (chosen greedily, in the order made) that hold every mark of the class.
std::vector<TChoiceOptions> RepresentativePart(const std::vector<TChoiceOptions>& All) {
  std::set<std::string> Missing;
  for (const TChoiceOptions& C : All)
    for (const std::string& M : MarksOf(C)) Missing.insert(M);
  std::vector<TChoiceOptions> Part;
  while (!Missing.empty()) {
    size_t Best = 0, BestCount = 0;
    for (size_t I = 0; I < All.size(); ++I) {
      size_t Count = 0;
      for (const std::string& M : MarksOf(All[I])) Count += Missing.count(M);
      if (Count > BestCount) Best = I, BestCount = Count;
    }
    for (const std::string& M : MarksOf(All[Best])) Missing.erase(M);
    Part.push_back(All[Best]);
  }
  return Part;
}

class EveryChoice : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Folder = MakeScratchFolder("orv-every-choice-");
    Clip = Folder + "clip.avi";
    SetupError = MakeTestClip(Clip);
    if (SetupError.empty() && !LoadMediaInfoDll(ORV_PROGRAM_DIR)) SetupError = MediaInfoDllError();
    All = EveryEditorChoice(Folder);
  }
  static void TearDownTestSuite() { RemoveScratchFolder(Folder); }
  void SetUp() override { ASSERT_EQ("", SetupError); }

  // Converts each; one failure per string that went wrong, and how many did not.
  static void ConvertEach(const std::vector<TChoiceOptions>& Choices) {
    size_t Converted = 0;
    for (const TChoiceOptions& C : Choices) {
      const std::string Wrong = ConvertAndCheck(C, Clip, Folder);
      if (Wrong.empty())
        ++Converted;
      else
        ADD_FAILURE() << "format " << int(C.Format) << " " << C.Ext << " [" << C.Options << "] from " << C.Choices << ": "
                      << Wrong;
    }
    std::printf("%u of %u option strings converted\n", unsigned(Converted), unsigned(Choices.size()));
    Judge.Print();
  }

  static std::string Folder, Clip, SetupError;
  static std::vector<TChoiceOptions> All;
};
std::string EveryChoice::Folder, EveryChoice::Clip, EveryChoice::SetupError;
std::vector<TChoiceOptions> EveryChoice::All;

// The choice table offers what the editor windows offer: as many codecs, device types and phone families.
TEST_F(EveryChoice, TheChoicesAreTheEditorsLists) {
  std::map<std::pair<int, std::string>, int> Count;
  for (const TFormatChoices& F : EditorChoices())
    for (const TEditorChoice& C : F.Choices) Count[{F.Format, C.Key}] = C.Count;
  const std::pair<TOutputFormat, const TVideoEditorSpec*> Editors[] = {
      {ofAVI, &TfrmAVIProfile::Spec()}, {ofMP4, &TfrmMp4Profile::Spec()}, {ofMov, &TfrmMovProfile::Spec()},
      {ofWmv, &TfrmWmvProfile::Spec()}, {ofRm, &TfrmRMProfile::Spec()},   {ofSwf, &TfrmSwfProfile::Spec()},
      {ofVob, &TfrmVobProfile::Spec()}, {ofAsf, &TfrmAsfProfile::Spec()},
  };
  for (const auto& E : Editors) {
    SCOPED_TRACE(int(E.first));
    EXPECT_EQ(int(E.second->VideoCodecs.size()), (Count[{E.first, "VideoCodec"}]));
    EXPECT_EQ(int(E.second->AudioCodecs.size()), (Count[{E.first, "AudioCodec"}]));
  }
  for (const TTGPCodecGroup::TList& L : TTGPCodecGroup::Lists())
    EXPECT_EQ(int(L.Items.size()), (Count[{ofTGP, L.FieldKey}])) << L.FieldKey;
  EXPECT_EQ(16u, EditorChoices().size());
}

// The class holds each kind of string the editors make: among them the Sony Ericsson type's default
// (MS-MPEG4 in 3GP), the PSP type without sound, the 3gp2 type's own extension and every disc target.
TEST_F(EveryChoice, TheClassHoldsEveryKindOfString) {
  std::set<std::string> Strings;
  for (const TChoiceOptions& C : All) Strings.insert(C.Ext + " " + C.Options);
  for (const char* Expected : {
           ".3gp -y -f 3gp -vcodec msmpeg4 -s 176x144 -b 144k -r 25 -aspect 11:9 -acodec aac -ac 2 -ab 56 -ar 22050 ",
           ".3g2 -y -f 3gp -vcodec msmpeg4 -s 176x144 -b 144k -r 25 -aspect 11:9 -acodec aac -ac 2 -ab 56 -ar 22050 ",
           ".mp4 -y -f psp -vcodec h264 -s 320x240 -b 1200k -r 25 -an ",
           ".avi -y -f avi  -t 0:00:01.000 -ss 0:00:00.500 -sameq -vcodec h263 -s 352x288 -b 1080k -r 25 -an ",
           ".mpg -y -target film-svcd ",
           ".mpg -y -target pal-dvd -b 6000k -ab 384 ",
       })
    EXPECT_EQ(1u, Strings.count(Expected)) << Expected;
  std::set<std::string> Targets;
  for (const TChoiceOptions& C : All) {
    const std::string Target = ValueAfter(WordsOf(C.Options), "-target");
    if (!Target.empty()) Targets.insert(Target);
  }
  EXPECT_EQ(9u, Targets.size());
}

// Every string as the bridge translates it: each that writes a picture is given an 8-bit picture form
// (so a codec that a builder names one day is not missed); each WAV file of a source whose length is
// unknown keeps room for the 64-bit header, unless a time range bounds it, and none of a short source
// gets that room.
TEST_F(EveryChoice, EachStringGetsTheBridgesOutputForms) {
  TSourceInfo Short;  // the test clip's sound
  Short.Known = Short.Video = Short.Audio = true;
  Short.DurationUs = 3040000;
  Short.SampleRate = 44100;
  Short.Channels = 2;
  size_t Pictures = 0, WavWithRoom = 0;
  for (const TChoiceOptions& C : All) {
    SCOPED_TRACE(C.Ext + " " + C.Options);
    const TArgs Translated = TranslateOptions(SplitCommandLine("-i in.avi " + C.Options + " out" + C.Ext));
    TArgs Args = Translated;
    TranslateSameQuality(Args);
    FitToEncoders(Args, TSourceInfo());
    SetOutputForms(Args);
    const std::string Form = ValueAfter(Args, "-pix_fmt");
    if (C.Format >= ofAac) {
      EXPECT_EQ("", Form);
    } else {
      EXPECT_TRUE(Form == "yuv420p" || Form == "yuvj420p" || Form == "yuv410p") << Form;
      ++Pictures;
    }
    if (C.Format != ofWav) {
      EXPECT_EQ("", ValueAfter(Args, "-rf64"));
    } else if (ValueAfter(Args, "-t").empty()) {
      EXPECT_EQ("auto", ValueAfter(Args, "-rf64"));
      ++WavWithRoom;
    }
    TArgs OfShort = Translated;
    TranslateSameQuality(OfShort);
    FitToEncoders(OfShort, Short);
    SetOutputForms(OfShort, Short);
    EXPECT_EQ("", ValueAfter(OfShort, "-rf64"));
  }
  EXPECT_GT(Pictures, 400u);
  EXPECT_GT(WavWithRoom, 0u);
}

TEST_F(EveryChoice, ARepresentativePartConverts) {
  const std::vector<TChoiceOptions> Part = RepresentativePart(All);
  std::printf("%u representative of %u option strings\n", unsigned(Part.size()), unsigned(All.size()));
  ConvertEach(Part);
}

// The whole class, beside the suite (see the top of this file).
TEST_F(EveryChoice, DISABLED_EveryOptionStringConverts) { ConvertEach(All); }

}  // namespace
