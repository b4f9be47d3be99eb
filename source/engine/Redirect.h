// TRedirector: runs one console child process with its standard input, output and error on pipes, and
// hands what the child writes, and its end, to the owner's events on the main thread.
//
// A reader thread (TRedirectorThread) peeks at both output pipes and, when they are empty, waits up to
// 10 ms for the child to end, so a child that writes much is never left waiting on a full pipe for long.
// Every pipe read and every event runs on the main thread through TThread::Synchronize while the reader
// waits, so the events need no locks and keep arriving inside modal loops. One child at a time; the same
// runner serves any number of children one after another.
//
// Every end of a run is reported exactly once through OnTerminated with the child's exit code, also when
// the reader fails (a failed pipe read or an exception from OnData/OnErrorData): the child is then killed,
// the end is reported with RedirectorReaderFailed as exit code and the reason in ReaderError(), and the
// runner is ready for the next Execute.
//
// Each child is started by TPipedProcess, in a job object of its own that ends every process in it
// when its last handle closes. Only the runner holds that handle, from Execute to the run's end, so the
// child ends with this process however this process ends (killed, faulted, or exited without
// destroying the runner), and whatever the child started and left behind ends with its run. Destroying
// the runner without KillOnDestroy lets the child go on for good. Where no job can take the child
// (before Windows 8, this program inside a job that allows no other and no breaking away), the runner
// itself ends, at the run's end, the programs that the child started and left running; an encoder
// bridge then ends its own programs when this program ends, as its input's pipe ends with it.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "PipedProcess.h"
#include "ProcessJob.h"
#include "Thread.h"

class TRedirector;

// Raw console bytes of one read: not zero-terminated, valid only during the call.
using TDataEvent = std::function<void(TRedirector* Sender, const char* Buffer, DWORD Size)>;
// The child has ended and all its output has been delivered; ExitCode is the child's exit code.
using TRedirectorEndEvent = std::function<void(TRedirector* Sender, DWORD ExitCode)>;

// The exit code reported when the reader failed before it saw the child end (the child is killed with it).
const DWORD RedirectorReaderFailed = 0xFFFFFFFF;

class TRedirectorThread : public TThread {
public:
    explicit TRedirectorThread(TRedirector* redirector) : Redirector(redirector) {}
    ~TRedirectorThread() override;
    // Stop at once, without draining or reporting, and never touch the runner again.
    void Abandon()
    {
        abandoned_ = true;
        Terminate();
    }

    TRedirector* const Redirector;

protected:
    void Execute() override;

private:
    // Hands what waits in `pipe` to the runner's `read`, on the main thread: synchronised, or called
    // directly when we run there already. True when something was waiting.
    bool ReadWaiting(HANDLE pipe, void (TRedirector::*read)(), bool onMainThread);
    bool ReadPass(bool onMainThread);  // both pipes; true when something was read
    bool DrainAndReportEnd();
    void ReportFailure(const std::string& reason, std::exception_ptr error);
    std::atomic<bool> abandoned_{false};
};

class TRedirector {
public:
    TRedirector();
    ~TRedirector();
    TRedirector(const TRedirector&) = delete;
    TRedirector& operator=(const TRedirector&) = delete;

    // ApplicationName + " " + command line, or the command line alone when ApplicationName is empty.
    std::string GetCommandLine() const;
    // Raises "Cannot change Commandline while process is active" unless inactive or the same text.
    void SetCommandLine(const std::string& value);
    bool DefaultErrorMode() const { return defaultErrorMode_; }
    void SetDefaultErrorMode(bool value);
    // 0 default, 1 idle, 2 normal, 3 high, 4 realtime; any assignment while active raises.
    uint8_t InitialPriority() const { return initialPriority_; }
    void SetInitialPriority(uint8_t value);

    bool KillOnDestroy = false;
    std::string ApplicationName;   // empty: the program is the first word of the command line
    std::string CurrentDirectory;  // empty: inherit
    void* Environment = nullptr;   // null: inherit
    int16_t ShowWindowCmd = SW_HIDE;
    TDataEvent OnData;        // standard output
    TDataEvent OnErrorData;   // standard error
    TRedirectorEndEvent OnTerminated;

    // Starts the child. Raises "Process is already active", "No commandline to run",
    // "Error creating process : <code>" and the pipe errors.
    void Execute();
    // Ends the child with ExitCode without waiting; the end is reported like any other end.
    void Terminate(DWORD ExitCode);
    // Writes Text to the child's standard input: an encoder with FFmpeg's command line reads its keys
    // there ("q" asks it to stop and finish its output). False when no child runs or the write fails.
    bool WriteInput(const std::string& Text);

    bool Active() const { return child_.Started(); }
    bool Exited() const { return exited_; }  // the reader has seen the child end
    HANDLE GetProcessHandle() const { return child_.Process(); }
    const PROCESS_INFORMATION& ProcessInfo() const { return child_.Info(); }
    DWORD BytesAvailable() const { return bytesAvailable_; }
    // The bytes of the child's output that wait in its pipes now, not yet handed to the events.
    DWORD OutputWaiting() const;
    // The processor time the child and the programs it started have used so far (100 ns units; 0 where
    // the system tells none): a sign of work while it says nothing.
    uint64_t ProcessorTime() const { return job_ ? child_.ProcessorTime(*job_) : 0; }
    // Of the last finished run: the child's exit code and, when the reader failed, why.
    DWORD ExitCode() const { return exitCode_; }
    const std::string& ReaderError() const { return readerError_; }

    // Main thread only, called by the reader thread through Synchronize.
    void ReadStdOutput();
    void ReadStdError();
    void ProcessTerminated();

private:
    friend class TRedirectorThread;

    [[noreturn]] static void RaiseError(const std::string& msg);
    [[noreturn]] static void RaiseLastError(const std::string& msg);
    [[noreturn]] void RaiseStartError() const;
    void ClosePipes();
    void CloseProcess(bool endLeftovers = true);
    void UntieChild();
    void ReadPipe(HANDLE pipe, const TDataEvent& event, const char* failure);
    void EndRun(DWORD exitCode, const std::string& readerError);
    void ReaderFailed(const std::string& reason);
    void ReleaseThread();

    std::atomic<DWORD> bytesAvailable_{0};
    TPipedProcess child_;               // the running child with this runner's ends of its pipes
    std::unique_ptr<TProcessJob> job_;  // the running child's job
    std::string commandLine_;
    bool defaultErrorMode_ = false;
    uint8_t initialPriority_ = 0;
    std::unique_ptr<TRedirectorThread> thread_;
    std::atomic<bool> exited_{false};
    bool endReported_ = false;
    DWORD exitCode_ = 0;
    std::string readerError_;
};
