// test-program: stands in for the program in tests of what becomes of an encoder when the program
// ends in the middle of a conversion. It starts one encoder through the process runner, set up as the
// conversion driver sets it up, reads its output, and ends when told.
//
//   test-program.exe fault|exit joined|untied REPORT ENCODER-COMMAND-LINE
//
// Once the encoder runs, it creates the event "orvane-test-program-<its own process id>" and then
// writes the encoder's process id to the file REPORT. When the event is set it ends: "fault" by a fault
// that nothing handles (a crash), "exit" by ending the process while the runner still runs the encoder
// (an end that never destroys the runner). A test that kills it sets no event. "untied": the system
// refuses every job, as Windows 7 refuses a second one to a program inside a job, so no job ends the
// encoder with this program.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "JobRefusal.h"
#include "Redirect.h"

namespace {

// The command line after its first N words (blanks separate them, double quotes group).
const char* WordsAfter(const char* line, int n)
{
    for (int word = 0; word < n; ++word) {
        while (*line == ' ' || *line == '\t') ++line;
        for (bool quoted = false; *line && (quoted || (*line != ' ' && *line != '\t')); ++line)
            if (*line == '"') quoted = !quoted;
    }
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

bool WriteFileText(const char* path, const std::string& text)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
    CloseHandle(file);
    return ok;
}

// A write to address 0, which the compiler cannot see coming.
void Fault()
{
    volatile uintptr_t nowhere = 0;
    *reinterpret_cast<volatile int*>(nowhere) = 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || (std::strcmp(argv[1], "fault") != 0 && std::strcmp(argv[1], "exit") != 0) ||
        (std::strcmp(argv[2], "joined") != 0 && std::strcmp(argv[2], "untied") != 0)) {
        std::fprintf(stderr, "usage: test-program fault|exit joined|untied REPORT ENCODER-COMMAND-LINE\n");
        return 2;
    }
    const bool fault = std::strcmp(argv[1], "fault") == 0;
    const TJobRefusal refusal(std::strcmp(argv[2], "untied") == 0 ? TJobRefusal::Every : TJobRefusal::None);
    TRedirector runner;
    runner.SetDefaultErrorMode(true);
    runner.KillOnDestroy = true;
    runner.SetCommandLine(WordsAfter(GetCommandLineA(), 4));
    try {
        runner.Execute();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "test-program: %s\n", e.what());
        return 1;
    }
    const std::string name = "orvane-test-program-" + std::to_string(GetCurrentProcessId());
    HANDLE told = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
    if (!told || !WriteFileText(argv[3], std::to_string(runner.ProcessInfo().dwProcessId) + "\n")) return 1;
    // The runner's reader hands the output over through this thread's messages.
    while (MsgWaitForMultipleObjects(1, &told, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    if (fault) Fault();
    ExitProcess(0);
}
