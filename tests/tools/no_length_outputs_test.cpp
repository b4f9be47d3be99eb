// A stretch of length 0 through the encoder bridge, for every output format: a profile whose time
// control has a start and a Duration of 0 (a user who wants "from 2 s to the end" sets only the start),
// of a sound file and of a clip with picture and sound, and a source with no sample in it under the
// default profile. The encoder ends with 0 and leaves an empty file, a container without a stream, or
// a header that the media library may take for a stream (an MP3 of its header frame alone, an SWF
// file whose header claims ten minutes, a RealMedia file whose stream headers claim an hour, an AMR
// file of its magic number alone). The program's judgement fails each of them, whatever length was
// asked; a stretch of one frame is still a made output.
#include "ConversionCore.h"
#include "DefaultProfiles.h"
#include "EncoderRun.h"
#include "OutputJudge.h"
#include "profiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TStretch {
  const char* Name;
  const char* Source;     // made by make-no-length-sources.sh
  const char* StartTime;  // the profile's time control; null: off (the default profile)
  const char* Duration;
  bool Made;  // the output is a result
};

void PrintTo(const TStretch& S, std::ostream* Os) { *Os << S.Name; }

const TStretch Stretches[] = {
    {"SoundFromTwoSecondsForNone", "tone.wav", "0:00:02.000", "0:00:00.000", false},
    {"ClipFromTwoSecondsForNone", "clip.avi", "0:00:02.000", "0:00:00.000", false},
    {"ASourceWithoutASample", "empty.wav", nullptr, nullptr, false},
    // A stretch of one frame's length is something to see and hear.
    {"ClipFromOneSecondForOneFrame", "clip.avi", "0:00:01.000", "0:00:00.040", true},
};

class NoLengthOutputs : public ::testing::TestWithParam<TStretch> {
protected:
  static void SetUpTestSuite() { MakeJudgedSources(Made, "orv-no-length-", "make-no-length-sources.sh"); }
  static void TearDownTestSuite() { Made.Remove(); }

  // The option string the format's builder makes of a profile with the stretch's time control.
  static std::string ProfileOptions(const TFormatCase& F, const TStretch& S) {
    if (!S.StartTime) return DefaultProfileOptions(F, Made.Folder);
    Options.OutputFormat = static_cast<TOutputFormat>(F.Format);
    TSettingsFields& Fields = OutputFormatInfo(Options.OutputFormat).Fields();
    Fields.Reset();
    Fields.SetText(Fields.IndexOf("EnableTimeControl"), "1");
    Fields.SetText(Fields.IndexOf("StartTime"), S.StartTime);
    Fields.SetText(Fields.IndexOf("Duration"), S.Duration);
    const std::string Profile = Made.Folder + "stretch.pro";
    Fields.Save(Profile);
    std::string Result;
    BuildEncoderOptions(Profile, Result);
    EXPECT_NE(std::string::npos, Result.find(std::string(" -t ") + S.Duration + " -ss " + S.StartTime + " ")) << Result;
    return Result;
  }

  static TMadeSources Made;
  TOutputJudge Judge;
};
TMadeSources NoLengthOutputs::Made;

TEST_P(NoLengthOutputs, AreJudgedByWhatTheyHold) {
  ASSERT_TRUE(Made.Error.empty()) << Made.Error;
  const TStretch& S = GetParam();
  const TConversionTexts Texts;
  for (const TFormatCase& F : DefaultProfileFormats) {
    SCOPED_TRACE(std::string(S.Source) + " to " + F.Ext);
    const std::string Options = ProfileOptions(F, S), Output = Made.Folder + "out" + F.Ext, Source = Made.Folder + S.Source;
    std::string Log;
    ASSERT_EQ(0, RunEncoder(EncoderCommandLine(Source, Options, Output), Log)) << Log;
    const std::string Reason = Judge.Judge(F.Ext, Source, Output, Options, Log);
    if (S.Made) {
      EXPECT_EQ("", Reason) << Log;
    } else if (OutputFileMissingOrEmpty(Output)) {
      EXPECT_EQ(Texts.IDS_MESSAGEBOX_NoOutputFile, Reason);
    } else {
      EXPECT_EQ(Texts.IDS_MESSAGEBOX_NoStreamInOutput, Reason) << Log;
    }
    DeleteFileA(Output.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Stretches, NoLengthOutputs, ::testing::ValuesIn(Stretches),
                         [](const ::testing::TestParamInfo<TStretch>& Info) { return std::string(Info.param.Name); });

}  // namespace
