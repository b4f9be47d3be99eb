// avcore: the encoder program that Orvane starts. It takes the encoder command line the program builds
// (written for an older FFmpeg), translates it for today's ffmpeg, and runs it: under Wine on Linux with
// Debian's ffmpeg (LinuxRoute.cpp), else with the Windows encoder in the program folder's "encoder"
// subfolder (WindowsRoute.cpp). Either way it relays ffmpeg's console output to its own standard error
// as it grows, stops the conversion on "q" as ffmpeg does, ends only once the programs it ran have
// ended, and exits with ffmpeg's exit code.
#include "BridgeRoutes.h"
#include "EncoderLines.h"
#include "Errors.h"
#include "FileUtils.h"
#include "UnixShell.h"
#include "../BenchClock.h"

#include <windows.h>

#include <string>

TStopKey StopKey;

void WriteError(const std::string& Text) {
  DWORD Written = 0;
  HANDLE Err = GetStdHandle(STD_ERROR_HANDLE);
  if (Err && Err != INVALID_HANDLE_VALUE && !Text.empty())
    WriteFile(Err, Text.data(), static_cast<DWORD>(Text.size()), &Written, nullptr);
}

std::string ModuleFolder() {
  char Path[MAX_PATH];
  DWORD Length = GetModuleFileNameA(nullptr, Path, MAX_PATH);
  return ExtractFilePath(std::string(Path, Length));
}

std::string EnvOr(const char* Name, const std::string& Default) {
  char Value[MAX_PATH];
  DWORD Length = GetEnvironmentVariableA(Name, Value, sizeof Value);
  return (Length > 0 && Length < sizeof Value) ? std::string(Value, Length) : Default;
}

TBridgePlan FitAndPlan(TRequest& Request, const TRunToEnd& Run, const TProbe& Probe, TPlanContext Context) {
  TArgs& Args = Request.Args;
  std::string Answer;
  Context.LevelsMarked = Run(LevelMarksQuestion(Context.FFmpeg), Answer);
  // The source is looked up first: what the program reads of ffmpeg's description of it comes from here
  // (MarkedLogLevel), and values the encoder would refuse move to the nearest it takes, also those left to
  // the source.
  TSourceInfo Source;
  std::string Probed;
  if (Request.InputIndex && Probe(Args[Request.InputIndex], Probed)) Source = ParseProbeOutput(Probed);
  WriteError(InputDescription(Request.Source, Source));
  for (const std::string& Note : StandInForLackingEncoders(Args, Context.LackingEncoders)) WriteError("avcore: " + Note + "\n");
  for (const std::string& Note : FitToEncoders(Args, Source)) WriteError("avcore: " + Note + "\n");
  SetOutputForms(Args, Source);
  return PlanRun(Args, Context, Source);
}

namespace {

// The temporary folder, where AMR sound is made on its way into the output, and what keeps it from that.
std::string TemporaryFolderTrouble(const std::string& Temp, const std::string& What, const std::string& Reason) {
  return "the temporary folder \"" + Temp + "\" " + What + ": " + Reason +
         " AMR sound passes through that folder on its way into the output: make room on its disk, or set TEMP to "
         "a folder on another.";
}

}  // namespace

std::string MakeWorkFolder(std::string& Why) {
  const std::string Work = MakeScratchFolder(WorkPrefix);
  const DWORD Error = GetLastError();
  if (Work.empty()) {
    char Temp[MAX_PATH];
    const DWORD Length = GetTempPathA(MAX_PATH, Temp);
    Why = TemporaryFolderTrouble(Length > 0 && Length < MAX_PATH ? std::string(Temp, Length) : std::string(),
                                 "cannot be written", SystemReason(Error));
  }
  return Work;
}

int EndOfRun(const TBridgePlan& Plan, const std::string& FFmpeg, const TOutputTranslator& Translator,
             const std::string& WorkFolder, int ExitCode) {
  if (!WorkFolder.empty()) {
    const int64_t Room = FreeSpaceFor(WorkFolder);
    if (Room >= 0 && Room < RoomOfOneWrite) {
      WriteError("avcore: " +
                 TemporaryFolderTrouble(ExtractFilePath(WorkFolder.substr(0, WorkFolder.size() - 1)),
                                        "has no room left on its disk", SystemReason(ERROR_DISK_FULL)) +
                 "\n");
      return ExitCode == 0 ? 1 : ExitCode;
    }
  }
  if (!Plan.Steps.empty() && Plan.Steps.back()[0] == FFmpeg && Translator.StepReachedEnd())
    WriteError(std::string(BridgeFinishedReport) + "\n");
  return ExitCode;
}

namespace {

// The command line as the program gave it, translated; false (with the reason said) where it cannot run.
bool ReadRequest(TRequest& Request) {
  TArgs Args = SplitCommandLine(GetCommandLineA());
  if (!Args.empty()) Args.erase(Args.begin());  // the program itself
  Args = TranslateOptions(Args);
  TranslateSameQuality(Args);
  size_t InputIndex = 0;
  for (size_t I = 0; I + 1 < Args.size() && !InputIndex; ++I)
    if (Args[I] == "-i") InputIndex = I + 1;

  // The program's DirectShow script stands for its source: ffmpeg gets the source itself. A script
  // may name another script (a script source); any script not of the template's form ends the run.
  for (int Depth = 0; InputIndex && IsScriptFile(Args[InputIndex]); ++Depth) {
    const std::string Script = Args[InputIndex];
    std::string Source = Depth < 4 ? DirectShowScriptSource(ReadWholeFile(Script)) : std::string();
    if (Source.empty()) {
      WriteError("avcore: \"" + Script + "\" is not the program's DirectShow script (one statement "
                 "DirectShowSource(\"source file\")). ffmpeg reads no scripts, so this file cannot be converted; "
                 "the source is kept.\n");
      return false;
    }
    WriteError("avcore: the DirectShow script names \"" + Source + "\": ffmpeg reads that file itself.\n");
    Args[InputIndex] = Source;
  }
  Request.Args = Args;
  Request.InputIndex = InputIndex;
  if (InputIndex) Request.Source = Args[InputIndex];
  return true;
}

// Whether the ffmpeg that the Linux route would run is there: ORV_FFMPEG's path, or the name it gives
// (default "ffmpeg") in the folders of a shell's default search path.
bool LinuxFFmpegThere() {
  const std::string FFmpeg = EnvOr("ORV_FFMPEG", "ffmpeg");
  if (FFmpeg.find('/') != std::string::npos) {
    const std::string Path = WindowsPathOf(FFmpeg);
    return !Path.empty() && FileExists(Path);
  }
  for (const char* Folder : {"/usr/local/bin/", "/usr/bin/", "/bin/"}) {
    const std::string Path = WindowsPathOf(Folder + FFmpeg);
    if (!Path.empty() && FileExists(Path)) return true;
  }
  return false;
}

TRoute RouteHere() {
  const std::string Folder = ModuleFolder();
  TRouteFacts Facts;
  Facts.UnderWine = UnderWine();
  Facts.LinuxFFmpeg = Facts.UnderWine && LinuxFFmpegThere();
  Facts.LinuxHelpers = FileExists(Folder + "orvane-writelock") && FileExists(Folder + "orvane-amrenc");
  Facts.WindowsEncoder = FileExists(Folder + WindowsEncoderFolder + "\\" + WindowsFFmpeg);
  return ChooseRoute(Facts);
}

// With ORV_BRIDGE_MOMENTS naming a file, appends "<process id> <system clock in microseconds> <moment>"
// to it, so that a benchmark can tell this process's start-up (its creation to "main") from its own run.
void NoteMoment(const char* Moment) {
  const std::string Path = EnvOr("ORV_BRIDGE_MOMENTS", "");
  if (Path.empty()) return;
  const std::string Line = std::to_string(GetCurrentProcessId()) + " " + std::to_string(SystemClock() / 10) + " " +
                           Moment + "\n";
  HANDLE File = CreateFileA(Path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) return;
  DWORD Written = 0;
  WriteFile(File, Line.data(), static_cast<DWORD>(Line.size()), &Written, nullptr);
  CloseHandle(File);
}

int Run() {
  TRequest Request;
  if (!ReadRequest(Request)) return 1;
  return RouteHere() == TRoute::Linux ? RunOnLinux(Request) : RunOnWindows(Request);
}

}  // namespace

int main() {
  NoteMoment("main");
  // The program that started this one has gone when its end of the input pipe closes: nobody reads
  // what the conversion says any more, or stops it.
  StopKey.Start(true);
  const int ExitCode = Run();
  StopKey.WaitUntilReaderRuns();
  NoteMoment("return");
  return ExitCode;
}
