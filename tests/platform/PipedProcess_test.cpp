// Starting a program on pipes in a job (TPipedProcess), and the processes told apart that it rests on:
// the streams, the failures, the job, and the way a start takes where the system refuses the job, as
// Windows 7 refuses a process in a job a second one. The test program runs a copy of itself in a job
// of each kind, where the import patch gives the job calls Windows 7's rule.
#include "PipedProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ImportPatch.h"
#include "JobRefusal.h"
#include "Processes.h"
#include "TempDir.h"
#include "TestEncoder.h"

namespace {

// A guard against a hanging test, far above any run: not a timing check.
const DWORD SafetyMs = 60000;

// All that the pipe gives until its writers have all closed it; ERROR_BROKEN_PIPE then says that no
// other process holds the program's end.
std::string ReadToTheEnd(HANDLE pipe, DWORD& endError)
{
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr)) text.append(buffer, read);
    endError = GetLastError();
    return text;
}

// The process whose id the file at `path` holds, once the file has its line.
HANDLE OpenNamedProcess(const std::string& path)
{
    for (DWORD waited = 0; waited < SafetyMs; waited += 20, Sleep(20)) {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  0, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        char text[32] = "";
        DWORD got = 0;
        ReadFile(file, text, sizeof text - 1, &got, nullptr);
        CloseHandle(file);
        if (std::string(text, got).find('\n') != std::string::npos)
            return OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                               std::strtoul(text, nullptr, 10));
    }
    return nullptr;
}

// The processor time the program and what it started have used, read once the program works: "q" has a
// test encoder set to finish busily (busy=1 with finish) keep a processor busy, as what a start alone
// takes may be less than one step of the system's clock of processor time.
uint64_t ProcessorTimeOnceItWorks(const TPipedProcess& program, const TProcessJob& job)
{
    DWORD written = 0;
    if (!WriteFile(program.Input(), "q", 1, &written, nullptr)) return 0;
    uint64_t time = 0;
    for (DWORD waited = 0; waited < SafetyMs && (time = program.ProcessorTime(job)) == 0; waited += 20) Sleep(20);
    return time;
}

bool Inheritable(HANDLE handle)
{
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) && (flags & HANDLE_FLAG_INHERIT);
}

class PipedProcess : public ::testing::Test {
protected:
    void SetUp() override { how.CommandLine = InstallTestEncoder(dir) + " -i in.avi \"" + (dir / "out.avi") + "\""; }
    void TearDown() override { SetTestEncoderSettings(""); }

    TempDir dir;
    TPipedStart how;
    TProcessJob job;
    TPipedProcess program;
};

}  // namespace

// Each stream on a pipe of its own; this process's ends are not inheritable, and each pipe ends as the
// program does, so no other process holds the program's end of it.
TEST_F(PipedProcess, EachStreamOnAPipeThatEndsWithTheProgram)
{
    SetTestEncoderSettings("mode=normal;stream=both;frames=1");
    ASSERT_TRUE(program.Start(how, job)) << program.Error();
    EXPECT_EQ(TStartStep::None, program.FailedStep());
    EXPECT_TRUE(program.InJob());
    for (HANDLE ours : {program.Input(), program.Output(), program.Errors()}) {
        ASSERT_NE(nullptr, ours);
        EXPECT_FALSE(Inheritable(ours));
    }
    DWORD outputEnd = 0, errorsEnd = 0;
    const std::string output = ReadToTheEnd(program.Output(), outputEnd);
    const std::string errors = ReadToTheEnd(program.Errors(), errorsEnd);
    EXPECT_EQ(DWORD(ERROR_BROKEN_PIPE), outputEnd);
    EXPECT_EQ(DWORD(ERROR_BROKEN_PIPE), errorsEnd);
    EXPECT_NE(std::string::npos, output.find("Input #0, avi, from 'in.avi'")) << output;
    EXPECT_NE(std::string::npos, errors.find("frame=")) << errors;
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(program.Process(), SafetyMs));
    program.Close();
    EXPECT_FALSE(program.Started());
    EXPECT_EQ(nullptr, program.Input());
}

// Standard error on the output's pipe, and handles of this process's given for streams in place of pipes.
TEST_F(PipedProcess, ErrorsShareTheOutputAndGivenHandlesTakeThePlaceOfPipes)
{
    SetTestEncoderSettings("mode=normal;stream=both;frames=1");
    how.ErrorOnOutput = true;
    how.OutputPipeSize = 1 << 16;
    ASSERT_TRUE(program.Start(how, job)) << program.Error();
    EXPECT_EQ(nullptr, program.Errors());
    DWORD end = 0;
    const std::string both = ReadToTheEnd(program.Output(), end);
    EXPECT_NE(std::string::npos, both.find("Input #0, avi, from 'in.avi'")) << both;
    EXPECT_NE(std::string::npos, both.find("frame=")) << both;

    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    const HANDLE file = CreateFileA((dir / "console.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                    CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    how.GivenOutput = file;
    ASSERT_TRUE(program.Start(how, job)) << program.Error();
    EXPECT_EQ(nullptr, program.Output());
    EXPECT_EQ(nullptr, program.Errors());
    EXPECT_NE(nullptr, program.Input());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(program.Process(), SafetyMs));
    CloseHandle(file);
    std::string written;
    HANDLE read = CreateFileA((dir / "console.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got) written.append(buffer, got);
    CloseHandle(read);
    EXPECT_NE(std::string::npos, written.find("Input #0, avi, from 'in.avi'")) << written;
    EXPECT_NE(std::string::npos, written.find("frame=")) << written;
}

// A start that fails names its step and the system's code, and leaves nothing: no process, no pipe.
TEST_F(PipedProcess, AFailedStartSaysWhyAndLeavesNothing)
{
    how.CommandLine = dir / "nothing-here.exe -i x y";
    EXPECT_FALSE(program.Start(how, job));
    EXPECT_EQ(TStartStep::Process, program.FailedStep());
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), program.Error());
    EXPECT_FALSE(program.Started());
    EXPECT_EQ(nullptr, program.Input());
    EXPECT_EQ(nullptr, program.Output());
    EXPECT_EQ(nullptr, program.Errors());
}

// The program is in the job from its first moment with what it starts: closing the job's last handle
// ends both.
TEST_F(PipedProcess, TheJobEndsTheProgramAndWhatItStarted)
{
    const std::string helperId = dir / "helper.pid";
    SetTestEncoderSettings("mode=hang;busy=1;finish=600000;helper=" + helperId);
    auto own = std::make_unique<TProcessJob>();
    ASSERT_TRUE(program.Start(how, *own)) << program.Error();
    const HANDLE helper = OpenNamedProcess(helperId);
    ASSERT_NE(nullptr, helper);
    EXPECT_GT(ProcessorTimeOnceItWorks(program, *own), 0u);
    own.reset();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(program.Process(), SafetyMs));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(helper, SafetyMs));
    TerminateProcess(helper, 1);
    CloseHandle(helper);
}

// --- a process told apart ---------------------------------------------------------------------------

TEST(ProcessIdentity, TextReadsBackAndOnlyWhatItWrote)
{
    const TProcessIdentity own = OwnProcessIdentity();
    EXPECT_EQ(GetCurrentProcessId(), own.Id);
    EXPECT_NE(0u, own.Created);
    const std::string text = ProcessIdentityText(own) + "-7";
    TProcessIdentity read;
    const char* end = nullptr;
    ASSERT_TRUE(ReadProcessIdentity(text.c_str(), read, &end));
    EXPECT_TRUE(read == own);
    EXPECT_STREQ("-7", end);
    for (const char* bad : {"", "-", "12", "12-", "-34", "0-34", "12-0", "12- 34", "+12-34", "12-x",
                            "99999999999-34", "12-99999999999999999999"}) {
        EXPECT_FALSE(ReadProcessIdentity(bad, read)) << bad;
    }
}

// Running while it runs; gone once ended, and gone where its id is another process's now, as the
// system reuses ids: told by its creation time.
TEST(ProcessIdentity, LifeTellsAReusedIdFromItsOwner)
{
    TempDir dir;
    TPipedStart how;
    how.CommandLine = InstallTestEncoder(dir) + " -i in.avi \"" + (dir / "out.avi") + "\"";
    SetTestEncoderSettings("mode=hang");
    TProcessJob job;
    TPipedProcess program;
    ASSERT_TRUE(program.Start(how, job)) << program.Error();
    const TProcessIdentity running = ProcessIdentityOf(program.Process());
    EXPECT_EQ(TProcessLife::Running, LifeOf(running));
    EXPECT_EQ(TProcessLife::Running, LifeOf(OwnProcessIdentity()));
    TProcessIdentity reused = running;
    reused.Created -= 10000000;  // a process of that id a second earlier: another one
    EXPECT_EQ(TProcessLife::Gone, LifeOf(reused));
    TerminateProcess(program.Process(), 1);
    WaitForSingleObject(program.Process(), SafetyMs);
    EXPECT_EQ(TProcessLife::Gone, LifeOf(running)) << "ended, though its handle is held";
    program.Close();
    EXPECT_EQ(TProcessLife::Gone, LifeOf(running));
    SetTestEncoderSettings("");
}

// What a process started is found by its creator's id within its creator's life only: a process that
// names a reused id as its creator, created after the first owner ended, is no part of it.
TEST(ProcessIdentity, StartedByFollowsChainsWithinTheirStartersLives)
{
    auto listed = [](DWORD id, uint64_t created, DWORD parent) {
        TListedProcess process;
        process.Identity = {id, created};
        process.Parent = parent;
        return process;
    };
    const TProcessIdentity root{100, 1000};
    const std::vector<TListedProcess> running = {
        listed(100, 1000, 1),   // the root itself
        listed(200, 1500, 100), // its child
        listed(300, 1600, 200), // its grandchild
        listed(400, 900, 100),  // names the id, but was created before the root: another's
        listed(500, 2500, 100), // created after the root ended: the id's next owner's
        listed(600, 1700, 7),   // unrelated
    };
    std::vector<DWORD> found;
    for (const TListedProcess& process : StartedBy(root, 2000, running)) found.push_back(process.Identity.Id);
    EXPECT_EQ((std::vector<DWORD>{200, 300}), found);
    found.clear();
    for (const TListedProcess& process : StartedBy(root, 0, running)) found.push_back(process.Identity.Id);
    EXPECT_EQ((std::vector<DWORD>{200, 500, 300}), found) << "while the root runs, later ones are its own";
}

// --- the way into the job, under Windows 7's rule -----------------------------------------------------

namespace {

// The copy of the test program inside a job: the variable names the kind of job the test gave it.
const char JobCaseVariable[] = "ORV_PIPED_PROCESS_JOB";

// Process creations, counted.
void* OriginalCreate = nullptr;
int Creations = 0;
BOOL WINAPI CountedCreateProcess(LPCSTR application, LPSTR line, LPSECURITY_ATTRIBUTES processAttributes,
                                 LPSECURITY_ATTRIBUTES threadAttributes, BOOL inherit, DWORD flags, LPVOID environment,
                                 LPCSTR folder, LPSTARTUPINFOA startup, LPPROCESS_INFORMATION info)
{
    ++Creations;
    return reinterpret_cast<decltype(&CreateProcessA)>(OriginalCreate)(
        application, line, processAttributes, threadAttributes, inherit, flags, environment, folder, startup, info);
}

struct TJobCase {
    const char* name;
    DWORD limits;  // of the job the copy runs in; ~0u: it runs in none
};
const TJobCase JobCases[] = {
    {"no job", ~0u},
    {"a job that lets programs break away", JOB_OBJECT_LIMIT_BREAKAWAY_OK},
    {"a job that lets none break away", 0},
};

}  // namespace

// Run by JoiningUnderWindows7sRule only, in a copy of the test program inside the job of its case.
TEST(PipedProcessInAJob, DISABLED_StartsAsTheJobAllows)
{
    char value[8] = "";
    const DWORD length = GetEnvironmentVariableA(JobCaseVariable, value, sizeof value);
    ASSERT_TRUE(length == 1 && value[0] >= '0' && value[0] < '0' + int(std::size(JobCases)));
    const int kind = value[0] - '0';
    const TJobRefusal refusal(TJobRefusal::Windows7);
    TImportPatch create("kernel32.dll", "CreateProcessA", reinterpret_cast<void*>(CountedCreateProcess));
    ASSERT_TRUE(refusal.Patched() && create.Patched());
    OriginalCreate = create.Original();

    TempDir dir;
    const std::string helperId = dir / "helper.pid";
    TPipedStart how;
    how.CommandLine = InstallTestEncoder(dir) + " -i in.avi \"" + (dir / "out.avi") + "\"";
    SetTestEncoderSettings("mode=hang;busy=1;finish=600000;helper=" + helperId);
    auto job = std::make_unique<TProcessJob>();
    TPipedProcess program;
    ASSERT_TRUE(program.Start(how, *job)) << program.Error();
    const HANDLE helper = OpenNamedProcess(helperId);
    ASSERT_NE(nullptr, helper);
    SetTestEncoderSettings("mode=hang");
    TPipedProcess next;  // a second start takes the way the first found at once
    const int joinsBefore = TJobRefusal::Joins(), creationsBefore = Creations;
    ASSERT_TRUE(next.Start(how, *job)) << next.Error();
    EXPECT_EQ(1, Creations - creationsBefore);
    EXPECT_EQ(1, TJobRefusal::Joins() - joinsBefore);
    EXPECT_GT(ProcessorTimeOnceItWorks(program, *job), 0u);

    using TEntry = TProcessJob::TEntry;
    switch (kind) {
    case 0:  // it joins at once
        EXPECT_TRUE(program.InJob());
        EXPECT_EQ(TEntry::Plain, job->Entry());
        EXPECT_EQ(2, Creations);
        break;
    case 1:  // refused in this process's job, made again breaking away from it, and then tied
        EXPECT_TRUE(program.InJob());
        EXPECT_EQ(TEntry::BreakingAway, job->Entry());
        EXPECT_EQ(3, Creations);
        break;
    default:  // refused, and no breaking away: it stays in this process's job only
        EXPECT_FALSE(program.InJob());
        EXPECT_EQ(TEntry::None, job->Entry());
        EXPECT_EQ(4, Creations) << "made, refused, refused breaking away, made again; then once";
        break;
    }
    BOOL inJob = FALSE;
    EXPECT_TRUE(IsProcessInJob(program.Process(), nullptr, &inJob) && inJob);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(helper, 0));

    // The program ends; what it left running ends with the job where it is in it, else by its starter.
    TerminateProcess(program.Process(), 1);
    TerminateProcess(next.Process(), 1);
    WaitForSingleObject(program.Process(), SafetyMs);
    program.EndWhatItStarted(1, SafetyMs);
    job.reset();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(helper, SafetyMs)) << "the helper runs on";
    TerminateProcess(helper, 1);
    CloseHandle(helper);
    SetTestEncoderSettings("");
}

// Where the system refuses to put a program in a second job (Windows 7), a start breaks it away from
// this process's job where that allows it, and else leaves it there and ends what it leaves itself:
// in every kind of job, nothing runs on after the program.
TEST(PipedProcessInAJob, JoiningUnderWindows7sRule)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    for (size_t kind = 0; kind < std::size(JobCases); ++kind) {
        const TJobCase& jobCase = JobCases[kind];
        SCOPED_TRACE(jobCase.name);
        std::string line = "\"" + std::string(self) +
                           "\" --gtest_also_run_disabled_tests --gtest_filter=PipedProcessInAJob.DISABLED_StartsAsTheJobAllows";
        SetEnvironmentVariableA(JobCaseVariable, std::to_string(kind).c_str());
        // Its report goes where this one's goes.
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        const HANDLE self = GetCurrentProcess();
        DuplicateHandle(self, GetStdHandle(STD_OUTPUT_HANDLE), self, &startup.hStdOutput, 0, TRUE, DUPLICATE_SAME_ACCESS);
        DuplicateHandle(self, GetStdHandle(STD_ERROR_HANDLE), self, &startup.hStdError, 0, TRUE, DUPLICATE_SAME_ACCESS);
        PROCESS_INFORMATION copy = {};
        const BOOL started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                                            nullptr, &startup, &copy);
        SetEnvironmentVariableA(JobCaseVariable, nullptr);
        for (HANDLE handle : {startup.hStdOutput, startup.hStdError})
            if (handle) CloseHandle(handle);
        ASSERT_TRUE(started) << GetLastError();
        // Its job also ends what a failing copy would leave.
        const HANDLE job = CreateJobObjectA(nullptr, nullptr);
        if (jobCase.limits != ~0u) {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
            limits.BasicLimitInformation.LimitFlags = jobCase.limits | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            EXPECT_TRUE(SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits));
            EXPECT_TRUE(AssignProcessToJobObject(job, copy.hProcess));
        }
        ResumeThread(copy.hThread);
        const bool ended = WaitForSingleObject(copy.hProcess, 5 * SafetyMs) == WAIT_OBJECT_0;
        if (!ended) TerminateProcess(copy.hProcess, 1);
        DWORD code = 1;
        GetExitCodeProcess(copy.hProcess, &code);
        EXPECT_TRUE(ended);
        EXPECT_EQ(0u, code) << "the copy's failures are above";
        for (HANDLE handle : {copy.hThread, copy.hProcess, job}) CloseHandle(handle);
    }
}
