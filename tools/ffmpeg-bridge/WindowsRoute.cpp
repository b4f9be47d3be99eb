// The Windows route: the bridge runs the Windows encoder of the program folder's "encoder" subfolder
// (ffmpeg.exe, ffprobe.exe and the AMR encoder), each step of the plan in turn, with pipes for its
// console and its keys. Every program runs in a job that ends it when this process ends, however it
// ends, so no program of a conversion writes on after the bridge (where the system puts none in that
// job: RunOnWindows). "q" goes on to a running ffmpeg, which then finishes its output and ends; a stop
// keeps any further step from starting.
#include "BridgeRoutes.h"
#include "FileUtils.h"
#include "Errors.h"
#include "PipedProcess.h"
#include "ProcessJob.h"
#include "Processes.h"
#include "UnixShell.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// One program of a run (TPipedProcess): in the run's job, at this process's priority class, with its
// standard input on a pipe that this process writes and its output and errors on one pipe that this
// process reads.
class TStepProgram {
public:
  TStepProgram() = default;
  TStepProgram(const TStepProgram&) = delete;
  TStepProgram& operator=(const TStepProgram&) = delete;

  // Starts the program of Step (its first element) with the rest as its arguments; 0, or the system's
  // error code. Its errors go to the output's pipe, or, with ErrorsApart, to a pipe of their own.
  DWORD Start(const TArgs& Step, const TProcessJob& Job, bool ErrorsApart = false) {
    TPipedStart How;
    How.Application = Step[0];
    How.CommandLine = WindowsCommandLine(Step);
    // The user's priority, which the program gave this process.
    How.PriorityClass = GetPriorityClass(GetCurrentProcess());
    How.ErrorOnOutput = !ErrorsApart;
    // Roomy pipes: the program never waits on them between two looks of this process.
    How.OutputPipeSize = 1 << 16;
    return FProcess.Start(How, Job) ? 0 : FProcess.Error();
  }

  // What the program has written to its output (with its errors, unless they are apart), and to its
  // errors' own pipe, since the last look, without waiting.
  std::string TakeOutput() { return TakeFrom(FProcess.Output()); }
  std::string TakeErrors() { return FProcess.Errors() ? TakeFrom(FProcess.Errors()) : std::string(); }

  // Waits up to Ms for the program's end; whether it has ended.
  bool Ended(DWORD Ms) const { return WaitForSingleObject(FProcess.Process(), Ms) == WAIT_OBJECT_0; }
  DWORD ExitCode() const {
    DWORD Code = 1;
    GetExitCodeProcess(FProcess.Process(), &Code);
    return Code;
  }
  void WriteKeys(const std::string& Keys) {
    DWORD Written = 0;
    WriteFile(FProcess.Input(), Keys.data(), static_cast<DWORD>(Keys.size()), &Written, nullptr);
  }
  void Terminate(DWORD Code) { TerminateProcess(FProcess.Process(), Code); }

private:
  static std::string TakeFrom(HANDLE Pipe) {
    std::string Taken;
    DWORD Waiting = 0;
    while (PeekNamedPipe(Pipe, nullptr, 0, nullptr, &Waiting, nullptr) && Waiting > 0) {
      std::string Chunk(Waiting, '\0');
      DWORD Read = 0;
      if (!ReadFile(Pipe, &Chunk[0], Waiting, &Read, nullptr) || Read == 0) break;
      Taken.append(Chunk, 0, Read);
    }
    return Taken;
  }

  TPipedProcess FProcess;
};

// How often a running step is looked at: its output relayed, the stop key read.
const DWORD LookIntervalMs = 20;
// How long ffprobe may take to look at a source.
const DWORD ProbeLimitMs = 60000;

bool IsFFmpegStep(const TArgs& Step, const TPlanContext& Context) { return Step[0] == Context.FFmpeg; }

// Whether Folder holds nothing but a run's intermediate files.
bool HoldsOnlyIntermediates(const std::string& Folder) {
  WIN32_FIND_DATAA Found;
  const HANDLE Find = FindFirstFileA((Folder + "*").c_str(), &Found);
  if (Find == INVALID_HANDLE_VALUE) return false;
  bool Only = true;
  do {
    const std::string Name = Found.cFileName;
    if (Name == "." || Name == "..") continue;
    Only &= !(Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsRunWorkFile(Name);
  } while (Only && FindNextFileA(Find, &Found));
  FindClose(Find);
  return Only;
}

// A bridge that was ended from outside could not remove its work folder, whose sound may be large: the
// work folders of bridges that have ended go, where they hold nothing but a run's intermediate files.
// A folder's owner is its process id with its creation time: a later process under that id is another.
void RemoveWorkLeftByEndedBridges() {
  char Temp[MAX_PATH];
  const DWORD Length = GetTempPathA(MAX_PATH, Temp);
  if (Length == 0 || Length >= MAX_PATH) return;
  const std::string Base = Temp;
  WIN32_FIND_DATAA Found;
  const HANDLE Find = FindFirstFileA((Base + WorkPrefix + "*").c_str(), &Found);
  if (Find == INVALID_HANDLE_VALUE) return;
  do {
    TProcessIdentity Owner;
    const char* AfterOwner = nullptr;
    const std::string Folder = Base + Found.cFileName + "\\";
    if (!(Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !ReadProcessIdentity(Found.cFileName + sizeof WorkPrefix - 1, Owner, &AfterOwner) || *AfterOwner != '-' ||
        LifeOf(Owner) != TProcessLife::Gone || !HoldsOnlyIntermediates(Folder))
      continue;
    RemoveScratchFolder(Folder);
  } while (FindNextFileA(Find, &Found));
  FindClose(Find);
}

// Runs one step to its end, relaying its console through Translator. An ffmpeg step (FFmpeg) writes its
// console to its errors and its progress keys to its output, which go to Translator apart. A stop asked
// meanwhile goes on to ffmpeg as its key (it finishes its output and ends); another program is ended at
// once. Stopping says whether a stop was asked, before or during the step. The step's exit code.
DWORD RunStep(const TArgs& Step, bool FFmpeg, bool TakesKeys, const TProcessJob& Job, TOutputTranslator& Translator,
              bool& Stopping) {
  TStepProgram Program;
  if (const DWORD Error = Program.Start(Step, Job, FFmpeg)) {
    WriteError("avcore: \"" + Step[0] + "\" cannot be started: " + SystemReason(Error) + "\n");
    return 1;
  }
  for (;;) {
    const bool Ended = Program.Ended(LookIntervalMs);
    if (FFmpeg) {
      WriteError(Translator.Feed(Program.TakeErrors()));
      Translator.FeedProgress(Program.TakeOutput());
    } else {
      WriteError(Translator.Feed(Program.TakeOutput()));
    }
    if (Ended) break;
    if (!Stopping && (Stopping = StopKey.Asked())) {
      if (TakesKeys)
        Program.WriteKeys("q");
      else
        Program.Terminate(StoppedBeforeStepCode);
    }
  }
  return Program.ExitCode();
}

// Runs a program of the encoder to its end (at most Ms) and gives what it wrote; false where it could not
// be started or did not end in time (it is ended then).
bool RunToItsEnd(const TArgs& Program, const TProcessJob& Job, DWORD Ms, std::string& Output) {
  TStepProgram Run;
  if (Run.Start(Program, Job) != 0) return false;
  for (DWORD Waited = 0; !Run.Ended(LookIntervalMs); Waited += LookIntervalMs) {
    Output += Run.TakeOutput();
    if (Waited >= Ms) {
      Run.Terminate(1);
      return false;
    }
  }
  Output += Run.TakeOutput();
  return Run.ExitCode() == 0;
}

// The encoders of Asked that the Windows encoder lacks, as it says itself: those that its list of its
// encoders does not name.
std::vector<std::string> LackingEncoders(const std::string& FFmpeg, const std::vector<std::string>& Asked,
                                         const TProcessJob& Job) {
  // The encoder's own list of its encoders, asked once and only where a choice may need a stand-in.
  if (Asked.empty()) return {};
  std::string Listing;
  if (!RunToItsEnd({FFmpeg, "-hide_banner", "-encoders"}, Job, ProbeLimitMs, Listing)) return {};
  return EncodersNotListed(Listing, Asked);
}

}  // namespace

int RunOnWindows(TRequest Request) {
  // The programs of a run get pipes of their own: none may hold the program's pipes to this process.
  for (DWORD Std : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
    SetHandleInformation(GetStdHandle(Std), HANDLE_FLAG_INHERIT, 0);
  // A program that crashes ends with its fault's code, which the program names; no dialog waits for a
  // person meanwhile. The programs inherit the mode.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);

  const std::string Encoder = ModuleFolder() + WindowsEncoderFolder + "\\";
  TPlanContext Context;
  Context.FFmpeg = Encoder + WindowsFFmpeg;
  Context.AmrEncoder = Encoder + WindowsAmrEncoder;
  Context.AmrEncoderCannotRun = MissingFromProgramFolder("the AMR encoder", Context.AmrEncoder, "AMR sound cannot be made");
  Context.KeysOnInput = true;
  for (const std::string& Program : {Context.FFmpeg, Encoder + WindowsFFprobe})
    if (!FileExists(Program)) {
      WriteError("avcore: " + MissingFromProgramFolder("the encoder", Program, "nothing can be converted") + "\n");
      return 1;
    }
  RemoveWorkLeftByEndedBridges();
  // A work folder only for a run with intermediate files: the progress keys come through a pipe.
  std::string Work;
  Context.MakeWorkDir = [&Work](std::string& Why) { return Work = MakeWorkFolder(Why); };
  // Every program ends with this process, however it ends: each is in a job that ends all in it when
  // its last handle closes, from its first moment (TPipedProcess). The handle is held until this
  // process ends, when the system closes it. Where the system puts no program in it (before Windows 8,
  // this process inside a job that takes no second one: the runner's), they stay in the job they
  // inherit, and the runner ends them with this process's run; and where the program has gone, its end
  // of this process's input closed, that asks a stop (main.cpp).
  const TProcessJob& Job = *new TProcessJob;
  Context.LackingEncoders = LackingEncoders(Context.FFmpeg, EncodersThatMayBeLacking(Request.Args), Job);
  const TRunToEnd Run = [&Job](const TArgs& Program, std::string& Output) {
    return RunToItsEnd(Program, Job, ProbeLimitMs, Output);
  };
  const TProbe Probe = [&Run, &Encoder](const std::string& Input, std::string& Output) {
    return Run(ProbeArgs(Encoder + WindowsFFprobe, Input), Output);
  };
  TBridgePlan Plan = FitAndPlan(Request, Run, Probe, Context);
  for (const TNeededProgram& Needed : Plan.Needed)
    if (Plan.Error.empty() && !FileExists(Needed.Path)) Plan.Error = Needed.Reason;
  if (!Plan.Error.empty()) {
    WriteError("avcore: " + Plan.Error + "\n");
    RemoveScratchFolder(Work);
    return 1;
  }

  // ffmpeg names its files in UTF-8, the code page's names of the program's (AnsiOfUtf8).
  TOutputTranslator Translator({}, true, Plan.Output);
  DWORD ExitCode = 0;
  bool Stopping = false;
  for (size_t I = 0; I < Plan.Steps.size() && ExitCode == 0; ++I) {
    // A stop keeps every further step from starting.
    if (Stopping || (Stopping = StopKey.Asked())) {
      ExitCode = StoppedBeforeStepCode;
      break;
    }
    // The step's mark, as the Linux route's script writes it: the translator relays the closing reports
    // of the steps before the last as no report of the run's end.
    const bool FFmpeg = IsFFmpegStep(Plan.Steps[I], Context);
    WriteError(Translator.Feed(StepMarkOf(Plan.Steps[I], I + 1, Plan.Steps.size()) + "\n"));
    ExitCode = RunStep(Plan.Steps[I], FFmpeg, Context.KeysOnInput && FFmpeg, Job, Translator, Stopping);
  }
  WriteError(Translator.Flush());
  const int Code = EndOfRun(Plan, Context.FFmpeg, Translator, Work, static_cast<int>(ExitCode));
  RemoveScratchFolder(Work);
  return Code;
}
