// The stand-in for the program (tools/test-program) running one encoder through the process runner,
// ended by a test in the middle of the run as the program may end: killed, by a fault, or by ending
// without destroying the runner.
#pragma once
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "TempDir.h"

enum class TProgramEnd { Killed, Fault, Exit };

inline const char* ProgramEndName(TProgramEnd how)
{
    return how == TProgramEnd::Killed ? "killed" : how == TProgramEnd::Fault ? "fault" : "exit";
}

class TTestProgram {
public:
    TTestProgram() = default;
    TTestProgram(const TTestProgram&) = delete;
    TTestProgram& operator=(const TTestProgram&) = delete;
    ~TTestProgram()
    {
        if (process_) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 10000);
        }
        if (encoder_ && WaitForSingleObject(encoder_, 0) == WAIT_TIMEOUT) TerminateProcess(encoder_, 1);
        for (HANDLE h : {process_, encoder_}) {
            if (h) CloseHandle(h);
        }
    }

    // Starts the program with the encoder's command line and waits until the encoder runs. The
    // program's standard handles stay the test's own: whatever the program starts must not hold them.
    // With `untied` the system refuses the runner its job (Windows 7, the program inside a job that
    // takes no second one). Empty on success, else why it failed.
    std::string Start(TProgramEnd how, const std::string& encoderLine, bool untied = false)
    {
        how_ = how;
        const std::string report = folder_ / "encoder.pid";
        std::string line = "\"" + std::string(ORV_BUILD_DIR) + "tools\\test-program.exe\" " +
                           (how == TProgramEnd::Fault ? "fault" : "exit") + (untied ? " untied" : " joined") + " \"" +
                           report + "\" " + encoderLine;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                            &info))
            return "the test program did not start: " + std::to_string(GetLastError());
        CloseHandle(info.hThread);
        process_ = info.hProcess;
        programId_ = info.dwProcessId;
        // Far above any start, below the test's own time limit: a guard, not a timing check.
        for (int tenths = 0; tenths < 1200; ++tenths) {
            const DWORD id = ReadId(report);
            if (id) {
                encoderId_ = id;
                encoder_ = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
                return encoder_ ? std::string() : "the encoder " + std::to_string(id) + " cannot be opened";
            }
            if (WaitForSingleObject(process_, 100) == WAIT_OBJECT_0) return "the test program ended before its encoder ran";
        }
        return "the test program reported no encoder within 120 s";
    }

    DWORD EncoderId() const { return encoderId_; }
    bool EncoderRunning() const { return encoder_ && WaitForSingleObject(encoder_, 0) == WAIT_TIMEOUT; }

    // Ends the program as chosen at Start and waits until it has ended; false when it did not.
    bool End()
    {
        if (how_ == TProgramEnd::Killed) {
            TerminateProcess(process_, 9);
        } else {
            const std::string name = "orvane-test-program-" + std::to_string(programId_);
            HANDLE told = OpenEventA(EVENT_MODIFY_STATE, FALSE, name.c_str());
            if (!told) return false;
            SetEvent(told);
            CloseHandle(told);
        }
        return WaitForSingleObject(process_, 60000) == WAIT_OBJECT_0;
    }

    // Whether the encoder has ended within Ms after the program's end.
    bool EncoderEndsWithin(DWORD ms) const { return encoder_ && WaitForSingleObject(encoder_, ms) == WAIT_OBJECT_0; }

    // How the program ended: its exit code.
    DWORD ProgramExitCode() const
    {
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        return code;
    }

private:
    static DWORD ReadId(const std::string& path)
    {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return 0;
        char text[32] = "";
        DWORD got = 0;
        ReadFile(file, text, sizeof text - 1, &got, nullptr);
        CloseHandle(file);
        text[got] = '\0';
        return std::strchr(text, '\n') ? std::strtoul(text, nullptr, 10) : 0;  // whole once its line has ended
    }

    TempDir folder_;
    TProgramEnd how_ = TProgramEnd::Killed;
    HANDLE process_ = nullptr;
    DWORD programId_ = 0;
    HANDLE encoder_ = nullptr;
    DWORD encoderId_ = 0;
};
