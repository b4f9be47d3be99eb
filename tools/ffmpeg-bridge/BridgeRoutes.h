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

// ffprobe's output for the source Input, or false where it could not be looked up.
using TProbe = std::function<bool(const std::string& Input, std::string& Output)>;
// Looks the source up with Probe and says what the program reads of it (InputDescription), fits the
// request to what the encoders take, says each change on the console, and plans the run (PlanRun).
TBridgePlan FitAndPlan(TRequest& Request, const TProbe& Probe, const TPlanContext& Context);
// Once the run's last step has ended: where it is the ffmpeg (FFmpeg) that writes the output and its
// progress file in WorkFolder (a Windows path) says that it reached its end, the bridge's report of that
// (BridgeFinishedReport, EncoderLines.h) as the run's last line; else nothing (the AMR encoder, the last
// step of a run of AMR sound alone, prints its own report).
std::string EndOfOutputStep(const TBridgePlan& Plan, const std::string& FFmpeg, const std::string& WorkFolder);

// Each route runs the request to its end and gives the exit code the bridge ends with.
int RunOnLinux(TRequest Request);
int RunOnWindows(TRequest Request);
