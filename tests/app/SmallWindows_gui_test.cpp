// The value-entry and name windows: the table of entries for a range of 64..9600 (accepted values, the
// 1-based error position, the range message), Enter acting as OK inside InputIntegerDialog, cancel
// returning the default, the name window's table (blanks kept, blank-only and invalid names refused) and
// its warning as the real dialog, the file information refusing to be saved under a device's name or one
// that the code page cannot hold, and its report in a fixed-pitch font.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>

#include "AppTestKit.h"
#include "AppUtils.h"
#include "Dialogs.h"
#include "EnterValueWnd.h"
#include "FileInfoWnd.h"
#include "FileList.h"
#include "FileUtils.h"
#include "LoopAction.h"
#include "MultiLanguages.h"
#include "NameWnd.h"
#include "ProfileLists.h"
#include "Prompter.h"
#include "PumpMessages.h"
#include "Screenshot.h"
#include "ShownDialogs.h"
#include "Strings.h"
#include "TempDir.h"
#include "UnixShell.h"
#include "profiles.h"

namespace {

class SmallWindows : public ::testing::Test {
protected:
  TRecordingPrompter prompter;
  TPrompter* oldPrompter = nullptr;
  void SetUp() override {
    ResetLanguageTexts();
    oldPrompter = SetPrompter(&prompter);
  }
  void TearDown() override { SetPrompter(oldPrompter); }
};

using apptest::WhileModal;

}  // namespace

TEST(ConvertIntegerText, Table) {
  struct TCase {
    const char* Text;
    bool Ok;
    int Value;  // or the error position
  };
  const TCase cases[] = {
      {"128", true, 128},      {" 100", true, 100},     {"$40", true, 64},        {"0x40", true, 64},
      {"x1F", true, 31},       {"X1f", true, 31},       {"-5", true, -5},         {"+7", true, 7},
      {"2147483647", true, 2147483647},                 {"-2147483648", true, -2147483647 - 1},
      {"", false, 1},          {"12a", false, 3},       {"a", false, 1},          {"100 ", false, 4},
      {"  ", false, 3},        {"-", false, 2},         {"$", false, 2},          {"$G", false, 2},
      {"2147483648", false, 10}, {"1 2", false, 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.Text + "\"");
    int32_t value = -99;
    int pos = -99;
    ASSERT_EQ(ConvertIntegerText(c.Text, value, pos), c.Ok);
    EXPECT_EQ(c.Ok ? value : pos, c.Value);
  }
}

TEST_F(SmallWindows, ValueWindowTable) {
  struct TCase {
    const char* Text;
    bool Accepted;
    std::string Message;  // expected message when refused
  };
  const std::string range = Format(IDS_INVAILD_VALUE_BETWEEN, {64, 9600});
  const TCase cases[] = {{"128", true, ""},
                         {"64", true, ""},
                         {"9600", true, ""},
                         {"$40", true, ""},
                         {" 100", true, ""},
                         {"12a", false, Format(IDS_INVAILD_VALUE, {3})},
                         {"", false, Format(IDS_INVAILD_VALUE, {1})},
                         {"20000", false, range},
                         {"9601", false, range},
                         {"63", false, range},
                         {"-5", false, range}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.Text + "\"");
    std::unique_ptr<TfrmEnterValue> w(new TfrmEnterValue(Application));
    EXPECT_FALSE(w->FAccepted);
    EXPECT_EQ(w->txtValue->GetCaption(), "");
    w->FMinValue = 64;
    w->FMaxValue = 9600;
    w->Show();
    w->FAccepted = true;  // a refusal must clear it
    w->txtValue->SetCaption(c.Text);
    prompter.Prompts.clear();
    w->btnOK->Click();
    EXPECT_EQ(w->FAccepted, c.Accepted);
    if (c.Accepted) {
      EXPECT_TRUE(prompter.Prompts.empty());
    } else {
      ASSERT_EQ(prompter.Prompts.size(), 1u);
      EXPECT_EQ(prompter.Prompts[0].Text, c.Message);
      EXPECT_EQ(prompter.Prompts[0].Caption, Trim(IDS_INVAILD_VALUE_TITLE));
      EXPECT_EQ(prompter.Prompts[0].Type, mtWarning);
      EXPECT_TRUE(w->GetVisible()) << "the window stays open";
      EXPECT_EQ(GetFocus(), w->txtValue->Handle());
      DWORD from = 0, to = 0;
      SendMessageA(w->txtValue->Handle(), EM_GETSEL, WPARAM(&from), LPARAM(&to));
      EXPECT_EQ(int(to - from), int(std::string(c.Text).size())) << "the whole text is selected";
    }
  }
}

TEST_F(SmallWindows, InputIntegerDialogEnterActsAsOk) {
  WhileModal([&] {
    HWND edit = GetFocus();
    SetWindowTextA(edit, "256");
    PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageA(edit, WM_KEYUP, VK_RETURN, 0xC0000000);
  });
  EXPECT_EQ(InputIntegerDialog(nullptr, "Enter value", "Please enter video bitrate", 64, 9600, 1000), 256);
  EXPECT_TRUE(prompter.Prompts.empty());
}

TEST_F(SmallWindows, InputIntegerDialogShowsItsTextsAndCancelGivesTheDefault) {
  std::string caption, edit = "?", prompt;
  WhileModal([&] {
    HWND w = GetActiveWindow();
    char buf[256] = {};
    GetWindowTextA(w, buf, sizeof buf);
    caption = buf;
    if (auto* form = dynamic_cast<TfrmEnterValue*>(FindControl(w))) {
      prompt = form->lblDisplayMessage->GetCaption();
      edit = form->txtValue->GetCaption();
    }
    PostMessageA(w, WM_CLOSE, 0, 0);  // the close box acts as Cancel
  });
  EXPECT_EQ(InputIntegerDialog(nullptr, "Enter value", "Please enter video bitrate", 64, 9600, 1000), 1000);
  EXPECT_EQ(caption, "Enter value");
  EXPECT_EQ(prompt, "Please enter video bitrate");
  EXPECT_EQ(edit, "");
}

// A refused name is told why: a name holding a character no name may hold, or none at all, is told which
// characters those are; a device's name, which holds none of them, is told that it is a device's, and a
// name one character longer than the profile's folder leaves room for, that it is too long.
TEST_F(SmallWindows, NameWindowTable) {
  struct TCase {
    const char* Text;
    bool Accepted;
    const std::string* Told;
  };
  const std::string* const invalid = &IDS_PROFILE_MESSAGEBOX_InvalidFileName;
  const std::string* const device = &IDS_MESSAGEBOX_DeviceFileName;
  const std::string* const tooLong = &IDS_MESSAGEBOX_NameMakesPathTooLong;
  const std::string longest(MaxAnsiPathLength - FullPathLength(ProfileFilePath(ofMp3, "")), 'n');
  const std::string oneLonger = longest + "n";
  const TCase cases[] = {{"Default", true, nullptr},  {"  My profile  ", true, nullptr}, {"", false, invalid},
                         {"   ", false, invalid},     {"a:b", false, invalid},           {"a/b", false, invalid},
                         {"a*b", false, invalid},     {"a?b", false, invalid},           {"a\"b", false, invalid},
                         {"a<b", false, invalid},     {"a|b", false, invalid},           {"a\\b", false, invalid},
                         {"CON", false, device},      {" con.mpo ", false, device},      {"Lpt1", false, device},
                         {"nul.txt", false, device},  {"COM9", false, device},           {"Prn . ", false, device},
                         {"aux?", false, invalid},    {"Console", true, nullptr},        {"NULL", true, nullptr},
                         {longest.c_str(), true, nullptr}, {oneLonger.c_str(), false, tooLong}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.Text + "\"");
    std::unique_ptr<TfrmName> w(new TfrmName(Application, ofMp3));
    EXPECT_FALSE(w->FAccepted);
    w->Show();
    w->FAccepted = true;
    w->txtFileName->SetCaption(c.Text);
    prompter.Prompts.clear();
    w->btnOK->Click();
    EXPECT_EQ(w->FAccepted, c.Accepted);
    // The caller takes the text as typed, blanks included.
    EXPECT_EQ(w->txtFileName->GetCaption(), c.Text);
    if (c.Accepted) {
      EXPECT_TRUE(prompter.Prompts.empty());
    } else {
      ASSERT_EQ(prompter.Prompts.size(), 1u);
      EXPECT_EQ(prompter.Prompts[0].Text, *c.Told);
      EXPECT_EQ(prompter.Prompts[0].Caption, IDS_PROFILE_MESSAGEBOX_InvalidFileNameTitle);
      EXPECT_EQ(prompter.Prompts[0].Buttons, Buttons({mbOK, mbCancel}));
      EXPECT_EQ(prompter.Prompts[0].ButtonCaptions.at(mbOK), IDS_OK);
      EXPECT_EQ(prompter.Prompts[0].ButtonCaptions.at(mbCancel), IDS_Cancel);
      EXPECT_EQ(GetFocus(), w->txtFileName->Handle());
    }
  }
}

TEST_F(SmallWindows, TextsComeFromTheLanguageTable) {
  IDS_NAME_FORM_ProfileName = "Profilname";
  IDS_SHUTDOWN_BUTTON_Cancel = "Abbrechen";
  std::unique_ptr<TfrmName> name(new TfrmName(Application, ofMp3));
  EXPECT_EQ(name->GetCaption(), "Profilname");
  EXPECT_EQ(name->btnCancel->GetCaption(), "Abbrechen");
  std::unique_ptr<TfrmEnterValue> value(new TfrmEnterValue(Application));
  EXPECT_EQ(value->btnCancel->GetCaption(), "Abbrechen");
  EXPECT_EQ(value->lblDisplayMessage->GetCaption(), IDS_NAME_LABEL_LabelDisplayMessage);
}

// The warning as the running program shows it: the real dialog with the language's OK and Cancel, the
// warning icon and the text of the name's fault (the characters no name may hold, a device's name, or a
// name too long for its folder); either button leads back to the name window, still open.
TEST_F(SmallWindows, ARefusedNameShowsTheRealWarningAndEitherButtonReturnsToTheWindow) {
  SetPrompter(nullptr);
  std::unique_ptr<TfrmName> w(new TfrmName(Application, ofMp3));
  w->Show();
  const std::string tooLong(MaxAnsiPathLength + 1 - FullPathLength(ProfileFilePath(ofMp3, "")), 'n');
  const struct {
    const char* Name;
    const std::string& Told;
    const char* Picture;
  } names[] = {{"a|b", IDS_PROFILE_MESSAGEBOX_InvalidFileName, "invalid_name_dialog.bmp"},
               {"NUL", IDS_MESSAGEBOX_DeviceFileName, "device_name_dialog.bmp"},
               {tooLong.c_str(), IDS_MESSAGEBOX_NameMakesPathTooLong, "long_name_dialog.bmp"}};
  for (const auto& name : names) {
    for (TMsgDlgBtn press : {mbOK, mbCancel}) {
      SCOPED_TRACE(std::string(name.Name).substr(0, 20) + " " + std::to_string(press));
      w->txtFileName->SetCaption(name.Name);
      std::vector<std::string> captions;
      std::string text, caption;
      bool icon = false;
      TLoopAction answer([] { return ShownMessageForm() != nullptr; },
                         [&] {
                           TMessageForm* f = ShownMessageForm();
                           captions = ButtonCaptions(f);
                           text = f->lblMessage->GetCaption();
                           caption = f->GetCaption();
                           icon = f->imgIcon->GetVisible() && f->imgIcon->GetPicture()->HasGraphic();
                           if (press == mbOK) {
                             PumpMessagesUntil([] { return true; });
                             SaveScreenshot(f->Handle(), std::string(ORV_BUILD_DIR) + name.Picture);
                           }
                           DialogButton(f, press)->Click();
                         },
                         CloseActiveQuestion);
      w->btnOK->Click();
      ASSERT_TRUE(answer.Acted()) << "no dialog appeared";
      EXPECT_EQ(captions, (std::vector<std::string>{IDS_OK, IDS_Cancel}));
      EXPECT_EQ(text, name.Told);
      EXPECT_EQ(caption, IDS_PROFILE_MESSAGEBOX_InvalidFileNameTitle);
      EXPECT_TRUE(icon);
      EXPECT_FALSE(w->FAccepted);
      EXPECT_TRUE(IsWindowVisible(w->Handle()));
      EXPECT_EQ(GetFocus(), w->txtFileName->Handle());
    }
  }
}

// Save File Info: a device's name chosen in the save dialog is refused with the device-name message;
// OK opens the dialog again, Cancel gives up. Nothing is written under a refused name.
TEST_F(SmallWindows, TheFileInformationIsNotSavedUnderADevicesName) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Chosen;  // the names chosen in the save dialog, one per time it opens
    std::vector<int> Answers;         // to the invalid-name message
    const char* Saved;                // the file written, or ""
  };
  const TCase cases[] = {
      {"a good name", {"report.txt"}, {}, "report.txt"},
      {"a device, then a good name", {"CON.txt", "info.txt"}, {mrOk}, "info.txt"},
      {"a device, then Cancel", {"nul.txt"}, {mrCancel}, ""},
      {"two devices, then a good name", {"aux", "LPT2.log", "media.txt"}, {mrOk, mrOk}, "media.txt"},
  };
  const std::string report = "General\r\nFormat                                   : AVI\r\n";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    std::unique_ptr<TfrmFileInfo> info(new TfrmFileInfo(Application));
    info->mmoInfo->SetText(report);
    size_t opened = 0;
    auto old = TOpenDialog::SetChooser([&](TOpenDialog*, std::vector<std::string>& files) {
      if (opened >= c.Chosen.size()) return false;
      files = {dir / c.Chosen[opened++]};
      return true;
    });
    prompter.Prompts.clear();
    prompter.Answers = c.Answers;
    info->btnSave->Click();
    TOpenDialog::SetChooser(old);
    EXPECT_EQ(opened, c.Chosen.size());
    ASSERT_EQ(prompter.Prompts.size(), c.Answers.size());
    for (const TPrompt& p : prompter.Prompts) {
      EXPECT_EQ(p.Text, IDS_MESSAGEBOX_DeviceFileName);
      EXPECT_EQ(p.Caption, IDS_PROFILE_MESSAGEBOX_InvalidFileNameTitle);
      EXPECT_EQ(p.Buttons, Buttons({mbOK, mbCancel}));
    }
    std::vector<std::string> written;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir / "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) written.push_back(found.cFileName);
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    EXPECT_EQ(written, *c.Saved ? std::vector<std::string>{c.Saved} : std::vector<std::string>{});
    if (*c.Saved) {
      EXPECT_EQ(ReadWholeFile(dir / c.Saved), report);
    }
  }
}

// Save File Info with a name that the code page cannot hold, typed into the real save dialog: the dialog
// hands nothing over, the unusable-names message names it and the dialog opens again; the name typed
// then is saved. Nothing is written under the refused name.
TEST_F(SmallWindows, TheFileInformationUnderANameTheCodePageCannotHoldIsRefusedAndTheDialogOpensAgain) {
  TempDir dir;
  const std::string report = "General\r\nFormat                                   : AVI\r\n";
  std::unique_ptr<TfrmFileInfo> info(new TfrmFileInfo(Application));
  info->mmoInfo->SetText(report);
  info->Show();
  const std::wstring folder = WideTextOf(dir.Path());
  const std::wstring foreign = folder + L"\u0424\u0438\u043b\u044c\u043c.txt";  // Cyrillic: not in code page 1252
  prompter.Prompts.clear();
  const size_t answered = ChooseInDialogs([&] { info->btnSave->Click(); }, {foreign, folder + L"info.txt"},
                                          120000, "saving the file information");
  EXPECT_EQ(answered, 2u) << "the dialog did not open again";
  ASSERT_EQ(prompter.Prompts.size(), 1u);
  EXPECT_EQ(prompter.Prompts[0].Text, UnusableFilesMessage({AnsiTextOf(foreign)}));
  EXPECT_NE(prompter.Prompts[0].Text.find("\\?????.txt"), std::string::npos) << prompter.Prompts[0].Text;
  EXPECT_EQ(prompter.Prompts[0].Caption, IDS_MESSAGEBOX_Error);
  EXPECT_EQ(GetFileAttributesW(foreign.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ReadWholeFile(dir / "info.txt"), report);
}

// The report's columns line up only in a fixed-pitch font: the memo's font, as the system made it for
// the window, gives every character the same advance.
TEST_F(SmallWindows, TheFileInformationReportIsInAFixedPitchFont) {
  auto* info = new TfrmFileInfo(Application);
  const HWND memo = info->mmoInfo->Handle();
  HDC dc = GetDC(memo);
  HGDIOBJ old = SelectObject(dc, HFONT(SendMessageA(memo, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SIZE narrow{}, wide{};
  GetTextExtentPoint32A(dc, "iiiiiiiiii", 10, &narrow);
  GetTextExtentPoint32A(dc, "WWWWWWWWWW", 10, &wide);
  char face[LF_FACESIZE] = {};
  GetTextFaceA(dc, LF_FACESIZE, face);
  SelectObject(dc, old);
  ReleaseDC(memo, dc);
  EXPECT_EQ(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << face;  // the bit is set for variable pitch
  EXPECT_EQ(narrow.cx, wide.cx) << face;
  info->Free();
}
