// The main window's profile management: rename and delete for every format, add and edit through the
// MP3 editor with the modal steps answered by the test, the questions as the real dialog, one editor
// per format, and the dispatch to the current format.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>

#include "AppTestKit.h"
#include "FileUtils.h"
#include "LoopAction.h"
#include "MP3_ProfileWnd.h"
#include "MainWnd.h"
#include "ModalScript.h"
#include "NameWnd.h"
#include "MultiLanguages.h"
#include "OrvUtils.h"
#include "ProfileEditors.h"
#include "ProfileLists.h"
#include "Prompter.h"
#include "PumpMessages.h"
#include "RealInput.h"
#include "Screenshot.h"
#include "ShownDialogs.h"
#include "Settings.h"
#include "Strings.h"
#include "TempDir.h"
#include "UnixShell.h"
#include "globals.h"

namespace {

using apptest::Exists;
using apptest::TypeOverComboText;

class ProfileActions : public ::testing::Test {
protected:
  TempDir dir;
  TRecordingPrompter prompter;
  TPrompter* oldPrompter = nullptr;
  TfrmMain* form = nullptr;
  // What the name window and the editor would do: the test's answers.
  std::vector<std::string> namesAsked;  // the initial texts
  bool acceptName = true;
  std::string nameToGive;
  int editorRuns = 0;
  std::function<int(TfrmProfileEditor*)> onEditor = [](TfrmProfileEditor*) { return mrOk; };

  void SetUp() override {
    ASSERT_TRUE(apptest::StartProgramFolderInEnglish(dir));
    ASSERT_TRUE(CreateProfileDirs());
    oldPrompter = SetPrompter(&prompter);
  }
  void TearDown() override {
    if (form) form->Free();
    SetPrompter(oldPrompter);
  }
  // The window with the profiles written so far in its lists.
  TfrmMain* NewForm() {
    form = new TfrmMain(Application);
    form->AskProfileName = [this](const std::string& initial, std::string& name) {
      namesAsked.push_back(initial);
      name = nameToGive;
      return acceptName;
    };
    form->RunProfileEditor = [this](TfrmProfileEditor* editor) {
      ++editorRuns;
      return onEditor(editor);
    };
    return form;
  }
  void WriteProfile(TOutputFormat f, const std::string& name, const std::string& text = "[General]\r\n") {
    ASSERT_TRUE(WriteWholeFile(ProfileFilePath(f, name), text));
  }
  void Select(TOutputFormat f, const std::string& name) {
    form->FillProfileCombo(form->ProfileCombo(f), ProfilePattern(f), name);
    ASSERT_EQ(form->ProfileCombo(f)->GetText(), name);
  }
  std::vector<std::string> Items(TOutputFormat f) {
    std::vector<std::string> items = form->ProfileCombo(f)->GetItems();
    std::sort(items.begin(), items.end());
    return items;
  }
};

// Answers the program's message dialog with OK once it shows, noting its text and its caption.
TLoopAction AnswerWarningWithOk(std::string& text, std::string& caption) {
  return TLoopAction([] { return ShownMessageForm() != nullptr; },
                     [&text, &caption] {
                       TMessageForm* f = ShownMessageForm();
                       text = f->lblMessage->GetCaption();
                       caption = f->GetCaption();
                       DialogButton(f, mbOK)->Click();
                     },
                     CloseActiveQuestion);
}

}  // namespace

TEST_F(ProfileActions, RenameWorksForEveryFormat) {
  for (TOutputFormat f = 0; f < OutputFormatCount; ++f) {
    WriteProfile(f, "Fast", "[General]\r\nDescription=fast " + std::to_string(f) + "\r\n");
    WriteProfile(f, "Small");
  }
  NewForm();
  nameToGive = "Quick";
  for (TOutputFormat f = 0; f < OutputFormatCount; ++f) {
    SCOPED_TRACE(OutputFormatInfo(f).Name);
    Select(f, "Fast");
    form->RenameProfile(f);
    EXPECT_EQ(namesAsked.back(), "Fast");
    EXPECT_FALSE(Exists(ProfileFilePath(f, "Fast")));
    EXPECT_EQ(ReadWholeFile(ProfileFilePath(f, "Quick")), "[General]\r\nDescription=fast " + std::to_string(f) + "\r\n");
    EXPECT_EQ(Items(f), (std::vector<std::string>{"Quick", "Small"}));
    EXPECT_EQ(form->ProfileCombo(f)->GetText(), "Quick");
  }
  EXPECT_TRUE(prompter.Prompts.empty());
}

TEST_F(ProfileActions, RenameToAnExistingNameFailsAndKeepsBothFiles) {
  WriteProfile(ofAVI, "Fast", "fast");
  WriteProfile(ofAVI, "Small", "small");
  NewForm();
  Select(ofAVI, "Fast");
  nameToGive = "small";  // another profile's name, in other case
  form->RenameProfile(ofAVI);
  ASSERT_EQ(prompter.Prompts.size(), 1u);
  EXPECT_EQ(prompter.Prompts[0].Text, "Rename failed! Please check whether a profile of that name already exists!");
  EXPECT_EQ(prompter.Prompts[0].Caption, "Rename Failed");
  EXPECT_EQ(ReadWholeFile(ProfileFilePath(ofAVI, "Fast")), "fast");
  EXPECT_EQ(ReadWholeFile(ProfileFilePath(ofAVI, "Small")), "small");
  EXPECT_EQ(form->ProfileCombo(ofAVI)->GetText(), "Fast");
}

// A new name that differs from the old one only in letter case is a rename like any other, though the
// file system takes it for the same name (an accented capital as well: code page 1252): through F2 and
// the real name window, the file on disk carries the new name afterwards and the list shows it selected.
TEST_F(ProfileActions, ARenameThatChangesOnlyTheLetterCaseRenamesTheFile) {
  ASSERT_EQ(GetACP(), 1252u);
  const struct {
    std::string From, To;
  } renames[] = {{"odd", "Odd"}, {"\xC9t\xE9", "\xE9t\xE9"}};
  for (const auto& r : renames) WriteProfile(ofAVI, r.From, r.From + " settings");
  WriteProfile(ofAVI, "Small", "small");
  NewForm();
  form->AskProfileName = nullptr;
  form->Show();
  for (const auto& r : renames) {
    SCOPED_TRACE(r.To);
    Select(ofAVI, r.From);
    SetForegroundWindow(form->Handle());
    form->ProfileCombo(ofAVI)->SetFocus();
    PumpMessagesUntil([] { return true; });
    std::string offered;
    bool accepted = false;
    etk::TModalScript script({[&] {
      auto* name = dynamic_cast<TfrmName*>(Screen->ActiveForm());
      if (!name) return;
      offered = name->txtFileName->GetText();
      // Typed over the offered name, as a person types it.
      SendMessageA(name->txtFileName->Handle(), EM_SETSEL, 0, -1);
      for (char c : r.To) SendMessageA(name->txtFileName->Handle(), WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
      name->btnOK->Click();
      accepted = true;
    }});
    ASSERT_TRUE(SendKeys({{VK_F2, true}, {VK_F2, false}}));
    // The program's own loop, through which F2 reaches the action; the rename is over once the name
    // window has been answered and its modal loop has returned.
    const DWORD start = GetTickCount();
    while (!(accepted && !dynamic_cast<TfrmName*>(Screen->ActiveForm())) && GetTickCount() - start < 30000) {
      Application->ProcessMessages();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    Application->ProcessMessages();
    ASSERT_TRUE(accepted) << "F2 opened no name window";
    EXPECT_EQ(offered, r.From);
    EXPECT_TRUE(prompter.Prompts.empty()) << prompter.Prompts[0].Text;
    EXPECT_EQ(ReadWholeFile(ProfileFilePath(ofAVI, r.To)), r.From + " settings");
    EXPECT_EQ(form->ProfileCombo(ofAVI)->GetText(), r.To);
    const int selected = form->ProfileCombo(ofAVI)->GetItemIndex();
    ASSERT_GE(selected, 0);
    EXPECT_EQ(form->ProfileCombo(ofAVI)->GetItems().at(size_t(selected)), r.To);
  }
  // The names as the file system gives them back.
  EXPECT_EQ(Items(ofAVI), (std::vector<std::string>{"Odd", "Small", "\xE9t\xE9"}));
  std::vector<std::string> onDisk = FindFiles(ProfilePattern(ofAVI));
  std::sort(onDisk.begin(), onDisk.end());
  EXPECT_EQ(onDisk, (std::vector<std::string>{"Odd.avo", "Small.avo", "\xE9t\xE9.avo"}));
}

TEST_F(ProfileActions, CancellingTheNameWindowChangesNothing) {
  WriteProfile(ofMp3, "Voice", "voice");
  NewForm();
  Select(ofMp3, "Voice");
  acceptName = false;
  nameToGive = "Other";
  onEditor = [](TfrmProfileEditor* editor) {
    editor->EditDescription->SetText("edited");
    return mrOk;
  };
  form->RenameProfile(ofMp3);
  form->AddNewProfile(ofMp3);
  EXPECT_EQ(editorRuns, 1);
  EXPECT_EQ(namesAsked, (std::vector<std::string>{"Voice", ""}));
  EXPECT_EQ(ReadWholeFile(ProfileFilePath(ofMp3, "Voice")), "voice");
  EXPECT_FALSE(Exists(ProfileFilePath(ofMp3, "Other")));
  EXPECT_EQ(Items(ofMp3), std::vector<std::string>{"Voice"});
  // The settings edited before the name was refused were never copied back.
  EXPECT_EQ(Mp3Settings.Description, "No Description");
  EXPECT_TRUE(prompter.Prompts.empty());
}

TEST_F(ProfileActions, DeleteTheLastProfileIsRefused) {
  WriteProfile(ofWav, "Only", "only");
  NewForm();
  form->DeleteProfile(ofWav);
  ASSERT_EQ(prompter.Prompts.size(), 1u);
  EXPECT_EQ(prompter.Prompts[0].Text, "This is the last profile; it cannot be deleted!");
  EXPECT_EQ(prompter.Prompts[0].Caption, "Cannot be deleted!");
  EXPECT_TRUE(Exists(ProfileFilePath(ofWav, "Only")));
}

TEST_F(ProfileActions, DeleteAsksAndOnlyYesDeletes) {
  for (TOutputFormat f = 0; f < OutputFormatCount; ++f) {
    WriteProfile(f, "First");
    WriteProfile(f, "Second");
  }
  NewForm();
  for (TOutputFormat f = 0; f < OutputFormatCount; ++f) {
    SCOPED_TRACE(OutputFormatInfo(f).Name);
    Select(f, "Second");
    for (int refusal : {int(mrNo), int(mrCancel)}) {
      prompter.Prompts.clear();
      prompter.Answers = {refusal};
      form->DeleteProfile(f);
      ASSERT_EQ(prompter.Prompts.size(), 1u);
      EXPECT_EQ(prompter.Prompts[0].Text, "Are you sure you want to delete profile \"Second\"?");
      EXPECT_EQ(prompter.Prompts[0].Caption, "Delete file");
      EXPECT_TRUE(Exists(ProfileFilePath(f, "Second")));
    }
    prompter.Answers = {mrYes};
    form->DeleteProfile(f);
    EXPECT_FALSE(Exists(ProfileFilePath(f, "Second")));
    EXPECT_EQ(Items(f), std::vector<std::string>{"First"});
    EXPECT_EQ(form->ProfileCombo(f)->GetText(), "First");
  }
}

TEST_F(ProfileActions, AddWritesTheEditedSettingsUnderTheGivenName) {
  WriteProfile(ofMp3, "Voice", "[General]\r\nDescription=custom\r\nAudioBitRatePresetMp3=32\r\n");
  NewForm();
  Select(ofMp3, "Voice");
  LoadMp3Profile(ProfileFilePath(ofMp3, "Voice"));  // the record holds another profile
  std::string shownDescription;
  int shownPosition = 0;
  onEditor = [&](TfrmProfileEditor* editor) {
    auto* mp3 = dynamic_cast<TfrmMp3Profile*>(editor);
    shownDescription = mp3->EditDescription->GetText();
    shownPosition = mp3->AudioMp3->TrackBarAudioBitrate->GetPosition();
    mp3->EditDescription->SetText("for podcasts");
    mp3->AudioMp3->TrackBarAudioBitrate->SetPosition(2);
    return mrOk;
  };
  nameToGive = "Podcast";
  form->AddNewProfile(ofMp3);
  EXPECT_EQ(shownDescription, "No Description");  // a new profile starts from the defaults
  EXPECT_EQ(shownPosition, 7);
  ResetMp3Settings();
  LoadMp3Profile(ProfileFilePath(ofMp3, "Podcast"));
  EXPECT_EQ(Mp3Settings.Description, "for podcasts");
  EXPECT_EQ(Mp3Settings.AudioBitRatePresetMp3, 48);
  EXPECT_EQ(Items(ofMp3), (std::vector<std::string>{"Podcast", "Voice"}));
  EXPECT_EQ(form->ProfileCombo(ofMp3)->GetText(), "Podcast");
  EXPECT_TRUE(prompter.Prompts.empty());
}

TEST_F(ProfileActions, ClosingTheEditorDuringAnAddAsksNoName) {
  NewForm();
  onEditor = [](TfrmProfileEditor*) { return mrCancel; };
  nameToGive = "Never";
  form->AddNewProfile(ofMp3);
  EXPECT_EQ(editorRuns, 1);
  EXPECT_TRUE(namesAsked.empty());
  EXPECT_FALSE(Exists(ProfileFilePath(ofMp3, "Never")));
}

TEST_F(ProfileActions, AddingUnderAnExistingNameAsksAndOnlyYesOverwrites) {
  struct TCase {
    int Answer;
    bool Replaced;
  };
  const TCase cases[] = {{mrNo, false}, {mrCancel, false}, {mrYes, true}};  // closing the question keeps the file
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Answer);
    WriteProfile(ofMp3, "Music", "old");
    WriteProfile(ofMp3, "Voice", "voice");
    NewForm();
    Select(ofMp3, "Voice");
    nameToGive = "Music";
    prompter.Prompts.clear();
    prompter.Answers = {c.Answer};
    form->AddNewProfile(ofMp3);
    ASSERT_EQ(prompter.Prompts.size(), 1u);
    EXPECT_EQ(prompter.Prompts[0].Text, "File \"" + ProfileFilePath(ofMp3, "Music") +
                                            "\" already exists.\r\n\r\nAre you sure you want to overwrite it?");
    EXPECT_EQ(prompter.Prompts[0].Caption, "Overwrite file?");
    EXPECT_EQ(ReadWholeFile(ProfileFilePath(ofMp3, "Music")) != "old", c.Replaced);
    EXPECT_EQ(form->ProfileCombo(ofMp3)->GetText(), c.Replaced ? "Music" : "Voice");
    form->Free();
    form = nullptr;
  }
}

// The profile questions as the running program asks them: the real dialog with Yes and No captioned
// from the language. Deleting: No keeps the profile, Yes deletes it. Adding under an existing name: No
// keeps the old file, Yes replaces it.
TEST_F(ProfileActions, TheProfileQuestionsAreTheRealDialog) {
  WriteProfile(ofMp3, "First");
  WriteProfile(ofMp3, "Second", "second");
  WriteProfile(ofMp3, "Music", "old");
  NewForm();
  form->Show();
  SetPrompter(nullptr);
  struct TShown {
    std::vector<std::string> Captions;
    std::string Caption, Text;
  };
  // Runs `operation` and answers the dialog it shows with `press`; what the dialog showed.
  auto answer = [](TMsgDlgBtn press, const std::function<void()>& operation, const char* screenshot) {
    TShown shown;
    TLoopAction act([] { return ShownMessageForm() != nullptr; },
                    [&] {
                      TMessageForm* f = ShownMessageForm();
                      shown = {ButtonCaptions(f), f->GetCaption(), f->lblMessage->GetCaption()};
                      if (screenshot) {
                        PumpMessagesUntil([] { return true; });
                        SaveScreenshot(f->Handle(), std::string(ORV_BUILD_DIR) + screenshot);
                      }
                      DialogButton(f, press)->Click();
                    },
                    CloseActiveQuestion);
    operation();
    EXPECT_TRUE(act.Acted()) << "no question appeared";
    return shown;
  };
  const std::vector<std::string> yesNo = {IDS_MESSAGE_BUTTON_Yes, IDS_MESSAGE_BUTTON_No};

  Select(ofMp3, "Second");
  TShown shown = answer(mbNo, [&] { form->DeleteProfile(ofMp3); }, "delete_profile_question.bmp");
  EXPECT_EQ(shown.Captions, yesNo);
  EXPECT_EQ(shown.Caption, IDS_MESSAGEBOX_SureDeleteProfileTitle);
  EXPECT_EQ(shown.Text, Format(IDS_MESSAGEBOX_SureDeleteProfile, {std::string("Second")}));
  EXPECT_TRUE(Exists(ProfileFilePath(ofMp3, "Second")));
  answer(mbYes, [&] { form->DeleteProfile(ofMp3); }, nullptr);
  EXPECT_FALSE(Exists(ProfileFilePath(ofMp3, "Second")));

  nameToGive = "Music";
  for (TMsgDlgBtn press : {mbNo, mbYes}) {
    SCOPED_TRACE(press);
    shown = answer(press, [&] { form->AddNewProfile(ofMp3); }, nullptr);
    EXPECT_EQ(shown.Captions, yesNo);
    EXPECT_EQ(shown.Caption, IDS_MESSAGEBOX_Overwrite);
    EXPECT_EQ(shown.Text, Format(IDS_MESSAGEBOX_FileExists, {ProfileFilePath(ofMp3, "Music")}));
    EXPECT_EQ(ReadWholeFile(ProfileFilePath(ofMp3, "Music")) == "old", press == mbNo);
  }
  SetPrompter(&prompter);
}

TEST_F(ProfileActions, EditShowsTheProfileAndWritesOnlyOnSave) {
  const std::string original = "[General]\r\nDescription=Voice memo\r\nAudioBitRatePresetMp3=256\r\nExtra=kept\r\n";
  WriteProfile(ofMp3, "Voice", original);
  WriteProfile(ofMp3, "Other");
  NewForm();
  Select(ofMp3, "Voice");
  int position = 0, waitDepth = 0;
  std::string description;
  onEditor = [&](TfrmProfileEditor* editor) {
    auto* mp3 = dynamic_cast<TfrmMp3Profile*>(editor);
    position = mp3->AudioMp3->TrackBarAudioBitrate->GetPosition();
    description = mp3->EditDescription->GetText();
    waitDepth = WaitCursorDepth();
    mp3->EditDescription->SetText("changed");
    return mrCancel;
  };
  const int depthBefore = WaitCursorDepth();
  form->EditProfile(ofMp3);
  EXPECT_EQ(position, 11);
  EXPECT_EQ(description, "Voice memo");
  EXPECT_GT(waitDepth, depthBefore);  // the hourglass is on while the editor is open
  EXPECT_EQ(WaitCursorDepth(), depthBefore);
  EXPECT_EQ(ReadWholeFile(ProfileFilePath(ofMp3, "Voice")), original);  // byte for byte
  onEditor = [&](TfrmProfileEditor* editor) {
    dynamic_cast<TfrmMp3Profile*>(editor)->EditDescription->SetText("changed");
    return mrOk;
  };
  form->EditProfile(ofMp3);
  ResetMp3Settings();
  LoadMp3Profile(ProfileFilePath(ofMp3, "Voice"));
  EXPECT_EQ(Mp3Settings.Description, "changed");
  EXPECT_EQ(Mp3Settings.AudioBitRatePresetMp3, 256);
  EXPECT_EQ(Items(ofMp3), (std::vector<std::string>{"Other", "Voice"}));
  EXPECT_TRUE(namesAsked.empty());
}

// Without a profile name there is nothing to edit: Edit adds a named profile instead of a file ".mpo".
TEST_F(ProfileActions, EditWithoutAProfileAddsANamedOne) {
  NewForm();
  ASSERT_EQ(form->ProfileCombo(ofMp3)->GetText(), "");
  nameToGive = "First";
  form->EditProfile(ofMp3);
  EXPECT_EQ(namesAsked, std::vector<std::string>{""});
  EXPECT_TRUE(Exists(ProfileFilePath(ofMp3, "First")));
  EXPECT_FALSE(Exists(ProfileFilePath(ofMp3, "")));
  EXPECT_EQ(form->ProfileCombo(ofMp3)->GetText(), "First");
}

// Each format opens its own window class, made for that format's record; an index beyond the formats
// has no editor.
TEST_F(ProfileActions, EveryFormatHasItsOwnEditor) {
  if (!form) NewForm();
  std::set<std::string> classes;
  for (TOutputFormat f = 0; f < OutputFormatCount; ++f) {
    SCOPED_TRACE(OutputFormatInfo(f).Name);
    TProfileEditorFactory factory = ProfileEditorFactory(f);
    ASSERT_NE(factory, nullptr);
    TfrmProfileEditor* editor = factory(form);
    EXPECT_EQ(editor->Format(), f);
    classes.insert(editor->ClassName());
    editor->Free();
  }
  EXPECT_EQ(classes.size(), size_t(OutputFormatCount));
  EXPECT_EQ(ProfileEditorFactory(OutputFormatCount), nullptr);
}

TEST_F(ProfileActions, TheActionsRunTheCurrentFormatsRoutine) {
  for (TOutputFormat f = 0; f < OutputFormatCount; ++f) WriteProfile(f, std::string("P") + OutputFormatInfo(f).Name);
  NewForm();
  acceptName = false;
  for (TOutputFormat f : {ofMp3, ofAVI, ofVob, ofSwf}) {
    form->FormatAction(f)->Execute();
    namesAsked.clear();
    form->actRenameProfileExecute->Execute();
    EXPECT_EQ(namesAsked, std::vector<std::string>{std::string("P") + OutputFormatInfo(f).Name});
  }
}

// The real editor and name windows, driven as a person would: Save in the editor, a name, OK.
TEST_F(ProfileActions, AddThroughTheRealWindows) {
  NewForm();
  form->AskProfileName = nullptr;
  form->RunProfileEditor = nullptr;
  form->Show();
  bool editorSeen = false, nameSeen = false;
  {
    etk::TModalScript script({[&] {
                                auto* editor = dynamic_cast<TfrmMp3Profile*>(Screen->ActiveForm());
                                if (!editor) return;
                                editorSeen = true;
                                editor->EditDescription->SetText("typed in the window");
                                editor->btnSave->Click();
                              },
                              [&] {
                                auto* name = dynamic_cast<TfrmName*>(Screen->ActiveForm());
                                if (!name) return;
                                nameSeen = true;
                                name->txtFileName->SetText("Typed");
                                name->btnOK->Click();
                              }});
    form->AddNewProfile(ofMp3);
  }
  EXPECT_TRUE(editorSeen);
  EXPECT_TRUE(nameSeen);
  ASSERT_TRUE(Exists(ProfileFilePath(ofMp3, "Typed")));
  ResetMp3Settings();
  LoadMp3Profile(ProfileFilePath(ofMp3, "Typed"));
  EXPECT_EQ(Mp3Settings.Description, "typed in the window");
  EXPECT_EQ(form->ProfileCombo(ofMp3)->GetText(), "Typed");
}

// The lists are editable: a new name typed into the current format's list, as a person types it, is the
// profile that Edit opens (with the defaults) and saves in the format's folder.
TEST_F(ProfileActions, ATypedNewNameIsEditedAndSavedInTheFormatsFolder) {
  WriteProfile(ofMp3, "Voice", "voice");
  NewForm();
  form->Show();
  form->FormatAction(ofMp3)->Execute();
  TComboBox* combo = form->ProfileCombo(ofMp3);
  ASSERT_EQ(combo->GetStyle(), csDropDown);
  ASSERT_TRUE(TypeOverComboText(combo, "Mine")) << "an editable list has an edit to type into";
  ASSERT_EQ(combo->GetText(), "Mine");
  std::string descriptionShown;
  onEditor = [&](TfrmProfileEditor* editor) {
    descriptionShown = editor->EditDescription->GetText();
    editor->EditDescription->SetText("typed and saved");
    return mrOk;
  };
  form->actEditProfile->Execute();
  EXPECT_EQ(editorRuns, 1);
  EXPECT_EQ(descriptionShown, "No Description");  // a new name opens with the defaults
  ASSERT_TRUE(Exists(ProfileFilePath(ofMp3, "Mine")));
  ResetMp3Settings();
  LoadMp3Profile(ProfileFilePath(ofMp3, "Mine"));
  EXPECT_EQ(Mp3Settings.Description, "typed and saved");
  EXPECT_EQ(ReadWholeFile(ProfileFilePath(ofMp3, "Voice")), "voice");
  EXPECT_TRUE(prompter.Prompts.empty());
}

// A typed name that is no plain file name (a folder part, a drive, a reserved character, nothing but
// blanks, a device's name, dots alone, or one whose file's path would pass the system's limit) is refused
// with the name window's message before any file is touched, by every action that names a file by the
// list's text and by Convert: no profile is read or written outside its folder, and no editor opens on a
// profile that could not be saved. A device's name, which holds no reserved character, is told so, and
// so is a name too long for its folder.
TEST_F(ProfileActions, ATypedNameThatIsNoFileNameIsRefusedBeforeAnyFileIsTouched) {
  WriteProfile(ofMp3, "Voice", "voice");
  WriteProfile(ofMp3, "Other", "other");
  // What the names would reach beside and above the format's folder.
  const std::string base = Options.ProfileDir;
  ASSERT_TRUE(WriteWholeFile(base + "x.mpo", "beside"));
  ASSERT_TRUE(WriteWholeFile(base + "..\\x.mpo", "above"));
  const std::vector<std::string> baseBefore = ListProfileNames(base + "*"), aboveBefore = ListProfileNames(base + "..\\*");
  NewForm();
  form->FormatAction(ofMp3)->Execute();
  struct TAct {
    const char* Name;
    TAction* TfrmMain::*Action;
  } const acts[] = {{"edit", &TfrmMain::actEditProfile},
                    {"rename", &TfrmMain::actRenameProfileExecute},
                    {"delete", &TfrmMain::actDeleteProfiles},
                    {"convert", &TfrmMain::actConvert}};
  // Devices stand for no file whatever the folder ("CON.mpo" is the console, also written "nul.txt" or
  // "Lpt1"), and dots alone name the folder itself or its parent.
  std::vector<std::string> names = {"..\\x", "../x", "..\\..\\x", "sub\\x", "C:x", "x?", "x|y", "x*", "<x>", "   ",
                                    "CON", "nul.mpo", "nul.txt", "Com1", "Lpt1", "LPT9", ".", "..", " ... "};
  names.push_back(std::string(MAX_PATH - ProfileFolderPath(ofMp3).size() - std::string(".mpo").size(), 'n'));
  const std::set<std::string> devices = {"CON", "nul.mpo", "nul.txt", "Com1", "Lpt1", "LPT9"};
  const std::string tooLong = names.back();
  nameToGive = "Renamed";
  for (const TAct& act : acts)
    for (const std::string& name : names) {
      SCOPED_TRACE(std::string(act.Name) + " with \"" + name + "\"");
      form->ProfileCombo(ofMp3)->SetText(name);
      prompter.Prompts.clear();
      (form->*act.Action)->Execute();
      ASSERT_EQ(prompter.Prompts.size(), 1u);
      EXPECT_EQ(prompter.Prompts[0].Text, devices.count(name) ? IDS_MESSAGEBOX_DeviceFileName
                                          : name == tooLong   ? IDS_MESSAGEBOX_NameMakesPathTooLong
                                                              : IDS_PROFILE_MESSAGEBOX_InvalidFileName);
      EXPECT_EQ(prompter.Prompts[0].Caption, IDS_PROFILE_MESSAGEBOX_InvalidFileNameTitle);
    }
  EXPECT_EQ(editorRuns, 0);
  EXPECT_TRUE(namesAsked.empty());
  EXPECT_EQ(ReadWholeFile(base + "x.mpo"), "beside");
  EXPECT_EQ(ReadWholeFile(base + "..\\x.mpo"), "above");
  EXPECT_EQ(ReadWholeFile(ProfileFilePath(ofMp3, "Voice")), "voice");
  EXPECT_EQ(ReadWholeFile(ProfileFilePath(ofMp3, "Other")), "other");
  EXPECT_EQ(ListProfileNames(base + "*"), baseBefore) << "nothing new beside the format folders";
  EXPECT_EQ(ListProfileNames(base + "..\\*"), aboveBefore);
  EXPECT_EQ(Items(ofMp3), (std::vector<std::string>{"Other", "Voice"}));
}

// Once through the real dialog: the refusal of a typed name is the name window's warning.
TEST_F(ProfileActions, TheRefusalOfATypedNameIsTheRealWarning) {
  WriteProfile(ofMp3, "Voice", "voice");
  NewForm();
  form->Show();
  form->FormatAction(ofMp3)->Execute();
  form->ProfileCombo(ofMp3)->SetText("..\\Voice");
  SetPrompter(nullptr);
  std::string shown, caption;
  TLoopAction answer = AnswerWarningWithOk(shown, caption);
  form->actEditProfile->Execute();
  SetPrompter(&prompter);
  ASSERT_TRUE(answer.Acted()) << "no warning appeared";
  EXPECT_EQ(shown, IDS_PROFILE_MESSAGEBOX_InvalidFileName);
  EXPECT_EQ(caption, IDS_PROFILE_MESSAGEBOX_InvalidFileNameTitle);
  EXPECT_EQ(editorRuns, 0);
  EXPECT_EQ(ReadWholeFile(ProfileFilePath(ofMp3, "Voice")), "voice");
}

// The longest name whose profile file the system can still write is taken and saved with what the
// editor held. One character more is refused in the real name window with the real warning that the
// name is too long, before anything is written, and the window stays open for a shorter name, so the settings
// made in the editor are not lost.
TEST_F(ProfileActions, ANameWhoseFilePathWouldPassTheSystemsLimitIsRefusedInTheNameWindow) {
  NewForm();
  form->AskProfileName = nullptr;  // the real name window
  onEditor = [](TfrmProfileEditor* editor) {
    editor->EditDescription->SetText("made before the name");
    return mrOk;
  };
  form->Show();
  const size_t longest = MAX_PATH - 1 - ProfileFolderPath(ofMp3).size() - std::string(".mpo").size();
  const std::string atLimit(longest, 'n'), pastLimit(longest + 1, 'n');
  ASSERT_EQ(ProfileFilePath(ofMp3, atLimit).size(), size_t(MAX_PATH - 1));
  SetPrompter(nullptr);  // the real warning
  auto nameWindow = [] { return dynamic_cast<TfrmName*>(Screen->ActiveForm()); };
  auto give = [](TfrmName* window, const std::string& name) {
    window->txtFileName->SetText(name);
    PostMessageA(window->btnOK->Handle(), BM_CLICK, 0, 0);
  };
  std::string warning, caption;
  bool stayedOpen = false;
  TLoopAction tooLong([&] { return nameWindow() != nullptr; }, [&] { give(nameWindow(), pastLimit); },
                      CloseActiveQuestion);
  TLoopAction answer = AnswerWarningWithOk(warning, caption);
  TLoopAction atTheLimit([&] { return answer.Acted() && !ShownMessageForm() && nameWindow() != nullptr; },
                         [&] {
                           TfrmName* window = nameWindow();
                           stayedOpen = !window->FAccepted && window->txtFileName->GetText() == pastLimit;
                           give(window, atLimit);
                         },
                         [] {
                           if (HWND w = GetActiveWindow()) PostMessageA(w, WM_CLOSE, 0, 0);
                         });
  form->AddNewProfile(ofMp3);
  SetPrompter(&prompter);
  ASSERT_TRUE(tooLong.Acted()) << "no name window";
  ASSERT_TRUE(answer.Acted()) << "no warning for a name past the limit";
  EXPECT_EQ(warning, IDS_MESSAGEBOX_NameMakesPathTooLong);
  EXPECT_EQ(caption, IDS_PROFILE_MESSAGEBOX_InvalidFileNameTitle);
  ASSERT_TRUE(atTheLimit.Acted()) << "the name window did not stay open";
  EXPECT_TRUE(stayedOpen);
  ASSERT_TRUE(Exists(ProfileFilePath(ofMp3, atLimit)));
  ResetMp3Settings();
  LoadMp3Profile(ProfileFilePath(ofMp3, atLimit));
  EXPECT_EQ(Mp3Settings.Description, "made before the name");
  EXPECT_EQ(form->ProfileCombo(ofMp3)->GetText(), atLimit);
  EXPECT_EQ(ListProfileNames(ProfilePattern(ofMp3)), std::vector<std::string>{atLimit});
}
