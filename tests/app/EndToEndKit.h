// The whole road with the real encoder, for the test files that take it: real media made by Debian's
// ffmpeg are added to the main window's list, a format and a profile of the test's own are chosen, Convert
// runs the batch through the encoder bridge ("avcore.dll", which runs Debian's ffmpeg), and Debian's
// mediainfo checks what came out.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "AppTestKit.h"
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
#include "UnixShell.h"
#include "globals.h"
#include "profiles.h"

namespace {

using apptest::Exists;

// The test file's sources, made once for the whole file (TMediaFolder); empty when ffmpeg failed.
const std::string& MediaFolder();

// A scratch folder of sources made once by shell `commands`, run in it with the folder of the sources'
// scripts (tests/tools/data) as $data; removed when the test program ends. Folder() is empty when the
// commands failed.
class TMediaFolder {
public:
  TMediaFolder(const std::string& prefix, const std::string& commands) : folder_(MakeScratchFolder(prefix)) {
    WriteWholeFile(folder_ + "placeholder", "");  // so that the folder's Linux path can be asked for
    std::string unixFolder = UnixPathOf(folder_ + "placeholder");
    unixFolder.erase(unixFolder.size() - std::string("placeholder").size());
    const std::string data = UnixPathOf(std::string(ORV_TEST_DATA_DIR) + "..\\..\\tools\\data\\");
    const TUnixCommandResult run =
        RunUnixCommand("cd " + ShellQuote(unixFolder) + " && data=" + ShellQuote(data) + " && " + commands);
    made_ = run.Finished && run.ExitCode == 0;
  }
  ~TMediaFolder() { RemoveScratchFolder(folder_); }
  TMediaFolder(const TMediaFolder&) = delete;
  TMediaFolder& operator=(const TMediaFolder&) = delete;
  const std::string& Folder() const {
    static const std::string none;
    return made_ ? folder_ : none;
  }

private:
  std::string folder_;
  bool made_ = false;
};

// Where the frames' box ("mdat") of an MP4 file ends, before its index ("moov") where that follows; 0 where
// the file has no such box.
inline size_t FramesBoxEnd(const std::string& mp4) {
  size_t at = 0, end = 0;
  while (at + 8 <= mp4.size()) {
    const size_t size = size_t(uint8_t(mp4[at])) << 24 | size_t(uint8_t(mp4[at + 1])) << 16 |
                        size_t(uint8_t(mp4[at + 2])) << 8 | size_t(uint8_t(mp4[at + 3]));
    if (size < 8) break;
    if (mp4.compare(at + 4, 4, "mdat") == 0) end = at + size;
    at += size;
  }
  return end;
}

// What Debian's mediainfo says for each (file, --Inform template such as "General;%Format%"), in order;
// one shell for all of them, since every Linux program started from here costs a second or so.
std::vector<std::string> MediainfoSays(const std::vector<std::pair<std::string, std::string>>& questions) {
  std::string command;
  for (const auto& q : questions)
    command += "mediainfo " + ShellQuote("--Inform=" + q.second) + " " + ShellQuote(UnixPathOf(q.first)) +
               " | tr -d '\\r\\n'; echo; ";
  const TUnixCommandResult run = RunUnixCommand(command);
  std::vector<std::string> answers;
  size_t begin = 0;
  for (size_t end; (end = run.Output.find('\n', begin)) != std::string::npos; begin = end + 1)
    answers.push_back(run.Output.substr(begin, end - begin));
  answers.resize(questions.size(), "(no answer: " + run.Output + ")");
  return answers;
}

int Milliseconds(const std::string& mediainfoDuration) { return int(std::atof(mediainfoDuration.c_str()) + 0.5); }

// One batch: a source, the format and a profile of our own whose settings must show in the output.
struct TEndToEndCase {
  const char* Source;
  TOutputFormat Format;
  const char* Ext;
  const char* Profile;
  std::vector<std::pair<const char*, const char*>> ProfileKeys;  // on top of the format's defaults
  const char* Container;  // mediainfo General;%Format%
  const char* Streams;    // mediainfo General;%VideoCount%|%AudioCount%
  const char* FrameSize;  // mediainfo Video;%Width%x%Height% ("" for audio only)
  int LimitMs;            // the profile's time limit; 0: the whole source
};

class ConversionEndToEnd : public ::testing::Test {
protected:
  TempDir dir;
  TRecordingPrompter prompter;
  TPrompter* oldPrompter = nullptr;
  TfrmMain* form = nullptr;

  void SetUp() override {
    ASSERT_FALSE(MediaFolder().empty()) << "Debian's ffmpeg could not make the sources";
    ASSERT_TRUE(apptest::StartProgramFolderInEnglish(dir));
    WriteLanguageFile();
    ASSERT_TRUE(LoadMediaInfoDll(ORV_PROGRAM_DIR)) << MediaInfoDllError();
    // The bridge under the encoder's name in this test's program folder.
    ASSERT_TRUE(CopyFileA((std::string(ORV_PROGRAM_DIR) + "avcore.dll").c_str(), (dir / "avcore.dll").c_str(), FALSE));
    oldPrompter = SetPrompter(&prompter);
  }

  void TearDown() override {
    if (form) form->Free();
    form = nullptr;
    SetPrompter(oldPrompter);
    Application->ClearTerminated();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    SetCurrentDirectoryA(temp);  // the batch made the program folder current; let it go
  }

  // A new main window converts the case's source alone (copied to `source`) into `outDir` with its
  // profile, "delete the source" on.
  void ConvertAloneWithDeleteOn(const TEndToEndCase& c, const std::string& source, const std::string& outDir) {
    SaveProfile(c);
    ASSERT_TRUE(CopyFileA((MediaFolder() + c.Source).c_str(), source.c_str(), FALSE));
    prompter.Prompts.clear();
    ASSERT_NO_FATAL_FAILURE(ListAloneWithDeleteOn(source, outDir));
    ASSERT_TRUE(ConvertListWith(c));
  }
  // A new main window, its output folder `outDir`, with "delete the source" as `deleteSource` says.
  void OpenMainWindow(const std::string& outDir, bool deleteSource) {
    form = new TfrmMain(Application);
    form->Show();
    form->txtOutputDir->SetText(outDir);
    Options.DeleteFileAfterProcessing = deleteSource;
  }
  // A new main window lists `source` alone, its output folder `outDir`, "delete the source" on.
  void ListAloneWithDeleteOn(const std::string& source, const std::string& outDir) {
    OpenMainWindow(outDir, true);
    form->AddFiles({source});
    ASSERT_EQ(Captions(), std::vector<std::string>{source}) << "the list refused the source";
  }

  // The format's defaults with the case's keys on top, saved as a profile of that format.
  static void SaveProfile(const TEndToEndCase& c) {
    TSettingsFields& fields = OutputFormatInfo(c.Format).Fields();
    fields.Reset();
    for (const auto& key : c.ProfileKeys) {
      const size_t i = fields.IndexOf(key.first);
      ASSERT_LT(i, fields.Count()) << key.first;
      fields.SetText(i, key.second);
    }
    fields.Save(ProfileFilePath(c.Format, c.Profile));
  }

  // Chooses the case's format and its profile in the main window and converts the list; the batch runs
  // inside the progress window's modal loop, and one that hangs is stopped. False when the profile is
  // not listed or the batch had to be stopped.
  bool ConvertListWith(const TEndToEndCase& c) {
    form->FormatAction(c.Format)->Execute();
    const std::vector<std::string> profiles = form->ProfileCombo(c.Format)->GetItems();
    const auto chosen = std::find(profiles.begin(), profiles.end(), std::string(c.Profile));
    if (chosen == profiles.end()) {
      ADD_FAILURE() << "the profile " << c.Profile << " is not listed";
      return false;
    }
    form->ProfileCombo(c.Format)->SetItemIndex(int(chosen - profiles.begin()));
    // Only a hang's guard: an emulated encoder on a busy machine takes minutes.
    TLoopAction guard([] { return false; }, [] {},
                      [] {
                        if (frmProgress) frmProgress->btnCancel->Click();
                      },
                      600000);
    form->actConvert->Execute();
    if (guard.TimedOut()) ADD_FAILURE() << "the batch did not end";
    return !guard.TimedOut();
  }

  std::vector<std::string> Captions() const {
    std::vector<std::string> c;
    for (int i = 0; i < form->lsvFileName->Count(); ++i) c.push_back(form->lsvFileName->Item(i)->GetCaption());
    return c;
  }
};

}  // namespace
