// The whole road with the real encoder: real media made by Debian's ffmpeg are added to the main
// window's list, a format and a profile of our own are chosen, Convert runs the batch through the
// encoder bridge ("avcore.dll", which runs Debian's ffmpeg), and Debian's mediainfo checks what came out.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "AppTestKit.h"
#include "EndToEndKit.h"
#include "ConversionDriver.h"
#include "ConversionCore.h"
#include "ConversionFiles.h"
#include "FakeConversionHost.h"
#include "FileUtils.h"
#include "LoopAction.h"
#include "MainWnd.h"
#include "MediaInfoDll.h"
#include "MultiLanguages.h"
#include "ProfileLists.h"
#include "ProgressWnd.h"
#include "Prompter.h"
#include "Strings.h"
#include "TempDir.h"
#include "TimeText.h"
#include "UnixShell.h"
#include "globals.h"
#include "profiles.h"

namespace {

// A tag's name that reads like ffmpeg's closing report: ffmpeg lists a source's tags under its output.
const char* const ReportLikeTag =
    "video:100kB audio:10kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead";

// Sources made once for the whole file: clip.avi (320x240 test picture with a sine tone, MPEG-4 video
// and MP3 audio), tone.wav (the tone alone) and silent.avi (the picture alone), two seconds each;
// empty.wav, a WAV file without a single sample; long-tone.wav, 800 seconds of a tone at 8 kHz;
// long.avi, a small picture for twenty minutes, whose conversion lasts long enough to act while it
// runs; and tagged.mp4, the same in an MP4 file whose tag reads like an encoder's closing report.
const std::string& MediaFolder() {
  const std::string gen = "ffmpeg -nostdin -v error -y ";
  const std::string tone = "-f lavfi -i sine=frequency=440:sample_rate=44100 -t 2 ";
  static const TMediaFolder media(
      "orv-e2e-",
      gen + "-f lavfi -i testsrc=size=320x240:rate=25 " + tone + "-c:v mpeg4 -b:v 300k -c:a libmp3lame -b:a 96k -ac 2 clip.avi && " +
          gen + tone + "-c:a pcm_s16le -ac 1 tone.wav && " + gen + "-f lavfi -i testsrc=size=320x240:rate=25 -t 2 " +
          "-c:v mpeg4 -b:v 300k silent.avi && " + gen + "-f lavfi -i sine=frequency=440:sample_rate=44100 -t 0 " +
          "-c:a pcm_s16le empty.wav && " + gen + "-f lavfi -i sine=sample_rate=8000:duration=800 " +
          "-c:a pcm_s16le long-tone.wav && " + gen + "-f lavfi -i testsrc=size=160x120:rate=5 -t 1200 " +
          "-c:v mpeg4 -b:v 50k long.avi && " + gen + "-f lavfi -i testsrc=size=160x120:rate=5 -t 1200 -c:v libx264 " +
          "-metadata " + ShellQuote(std::string(ReportLikeTag) + "=x") + " -movflags use_metadata_tags tagged.mp4");
  return media.Folder();
}

// The profile keys of a time range.
std::vector<std::pair<const char*, const char*>> TimeRange(const char* start, const char* length) {
  return {{"EnableTimeControl", "1"}, {"StartTime", start}, {"Duration", length}};
}

const TEndToEndCase Cases[] = {
    {"clip.avi", ofAVI, ".avi", "Small",
     {{"VideoCodec", "0"}, {"VideoSizeUseSourceDivX", "0"}, {"VideoWidthDivX", "176"}, {"VideoHeightDivX", "144"}},
     "AVI", "1|1", "176x144", 0},
    {"tone.wav", ofMp3, ".mp3", "One second",
     TimeRange("0:00:00.000", "0:00:01.000"),
     "MPEG Audio", "|1", "", 1000},
};

// Converted durations may differ from the source's by the container's and codec's granularity
// (frames of 40 ms, MP3 frames of 26 ms and the encoder's padding).
const int DurationToleranceMs = 150;

}  // namespace

// Both batches run in one main window, one after the other, as a user would convert them.
TEST_F(ConversionEndToEnd, VideoAndAudioConvertThroughTheBridgeIntoWhatTheProfilesAsk) {
  ASSERT_TRUE(CreateProfileDirs());
  for (const TEndToEndCase& c : Cases) SaveProfile(c);
  const std::string outDir = dir / "out\\";
  form = new TfrmMain(Application);
  form->Show();
  form->txtOutputDir->SetText(outDir);

  for (const TEndToEndCase& c : Cases) {
    SCOPED_TRACE(c.Source);
    const std::string source = dir / c.Source;
    ASSERT_TRUE(CopyFileA((MediaFolder() + c.Source).c_str(), source.c_str(), FALSE));
    const std::string output = outDir + ChangeFileExt(c.Source, c.Ext);
    form->AddFiles({source});
    ASSERT_EQ(Captions(), std::vector<std::string>{source}) << "the list refused the source";
    prompter.Prompts.clear();
    prompter.Answers = {mrYes};  // "Create directory?" for the output folder that is missing at first
    ASSERT_TRUE(ConvertListWith(c));

    EXPECT_EQ(frmProgress, nullptr);
    EXPECT_FALSE(form->Driver()->Batch().ErrorOccurred());
    EXPECT_EQ(form->Driver()->Batch().Progress.FilesDone, 1);
    for (const TPrompt& p : prompter.Prompts)
      EXPECT_EQ(p.Text, IDS_MESSAGEBOX_SureToCreateDir) << "nothing else is asked";
    EXPECT_EQ(Captions(), std::vector<std::string>{});
    EXPECT_TRUE(Exists(source)) << "the source is kept";
    ASSERT_TRUE(Exists(output));

    const std::vector<std::string> says =
        MediainfoSays({{source, "General;%Duration%"},
                       {output, "General;%Format%"},
                       {output, "General;%VideoCount%|%AudioCount%"},
                       {output, "Video;%Width%x%Height%"},
                       {output, "General;%Duration%"}});
    EXPECT_EQ(says[1], c.Container);
    EXPECT_EQ(says[2], c.Streams);
    EXPECT_EQ(says[3], c.FrameSize);
    const int expectedMs = c.LimitMs ? c.LimitMs : Milliseconds(says[0]);
    EXPECT_GT(expectedMs, 0) << says[0];
    EXPECT_NEAR(Milliseconds(says[4]), expectedMs, DurationToleranceMs) << says[4];
    // The encoder's own lines reached the parser: the duration it read (cut to the profile's limit)
    // and a last position at the end of the file.
    EXPECT_NEAR(form->Driver()->Batch().Progress.DurationMs, expectedMs, DurationToleranceMs);
    EXPECT_NEAR(form->Driver()->Batch().Progress.TimeMs, expectedMs, DurationToleranceMs);
    EXPECT_GE(form->Driver()->Batch().Progress.FilePercent, 90);
  }
  EXPECT_EQ(prompter.Prompts.size(), 0u) << "the output folder exists for the second batch";
}

// A clip without sound, as a user converts it: to 3GP (whose sound would be AMR) it gives its picture
// alone; to MP3 it cannot be converted, and the message says so in the encoder's words, with no output
// left under the file's name.
TEST_F(ConversionEndToEnd, AClipWithoutSoundConvertsToWhatCanHoldItsPicture) {
  ASSERT_TRUE(CreateProfileDirs());
  const TEndToEndCase plain3gp = {"silent.avi", ofTGP, ".3gp", "Plain", {}, "MPEG-4", "1|", "176x144", 0};
  const TEndToEndCase plainMp3 = {"silent.avi", ofMp3, ".mp3", "Plain", {}, "", "", "", 0};
  SaveProfile(plain3gp);
  SaveProfile(plainMp3);
  const std::string outDir = dir / "out\\";
  CreateDirectoryA(outDir.c_str(), nullptr);
  const std::string source = dir / "silent.avi";
  ASSERT_TRUE(CopyFileA((MediaFolder() + "silent.avi").c_str(), source.c_str(), FALSE));
  form = new TfrmMain(Application);
  form->Show();
  form->txtOutputDir->SetText(outDir);

  for (const TEndToEndCase* c : {&plain3gp, &plainMp3}) {
    SCOPED_TRACE(c->Ext);
    form->AddFiles({source});
    ASSERT_EQ(Captions(), std::vector<std::string>{source}) << "the list refused the source";
    prompter.Prompts.clear();
    ASSERT_TRUE(ConvertListWith(*c));
    const std::string output = outDir + ChangeFileExt("silent.avi", c->Ext);
    if (*c->Container) {
      EXPECT_FALSE(form->Driver()->Batch().ErrorOccurred());
      EXPECT_TRUE(prompter.Prompts.empty());
      EXPECT_EQ(Captions(), std::vector<std::string>{});
      const std::vector<std::string> says = MediainfoSays({{output, "General;%Format%"},
                                                           {output, "General;%VideoCount%|%AudioCount%"},
                                                           {output, "Video;%Width%x%Height%"}});
      EXPECT_EQ(says[0], c->Container);
      EXPECT_EQ(says[1], c->Streams);
      EXPECT_EQ(says[2], c->FrameSize);
    } else {
      EXPECT_TRUE(form->Driver()->Batch().ErrorOccurred());
      EXPECT_EQ(Captions(), std::vector<std::string>{source}) << "the failed file stays in the list";
      EXPECT_FALSE(Exists(output));
      ASSERT_EQ(prompter.Prompts.size(), 1u);
      EXPECT_EQ(prompter.Prompts[0].Text,
                IDS_MESSAGEBOX_AnErrorOccurred + "\r\n\r\n" + IDS_MESSAGEBOX_FailedFiles +
                    "\r\nsilent.avi: avcore: the source has no sound stream, and MP3 files hold only sound: it "
                    "cannot be converted to MP3.");
    }
    EXPECT_TRUE(Exists(source)) << "the source is kept";
  }
}

// A profile whose time range has no length (only its start set) would leave the encoder nothing to
// convert: Convert names the profile and runs nothing; the source and its entry stay as they were.
TEST_F(ConversionEndToEnd, ATimeRangeOfNoLengthIsNamedBeforeAnythingRuns) {
  ASSERT_TRUE(CreateProfileDirs());
  const std::vector<std::pair<const char*, const char*>> noLength = TimeRange("0:00:01.000", "0:00:00.000");
  const TEndToEndCase cases[] = {{"clip.avi", ofMP4, ".mp4", "Nothing", noLength, "", "", "", 0},
                                 {"clip.avi", ofAVI, ".avi", "Nothing", noLength, "", "", "", 0}};
  const std::string outDir = dir / "out\\";
  CreateDirectoryA(outDir.c_str(), nullptr);
  for (const TEndToEndCase& empty : cases) {
    SCOPED_TRACE(empty.Ext);
    const std::string source = dir / empty.Source;
    ASSERT_NO_FATAL_FAILURE(ConvertAloneWithDeleteOn(empty, source, outDir));

    EXPECT_FALSE(form->Driver()->BatchFinished()) << "a batch ran";
    ASSERT_EQ(Captions(), std::vector<std::string>{source});
    EXPECT_EQ(form->lsvFileName->Item(0)->GetImageIndex(), 0) << "not marked: nothing ran";
    EXPECT_FALSE(Exists(outDir + ChangeFileExt(empty.Source, empty.Ext)));
    EXPECT_TRUE(Exists(source));
    ASSERT_EQ(prompter.Prompts.size(), 1u);
    EXPECT_EQ(prompter.Prompts[0].Text, FormatText(IDS_MESSAGEBOX_ProfileRangeEmpty, {"Nothing"}));
    form->Free();
    form = nullptr;
  }
}

// An output that holds nothing, made from a source without a single sample (the list knows no length
// for it, so nothing can be said before the batch): the encoder ends well and leaves an MP4 that holds
// no stream, an AVI whose streams are declared and empty, or an MP3 of its header frame alone (which
// the media library takes for a frame of sound). That is a failed conversion: the message
// names the file and says why, the output is gone and the entry stays, marked as failed, and the source
// stays though "delete source" is on.
TEST_F(ConversionEndToEnd, AnOutputThatHoldsNothingIsAFailedConversion) {
  ASSERT_TRUE(CreateProfileDirs());
  const TEndToEndCase cases[] = {{"empty.wav", ofMP4, ".mp4", "Plain", {}, "", "", "", 0},
                                 {"empty.wav", ofAVI, ".avi", "Plain", {}, "", "", "", 0},
                                 {"empty.wav", ofMp3, ".mp3", "Plain", {}, "", "", "", 0}};
  const std::string outDir = dir / "out\\";
  CreateDirectoryA(outDir.c_str(), nullptr);
  for (const TEndToEndCase& empty : cases) {
    SCOPED_TRACE(empty.Ext);
    const std::string source = dir / empty.Source;
    ASSERT_NO_FATAL_FAILURE(ConvertAloneWithDeleteOn(empty, source, outDir));

    EXPECT_TRUE(form->Driver()->Batch().ErrorOccurred());
    EXPECT_EQ(form->Driver()->Batch().Progress.FilesDone, 0);
    ASSERT_EQ(Captions(), std::vector<std::string>{source}) << "the failed file stays in the list";
    EXPECT_EQ(form->lsvFileName->Item(0)->GetImageIndex(), 1) << "marked as failed";
    const std::string output = outDir + ChangeFileExt(empty.Source, empty.Ext);
    EXPECT_FALSE(Exists(output)) << "the output without a stream is left";
    EXPECT_TRUE(Exists(source));
    ASSERT_EQ(prompter.Prompts.size(), 1u);
    EXPECT_EQ(prompter.Prompts[0].Text, IDS_MESSAGEBOX_AnErrorOccurred + "\r\n\r\n" + IDS_MESSAGEBOX_FailedFiles +
                                            "\r\n" + empty.Source + ": " + IDS_MESSAGEBOX_NoStreamInOutput);
    form->Free();
    form = nullptr;
  }
}

// A sound of more than ten minutes to a Flash file, "delete the source" on: the encoder leaves the
// header's claim of ten minutes in a Flash file of sound alone, and the output is measured by the sound
// it holds: it is converted, and the source goes.
TEST_F(ConversionEndToEnd, ASoundLongerThanTenMinutesConvertsToAFlashFile) {
  ASSERT_TRUE(CreateProfileDirs());
  const TEndToEndCase toFlash = {"long-tone.wav", ofSwf, ".swf", "Plain", {}, "", "", "", 0};
  const std::string outDir = dir / "out\\", source = dir / toFlash.Source;
  CreateDirectoryA(outDir.c_str(), nullptr);
  ASSERT_NO_FATAL_FAILURE(ConvertAloneWithDeleteOn(toFlash, source, outDir));

  EXPECT_FALSE(form->Driver()->Batch().ErrorOccurred());
  EXPECT_EQ(form->Driver()->Batch().Progress.FilesDone, 1);
  EXPECT_EQ(Captions(), std::vector<std::string>{});
  EXPECT_TRUE(prompter.Prompts.empty());
  const std::string output = outDir + "long-tone.swf";
  ASSERT_TRUE(Exists(output));
  EXPECT_FALSE(Exists(source)) << "deleted with its output there";
  const std::vector<std::string> says = MediainfoSays({{output, "General;%Duration%"}, {output, "Audio;%Format%"}});
  EXPECT_EQ(says[0], "600000") << "the header's claim";
  EXPECT_EQ(says[1], "MPEG Audio");
  EXPECT_NEAR(LookAtOutput(output).DurationMs, 800000, DurationToleranceMs);
}

// A profile whose time range starts after the clip's end, for a sound format whose encoder writes a
// header alone (MP3) and for one whose encoder writes nothing (AAC), with "delete the source" on: the
// file fails before its encoder starts, said by name with the range's start and the source's length;
// no output is made, the entry stays marked and the source stays.
TEST_F(ConversionEndToEnd, ATimeRangePastTheEndFailsBeforeTheEncoderStarts) {
  ASSERT_TRUE(CreateProfileDirs());
  const std::vector<std::pair<const char*, const char*>> pastTheEnd = TimeRange("0:00:10.000", "0:00:01.000");
  const TEndToEndCase cases[] = {{"clip.avi", ofMp3, ".mp3", "Past the end", pastTheEnd, "", "", "", 0},
                                 {"clip.avi", ofAac, ".aac", "Past the end", pastTheEnd, "", "", "", 0}};
  const std::string outDir = dir / "out\\";
  CreateDirectoryA(outDir.c_str(), nullptr);
  const std::string source = dir / "clip.avi";
  ASSERT_TRUE(CopyFileA((MediaFolder() + "clip.avi").c_str(), source.c_str(), FALSE));
  for (const TEndToEndCase& c : cases) SaveProfile(c);
  ASSERT_NO_FATAL_FAILURE(ListAloneWithDeleteOn(source, outDir));
  const int64_t clipMs = ListedDurationMs(form->FileDurationText(0));
  ASSERT_GT(clipMs, 1900);
  for (const TEndToEndCase& c : cases) {
    SCOPED_TRACE(c.Ext);
    prompter.Prompts.clear();
    ASSERT_TRUE(ConvertListWith(c));

    EXPECT_TRUE(form->Driver()->Batch().ErrorOccurred());
    ASSERT_EQ(Captions(), std::vector<std::string>{source}) << "the failed file stays in the list";
    EXPECT_EQ(form->lsvFileName->Item(0)->GetImageIndex(), 1) << "marked as failed";
    EXPECT_TRUE(Exists(source));
    EXPECT_FALSE(Exists(outDir + ChangeFileExt("clip.avi", c.Ext)));
    ASSERT_EQ(prompter.Prompts.size(), 1u);
    EXPECT_EQ(prompter.Prompts[0].Text, IDS_MESSAGEBOX_AnErrorOccurred + "\r\n\r\n" + IDS_MESSAGEBOX_FailedFiles +
                                            "\r\nclip.avi: The profile's time range starts at 0:00:10.000, but the "
                                            "source lasts only " + MillisecondsToTimeText(clipMs) + ".");
  }
}

// The world changes while the real encoder converts a file, with "delete the source" on: the source
// grows (a recording another program still writes), is replaced by a newer version, or the encoder is
// ended from outside. Each is a failed file named with what happened; its source stays as it is now,
// and no output is taken for a result.
TEST_F(ConversionEndToEnd, WhatChangesWhileTheEncoderRunsIsSaidAndNoSourceIsLost) {
  ASSERT_TRUE(CreateProfileDirs());
  const TEndToEndCase plainAvi = {"", ofAVI, ".avi", "Plain", {}, "", "", "", 0};
  SaveProfile(plainAvi);
  const std::string outDir = dir / "out\\";
  CreateDirectoryA(outDir.c_str(), nullptr);
  const std::string source = dir / "film.avi", output = outDir + "film.avi";
  const std::string unixSource = ShellQuote(UnixPathOf(source));
  bool refused = false;
  struct TCase {
    const char* Name;
    std::function<void()> Change;  // through Windows, while the encoder runs
    // A Linux command, run on the Linux side as soon as ffmpeg has written the first 100 kB of its
    // file: ffmpeg converts long.avi in seconds, and its progress may reach the program only after that.
    std::string LinuxChange;
    bool OutputKept;
    std::string Said;  // the message holds this line
  };
  const std::string newer = ShellQuote(UnixPathOf(dir / "newer.avi"));
  // The pattern names this test's output but does not match the shell that runs pkill.
  const std::string ffmpeg = ShellQuote(StringReplaceAll(UnixPathOf(WorkingNameOf(output)), ".orvane-", "[.]orvane-"));
  const TCase cases[] = {
      // Through Windows the source is held: a recording that would go on writing it is refused.
      {"a recording that would go on through Windows",
       [&] {
         refused = CreateFileA(source.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr) ==
                   INVALID_HANDLE_VALUE;
       },
       "", true, ""},
      // A Linux program is no Windows program: nothing stops it.
      {"a recording written on outside Wine", [] {}, "head -c 1048576 /dev/zero >> " + unixSource, false,
       "\r\nfilm.avi: " + IDS_MESSAGEBOX_SourceChanged},
      // Removed outside Wine: ffmpeg read on the file it had open, so the output is whole and kept.
      {"removed outside Wine", [] {}, "rm -f " + unixSource, true,
       "\r\nfilm.avi: " + IDS_MESSAGEBOX_SourceRemovedMeanwhile},
      {"a newer version moved over it outside Wine", [] {}, "mv -f " + newer + " " + unixSource, true,
       "\r\nfilm.avi: " + IDS_MESSAGEBOX_SourceReplacedMeanwhile},
      {"the encoder ended from outside", [] {}, "pkill -KILL -f " + ffmpeg, false,
       "\r\nfilm.avi: " + FormatText(IDS_MESSAGEBOX_EncoderEndedEarly, {""}).substr(0, 40)},
  };
  // The Linux change waits in a script of its own: a command line that named the working file would be
  // taken for ffmpeg's.
  const std::string working = ShellQuote(UnixPathOf(WorkingNameOf(output)));
  const auto armLinuxChange = [&](const std::string& command) {
    const std::string script = "n=0; until [ \"$(stat -c %s " + working + " 2>/dev/null || echo 0)\" -gt 100000 ]; do " +
                               "n=$((n + 1)); [ $n -lt 12000 ] || exit; sleep 0.01; done; " + command + "\n";
    ASSERT_TRUE(WriteWholeFile(dir / "change.sh", script));
    const TUnixCommandResult run =
        RunUnixCommand("( sh " + ShellQuote(UnixPathOf(dir / "change.sh")) + " ) > /dev/null 2>&1 < /dev/null &");
    ASSERT_TRUE(run.Finished && run.ExitCode == 0) << run.Output;
  };
  OpenMainWindow(outDir, true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(CopyFileA((MediaFolder() + "long.avi").c_str(), source.c_str(), FALSE));
    const std::string before = ReadWholeFile(source);
    form->AddFiles({source});
    ASSERT_EQ(Captions(), std::vector<std::string>{source}) << "the list refused the source";
    prompter.Prompts.clear();
    refused = false;
    CopyFileA((MediaFolder() + "clip.avi").c_str(), (dir / "newer.avi").c_str(), FALSE);
    if (!c.LinuxChange.empty()) {
      ASSERT_NO_FATAL_FAILURE(armLinuxChange(c.LinuxChange));
    }
    TLoopAction change([&] { return frmProgress && form->Driver()->Batch().Progress.TimeMs > 0; }, c.Change, [] {
      if (frmProgress) frmProgress->btnCancel->Click();
    }, 120000);
    ASSERT_TRUE(ConvertListWith(plainAvi));
    ASSERT_TRUE(change.Acted()) << "the conversion ended before anything changed";
    // What an encoder ended from outside wrote stays under its working name, named; nothing else does.
    const bool endedEarly = std::string(c.Name) == "the encoder ended from outside";
    EXPECT_EQ(endedEarly, Exists(WorkingNameOf(output)));
    if (endedEarly) {
      EXPECT_NE(std::string::npos, prompter.Prompts.empty() ? std::string::npos
                                                            : prompter.Prompts[0].Text.find(FormatText(
                                                                  IDS_MESSAGEBOX_UnfinishedLeftAs,
                                                                  {ExtractFileName(WorkingNameOf(output))})));
      DeleteFileA(WorkingNameOf(output).c_str());
    }
    if (c.Said.empty()) {  // refused: converted, and deleted as asked
      EXPECT_TRUE(refused);
      EXPECT_TRUE(prompter.Prompts.empty()) << prompter.Prompts[0].Text;
      EXPECT_FALSE(Exists(source));
      EXPECT_TRUE(Exists(output));
      DeleteFileA(output.c_str());
      continue;
    }
    const bool removed = std::string(c.Name) == "removed outside Wine";
    EXPECT_EQ(!removed, Exists(source)) << "what is under the source's name stays";
    EXPECT_EQ(c.OutputKept, Exists(output)) << "an output is kept only when made from the file held all along";
    if (c.OutputKept) {
      EXPECT_EQ(Captions(), std::vector<std::string>{}) << "converted: its entry goes";
      const std::string streams = MediainfoSays({{output, "General;%VideoCount%|%Duration%"}})[0];
      EXPECT_EQ(0u, streams.find("1|")) << "a whole output: " << streams;
      EXPECT_GE(Milliseconds(streams.substr(2)), 1195000) << "of the whole source";
      if (!removed) {
        EXPECT_NE(ReadWholeFile(source), before) << "the newer version";
      }
    } else {
      ASSERT_EQ(Captions(), std::vector<std::string>{source});
      EXPECT_EQ(form->lsvFileName->Item(0)->GetImageIndex(), 1) << "marked as failed";
    }
    ASSERT_EQ(prompter.Prompts.size(), 1u);
    EXPECT_NE(prompter.Prompts[0].Text.find(c.Said), std::string::npos) << prompter.Prompts[0].Text;
    DeleteFileA(output.c_str());
    form->ClearFileList();
  }
}

// Files the program did not make, as a user meets them with "delete the source" on: a user's video
// under a clip's working name, two sources of which one's output is the other's working name, and a
// listed link to a file of another folder. One batch through the main window, the bridge and ffmpeg:
// every file converts into its own output, the user's video and the linked file stay, only the link goes
// of the linked source, and the batch's end names the user's video.
TEST_F(ConversionEndToEnd, FilesTheProgramDidNotMakeAreKeptAndALinkedSourceLosesOnlyTheLink) {
  ASSERT_TRUE(CreateProfileDirs());
  const TEndToEndCase plainAvi = {"", ofAVI, ".avi", "Plain", {}, "", "", "", 0};
  SaveProfile(plainAvi);
  const std::string in = dir / "in\\", out = dir / "out\\", lib = dir / "lib\\";
  ASSERT_TRUE(ForceDirectories(in) && ForceDirectories(out) && ForceDirectories(lib));
  const std::vector<std::string> names = {"trip.orvane-unfinished.avi", "trip.avi", "clip.avi"};
  for (const std::string& name : names)
    ASSERT_TRUE(CopyFileA((MediaFolder() + "clip.avi").c_str(), (in + name).c_str(), FALSE));
  ASSERT_TRUE(CopyFileA((MediaFolder() + "silent.avi").c_str(), (lib + "real.avi").c_str(), FALSE));
  const TUnixCommandResult ln = RunUnixCommand("ln -s ../lib/real.avi " + ShellQuote(UnixPathOf(in + "lk.avi")));
  ASSERT_TRUE(ln.Finished && ln.ExitCode == 0) << ln.Output;
  const std::string usersVideo = out + "clip.orvane-unfinished.avi";
  ASSERT_TRUE(WriteWholeFile(usersVideo, "a user's own video, an earlier result renamed by hand"));
  const std::string real = ReadWholeFile(lib + "real.avi");

  form = new TfrmMain(Application);
  form->Show();
  form->txtOutputDir->SetText(out);
  Options.DeleteFileAfterProcessing = true;
  std::vector<std::string> listed;
  for (const std::string& name : names) listed.push_back(in + name);
  listed.push_back(in + "lk.avi");
  form->AddFiles(listed);
  ASSERT_EQ(Captions(), listed) << "the list refused a source";
  ASSERT_TRUE(ConvertListWith(plainAvi));
  Options.DeleteFileAfterProcessing = false;

  ASSERT_EQ(prompter.Prompts.size(), 1u);
  EXPECT_EQ(prompter.Prompts[0].Text,
            "Conversion complete!\r\n\r\nThese files under the names of unfinished outputs were not made by this "
            "conversion and were left as they are (a conversion that was cut short may have left them):\r\n" +
                usersVideo);
  EXPECT_EQ(Captions(), std::vector<std::string>{});
  EXPECT_EQ(ReadWholeFile(usersVideo), "a user's own video, an earlier result renamed by hand");
  EXPECT_TRUE(ReadWholeFile(lib + "real.avi") == real) << "the file the link leads to stays";
  for (const std::string& source : listed)
    EXPECT_EQ(GetFileAttributesA(source.c_str()), INVALID_FILE_ATTRIBUTES) << source << " was deleted as asked";
  // Each output is its own source's: the clips have sound, the linked file has none.
  const std::string streams = "General;%VideoCount%|%AudioCount%";
  const std::vector<std::string> says = MediainfoSays({{out + "trip.orvane-unfinished.avi", streams},
                                                       {out + "trip.avi", streams},
                                                       {out + "clip.avi", streams},
                                                       {out + "lk.avi", streams}});
  EXPECT_EQ(says, (std::vector<std::string>{"1|1", "1|1", "1|1", "1|"}));
  std::vector<std::string> made = FindFiles(out + "*");
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"clip.avi", "clip.orvane-unfinished.avi", "lk.avi",
                                                           "trip.avi", "trip.orvane-unfinished.avi"}))
      << "no working file is left";
}

// Run by AProgramKilledMidFileLeavesNoFileUnderTheOutputsName in a process of its own, which that test
// kills: a batch of one long file through the real bridge, in the folder ORV_KILLED_BATCH names.
// Without it, nothing to do.
TEST(KilledProgram, ConvertsUntilKilled) {
  char folder[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("ORV_KILLED_BATCH", folder, sizeof folder);
  if (n == 0 || n >= sizeof folder) GTEST_SKIP() << "run by AProgramKilledMidFileLeavesNoFileUnderTheOutputsName";
  const std::string dir = folder;
  ExeDir = dir;
  Options = TOptions();
  Options.EncoderPath = "avcore.dll";
  Options.Priority = 1;
  Options.OutputFormat = ofAVI;
  Options.ProfileDir = dir + "profiles\\";
  Options.AVIProfileDir = Options.ProfileDir + "avi\\";
  TRedirector runner;
  FakeConversionHost host;
  TConversionDriver driver(host, runner);
  host.Driver = &driver;
  host.OutputFolder = dir + "out\\";
  host.Files.push_back({dir + "in\\film.avi", "1000", false, std::string()});
  driver.Convert();
  ADD_FAILURE() << "the batch ended before the program was killed";
}

// The program is killed while the encoder writes (a crash, the task manager): no file is left under the
// output's name that could be taken for a result. What it wrote stays under its working name, which says
// what it is: nothing proves to the next conversion of that output who made the file, so it is left as it
// is, another working name is used, and the batch's end names it.
TEST_F(ConversionEndToEnd, AProgramKilledMidFileLeavesNoFileUnderTheOutputsName) {
  const std::string in = dir / "in\\", out = dir / "out\\";
  ASSERT_TRUE(ForceDirectories(in) && ForceDirectories(out) && ForceDirectories(dir / "profiles\\avi"));
  ASSERT_TRUE(CopyFileA((MediaFolder() + "long.avi").c_str(), (in + "film.avi").c_str(), FALSE));
  const std::string output = out + "film.avi", working = WorkingNameOf(output);

  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string commandLine = "\"" + std::string(self) + "\" --gtest_filter=KilledProgram.ConvertsUntilKilled";
  SetEnvironmentVariableA("ORV_KILLED_BATCH", dir.Path().c_str());
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION program = {};
  const bool started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                      &startup, &program) != FALSE;
  SetEnvironmentVariableA("ORV_KILLED_BATCH", nullptr);
  ASSERT_TRUE(started);
  const auto size = [](const std::string& path) {
    const TFileSnapshot file = TakeFileSnapshot(path);
    return file.Existed ? file.Size : -1;
  };
  const DWORD start = GetTickCount();
  while (size(working) < 64 * 1024 && WaitForSingleObject(program.hProcess, 50) == WAIT_TIMEOUT &&
         GetTickCount() - start < 120000) {
  }
  ASSERT_GE(size(working), 64 * 1024) << "the encoder never wrote";
  TerminateProcess(program.hProcess, 1);
  WaitForSingleObject(program.hProcess, INFINITE);
  CloseHandle(program.hThread);
  CloseHandle(program.hProcess);
  EXPECT_FALSE(Exists(output)) << "a cut-short file under the output's name";

  // The next conversion of that output, of a short clip under the same name.
  ASSERT_TRUE(CopyFileA((MediaFolder() + "clip.avi").c_str(), (in + "film.avi").c_str(), FALSE));
  ExeDir = dir.Path();
  Options.EncoderPath = "avcore.dll";
  Options.Priority = 1;
  Options.ProfileDir = dir / "profiles\\";
  Options.AVIProfileDir = Options.ProfileDir + "avi\\";
  Options.OutputFormat = ofAVI;
  Options.DeleteFileAfterProcessing = false;
  TRedirector runner;
  FakeConversionHost host;
  TConversionDriver driver(host, runner);
  host.Driver = &driver;
  host.OutputFolder = out;
  host.Files.push_back({in + "film.avi", "1000", false, std::string()});
  EXPECT_TRUE(driver.Convert()) << (host.Messages.empty() ? "" : host.Messages[0].Text);
  EXPECT_TRUE(driver.FailedFiles().empty()) << driver.FailedFiles()[0].Reason;
  EXPECT_TRUE(Exists(output));
  EXPECT_GE(size(working), 64 * 1024) << "what the killed run wrote stays";
  EXPECT_FALSE(Exists(WorkingNameOf(output, 2)));
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_NE(host.Messages[0].Text.find("\r\n" + working), std::string::npos) << host.Messages[0].Text;
}

namespace {

// The driver with the encoder bridge of the build's program folder (and the lock program beside it)
// and ffmpeg, on long.avi: moments when the bridge's process ends before ffmpeg has.
class BridgeRuns : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(MediaFolder().empty()) << "Debian's ffmpeg could not make the sources";
    ASSERT_TRUE(ForceDirectories(in) && ForceDirectories(out) && ForceDirectories(dir / "profiles\\"));
    ASSERT_TRUE(CopyFileA((MediaFolder() + "long.avi").c_str(), source.c_str(), FALSE));
    // As in the program, the media library reads what a run left (a partial output opens as media or not).
    ASSERT_TRUE(LoadMediaInfoDll(ORV_PROGRAM_DIR)) << MediaInfoDllError();
    ExeDir = dir.Path();
    Options = TOptions();
    Options.EncoderPath = std::string(ORV_PROGRAM_DIR) + "avcore.dll";
    Options.Priority = 1;
    Options.ProfileDir = dir / "profiles\\";
    Options.AVIProfileDir = Options.ProfileDir + "avi\\";
    Options.MP4ProfileDir = Options.ProfileDir + "mp4\\";
    host.Driver = &driver;
    host.OutputFolder = out;
    host.Files.push_back({source, "1000", false, std::string()});
    // Guards: a busy machine can take long to end a process.
    driver.StopWaitMs = driver.WriterWaitMs = 120000;
  }
  void TearDown() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    SetCurrentDirectoryA(temp);
  }
  // The pattern that finds ffmpeg by its command line, which names the working file; it does not match
  // the shell that runs pgrep.
  static std::string FfmpegPattern(const std::string& working) {
    return ShellQuote(StringReplaceAll(UnixPathOf(working), ".orvane-", "[.]orvane-"));
  }
  // Sends `signal` ("STOP", "CONT") to every process of the bridge's conversion script (its shell, its
  // watchdog, ffmpeg): ffmpeg's process group. Where it finds no ffmpeg, it lists what runs.
  static std::string SignalGroup(const std::string& signal, const std::string& working) {
    return "p=$(pgrep -f " + FfmpegPattern(working) + " | head -n 1); if [ -z \"$p\" ]; then echo no program writes it; " +
           "ps -eo pid,pgid,stat,etime,args | grep -e ffmpeg -e avcore | grep -v grep; exit 1; fi; kill -s " + signal +
           " -- -$(ps -o pgid= -p $p | tr -d ' ')";
  }
  void SignalTheBridgesPrograms(const std::string& signal, const std::string& working) const {
    const TUnixCommandResult run = RunUnixCommand(SignalGroup(signal, working));
    EXPECT_TRUE(run.Finished && run.ExitCode == 0) << signal << ": " << run.Output;
  }

  // Holds the bridge's programs still once ffmpeg has written the first 100 kB of the working file,
  // however fast ffmpeg runs and however late its progress reaches the driver: a watcher on the Linux
  // side stops them at once (ffmpeg converts long.avi in seconds). `act` then runs from the driver's
  // message loop. A watcher that sees no such file within a minute says why in `held_`.
  void ActOnceHeld(const std::string& working, std::function<void()> act) {
    const std::string w = ShellQuote(UnixPathOf(working));
    const std::string watch = "n=0; until [ \"$(stat -c %s " + w + " 2>/dev/null || echo 0)\" -gt 100000 ]; do " +
                              "n=$((n + 1)); [ $n -lt 6000 ] || { echo no output > " + ShellQuote(UnixPathOf(held_)) +
                              "; exit; }; sleep 0.01; done; ( " + SignalGroup("STOP", working) + " ) > " +
                              ShellQuote(UnixPathOf(held_ + ".tmp")) + " 2>&1; mv " + ShellQuote(UnixPathOf(held_ + ".tmp")) +
                              " " + ShellQuote(UnixPathOf(held_));
    // From a file: a command line naming the working file would be found as its writer.
    ASSERT_TRUE(WriteWholeFile(dir / "watch.sh", watch));
    const TUnixCommandResult run =
        RunUnixCommand("( sh " + ShellQuote(UnixPathOf(dir / "watch.sh")) + " ) > /dev/null 2>&1 < /dev/null &");
    ASSERT_TRUE(run.Finished && run.ExitCode == 0) << run.Output;
    held = true;
    act_ = std::move(act);
    Current() = this;
    timer_ = SetTimer(nullptr, 0, 20, ActIfHeld);
  }
  static void CALLBACK ActIfHeld(HWND, UINT, UINT_PTR, DWORD) {
    BridgeRuns* self = Current();
    if (!self || !self->act_ || !Exists(self->held_)) return;
    KillTimer(nullptr, self->timer_);
    EXPECT_EQ("", ReadWholeFile(self->held_)) << "the bridge's programs were not held";
    const std::function<void()> act = std::move(self->act_);
    self->act_ = nullptr;
    act();
  }
  static BridgeRuns*& Current() {
    static BridgeRuns* current = nullptr;
    return current;
  }

  // Lets the bridge's programs go on once the driver is seen waiting with the bridge gone: twice in a
  // row it keeps the windows painted while its runner has ended (a wait for the runner's own end that
  // sees it end paints once more at most).
  void ResumeOnceTheDriverWaitsForAWriter(const std::string& working) {
    host.OnKeepPainting = [this, working] {
      if (!held || resumed) return;
      paintsSinceTheEnd = runner.Active() ? 0 : paintsSinceTheEnd + 1;
      if (paintsSinceTheEnd < 2) return;
      resumed = true;
      SignalTheBridgesPrograms("CONT", working);
    };
  }
  // The bridge is ended from outside with the code of a good end (as Wine ends a terminated program)
  // while converting the listed `converted` to MP4 with "delete the source" on, and the program is held
  // back (a busy machine) until ffmpeg, stopped by the bridge's watchdog, has finished a valid, shorter
  // file and ended: no writer is left to see, and the exit code says nothing. The encoder never said that
  // it finished (the bridge that would have passed its report on was gone), so the run is no
  // conversion: the source stays, and what was written is named.
  void ExpectNoConversionWhenEndedWhileHeldBack(const std::string& converted) {
    Options.OutputFormat = ofMP4;
    Options.DeleteFileAfterProcessing = true;
    const std::string name = ChangeFileExt(ExtractFileName(converted), "");
    const std::string output = out + name + ".mp4", working = WorkingNameOf(output);
    const TResumeAtTheEnd resume{*this, working};
    ActOnceHeld(working, [this, working] {
      TerminateProcess(runner.GetProcessHandle(), 0);
      // The program does nothing meanwhile: this runs in its message loop.
      resumed = true;
      SignalTheBridgesPrograms("CONT", working);
      const TUnixCommandResult gone = RunUnixCommand(
          "n=0; while pgrep -f " + FfmpegPattern(working) + " > /dev/null; do n=$((n + 1)); [ $n -lt 6000 ] || exit 1; "
          "sleep 0.02; done");
      EXPECT_TRUE(gone.Finished && gone.ExitCode == 0) << "ffmpeg has ended: " << gone.Output;
    });
    EXPECT_TRUE(driver.Convert());
    EXPECT_TRUE(resumed);
    ASSERT_EQ(1u, driver.FailedFiles().size());
    EXPECT_EQ("The encoder ended without reporting that it had finished. What it wrote was left as \"" + name +
                  ".orvane-unfinished.mp4\".",
              driver.FailedFiles()[0].Reason);
    EXPECT_TRUE(Exists(converted)) << "not converted: kept";
    EXPECT_FALSE(Exists(output));
    ASSERT_TRUE(Exists(working));
    const int length = Milliseconds(MediainfoSays({{working, "General;%Duration%"}})[0]);
    EXPECT_GT(length, 0) << "ffmpeg finished what it had";
  }
  // Whatever happens, nothing of the test stays stopped once it is over.
  struct TResumeAtTheEnd {
    BridgeRuns& Test;
    const std::string Working;
    ~TResumeAtTheEnd() {
      KillTimer(nullptr, Test.timer_);
      Current() = nullptr;
      if (Test.held && !Test.resumed) RunUnixCommand(SignalGroup("CONT", Working));
    }
  };

  TempDir dir;
  const std::string in = dir / "in\\", out = dir / "out\\", source = in + "film.avi";
  bool held = false, resumed = false;
  int paintsSinceTheEnd = 0;
  const std::string held_ = dir / "held";
  std::function<void()> act_;
  UINT_PTR timer_ = 0;
  TRedirector runner;
  FakeConversionHost host;
  TConversionDriver driver{host, runner};
};

// "Stop now" where the bridge is ended at once, as an encoder that does not take the stop key is, while
// ffmpeg has yet to finish its file: held still here, with the bridge's other programs, until the driver
// is seen to wait with the bridge gone. ffmpeg then finishes its file (an MP4 file's index comes last)
// after the bridge has ended; the partial output is placed only once ffmpeg has ended, whole, and the
// balloon names it.
TEST_F(BridgeRuns, StopNowWhereTheBridgeIsEndedAtOncePlacesWhatFfmpegFinished) {
  Options.OutputFormat = ofMP4;
  driver.StopAskWaitMs = 0;
  const std::string output = out + "film.mp4", working = WorkingNameOf(output);
  ActOnceHeld(working, [this] {
    host.QuestionAnswers.push_back(mrYes);  // "Stop now"
    host.RequestClose();
  });
  ResumeOnceTheDriverWaitsForAWriter(working);
  const TResumeAtTheEnd resume{*this, working};
  EXPECT_TRUE(driver.Convert());
  EXPECT_TRUE(resumed) << "the driver waited for ffmpeg";
  ASSERT_TRUE(Exists(output));
  EXPECT_FALSE(Exists(working));
  const int length = Milliseconds(MediainfoSays({{output, "General;%Duration%"}})[0]);
  EXPECT_GT(length, 0) << "whole: its index written";
  EXPECT_LT(length, 1200000) << "the part converted";
  ASSERT_EQ(1u, host.Balloons.size());
  EXPECT_EQ("Conversion stopped. The output \"film.mp4\" holds only the part converted so far.", host.Balloons[0].second);
  EXPECT_TRUE(Exists(source));
}

// The bridge is ended from outside (a task manager) while ffmpeg writes on: held still here, with the
// bridge's other programs, until the driver is seen to wait. The run ended early, whatever the code it
// was ended with says; what ffmpeg wrote stays under its working name once ffmpeg has ended, named, and
// the source stays.
TEST_F(BridgeRuns, ABridgeEndedFromOutsideWhileFfmpegWritesEndedEarly) {
  Options.OutputFormat = ofAVI;
  Options.DeleteFileAfterProcessing = true;
  const std::string output = out + "film.avi", working = WorkingNameOf(output);
  ActOnceHeld(working, [this] { TerminateProcess(runner.GetProcessHandle(), 1); });
  ResumeOnceTheDriverWaitsForAWriter(working);
  const TResumeAtTheEnd resume{*this, working};
  EXPECT_TRUE(driver.Convert());
  EXPECT_TRUE(resumed) << "the driver waited for ffmpeg";
  ASSERT_EQ(1u, driver.FailedFiles().size());
  EXPECT_EQ("The encoder was ended before it finished (exit code 1). What it wrote was left as "
            "\"film.orvane-unfinished.avi\".",
            driver.FailedFiles()[0].Reason);
  EXPECT_TRUE(Exists(working)) << "what ffmpeg wrote, as it left it";
  EXPECT_FALSE(Exists(output));
  EXPECT_TRUE(Exists(source));
}

// The bridge is ended from outside with the code of a good end while the program is held back: no
// conversion (ExpectNoConversionWhenEndedWhileHeldBack).
TEST_F(BridgeRuns, ABridgeEndedFromOutsideWhileTheProgramWasHeldBackIsNoConversion) {
  ExpectNoConversionWhenEndedWhileHeldBack(source);
}

// The same with a source whose tag reads like the closing report (a tag's name may be any text), which
// ffmpeg lists under its output as the run begins: that is no report, and the run is no conversion.
TEST_F(BridgeRuns, ASourcesTagLikeTheClosingReportIsNoReport) {
  const std::string tagged = in + "tagged.mp4";
  ASSERT_TRUE(CopyFileA((MediaFolder() + "tagged.mp4").c_str(), tagged.c_str(), FALSE));
  host.Files = {{tagged, "1000", false, std::string()}};
  ExpectNoConversionWhenEndedWhileHeldBack(tagged);
}

}  // namespace
