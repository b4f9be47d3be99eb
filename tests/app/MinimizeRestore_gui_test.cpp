// Minimizing the program from its main window's own button hides every window of the program, and
// restoring the application's window (the taskbar's restore command, or its ShowWindow) brings them
// back: clicked for real on the skinned main window, with the file information window open beside it.
// Pictures of the screen before, while minimized and after are left in the build folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "FileInfoWnd.h"
#include "ProgramWindowTest.h"
#include "RealInput.h"
#include "Screenshot.h"

namespace {

class MinimizeRestore : public ProgramWindowTest {
protected:
  HWND app = nullptr;
  TfrmFileInfo* info = nullptr;

  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (HasFatalFailure()) return;
    app = Application->Handle();
    Application->SetMainForm(main);
    ShowWindow(app, SW_SHOWNORMAL);  // as the program's loop shows it at start
    ShowSkinned(main);
    // The file information window, open beside the main window (owned by the application's window as
    // every form is).
    info = new TfrmFileInfo(main);
    info->SetBounds(main->GetLeft() + main->GetWidth() - 120, main->GetTop() + 60, info->GetWidth(), info->GetHeight());
    ShowSkinned(info);
    SetForegroundWindow(main->Handle());
    PumpMessagesUntil([] { return true; });
  }
  void TearDown() override {
    if (app && IsIconic(app)) ShowWindow(app, SW_RESTORE);
    if (app) ShowWindow(app, SW_HIDE);
    Application->SetMainForm(nullptr);
    ProgramWindowTest::TearDown();
  }

  // The program's own loop until `done` holds (a guard far above any normal run).
  static bool RunLoopUntil(const std::function<bool()>& done) {
    const DWORD start = GetTickCount();
    while (!done()) {
      if (GetTickCount() - start > 20000) return false;
      Application->ProcessMessages();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    Application->ProcessMessages();
    return true;
  }

  // A left click at the middle of a control, as the mouse gives it.
  static void ClickForReal(TControl* control) {
    ClickAt(control->ClientToScreen(POINT{control->GetWidth() / 2, control->GetHeight() / 2}));
  }

  void SaveScreen(const std::string& file) {
    RedrawWhole(main->Handle());
    TBitmap shot;
    RECT all{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    CaptureScreenArea(all, shot);
    shot.SaveToFile(std::string(ORV_BUILD_DIR) + file);
  }

  struct TSeen {
    bool Main, Info, AppIconic;
  };
  TSeen Seen() const {
    return {IsWindowVisible(main->Handle()) != FALSE, IsWindowVisible(info->Handle()) != FALSE, IsIconic(app) != FALSE};
  }
  void ExpectMinimized(const char* how) {
    SCOPED_TRACE(how);
    ASSERT_TRUE(RunLoopUntil([&] { return IsIconic(app); })) << "the application's window was not minimized";
    const TSeen s = Seen();
    EXPECT_FALSE(s.Main) << "the main window stays on screen";
    EXPECT_FALSE(s.Info) << "the file information window stays on screen";
    EXPECT_FALSE(IsIconic(main->Handle())) << "hidden, not minimized on its own";
  }
  void ExpectRestored(const char* how) {
    SCOPED_TRACE(how);
    ASSERT_TRUE(RunLoopUntil([&] { return !IsIconic(app) && IsWindowVisible(main->Handle()); }))
        << "the main window did not come back";
    const TSeen s = Seen();
    EXPECT_TRUE(s.Info) << "the file information window did not come back";
    EXPECT_FALSE(IsIconic(main->Handle()));
    EXPECT_FALSE(IsIconic(info->Handle()));
    EXPECT_EQ(GetActiveWindow(), main->Handle()) << "the window that was active is active again";
  }
};

}  // namespace

TEST_F(MinimizeRestore, TheMinimizeButtonHidesEveryWindowAndTheTaskbarsRestoreBringsThemBack) {
  ASSERT_TRUE(main->btnMin->Showing());
  SaveScreen("minimize_before.bmp");
  ClickForReal(main->btnMin);
  ExpectMinimized("the main window's minimize button");
  SaveScreen("minimize_minimized.bmp");

  SendMessageA(app, WM_SYSCOMMAND, SC_RESTORE, 0);
  ExpectRestored("the taskbar's restore command");
  SaveScreen("minimize_restored.bmp");

  // Minimized by the system's command to the main window (a window manager's, say), restored by the
  // window's ShowWindow alone.
  SendMessageA(main->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ExpectMinimized("the system's minimize command to the main window");
  ShowWindow(app, SW_RESTORE);
  ExpectRestored("ShowWindow on the application's window");
}

// A window that the program closes while it is minimized does not come back with the others.
TEST_F(MinimizeRestore, AWindowClosedWhileMinimizedStaysClosed) {
  ClickForReal(main->btnMin);
  ExpectMinimized("the main window's minimize button");
  info->Hide();
  SendMessageA(app, WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(RunLoopUntil([&] { return IsWindowVisible(main->Handle()); }));
  EXPECT_FALSE(IsWindowVisible(info->Handle()));
  EXPECT_FALSE(info->GetVisible());
}
