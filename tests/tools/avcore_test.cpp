// The encoder bridge of the program folder ("avcore.dll") run as the conversion driver runs it:
// it converts with Debian's ffmpeg, relays ffmpeg's console output in the shape the program parses,
// exits with ffmpeg's exit code, stops ffmpeg when it is terminated, and ends with the program.
#include "BridgeCommand.h"
#include "DefaultProfiles.h"
#include "EncoderLines.h"
#include "EncoderRun.h"
#include "TestProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// A long source that Debian's ffmpeg makes from its generators, in the suite's folder.
struct TLongSource {
  const char* Name;
  const char* Making;  // ffmpeg's inputs and options
};
// Twenty minutes of sound: the AMR encoder runs for a while once ffmpeg has decoded them.
const TLongSource LongSound = {"minutes.flac", "-f lavfi -i sine=frequency=440:sample_rate=8000:duration=1200"};
// Five minutes of a small picture with a tone: read at its own pace (-re), its conversion runs long
// enough for a test to act in the middle of it.
const TLongSource LongClip = {"minutes.avi", "-f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i "
                                            "sine=frequency=440:sample_rate=22050 -t 300 -c:v mpeg4 -c:a mp2"};

class Avcore : public ::testing::Test {
protected:
  static std::string Folder, Clip, SetupError;

  static void SetUpTestSuite() {
    Folder = MakeScratchFolder("orv-avcore-");
    Clip = Folder + "clip.avi";
    SetupError = MakeTestClip(Clip);
  }
  static void TearDownTestSuite() { RemoveScratchFolder(Folder); }
  void SetUp() override { ASSERT_EQ("", SetupError); }

  // The long source's path, made by the first test that needs it; empty when ffmpeg failed, with
  // ffmpeg's complaint in Error.
  static std::string Made(const TLongSource& Source, std::string& Error) {
    const std::string Path = Folder + Source.Name;
    if (GetFileAttributesA(Path.c_str()) != INVALID_FILE_ATTRIBUTES) return Path;
    const std::string Part = Path + ".part";  // whose name tells ffmpeg no format: -f does
    TUnixCommandResult Run = RunUnixCommand("ffmpeg -nostdin -v error -y " + std::string(Source.Making) + " -f " +
                                            Path.substr(Path.rfind('.') + 1) + " " + ShellQuote(UnixPathOf(Part)));
    if (Run.Finished && Run.ExitCode == 0 && MoveFileA(Part.c_str(), Path.c_str())) return Path;
    Error = Source.Name + std::string(" was not made: ") + Run.Output;
    return std::string();
  }
};
std::string Avcore::Folder, Avcore::Clip, Avcore::SetupError;

// "grep" pattern for Marker that does not match itself, so that no shell that looks for Marker counts.
std::string UnmatchedBySelf(const std::string& Marker) {
  return Marker.substr(0, Marker.size() - 1) + "[" + Marker.back() + "]";
}

// Shell test: is a process running whose command line holds Marker? Waits up to Tenths / 10 s for
// the answer Wanted ("running" or "gone") and prints the last answer.
std::string WaitForProcesses(const std::string& Marker, const std::string& Wanted, int Tenths) {
  std::string Command = "i=0; while :; do if grep -qs " + ShellQuote(UnmatchedBySelf(Marker)) +
                        " /proc/[0-9]*/cmdline; then s=running; else s=gone; fi; "
                        "if [ $s = " + Wanted + " ] || [ $i -ge " + std::to_string(Tenths) +
                        " ]; then echo $s; break; fi; i=$((i+1)); sleep 0.1; done";
  TUnixCommandResult Run = RunUnixCommand(Command);
  std::string Answer = Run.Output;
  while (!Answer.empty() && (Answer.back() == '\n' || Answer.back() == '\r')) Answer.pop_back();
  return Answer;
}

void StopProcesses(const std::string& Marker) {
  RunUnixCommand("for p in /proc/[0-9]*; do grep -qs " + ShellQuote(UnmatchedBySelf(Marker)) +
                 " $p/cmdline && kill -9 ${p#/proc/}; done; true");
}

// The libraries a program file imports, as its import table names them, in upper case; empty when the
// file cannot be read as one.
std::vector<std::string> ImportedLibraries(const std::string& Path) {
  std::ifstream File(Path, std::ios::binary);
  const std::vector<char> Bytes((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
  auto At = [&](size_t Offset, size_t Size) -> const char* {
    return Offset <= Bytes.size() && Size <= Bytes.size() - Offset ? Bytes.data() + Offset : nullptr;
  };
  const auto* Dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(At(0, sizeof(IMAGE_DOS_HEADER)));
  if (!Dos) return {};
  const auto* Nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(At(size_t(Dos->e_lfanew), sizeof(IMAGE_NT_HEADERS32)));
  if (!Nt) return {};
  const size_t SectionsAt = size_t(Dos->e_lfanew) + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + Nt->FileHeader.SizeOfOptionalHeader;
  const auto* Sections = reinterpret_cast<const IMAGE_SECTION_HEADER*>(
      At(SectionsAt, sizeof(IMAGE_SECTION_HEADER) * Nt->FileHeader.NumberOfSections));
  if (!Sections) return {};
  auto OffsetOf = [&](DWORD Rva) -> size_t {
    for (WORD I = 0; I < Nt->FileHeader.NumberOfSections; ++I) {
      const IMAGE_SECTION_HEADER& S = Sections[I];
      if (Rva >= S.VirtualAddress && Rva - S.VirtualAddress < std::max(S.Misc.VirtualSize, S.SizeOfRawData))
        return Rva - S.VirtualAddress + S.PointerToRawData;
    }
    return Bytes.size();
  };
  std::vector<std::string> Names;
  size_t Entry = OffsetOf(Nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
  for (const IMAGE_IMPORT_DESCRIPTOR* D; (D = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(At(Entry, sizeof *D))) && D->Name;
       Entry += sizeof *D) {
    const size_t NameAt = OffsetOf(D->Name);
    std::string Name;
    for (const char* C; (C = At(NameAt + Name.size(), 1)) && *C;) Name += char(std::toupper(static_cast<unsigned char>(*C)));
    Names.push_back(Name);
  }
  return Names;
}

// The bridge starts once for every file of a batch. Under Wine the window library's start-up is as
// long again as the rest of the bridge's (it sets up the program's link to the window server), and
// the bridge opens no window: it leaves it out.
TEST_F(Avcore, StartsWithoutTheWindowLibrary) {
  const std::vector<std::string> Libraries = ImportedLibraries(std::string(ORV_PROGRAM_DIR) + "avcore.dll");
  ASSERT_NE(std::find(Libraries.begin(), Libraries.end(), "KERNEL32.DLL"), Libraries.end()) << "the import table was not read";
  for (const char* Window : {"USER32.DLL", "GDI32.DLL", "COMCTL32.DLL", "SHELL32.DLL"})
    EXPECT_EQ(std::find(Libraries.begin(), Libraries.end(), Window), Libraries.end()) << Window;
}

TEST_F(Avcore, ConvertsAndRelaysProgressInTheProgramsShape) {
  std::string Output = Folder + "out.avi";
  std::string Log;
  int Code = RunEncoder(EncoderCommandLine(Clip, "-y -f avi -vcodec msmpeg4 -b 1080k -r 25 -acodec mp3 -ac 2 -ab 96 -ar 22050 ", Output), Log);
  ASSERT_EQ(0, Code) << Log;
  EXPECT_EQ("AVI|1|1", MediainfoSays(Output, "General;%Format%|%VideoCount%|%AudioCount%"));
  // The paths in ffmpeg's lines are the Windows paths the program gave.
  EXPECT_NE(std::string::npos, Log.find("from '" + Clip + "':")) << Log;
  EXPECT_NE(std::string::npos, Log.find("to '" + Output + "':")) << Log;
  EXPECT_NE(std::string::npos, Log.find("  Duration: 00:00:03.")) << Log;
  // Progress times are seconds, as the older encoder printed them, on lines ended by a CR.
  size_t Time = Log.rfind(" time=");
  ASSERT_NE(std::string::npos, Time) << Log;
  std::string Value = Log.substr(Time + 6, Log.find(' ', Time + 6) - Time - 6);
  EXPECT_EQ(std::string::npos, Value.find(':')) << Value;
  EXPECT_NEAR(3.0, atof(Value.c_str()), 0.2) << Value;
  EXPECT_NE(std::string::npos, Log.find('\r')) << Log;
}

TEST_F(Avcore, ExitsWithFfmpegsExitCode) {
  std::string Log;
  int Code = RunEncoder(EncoderCommandLine(Clip, "-y -vcodec nonesuch ", Folder + "bad.avi"), Log);
  EXPECT_NE(0, Code) << Log;
  EXPECT_NE(-1, Code) << Log;
  EXPECT_NE(std::string::npos, Log.find("nonesuch")) << Log;
}

TEST_F(Avcore, MissingInputFails) {
  std::string Log;
  int Code = RunEncoder(EncoderCommandLine(Folder + "nothere.avi", "-y -f avi ", Folder + "none.avi"), Log);
  EXPECT_NE(0, Code) << Log;
  EXPECT_NE(-1, Code) << Log;
  EXPECT_NE(std::string::npos, Log.find("nothere.avi")) << Log;
}

TEST_F(Avcore, ProfileChoicesBeyondTheDefaultsConvert) {
  // Option strings the builders make for non-default profiles whose translation differs from the
  // default lines: AMR in MOV and wide-band AMR in 3GP, 5.1 AC-3 (after the driver's fix-up), a disc
  // target, the PSP container, HuffYUV with the driver's fix-up, and a time range on AMR.
  struct Case {
    const char* Options;
    const char* Ext;
    const char* Expected;  // General;%Format%|%VideoCount% then Audio;%Format%|%Format_Profile%|%Channel(s)%
  } Cases[] = {
      {"-y -f mov -vcodec h264 -b 1200k -r 25 -acodec amr_nb -ac 1 -ar 8000 -ab 13 ", ".mov", "MPEG-4|1 AMR|Narrow band|1"},
      {"-y -f 3gp -vcodec h263 -s 176x144 -b 144k -r 12.5 -aspect 11:9 -acodec amr_wb -ac 1 -ar 16000 ", ".3gp", "MPEG-4|1 AMR|Wide band|1"},
      {"-y -f ac3 -vn -acodec ac3 -ac 5:1 -ar 48000 ", ".ac3", "AC-3| AC-3||6"},
      {"-target pal-vcd ", ".mpg", "MPEG-PS|1 MPEG Audio|Layer 2|2"},
      {"-y -f psp -vcodec h264 -s 320x240 -b 1200k -r 25 -acodec aac -ac 2 -ab 64 -ar 48000 ", ".mp4", "MPEG-4|1 AAC||2"},
      {"-y -f avi -sameq -vcodec ffvhuff -b 1080k -r 25 -acodec pcm_s16le -ac 2 -ar 44100 ", ".avi", "AVI|1 PCM||2"},
      {"-y -f amr  -t 0:00:02.000 -ss 0:00:00.500 -vn -acodec amr_wb -ac 1 -ar 16000 -ab 23 ", ".amr", "AMR| AMR|Wide band|1"},
  };
  int N = 0;
  for (const Case& C : Cases) {
    std::string Output = Folder + "variant" + std::to_string(++N) + C.Ext;
    std::string Log;
    int Code = RunEncoder(EncoderCommandLine(Clip, C.Options, Output), Log);
    EXPECT_EQ(0, Code) << C.Options << Log;
    EXPECT_EQ(C.Expected, MediainfoSays(Output, "General;%Format%|%VideoCount%") + " " +
                              MediainfoSays(Output, "Audio;%Format%|%Format_Profile%|%Channel(s)%"))
        << C.Options;
  }
}

// The first Size bytes of File (fewer when it is shorter).
std::string FileHead(const std::string& File, size_t Size) {
  std::string Head(Size, '\0');
  DWORD Read = 0;
  HANDLE Handle = CreateFileA(File.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) return std::string();
  ReadFile(Handle, &Head[0], static_cast<DWORD>(Size), &Read, nullptr);
  CloseHandle(Handle);
  Head.resize(Read);
  return Head;
}

uint32_t LittleEndian(const std::string& Bytes, size_t At, size_t Size) {
  uint32_t Value = 0;
  for (size_t I = Size; I-- > 0;) Value = Value << 8 | static_cast<unsigned char>(Bytes[At + I]);
  return Value;
}

// A WAV file that cannot pass 4 GiB has the ordinary header, with "fmt " at byte 12 where small players
// look for it: for any sample size, rate and channel count, given by the profile or left to the source.
TEST_F(Avcore, ShortWavOutputHasFmtAtByteTwelve) {
  struct TCase {
    const char* Options;
    unsigned Channels, Rate, Bits;
    int DurationMs;
  } Cases[] = {
      {"-y -f wav -vn -acodec pcm_s16le -ac 2 -ar 44100 ", 2, 44100, 16, 3000},
      {"-y -f wav  -t 0:00:02.000 -ss 0:00:00.500 -vn -acodec pcm_u8 -ac 1 -ar 8000 ", 1, 8000, 8, 2000},
      {"-y -f wav -vn ", 2, 44100, 16, 3000},  // the source's rate and channels, the muxer's own codec
  };
  int N = 0;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Options);
    const std::string Output = Folder + "short" + std::to_string(++N) + ".wav";
    std::string Log;
    ASSERT_EQ(0, RunEncoder(EncoderCommandLine(Clip, C.Options, Output), Log)) << Log;
    const std::string Head = FileHead(Output, 36);
    ASSERT_EQ(36u, Head.size());
    WIN32_FILE_ATTRIBUTE_DATA Data;
    ASSERT_TRUE(GetFileAttributesExA(Output.c_str(), GetFileExInfoStandard, &Data));
    const LONGLONG Size = static_cast<LONGLONG>(Data.nFileSizeHigh) << 32 | Data.nFileSizeLow;
    // "RIFF", the size of what follows, "WAVE", and at once the format chunk: PCM, channels, rate,
    // bytes a second, bytes a frame, bits a sample.
    EXPECT_EQ("RIFF", Head.substr(0, 4));
    EXPECT_EQ(Size - 8, static_cast<LONGLONG>(LittleEndian(Head, 4, 4)));
    EXPECT_EQ("WAVEfmt ", Head.substr(8, 8));
    EXPECT_EQ(1u, LittleEndian(Head, 20, 2));
    EXPECT_EQ(C.Channels, LittleEndian(Head, 22, 2));
    EXPECT_EQ(C.Rate, LittleEndian(Head, 24, 4));
    EXPECT_EQ(C.Rate * C.Channels * C.Bits / 8, LittleEndian(Head, 28, 4));
    EXPECT_EQ(C.Channels * C.Bits / 8, LittleEndian(Head, 32, 2));
    EXPECT_EQ(C.Bits, LittleEndian(Head, 34, 2));
    EXPECT_EQ("Wave|PCM|" + std::to_string(C.Channels) + "|" + std::to_string(C.Rate),
              MediainfoSays(Output, "General;%Format%|") + MediainfoSays(Output, "Audio;%Format%|%Channel(s)%|%SamplingRate%"));
    EXPECT_NEAR(C.DurationMs, atoi(MediainfoSays(Output, "General;%Duration%").c_str()), 100);
  }
}

// A WAV file that may outgrow the 32-bit sizes of its header (4 GiB: some 6.8 hours of 44.1 kHz
// stereo), by the source's length and the output's rate, is written with room for the 64-bit form: the
// ordinary RIFF form, with the room as a chunk that players skip until the file outgrows 4 GiB. The
// source here lasts 8 hours; the conversion is read at the source's pace and stopped once it runs.
TEST_F(Avcore, WavOutputKeepsRoomForTheSixtyFourBitHeader) {
  const std::string Hours = Folder + "hours.flac";
  TUnixCommandResult Made = RunUnixCommand("ffmpeg -nostdin -v error -y -f lavfi -i anullsrc=r=1000:cl=mono -t 30000 -c:a flac " +
                                           ShellQuote(UnixPathOf(Hours)));
  ASSERT_TRUE(Made.Finished && Made.ExitCode == 0) << Made.Output;
  const std::string Output = Folder + "hours.wav";
  std::string Line = EncoderCommandLine(Hours, "-y -f wav -vn -acodec pcm_s16le -ac 2 -ar 44100 ", Output);
  Line.replace(Line.find(" -i "), 4, " -re -i ");
  TEncoderRun Run;
  Run.Start(Line);
  // ffmpeg writes the header once its first block of output is full.
  std::string Head;
  Run.PumpUntil([&] { return (Head = FileHead(Output, 52)).size() == 52; });
  Run.Terminate();
  Run.Wait();
  ASSERT_EQ(52u, Head.size()) << Run.Output();
  // "RIFF", "WAVE", then the room kept for the 64-bit sizes (a chunk of 28 bytes) before the format chunk.
  EXPECT_EQ("RIFF", Head.substr(0, 4));
  EXPECT_EQ("WAVEJUNK", Head.substr(8, 8));
  EXPECT_EQ(28u, LittleEndian(Head, 16, 4));
  EXPECT_EQ("fmt ", Head.substr(48, 4));
}

// Starts the encoder program with a priority class as the process runner does: suspended, and the
// class set again before it runs (Wine takes no class from the creation flags). Its output goes nowhere.
PROCESS_INFORMATION StartWithPriorityClass(const std::string& CommandLine, DWORD Class) {
  STARTUPINFOA Startup = {};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Process = {};
  std::string Line = CommandLine;
  if (CreateProcessA(nullptr, &Line[0], nullptr, nullptr, FALSE, Class | CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr,
                     nullptr, &Startup, &Process)) {
    SetPriorityClass(Process.hProcess, Class);
    ResumeThread(Process.hThread);
  }
  return Process;
}

// The nice value of the ffmpeg process whose command line holds Marker, once it runs; "none" when
// none appears within 60 s.
std::string NiceOfFfmpeg(const std::string& Marker) {
  // In /proc/PID/stat the nice value is the 19th field, the 17th after "PID (name) ".
  const std::string Command = "i=0; while [ $i -lt 600 ]; do for f in $(grep -lsF " + ShellQuote(Marker) +
                              " /proc/[0-9]*/cmdline); do p=${f%/cmdline}; "
                              "if [ \"$(cat $p/comm 2>/dev/null)\" = ffmpeg ] && read -r s < $p/stat; then "
                              "set -- ${s##*) }; echo \"${17}\"; exit 0; fi; "
                              "done; i=$((i+1)); sleep 0.1; done; echo none";
  std::string Answer = RunUnixCommand(Command).Output;
  while (!Answer.empty() && (Answer.back() == '\n' || Answer.back() == '\r')) Answer.pop_back();
  return Answer;
}

// The nice value that a program started from here gets when its nice value is changed by Change: the
// system clamps it to its range and may refuse a raise, which leaves it as it is.
std::string NiceAfter(int Change) {
  std::string Answer = RunUnixCommand("nice -n " + std::to_string(Change) + " nice 2>/dev/null").Output;
  while (!Answer.empty() && (Answer.back() == '\n' || Answer.back() == '\r')) Answer.pop_back();
  return Answer;
}

// ffmpeg runs at the priority of the bridge's class: idle and below normal lower it, normal keeps it,
// above normal, high and realtime raise it as far as the system allows.
TEST_F(Avcore, FfmpegRunsAtThePriorityOfTheBridgesClass) {
  struct TCase {
    DWORD Class;
    const char* Name;
    int Change;  // of the nice value
  } Cases[] = {
      {IDLE_PRIORITY_CLASS, "idle", 19},           {BELOW_NORMAL_PRIORITY_CLASS, "below-normal", 10},
      {NORMAL_PRIORITY_CLASS, "normal", 0},        {ABOVE_NORMAL_PRIORITY_CLASS, "above-normal", -5},
      {HIGH_PRIORITY_CLASS, "high", -10},          {REALTIME_PRIORITY_CLASS, "realtime", -15},
  };
  const int Normal = atoi(NiceAfter(0).c_str());
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Marker = std::string("priority-") + C.Name + "-" + std::to_string(GetTickCount());
    std::string Line = EncoderCommandLine(Clip, "-y -f avi -an ", Folder + Marker + ".avi");
    Line.replace(Line.find(" -i "), 4, " -stream_loop -1 -re -i ");
    PROCESS_INFORMATION Bridge = StartWithPriorityClass(Line, C.Class);
    ASSERT_NE(nullptr, Bridge.hProcess);
    const std::string Nice = NiceOfFfmpeg(Marker);
    TerminateProcess(Bridge.hProcess, 1);
    WaitForSingleObject(Bridge.hProcess, 10000);
    CloseHandle(Bridge.hThread);
    CloseHandle(Bridge.hProcess);
    if (WaitForProcesses(Marker, "gone", 50) != "gone") StopProcesses(Marker);

    EXPECT_EQ(NiceAfter(C.Change), Nice);
    if (C.Change > 0 && Normal < 19) {
      EXPECT_GT(atoi(Nice.c_str()), Normal);
    }
    if (C.Change == 0) {
      EXPECT_EQ(std::to_string(Normal), Nice);
    }
  }
}

TEST_F(Avcore, TerminatingTheBridgeStopsFfmpeg) {
  // An endless conversion: the clip read in a loop at its own pace.
  std::string Marker = "endless-" + std::to_string(GetTickCount());
  std::string Output = Folder + Marker + ".avi";
  std::string Line = EncoderCommandLine(Clip, "-y -f avi -acodec mp3 ", Output);
  Line.replace(Line.find(" -i "), 4, " -stream_loop -1 -re -i ");
  TEncoderRun Run;
  Run.Start(Line);
  ASSERT_TRUE(Run.PumpUntil([&] { return Run.Output().find(" time=") != std::string::npos; })) << Run.Output();
  ASSERT_EQ("running", WaitForProcesses(Marker, "running", 0));

  Run.Terminate();
  ASSERT_NE(-1, Run.Wait());
  // Within two seconds no program of the conversion may be left.
  std::string State = WaitForProcesses(Marker, "gone", 20);
  if (State != "gone") StopProcesses(Marker);
  EXPECT_EQ("gone", State);
}

// Waits up to 120 s for the Linux program named Program whose command line holds Marker to run.
bool WaitForProgram(const std::string& Program, const std::string& Marker) {
  const std::string Command = "i=0; while [ $i -lt 1200 ]; do for f in $(grep -ls " + ShellQuote(UnmatchedBySelf(Marker)) +
                              " /proc/[0-9]*/cmdline); do [ \"$(cat ${f%cmdline}comm 2>/dev/null)\" = " +
                              ShellQuote(Program) + " ] && { echo running; exit 0; }; done; i=$((i+1)); sleep 0.1; done";
  return RunUnixCommand(Command).Output.find("running") != std::string::npos;
}

// The Linux processes whose command line holds one of Markers ("name: command line", a line each), once
// none is left or Tenths / 10 s have passed.
std::string ProcessesLeft(const std::vector<std::string>& Markers, int Tenths) {
  std::string Patterns;
  for (const std::string& M : Markers) Patterns += " -e " + ShellQuote(UnmatchedBySelf(M));
  // A process may end between the look at its command line and the look at its name: it is left out.
  const std::string Command = "exec 2>/dev/null; i=0; while :; do l=; for f in $(grep -ls" + Patterns +
                              " /proc/[0-9]*/cmdline); do c=$(tr '\\0' ' ' < $f); "
                              "[ -n \"$c\" ] && l=\"$l$(cat ${f%cmdline}comm): $c\n\"; done; "
                              "if [ -z \"$l\" ] || [ $i -ge " + std::to_string(Tenths) + " ]; then printf %s \"$l\"; break; fi; "
                              "i=$((i+1)); sleep 0.1; done";
  return RunUnixCommand(Command).Output;
}

// The program may end in the middle of a file, killed or by a fault: the bridge ends with it, and with
// the bridge every Linux program of the conversion (its script, the script's watchdog, and whichever
// encoder runs at that moment: ffmpeg, or the AMR encoder of the AMR route). Where no job takes the
// bridge (Windows 7's rule), the end of its input, as the program ends, stops it.
TEST_F(Avcore, NoEncoderOutlivesTheProgram) {
  std::string Error;
  const std::string Sound = Made(LongSound, Error);
  ASSERT_NE("", Sound) << Error;
  char Temp[MAX_PATH];
  GetTempPathA(MAX_PATH, Temp);
  struct TCase {
    TProgramEnd How;
    const char* Program;  // the one that runs when the program ends
    const char* Options;
    const char* Ext;
    bool Untied;  // the system puts the bridge in no job of the program's runner
  } Cases[] = {
      {TProgramEnd::Killed, "ffmpeg", "-y -f avi -acodec mp3 ", ".avi", false},
      {TProgramEnd::Fault, "ffmpeg", "-y -f avi -acodec mp3 ", ".avi", false},
      {TProgramEnd::Killed, "orvane-amrenc", "-y -f amr -vn -acodec amr_wb -ac 1 -ar 16000 -ab 23 ", ".amr", false},
      {TProgramEnd::Killed, "ffmpeg", "-y -f avi -acodec mp3 ", ".avi", true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(ProgramEndName(C.How)) + " while " + C.Program + " runs" + (C.Untied ? ", untied" : ""));
    const std::string Marker = "life-" + std::to_string(GetTickCount());
    const bool Amr = std::string(C.Program) == "orvane-amrenc";
    std::string Line = EncoderCommandLine(Amr ? Sound : Clip, C.Options, Folder + Marker + C.Ext);
    if (!Amr) Line.replace(Line.find(" -i "), 4, " -stream_loop -1 -re -i ");  // endless, at the clip's pace
    TTestProgram Program;
    ASSERT_EQ("", Program.Start(C.How, Line, C.Untied));
    // The bridge's work folder, which the command lines of its script and helpers name.
    const std::string Work = UnixPathOf(std::string(Temp) + "avcore-" + std::to_string(Program.EncoderId()) + "-");
    ASSERT_TRUE(WaitForProgram(C.Program, Marker));
    ASSERT_TRUE(Program.End());
    // Far above the moments it takes: guards, not timing checks.
    EXPECT_TRUE(Program.EncoderEndsWithin(30000)) << "the bridge runs on";
    const std::string Left = ProcessesLeft({Marker, Work}, 100);
    EXPECT_EQ("", Left);
    if (!Left.empty()) StopProcesses(Marker), StopProcesses(Work);
  }
}

// ---- the closing report, and the helpers of a copied program folder ----

// The program's AMR and 3GP lines (AMR sound: ffmpeg decodes, the AMR encoder encodes, and for 3GP
// ffmpeg muxes) and its AVI line (one ffmpeg run).
const char AmrOptions[] = "-y -f amr -vn -acodec amr_nb -ac 1 -ar 8000 -ab 13 ";
const char ThreeGpOptions[] = "-y -f 3gp -vcodec h263 -s 176x144 -b 144k -r 12.5 -aspect 11:9 -acodec amr_nb -ac 1 -ar 8000 -ab 13 ";
const char AviOptions[] = "-y -f avi -vcodec msmpeg4 -b 1080k -r 25 -acodec mp3 -ac 2 -ab 96 -ar 22050 ";

// The program takes the run's output as complete on the encoder's closing report, which is the run's
// last line: the bridge's own where ffmpeg writes the output (ffmpeg said in its progress file that it
// reached its end), the AMR encoder's (in ffmpeg's form) where it does. In a run of several steps the
// report of an earlier step that prints one (the AMR encoder before ffmpeg's muxing) comes behind
// "avcore: step N of M: ", which no longer reads as one; ffmpeg's steps print none.
TEST_F(Avcore, OnlyTheLastStepsClosingReportReadsAsTheRuns) {
  struct TCase {
    const char* Name;
    const char* Options;
    const char* Ext;
    size_t Steps;
    size_t EarlierReports;
  } Cases[] = {
      {"AVI: ffmpeg alone", AviOptions, ".avi", 1, 0},
      {"AMR: ffmpeg, then the AMR encoder", AmrOptions, ".amr", 2, 0},
      {"3GP with AMR sound: ffmpeg, the AMR encoder, ffmpeg", ThreeGpOptions, ".3gp", 3, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Output = Folder + "report-" + std::to_string(C.Steps) + C.Ext;
    std::string Log;
    ASSERT_EQ(0, RunEncoder(EncoderCommandLine(Clip, C.Options, Output), Log)) << Log;
    std::vector<std::string> Reports, Earlier;  // the closing reports, the earlier steps' reports
    std::string LastLine;
    for (const std::string& Line : ConsoleLines(Log)) {
      if (Line.empty()) continue;
      LastLine = Line;
      if (IsClosingReportLine(Line)) Reports.push_back(Line);
      const std::string Step = "avcore: step " + std::to_string(C.Steps - 1) + " of " + std::to_string(C.Steps) + ": ";
      if (Line.compare(0, Step.size(), Step) == 0 && IsClosingReportLine(Line.substr(Step.size()))) Earlier.push_back(Line);
    }
    ASSERT_EQ(1u, Reports.size()) << Log;
    EXPECT_EQ(LastLine, Reports[0]) << Log;
    EXPECT_EQ(C.EarlierReports, Earlier.size()) << Log;
    EXPECT_EQ(std::string::npos, Log.find(StepMark)) << "a step mark was relayed";
    if (std::string(C.Ext) != ".amr") {
      EXPECT_EQ(BridgeFinishedReport, Reports[0]);
    }
    if (std::string(C.Ext) == ".amr") {
      // The AMR encoder's own report, with the size of the file it wrote.
      WIN32_FILE_ATTRIBUTE_DATA Data;
      ASSERT_TRUE(GetFileAttributesExA(Output.c_str(), GetFileExInfoStandard, &Data));
      ASSERT_GT(Data.nFileSizeLow, 1024u);
      EXPECT_EQ("video:0kB audio:" + std::to_string((Data.nFileSizeLow + 512) / 1024) +
                    "kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 0.000000%",
                Reports[0]);
    }
  }
}

// A copy of the program folder's encoder with its helpers, as a user copies the folder: the encoder
// itself, and each helper kept as it is, without its run bit (as a copy made with Windows tools leaves
// it), or left out.
enum class THelperCopy { Runnable, WithoutRunBit, Missing };
const char* HelperCopyName(THelperCopy Copy) {
  return Copy == THelperCopy::Runnable ? "runnable" : Copy == THelperCopy::WithoutRunBit ? "without its run bit" : "missing";
}

struct TProgramCopy {
  std::string Folder;
  // Empty, or what went wrong.
  std::string Make(THelperCopy WriteLock, THelperCopy AmrEncoder) {
    Folder = MakeScratchFolder("orv-program-copy-");
    if (Folder.empty()) return "no folder for the copy";
    if (!CopyFileA((std::string(ORV_PROGRAM_DIR) + "avcore.dll").c_str(), (Folder + "avcore.dll").c_str(), TRUE))
      return "avcore.dll was not copied";
    std::string Command = "set -e; cd " + ShellQuote(UnixPathOf(ORV_PROGRAM_DIR)) + "; t=" + ShellQuote(UnixPathOf(Folder)) + "; ";
    for (const auto& Helper : {std::make_pair("orvane-writelock", WriteLock), std::make_pair("orvane-amrenc", AmrEncoder)}) {
      const std::string Name = Helper.first;
      if (Helper.second != THelperCopy::Missing) Command += "cp " + Name + " \"$t\"; ";
      if (Helper.second == THelperCopy::WithoutRunBit) Command += "chmod a-x \"$t\"" + Name + "; ";
      // What the copy is, as the shell sees it.
      Command += "[ " + std::string(Helper.second == THelperCopy::Runnable ? "" : "! ") + "-x \"$t\"" + Name + " ]; ";
    }
    const TUnixCommandResult Made = RunUnixCommand(Command);
    return Made.Finished && Made.ExitCode == 0 ? std::string() : "the helpers were not copied: " + Made.Output;
  }
  ~TProgramCopy() { RemoveScratchFolder(Folder); }
};

// The write lock is an aid: where the copy's lock program cannot be run, or is missing, every step of a
// conversion runs without it, and the conversion is made as it is with it.
TEST_F(Avcore, ConvertsWhereTheWriteLockCannotBeRun) {
  struct TCase {
    const char* Options;
    const char* Ext;
    const char* Expected;  // General;%Format%|%VideoCount%|%AudioCount%
  } Cases[] = {
      {AviOptions, ".avi", "AVI|1|1"},
      {ThreeGpOptions, ".3gp", "MPEG-4|1|1"},
  };
  for (const THelperCopy Lock : {THelperCopy::WithoutRunBit, THelperCopy::Missing}) {
    SCOPED_TRACE(std::string("the lock program ") + HelperCopyName(Lock));
    TProgramCopy Copy;
    ASSERT_EQ("", Copy.Make(Lock, THelperCopy::Runnable));
    for (const TCase& C : Cases) {
      SCOPED_TRACE(C.Options);
      const std::string Output = Folder + "unlocked-" + std::to_string(static_cast<int>(Lock)) + C.Ext;
      WriteWholeFile(Output, "");
      std::string Log;
      ASSERT_EQ(0, RunEncoder(EncoderCommandLine(Clip, C.Options, Output, Copy.Folder), Log)) << Log;
      EXPECT_EQ(C.Expected, MediainfoSays(Output, "General;%Format%|%VideoCount%|%AudioCount%"));
      EXPECT_EQ(std::string::npos, Log.find("orvane-writelock")) << Log;
      EXPECT_EQ(std::string::npos, Log.find("ermission denied")) << Log;
    }
  }
}

// An AMR conversion whose AMR encoder cannot be run, or is missing, fails at once with exit code 1 and
// one line that names the encoder by its Windows path and says what to do; no shell's complaint, and
// nothing written.
TEST_F(Avcore, AmrConversionWithoutItsEncoderSaysWhy) {
  for (const THelperCopy Encoder : {THelperCopy::WithoutRunBit, THelperCopy::Missing}) {
    SCOPED_TRACE(std::string("the AMR encoder ") + HelperCopyName(Encoder));
    TProgramCopy Copy;
    ASSERT_EQ("", Copy.Make(THelperCopy::Runnable, Encoder));
    for (const char* Options : {AmrOptions, ThreeGpOptions}) {
      SCOPED_TRACE(Options);
      const std::string Output = Folder + "no-encoder-" + std::to_string(static_cast<int>(Encoder)) + ".3gp";
      WriteWholeFile(Output, "");
      std::string Log;
      EXPECT_EQ(1, RunEncoder(EncoderCommandLine(Clip, Options, Output, Copy.Folder), Log)) << Log;
      std::vector<std::string> Naming;
      for (const std::string& Line : ConsoleLines(Log))
        if (Line.find("orvane-amrenc") != std::string::npos) Naming.push_back(Line);
      ASSERT_EQ(1u, Naming.size()) << Log;
      EXPECT_EQ(0u, Naming[0].find("avcore: ")) << Naming[0];
      EXPECT_NE(std::string::npos, Naming[0].find("\"" + Copy.Folder + "orvane-amrenc\"")) << Naming[0];
      EXPECT_NE(std::string::npos, Naming[0].find("Linux tools")) << Naming[0];
      const char* Says = Encoder == THelperCopy::Missing ? "missing from the program folder" : "chmod +x";
      EXPECT_NE(std::string::npos, Naming[0].find(Says)) << Naming[0];
      EXPECT_EQ(std::string::npos, Log.find("ermission denied")) << Log;
      EXPECT_EQ(std::string::npos, Log.find("run.sh")) << Log;
      for (const std::string& Line : ConsoleLines(Log)) EXPECT_FALSE(IsClosingReportLine(Line)) << Line;
      WIN32_FILE_ATTRIBUTE_DATA Data;
      ASSERT_TRUE(GetFileAttributesExA(Output.c_str(), GetFileExInfoStandard, &Data));
      EXPECT_EQ(0u, Data.nFileSizeLow);
    }
  }
}

// ---- stopping by "q", and the lock on the output ----
// The program asks an encoder to stop as it asks ffmpeg, by "q" on its standard input, and judges,
// places or removes the output only once no program writes it any more: under Wine it sees the writer's
// mark that the bridge's Linux programs carry (WriterMark.h) through its own shared lock on the mark's byte.

// The program's MP4 line: H.264 and AAC in a container whose index ffmpeg writes at its end.
const char Mp4Options[] = "-y -f mp4 -vcodec h264 -s 320x240 -b 1200k -r 25 -acodec aac -ac 2 -ab 64 -ar 22050 ";

// Makes Output empty, as the program makes its working file before it starts the encoder, and starts
// the bridge converting Source into it, reading the source at its own pace.
void StartAtOwnPace(TEncoderRun& Run, const std::string& Source, const std::string& Options, const std::string& Output) {
  WriteWholeFile(Output, "");
  std::string Line = EncoderCommandLine(Source, Options, Output);
  Line.replace(Line.find(" -i "), 4, " -re -i ");
  Run.Start(Line);
}

// The last time of the output that the bridge relayed, in seconds; 0 before the first.
double LastProgressTime(const std::string& Log) {
  const size_t Time = Log.rfind(" time=");
  return Time == std::string::npos ? 0 : atof(Log.c_str() + Time + 6);
}

// The encoders of a run (ffmpeg, the AMR encoder) whose command lines hold Marker and that run now, a
// line each; empty when none does.
std::string EncodersRunning(const std::string& Marker) {
  std::istringstream Lines(ProcessesLeft({Marker}, 0));
  std::string Line, Running;
  while (std::getline(Lines, Line))
    if (Line.rfind("ffmpeg: ", 0) == 0 || Line.rfind("orvane-amrenc: ", 0) == 0) Running += Line + "\n";
  return Running;
}

const DWORD LockedByWriter = ERROR_LOCK_VIOLATION;

// "q" in the middle of a conversion stops it as it stops ffmpeg: ffmpeg finishes its output (an MP4
// file's index comes last) and ends, and the bridge ends by itself only after it.
TEST_F(Avcore, QuitKeyEndsTheConversionWithAWholeOutput) {
  std::string Error;
  const std::string Source = Made(LongClip, Error);
  ASSERT_NE("", Source) << Error;
  const std::string Marker = "quit-" + std::to_string(GetTickCount());
  const std::string Output = Folder + Marker + ".mp4";
  TEncoderRun Run;
  StartAtOwnPace(Run, Source, Mp4Options, Output);
  ASSERT_TRUE(Run.PumpUntil([&] { return LastProgressTime(Run.Output()) > 1; })) << Run.Output();

  ASSERT_TRUE(Run.WriteKeys("q"));
  const int Code = Run.Wait();
  const std::string Left = EncodersRunning(Marker);
  ASSERT_NE(-1, Code) << Run.Output();
  EXPECT_EQ("", Left) << "ffmpeg runs on after the bridge";
  if (!Left.empty()) StopProcesses(Marker);
  // ffmpeg said that it reached the end of its run, stopped.
  EXPECT_NE(std::string::npos, Run.Output().find(BridgeFinishedReport)) << Run.Output();
  const int Converted = atoi(MediainfoSays(Output, "General;%Duration%").c_str());
  EXPECT_GT(Converted, 0) << MediainfoSays(Output, "General;%Format%");
  EXPECT_LT(Converted, atoi(MediainfoSays(Source, "General;%Duration%").c_str()));
}

// While the bridge's programs write the output, the program's shared lock on it fails; once the bridge
// has ended by itself, normally or stopped by "q", the lock is taken.
TEST_F(Avcore, OutputIsLockedWhileTheBridgeWritesIt) {
  {
    SCOPED_TRACE("ending normally");
    // The source is a fifo: ffmpeg converts until the test has written the clip into it.
    const std::string Marker = "written-" + std::to_string(GetTickCount());
    const std::string Source = Folder + Marker + "-source.avi", Output = Folder + Marker + ".mp4";
    struct TFifo {
      const std::string Path;
      ~TFifo() { RunUnixCommand("rm -f " + Path); }  // which the folder's removal leaves
    } Fifo{ShellQuote(UnixPathOf(Source))};
    const TUnixCommandResult Made = RunUnixCommand("mkfifo " + Fifo.Path);
    ASSERT_TRUE(Made.Finished && Made.ExitCode == 0) << Made.Output;
    WriteWholeFile(Output, "");
    TEncoderRun Run;
    Run.Start(EncoderCommandLine(Source, Mp4Options, Output));
    ASSERT_TRUE(WaitForProgram("ffmpeg", Marker)) << Run.Output();
    EXPECT_EQ(LockedByWriter, SharedLockError(Output));
    TUnixCommandResult Fed = RunUnixCommand("cat " + ShellQuote(UnixPathOf(Clip)) + " > " + Fifo.Path);
    EXPECT_TRUE(Fed.Finished && Fed.ExitCode == 0) << Fed.Output;
    ASSERT_EQ(0, Run.Wait()) << Run.Output();
    EXPECT_EQ(0u, SharedLockError(Output));
    EXPECT_EQ("MPEG-4|1|1", MediainfoSays(Output, "General;%Format%|%VideoCount%|%AudioCount%"));
  }
  {
    SCOPED_TRACE("stopped by q");
    std::string Error;
    const std::string Source = Made(LongClip, Error);
    ASSERT_NE("", Source) << Error;
    const std::string Output = Folder + "locked-" + std::to_string(GetTickCount()) + ".mp4";
    TEncoderRun Run;
    StartAtOwnPace(Run, Source, Mp4Options, Output);
    ASSERT_TRUE(Run.PumpUntil([&] { return LastProgressTime(Run.Output()) > 0; })) << Run.Output();
    EXPECT_EQ(LockedByWriter, SharedLockError(Output));
    ASSERT_TRUE(Run.WriteKeys("q"));
    ASSERT_NE(-1, Run.Wait()) << Run.Output();
    EXPECT_EQ(0u, SharedLockError(Output));
  }
}

// Sends Signal (a name: "STOP") to the ffmpeg processes whose command lines hold Marker.
void SignalFfmpeg(const std::string& Marker, const std::string& Signal) {
  RunUnixCommand("for f in $(grep -ls " + ShellQuote(UnmatchedBySelf(Marker)) + " /proc/[0-9]*/cmdline); do "
                 "p=${f%/cmdline}; [ \"$(cat $p/comm 2>/dev/null)\" = ffmpeg ] && kill -" + Signal + " ${p#/proc/}; done; true");
}

// A bridge terminated in the middle of a conversion leaves ffmpeg finishing its output for a moment,
// and the watchdog kills what is still there a second later: the lock lasts as long as ffmpeg does,
// and then goes. Held still, ffmpeg stands for one whose end takes long: it lasts until that kill.
TEST_F(Avcore, TerminatedBridgesOutputStaysLockedWhileFfmpegRuns) {
  std::string Error;
  const std::string Source = Made(LongClip, Error);
  ASSERT_NE("", Source) << Error;
  for (const bool HeldStill : {false, true}) {
    SCOPED_TRACE(HeldStill ? "ffmpeg held still" : "ffmpeg finishing");
    const std::string Marker = "terminated-" + std::to_string(GetTickCount());
    const std::string Output = Folder + Marker + ".mp4";
    TEncoderRun Run;
    StartAtOwnPace(Run, Source, Mp4Options, Output);
    ASSERT_TRUE(Run.PumpUntil([&] { return LastProgressTime(Run.Output()) > 0; })) << Run.Output();
    EXPECT_EQ(LockedByWriter, SharedLockError(Output));
    if (HeldStill) SignalFfmpeg(Marker, "STOP");

    Run.Terminate();
    // Looked at in this order from now on, a lock found free while ffmpeg is still there is seen.
    DWORD Lock = LockedByWriter;
    for (int Look = 0; Look < 1500 && Lock == LockedByWriter; ++Look) {  // a guard far above the watchdog's second
      Lock = SharedLockError(Output);
      if (Lock == 0)
        EXPECT_EQ("", EncodersRunning(Marker)) << "the lock is gone while ffmpeg is there";
      else
        Sleep(20);
    }
    EXPECT_EQ(0u, Lock) << "the lock stays, or could not be tried";
    EXPECT_NE(-1, Run.Wait());
    if (!EncodersRunning(Marker).empty()) StopProcesses(Marker);
  }
}

// On the AMR route ffmpeg decodes the sound first (here at its own pace, by the filter "arealtime"),
// and the AMR encoder encodes it after: "q" during the decoding stops the run there.
TEST_F(Avcore, QuitKeyInTheAmrRoutesFirstStepStartsNoOther) {
  std::string Error;
  const std::string Sound = Made(LongSound, Error);
  ASSERT_NE("", Sound) << Error;
  const std::string Output = Folder + "quit-amr-" + std::to_string(GetTickCount()) + ".amr";
  WriteWholeFile(Output, "");
  TEncoderRun Run;
  Run.Start(EncoderCommandLine(Sound, "-y -f amr -vn -af arealtime -acodec amr_nb -ac 1 -ar 8000 -ab 12.2 ", Output));
  // The bridge's work folder, which the command lines of both steps name. ffmpeg's progress is that
  // of the first step.
  char Temp[MAX_PATH];
  GetTempPathA(MAX_PATH, Temp);
  const std::string Work = UnixPathOf(std::string(Temp) + "avcore-" + std::to_string(Run.ProcessId()) + "-");
  ASSERT_TRUE(Run.PumpUntil([&] { return LastProgressTime(Run.Output()) > 0; })) << Run.Output();

  ASSERT_TRUE(Run.WriteKeys("q"));
  const int Code = Run.Wait();
  const std::string Left = EncodersRunning(Work);
  ASSERT_NE(-1, Code) << Run.Output();
  EXPECT_EQ("", Left);
  if (!Left.empty()) StopProcesses(Work);
  // The AMR encoder, had it run, would have said how many frames it wrote, and written them.
  EXPECT_EQ(std::string::npos, Run.Output().find("orvane-amrenc")) << Run.Output();
  WIN32_FILE_ATTRIBUTE_DATA Data;
  ASSERT_TRUE(GetFileAttributesExA(Output.c_str(), GetFileExInfoStandard, &Data));
  EXPECT_EQ(0u, Data.nFileSizeLow);
}

// "q" written at once, before ffmpeg has started: the run stops before it starts.
TEST_F(Avcore, QuitKeyBeforeTheStartEndsTheRun) {
  std::string Error;
  const std::string Source = Made(LongClip, Error);
  ASSERT_NE("", Source) << Error;
  const std::string Marker = "quit-early-" + std::to_string(GetTickCount());
  TEncoderRun Run;
  StartAtOwnPace(Run, Source, Mp4Options, Folder + Marker + ".mp4");
  ASSERT_TRUE(Run.WriteKeys("q"));
  const int Code = Run.Wait();
  const std::string Left = EncodersRunning(Marker);
  ASSERT_NE(-1, Code) << Run.Output();
  EXPECT_EQ("", Left);
  if (!Left.empty()) StopProcesses(Marker);
}

// The level marks are asked of the encoder, not assumed: Debian's ffmpeg, and a stand-in in front of it
// that refuses them as releases from before 2018 do (ORV_FFMPEG names it), convert alike, in one step and in
// several, their end heard; where a run fails, the encoder's own words say why, as the program reads a
// failure (unindented).
TEST_F(Avcore, LevelMarksAreAskedOfTheEncoder) {
  const std::string StandIn = Folder + "old-ffmpeg.sh";
  ASSERT_TRUE(WriteWholeFile(StandIn,
                             "#!/bin/sh\n"
                             "prev=\n"
                             "for a in \"$@\"; do\n"
                             "  case \"$prev\" in -loglevel|-v) case \"$a\" in *[!0-9-]*)\n"
                             "    case \" quiet panic fatal error warning info verbose debug trace \" in *\" $a \"*) ;; *)\n"
                             "      printf 'Invalid loglevel \"%s\". Possible levels are numbers or:\\n' \"$a\" >&2\n"
                             "      for l in quiet panic fatal error warning info verbose debug trace; do printf '\"%s\"\\n' $l >&2; done\n"
                             "      exit 1 ;; esac ;; esac ;; esac\n"
                             "  prev=$a\n"
                             "done\n"
                             "exec ffmpeg \"$@\"\n"));
  const TUnixCommandResult Made = RunUnixCommand("chmod +x " + ShellQuote(UnixPathOf(StandIn)) + " && " +
                                                 ShellQuote(UnixPathOf(StandIn)) + " -loglevel level+warning -version");
  ASSERT_TRUE(Made.Finished);
  ASSERT_EQ(1, Made.ExitCode) << Made.Output;
  const std::string Refusal = "Invalid loglevel \"level+";
  ASSERT_EQ(0u, Made.Output.find(Refusal)) << Made.Output;
  const struct {
    const char* Name;
    std::string FFmpeg;  // ORV_FFMPEG; empty: Debian's
  } Encoders[] = {{"an encoder that takes the level marks", ""}, {"one that refuses them", UnixPathOf(StandIn)}};
  for (const auto& E : Encoders) {
    SCOPED_TRACE(E.Name);
    SetEnvironmentVariableA("ORV_FFMPEG", E.FFmpeg.empty() ? nullptr : E.FFmpeg.c_str());
    for (const TFormatCase* F : {&DefaultProfileFormats[13], &DefaultProfileFormats[2]}) {
      SCOPED_TRACE(F->Ext);
      const std::string Output = Folder + "levels" + F->Ext;
      std::string Log;
      EXPECT_EQ(0, RunEncoder(EncoderCommandLine(Clip, DefaultProfileOptions(*F, Folder), Output), Log)) << Log;
      TEncoderEndReading End;
      for (const std::string& Line : ConsoleLines(Log)) End.See(ReadEncoderLine(Line));
      EXPECT_TRUE(End.SaidFinished()) << Log;
      EXPECT_EQ(std::string::npos, Log.find(Refusal)) << Log;
      EXPECT_NEAR(3000, std::atof(MediainfoSays(Output, "General;%Duration%").c_str()), 500);
    }
    std::string Log;
    EXPECT_NE(0, RunEncoder(EncoderCommandLine(Folder + "nothere.avi", DefaultProfileFormats[13].DefaultOptions, Folder + "none.mp3"), Log));
    bool Said = false;
    for (const std::string& Line : ConsoleLines(Log)) Said |= IsEncoderErrorLine(Line) && Line.find("nothere.avi") != std::string::npos;
    EXPECT_TRUE(Said) << Log;
  }
  SetEnvironmentVariableA("ORV_FFMPEG", nullptr);
}

}  // namespace
