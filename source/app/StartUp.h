// The program's run from its start to its end, as WinMain runs it.
#pragma once

#include <functional>
#include <string>

// The exit code of a start that failed with an exception.
constexpr int StartUpFailedExitCode = 1;

// GDI+ before any window, the paths (of the program in exeDir; empty: the executable's folder), the
// language file, the media library (loaded with the first file), the splash window for one timer tick
// with the language file written back (missing keys filled in) and the main window made meanwhile by
// `createMainWindow`, then the message loop until the application terminates. Returns the exit code:
// 0, also when the language file could not be read (that has said why); StartUpFailedExitCode when a
// start-up step raised, which the application's handler has reported (a message box with the text).
// Either way the windows are gone when it returns.
int RunProgram(const std::string& exeDir, const std::function<void()>& createMainWindow);
