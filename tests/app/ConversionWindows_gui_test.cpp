// The windows of a batch in process, with the test encoder as the program's encoder: the main window
// converts its list through the driver, the progress window shows a file under way and stops it, the
// settings window round-trips the options, and the shutdown window counts down or is cancelled.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AppTestKit.h"
#include "ConversionDriver.h"
#include "ConversionFiles.h"
#include "FileUtils.h"
#include "Graphics.h"
#include "IniFile.h"
#include "LoopAction.h"
#include "MainWnd.h"
#include "MessageText.h"
#include "MultiLanguages.h"
#include "OrvUtils.h"
#include "ProfileLists.h"
#include "ProgressWnd.h"
#include "Prompter.h"
#include "PumpMessages.h"
#include "Screenshot.h"
#include "ShownDialogs.h"
#include "Settings.h"
#include "SettingsWnd.h"
#include "ShutdownWnd.h"
#include "Strings.h"
#include "TempDir.h"
#include "TestEncoder.h"
#include "UnixShell.h"
#include "globals.h"
#include "profiles.h"

namespace {

using namespace apptest;

// A program folder of its own per test (language file, options, the encoder as "avcore.dll"), input
// and output folders, the main window, and the power actions recorded instead of run.
class ConversionWindows : public ::testing::Test {
protected:
  TempDir dir;
  TRecordingPrompter prompter;
  TPrompter* oldPrompter = nullptr;
  TfrmMain* form = nullptr;
  std::string inDir, outDir, log;
  std::vector<std::string> powerCalls;

  void SetUp() override {
    ASSERT_TRUE(StartProgramFolderInEnglish(dir));
    WriteLanguageFile();
    InstallTestEncoder(dir);
    inDir = dir / "in\\";
    outDir = dir / "out\\";
    CreateDirectoryA(inDir.c_str(), nullptr);
    CreateDirectoryA(outDir.c_str(), nullptr);
    log = dir / "log.txt";
    SetTestEncoderSettings("log=" + log);
    oldPrompter = SetPrompter(&prompter);
    ResetPowerApi();
    PowerApi().SetPrivilege = [](HANDLE, const std::string&, bool) { return true; };
    PowerApi().TerminateApplication = [this] { powerCalls.push_back("terminate"); };
    PowerApi().ExitSession = [this](UINT flags) { powerCalls.push_back("exit " + IntToStr(flags)); };
    PowerApi().SetPowerState = [this](bool suspend, bool) { powerCalls.push_back(suspend ? "suspend" : "hibernate"); };
  }

  void TearDown() override {
    if (form) form->Free();
    form = nullptr;
    SetPrompter(oldPrompter);
    SetTestEncoderSettings("");
    ResetPowerApi();
    Application->ClearTerminated();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    SetCurrentDirectoryA(temp);  // the batch made the program folder current; let it go
  }

  TfrmMain* NewForm() {
    form = new TfrmMain(Application);
    form->Show();
    form->txtOutputDir->SetText(outDir);
    return form;
  }

  // Source files listed as the file list holds them after adding: caption = full path, data = its
  // TFileItem with the size in bytes.
  std::vector<std::string> ListSources(std::initializer_list<const char*> names) {
    std::vector<std::string> paths;
    for (const char* name : names) {
      const std::string path = inDir + name;
      const std::string content = std::string("source ") + name + std::string(200 * (paths.size() + 1), '.');
      WriteFileText(path, content);
      auto* item = new TFileItem;
      item->FileName = name;
      item->FilePath = inDir;
      item->FileSize = IntToStr(int64_t(content.size()));
      TListItem* entry = form->lsvFileName->Add();
      entry->SetCaption(path);
      entry->SetImageIndex(0);
      entry->Data = item;
      paths.push_back(path);
    }
    form->UpdateSummary();
    return paths;
  }

  std::vector<std::string> Captions() const {
    std::vector<std::string> c;
    for (int i = 0; i < form->lsvFileName->Count(); ++i) c.push_back(form->lsvFileName->Item(i)->GetCaption());
    return c;
  }

  // The sources the encoder was started on, in order (the log holds each run's command line).
  std::vector<std::string> EncodedSources(const std::vector<std::string>& candidates) const {
    std::string text;
    std::vector<std::string> result;
    if (!ReadFileText(log, text)) return result;
    for (const std::string& line : SplitLines(text))
      for (const std::string& c : candidates)
        if (!line.empty() && line.find("-i \"" + c + "\"") != std::string::npos) result.push_back(c);
    return result;
  }

  std::string OutputOf(const std::string& source) const { return outDir + ChangeFileExt(ExtractFileName(source), ".avi"); }
};

// The real failure message, once it shows: its text and place are read, its picture is saved to
// `screenshot` in the build folder, and it is closed with OK.
struct TFailureMessageReader {
  std::string Shown;
  RECT Box = {};
  TLoopAction Look;
  // `caption`: the box's (a batch with failures ends with IDS_MESSAGEBOX_Oops; one without, whose end
  // says what it left, with the program's information caption).
  explicit TFailureMessageReader(const std::string& screenshot, const std::string& caption = IDS_MESSAGEBOX_Oops)
      : Look([caption] { return Find(caption) != nullptr; },
             [this, screenshot, caption] {
               HWND h = Find(caption);
               GetWindowRect(h, &Box);
               char text[4096] = "";
               GetDlgItemTextA(h, 0xFFFF, text, sizeof text);  // the box's static text
               Shown = text;
               PumpMessagesUntil([] { return true; });
               SaveScreenshot(h, std::string(ORV_BUILD_DIR) + screenshot);
               PostMessageA(h, WM_COMMAND, IDOK, 0);
             },
             [caption] {
               if (HWND h = Find(caption)) PostMessageA(h, WM_COMMAND, IDOK, 0);
             }) {}
  static HWND Find(const std::string& caption) { return ShownMessageBox(caption); }
};

// The system's message box that says a stopped batch's end where no tray icon shows the balloon: its
// text is read, and it is closed with OK.
struct TEndNoticeReader {
  std::string Said;
  TLoopAction Look;
  TEndNoticeReader()
      : Look([] { return Find() != nullptr; },
             [this] {
               HWND h = Find();
               Said = MessageBoxItemText(h, 0xFFFF);
               PostMessageA(h, WM_COMMAND, IDOK, 0);
             },
             [] {
               if (HWND h = Find()) PostMessageA(h, WM_COMMAND, IDOK, 0);
             }) {}
  static HWND Find() { return ShownMessageBox(FormatText(IDS_LABEL_TrayInformation, {AppTitle})); }
};

}  // namespace

TEST_F(ConversionWindows, ThreeFilesConvertInListOrderAndLeaveTheListEmpty) {
  NewForm();
  const std::vector<std::string> sources = ListSources({"b.mpg", "a.wmv", "c.mov"});
  form->actConvert->Execute();

  EXPECT_EQ(Captions(), std::vector<std::string>{});
  EXPECT_EQ(EncodedSources(sources), sources);
  for (const std::string& s : sources) {
    EXPECT_TRUE(Exists(OutputOf(s))) << OutputOf(s);
    EXPECT_TRUE(Exists(s)) << "sources are kept unless the option says otherwise";
  }
  EXPECT_EQ(frmProgress, nullptr);
  EXPECT_EQ(form->Driver()->Batch().Progress.FilesDone, 3);
  EXPECT_FALSE(form->Driver()->Batch().ErrorOccurred());
  // Nothing to ask, nothing went wrong, no countdown.
  EXPECT_TRUE(prompter.Prompts.empty());
  EXPECT_TRUE(powerCalls.empty());
  EXPECT_EQ(Options.LastOutputOpenDir, outDir);
}

// The profile list is editable: the name typed over the chosen entry, as a person types it, is the
// profile whose options the encoder is started with.
TEST_F(ConversionWindows, TheBatchConvertsWithTheProfileNameTypedIntoTheList) {
  ASSERT_TRUE(CreateProfileDirs());
  ResetAVISettings();
  SaveAVIProfile(ProfileFilePath(ofAVI, "Whole"));
  AVISettings.EnableTimeControl = true;
  AVISettings.StartTime = "0:00:03.000";
  AVISettings.Duration = "0:00:07.000";
  SaveAVIProfile(ProfileFilePath(ofAVI, "Clip"));
  NewForm();
  ASSERT_EQ(form->CurrentFormat(), int(ofAVI));
  TComboBox* combo = form->ProfileCombo(ofAVI);
  form->FillProfileCombo(combo, ProfilePattern(ofAVI), "Whole");
  ASSERT_EQ(combo->GetText(), "Whole");
  ASSERT_TRUE(TypeOverComboText(combo, "Clip"));
  ASSERT_EQ(combo->GetText(), "Clip");
  const std::vector<std::string> sources = ListSources({"a.mpg"});
  form->actConvert->Execute();

  ASSERT_EQ(EncodedSources(sources), sources);
  std::string commandLine;
  ASSERT_TRUE(ReadFileText(log, commandLine));
  EXPECT_NE(commandLine.find(" -t 0:00:07.000 -ss 0:00:03.000 "), std::string::npos) << commandLine;
  EXPECT_TRUE(prompter.Prompts.empty());
}

TEST_F(ConversionWindows, ExistingOutputsAreConfirmedThroughThePrompterAndNoStopsTheBatch) {
  NewForm();
  const std::vector<std::string> sources = ListSources({"one.mpg", "two.mpg"});
  for (const std::string& s : sources) WriteFileText(OutputOf(s), "old");
  prompter.Answers = {mrYes, mrNo};
  form->actConvert->Execute();

  ASSERT_EQ(prompter.Prompts.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(prompter.Prompts[i].Text.find(OutputOf(sources[i])), std::string::npos);
    EXPECT_EQ(prompter.Prompts[i].Caption, IDS_MESSAGEBOX_Overwrite);
    EXPECT_EQ(prompter.Prompts[i].Buttons, Buttons({mbYes, mbNo, mbCancel, mbYesToAll}));
    EXPECT_EQ(prompter.Prompts[i].ButtonCaptions.at(mbYesToAll), IDS_MESSAGE_BUTTON_YesToAll);
  }
  EXPECT_EQ(Captions(), sources);
  EXPECT_TRUE(EncodedSources(sources).empty());
}

// The overwrite question as the running program asks it: the real dialog with the four buttons Yes, No,
// Cancel and Yes To All, captioned from the language; Yes To All asks once more in a message box whose
// second button, No, is the default. Yes there converts every file without asking about the rest;
// Enter there (No) starts nothing.
TEST_F(ConversionWindows, TheOverwriteQuestionIsTheRealDialogWithYesToAllAndItsSecondQuestion) {
  struct TCase {
    const char* Name;
    bool YesInTheSecond;  // else Enter
  };
  const TCase cases[] = {{"Yes To All, then Yes", true}, {"Yes To All, then Enter", false}};
  NewForm();
  const std::vector<std::string> sources = ListSources({"one.mpg", "two.mpg"});
  SetPrompter(nullptr);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const std::string& s : sources) WriteFileText(OutputOf(s), "old");
    DeleteFileA(log.c_str());
    bool askedAgain = false;
    std::vector<std::string> captions, asked;
    std::vector<TMsgDlgBtn> kinds;
    std::vector<int> widths;
    std::string caption, secondText, defaultCaption;
    std::map<int, std::string> secondButtons;
    TLoopAction first(
        [] { return ShownMessageForm() != nullptr; },
        [&] {
          TMessageForm* f = ShownMessageForm();
          captions = ButtonCaptions(f);
          kinds = f->ButtonKinds;
          for (TButton* b : f->ButtonList) widths.push_back(b->GetWidth());
          caption = f->GetCaption();
          asked.push_back(f->lblMessage->GetCaption());
          PumpMessagesUntil([] { return true; });
          SaveScreenshot(f->Handle(), std::string(ORV_BUILD_DIR) + "overwrite_question.bmp");
          DialogButton(f, mbYesToAll)->Click();
        },
        CloseActiveQuestion);
    TLoopAction second(
        [] { return ShownMessageBox(IDS_MESSAGEBOX_Overwrite) != nullptr; },
        [&] {
          HWND box = ShownMessageBox(IDS_MESSAGEBOX_Overwrite);
          secondText = MessageBoxItemText(box, 0xFFFF);
          for (int id : {IDYES, IDNO, IDCANCEL}) secondButtons[id] = MessageBoxItemText(box, id);
          defaultCaption = MessageBoxItemText(box, MessageBoxDefaultId(box));
          PumpMessagesUntil([] { return true; });
          SaveScreenshot(box, std::string(ORV_BUILD_DIR) + "overwrite_all_question.bmp");
          if (c.YesInTheSecond) {
            PostMessageA(box, WM_COMMAND, IDYES, 0);
          } else {  // Enter, as a person presses it
            PostMessageA(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
            PostMessageA(GetFocus(), WM_KEYUP, VK_RETURN, 0);
          }
        },
        [] {
          if (HWND box = ShownMessageBox(IDS_MESSAGEBOX_Overwrite)) PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        });
    TLoopAction again([&] { return second.Acted() && ShownMessageForm() != nullptr; },
                      [&] {
                        askedAgain = true;
                        PostMessageA(ShownMessageForm()->Handle(), WM_CLOSE, 0, 0);
                      },
                      [] {});
    form->actConvert->Execute();

    ASSERT_TRUE(first.Acted()) << "no overwrite question appeared";
    EXPECT_FALSE(askedAgain) << "Yes To All asks about no other file";
    EXPECT_EQ(captions, (std::vector<std::string>{IDS_MESSAGE_BUTTON_Yes, IDS_MESSAGE_BUTTON_No,
                                                  IDS_SHUTDOWN_BUTTON_Cancel, IDS_MESSAGE_BUTTON_YesToAll}));
    EXPECT_EQ(kinds, (std::vector<TMsgDlgBtn>{mbYes, mbNo, mbCancel, mbYesToAll}));
    EXPECT_EQ(widths, std::vector<int>(4, 88));  // short captions: the narrowest buttons
    EXPECT_EQ(caption, IDS_MESSAGEBOX_Overwrite);
    EXPECT_EQ(asked, std::vector<std::string>{Format(IDS_MESSAGEBOX_FileExists, {OutputOf(sources[0])})});
    ASSERT_TRUE(second.Acted()) << "Yes To All asked nothing more";
    EXPECT_EQ(secondText, IDS_MESSAGEBOX_SureTOOverwrite);
    EXPECT_EQ(secondButtons.size(), 3u);
    for (const auto& b : secondButtons) EXPECT_FALSE(b.second.empty()) << "button " << b.first;
    EXPECT_EQ(defaultCaption, secondButtons[IDNO]) << "the second button is the default";
    if (c.YesInTheSecond) {
      EXPECT_EQ(EncodedSources(sources), sources);
      EXPECT_EQ(Captions(), std::vector<std::string>{});
      for (const std::string& s : sources) EXPECT_NE(ReadWholeFile(OutputOf(s)), "old");
      ListSources({"one.mpg", "two.mpg"});  // again for the next case
    } else {
      EXPECT_TRUE(EncodedSources(sources).empty());
      EXPECT_EQ(Captions(), sources);
      for (const std::string& s : sources) EXPECT_EQ(ReadWholeFile(OutputOf(s)), "old");
    }
  }
  SetPrompter(&prompter);
}

// The output folder is a link to the sources' own folder (a Unix symbolic link, as a user makes one under
// Wine) and the format keeps the sources' extension: each output would be its own source under another
// path. Convert says so in the system's message box, as the running program shows it, asks nothing about
// overwriting, starts nothing and leaves every source as it was.
TEST_F(ConversionWindows, AnOutputFolderLinkedToTheSourcesFolderIsRefusedInTheRealMessageBox) {
  NewForm();
  const std::vector<std::string> sources = ListSources({"clip.mp4", "other.mp4"});
  const std::vector<std::string> contents = {ReadWholeFile(sources[0]), ReadWholeFile(sources[1])};
  const std::string linked = dir / "linked";
  const TUnixCommandResult ln =
      RunUnixCommand("ln -s " + ShellQuote(UnixPathOf(inDir)) + " " + ShellQuote(UnixPathOf(linked)));
  ASSERT_TRUE(ln.Finished && ln.ExitCode == 0) << ln.Output;
  form->FormatAction(ofMP4)->Execute();
  ASSERT_EQ(Options.OutputFormat, int(ofMP4));
  form->txtOutputDir->SetText(linked);
  SetPrompter(nullptr);

  std::string text;
  bool asked = false;
  TLoopAction refusal(
      [] { return ShownMessageBox(IDS_MESSAGEBOX_DifferTitle) != nullptr; },
      [&] {
        HWND box = ShownMessageBox(IDS_MESSAGEBOX_DifferTitle);
        text = MessageBoxItemText(box, 0xFFFF);
        PumpMessagesUntil([] { return true; });
        SaveScreenshot(box, std::string(ORV_BUILD_DIR) + "linked_output_folder.bmp");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
      },
      CloseActiveQuestion);
  TLoopAction overwrite([] { return ShownMessageForm() != nullptr; },
                        [&] {
                          asked = true;
                          PostMessageA(ShownMessageForm()->Handle(), WM_CLOSE, 0, 0);
                        },
                        [] {});
  form->actConvert->Execute();
  SetPrompter(&prompter);

  ASSERT_TRUE(refusal.Acted()) << "no message came";
  EXPECT_EQ(text, Format(IDS_MESSAGE_MustBeDiffer, {linked + "\\clip.mp4"}));
  EXPECT_FALSE(asked) << "the overwrite question came instead";
  EXPECT_TRUE(EncodedSources(sources).empty());
  EXPECT_EQ(frmProgress, nullptr);
  EXPECT_EQ(Captions(), sources);
  for (size_t i = 0; i < sources.size(); ++i) EXPECT_EQ(ReadWholeFile(sources[i]), contents[i]) << sources[i];
}

// A failed batch names each failed file with the encoder's last error line, in the language's texts,
// and leaves no output under their names; the entries stay, marked as failed.
TEST_F(ConversionWindows, FailedFilesAreNamedInTheMessageInTheLanguagesTexts) {
  NewForm();
  const std::string builtIn = IDS_MESSAGEBOX_FailedFiles;
  IDS_MESSAGEBOX_FailedFiles = "Nicht umgewandelt:";  // as a translated language file gives it
  const std::vector<std::string> sources = ListSources({"one.mpg", "two.mpg"});
  SetTestEncoderSettings("outputsize=20000;room=5000;log=" + log);  // the disk fills part-way
  form->actConvert->Execute();
  IDS_MESSAGEBOX_FailedFiles = builtIn;

  ASSERT_EQ(prompter.Prompts.size(), 1u);
  std::string expected = IDS_MESSAGEBOX_AnErrorOccurred + "\r\n\r\nNicht umgewandelt:";
  for (const std::string& s : sources)
    expected += "\r\n" + ExtractFileName(s) + ": Error writing trailer of " + ExtractFileName(OutputOf(s)) +
                ": No space left on device";
  EXPECT_EQ(prompter.Prompts[0].Text, expected);
  EXPECT_EQ(prompter.Prompts[0].Caption, IDS_MESSAGEBOX_Oops);
  EXPECT_EQ(prompter.Prompts[0].Type, mtWarning);
  EXPECT_EQ(Captions(), sources);
  for (int i = 0; i < form->lsvFileName->Count(); ++i) EXPECT_EQ(form->lsvFileName->Item(i)->GetImageIndex(), 1);
  for (const std::string& s : sources) {
    EXPECT_FALSE(Exists(OutputOf(s))) << "a broken output is left under the output's name";
    EXPECT_TRUE(Exists(s));
  }
}

// The message of many failures as the user sees it: the files that fit, each with its whole reason, and
// how many more failed.
TEST_F(ConversionWindows, TheFailureMessageOfManyFilesFitsTheScreen) {
  NewForm();
  std::vector<const char*> names = {"a clip with a rather long name from a camera 2026-12-11 10-30-00.mpg",
                                    "b.mpg", "c.mpg", "d.mpg", "e.mpg", "f.mpg", "g.mpg", "h.mpg", "i.mpg", "j.mpg",
                                    "k.mpg", "l.mpg"};
  for (const char* name : names) ListSources({name});
  SetTestEncoderSettings("room=0;log=" + log);
  SetPrompter(nullptr);  // the message box itself
  TFailureMessageReader message("failure_message.bmp");
  form->actConvert->Execute();
  SetPrompter(&prompter);

  ASSERT_TRUE(message.Look.Acted()) << "no failure message appeared";
  const std::string& shown = message.Shown;
  const RECT& box = message.Box;
  EXPECT_NE(shown.find("... and 4 more."), std::string::npos) << shown;
  EXPECT_NE(shown.find("b.mpg: Error writing trailer of "), std::string::npos) << shown;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_LE(box.right - box.left, screenWidth);
  EXPECT_LE(box.bottom - box.top, screenHeight);
  EXPECT_EQ(Captions().size(), names.size());
}

// Many failures with long names and reasons: as many as the box has room for are shown whole, then how
// many more failed, and the box stays within the screen.
TEST_F(ConversionWindows, TheFailureMessageOfManyLongReasonsListsWholeOnesAndFitsTheScreen) {
  NewForm();
  std::vector<std::string> names;
  for (char c = 'a'; c <= 'h'; ++c)
    names.push_back(std::string(1, c) + " recording of the school concert in the town hall on a rainy Sunday afternoon "
                                        "in November with the whole family.mpg");
  for (const std::string& name : names) ListSources({name.c_str()});
  SetTestEncoderSettings("room=0;log=" + log);
  SetPrompter(nullptr);  // the message box itself
  TFailureMessageReader message("long_reasons_message.bmp");
  form->actConvert->Execute();
  SetPrompter(&prompter);

  ASSERT_TRUE(message.Look.Acted()) << "no failure message appeared";
  const std::vector<TFailedFile>& failed = form->Driver()->FailedFiles();
  ASSERT_EQ(failed.size(), names.size());
  const std::vector<std::string> lines = SplitLines(message.Shown);
  ASSERT_GE(lines.size(), 5u) << message.Shown;
  const size_t listed = lines.size() - 4;  // after the heading, before "... and N more."
  EXPECT_GE(listed, 1u);
  EXPECT_LT(listed, names.size()) << "the list is bounded by its length";
  for (size_t i = 0; i < listed; ++i) {
    EXPECT_EQ(lines[3 + i], failed[i].File + ": " + failed[i].Reason);
    EXPECT_NE(lines[3 + i].find(": No space left on device"), std::string::npos) << lines[3 + i];
  }
  EXPECT_EQ(lines.back(), "... and " + IntToStr(int64_t(names.size() - listed)) + " more.");
  const RECT work = MessageWorkArea();
  EXPECT_LE(message.Box.right - message.Box.left, work.right - work.left);
  EXPECT_LE(message.Box.bottom - message.Box.top, work.bottom - work.top);
}

// Outputs whose names were taken while the batch ran (a user's file, a folder) are kept beside them,
// and the real message names the cause of each and where its whole output is.
TEST_F(ConversionWindows, TheMessageSaysWhereAnOutputWhoseNameWasTakenWasKept) {
  NewForm();
  SetTestEncoderSettings("pace=150;log=" + log);
  const std::vector<std::string> sources = ListSources({"a.mpg", "b.mpg"});
  TLoopAction take([&] { return frmProgress && form->Driver()->Batch().Progress.TimeMs > 0; },
                   [&] {
                     WriteFileText(OutputOf(sources[0]), "a user's file");
                     CreateDirectoryA(OutputOf(sources[1]).c_str(), nullptr);
                   },
                   [] {
                     if (frmProgress) frmProgress->btnCancel->Click();
                   });
  SetPrompter(nullptr);  // the message box itself
  TFailureMessageReader message("kept_outputs_message.bmp", FormatText(IDS_LABEL_TrayInformation, {AppTitle}));
  form->actConvert->Execute();
  SetPrompter(&prompter);

  ASSERT_TRUE(take.Acted());
  ASSERT_TRUE(message.Look.Acted()) << "no message of the batch's end appeared";
  const std::string& shown = message.Shown;
  EXPECT_EQ(0u, shown.find(IDS_MESSAGEBOX_TrayConvertComplete + "\r\n\r\n" + IDS_MESSAGEBOX_OutputsKeptAside + "\r\n"))
      << "converted, under a heading that says where the outputs went: " << shown;
  EXPECT_NE(shown.find("a.mpg: A file \"a.avi\" has appeared under its output's name"), std::string::npos) << shown;
  EXPECT_NE(shown.find("b.mpg: A folder \"b.avi\" has its output's name; it was left as it is. The finished output "
                       "was saved as \"b (2).avi\"."),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("saved as \"a (2).avi\""), std::string::npos) << shown;
  EXPECT_EQ(ReadWholeFile(OutputOf(sources[0])), "a user's file");
  EXPECT_TRUE(Exists(outDir + "a (2).avi") && Exists(outDir + "b (2).avi"));
  EXPECT_EQ(Captions(), std::vector<std::string>{}) << "both converted: their entries go";
}

// Long names whose outputs' names were taken while the batch ran: the real message shows each reason
// whole, with the words at its end that say what was left and where a finished output went.
TEST_F(ConversionWindows, TheMessageShowsTheWholeReasonOfALongName) {
  NewForm();
  SetTestEncoderSettings("pace=150;log=" + log);
  const std::string holiday = "Our family holiday at the seaside in the summer of 2023 part ";
  const std::vector<std::string> sources = ListSources({(holiday + "one.mpg").c_str(), (holiday + "two.mpg").c_str()});
  TLoopAction take([&] { return frmProgress && form->Driver()->Batch().Progress.TimeMs > 0; },
                   [&] {
                     for (const std::string& source : sources) WriteFileText(OutputOf(source), "a user's file");
                   },
                   [] {
                     if (frmProgress) frmProgress->btnCancel->Click();
                   });
  SetPrompter(nullptr);  // the message box itself
  TFailureMessageReader message("long_name_message.bmp");
  form->actConvert->Execute();
  SetPrompter(&prompter);

  ASSERT_TRUE(take.Acted());
  ASSERT_TRUE(message.Look.Acted()) << "no failure message appeared";
  const std::string& shown = message.Shown;
  const std::vector<std::string> lines = SplitLines(shown);
  // Part one's output name was taken while it was converted: its whole output is kept beside. Part
  // two's was taken before it started: it is not converted.
  for (const char* part : {"one", "two"}) {
    const std::string name = holiday + part;
    const bool converted = std::string(part) == "one";
    const std::string line = name + ".mpg: A file \"" + name + ".avi\" has appeared under its output's name since the "
                             "conversion started; it was left as it is." +
                             (converted ? " The finished output was saved as \"" + name + " (2).avi\"." : "");
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << shown;
    EXPECT_EQ(ReadWholeFile(outDir + name + ".avi"), "a user's file");
    EXPECT_EQ(converted, Exists(outDir + name + " (2).avi"));
  }
  EXPECT_EQ(shown.find("..."), std::string::npos) << "nothing is cut: " << shown;
  EXPECT_LE(message.Box.right - message.Box.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_LE(message.Box.bottom - message.Box.top, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(Captions(), std::vector<std::string>{sources[1]}) << "part one converted, part two kept, marked as failed";
}

TEST_F(ConversionWindows, ProgressWindowMidFileShowsProgressAndStopNowKeepsTheRest) {
  NewForm();
  // Progress lines come slowly, so that the window is seen with the first file under way; the file
  // is long enough (a minute) that a loaded machine still stops it before it ends.
  SetTestEncoderSettings("pace=300;frames=200;log=" + log);
  const std::vector<std::string> sources = ListSources({"first.avi", "second.avi"});
  std::string statusShown, workingShown, outputShown;
  int barShown = -1;
  bool clipPlaying = false;
  // "Stop now" is the question's first button: the recording prompter's default answer.
  TLoopAction midFile(
      [&] {
        return frmProgress && frmProgress->GetVisible() && frmProgress->prgStatus->GetPercent() > 0 &&
               frmProgress->prgStatus->GetPercent() < 100 &&
               frmProgress->lblWorking->GetCaption().find(ExtractFileName(sources[0])) != std::string::npos;
      },
      [&] {
        statusShown = frmProgress->lblStatus->GetCaption();
        workingShown = frmProgress->lblWorking->GetCaption();
        outputShown = frmProgress->lblOutput->GetCaption();
        barShown = frmProgress->prgStatus->GetPercent();
        // The header clip plays, shown, once the encoder's output arrives.
        clipPlaying = frmProgress->anmConvert->Opened() && frmProgress->anmConvert->GetActive() &&
                      IsWindowVisible(frmProgress->anmConvert->Handle());
        frmProgress->Repaint();
        PumpMessagesUntil([] { return true; });
        SaveScreenshot(frmProgress->Handle(), std::string(ORV_BUILD_DIR) + "progress_window.bmp");
        frmProgress->btnCancel->Click();
      },
      [] {
        if (frmProgress) frmProgress->btnCancel->Click();
      });
  form->actConvert->Execute();

  ASSERT_TRUE(midFile.Acted()) << "the progress window never showed the file under way";
  EXPECT_GT(barShown, 0);
  EXPECT_TRUE(clipPlaying);
  EXPECT_EQ(statusShown, IDS_CONVERTING_BUTTON_Status + IntToStr(barShown) + "%");
  EXPECT_NE(workingShown.find(ExtractFileName(sources[0])), std::string::npos) << workingShown;
  EXPECT_NE(outputShown.find(ExtractFileName(OutputOf(sources[0]))), std::string::npos) << outputShown;
  ASSERT_EQ(prompter.Prompts.size(), 2u);
  EXPECT_EQ(prompter.Prompts[0].Text, IDS_CONVERTING_StopEncoding);
  EXPECT_EQ(prompter.Prompts[0].ButtonCaptions.at(mbYes), IDS_CONVERTING_StopNow);
  EXPECT_EQ(prompter.Prompts[0].ButtonCaptions.at(mbNo), IDS_CONVERTING_Whendone);
  // The windows are shown and no tray icon shows the balloon: a message names the partial output.
  EXPECT_EQ(prompter.Prompts[1].Text, FormatText(IDS_MESSAGEBOX_TrayPartialOutput, {ExtractFileName(OutputOf(sources[0]))}));
  EXPECT_EQ(prompter.Prompts[1].Caption, FormatText(IDS_LABEL_TrayInformation, {AppTitle}));
  EXPECT_TRUE(Exists(OutputOf(sources[0])));
  // Stopped at once: both entries stay, only the first was started.
  EXPECT_EQ(Captions(), sources);
  EXPECT_EQ(EncodedSources(sources), std::vector<std::string>{sources[0]});
  EXPECT_EQ(frmProgress, nullptr);
  EXPECT_TRUE(Exists(std::string(ORV_BUILD_DIR) + "progress_window.bmp"));
}

// The stop question as the running program asks it: the real dialog over the progress window, with
// "Stop now", "When done" and "Cancel" from the language. "When done" lets the file under way end and
// keeps the rest of the list.
TEST_F(ConversionWindows, TheStopQuestionIsTheRealDialogAndWhenDoneEndsAfterTheFile) {
  NewForm();
  // The first file says when it is under way and then waits until "When done" has taken effect, so
  // that the question is asked and answered while it runs, however busy the machine.
  const std::string underWay = dir / "under-way", answered = dir / "answered";
  SetTestEncoderSettings("first.avi:ready=" + underWay + ";first.avi:waitfor=" + answered + ";log=" + log);
  const std::vector<std::string> sources = ListSources({"first.avi", "second.avi"});
  SetPrompter(nullptr);
  std::vector<std::string> captions;
  std::vector<TMsgDlgBtn> kinds;
  std::string text, caption;
  TLoopAction ask(
      [&] {
        return Exists(underWay) && frmProgress && frmProgress->GetVisible() && !form->Driver()->Batch().StopWhenDone;
      },
      [&] { frmProgress->btnCancel->Click(); },
      [] {
        if (frmProgress) frmProgress->btnCancel->Click();
      });
  TLoopAction goOn([&] { return form->Driver()->Batch().StopWhenDone; }, [&] { WriteFileText(answered, ""); },
                   [&] { WriteFileText(answered, ""); });
  TLoopAction answer(
      [] { return ShownMessageForm() != nullptr; },
      [&] {
        TMessageForm* f = ShownMessageForm();
        captions = ButtonCaptions(f);
        kinds = f->ButtonKinds;
        text = f->lblMessage->GetCaption();
        caption = f->GetCaption();
        PumpMessagesUntil([] { return true; });
        SaveScreenshot(f->Handle(), std::string(ORV_BUILD_DIR) + "stop_question.bmp");
        DialogButton(f, mbNo)->Click();
      },
      CloseActiveQuestion);
  form->actConvert->Execute();
  SetPrompter(&prompter);

  ASSERT_TRUE(answer.Acted()) << "no stop question appeared";
  EXPECT_EQ(captions, (std::vector<std::string>{IDS_CONVERTING_StopNow, IDS_CONVERTING_Whendone,
                                                IDS_CONVERTING_Cancel}));
  EXPECT_EQ(kinds, (std::vector<TMsgDlgBtn>{mbYes, mbNo, mbCancel}));
  EXPECT_EQ(text, IDS_CONVERTING_StopEncoding);
  EXPECT_EQ(caption, IDS_CONVERTING_Question);
  EXPECT_EQ(EncodedSources(sources), std::vector<std::string>{sources[0]});
  EXPECT_TRUE(Exists(OutputOf(sources[0]))) << "the file under way ended";
  EXPECT_EQ(Captions(), std::vector<std::string>{sources[1]});
  EXPECT_EQ(frmProgress, nullptr);
}

TEST_F(ConversionWindows, SendToTrayHidesBothWindowsAndTheIconBringsThemBack) {
  NewForm();
  // It runs until it is stopped (two minutes), however late a busy machine shows its first progress.
  SetTestEncoderSettings("pace=300;frames=400;duration=120;log=" + log);
  const std::vector<std::string> sources = ListSources({"tray.avi"});
  bool mainHidden = false, progressHidden = false, iconShown = false, hintDuringBatch = false;
  bool mainBack = false, progressBack = false, iconGone = false, trayExitAsked = false;
  // Once the file is under way, so that "Stop now" always leaves a partial output.
  TLoopAction tray(
      [&] { return frmProgress && frmProgress->GetVisible() && frmProgress->prgStatus->GetPercent() > 0; },
      [&] {
        frmProgress->btnTray->Click();
        mainHidden = !IsWindowVisible(form->Handle());
        progressHidden = !IsWindowVisible(frmProgress->Handle());
        // The icon in the notification area is the program's own (none would leave nothing to click).
        iconShown = form->TrayIcon->GetIconVisible() && form->TrayIcon->NotifyData().hIcon != nullptr;
        // A double click on the icon, as the shell reports it to the icon's window.
        SendMessageA(TTrayIcon::HandlerWindow(), WM_TRAYNOTIFY, WPARAM(form->TrayIcon->NotifyData().uID),
                     WM_LBUTTONDBLCLK);
        mainBack = IsWindowVisible(form->Handle()) != FALSE;
        progressBack = IsWindowVisible(frmProgress->Handle()) != FALSE;
        iconGone = !form->TrayIcon->GetIconVisible();
        hintDuringBatch = !form->TrayIcon->GetHint().empty();
        // The tray menu's exit during a batch closes the progress window, which asks how to stop.
        form->miTrayExitClick(form->TrayIcon);
        trayExitAsked = true;
      },
      [] {
        if (frmProgress) frmProgress->btnCancel->Click();
      });
  form->actConvert->Execute();

  ASSERT_TRUE(tray.Acted());
  EXPECT_TRUE(mainHidden);
  EXPECT_TRUE(progressHidden);
  EXPECT_TRUE(iconShown);
  EXPECT_TRUE(mainBack);
  EXPECT_TRUE(progressBack);
  EXPECT_TRUE(iconGone);
  EXPECT_TRUE(hintDuringBatch);
  EXPECT_TRUE(trayExitAsked);
  // "Stop now" (the prompter's first button) ended the batch with the file still listed; the windows
  // are back and the icon gone, so a message names the partial output.
  ASSERT_EQ(prompter.Prompts.size(), 2u);
  EXPECT_EQ(prompter.Prompts[0].Text, IDS_CONVERTING_StopEncoding);
  EXPECT_EQ(prompter.Prompts[1].Text, FormatText(IDS_MESSAGEBOX_TrayPartialOutput, {ExtractFileName(OutputOf(sources[0]))}));
  EXPECT_EQ(Captions(), sources);
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(ConversionWindows, ProgressCheckBoxesChangeTheOptionsAtOnce) {
  Options.DeleteFileAfterProcessing = true;
  Options.ShutdownWindowsWhenDone = false;
  TfrmProgress* progress = new TfrmProgress(Application);
  EXPECT_TRUE(progress->chkDelSource->GetChecked());
  EXPECT_FALSE(progress->chkShutdown->GetChecked());
  progress->Show();
  // A click on the box itself, as the user makes it.
  SendMessageA(progress->chkShutdown->Handle(), BM_CLICK, 0, 0);
  SendMessageA(progress->chkDelSource->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(Options.ShutdownWindowsWhenDone);
  EXPECT_FALSE(Options.DeleteFileAfterProcessing);
  EXPECT_EQ(progress->btnTray->GetCaption(), IDS_CONVERTING_BUTTON_SendToTray);
  progress->Free();
}

TEST_F(ConversionWindows, WhenDoneWithShutdownRunsTheCountdownAndTheChosenAction) {
  NewForm();
  Options.ShutdownWindowsWhenDone = true;
  Options.ShutdownFlag = 4;  // hibernate
  const std::vector<std::string> sources = ListSources({"x.avi", "y.avi"});
  prompter.Answers = {mrNo};  // "When done"
  // Each file takes a while, so that the question comes during the first.
  SetTestEncoderSettings("pace=300;frames=4;log=" + log);
  bool noticeShown = false, closedAtOnce = true;
  int countdownStart = -1;
  TLoopAction askStop([&] { return frmProgress && frmProgress->GetVisible(); },
                      [&] {
                        closedAtOnce = frmProgress->CloseQuery();  // what Cancel and the close box run
                        noticeShown = frmProgress->lblStopWhenDone->GetVisible();
                      },
                      [] {});
  // The countdown window: its timer is fired by hand until the time is up.
  TLoopAction countdown(
      [&] { return askStop.Acted() && OwnedForm<TfrmShutdown>(form) && OwnedForm<TfrmShutdown>(form)->GetVisible(); },
      [&] {
        TfrmShutdown* s = OwnedForm<TfrmShutdown>(form);
        s->tmrShutdown->SetEnabled(false);  // ticks are fired by hand
        countdownStart = s->SecondsLeft();
        for (int i = 0; i <= TShutdownCountdown::StartSeconds; ++i) s->tmrShutdownTimer(s->tmrShutdown);
      },
      [&] {
        if (TfrmShutdown* s = OwnedForm<TfrmShutdown>(form)) s->btnCancel->Click();
      });
  form->actConvert->Execute();

  EXPECT_TRUE(noticeShown);
  EXPECT_FALSE(closedAtOnce);
  EXPECT_EQ(Captions(), std::vector<std::string>{sources[1]});
  EXPECT_EQ(countdownStart, 30);
  EXPECT_EQ(powerCalls, std::vector<std::string>{"hibernate"});
}

TEST_F(ConversionWindows, SettingsRoundTripTheOptionsOnOkAndKeepThemOnCancel) {
  struct Case {
    uint8_t priority, flag;
    bool directShow;
    int choosePriority, chooseFlag;
    bool chooseDirectShow;
    TModalResult close;
    uint8_t wantPriority, wantFlag;
    bool wantDirectShow;
  };
  const Case cases[] = {
      {1, 0, false, 3, 4, true, mrOk, 3, 4, true},     // Realtime, Hibernate, DirectShow
      {1, 0, false, 3, 4, true, mrCancel, 1, 0, false}, // Cancel keeps everything
      {0, 5, true, 2, 1, false, mrOk, 2, 1, false},
      {9, 2, false, -1, 2, false, mrOk, 255, 2, false}, // stored outside the list: nothing selected
  };
  NewForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.priority) * 100 + c.choosePriority);
    Options.Priority = c.priority;
    Options.ShutdownFlag = c.flag;
    Options.UseDirectShow = c.directShow;
    SaveOptions();
    int shownPriority = -2, shownFlag = -2;
    bool shownDirectShow = !c.directShow;
    std::vector<std::string> flagItems;
    TLoopAction edit([&] { return OwnedForm<TfrmSettings>(form) && OwnedForm<TfrmSettings>(form)->GetVisible(); },
                     [&] {
                       TfrmSettings* s = OwnedForm<TfrmSettings>(form);
                       shownPriority = s->ComboBoxPriority->GetItemIndex();
                       shownFlag = s->ComboBoxShutdownFlag->GetItemIndex();
                       shownDirectShow = s->CheckBoxDirectShow->GetChecked();
                       flagItems = s->ComboBoxShutdownFlag->GetItems();
                       s->ComboBoxPriority->SetItemIndex(c.choosePriority);
                       s->ComboBoxShutdownFlag->SetItemIndex(c.chooseFlag);
                       s->CheckBoxDirectShow->SetChecked(c.chooseDirectShow);
                       (c.close == mrOk ? s->ButtonOK : s->ButtonCancel)->Click();
                     },
                     [&] {
                       if (TfrmSettings* s = OwnedForm<TfrmSettings>(form)) s->ButtonCancel->Click();
                     });
    form->actSettingsExecute->Execute();
    ASSERT_TRUE(edit.Acted());
    EXPECT_EQ(shownPriority, c.priority < 4 ? int(c.priority) : -1);
    EXPECT_EQ(shownFlag, int(c.flag));
    EXPECT_EQ(shownDirectShow, c.directShow);
    ASSERT_EQ(flagItems.size(), 6u);
    EXPECT_EQ(flagItems[0], Format(IDS_SETTINGS_COMBOBOX_Close, {std::string(AppTitle)}));
    EXPECT_EQ(int(Options.Priority), int(c.wantPriority));
    EXPECT_EQ(int(Options.ShutdownFlag), int(c.wantFlag));
    EXPECT_EQ(Options.UseDirectShow, c.wantDirectShow);
    TIniFile ini(OptionsIniFile);
    EXPECT_EQ(ini.ReadInteger("Orvaneoptions", "Priority", -1), int(c.wantPriority));
    EXPECT_EQ(ini.ReadInteger("Orvaneoptions", "ShutdownFlag", -1), int(c.wantFlag));
    EXPECT_EQ(ini.ReadInteger("Orvaneoptions", "UseDirectShow", -1), c.wantDirectShow ? 1 : 0);
    EXPECT_EQ(OwnedForm<TfrmSettings>(form), nullptr) << "the window is freed after use";
  }
}

TEST_F(ConversionWindows, ShutdownWindowCountsDownThenCloses) {
  TfrmShutdown* s = new TfrmShutdown(Application);
  EXPECT_TRUE(s->tmrShutdown->GetEnabled());
  s->tmrShutdown->SetEnabled(false);  // ticks are fired by hand
  std::vector<std::string> shown{s->lblTimeOut->GetCaption()};
  int closedAfter = -1;
  for (int tick = 1; tick <= 40 && closedAfter < 0; ++tick) {
    s->tmrShutdownTimer(s->tmrShutdown);
    if (s->GetModalResult() == mrOk)
      closedAfter = tick;
    else
      shown.push_back(s->lblTimeOut->GetCaption());
  }
  // "Time left: 30" down to "Time left: 0", then the tick after closes with OK.
  ASSERT_EQ(shown.size(), 31u);
  for (int i = 0; i <= 30; ++i) EXPECT_EQ(shown[size_t(i)], Format(IDS_SHUTDOWN_LABEL_TimeLeft, {30 - i}));
  EXPECT_EQ(closedAfter, 31);
  s->Free();
}

TEST_F(ConversionWindows, ShutdownCancelStopsTheCountdownAtAnyTime) {
  for (int ticksBefore : {0, 1, 17, 30}) {
    SCOPED_TRACE(ticksBefore);
    TfrmShutdown* s = new TfrmShutdown(Application);
    s->tmrShutdown->SetEnabled(false);  // ticks are fired by hand
    TModalResult result = mrNone;
    TLoopAction cancel([&] { return s->GetVisible(); },
                       [&] {
                         for (int i = 0; i < ticksBefore; ++i) s->tmrShutdownTimer(s->tmrShutdown);
                         s->btnCancel->Click();
                       },
                       [&] { s->btnCancel->Click(); });
    result = s->ShowModal();
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(s->SecondsLeft(), 30 - ticksBefore);
    s->Free();
  }
}

// The media panel follows the list when a batch takes away the entry it showed (its source deleted
// after encoding, "When done" leaving the second file): it then shows nothing, as for no selection; an
// entry that stays keeps its details shown.
TEST_F(ConversionWindows, TheMediaPanelFollowsTheListWhenTheBatchTakesTheShownEntry) {
  struct TCase {
    const char* Name;
    int Selected;
    bool ShowsSecond;  // else nothing
  };
  const TCase cases[] = {{"the converted file was shown", 0, false}, {"the file left was shown", 1, true}};
  NewForm();
  Options.DeleteFileAfterProcessing = true;
  SetTestEncoderSettings("pace=200;frames=20;log=" + log);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<std::string> sources = ListSources({"first.avi", "second.avi"});
    for (const std::string& s : sources) DeleteFileA(OutputOf(s).c_str());  // the first case's
    for (int i = 0; i < 2; ++i) {
      form->FileItemOf(i)->CompleteName = sources[size_t(i)];
      form->FileItemOf(i)->PlayTime = "0:00:0" + std::to_string(i + 1) + ".000";
    }
    form->SelectListItem(form->lsvFileName, c.Selected);
    ASSERT_EQ(form->lblCompleteNameText->GetCaption(), sources[size_t(c.Selected)]);
    prompter.Answers = {mrNo};  // "When done"
    TLoopAction stop([this] { return frmProgress && frmProgress->GetVisible() && !form->Driver()->Batch().StopWhenDone; },
                     [] { frmProgress->btnCancel->Click(); },
                     [] {
                       if (frmProgress) frmProgress->btnCancel->Click();
                     });
    form->actConvert->Execute();
    PumpMessagesUntil([] { return true; });

    ASSERT_EQ(Captions(), std::vector<std::string>{sources[1]});
    EXPECT_FALSE(Exists(sources[0])) << "the converted file's source is deleted";
    EXPECT_EQ(form->lblCompleteNameText->GetCaption(), c.ShowsSecond ? sources[1] : IDS_None);
    EXPECT_EQ(form->lblPlayTimeText->GetCaption(), c.ShowsSecond ? "0:00:02.000" : IDS_None);
    EXPECT_EQ(form->lblStatus->GetCaption(), IDS_MAIN_LABEL_SummaryOneFile);
    form->ClearFileList();
    prompter.Prompts.clear();
  }
}

// A failed entry moves to the end of the list: the one that was shown stays shown with its details,
// and the summary counts the list as it is, during the batch (while the next file is converted) as
// after it.
TEST_F(ConversionWindows, AFailedEntryThatWasShownKeepsItsDetails) {
  NewForm();
  SetTestEncoderSettings("mode=fail;pace=100;frames=10;log=" + log);
  const std::vector<const char*> names = {"first.avi", "second.avi", "third.avi"};
  for (size_t count : {size_t(1), size_t(3)}) {  // the shown entry fails last of all, or first of three
    SCOPED_TRACE(count);
    std::vector<std::string> sources;
    for (size_t i = 0; i < count; ++i) sources.push_back(ListSources({names[i]})[0]);
    ASSERT_EQ(Captions(), sources);
    for (size_t i = 0; i < count; ++i) {
      form->FileItemOf(int(i))->CompleteName = sources[i];
      form->FileItemOf(int(i))->PlayTime = "0:00:0" + std::to_string(i + 1) + ".000";
    }
    form->SelectListItem(form->lsvFileName, 0);
    // The summary at every message the batch handles from the first failure to the last.
    std::vector<std::string> summaries;
    TLoopAction watch(
        [&] {
          if (form->Driver()->Batch().Progress.FilesFailed > 0) summaries.push_back(form->lblStatus->GetCaption());
          return form->Driver()->Batch().Progress.FilesFailed >= int(count);
        },
        [] {}, [] {});
    form->actConvert->Execute();
    PumpMessagesUntil([] { return true; });

    ASSERT_EQ(Captions(), sources);
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(form->lsvFileName->Item(int(i))->GetImageIndex(), 1) << i;
    EXPECT_TRUE(form->lsvFileName->Item(0)->GetSelected());
    EXPECT_EQ(form->lsvFileName->SelCount(), 1);
    EXPECT_EQ(form->lblCompleteNameText->GetCaption(), sources[0]);
    EXPECT_EQ(form->lblPlayTimeText->GetCaption(), "0:00:01.000");
    const std::string summary = count == 1 ? IDS_MAIN_LABEL_SummaryOneFile : Format(IDS_MAIN_LABEL_SummaryFile, {int(count)});
    EXPECT_EQ(form->lblStatus->GetCaption(), summary);
    EXPECT_FALSE(summaries.empty());
    EXPECT_EQ(std::set<std::string>(summaries.begin(), summaries.end()), std::set<std::string>{summary});
    form->ClearFileList();
    prompter.Prompts.clear();
  }
}

namespace {
// Whether the probe message was taken from the queue while the encoder it waits for still ran.
UINT probeMessage = 0;
HANDLE probeProcess = nullptr;
bool probeTaken = false, probeTakenWhileRunning = false;
LRESULT CALLBACK ProbeHook(int code, WPARAM removed, LPARAM lp) {
  const MSG* msg = reinterpret_cast<const MSG*>(lp);
  if (code >= 0 && removed == PM_REMOVE && msg->message == probeMessage) {
    probeTaken = true;
    if (WaitForSingleObject(probeProcess, 0) == WAIT_TIMEOUT) probeTakenWhileRunning = true;
  }
  return CallNextHookEx(nullptr, code, removed, lp);
}
}  // namespace

// Convert while the encoder of a stopped batch has not ended yet (a slow encoder that outlives "Stop
// now"; here one that hangs until the test ends it): the program waits for it, and meanwhile the main
// window keeps painting, and takes nothing else from its queue. Once it has ended the batch runs.
TEST_F(ConversionWindows, WhileConvertWaitsForTheLastEncoderTheWindowKeepsPainting) {
  NewForm();
  const std::vector<std::string> sources = ListSources({"a.mpg"});
  RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpMessagesUntil([] { return true; });
  const std::string ready = dir / "ready";
  SetTestEncoderSettings("mode=hang;ready=" + ready);
  TRedirector* runner = form->Redirector();
  runner->SetCommandLine("\"" + (dir / "avcore.dll") + "\" -i \"" + sources[0] + "\" \"" + outDir + "stopped.avi\"");
  runner->Execute();
  ASSERT_TRUE(PumpMessagesUntil([&] { return Exists(ready); }));  // it runs, and hangs from now on
  HANDLE process = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), runner->GetProcessHandle(), GetCurrentProcess(), &process, 0,
                              FALSE, DUPLICATE_SAME_ACCESS));
  form->Driver()->StopWaitMs = 600000;  // only its end finishes the wait here
  SetTestEncoderSettings("log=" + log);  // the batch after the wait converts as usual

  const HWND window = form->Handle();
  probeMessage = RegisterWindowMessageA("OrvaneTestWaitProbe");
  probeProcess = process;
  probeTaken = probeTakenWhileRunning = false;
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, ProbeHook, nullptr, GetCurrentThreadId());
  InvalidateRect(window, nullptr, TRUE);  // nothing paints it before Convert: this thread runs the test
  PostMessageA(window, probeMessage, 0, 0);
  // Ends the encoder once the window has been painted (or, failing that, after a long while).
  std::atomic<bool> painted{false};
  std::thread watcher([&] {
    const DWORD start = GetTickCount();
    while (!painted && GetTickCount() - start < 60000) {
      if (!GetUpdateRect(window, nullptr, FALSE)) painted = true;
      else Sleep(20);
    }
    TerminateProcess(process, 0);
  });
  form->actConvert->Execute();
  watcher.join();
  PumpMessagesUntil([] { return probeTaken; }, 10000);
  UnhookWindowsHookEx(hook);
  CloseHandle(process);

  EXPECT_TRUE(painted) << "the window was not painted while the program waited";
  EXPECT_TRUE(probeTaken);
  EXPECT_FALSE(probeTakenWhileRunning) << "a posted message was handled during the wait";
  EXPECT_EQ(EncodedSources(sources), sources);
  EXPECT_TRUE(Captions().empty());
  EXPECT_TRUE(prompter.Prompts.empty());
}

// A request to close the program while a batch runs (the WM_CLOSE that "taskkill" posts to its window)
// is the progress window's stop question, the real dialog. "Cancel" lets the batch run to its end and
// the program stay; "Stop now" stops the batch, keeps the stopped file's partial output under its name,
// says so (in a message, where no tray icon shows the balloon), and then closes the program as it was
// asked (here, where the window is not the program's main form, closing hides it).
TEST_F(ConversionWindows, ACloseRequestDuringABatchIsTheStopQuestion) {
  const auto fileSize = [](const std::string& path) {
    const TFileSnapshot file = TakeFileSnapshot(path);
    return file.Existed ? file.Size : -1;
  };
  struct TCase {
    const char* Name;
    TMsgDlgBtn Answer;
    const char* Settings;  // the test encoder's
  };
  const TCase cases[] = {{"Cancel", mbCancel, "pace=100;frames=20"}, {"Stop now", mbYes, "mode=hang;outputsize=5000"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    NewForm();
    SetTestEncoderSettings(std::string(c.Settings) + ";log=" + log);
    const std::vector<std::string> sources = ListSources({"long.avi", "next.avi"});
    const std::string working = WorkingNameOf(OutputOf(sources[0]));
    SetPrompter(nullptr);
    std::string question;
    TLoopAction close(
        [&] { return frmProgress && frmProgress->GetVisible() && (c.Answer != mbYes || fileSize(working) == 5000); },
        [&] { PostMessageA(form->Handle(), WM_CLOSE, 0, 0); },
        [] {
          if (frmProgress) frmProgress->btnCancel->Click();
        });
    TLoopAction answer(
        [] { return ShownMessageForm() != nullptr; },
        [&] {
          TMessageForm* f = ShownMessageForm();
          question = f->lblMessage->GetCaption();
          DialogButton(f, c.Answer)->Click();
        },
        CloseActiveQuestion);
    // Where the stop leaves a partial output, the windows are shown and no tray icon shows the balloon:
    // the system's message box names it before the program closes.
    TEndNoticeReader end;
    form->actConvert->Execute();
    SetPrompter(&prompter);

    ASSERT_TRUE(answer.Acted()) << "the close request asked nothing";
    EXPECT_EQ(question, IDS_CONVERTING_StopEncoding);
    EXPECT_EQ(frmProgress, nullptr);
    const std::string balloon = Trim(form->TrayIcon->NotifyData().szInfo);  // without the blanks that pad its lines
    if (c.Answer == mbCancel) {
      EXPECT_TRUE(IsWindowVisible(form->Handle())) << "the program stays";
      EXPECT_TRUE(Captions().empty()) << "the batch ran to its end";
      EXPECT_EQ(balloon, IDS_MESSAGEBOX_TrayConvertComplete);
      EXPECT_FALSE(end.Look.Acted()) << "a whole conversion is said in the balloon alone";
    } else {
      EXPECT_FALSE(IsWindowVisible(form->Handle())) << "the program closes, as it was asked, once the batch has stopped";
      EXPECT_EQ(Captions(), sources);
      EXPECT_EQ(fileSize(OutputOf(sources[0])), 5000) << "the partial output, under its name";
      EXPECT_FALSE(Exists(working));
      EXPECT_EQ(balloon, FormatText(IDS_MESSAGEBOX_TrayPartialOutput, {"long.avi"}));
      EXPECT_EQ(end.Said, balloon);
    }
    form->Free();
    form = nullptr;
    Application->ClearTerminated();
    for (const std::string& s : sources) DeleteFileA(OutputOf(s).c_str());
  }
}

// A request to close the program while the batch's end is shown (the failure message, the system's
// message box; or the shutdown countdown): what is shown goes at once, no countdown and no after-batch
// action follows, and the program closes (here, where the window is not the program's main form,
// closing hides it). The request is the WM_CLOSE another program posts, or the session's end as the
// system sends it to the window.
TEST_F(ConversionWindows, ACloseRequestWhileTheBatchsEndIsShownClosesTheProgram) {
  enum TShown { EndMessage, Countdown };
  enum TRequest { CloseMessage, SessionEnd };
  struct TCase {
    const char* Name;
    TShown Shown;
    TRequest Request;
  };
  const TCase cases[] = {{"WM_CLOSE under the end message", EndMessage, CloseMessage},
                         {"WM_CLOSE under the countdown", Countdown, CloseMessage},
                         {"the session's end under the end message", EndMessage, SessionEnd},
                         {"the session's end under the countdown", Countdown, SessionEnd}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    NewForm();
    Options.ShutdownWindowsWhenDone = true;
    Options.ShutdownFlag = 4;  // hibernate (recorded, not run)
    SetTestEncoderSettings(std::string(c.Shown == EndMessage ? "mode=fail;" : "") + "log=" + log);
    const std::vector<std::string> sources = ListSources({"end.avi"});
    SetPrompter(nullptr);  // the system's message box itself
    // Asked from message hooks, also while the window is being made: a form whose window does not
    // exist yet is not asked for it, which would make a second one.
    const auto countdown = [&]() -> TfrmShutdown* {
      TfrmShutdown* s = OwnedForm<TfrmShutdown>(form);
      return s && s->HandleAllocated() && IsWindowVisible(s->Handle()) ? s : nullptr;
    };
    const auto shown = [&]() -> HWND {
      if (c.Shown == EndMessage) return ShownMessageBox(IDS_MESSAGEBOX_Oops);
      TfrmShutdown* s = countdown();
      return s ? s->Handle() : nullptr;
    };
    DWORD requestedAt = 0;
    bool stayed = false, countdownAfterMessage = false;
    std::thread session;
    {  // the actions go before the window they look at
      TLoopAction request(
          [&] { return shown() != nullptr; },
          [&] {
            if (TfrmShutdown* s = countdown()) s->tmrShutdown->SetEnabled(false);  // no time runs out meanwhile
            requestedAt = GetTickCount();
            if (c.Request == CloseMessage) {
              PostMessageA(form->Handle(), WM_CLOSE, 0, 0);
            } else {  // from another thread, as the system sends them: taken while the loop waits
              const HWND window = form->Handle();
              session = std::thread([window] {
                if (SendMessageA(window, WM_QUERYENDSESSION, 0, 0)) SendMessageA(window, WM_ENDSESSION, TRUE, 0);
              });
            }
          },
          [&] {
            if (HWND box = ShownMessageBox(IDS_MESSAGEBOX_Oops)) PostMessageA(box, WM_COMMAND, IDOK, 0);
          });
      // What a test does when the shown window did not go: it closes it itself, and the case fails.
      TLoopAction stays([&] { return requestedAt && GetTickCount() - requestedAt > 15000 && shown(); },
                        [&] {
                          stayed = true;
                          if (HWND box = ShownMessageBox(IDS_MESSAGEBOX_Oops)) PostMessageA(box, WM_COMMAND, IDOK, 0);
                          if (TfrmShutdown* s = countdown()) s->btnCancel->Click();
                        },
                        [] {}, 120000);
      TLoopAction noCountdown([&] { return c.Shown == EndMessage && countdown() != nullptr; },
                              [&] {
                                countdownAfterMessage = true;
                                countdown()->btnCancel->Click();
                              },
                              [] {}, 120000);
      form->actConvert->Execute();
      SetPrompter(&prompter);
      if (session.joinable()) session.join();
      ASSERT_TRUE(request.Acted()) << "the batch's end was never shown";
    }

    EXPECT_FALSE(stayed) << "the close request left the batch's end up";
    EXPECT_FALSE(countdownAfterMessage) << "a countdown followed the close request";
    EXPECT_TRUE(powerCalls.empty());
    EXPECT_EQ(frmProgress, nullptr);
    EXPECT_FALSE(IsWindowVisible(form->Handle())) << "the program stays open";
    form->Free();
    form = nullptr;
    Application->ClearTerminated();
    for (const std::string& s : sources) DeleteFileA(OutputOf(s).c_str());
  }
}

// The last file ends while the stop question (the real dialog) is open, asked by the progress window's
// Cancel or by a close request of the program: the question goes by itself, the batch ends as it would
// have without it, and the countdown of the after-batch action appears. After the close request the
// program then closes.
TEST_F(ConversionWindows, TheBatchEndingUnderTheStopQuestionTakesItAwayAndTheCountdownFollows) {
  struct TCase {
    const char* Name;
    bool CloseRequest;  // else the progress window's Cancel
  };
  const TCase cases[] = {{"Cancel", false}, {"close request", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    NewForm();
    Options.ShutdownWindowsWhenDone = true;
    Options.ShutdownFlag = 4;
    // After its first line it waits until the question is seen, then goes on to its end (about three
    // seconds more): the question opens while it runs, however busy the machine.
    const std::string asked = dir / "asked";
    DeleteFileA(asked.c_str());
    SetTestEncoderSettings("pace=300;frames=10;waitfor=" + asked + ";log=" + log);
    const std::vector<std::string> sources = ListSources({"last.avi"});
    SetPrompter(nullptr);
    bool questionSeen = false, stayed = false, countdownShown = false;
    DWORD finishedAt = 0;
    {  // the actions go before the window they look at
      TLoopAction ask(
          [&] { return frmProgress && frmProgress->GetVisible() && frmProgress->prgStatus->GetPercent() > 0; },
          [&] {
            if (c.CloseRequest)
              PostMessageA(form->Handle(), WM_CLOSE, 0, 0);
            else
              frmProgress->btnCancel->Click();  // returns once the question has gone
          },
          [] {
            if (frmProgress) frmProgress->btnCancel->Click();
          });
      TLoopAction seen([&] { return ShownMessageForm() != nullptr; },
                       [&] {
                         questionSeen = true;
                         WriteFileText(asked, "");
                       },
                       [&] { WriteFileText(asked, ""); }, 120000);
      // What a test does when the question stays over the finished batch: it answers "When done" itself,
      // as the user would, and the case fails.
      TLoopAction stays(
          [&] {
            if (!form->Driver()->BatchFinished()) return false;
            if (!finishedAt) finishedAt = GetTickCount();
            return ShownMessageForm() && GetTickCount() - finishedAt > 15000;
          },
          [&] {
            stayed = true;
            DialogButton(ShownMessageForm(), mbNo)->Click();
          },
          [] {}, 120000);
      TLoopAction countdown(
          [&] {
            TfrmShutdown* s = OwnedForm<TfrmShutdown>(form);
            return s && s->HandleAllocated() && IsWindowVisible(s->Handle());
          },
          [&] {
            countdownShown = true;
            OwnedForm<TfrmShutdown>(form)->btnCancel->Click();
          },
          [] {}, 120000);
      form->actConvert->Execute();
      SetPrompter(&prompter);
      ASSERT_TRUE(ask.Acted());
    }

    EXPECT_TRUE(questionSeen) << "the batch ended before the question was asked";
    EXPECT_FALSE(stayed) << "the question stayed over the finished batch";
    EXPECT_TRUE(countdownShown) << "no after-batch action followed";
    EXPECT_TRUE(powerCalls.empty());
    EXPECT_TRUE(Captions().empty()) << "the file was converted";
    EXPECT_EQ(IsWindowVisible(form->Handle()) != FALSE, !c.CloseRequest);
    form->Free();
    form = nullptr;
    Application->ClearTerminated();
    for (const std::string& s : sources) DeleteFileA(OutputOf(s).c_str());
  }
}

namespace {
// Holds back the first next-file message taken while `holdWhen` holds: the program sees it only once
// the test posts it again (a user's click that came first, and the message late).
UINT heldKind = 0;
std::function<bool()> holdWhen;
MSG held = {};
bool holding = false;
LRESULT CALLBACK HoldHook(int code, WPARAM removed, LPARAM lp) {
  MSG* msg = reinterpret_cast<MSG*>(lp);
  if (code >= 0 && removed == PM_REMOVE && msg->message == heldKind && !holding && holdWhen && holdWhen()) {
    holding = true;
    held = *msg;
    msg->message = WM_NULL;
  }
  return CallNextHookEx(nullptr, code, removed, lp);
}
}  // namespace

// "Stop now" between two files (the second file ended well, the third not started yet), answered in the
// real question: the list shows the batch as it stopped while the end message (the first file failed)
// is up: the second entry gone, and the summary counting what is left.
TEST_F(ConversionWindows, StopNowBetweenTwoFilesLeavesTheListPaintedUnderTheEndMessage) {
  NewForm();
  SetTestEncoderSettings("first.avi:mode=fail;log=" + log);
  const std::vector<std::string> sources = ListSources({"first.avi", "second.avi", "third.avi"});
  SetPrompter(nullptr);
  heldKind = WM_STARTNEXTFILE;
  holding = false;
  holdWhen = [this] { return form->Driver()->Batch().Unjudged.has_value(); };  // the second file's end
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, HoldHook, nullptr, GetCurrentThreadId());
  std::string summary;
  std::vector<std::string> listed;
  bool sawEnd = false;
  TLoopAction stop([] { return holding; },
                   [] { frmProgress->btnCancel->Click(); },  // returns once the question is answered
                   [] {
                     if (frmProgress) frmProgress->btnCancel->Click();
                   });
  TLoopAction answer([] { return ShownMessageForm() != nullptr; },
                     [] { DialogButton(ShownMessageForm(), mbYes)->Click(); }, CloseActiveQuestion);
  // The list under the end message; the held message comes only after it.
  TLoopAction end(
      [] { return ShownMessageBox(IDS_MESSAGEBOX_Oops) != nullptr; },
      [&] {
        HWND box = ShownMessageBox(IDS_MESSAGEBOX_Oops);
        PumpMessagesUntil([] { return true; });
        sawEnd = true;
        summary = form->lblStatus->GetCaption();
        listed = Captions();
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        SaveScreenshot(form->Handle(), std::string(ORV_BUILD_DIR) + "stopped_between_files.bmp");
        PostMessageA(held.hwnd, held.message, held.wParam, held.lParam);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
      },
      [&] {
        if (HWND box = ShownMessageBox(IDS_MESSAGEBOX_Oops)) PostMessageA(box, WM_COMMAND, IDOK, 0);
      });
  form->actConvert->Execute();
  UnhookWindowsHookEx(hook);
  holdWhen = nullptr;
  SetPrompter(&prompter);

  ASSERT_TRUE(stop.Acted()) << "the second file's end was not seen";
  ASSERT_TRUE(answer.Acted());
  ASSERT_TRUE(sawEnd) << "no end message";
  EXPECT_EQ(EncodedSources(sources), (std::vector<std::string>{sources[0], sources[1]}));
  EXPECT_EQ(listed, (std::vector<std::string>{sources[2], sources[0]}));
  EXPECT_EQ(summary, Format(IDS_MAIN_LABEL_SummaryFile, {2})) << "the list was still held";
  EXPECT_TRUE(Exists(OutputOf(sources[1])));
}

// "Stop now" (the real question) with an encoder that is not seen to end within the wait: it may still
// write, so its working file stays as it is and nothing is put under the output's name; the end notice
// (the balloon, and the message box where no tray icon shows it) says where it is.
TEST_F(ConversionWindows, StopNowPlacesNothingOfAnEncoderNotSeenToEnd) {
  NewForm();
  SetTestEncoderSettings("mode=hang;keys=0;outputsize=5000;log=" + log);  // it does not take "q"
  const std::vector<std::string> sources = ListSources({"hung.avi"});
  const std::string working = WorkingNameOf(OutputOf(sources[0]));
  form->Driver()->StopAskWaitMs = 0;
  form->Driver()->StopWaitMs = 0;  // no wait sees it end
  SetPrompter(nullptr);
  TLoopAction stop(
      [&] {
        const TFileSnapshot file = TakeFileSnapshot(working);
        return frmProgress && frmProgress->GetVisible() && file.Existed && file.Size == 5000;
      },
      [] { frmProgress->btnCancel->Click(); },
      [] {
        if (frmProgress) frmProgress->btnCancel->Click();
      });
  TLoopAction answer([] { return ShownMessageForm() != nullptr; },
                     [] { DialogButton(ShownMessageForm(), mbYes)->Click(); }, CloseActiveQuestion);
  // No tray icon shows the balloon: the system's message box says where the file is.
  TEndNoticeReader end;
  form->actConvert->Execute();
  SetPrompter(&prompter);

  ASSERT_TRUE(answer.Acted());
  EXPECT_FALSE(Exists(OutputOf(sources[0])));
  EXPECT_TRUE(Exists(working));
  const std::string notice = FormatText(IDS_MESSAGEBOX_TrayEncoderNotEnded, {ExtractFileName(working)});
  EXPECT_EQ(Trim(form->TrayIcon->NotifyData().szInfo), notice);
  ASSERT_TRUE(end.Look.Acted()) << "nothing named the file";
  EXPECT_EQ(end.Said, notice);
  ASSERT_TRUE(PumpMessagesUntil([&] { return !form->Redirector()->Active(); }, 60000));
  EXPECT_FALSE(Exists(OutputOf(sources[0]))) << "its late end placed it";
  EXPECT_EQ(Captions(), sources);
  DeleteFileA(working.c_str());
}
