// The help file that the program folder carries, opened as Help Content opens it: the system's help
// viewer reads it and shows its title (the main window's tests check that Help Content asks for exactly
// this file with this verb).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "AppTestKit.h"
#include "Screenshot.h"
#include "ShellOpen.h"
#include "globals.h"

namespace {

// Far above the viewer's start, also where the system runs several times slower: only a guard.
const DWORD GuardMs = 120000;
const char* const HelpTitle = "Orvane Help";  // the title the help project gives

HWND WaitForTopLevelWindow(const char* title) {
  const DWORD start = GetTickCount();
  for (;;) {
    HWND found = FindWindowA(nullptr, title);
    if (found && IsWindowVisible(found)) return found;
    if (GetTickCount() - start > GuardMs) return nullptr;
    Sleep(100);
  }
}

}  // namespace

TEST(HelpFile, TheProgramFolderCarriesTheHelpFileAndTheViewerOpensIt) {
  std::string program = ORV_PROGRAM_DIR;
  program.pop_back();  // the folder without its closing separator, as the program passes it
  InitGlobals(program);
  ASSERT_EQ(HelpFile, program + "\\langs\\English_help.chm");
  ASSERT_TRUE(apptest::Exists(HelpFile)) << HelpFile;
  ASSERT_EQ(FindWindowA(nullptr, HelpTitle), nullptr);

  OpenWithShell(nullptr, "Open", HelpFile);  // the program's own opener, as Help Content calls it
  HWND viewer = WaitForTopLevelWindow(HelpTitle);
  ASSERT_NE(viewer, nullptr) << "no help window titled \"" << HelpTitle << "\" appeared";
  Sleep(500);  // let the viewer paint its contents before the picture is taken
  SaveScreenshot(viewer, std::string(ORV_BUILD_DIR) + "help_viewer.bmp");

  DWORD pid = 0;
  GetWindowThreadProcessId(viewer, &pid);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
  PostMessageA(viewer, WM_CLOSE, 0, 0);
  if (process) {
    if (WaitForSingleObject(process, GuardMs) != WAIT_OBJECT_0) TerminateProcess(process, 1);
    CloseHandle(process);
  }
}
