// The program converting real media through its main window with the encoder of its folder: the bridge
// and the Windows encoder built from Debian's sources, no Linux program beside them, and no Linux ffmpeg
// within reach (WindowsEncoder: the Linux route's programs are tripwires, which note any run), or Linux's
// ffmpeg that ORV_FFMPEG names behind the bridge (LinuxEncoder, a check by hand of another release).
// Debian's mediainfo and ffmpeg check what came out. The window tests of tests/app/WindowsEncoder_gui_test.cpp
// and tests/app/EncoderSays_gui_test.cpp share it, so that they run side by side.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "ChildProcesses.h"
#include "DecodeFaults.h"
#include "EndToEndKit.h"
#include "ConversionDriver.h"
#include "FileUtils.h"
#include "LoopAction.h"
#include "MainWnd.h"
#include "ProgressWnd.h"
#include "Errors.h"
#include "Strings.h"
#include "TmpfsMount.h"
#include "UnixShell.h"

// Beside the kit of tests/app/EndToEndKit.h, whose MediaFolder this defines: one copy in each test program.
namespace {

// clip.avi: 320x240 test picture with a stereo tone (MPEG-4 video, MP3 sound), two seconds; long.avi: a
// small picture with a tone for twenty minutes, whose conversion lasts long enough to act while it runs;
// lecture.avi: the same for twenty seconds, whose MP4 index is large enough to be cut in half; tagged.mp3:
// two seconds of sound whose tag names hold the encoder's words after a line break, as a user met them.
const std::string& MediaFolder() {
  const std::string gen = "ffmpeg -nostdin -v error -y ";
  static const TMediaFolder media(
      "orv-windows-e2e-",
      gen + "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 -t 2 " +
          "-c:v mpeg4 -b:v 300k -c:a libmp3lame -b:a 96k -ac 2 clip.avi && " + gen +
          "-f lavfi -i testsrc=size=160x120:rate=10 -f lavfi -i sine=frequency=440:sample_rate=22050 -t 1200 " +
          "-c:v mpeg4 -b:v 50k -c:a mp2 -b:a 64k long.avi && " + gen +
          "-f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=frequency=440:sample_rate=22050 -t 20 " +
          "-c:v mpeg4 -b:v 100k -c:a mp2 -b:a 64k lecture.avi && " + gen +
          "-f lavfi -i sine=d=2 -metadata \"$(printf 'comment2\\nWarning: output file will be broken')=x\" " +
          "-metadata \"$(printf 'note\\nOutput file is empty, nothing was encoded')=y\" tagged.mp3");
  return media.Folder();
}

// What Debian's ffmpeg says while it decodes every frame of each file: "" for a file it decodes whole
// without a complaint.
std::vector<std::string> DecodeComplaints(const std::vector<std::string>& files) {
  static const std::string mark = "=== decoded ===", endMark = mark + "\n";
  std::string command;
  for (const std::string& file : files)
    command += DecodeCommand(UnixPathOf(file)) + " | head -c 2000; echo '" + mark + "'; ";
  const TUnixCommandResult run = RunUnixCommand(command);
  std::vector<std::string> said;
  size_t begin = 0;
  for (size_t end; said.size() < files.size() && (end = run.Output.find(endMark, begin)) != std::string::npos;
       begin = end + endMark.size())
    said.push_back(DecodeFaults(run.Output.substr(begin, end - begin), files[said.size()]).substr(0, 300));
  said.resize(files.size(), "(no answer: " + run.Output + ")");
  return said;
}

// Each file's length in milliseconds: mediainfo's, or ffprobe's where mediainfo tells none (a raw AAC
// stream); 0 where neither does.
std::vector<int> LengthsMs(const std::vector<std::string>& files) {
  std::string command;
  for (const std::string& file : files) {
    const std::string f = ShellQuote(UnixPathOf(file));
    command += "d=$(mediainfo --Inform='General;%Duration%' " + f + " | tr -d '\\r\\n'); [ -n \"$d\" ] || " +
               "d=$(ffprobe -v error -show_entries format=duration -of csv=p=0 " + f + " | awk '{ print $1 * 1000 }'); " +
               "echo \"${d:-0}\"; ";
  }
  const TUnixCommandResult run = RunUnixCommand(command);
  std::vector<int> lengths;
  size_t begin = 0;
  for (size_t end; (end = run.Output.find('\n', begin)) != std::string::npos; begin = end + 1)
    lengths.push_back(Milliseconds(run.Output.substr(begin, end - begin)));
  lengths.resize(files.size(), 0);
  return lengths;
}

// The format's default profile, and two named profiles of the kinds a user makes: "same quality" (the
// older encoder's -sameq: for H.264 its rate factor 1) and Xvid.
struct TFormatCase {
  TEndToEndCase Case;
  const char* Expected;  // what mediainfo says of the output for Question (letter case aside)
  const char* Question;
};
const TFormatCase FormatCases[] = {
    {{"clip.avi", ofAVI, ".avi", "Plain", {}, "AVI", "1|1", "", 0}, "AVI|1|1", "General;%Format%|%VideoCount%|%AudioCount%"},
    {{"clip.avi", ofMP4, ".mp4", "Plain", {}, "", "", "", 0}, "MPEG-4|1|1", "General;%Format%|%VideoCount%|%AudioCount%"},
    {{"clip.avi", ofTGP, ".3gp", "Plain", {}, "", "", "", 0}, "MPEG-4|AMR", "General;%Format%|%Audio_Format_List%"},
    {{"clip.avi", ofMPEG, ".mpg", "Plain", {}, "", "", "", 0}, "MPEG-PS|1|1", "General;%Format%|%VideoCount%|%AudioCount%"},
    {{"clip.avi", ofMov, ".mov", "Plain", {}, "", "", "", 0}, "MPEG-4|1|1", "General;%Format%|%VideoCount%|%AudioCount%"},
    {{"clip.avi", ofWmv, ".wmv", "Plain", {}, "", "", "", 0}, "Windows Media|1|1", "General;%Format%|%VideoCount%|%AudioCount%"},
    {{"clip.avi", ofRm, ".rm", "Plain", {}, "", "", "", 0}, "RealMedia|1|1", "General;%Format%|%VideoCount%|%AudioCount%"},
    {{"clip.avi", ofSwf, ".swf", "Plain", {}, "", "", "", 0}, "ShockWave|1", "General;%Format%|%AudioCount%"},
    {{"clip.avi", ofVob, ".vob", "Plain", {}, "", "", "", 0}, "MPEG-PS|1|1", "General;%Format%|%VideoCount%|%AudioCount%"},
    {{"clip.avi", ofAsf, ".asf", "Plain", {}, "", "", "", 0}, "Windows Media|1|1", "General;%Format%|%VideoCount%|%AudioCount%"},
    {{"clip.avi", ofAac, ".aac", "Plain", {}, "", "", "", 0}, "ADTS|AAC", "General;%Format%|%Audio_Format_List%"},
    {{"clip.avi", ofAc3, ".ac3", "Plain", {}, "", "", "", 0}, "AC-3|AC-3", "General;%Format%|%Audio_Format_List%"},
    {{"clip.avi", ofMp2, ".mp2", "Plain", {}, "", "", "", 0}, "MPEG Audio|MPEG Audio", "General;%Format%|%Audio_Format_List%"},
    {{"clip.avi", ofMp3, ".mp3", "Plain", {}, "", "", "", 0}, "MPEG Audio|MPEG Audio", "General;%Format%|%Audio_Format_List%"},
    {{"clip.avi", ofAmr, ".amr", "Plain", {}, "", "", "", 0}, "AMR|AMR", "General;%Format%|%Audio_Format_List%"},
    {{"clip.avi", ofWav, ".wav", "Plain", {}, "", "", "", 0}, "Wave|PCM", "General;%Format%|%Audio_Format_List%"},
    {{"clip.avi", ofMP4, ".mp4", "Same quality", {{"VideoSameQuality", "1"}}, "", "", "", 0}, "crf=1.0",
     "Video;%Encoded_Library_Settings%"},
    // Xvid's MPEG-4 Part 2 under Xvid's code: Xvid's own encoder writes "xvid" (Linux's ffmpeg), the
    // stand-in of the Windows encoder, which has no Xvid encoder (its source was not to be had), "XVID".
    {{"clip.avi", ofAVI, ".avi", "Xvid", {{"VideoCodec", "1"}}, "", "", "", 0}, "xvid", "Video;%CodecID%"},
};

// The program converting through the main window with whichever encoder its folder's bridge runs: the
// Windows encoder (below), or Linux's ffmpeg that ORV_FFMPEG names (a check by hand of another release).
class EncoderThroughTheWindow : public ConversionEndToEnd {
protected:
  // Each format converts the clip through the main window with "delete the source" on: nothing is said,
  // the output is what the format promises, every frame of it decodes, it lasts as long as the clip, and
  // the source goes as asked.
  void ExpectEachFormatConvertsWholeAndPlayable() {
    ASSERT_TRUE(CreateProfileDirs());
    for (const TFormatCase& f : FormatCases) SaveProfile(f.Case);  // listed when the window is made
    const std::string outDir = dir / "out\\";
    CreateDirectoryA(outDir.c_str(), nullptr);
    OpenMainWindow(outDir, true);
    std::vector<std::string> outputs;
    std::vector<std::pair<std::string, std::string>> questions;
    for (const TFormatCase& f : FormatCases) {
      const TEndToEndCase& c = f.Case;
      SCOPED_TRACE(std::string(c.Profile) + " " + c.Ext);
      const std::string source = dir / (std::string(c.Profile) + " clip.avi");
      ASSERT_TRUE(CopyFileA((MediaFolder() + c.Source).c_str(), source.c_str(), FALSE));
      form->AddFiles({source});
      ASSERT_EQ(Captions(), std::vector<std::string>{source});
      prompter.Prompts.clear();
      ASSERT_TRUE(ConvertListWith(c));
      EXPECT_TRUE(prompter.Prompts.empty()) << prompter.Prompts[0].Text;
      EXPECT_TRUE(Captions().empty()) << "converted: its entry goes";
      EXPECT_FALSE(Exists(source)) << "converted: its source goes as asked";
      const std::string output = outDir + c.Profile + " clip" + c.Ext;
      ASSERT_TRUE(Exists(output));
      outputs.push_back(output);
      questions.push_back({output, f.Question});
    }
    const std::vector<std::string> said = MediainfoSays(questions), complaints = DecodeComplaints(outputs);
    const std::vector<int> lengths = LengthsMs(outputs);
    for (size_t i = 0; i < outputs.size(); ++i) {
      SCOPED_TRACE(outputs[i]);
      EXPECT_NE(std::string::npos, LowerCase(said[i]).find(LowerCase(FormatCases[i].Expected))) << said[i];
      EXPECT_NEAR(2000, lengths[i], 300);
      EXPECT_EQ("", complaints[i]);
    }
}

  // "Stop now" in the middle of a long file: the encoder takes the stop key and finishes its file (an MP4
  // file's index comes last), which is put under the output's name and named where the user hears of the
  // stop; it plays to its end, and the source stays.
  void ExpectStopNowLeavesAPlayablePartialThatIsNamed() {
    const TEndToEndCase mp4 = {"long.avi", ofMP4, ".mp4", "Plain", {}, "", "", "", 0};
    ASSERT_TRUE(CreateProfileDirs());
    const std::string outDir = dir / "out\\", source = dir / "film.avi", output = outDir + "film.mp4";
    CreateDirectoryA(outDir.c_str(), nullptr);
    SaveProfile(mp4);
    ASSERT_TRUE(CopyFileA((MediaFolder() + mp4.Source).c_str(), source.c_str(), FALSE));
    ASSERT_NO_FATAL_FAILURE(ListAloneWithDeleteOn(source, outDir));
    TLoopAction stop([&] { return frmProgress && form->Driver()->Batch().Progress.TimeMs > 3000; },
                     [] { frmProgress->btnCancel->Click(); },  // the question's first answer: "Stop now"
                     [] {
                       if (frmProgress) frmProgress->btnCancel->Click();
                     },
                     300000);
    ASSERT_TRUE(ConvertListWith(mp4));
    ASSERT_TRUE(stop.Acted()) << "the conversion ended before the stop";
    const std::string balloon = form->TrayIcon->NotifyData().szInfo;
    ASSERT_TRUE(Exists(output)) << balloon << (prompter.Prompts.empty() ? "" : prompter.Prompts.back().Text);
    EXPECT_FALSE(Exists(WorkingNameOf(output)));
    EXPECT_TRUE(Exists(source)) << "a stopped file's source stays";
    const std::string named = "\"film.mp4\" holds only the part converted so far";
    EXPECT_TRUE(balloon.find(named) != std::string::npos ||
                (!prompter.Prompts.empty() && prompter.Prompts.back().Text.find(named) != std::string::npos))
        << balloon;
    const int length = Milliseconds(MediainfoSays({{output, "General;%Duration%"}})[0]);
    EXPECT_GT(length, 2000);
    EXPECT_LT(length, 1200000);
    EXPECT_EQ("", DecodeComplaints({output})[0]);
}

  // A source whose tag names hold the encoder's words after a line break (that the output will be broken,
  // that nothing was encoded) converts to WAV as any other: placed under its name, whole, its source gone
  // as asked, and nothing said.
  void ExpectASourcesTagsSayNothingOfTheRun() {
    const TEndToEndCase wav = {"tagged.mp3", ofWav, ".wav", "Plain", {}, "", "", "", 0};
    ASSERT_TRUE(CreateProfileDirs());
    const std::string outDir = dir / "out\\", source = dir / "tagged2.mp3", output = outDir + "tagged2.wav";
    CreateDirectoryA(outDir.c_str(), nullptr);
    SaveProfile(wav);
    ASSERT_TRUE(CopyFileA((MediaFolder() + wav.Source).c_str(), source.c_str(), FALSE));
    ASSERT_NO_FATAL_FAILURE(ListAloneWithDeleteOn(source, outDir));
    ASSERT_TRUE(ConvertListWith(wav));
    EXPECT_TRUE(prompter.Prompts.empty()) << prompter.Prompts[0].Text;
    ASSERT_TRUE(Exists(output));
    EXPECT_FALSE(Exists(source)) << "converted: its source goes as asked";
    EXPECT_TRUE(Captions().empty());
    EXPECT_NEAR(2000, Milliseconds(MediainfoSays({{output, "General;%Duration%"}})[0]), 100);
    EXPECT_EQ("", DecodeComplaints({output})[0]);
  }

  // The output folder is a small disk that fills: at the start (no room for the file's first write), in
  // the middle of its frames, and as the MP4 file's index is written. No conversion: the source stays
  // though "delete the source" is on, nothing of the run is left, and the message says that the disk is
  // full in the system's words, whatever the encoder said, and does not end in a cut phrase. The sizes
  // come from a first conversion into an ordinary folder.
  void ExpectAFullDiskIsSaidInTheSystemsWords() {
    const TEndToEndCase mp4 = {"lecture.avi", ofMP4, ".mp4", "Plain", {}, "", "", "", 0};
    ASSERT_TRUE(CreateProfileDirs());
    SaveProfile(mp4);
    const std::string source = dir / "lecture.avi", firstDir = dir / "first\\", smallDir = dir / "small\\";
    ASSERT_TRUE(ForceDirectories(firstDir) && ForceDirectories(smallDir));
    ASSERT_TRUE(CopyFileA((MediaFolder() + mp4.Source).c_str(), source.c_str(), FALSE));
    ASSERT_NO_FATAL_FAILURE(ListAloneWithDeleteOn(source, firstDir));
    Options.DeleteFileAfterProcessing = false;
    ASSERT_TRUE(ConvertListWith(mp4));
    const std::string whole = ReadWholeFile(firstDir + "lecture.mp4");
    const size_t framesEnd = FramesBoxEnd(whole);
    const size_t page = 4096, index = (framesEnd + (whole.size() - framesEnd) / 2) / page * page;
    ASSERT_GT(framesEnd, 0u) << "no frames' box in the first conversion";
    ASSERT_GT(index, framesEnd + 1024) << "the index is too small to cut";
    ASSERT_LT(index + 1024, whole.size());
    const std::string full = "The output folder's disk is full: " + SystemReason(ERROR_DISK_FULL) + " The encoder said: ";
    const struct {
      const char* when;
      size_t room;    // the disk's size
      size_t filled;  // bytes of another file on it before the run
    } disks[] = {{"at the start", page, page}, {"in the middle", framesEnd / 2 / page * page, 0}, {"at the index", index, 0}};
    for (const auto& disk : disks) {
      SCOPED_TRACE(disk.when);
      const TTmpfsMount mount(smallDir, "size=" + std::to_string(disk.room));
      ASSERT_FALSE(mount.UnixFolder().empty());
      if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
      if (disk.filled) {
        ASSERT_TRUE(WriteWholeFile(smallDir + "other.bin", std::string(disk.filled, 'x')));
      }
      form->txtOutputDir->SetText(smallDir);
      Options.DeleteFileAfterProcessing = true;
      form->AddFiles({source});
      prompter.Prompts.clear();
      ASSERT_TRUE(ConvertListWith(mp4));
      EXPECT_TRUE(Exists(source)) << "no conversion: the source stays";
      EXPECT_EQ(Captions(), std::vector<std::string>{source});
      EXPECT_EQ(form->lsvFileName->Item(0)->GetImageIndex(), 1) << "marked as failed";
      EXPECT_FALSE(Exists(smallDir + "lecture.mp4"));
      EXPECT_FALSE(Exists(WorkingNameOf(smallDir + "lecture.mp4"))) << "what the encoder wrote went";
      ASSERT_EQ(form->Driver()->FailedFiles().size(), 1u);
      const std::string reason = form->Driver()->FailedFiles()[0].Reason;
      EXPECT_EQ(0u, reason.find(full)) << reason;
      EXPECT_GT(reason.size(), full.size()) << "the encoder's own words follow";
      EXPECT_EQ(std::string::npos, std::string(" -:,;").find(reason.back())) << reason;
      ASSERT_FALSE(prompter.Prompts.empty());
      EXPECT_NE(std::string::npos, prompter.Prompts.back().Text.find(full)) << prompter.Prompts.back().Text;
      form->actClearList->Execute();
    }
  }

  // The temporary folder is a disk with no room left, the output folder one with room (drive C: full, the
  // videos on another drive): MP4 and MP3 convert whole, their end heard through the encoder's progress
  // keys, which pass no disk; AMR sound, made in the temporary folder on its way into the output, converts
  // or fails with a reason that names the temporary folder, and leaves nothing. Each source stays as it
  // was, byte for byte.
  void ExpectAFullTemporaryFolderLeavesConversionsWhole() {
    const TEndToEndCase cases[] = {{"clip.avi", ofMP4, ".mp4", "Plain", {}, "", "", "", 0},
                                   {"clip.avi", ofMp3, ".mp3", "Plain", {}, "", "", "", 0},
                                   {"clip.avi", ofAmr, ".amr", "Plain", {}, "", "", "", 0}};
    ASSERT_TRUE(CreateProfileDirs());
    for (const TEndToEndCase& c : cases) SaveProfile(c);
    const std::string outDir = dir / "out\\", temp = dir / "temp\\";
    ASSERT_TRUE(ForceDirectories(outDir) && ForceDirectories(temp));
    const TTmpfsMount mount(temp, "size=4096");
    ASSERT_FALSE(mount.UnixFolder().empty());
    if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
    ASSERT_TRUE(WriteWholeFile(temp + "other.bin", std::string(4096, 'x')));
    ASSERT_FALSE(WriteWholeFile(temp + "more.bin", "x")) << "the temporary folder's disk has room left";
    OpenMainWindow(outDir, false);
    for (const TEndToEndCase& c : cases) {
      SCOPED_TRACE(c.Ext);
      const std::string name = std::string("walk-") + (c.Ext + 1);
      const std::string source = dir / (name + ".avi"), output = outDir + name + c.Ext;
      ASSERT_TRUE(CopyFileA((MediaFolder() + c.Source).c_str(), source.c_str(), FALSE));
      const std::string before = ReadWholeFile(source);
      if (form->lsvFileName->Count() > 0) form->actClearList->Execute();
      form->AddFiles({source});
      ASSERT_EQ(Captions(), std::vector<std::string>{source});
      prompter.Prompts.clear();
      // The program and the encoder bridge it starts take the temporary folder from the environment.
      std::string saved[2];
      const char* const names[] = {"TMP", "TEMP"};
      for (int i = 0; i < 2; ++i) {
        char value[MAX_PATH] = "";
        const DWORD length = GetEnvironmentVariableA(names[i], value, MAX_PATH);
        saved[i] = length > 0 && length < MAX_PATH ? value : "";
        SetEnvironmentVariableA(names[i], temp.c_str());
      }
      const bool ended = ConvertListWith(c);
      for (int i = 0; i < 2; ++i) SetEnvironmentVariableA(names[i], saved[i].empty() ? nullptr : saved[i].c_str());
      ASSERT_TRUE(ended);
      EXPECT_EQ(before, ReadWholeFile(source)) << "the source changed";
      EXPECT_FALSE(Exists(WorkingNameOf(output)));
      if (std::string(c.Ext) != ".amr" || Exists(output)) {
        EXPECT_TRUE(prompter.Prompts.empty()) << prompter.Prompts[0].Text;
        ASSERT_TRUE(Exists(output));
        EXPECT_NEAR(2000, LengthsMs({output})[0], 300);
        EXPECT_EQ("", DecodeComplaints({output})[0]);
        continue;
      }
      ASSERT_EQ(form->Driver()->FailedFiles().size(), 1u);
      const std::string reason = form->Driver()->FailedFiles()[0].Reason;
      EXPECT_NE(std::string::npos, reason.find("the temporary folder \"" + temp + "\" has no room left on its disk: " +
                                               SystemReason(ERROR_DISK_FULL)))
          << reason;
      EXPECT_EQ(std::string::npos, reason.find(outDir)) << "the output's disk has room: " << reason;
      EXPECT_EQ(Captions(), std::vector<std::string>{source});
    }
  }
};

class WindowsEncoder : public EncoderThroughTheWindow {
protected:
  std::string tripped;

  void SetUp() override {
    EncoderThroughTheWindow::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(DeleteFileA((dir / "avcore.dll").c_str()));
    ASSERT_TRUE(apptest::PlaceWindowsEncoder(dir));
    // Any run of a Linux ffmpeg or ffprobe through the bridge would run this script, which leaves a file.
    const std::string tripwire = dir / "tripwire.sh";
    tripped = dir / "linux-encoder-ran";
    WriteWholeFile(tripwire, "#!/bin/sh\necho \"$0 $*\" >> " + ShellQuote(UnixPathOf(tripped)) + "\nexit 1\n");
    RunUnixCommand("chmod +x " + ShellQuote(UnixPathOf(tripwire)));
    for (const char* name : {"ORV_FFMPEG", "ORV_FFPROBE"}) SetEnvironmentVariableA(name, UnixPathOf(tripwire).c_str());
  }
  void TearDown() override {
    EXPECT_EQ("", ReadWholeFile(tripped)) << "a Linux encoder ran";
    for (const char* name : {"ORV_FFMPEG", "ORV_FFPROBE"}) SetEnvironmentVariableA(name, nullptr);
    EncoderThroughTheWindow::TearDown();
  }
};

// Linux's ffmpeg behind the bridge, as the environment names it: run by hand against another release
// (ORV_FFMPEG=... test_app_WindowsEncoder_gui.exe --gtest_filter='LinuxEncoder.*'
// --gtest_also_run_disabled_tests); the suite converts through the Linux route elsewhere.
class LinuxEncoder : public EncoderThroughTheWindow {
protected:
  void SetUp() override {
    EncoderThroughTheWindow::SetUp();
    if (HasFatalFailure()) return;
    // The bridge's Linux helpers beside it, as the program folder has them (the AMR encoder, the writer's
    // mark), copied as a Linux user copies them: with their permission to run.
    for (const char* helper : {"orvane-amrenc", "orvane-writelock"}) {
      const TUnixCommandResult copy = RunUnixCommand("cp -a " + ShellQuote(UnixPathOf(std::string(ORV_PROGRAM_DIR) + helper)) +
                                                     " " + ShellQuote(UnixPathOf(dir / helper)));
      ASSERT_TRUE(copy.Finished && copy.ExitCode == 0) << copy.Output;
    }
  }
};

}  // namespace
