#include "PipedProcess.h"

#include <vector>

#include "Processes.h"

namespace {

// How long a start waits for a program it made and discards to be gone.
const DWORD DiscardWaitMs = 5000;

void CloseAndZero(HANDLE& handle)
{
    if (handle) CloseHandle(handle);
    handle = nullptr;
}

// A pipe with `ours` for this process and `theirs` inheritable for the program, which reads from it
// (its input) or writes to it. The program's end is made inheritable as a copy, so that ours is not
// inheritable at any moment, even while another thread starts a program.
TStartStep MakePipe(bool programReads, DWORD size, HANDLE& ours, HANDLE& theirs, TStartStep creating,
                    TStartStep duplicating)
{
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, nullptr, size)) return creating;
    ours = programReads ? write : read;
    const HANDLE self = GetCurrentProcess();
    if (!DuplicateHandle(self, programReads ? read : write, self, &theirs, 0, TRUE,
                         DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE)) {
        const DWORD error = GetLastError();  // the source is closed even when the copy fails
        theirs = nullptr;
        CloseAndZero(ours);
        SetLastError(error);
        return duplicating;
    }
    return TStartStep::None;
}

}  // namespace

bool TPipedProcess::Fail(TStartStep step, DWORD error)
{
    Close();
    failedStep_ = step;
    error_ = error;
    return false;
}

bool TPipedProcess::CreateSuspended(const TPipedStart& how, STARTUPINFOA& startup, DWORD flags)
{
    flags |= how.PriorityClass | CREATE_SUSPENDED;
    if (how.DefaultErrorMode) flags |= CREATE_DEFAULT_ERROR_MODE;
    std::vector<char> line(how.CommandLine.begin(), how.CommandLine.end());
    line.push_back('\0');
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(how.Application.empty() ? nullptr : how.Application.c_str(), line.data(), nullptr, nullptr,
                        TRUE, flags, how.Environment,
                        how.CurrentDirectory.empty() ? nullptr : how.CurrentDirectory.c_str(), &startup, &info))
        return false;
    info_ = info;
    return true;
}

// A program made suspended that will not run: ended before its first instruction.
void TPipedProcess::Discard()
{
    TerminateProcess(info_.hProcess, 1);
    WaitForSingleObject(info_.hProcess, DiscardWaitMs);
    CloseAndZero(info_.hProcess);
    CloseAndZero(info_.hThread);
    info_ = {};
}

bool TPipedProcess::Start(const TPipedStart& how, const TProcessJob& job)
{
    Close();
    failedStep_ = TStartStep::None;
    error_ = 0;
    // The program's ends: the pipes' are closed once it has its own copies; given handles stay the caller's.
    HANDLE programIn = how.GivenInput, programOut = how.GivenOutput, programErr = how.GivenError;
    std::vector<HANDLE> pipeEnds;
    auto fail = [&](TStartStep step) {
        const DWORD error = GetLastError();
        for (HANDLE end : pipeEnds) CloseHandle(end);
        return Fail(step, error);
    };
    struct TStream {
        bool wanted;
        bool programReads;
        DWORD size;
        HANDLE& ours;
        HANDLE& theirs;
        TStartStep creating, duplicating;
    };
    const TStream streams[] = {
        {!programIn, true, 0, input_, programIn, TStartStep::InputPipe, TStartStep::InputPipeDuplicate},
        {!programOut, false, how.OutputPipeSize, output_, programOut, TStartStep::OutputPipe,
         TStartStep::OutputPipeDuplicate},
        {!programErr && !how.ErrorOnOutput, false, how.OutputPipeSize, errors_, programErr, TStartStep::ErrorPipe,
         TStartStep::ErrorPipeDuplicate},
    };
    for (const TStream& stream : streams) {
        if (!stream.wanted) continue;
        const TStartStep failed =
            MakePipe(stream.programReads, stream.size, stream.ours, stream.theirs, stream.creating, stream.duplicating);
        if (failed != TStartStep::None) return fail(failed);
        pipeEnds.push_back(stream.theirs);
    }
    if (how.ErrorOnOutput) programErr = programOut;

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    if (how.ShowWindow >= 0) {
        startup.dwFlags |= STARTF_USESHOWWINDOW;
        startup.wShowWindow = WORD(how.ShowWindow);
    }
    startup.hStdInput = programIn;
    startup.hStdOutput = programOut;
    startup.hStdError = programErr;

    using TEntry = TProcessJob::TEntry;
    const TEntry entry = job.Entry();
    DWORD breakaway = entry == TEntry::BreakingAway ? CREATE_BREAKAWAY_FROM_JOB : 0;
    if (!CreateSuspended(how, startup, breakaway)) {
        // The job that allowed breaking away no longer does (this process was put in another).
        if (!breakaway || GetLastError() != ERROR_ACCESS_DENIED || !CreateSuspended(how, startup, breakaway = 0))
            return fail(TStartStep::Process);
        job.FoundEntry(TEntry::Plain);
    }
    inJob_ = job.Tie(info_.hProcess);
    if (!inJob_ && job.Valid() && !breakaway && entry != TEntry::None) {
        // Refused: this process's job takes no second one. The program has not run yet.
        Discard();
        if (CreateSuspended(how, startup, CREATE_BREAKAWAY_FROM_JOB)) {
            inJob_ = job.Tie(info_.hProcess);
            job.FoundEntry(inJob_ ? TEntry::BreakingAway : TEntry::None);
        } else if (GetLastError() == ERROR_ACCESS_DENIED && CreateSuspended(how, startup, 0)) {
            job.FoundEntry(TEntry::None);
        } else {
            return fail(TStartStep::Process);
        }
    }
    if (how.PriorityClass) SetPriorityClass(info_.hProcess, how.PriorityClass);
    if (ResumeThread(info_.hThread) == DWORD(-1)) {
        const DWORD error = GetLastError();
        Discard();
        SetLastError(error);
        return fail(TStartStep::Process);
    }
    // The program has its own copies now: the pipes end when its ends do.
    for (HANDLE end : pipeEnds) CloseHandle(end);
    return true;
}

void TPipedProcess::EndWhatItStarted(UINT exitCode, DWORD waitMs) const
{
    if (!info_.hProcess || inJob_) return;
    EndProcesses(StartedBy(ProcessIdentityOf(info_.hProcess), ProcessEnded(info_.hProcess), RunningProcesses()),
                 exitCode, waitMs);
}

uint64_t TPipedProcess::ProcessorTime(const TProcessJob& job) const
{
    if (!info_.hProcess) return 0;
    if (inJob_) return job.ProcessorTime();
    const std::vector<TListedProcess> running = RunningProcesses();
    const TProcessIdentity identity = ProcessIdentityOf(info_.hProcess);
    uint64_t time = 0;
    for (const TListedProcess& process : running)
        if (process.Identity == identity) time += process.ProcessorTime;
    for (const TListedProcess& process : StartedBy(identity, 0, running)) time += process.ProcessorTime;
    return time;
}

void TPipedProcess::ClosePipes()
{
    CloseAndZero(input_);
    CloseAndZero(output_);
    CloseAndZero(errors_);
}

void TPipedProcess::Close()
{
    ClosePipes();
    CloseAndZero(info_.hProcess);
    CloseAndZero(info_.hThread);
    info_ = {};
    inJob_ = false;
}
