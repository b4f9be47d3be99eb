#include "StartUp.h"

#include <exception>

#include "DelayLoad.h"
#include "Forms.h"
#include "GdiPlusObjects.h"
#include "MediaInfoDll.h"
#include "MultiLanguages.h"
#include "SplashWnd.h"
#include "Thread.h"
#include "globals.h"

namespace {

int StartAndRun(const std::string& exeDir, const std::function<void()>& createMainWindow) {
  Application->Initialize();
  InitGlobals(exeDir);
  if (!ReadLanguageFile()) return 0;  // it has shown its message
  // Loaded with the first file; when it cannot be loaded, adding files says so once.
  LoadMediaInfoDllOnFirstUse();
  // Owned by the application, which frees it at the end; shown once.
  frmSplash = new TfrmSplash(Application);
  // While the splash window shows, the libraries that only the main window needs come into memory.
  LoadDelayedLibrariesInBackground();
  // The main window is made while the splash shows; it stays hidden until the message loop shows it,
  // after the splash has closed. A failure surfaces where it always did: once the splash has gone.
  // The language file is written back (missing keys filled in) first; nothing shows whether it could
  // be, so it need not hold up the splash.
  std::exception_ptr mainFailed;
  bool mainMade = false;
  auto prepareMain = [&] {
    WriteLanguageFile();
    try {
      InitSynchronize();  // before any thread; made here, it does not hold up the splash
      createMainWindow();
      mainMade = true;
    } catch (...) {
      mainFailed = std::current_exception();
    }
  };
  frmSplash->WhileShown = prepareMain;
  frmSplash->ShowModal();
  if (!mainMade && !mainFailed) prepareMain();
  if (mainFailed) std::rethrow_exception(mainFailed);
  Application->Run();
  return 0;
}

}  // namespace

int RunProgram(const std::string& exeDir, const std::function<void()>& createMainWindow) {
  StartGdiPlus();  // the layered windows draw through it
  int exitCode = 0;
  try {
    exitCode = StartAndRun(exeDir, createMainWindow);
  } catch (...) {
    // Nothing may end the program without a word: the user learns why it did not start.
    Application->HandleException(Application);
    exitCode = StartUpFailedExitCode;
  }
  // The windows (the splash window, the main window and the about window it owns) go before GDI+.
  Application->DestroyComponents();
  frmSplash = nullptr;
  ShutdownGdiPlus();
  return exitCode;
}
