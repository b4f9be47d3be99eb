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
};

// ffprobe's output for the source Input, or false where it could not be looked up.
using TProbe = std::function<bool(const std::string& Input, std::string& Output)>;
// Fits the request to what the encoders take (the source looked up with Probe where that needs it),
// says each change on the console, and plans the run (PlanRun).
TBridgePlan FitAndPlan(TRequest& Request, const TProbe& Probe, const TPlanContext& Context);

// Each route runs the request to its end and gives the exit code the bridge ends with.
int RunOnLinux(TRequest Request);
int RunOnWindows(TRequest Request);
