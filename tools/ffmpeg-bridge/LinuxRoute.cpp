// The Linux route: under Wine, the bridge runs Debian's ffmpeg (and the AMR encoder) through /bin/sh.
// Wine gives a Linux program neither our pipes nor a process handle, so output and exit code come
// through files in memory (MakeExchangeFolder), and a fifo that this process holds open tells the
// script's watchdog when this process is gone (also when it is terminated), which then stops ffmpeg. "q" on the standard input stops the
// conversion as it stops ffmpeg: this process passes it on through the fifo and ends once the script
// has written the exit code, after ffmpeg has ended.
#include "BridgeRoutes.h"
#include "FileUtils.h"
#include "Strings.h"
#include "UnixShell.h"

#include <windows.h>

#include <string>

namespace {

bool LooksLikeWindowsPath(const std::string& Arg) {
  return (Arg.size() >= 2 && Arg[1] == ':') || FindFirstCharacter(Arg, "\\") != std::string::npos;
}

// Reads what was appended to a file since Offset.
std::string ReadFrom(const std::string& Path, LONGLONG& Offset) {
  HANDLE File = CreateFileA(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) return std::string();
  std::string Data;
  LARGE_INTEGER Position;
  Position.QuadPart = Offset;
  if (SetFilePointerEx(File, Position, nullptr, FILE_BEGIN)) {
    char Buffer[16384];
    DWORD Read = 0;
    while (ReadFile(File, Buffer, sizeof Buffer, &Read, nullptr) && Read > 0) Data.append(Buffer, Read);
  }
  CloseHandle(File);
  Offset += static_cast<LONGLONG>(Data.size());
  return Data;
}

// Passes a stop on to the script: its watchdog ends the running program, no further step starts, and
// the script writes its exit code once that program has ended.
void AskScriptToStop(HANDLE Alive) {
  DWORD Written = 0;
  WriteFile(Alive, ScriptStopLine, sizeof ScriptStopLine - 1, &Written, nullptr);
}

// How long the conversion script may take to open its end of the fifo.
const DWORD FifoOpenLimitMs = 20000;

struct TFifoOpening {
  std::string Work;
  HANDLE Handle = INVALID_HANDLE_VALUE;
};

DWORD WINAPI OpenAliveFifo(void* Parameter) {
  TFifoOpening& Opening = *static_cast<TFifoOpening*>(Parameter);
  for (int Try = 0; Try < 400 && Opening.Handle == INVALID_HANDLE_VALUE; ++Try) {
    if (FileExists(Opening.Work + "exit")) break;  // the script gave up at once
    // (Wine reports no attributes for a fifo: just try to open it.)
    Opening.Handle = CreateFileA((Opening.Work + "alive").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (Opening.Handle == INVALID_HANDLE_VALUE) Sleep(25);
  }
  return 0;
}

// Whether the script's shell (process id in Work/pid) still runs; a dead child of this process
// stays a zombie ("Z") until this process ends.
bool ScriptAlive(const std::string& Work) {
  std::string Pid = ReadWholeFile(Work + "pid");
  while (!Pid.empty() && (Pid.back() == '\n' || Pid.back() == '\r')) Pid.pop_back();
  if (Pid.empty()) return true;  // written before the fifo: cannot be missing here
  std::string Stat = ReadWholeFile(WindowsPathOf("/proc/" + Pid + "/stat"));
  size_t End = Stat.rfind(") ");
  return End != std::string::npos && End + 2 < Stat.size() && Stat[End + 2] != 'Z' && Stat[End + 2] != 'X';
}

}  // namespace

int RunOnLinux(TRequest Request) {
  TArgs& Args = Request.Args;
  // Windows paths (input, output) become Linux paths for ffmpeg; its console lines get the Windows
  // paths back, so the program sees the names it gave.
  std::vector<std::pair<std::string, std::string>> PathsBack;
  std::string OutputWindows;
  for (size_t I = 0; I < Args.size(); ++I) {
    bool IsInput = I > 0 && Args[I - 1] == "-i";
    bool IsOutput = I + 1 == Args.size() && !Args[I].empty() && Args[I][0] != '-' && !IsInput;
    if (!(IsInput || IsOutput) || !LooksLikeWindowsPath(Args[I])) continue;
    std::string Unix = UnixPathOf(Args[I]);
    if (Unix.empty()) {
      WriteError("avcore: cannot map the path \"" + Args[I] + "\" to a Linux path.\n");
      return 1;
    }
    PathsBack.emplace_back(Unix, Args[I]);
    if (IsOutput) OutputWindows = Args[I];
    Args[I] = Unix;
  }

  // The script, its log, its exit code and its fifos: in memory, where no disk's room decides whether the
  // run's words and end are heard (MakeExchangeFolder).
  std::string Work = MakeExchangeFolder(WorkPrefix);
  std::string WorkUnix = Work.empty() ? std::string() : UnixPathOf(Work + "run.sh");
  if (WorkUnix.empty()) {
    WriteError("avcore: cannot create a work folder that Linux programs can reach.\n");
    RemoveScratchFolder(Work);
    return 1;
  }
  WorkUnix.erase(WorkUnix.size() - 6);  // "run.sh"

  TPlanContext Context;
  Context.FFmpeg = EnvOr("ORV_FFMPEG", "ffmpeg");
  const std::string AmrEncoder = ModuleFolder() + "orvane-amrenc";
  Context.AmrEncoder = UnixPathOf(AmrEncoder);
  Context.AmrEncoderCannotRun = AmrEncoderCannotRun(AmrEncoder, Context.AmrEncoder, !FileExists(AmrEncoder));
  // The intermediate files of the AMR route go to the temporary folder, which ffmpeg's lines name as such.
  std::string Intermediates;
  Context.MakeWorkDir = [&](std::string& Why) {
    Intermediates = MakeWorkFolder(Why);
    const std::string Unix = Intermediates.empty() ? std::string() : UnixPathOf(Intermediates + "x");
    if (Unix.empty()) {
      if (!Intermediates.empty()) Why = "cannot map the temporary folder \"" + Intermediates + "\" to a Linux path.";
      RemoveScratchFolder(Intermediates);
      Intermediates.clear();
      return std::string();
    }
    const std::string Folder = Unix.substr(0, Unix.size() - 1);
    PathsBack.emplace_back(Folder, Intermediates);
    return Folder;
  };
  const TRunToEnd Run = [](const TArgs& Program, std::string& Output) {
    std::string Command;
    for (const std::string& Arg : Program) Command += (Command.empty() ? "" : " ") + ShellQuote(Arg);
    TUnixCommandResult Ran = RunUnixCommand(Command, 60000);
    Output = Ran.Output;
    return Ran.Finished && Ran.ExitCode == 0;
  };
  const TProbe Probe = [](const std::string& Input, std::string& Output) {
    const TUnixCommandResult Probed = RunUnixCommand(ProbeCommand(EnvOr("ORV_FFPROBE", "ffprobe"), Input), 60000);
    Output = Probed.Output;
    return Probed.Finished && Probed.ExitCode == 0;
  };
  TBridgePlan Plan = FitAndPlan(Request, Run, Probe, Context);
  // The runner gives this process the user's priority class; Wine does not pass it on to Linux programs.
  Plan.NiceChange = NiceChangeOfClass(GetPriorityClass(GetCurrentProcess()));
  // The program sees by this lock's mark that a Linux program still writes the output. The script uses
  // it where it can be run.
  Plan.WriteLock = UnixPathOf(ModuleFolder() + "orvane-writelock");
  if (!Plan.Error.empty()) {
    WriteError("avcore: " + Plan.Error + "\n");
    RemoveScratchFolder(Work);
    RemoveScratchFolder(Intermediates);
    return 1;
  }
  if (!WriteWholeFile(Work + "run.sh", BuildRunScript(Plan, WorkUnix)) || !StartUnixScript(WorkUnix + "run.sh", true)) {
    WriteError("avcore: cannot start /bin/sh.\n");
    RemoveScratchFolder(Work);
    RemoveScratchFolder(Intermediates);
    return 1;
  }

  // Hold the fifo's writing end for as long as this process lives, then let the script go on.
  // Opening a fifo waits for its reader, so the opening runs on a thread of its own and this one
  // gives up after a time limit (the script ends itself when no "go" comes).
  TFifoOpening Opening{Work};
  HANDLE Opener = CreateThread(nullptr, 0, OpenAliveFifo, &Opening, 0, nullptr);
  bool Opened = Opener && WaitForSingleObject(Opener, FifoOpenLimitMs) == WAIT_OBJECT_0 &&
                Opening.Handle != INVALID_HANDLE_VALUE;
  if (!Opened) {
    WriteError(ReadWholeFile(Work + "log") + "avcore: the conversion script did not start within " +
               std::to_string(FifoOpenLimitMs / 1000) + " s.\n");
    StopKey.WaitUntilReaderRuns();
    ExitProcess(1);  // also ends an opener still waiting for the fifo
  }
  CloseHandle(Opener);
  HANDLE Alive = Opening.Handle;
  // A stop asked before now keeps every step from starting: the script is not told to go.
  bool Stopping = StopKey.Asked();
  if (Stopping)
    AskScriptToStop(Alive);
  else
    WriteWholeFile(Work + "go", "");

  TOutputTranslator Translator(PathsBack, false, OutputWindows);
  LONGLONG Offset = 0;
  bool ScriptLost = false;
  for (unsigned Round = 1;; ++Round) {
    bool Done = FileExists(Work + "exit");
    WriteError(Translator.Feed(ReadFrom(Work + "log", Offset)));
    if (Done) break;
    // A conversion may run for hours, so there is no time limit here; but when the script is gone
    // (killed) without an exit code, waiting on would never end.
    if (Round % 20 == 0 && !ScriptAlive(Work)) {
      Sleep(200);  // the exit code may just be on its way
      if (FileExists(Work + "exit")) continue;
      ScriptLost = true;
      break;
    }
    // The script is asked once; the key stays asked.
    if (Stopping)
      Sleep(50);
    else if ((Stopping = StopKey.Asked(50)))
      AskScriptToStop(Alive);
  }
  WriteError(Translator.Flush());
  if (ScriptLost) {
    WriteError("avcore: the conversion script ended without an exit code.\n");
    CloseHandle(Alive);
    RemoveScratchFolder(Work);
    RemoveScratchFolder(Intermediates);
    return 1;
  }
  const int ExitCode = EndOfRun(Plan, Context.FFmpeg, Translator, Intermediates, atoi(ReadWholeFile(Work + "exit").c_str()));
  // Closing the fifo lets the watchdog end and remove the work folders.
  CloseHandle(Alive);
  return ExitCode;
}
