// A program started with its standard streams on pipes, in a job: the one way this code starts a
// program that it watches (the process runner TRedirector, the encoder bridge's programs, the
// conversion benchmark's loop).
//
// The program is created suspended, put into the job (TProcessJob: it ends when the job's last handle
// closes) before it runs an instruction, given its priority class again (Wine ignores the class among
// the creation flags) and resumed. Before Windows 8 a process inside a job cannot join a second one:
// a program that this process starts inherits this process's job (the encoder bridge the runner's, the
// program the one the Program Compatibility Assistant puts an unknown program in), and the job refuses
// it. Then it is made again breaking away from the inherited job, where that job allows it (the first
// one never ran), and tied; where it allows none, it runs in the inherited job only (InJob false):
// nothing ends it with our job, so its starter ends what it leaves (EndWhatItStarted). The job keeps
// the way its first start found, for the next ones.
//
// This process's ends of the pipes are never inheritable: a program holding one would keep its own
// input, or output, open.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "ProcessJob.h"

struct TPipedStart {
    std::string Application;       // empty: the program is the first word of CommandLine
    std::string CommandLine;
    std::string CurrentDirectory;  // empty: this process's
    void* Environment = nullptr;   // null: this process's
    DWORD PriorityClass = 0;       // 0: the system's choice
    bool DefaultErrorMode = false;
    int ShowWindow = -1;           // an SW_ value for its first window; -1: the system's choice
    // A stream goes to a pipe of its own unless an inheritable handle of this process is given for it
    // (a benchmark's NUL). Standard error may share the output's pipe or handle instead.
    HANDLE GivenInput = nullptr, GivenOutput = nullptr, GivenError = nullptr;
    bool ErrorOnOutput = false;
    DWORD OutputPipeSize = 0;      // of the output's pipe and the errors' own; 0: the system's
};

// The step of a start that failed, with the system's error code beside it.
enum class TStartStep {
    None,
    InputPipe,
    InputPipeDuplicate,
    OutputPipe,
    OutputPipeDuplicate,
    ErrorPipe,
    ErrorPipeDuplicate,
    Process,  // creating the process, or resuming it
};

class TPipedProcess {
public:
    TPipedProcess() = default;
    // Closes this process's handles; the program goes on unless its job ends it.
    ~TPipedProcess() { Close(); }
    TPipedProcess(const TPipedProcess&) = delete;
    TPipedProcess& operator=(const TPipedProcess&) = delete;

    // Starts the program as `how` says, in `job`. False where a step failed (FailedStep, Error); then
    // nothing of this start is left, neither a process nor a pipe.
    bool Start(const TPipedStart& how, const TProcessJob& job);
    TStartStep FailedStep() const { return failedStep_; }
    DWORD Error() const { return error_; }

    bool Started() const { return info_.hProcess != nullptr; }
    const PROCESS_INFORMATION& Info() const { return info_; }
    HANDLE Process() const { return info_.hProcess; }
    // Whether it is in the job, which ends it and what it starts when its last handle closes.
    bool InJob() const { return inJob_; }
    // This process's ends: the writing end of its input, the reading ends of its output and errors
    // (null where a handle was given, or the errors share the output's pipe).
    HANDLE Input() const { return input_; }
    HANDLE Output() const { return output_; }
    HANDLE Errors() const { return errors_; }

    // Where it runs outside the job: ends the programs that it started and that still run (for one in
    // the job, the job does that as its last handle closes), and waits up to `waitMs` for them.
    void EndWhatItStarted(UINT exitCode, DWORD waitMs) const;
    // The processor time that it and the programs it started have used so far (100 ns units), from
    // the job where it is in one.
    uint64_t ProcessorTime(const TProcessJob& job) const;

    void ClosePipes();
    // Closes the pipes and the process's handles; Started is false again.
    void Close();

private:
    bool Fail(TStartStep step, DWORD error);
    bool CreateSuspended(const TPipedStart& how, STARTUPINFOA& startup, DWORD flags);
    void Discard();

    PROCESS_INFORMATION info_ = {};
    bool inJob_ = false;
    HANDLE input_ = nullptr, output_ = nullptr, errors_ = nullptr;
    TStartStep failedStep_ = TStartStep::None;
    DWORD error_ = 0;
};
