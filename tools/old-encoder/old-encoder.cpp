// old-encoder: stands in front of an ffmpeg as a release from before 2018 takes its command line. Such a
// release knows no flags of -loglevel ("level+warning"): it refuses a level that is neither a number nor
// a name, as below, and ends with 1. Any other command line goes as it is to the ffmpeg behind it,
// "real-ffmpeg.exe" in this program's folder, which gets this program's standard handles (its keys, its
// console, its progress keys); this program ends with its exit code.
//
//   old-encoder.exe ARGUMENTS...      (copied into an encoder folder as its ffmpeg.exe)
#include <windows.h>

#include <cstdio>
#include <string>

#include "BridgeCommand.h"

namespace {

const char* const LevelNames[] = {"quiet", "panic", "fatal", "error", "warning", "info", "verbose", "debug", "trace"};

bool KnownLevel(const std::string& Level) {
  if (!Level.empty() && Level.find_first_not_of("-0123456789") == std::string::npos) return true;
  for (const char* Name : LevelNames)
    if (Level == Name) return true;
  return false;
}

}  // namespace

int main() {
  TArgs Args = SplitCommandLine(GetCommandLineA());
  for (size_t I = 1; I + 1 < Args.size(); ++I) {
    if ((Args[I] != "-loglevel" && Args[I] != "-v") || KnownLevel(Args[I + 1])) continue;
    std::fprintf(stderr, "Invalid loglevel \"%s\". Possible levels are numbers or:\n", Args[I + 1].c_str());
    for (const char* Name : LevelNames) std::fprintf(stderr, "\"%s\"\n", Name);
    return 1;
  }
  char Own[MAX_PATH];
  const DWORD Length = GetModuleFileNameA(nullptr, Own, MAX_PATH);
  std::string Real(Own, Length);
  Real = Real.substr(0, Real.find_last_of('\\') + 1) + "real-ffmpeg.exe";
  Args[0] = Real;
  std::string Line = WindowsCommandLine(Args);
  STARTUPINFOA Startup = {};
  Startup.cb = sizeof Startup;
  Startup.dwFlags = STARTF_USESTDHANDLES;
  Startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  Startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  Startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION Process = {};
  if (!CreateProcessA(Real.c_str(), &Line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &Startup, &Process)) {
    std::fprintf(stderr, "old-encoder: %s cannot be started (error %lu)\n", Real.c_str(), GetLastError());
    return 1;
  }
  WaitForSingleObject(Process.hProcess, INFINITE);
  DWORD Code = 1;
  GetExitCodeProcess(Process.hProcess, &Code);
  return static_cast<int>(Code);
}
