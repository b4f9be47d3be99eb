// A writer outside Windows' sharing, as the encoder bridge's programs are under Wine: a Linux program
// that carries the writer's mark on the file it writes (WriterMark.h: a write lock on one far byte), which
// the program folder's orvane-writelock takes for them, for as long as it runs. The program sees such a
// writer by that mark alone.
#pragma once
#include <windows.h>

#include <string>

#include "UnixShell.h"

// Starts `script` (sh; "$1" is `path`'s Linux path) in the background on the Linux side, with the mark
// on `path`. Once it has ended, and with it the lock, the file `ended` appears (when given). Empty, or
// why it could not be started.
inline std::string StartLockedWriter(const std::string& path, const std::string& script, const std::string& ended = "")
{
    const std::string writeLock = UnixPathOf(std::string(ORV_PROGRAM_DIR) + "orvane-writelock");
    const std::string file = ShellQuote(UnixPathOf(path));
    std::string command = ShellQuote(writeLock) + " " + file + " sh -c " + ShellQuote(script) + " sh " + file;
    if (!ended.empty()) command += "; touch " + ShellQuote(UnixPathOf(ended));
    const TUnixCommandResult run = RunUnixCommand("( " + command + " ) > /dev/null 2>&1 < /dev/null &");
    return run.Finished && run.ExitCode == 0 ? std::string() : "the writer did not start: " + run.Output;
}

// Waits up to a minute for a file that a program outside Wine makes.
inline bool WaitForFile(const std::string& path)
{
    for (int waited = 0; waited < 60000; waited += 20) {
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        Sleep(20);
    }
    return false;
}
