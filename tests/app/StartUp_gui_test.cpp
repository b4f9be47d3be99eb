// The program itself, started as a user starts it, in a program folder where its options cannot be
// written: it says so, then shows its main window and stays up until it is closed. And a start whose
// main window cannot be made: the exception is reported in a message box and the program ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "Errors.h"
#include "FileUtils.h"
#include "Forms.h"
#include "LoopAction.h"
#include "ProfileLists.h"
#include "Prompter.h"
#include "PumpMessages.h"
#include "Screenshot.h"
#include "SplashWnd.h"
#include "StartUp.h"
#include "TempDir.h"

namespace {

using namespace apptest;

// Far above any normal start, also where the program runs several times slower: only a guard against
// a test that would otherwise wait for ever.
const DWORD GuardMs = 300000;

struct TWindowSearch {
  DWORD ProcessId;
  const char* ClassName;
  HWND Found = nullptr;
};

BOOL CALLBACK FindVisibleWindow(HWND wnd, LPARAM lp) {
  auto* search = reinterpret_cast<TWindowSearch*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  char cls[64] = "";
  GetClassNameA(wnd, cls, sizeof cls);
  if (pid == search->ProcessId && IsWindowVisible(wnd) && lstrcmpiA(cls, search->ClassName) == 0) {
    search->Found = wnd;
    return FALSE;
  }
  return TRUE;
}

// A visible top-level window of the process with the class name; null when the process ends first.
HWND WaitForWindow(const PROCESS_INFORMATION& process, const char* className) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < GuardMs) {
    TWindowSearch search{process.dwProcessId, className};
    EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
    if (search.Found) return search.Found;
    if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

// The texts of a dialog's controls, one per line.
std::string ControlTexts(HWND dialog) {
  std::string texts;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char text[1024] = "";
    GetWindowTextA(child, text, sizeof text);
    texts += std::string(text) + "\n";
  }
  return texts;
}

void CopyFolderFiles(const std::string& from, const std::string& to) {
  CreateDirectoryA(to.c_str(), nullptr);
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA((from + "*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return;
  do
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      CopyFileA((from + data.cFileName).c_str(), (to + data.cFileName).c_str(), FALSE);
  while (FindNextFileA(h, &data));
  FindClose(h);
}

}  // namespace

// An installed program (its language file, pictures and profile folders in place) in a folder where
// "options.ini" cannot be written: a folder stands where the file should be, which stops the write also
// where the system would let an administrator write anything.
TEST(ProgramStart, AFolderWhereTheOptionsCannotBeWrittenShowsTheErrorThenTheMainWindow) {
  TempDir dir;
  const std::string program = ORV_PROGRAM_DIR;
  ASSERT_TRUE(CopyFileA((program + "Orvane.exe").c_str(), (dir / "Orvane.exe").c_str(), FALSE));
  CopyFolderFiles(program + "langs\\", dir / "langs\\");
  CopyFolderFiles(program + "skins\\", dir / "skins\\");
  ASSERT_TRUE(Exists(dir / "langs\\English.ini"));
  for (const TProfileFolder& f : ProfileFolders())
    ASSERT_TRUE(ForceDirectories(dir / (std::string("langs\\English_Profile\\") + f.ShortName)));
  ASSERT_TRUE(CreateDirectoryA((dir / "options.ini").c_str(), nullptr));

  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::string commandLine = "\"" + dir / "Orvane.exe" + "\"";
  ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, dir.Path().c_str(), &si, &pi));

  // First the error, from the main window's creation.
  HWND message = WaitForWindow(pi, "#32770");
  DWORD exitCode = 0;
  ASSERT_NE(message, nullptr) << "the program ended first, exit code "
                              << (GetExitCodeProcess(pi.hProcess, &exitCode) ? exitCode : DWORD(-1));
  const std::string texts = ControlTexts(message);
  EXPECT_NE(texts.find("Unable to write to " + dir / "options.ini"), std::string::npos) << texts;
  SaveScreenshot(message, std::string(ORV_BUILD_DIR) + "startup_unwritable_message.bmp");
  PostMessageA(message, WM_COMMAND, IDOK, 0);

  // Then the main window, which takes input and stays.
  HWND main = WaitForWindow(pi, "TfrmMain");
  ASSERT_NE(main, nullptr) << "the program ended after the message";
  DWORD_PTR answer = 0;
  EXPECT_TRUE(SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, GuardMs, &answer));
  char caption[32] = "";
  GetWindowTextA(main, caption, sizeof caption);
  EXPECT_EQ(std::string(caption), std::to_string(reinterpret_cast<uintptr_t>(main)));  // set up to the end
  RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, GuardMs, &answer);
  SaveScreenshot(main, std::string(ORV_BUILD_DIR) + "startup_unwritable_main.bmp");
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_TIMEOUT);

  // Closed by the user, it ends normally.
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, GuardMs), WAIT_OBJECT_0);
  if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 1);
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

namespace {

// A program folder with its language file and skins: everything a start needs but the main window.
void PrepareProgramFolder(const TempDir& dir) {
  AddEnglishLanguage(dir);
  CopyFolderFiles(std::string(ORV_PROGRAM_DIR) + "skins\\", dir / "skins\\");
  ResetLanguageTexts();
  Options = TOptions();
}

BOOL CALLBACK AddOwnVisibleWindow(HWND wnd, LPARAM lp) {
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  if (pid == GetCurrentProcessId() && IsWindowVisible(wnd)) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(wnd);
  return TRUE;
}

// The visible windows of this process.
std::vector<HWND> OwnVisibleWindows() {
  std::vector<HWND> found;
  EnumWindows(AddOwnVisibleWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

// The start-up runs as the program runs it, with a main window whose creation raises: the application's
// handler reports the exception's text, nothing stays on the screen and the exit code says it failed.
TEST(ProgramStart, AMainWindowThatCannotBeMadeIsReportedAndTheProgramEnds) {
  TempDir dir;
  PrepareProgramFolder(dir);
  TRecordingPrompter prompter;
  TPrompter* old = SetPrompter(&prompter);
  int attempts = 0;
  const int exitCode = RunProgram(dir.Path(), [&] {
    ++attempts;
    throw Exception("The main window could not be made");
  });
  SetPrompter(old);
  EXPECT_EQ(attempts, 1);
  EXPECT_EQ(exitCode, StartUpFailedExitCode);
  EXPECT_NE(exitCode, 0);
  ASSERT_EQ(prompter.Prompts.size(), 1u);
  EXPECT_EQ(prompter.Prompts[0].Text, "The main window could not be made.");
  EXPECT_EQ(prompter.Prompts[0].Type, mtError);
  EXPECT_TRUE(OwnVisibleWindows().empty());
  EXPECT_EQ(frmSplash, nullptr);
}

// Once through the real message box, with a failure of another kind than the program's own exceptions.
TEST(ProgramStart, TheFailureOfTheStartIsTheRealErrorMessage) {
  TempDir dir;
  PrepareProgramFolder(dir);
  std::string shown;
  auto findBox = [] {
    for (HWND h : OwnVisibleWindows()) {
      char cls[16] = "";
      GetClassNameA(h, cls, sizeof cls);
      if (lstrcmpA(cls, "#32770") == 0) return h;
    }
    return HWND(nullptr);
  };
  TLoopAction answer([&] { return findBox() != nullptr; },
                     [&] {
                       HWND box = findBox();
                       char text[1024] = "";
                       GetDlgItemTextA(box, 0xFFFF, text, sizeof text);  // the box's static text
                       shown = text;
                       PumpMessagesUntil([] { return true; });
                       SaveScreenshot(box, std::string(ORV_BUILD_DIR) + "startup_failure_message.bmp");
                       PostMessageA(box, WM_COMMAND, IDOK, 0);
                     },
                     [&] {
                       if (HWND box = findBox()) PostMessageA(box, WM_COMMAND, IDOK, 0);
                     });
  const int exitCode = RunProgram(dir.Path(), [] { throw std::runtime_error("out of window handles"); });
  ASSERT_TRUE(answer.Acted()) << "no message appeared";
  EXPECT_EQ(shown, "out of window handles.");
  EXPECT_EQ(exitCode, StartUpFailedExitCode);
  EXPECT_TRUE(OwnVisibleWindows().empty());
}
