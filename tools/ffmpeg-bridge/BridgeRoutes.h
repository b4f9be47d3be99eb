// The encoder bridge's two ways of running a conversion (ChooseRoute, BridgeCommand.h), and what they
// share: the request as both read it, the fitting and planning, the console they write to and the stop
// key they read.
#pragma once

#include "BridgeCommand.h"
#include "../StopKey.h"

#include <functional>
#include <string>

// Text to this process's standard error, which the program reads as the encoder's console.
void WriteError(const std::string& Text);
// The folder of this program (the program folder), with a trailing backslash.
std::string ModuleFolder();
// An environment variable's value, or Default where it is not set.
std::string EnvOr(const char* Name, const std::string& Default);

// "q" on this process's standard input, as the program asks an encoder to stop.
extern TStopKey StopKey;

// The command line translated for today's ffmpeg, with Windows paths: Args[InputIndex] is the source
// (the source itself where the program gave its DirectShow script), 0 where there is no input.
struct TRequest {
  TArgs Args;
  size_t InputIndex = 0;
  std::string Source;  // the source's Windows path, as Args name it before a route maps it
};

// Runs a program of the route's encoder (Program[0], with the rest as its arguments) to its end: whether it
// ended with 0, and what it wrote.
using TRunToEnd = std::function<bool(const TArgs& Program, std::string& Output)>;
// ffprobe's output for the source Input, or false where it could not be looked up.
using TProbe = std::function<bool(const std::string& Input, std::string& Output)>;
// Asks the route's ffmpeg whether it marks levels (LevelMarksQuestion), looks the source up with Probe
// and says what the program reads of it (InputDescription), fits the request to what the encoders take,
// says each change on the console, and plans the run (PlanRun).
TBridgePlan FitAndPlan(TRequest& Request, const TRunToEnd& Run, const TProbe& Probe, TPlanContext Context);

// The prefix of a run's work folder under the temporary folder, before its owner, the bridge as the
// system tells it apart (MakeScratchFolder).
constexpr char WorkPrefix[] = "avcore-";
// Makes a run's work folder in the temporary folder (Windows path, with a trailing backslash); empty, with
// the reason that names the temporary folder in Why, where it cannot be made.
std::string MakeWorkFolder(std::string& Why);
// Says how the run ended, once its last step has, and gives the exit code the bridge ends with. Where the
// plan wrote into its work folder (WorkFolder, a Windows path) and that folder's disk has no room left for
// another write, the run failed there, whatever its steps said (ffmpeg 5.1 ends with 0 after writes that a
// full disk turned away): a line names the temporary folder and the system's words, and the exit code is
// not 0. Else, where the last step is the ffmpeg (FFmpeg) that writes the output and its progress keys
// said that it reached its end (Translator), the bridge's report of that (BridgeFinishedReport,
// EncoderLines.h) is the run's last line (the AMR encoder, the last step of a run of AMR sound alone,
// prints its own report).
int EndOfRun(const TBridgePlan& Plan, const std::string& FFmpeg, const TOutputTranslator& Translator,
             const std::string& WorkFolder, int ExitCode);

// Each route runs the request to its end and gives the exit code the bridge ends with.
int RunOnLinux(TRequest Request);
int RunOnWindows(TRequest Request);
