// The system refusing every open of one file, as a security program that blocks a file does: for what
// only such a refusal shows under Wine, which weighs no right to delete at an open (a read-only disk, a
// file marked read-only and a folder that cannot be changed refuse the delete or the move itself, never
// the open). The native helper tools/refuse-opens answers each open of the file, by any program, with a
// refusal, through fanotify's permission events; they need root in the machine's own namespace, and
// where there is none Why() says so and the test skips. The file's name stays visible (its attributes
// are read without an open). The refusal ends when the guard goes, also when the test fails.
#pragma once
#include <windows.h>

#include <cstdlib>
#include <string>

#include "LockedWriter.h"
#include "UnixShell.h"

// What the system says to an open of `path`: 0 where it opens it, else its code.
inline unsigned long OpenRefusedWith(const std::string& path, DWORD access,
                                     DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)
{
    HANDLE h = CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(h);
    return 0;
}

class TRefusedOpens {
public:
    explicit TRefusedOpens(const std::string& path) : folder_(MakeScratchFolder("orv-refusal-"))
    {
        const std::string helper = UnixPathOf(std::string(ORV_BUILD_DIR) + "tools\\orvane-refuse-opens");
        const std::string file = UnixPathOf(path), ended = folder_.empty() ? "" : UnixPathOf(folder_ + "ended");
        if (helper.empty() || file.empty() || ended.empty()) {
            why_ = "no Linux path for the helper, " + path + " or a scratch folder";
            return;
        }
        // Ten minutes at most (a test that crashed leaves no refusal behind for long); the guard ends it.
        const TUnixCommandResult run =
            RunUnixCommand(ShellQuote(helper) + " " + ShellQuote(file) + " " + ShellQuote(ended) + " 600", 60000);
        if (!run.Finished || run.ExitCode != 0) {
            why_ = "the system cannot be made to refuse opens of " + file + " here: " + run.Output;
            return;
        }
        pid_ = std::atoi(run.Output.c_str());
        if (pid_ <= 0) {
            why_ = "the helper gave no process id: " + run.Output;
            return;
        }
        endedMark_ = folder_ + "ended";
        if (OpenRefusedWith(path, 0) == 0) {
            why_ = "the system still opens " + file;
            End();
        }
    }
    ~TRefusedOpens()
    {
        End();
        RemoveScratchFolder(folder_);
    }
    TRefusedOpens(const TRefusedOpens&) = delete;
    TRefusedOpens& operator=(const TRefusedOpens&) = delete;

    bool Refusing() const { return pid_ > 0; }
    const std::string& Why() const { return why_; }
    // Lets the file be opened again, and returns once the system does.
    void End()
    {
        if (pid_ <= 0) return;
        // Only a helper that has not ended by itself is stopped: its process id may be another's by then.
        const std::string ended = ShellQuote(UnixPathOf(endedMark_));
        RunUnixCommand("[ -e " + ended + " ] || kill " + std::to_string(pid_), 60000);
        WaitForFile(endedMark_);
        pid_ = 0;
    }

private:
    std::string folder_, endedMark_, why_;
    int pid_ = 0;
};
