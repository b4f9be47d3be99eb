// What the encoder could read of a source, and what it could write: damaged downloads, recordings cut
// short and files whose frames start late, and a disk that fills as an output's index is written,
// converted through the main window and the encoder bridge, with "delete the source" on.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ConversionCore.h"
#include "ConversionDriver.h"
#include "EndToEndKit.h"
#include "TimeText.h"
#include "TmpfsMount.h"

namespace {

// Sources made once for the whole file: two damaged downloads whose headers claim 8 seconds
// (make-damaged-sources.sh): overwritten.avi, whose tail is zeros, and cut.mp4, cut in its first picture;
// recordings cut short and files whose frames start late (make-cut-and-late-sources.sh); lecture.mpg, a
// minute of picture and sound in MPEG.
const std::string& MediaFolder() {
  static const TMediaFolder media(
      "orv-lengths-", "sh \"$data/make-damaged-sources.sh\" . && sh \"$data/make-cut-and-late-sources.sh\" . && "
                      "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25 "
                      "-f lavfi -i sine=frequency=440:sample_rate=44100 -t 60 -c:v mpeg2video -b:v 800k -c:a mp2 lecture.mpg");
  return media.Folder();
}

class ConversionLengths : public ConversionEndToEnd {};

}  // namespace

// Two damaged downloads whose headers claim 8 seconds, with "delete the source" on. One holds a few
// frames, which the encoder reads to their end: what it made of them is placed, but it is far shorter
// than its source claims, so the source stays and the batch's end says so with both lengths. The
// other gives the encoder no picture at all: it fails, and its source stays.
TEST_F(ConversionLengths, ADamagedDownloadConvertsAsFarAsItCanBeReadAndItsSourceStays) {
  ASSERT_TRUE(CreateProfileDirs());
  const TEndToEndCase plainMp4 = {"", ofMP4, ".mp4", "Plain", {}, "", "", "", 0};
  SaveProfile(plainMp4);
  const std::string outDir = dir / "out\\";
  CreateDirectoryA(outDir.c_str(), nullptr);
  form = new TfrmMain(Application);
  form->Show();
  form->txtOutputDir->SetText(outDir);
  Options.DeleteFileAfterProcessing = true;
  std::vector<std::string> sources;
  for (const char* name : {"overwritten.avi", "cut.mp4"}) {
    sources.push_back(dir / name);
    ASSERT_TRUE(CopyFileA((MediaFolder() + name).c_str(), sources.back().c_str(), FALSE));
  }
  form->AddFiles(sources);
  ASSERT_EQ(Captions(), sources) << "the list refused a damaged source";
  const int64_t claimedMs = ListedDurationMs(form->FileDurationText(0));
  EXPECT_NEAR(claimedMs, 8000, 100);
  ASSERT_TRUE(ConvertListWith(plainMp4));

  EXPECT_TRUE(form->Driver()->Batch().ErrorOccurred());
  EXPECT_EQ(form->Driver()->Batch().Progress.FilesDone, 1);
  EXPECT_EQ(Captions(), std::vector<std::string>{sources[1]}) << "the failed file stays in the list";
  EXPECT_EQ(form->lsvFileName->Item(0)->GetImageIndex(), 1) << "marked as failed";
  for (const std::string& source : sources) EXPECT_TRUE(Exists(source)) << source << " stays";
  const std::string made = outDir + "overwritten.mp4";
  ASSERT_TRUE(Exists(made)) << "what the encoder made of the frames it could read";
  EXPECT_GT(Milliseconds(MediainfoSays({{made, "General;%Duration%"}})[0]), 0);
  EXPECT_FALSE(Exists(outDir + "cut.mp4")) << "the failed output stays as if it were the result";
  ASSERT_EQ(prompter.Prompts.size(), 1u);
  const std::vector<std::string> lines = SplitLines(prompter.Prompts[0].Text);
  ASSERT_EQ(lines.size(), 7u) << prompter.Prompts[0].Text;
  // The decoder's own words, as ffmpeg 5.1 and as 7.1 say them.
  const std::set<std::string> decodingFailed = {
      "cut.mp4: Error while decoding stream #0:0: Invalid data found when processing input",
      "cut.mp4: Decoding error: Invalid data found when processing input"};
  EXPECT_EQ(1u, decodingFailed.count(lines[3])) << lines[3];
  EXPECT_EQ(lines[5], IDS_MESSAGEBOX_OutputsShort);
  const std::string shortOutput = "overwritten.avi: The output lasts only 0:00:00.";
  EXPECT_EQ(lines[6].substr(0, shortOutput.size()), shortOutput);
  const std::string asked = " instead of " + MillisecondsToTimeText(claimedMs) + ". Its source was not deleted.";
  ASSERT_GT(lines[6].size(), asked.size());
  EXPECT_EQ(lines[6].substr(lines[6].size() - asked.size()), asked);
}

// Recordings cut short (a camera's battery died) and files whose frames start late (by their timestamps,
// or a sound track's edit list), converted through the main window with "delete the source" on, in
// formats of picture and of sound. A cut recording converts as far as it can be read: its output is
// placed, the source stays, and the batch's end gives both lengths. A late start is measured as the
// encoder reads it, from the first frame: its output is whole, and its source is deleted as asked.
TEST_F(ConversionLengths, ACutRecordingKeepsItsSourceAndALateStartConvertsWhole) {
  ASSERT_TRUE(CreateProfileDirs());
  const struct {
    TOutputFormat Format;
    const char* Ext;
    std::vector<const char*> Cut, Late;
  } batches[] = {
      {ofMP4, ".mp4", {"cut-recording.avi"}, {"late-start.mp4"}},
      {ofAVI, ".avi", {"cut-recording.mkv"}, {"late-start.mp4", "late-sound.mp4"}},
      {ofMp3, ".mp3", {"cut-recording.mp3"}, {"late-start.mp4", "late-sound.mp4", "late-sound-1s.mp4"}},
      {ofWav, ".wav", {}, {"late-sound-1s.mp4"}},
  };
  const std::string outDir = dir / "out\\", inDir = dir / "in\\";
  ASSERT_TRUE(ForceDirectories(outDir) && ForceDirectories(inDir));
  for (const auto& batch : batches) SaveProfile({"", batch.Format, batch.Ext, "Plain", {}, "", "", "", 0});
  form = new TfrmMain(Application);
  form->Show();
  form->txtOutputDir->SetText(outDir);
  Options.DeleteFileAfterProcessing = true;
  for (const auto& batch : batches) {
    const TEndToEndCase plain = {"", batch.Format, batch.Ext, "Plain", {}, "", "", "", 0};
    SCOPED_TRACE(batch.Ext);
    std::vector<std::string> sources;
    for (const auto* names : {&batch.Cut, &batch.Late})
      for (const char* name : *names) {
        sources.push_back(inDir + name);
        ASSERT_TRUE(CopyFileA((MediaFolder() + name).c_str(), sources.back().c_str(), FALSE));
      }
    form->AddFiles(sources);
    ASSERT_EQ(Captions(), sources);
    std::vector<int64_t> listedMs;
    for (size_t i = 0; i < sources.size(); ++i) listedMs.push_back(ListedDurationMs(form->FileDurationText(int(i))));
    prompter.Prompts.clear();
    ASSERT_TRUE(ConvertListWith(plain));

    EXPECT_FALSE(form->Driver()->Batch().ErrorOccurred());
    EXPECT_TRUE(Captions().empty()) << "every file converted";
    const std::string said = prompter.Prompts.empty() ? std::string() : prompter.Prompts[0].Text;
    for (size_t i = 0; i < sources.size(); ++i) {
      const std::string name = ExtractFileName(sources[i]), output = outDir + ChangeFileExt(name, batch.Ext);
      const bool cut = i < batch.Cut.size();
      SCOPED_TRACE(name);
      ASSERT_TRUE(Exists(output)) << "its output, placed";
      const int outputMs = Milliseconds(MediainfoSays({{output, "General;%Duration%"}})[0]);
      EXPECT_EQ(Exists(sources[i]), cut) << "a cut recording's source stays; a whole conversion's goes";
      const size_t line = said.find("\r\n" + name + ": ");
      if (cut) {
        EXPECT_GT(outputMs, 10000) << "what the encoder could read of it";
        EXPECT_LT(outputMs, 17000);
        ASSERT_NE(line, std::string::npos) << said;
        const std::string expected = name + ": The output lasts only ";
        const std::string claimed = " instead of " + MillisecondsToTimeText(listedMs[i]) + ". Its source was not deleted.";
        const std::string text = said.substr(line + 2, said.find("\r\n", line + 2) - line - 2);
        EXPECT_EQ(text.substr(0, expected.size()), expected) << text;
        ASSERT_GT(text.size(), claimed.size());
        EXPECT_EQ(text.substr(text.size() - claimed.size()), claimed) << text;
      } else {
        EXPECT_EQ(line, std::string::npos) << "a whole conversion is not named: " << said;
        EXPECT_GT(outputMs, 6500);
      }
    }
    if (batch.Cut.empty()) {
      EXPECT_TRUE(prompter.Prompts.empty()) << said;
    } else {
      EXPECT_NE(said.find(IDS_MESSAGEBOX_OutputsShort), std::string::npos) << said;
    }
    for (const std::string& source : sources) DeleteFileA(source.c_str());
  }
}

// The output folder is a small disk that fills as the encoder writes an MP4 file's index, with "delete
// the source" on. ffmpeg then still reports that it finished and ends with 0, but says that it could not
// close its file, which does not play: no conversion. Its source stays, what it wrote goes, and the
// failure is named with the system's reason. The disk holds all of the file's frames and half of its
// index: its size comes from a first conversion into an ordinary folder.
TEST_F(ConversionLengths, ADiskThatFillsAsTheIndexIsWrittenIsNoConversion) {
  ASSERT_TRUE(CreateProfileDirs());
  const TEndToEndCase plainMp4 = {"", ofMP4, ".mp4", "Plain", {}, "", "", "", 0};
  SaveProfile(plainMp4);
  const std::string source = dir / "lecture.mpg", firstDir = dir / "first\\", smallDir = dir / "small\\";
  ASSERT_TRUE(ForceDirectories(firstDir) && ForceDirectories(smallDir));
  ASSERT_TRUE(CopyFileA((MediaFolder() + "lecture.mpg").c_str(), source.c_str(), FALSE));
  form = new TfrmMain(Application);
  form->Show();
  form->txtOutputDir->SetText(firstDir);
  Options.DeleteFileAfterProcessing = false;
  form->AddFiles({source});
  ASSERT_TRUE(ConvertListWith(plainMp4));
  const std::string whole = ReadWholeFile(firstDir + "lecture.mp4");
  const size_t framesEnd = FramesBoxEnd(whole);
  ASSERT_GT(framesEnd, 0u) << "no frames' box in the first conversion";
  const size_t page = 4096, room = (framesEnd + (whole.size() - framesEnd) / 2) / page * page;
  ASSERT_GT(room, framesEnd + 1024) << "the index is too small to cut";
  ASSERT_LT(room + 1024, whole.size());

  const TTmpfsMount disk(smallDir, "size=" + std::to_string(room));
  ASSERT_FALSE(disk.UnixFolder().empty());
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  form->txtOutputDir->SetText(smallDir);
  Options.DeleteFileAfterProcessing = true;
  form->AddFiles({source});
  prompter.Prompts.clear();
  ASSERT_TRUE(ConvertListWith(plainMp4));
  EXPECT_TRUE(Exists(source)) << "no conversion: the source stays";
  EXPECT_EQ(Captions(), std::vector<std::string>{source});
  EXPECT_EQ(form->lsvFileName->Item(0)->GetImageIndex(), 1) << "marked as failed";
  EXPECT_TRUE(FindFiles(smallDir + "*").empty()) << "what the encoder wrote went";
  ASSERT_EQ(form->Driver()->FailedFiles().size(), 1u);
  const std::string reason = form->Driver()->FailedFiles()[0].Reason;
  // The encoder's word on its output: ffmpeg 5.1 names the file, 7.1 says it behind its output's tag.
  const std::string diskFull = ": No space left on device";
  ASSERT_GT(reason.size(), diskFull.size()) << reason;
  EXPECT_EQ(reason.substr(reason.size() - diskFull.size()), diskFull) << reason;
  EXPECT_TRUE(reason.find("Error writing trailer of lecture.mp4") != std::string::npos ||
              reason.find("Error closing file lecture.mp4") != std::string::npos ||
              reason.find("Error writing trailer: ") != std::string::npos ||
              reason.find("Error closing file: ") != std::string::npos)
      << reason;
}
