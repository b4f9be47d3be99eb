// Running the encoder program of the program folder the way the conversion driver does: through the
// process runner (TRedirector), with its output and end arriving on this thread while it pumps messages.
#pragma once

#include "PumpMessages.h"
#include "Redirect.h"
#include "UnixShell.h"
#include "WriterMark.h"

#include <windows.h>

#include <string>
#include <vector>

class TEncoderRun {
public:
  // Priority: the runner's initial priority, as the program gives it from its options (0: the default).
  explicit TEncoderRun(uint8_t Priority = 0) {
    FRunner.SetInitialPriority(Priority);
    FRunner.SetDefaultErrorMode(true);
    FRunner.KillOnDestroy = true;
    FRunner.OnData = FRunner.OnErrorData = [this](TRedirector*, const char* Buffer, DWORD Size) {
      FOutput.append(Buffer, Size);
    };
    FRunner.OnTerminated = [this](TRedirector*, DWORD ExitCode) {
      FExitCode = static_cast<int>(ExitCode);
      FEnded = true;
    };
  }

  void Start(const std::string& CommandLine) {
    FRunner.SetCommandLine(CommandLine);
    FRunner.Execute();
  }
  // Lets the runner deliver output until Done holds (false when it still fails after SafetyMs).
  bool PumpUntil(const std::function<bool()>& Done, DWORD SafetyMs = SafetyLimitMs) {
    return PumpMessagesUntil(Done, SafetyMs);
  }
  // Waits for the end; the encoder's exit code, or -1 (with the reason added to the output) when it
  // did not end within the safety limit.
  int Wait() {
    if (PumpUntil([this] { return FEnded; })) return FExitCode;
    FOutput += "\n(the encoder did not end within " + std::to_string(SafetyLimitMs / 1000) + " s)\n";
    return -1;
  }
  // The runner's Terminate: kills the encoder program (only that process).
  void Terminate() { FRunner.Terminate(0); }
  // Writes keys to the encoder program's standard input, as the program asks an encoder to stop ("q").
  bool WriteKeys(const std::string& Keys) { return FRunner.WriteInput(Keys); }
  // The encoder program's process id while it runs.
  DWORD ProcessId() const { return FRunner.ProcessInfo().dwProcessId; }
  const std::string& Output() const { return FOutput; }
  // The encoder program has ended and all its output is in Output().
  bool Ended() const { return FEnded; }

private:
  // Far above any run of the test clips, well below the test's own time limit.
  static const DWORD SafetyLimitMs = 120000;
  TRedirector FRunner;
  std::string FOutput;
  int FExitCode = -1;
  bool FEnded = false;
};

// The encoder of the program folder (or of ProgramDir, a copy of it) as the conversion driver starts it:
// full path, access code, quoted input, options, quoted output, and the driver's two fix-ups of the line.
inline std::string EncoderCommandLine(const std::string& Input, const std::string& Options, const std::string& Output,
                                      const std::string& ProgramDir = ORV_PROGRAM_DIR) {
  std::string Program = ProgramDir + "avcore.dll";
  for (char& C : Program)
    if (C == '/') C = '\\';
  std::string Line = Program + " -p 4730615 -i \"" + Input + "\" " + Options + " \"" + Output + "\"";
  if (Line.find(" -ac 5:1 ") != std::string::npos && Line.find(" -ab ") == std::string::npos)
    Line.replace(Line.find(" -ac "), 5, " -ab 256 -ac ");
  size_t Huff = Line.find(" -vcodec ffvhuff ");
  if (Huff != std::string::npos) Line.replace(Huff, 17, " -vcodec ffvhuff -strict -2 ");
  return Line;
}

// The whole run: start, wait; the exit code and the output.
inline int RunEncoder(const std::string& CommandLine, std::string& Output) {
  TEncoderRun Run;
  Run.Start(CommandLine);
  int Code = Run.Wait();
  Output = Run.Output();
  return Code;
}

// What the program's look for the writer an encoder started finds: 0 when its shared lock on the byte
// at Offset (the writer's mark, WriterMark.h, unless another byte is asked) is taken (and given back at
// once), ERROR_LOCK_VIOLATION while a Linux program holds a write lock over that byte, or the error that
// opening or locking gave.
inline DWORD SharedLockError(const std::string& File, unsigned long long Offset = WriterMarkOffset) {
  HANDLE Handle = CreateFileA(File.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) return GetLastError();
  OVERLAPPED At = {};
  At.Offset = static_cast<DWORD>(Offset);
  At.OffsetHigh = static_cast<DWORD>(Offset >> 32);
  DWORD Error = 0;
  if (LockFileEx(Handle, LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &At))
    UnlockFileEx(Handle, 0, 1, 0, &At);
  else
    Error = GetLastError();
  CloseHandle(Handle);
  return Error;
}

// The lines of console output, split at CR and at LF (progress lines end in a CR).
inline std::vector<std::string> ConsoleLines(const std::string& Text) {
  std::vector<std::string> Lines;
  size_t Begin = 0;
  for (size_t End; (End = Text.find_first_of("\r\n", Begin)) != std::string::npos; Begin = End + 1)
    Lines.push_back(Text.substr(Begin, End - Begin));
  if (Begin < Text.size()) Lines.push_back(Text.substr(Begin));
  return Lines;
}

// The test data folder's file Name, as a Windows path.
inline std::string TestDataFile(const std::string& Name) {
  std::string Dir = ORV_TEST_DATA_DIR;
  while (!Dir.empty() && (Dir.back() == '/' || Dir.back() == '\\')) Dir.pop_back();
  return Dir + "\\" + Name;
}

// Sources that a script of the test data ("SCRIPT FOLDER") makes in a scratch folder, once for a suite.
struct TMadeSources {
  std::string Folder;
  std::string Error;  // empty when the script ran to its end without failing
  void Make(const std::string& Prefix, const std::string& Script) {
    Folder = MakeScratchFolder(Prefix);
    TUnixCommandResult Run = RunUnixCommand("sh " + ShellQuote(UnixPathOf(TestDataFile(Script))) + " " +
                                            ShellQuote(UnixPathOf(Folder)));
    Error = Run.Finished && Run.ExitCode == 0 ? std::string() : Script + " failed: " + Run.Output;
  }
  void Remove() { RemoveScratchFolder(Folder); }
};

// Writes the 3-second test clip with sound (made by Debian's ffmpeg) to Path; empty on success,
// else what went wrong.
inline std::string MakeTestClip(const std::string& Path) {
  TUnixCommandResult Run = RunUnixCommand("sh " + ShellQuote(UnixPathOf(TestDataFile("make-clip.sh"))) + " " +
                                          ShellQuote(UnixPathOf(Path)));
  if (Run.Finished && Run.ExitCode == 0) return std::string();
  if (!Run.Finished) return "make-clip.sh did not run to its end: " + Run.Output;
  return "make-clip.sh failed (" + std::to_string(Run.ExitCode) + "): " + Run.Output;
}

// What Debian's mediainfo says about File for an --Inform template such as "General;%Format%".
inline std::string MediainfoSays(const std::string& File, const std::string& Template) {
  TUnixCommandResult Run = RunUnixCommand("mediainfo " + ShellQuote("--Inform=" + Template) + " " +
                                          ShellQuote(UnixPathOf(File)) + " | tr -d '\\r\\n'");
  return Run.Finished ? Run.Output : "(mediainfo did not run to its end: " + Run.Output + ")";
}
