#include "Redirect.h"

#include <vector>

#include "Errors.h"
#include "Strings.h"

namespace {

// Creation flag of each InitialPriority value; 0 and unknown values leave the system's default.
const DWORD PriorityClasses[] = {0, IDLE_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,
                                 REALTIME_PRIORITY_CLASS};

// How long the reader waits for the child's end after finding both pipes empty. Short, because a child
// that writes more than a pipe holds meanwhile stops until the next look; a look costs next to nothing.
const DWORD IdleWaitMs = 10;

// How long the runner waits for a child it has just killed to be gone, so that nothing outlives it.
const DWORD KilledChildWait = 5000;

// What Execute raises for each step of a start that failed, before the system's error code.
struct TStartError {
    TStartStep step;
    const char* text;
};
const TStartError StartErrors[] = {
    {TStartStep::InputPipe, "Error on STDIN pipe creation : "},
    {TStartStep::InputPipeDuplicate, "Error on STDIN pipe duplication : "},
    {TStartStep::OutputPipe, "Error on STDOUT pipe creation : "},
    {TStartStep::OutputPipeDuplicate, "Error on STDOUT pipe duplication : "},
    {TStartStep::ErrorPipe, "Error on STDERR pipe creation : "},
    {TStartStep::ErrorPipeDuplicate, "Error on STDERR pipe duplication : "},
    {TStartStep::Process, "Error creating process : "},
};

}  // namespace

// --- reader thread ---------------------------------------------------------------------------------

TRedirectorThread::~TRedirectorThread()
{
    Terminate();
    WaitFor();  // Execute uses our members: join before they go
}

bool TRedirectorThread::ReadWaiting(HANDLE pipe, void (TRedirector::*read)(), bool onMainThread)
{
    TRedirector* R = Redirector;
    DWORD waiting = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0) return false;
    R->bytesAvailable_ = waiting;
    if (onMainThread)
        (R->*read)();
    else
        Synchronize([R, read] { (R->*read)(); });
    return true;
}

bool TRedirectorThread::ReadPass(bool onMainThread)
{
    TRedirector* R = Redirector;
    const bool read = ReadWaiting(R->child_.Output(), &TRedirector::ReadStdOutput, onMainThread);
    if (abandoned_) return read;
    return ReadWaiting(R->child_.Errors(), &TRedirector::ReadStdError, onMainThread) || read;
}

// On the main thread, once the child has exited: hands on the output it left and reports its end.
// One call for both, because every round trip to the main thread lies between the child's exit and
// the moment its owner can start the next one. False when the end was not reported.
bool TRedirectorThread::DrainAndReportEnd()
{
    while (ReadPass(true)) {
        if (abandoned_) return false;  // an event freed the runner
    }
    if (abandoned_ || Terminated()) return false;
    Redirector->ProcessTerminated();
    return true;
}

void TRedirectorThread::Execute()
{
    TRedirector* R = Redirector;
    std::string failure = "The output reader stopped before the process ended";
    std::exception_ptr error;
    try {
        for (;;) {
            const bool idle = !ReadPass(false);
            if (abandoned_) return;
            if (!idle) continue;  // output flows: poll again at once
            if (Terminated()) break;
            if (WaitForSingleObject(R->child_.Process(), IdleWaitMs) != WAIT_OBJECT_0) continue;
            // Set before the drain, so every event from here on sees it.
            R->exited_ = true;
            bool reported = false;
            Synchronize([this, &reported] { reported = DrainAndReportEnd(); });
            if (reported || abandoned_) return;  // the runner may already serve its next child: touch nothing more
            break;
        }
    } catch (const std::exception& e) {
        failure = e.what();
        error = std::current_exception();
    } catch (...) {
        failure = "Unknown error in the output reader";
        error = std::current_exception();
    }
    if (!abandoned_) ReportFailure(failure, error);
}

// The reader ends without having reported the child's end (or the end handler itself threw): make sure
// the end is reported once and the runner is free again; an error nobody else sees goes to the
// program's exception handler.
void TRedirectorThread::ReportFailure(const std::string& reason, std::exception_ptr error)
{
    TRedirector* R = Redirector;
    try {
        Synchronize([R, &reason, &error] {
            if (!R->endReported_ && R->Active()) R->ReaderFailed(reason);
            else if (error && ThreadExceptionHandler) ThreadExceptionHandler(error);
        });
    } catch (...) {
        std::exception_ptr late = std::current_exception();
        if (!abandoned_ && ThreadExceptionHandler) {
            try {
                Synchronize([&late] { ThreadExceptionHandler(late); });
            } catch (...) {
            }
        }
    }
}

// --- runner -----------------------------------------------------------------------------------------

TRedirector::TRedirector() = default;

TRedirector::~TRedirector()
{
    // No event may reach an owner that is going away, not even one already on its way.
    OnData = nullptr;
    OnErrorData = nullptr;
    OnTerminated = nullptr;
    bool lettingGo = false;
    if (Active() && !exited_) {
        if (KillOnDestroy) {
            TerminateProcess(child_.Process(), 0);
            WaitForSingleObject(child_.Process(), KilledChildWait);
        } else {
            UntieChild();  // the owner leaves it running: closing its job must not end it
            lettingGo = true;
        }
    }
    if (thread_) thread_->Abandon();
    ReleaseThread();
    ClosePipes();
    CloseProcess(!lettingGo);
}

void TRedirector::RaiseError(const std::string& msg) { throw Exception(msg); }

void TRedirector::RaiseLastError(const std::string& msg) { RaiseLastOSError(msg); }

std::string TRedirector::GetCommandLine() const
{
    return ApplicationName.empty() ? commandLine_ : ApplicationName + " " + commandLine_;
}

void TRedirector::SetCommandLine(const std::string& value)
{
    if (Active() && !SameText(value, GetCommandLine())) RaiseError("Cannot change Commandline while process is active");
    commandLine_ = value;
}

void TRedirector::SetDefaultErrorMode(bool value)
{
    if (value != defaultErrorMode_ && Active()) RaiseError("Cannot change DefaultErrorMode while process is active");
    defaultErrorMode_ = value;
}

void TRedirector::SetInitialPriority(uint8_t value)
{
    if (Active()) RaiseError("Cannot change InititalPriority while process is active");
    initialPriority_ = value;
}

void TRedirector::ClosePipes() { child_.ClosePipes(); }

// With endLeftovers, what the child left running ends: closing the job ends what is in it, and the
// runner ends what a child outside any job of ours started.
void TRedirector::CloseProcess(bool endLeftovers)
{
    if (endLeftovers) child_.EndWhatItStarted(RedirectorReaderFailed, KilledChildWait);
    job_.reset();
    child_.Close();
}

void TRedirector::UntieChild()
{
    if (job_) job_->LetGo();
}

// The previous reader has reported its end and is leaving. Join it, unless we run inside its last
// synchronised call (Execute or the destructor called from an event), where joining would deadlock.
void TRedirector::ReleaseThread()
{
    if (!thread_) return;
    if (thread_->Synchronizing() && IsMainThread())
        ReleaseThreadWhenFinished(std::move(thread_));
    else
        thread_.reset();
}

void TRedirector::Execute()
{
    if (Active()) RaiseError("Process is already active");
    if (Trim(GetCommandLine()).empty()) RaiseError("No commandline to run");
    ReleaseThread();
    exited_ = false;
    endReported_ = false;
    exitCode_ = 0;
    readerError_.clear();
    try {
        TPipedStart how;
        how.Application = Trim(ApplicationName);
        how.CommandLine = commandLine_;
        if (!Trim(CurrentDirectory).empty()) how.CurrentDirectory = CurrentDirectory;
        how.Environment = Environment;
        how.PriorityClass = initialPriority_ < sizeof PriorityClasses / sizeof PriorityClasses[0]
                                ? PriorityClasses[initialPriority_] : 0;
        how.DefaultErrorMode = defaultErrorMode_;
        how.ShowWindow = ShowWindowCmd;
        job_ = std::make_unique<TProcessJob>();
        if (!child_.Start(how, *job_)) RaiseStartError();
        thread_ = std::make_unique<TRedirectorThread>(this);
        thread_->Start();
    } catch (...) {
        thread_.reset();
        if (Active()) {  // started, but nobody would read it: do not leave it behind
            TerminateProcess(child_.Process(), RedirectorReaderFailed);
            WaitForSingleObject(child_.Process(), KilledChildWait);
        }
        ClosePipes();
        CloseProcess();
        throw;
    }
}

void TRedirector::RaiseStartError() const
{
    const TStartError* error = &StartErrors[sizeof StartErrors / sizeof StartErrors[0] - 1];  // the process's
    for (const TStartError& each : StartErrors)
        if (each.step == child_.FailedStep()) error = &each;
    throw EOSError(error->text + std::to_string(child_.Error()), child_.Error());
}

void TRedirector::Terminate(DWORD ExitCode)
{
    if (!Active()) RaiseError("Cannot Terminate an inactive process");
    TerminateProcess(child_.Process(), ExitCode);
}

bool TRedirector::WriteInput(const std::string& Text)
{
    if (!Active() || !child_.Input()) return false;
    DWORD written = 0;
    return WriteFile(child_.Input(), Text.data(), DWORD(Text.size()), &written, nullptr) && written == Text.size();
}

DWORD TRedirector::OutputWaiting() const
{
    DWORD total = 0;
    for (HANDLE pipe : {child_.Output(), child_.Errors()}) {
        DWORD waiting = 0;
        if (pipe && PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr)) total += waiting;
    }
    return total;
}

void TRedirector::ReadPipe(HANDLE pipe, const TDataEvent& event, const char* failure)
{
    const DWORD want = bytesAvailable_;
    std::vector<char> buffer(want ? want : 1);
    DWORD got = 0;
    if (!ReadFile(pipe, buffer.data(), want, &got, nullptr)) {
        const DWORD code = GetLastError();
        if (thread_) thread_->Terminate();
        SetLastError(code);
        RaiseLastError(failure);
    }
    // A copy: the handler may free this runner, and with it the event.
    TDataEvent handler = event;
    if (handler && got > 0) handler(this, buffer.data(), got);
}

void TRedirector::ReadStdOutput() { ReadPipe(child_.Output(), OnData, "Error reading STDOUT pipe : "); }

void TRedirector::ReadStdError() { ReadPipe(child_.Errors(), OnErrorData, "Error reading STDERR pipe : "); }

void TRedirector::ProcessTerminated()
{
    if (thread_) thread_->Terminate();
    DWORD code = RedirectorReaderFailed;
    if (!GetExitCodeProcess(child_.Process(), &code)) code = RedirectorReaderFailed;
    EndRun(code, std::string());
}

void TRedirector::ReaderFailed(const std::string& reason)
{
    if (thread_) thread_->Terminate();
    DWORD code = RedirectorReaderFailed;
    if (!exited_) {
        TerminateProcess(child_.Process(), RedirectorReaderFailed);
        WaitForSingleObject(child_.Process(), KilledChildWait);
    } else if (!GetExitCodeProcess(child_.Process(), &code)) {
        code = RedirectorReaderFailed;
    }
    EndRun(code, reason);
}

void TRedirector::EndRun(DWORD exitCode, const std::string& readerError)
{
    exitCode_ = exitCode;
    readerError_ = readerError;
    endReported_ = true;
    ClosePipes();
    CloseProcess();  // from here on Active() is false and Execute may start the next child
    TRedirectorEndEvent handler = OnTerminated;  // a copy: the handler may free this runner
    if (handler) handler(this, exitCode);
}
