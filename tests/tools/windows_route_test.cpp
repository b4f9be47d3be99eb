// The encoder bridge's Windows route: the program folder as a Windows user takes it (no Linux program in
// it) converts with the Windows encoder built from Debian's sources, as the conversion driver runs it. No
// Linux encoder runs meanwhile: the Linux route's programs are tripwires here, which note any run.
#include "BridgeCommand.h"
#include "ChildProcesses.h"
#include "DecodeFaults.h"
#include "DefaultProfiles.h"
#include "EncoderLines.h"
#include "EncoderRun.h"
#include "FileUtils.h"
#include "Processes.h"
#include "TestProgram.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string WindowsFolder = ORV_WINDOWS_PROGRAM_DIR;

// Windows paths of the program folder for Windows.
std::string EncoderFile(const std::string& Folder, const char* Name) {
  return Folder + WindowsEncoderFolder + "\\" + Name;
}

class WindowsRoute : public ::testing::Test {
protected:
  static std::string Folder, Clip, SetupError, Tripped;

  static void SetUpTestSuite() {
    Folder = MakeScratchFolder("orv-windows-route-");
    Clip = Folder + "source.avi";
    SetupError = MakeTestClip(Clip);
    // Any run of a Linux ffmpeg or ffprobe through the bridge would run this script, which leaves a file.
    Tripped = Folder + "linux-encoder-ran";
    const std::string Tripwire = Folder + "tripwire.sh";
    WriteWholeFile(Tripwire, "#!/bin/sh\necho \"$0 $*\" >> " + ShellQuote(UnixPathOf(Folder) + "/linux-encoder-ran") +
                                 "\nexit 1\n");
    RunUnixCommand("chmod +x " + ShellQuote(UnixPathOf(Tripwire)));
    for (const char* Name : {"ORV_FFMPEG", "ORV_FFPROBE"}) SetEnvironmentVariableA(Name, UnixPathOf(Tripwire).c_str());
  }
  static void TearDownTestSuite() {
    for (const char* Name : {"ORV_FFMPEG", "ORV_FFPROBE"}) SetEnvironmentVariableA(Name, nullptr);
    RemoveScratchFolder(Folder);
  }
  void SetUp() override {
    ASSERT_EQ("", SetupError);
    ASSERT_TRUE(FileExists(EncoderFile(WindowsFolder, WindowsFFmpeg))) << "the program folder has no Windows encoder";
    for (const char* Linux : {"orvane-amrenc", "orvane-writelock"})
      ASSERT_FALSE(FileExists(WindowsFolder + Linux)) << Linux << " is a Linux program";
  }
  void TearDown() override { EXPECT_EQ("", ReadWholeFile(Tripped)) << "a Linux encoder ran"; }
};
std::string WindowsRoute::Folder, WindowsRoute::Clip, WindowsRoute::SetupError, WindowsRoute::Tripped;

// What Debian's ffmpeg says while it decodes every frame of File ("" when it decodes all without a
// complaint), and its length in milliseconds: mediainfo's, or ffprobe's where mediainfo tells none (a raw
// AAC stream; ffprobe knows none for a Flash file).
std::string DecodeComplaints(const std::string& File) {
  const TUnixCommandResult Run = RunUnixCommand(DecodeCommand(UnixPathOf(File)));
  return Run.Finished && Run.ExitCode == 0 ? DecodeFaults(Run.Output, File)
                                           : "exit " + std::to_string(Run.ExitCode) + ": " + Run.Output;
}
int LengthMs(const std::string& File) {
  const int Library = int(std::atof(MediainfoSays(File, "General;%Duration%").c_str()) + 0.5);
  if (Library > 0) return Library;
  const TUnixCommandResult Run = RunUnixCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 " +
                                                ShellQuote(UnixPathOf(File)));
  return int(std::atof(Run.Output.c_str()) * 1000 + 0.5);
}

// Whether the run's console says that it finished, as the program reads its end: its closing report,
// one only (earlier steps' reports do not read as one), and no failure of its output.
bool EndsWithClosingReport(const std::string& Log) {
  TEncoderEndReading End;
  int Reports = 0;
  for (const std::string& Line : ConsoleLines(Log)) {
    End.See(ReadEncoderLine(Line));
    Reports += IsClosingReportLine(Line);
  }
  return Reports == 1 && End.SaidFinished() && End.OutputErrorLine().empty();
}

// Each format's default profile converts the 3-second clip whole: the container and streams the format
// promises, every frame decodes, its length is the clip's, and the console reads as the program expects.
TEST_F(WindowsRoute, SixteenFormatsConvertWholeAndPlayable) {
  for (const TFormatCase& F : DefaultProfileFormats) {
    SCOPED_TRACE(std::string("format ") + F.Ext);
    const std::string Output = Folder + "clip" + F.Ext;
    WriteWholeFile(Output, "");  // the working file the program makes before it starts the encoder
    std::string Log;
    ASSERT_EQ(0, RunEncoder(EncoderCommandLine(Clip, DefaultProfileOptions(F, Folder), Output, WindowsFolder), Log)) << Log;
    EXPECT_TRUE(EndsWithClosingReport(Log)) << Log;
    EXPECT_NE(std::string::npos, Log.find("Input #0, avi, from '" + Clip + "'")) << Log;
    EXPECT_NE(std::string::npos, Log.find(" time=")) << Log;
    ExpectStreamsOf(F, Output);
    EXPECT_EQ("", DecodeComplaints(Output));
    EXPECT_NEAR(3000, LengthMs(Output), 500);
  }
}

// The profile editors' Xvid choice in each container that offers it, made by the Windows encoder's stand-in
// (it has no Xvid encoder): MPEG-4 Part 2 that decodes whole, under Xvid's code where the container carries
// an encoder's code (AVI), and under the code the container gives the standard elsewhere (a 3GP file
// refuses any other).
TEST_F(WindowsRoute, XvidChoiceConvertsInEachContainerThatOffersIt) {
  const struct {
    const char* Options;
    const char* Ext;
    const char* Video;  // mediainfo's "Video;%Format%|%CodecID%"
  } Cases[] = {
      {"-y -f avi -vcodec xvid -b 800k -r 25 -acodec libmp3lame -ab 128 -ac 2 -ar 44100 ", ".avi", "MPEG-4 Visual|XVID"},
      {"-y -f mov -vcodec xvid -b 1200k -r 25 -acodec pcm_alaw -ac 2 -ar 22050 ", ".mov", "MPEG-4 Visual|mp4v-20"},
      {"-y -f 3gp -vcodec xvid -s 176x144 -b 96k -r 25 -aspect 11:9 -acodec aac -ac 2 -ab 56 -ar 22050 ", ".3gp",
       "MPEG-4 Visual|mp4v-20"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Options);
    const std::string Output = Folder + "xvid" + C.Ext;
    WriteWholeFile(Output, "");
    std::string Log;
    ASSERT_EQ(0, RunEncoder(EncoderCommandLine(Clip, C.Options, Output, WindowsFolder), Log)) << Log;
    EXPECT_TRUE(EndsWithClosingReport(Log)) << Log;
    EXPECT_EQ(C.Video, MediainfoSays(Output, "Video;%Format%|%CodecID%"));
    EXPECT_EQ("", DecodeComplaints(Output));
    EXPECT_NEAR(3000, LengthMs(Output), 500);
  }
}

// The last time of the output that the bridge relayed, in seconds; 0 before the first.
double LastProgressTime(const std::string& Log) {
  const size_t Time = Log.rfind(" time=");
  return Time == std::string::npos ? 0 : atof(Log.c_str() + Time + 6);
}

// Starts the bridge on an endless conversion of the clip at its own pace into Output, and waits for its
// first second of output.
void StartEndless(TEncoderRun& Run, const std::string& Clip, const std::string& Options, const std::string& Output) {
  WriteWholeFile(Output, "");
  std::string Line = EncoderCommandLine(Clip, Options, Output, WindowsFolder);
  Line.replace(Line.find(" -i "), 4, " -stream_loop -1 -re -i ");
  Run.Start(Line);
  Run.PumpUntil([&] { return Run.Ended() || LastProgressTime(Run.Output()) > 1; });
  ASSERT_GT(LastProgressTime(Run.Output()), 1) << Run.Output();
}

// "q" stops the conversion as it stops ffmpeg: ffmpeg finishes its output (an MP4 file's index comes
// last) and ends, and the bridge ends after it with the part converted, which plays to its end.
TEST_F(WindowsRoute, QuitKeyLeavesAPlayablePartial) {
  const std::string Output = Folder + "stopped.mp4";
  TEncoderRun Run;
  ASSERT_NO_FATAL_FAILURE(StartEndless(Run, Clip, DefaultProfileFormats[1].DefaultOptions, Output));
  const std::vector<HANDLE> Encoders = OpenChildProcesses(Run.ProcessId(), WindowsFFmpeg);
  ASSERT_EQ(1u, Encoders.size());
  ASSERT_TRUE(Run.WriteKeys("q"));
  ASSERT_EQ(0, Run.Wait()) << Run.Output();
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(Encoders[0], 0)) << "ffmpeg runs on after the bridge";
  CloseHandle(Encoders[0]);
  EXPECT_EQ("", DecodeComplaints(Output));
  EXPECT_GT(LengthMs(Output), 900);
  EXPECT_EQ("MPEG-4|1|1", MediainfoSays(Output, "General;%Format%|%VideoCount%|%AudioCount%"));
}

// The bridge ended from outside in the middle of a conversion (the program's Stop, a crash): whatever
// encoder runs at that moment ends with it, ffmpeg or the AMR encoder of the AMR route.
TEST_F(WindowsRoute, NoEncoderOutlivesTheBridge) {
  // Ten minutes of sound, which the AMR encoder takes a while to encode once ffmpeg has decoded them.
  const std::string Sound = Folder + "minutes.wav";
  const TUnixCommandResult Made = RunUnixCommand("ffmpeg -nostdin -v error -y -f lavfi -i "
                                                 "sine=frequency=440:sample_rate=8000:duration=600 " +
                                                 ShellQuote(UnixPathOf(Sound)));
  ASSERT_TRUE(Made.Finished && Made.ExitCode == 0) << Made.Output;
  struct TCase {
    const char* Encoder;
    const char* Options;
    const char* Ext;
  } Cases[] = {
      {WindowsFFmpeg, "-y -f avi -acodec mp3 ", ".avi"},
      {WindowsAmrEncoder, DefaultProfileFormats[14].DefaultOptions, ".amr"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Encoder);
    TEncoderRun Run;
    const std::string Output = Folder + "ended" + C.Ext;
    if (C.Encoder == WindowsFFmpeg) {
      ASSERT_NO_FATAL_FAILURE(StartEndless(Run, Clip, C.Options, Output));
    } else {
      WriteWholeFile(Output, "");
      Run.Start(EncoderCommandLine(Sound, C.Options, Output, WindowsFolder));
    }
    std::vector<HANDLE> Encoders;
    Run.PumpUntil([&] { return Run.Ended() || !(Encoders = OpenChildProcesses(Run.ProcessId(), C.Encoder)).empty(); });
    ASSERT_FALSE(Encoders.empty()) << Run.Output();
    Run.Terminate();
    ASSERT_NE(-1, Run.Wait());
    for (HANDLE Encoder : Encoders) {
      EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(Encoder, 5000)) << "an encoder runs on after the bridge";
      TerminateProcess(Encoder, 1);
      CloseHandle(Encoder);
    }
  }
}

// The encoder runs at the user's priority, which the program's runner gives the bridge as its class.
TEST_F(WindowsRoute, EncoderRunsAtTheBridgesPriorityClass) {
  const std::pair<uint8_t, DWORD> Priorities[] = {
      {1, IDLE_PRIORITY_CLASS}, {2, NORMAL_PRIORITY_CLASS}, {3, HIGH_PRIORITY_CLASS}};
  for (const auto& Priority : Priorities) {
    SCOPED_TRACE(Priority.second);
    TEncoderRun Run(Priority.first);
    ASSERT_NO_FATAL_FAILURE(StartEndless(Run, Clip, "-y -f avi -acodec mp3 ", Folder + "priority.avi"));
    const std::vector<HANDLE> Encoders = OpenChildProcesses(Run.ProcessId(), WindowsFFmpeg);
    ASSERT_EQ(1u, Encoders.size());
    EXPECT_EQ(Priority.second, GetPriorityClass(Encoders[0]));
    Run.Terminate();
    ASSERT_NE(-1, Run.Wait());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(Encoders[0], 5000));
    TerminateProcess(Encoders[0], 1);
    CloseHandle(Encoders[0]);
  }
}

// Under Wine the bridge takes the Windows route wherever the Linux one cannot run: in the build's program
// folder, whose Linux helpers are there, when Linux's ffmpeg is not (here: the tripwire's folder holds none).
TEST_F(WindowsRoute, TakenWhereLinuxHasNoEncoder) {
  SetEnvironmentVariableA("ORV_FFMPEG", (UnixPathOf(Folder) + "/no-such-ffmpeg").c_str());
  const std::string Output = Folder + "no-linux.mp3";
  std::string Log;
  const int Code = RunEncoder(EncoderCommandLine(Clip, DefaultProfileFormats[13].DefaultOptions, Output), Log);
  SetEnvironmentVariableA("ORV_FFMPEG", UnixPathOf(Folder + "tripwire.sh").c_str());
  ASSERT_EQ(0, Code) << Log;
  EXPECT_TRUE(EndsWithClosingReport(Log)) << Log;
  EXPECT_EQ("", DecodeComplaints(Output));
}

// A copy of the bridge and the encoder's files of the Windows folder, shared libraries among them, in a new
// folder under the temporary folder named with Prefix; empty where it cannot be made.
std::string CopyOfTheWindowsFolder(const char* Prefix) {
  const std::string Copy = MakeScratchFolder(Prefix);
  if (Copy.empty() || !CopyFileA((WindowsFolder + "avcore.dll").c_str(), (Copy + "avcore.dll").c_str(), FALSE) ||
      !CreateDirectoryA((Copy + WindowsEncoderFolder).c_str(), nullptr))
    return std::string();
  WIN32_FIND_DATAA Found;
  HANDLE Find = FindFirstFileA((EncoderFile(WindowsFolder, "*")).c_str(), &Found);
  if (Find == INVALID_HANDLE_VALUE) return std::string();
  do {
    if (!(Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      CopyFileA(EncoderFile(WindowsFolder, Found.cFileName).c_str(), EncoderFile(Copy, Found.cFileName).c_str(), FALSE);
  } while (FindNextFileA(Find, &Found));
  FindClose(Find);
  return Copy;
}

// A copy of the Windows folder that lost a program of the encoder: a conversion that needs it fails at once
// with exit code 1 and one line that names it and says what to do; nothing is written.
TEST_F(WindowsRoute, AMissingEncoderProgramSaysWhy) {
  const std::string Copy = CopyOfTheWindowsFolder("orv-windows-copy-");
  ASSERT_FALSE(Copy.empty());
  struct TCase {
    const char* Missing;
    const char* Options;
    const char* Ext;
  } Cases[] = {
      {WindowsAmrEncoder, DefaultProfileFormats[14].DefaultOptions, ".amr"},
      {WindowsFFprobe, DefaultProfileFormats[0].DefaultOptions, ".avi"},
      // Without it the Linux route would run where Linux has an ffmpeg: here it has none.
      {WindowsFFmpeg, DefaultProfileFormats[0].DefaultOptions, ".avi"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Missing);
    ASSERT_TRUE(DeleteFileA(EncoderFile(Copy, C.Missing).c_str()));
    if (C.Missing == WindowsFFmpeg) SetEnvironmentVariableA("ORV_FFMPEG", (UnixPathOf(Folder) + "/no-such-ffmpeg").c_str());
    const std::string Output = Folder + "missing" + C.Ext;
    WriteWholeFile(Output, "");
    std::string Log;
    EXPECT_EQ(1, RunEncoder(EncoderCommandLine(Clip, C.Options, Output, Copy), Log)) << Log;
    std::vector<std::string> Naming;
    for (const std::string& Line : ConsoleLines(Log))
      if (Line.find(C.Missing) != std::string::npos) Naming.push_back(Line);
    ASSERT_EQ(1u, Naming.size()) << Log;
    EXPECT_EQ(0u, Naming[0].find("avcore: ")) << Naming[0];
    EXPECT_NE(std::string::npos, Naming[0].find("\"" + EncoderFile(Copy, C.Missing) + "\" is missing")) << Naming[0];
    EXPECT_NE(std::string::npos, Naming[0].find("Copy the whole program folder again")) << Naming[0];
    EXPECT_FALSE(EndsWithClosingReport(Log)) << Log;
    EXPECT_EQ("", ReadWholeFile(Output));
  }
  SetEnvironmentVariableA("ORV_FFMPEG", UnixPathOf(Folder + "tripwire.sh").c_str());
  RemoveScratchFolder(Copy + WindowsEncoderFolder + "\\");
  RemoveScratchFolder(Copy);
}

// The level marks are asked of the encoder, not assumed: an ffmpeg that takes them, and one that refuses
// them as releases from before 2018 do (a stand-in in front of the Windows encoder, which refuses as such a
// release does), convert alike, in one step and in several, their end heard; where a run fails, the
// encoder's own words say why, as the program reads a failure (unindented).
TEST_F(WindowsRoute, LevelMarksAreAskedOfTheEncoder) {
  const std::string Copy = CopyOfTheWindowsFolder("orv-windows-old-");
  ASSERT_FALSE(Copy.empty());
  ASSERT_TRUE(MoveFileA(EncoderFile(Copy, WindowsFFmpeg).c_str(), EncoderFile(Copy, "real-ffmpeg.exe").c_str()));
  ASSERT_TRUE(CopyFileA((std::string(ORV_BUILD_DIR) + "tools\\old-encoder.exe").c_str(), EncoderFile(Copy, WindowsFFmpeg).c_str(), FALSE));
  const std::string Refusal = "Invalid loglevel \"level+";
  // The stand-in refuses as such a release does.
  std::string Refused;
  ASSERT_EQ(1, RunEncoder("\"" + EncoderFile(Copy, WindowsFFmpeg) + "\" -loglevel level+warning -version", Refused));
  ASSERT_EQ(0u, Refused.find(Refusal)) << Refused;
  const struct {
    const char* Name;
    std::string Folder;
  } Encoders[] = {{"an encoder that takes the level marks", WindowsFolder}, {"one that refuses them", Copy}};
  for (const auto& E : Encoders) {
    SCOPED_TRACE(E.Name);
    for (const TFormatCase* F : {&DefaultProfileFormats[13], &DefaultProfileFormats[2]}) {
      SCOPED_TRACE(F->Ext);
      const std::string Output = Folder + "levels" + F->Ext;
      WriteWholeFile(Output, "");
      std::string Log;
      ASSERT_EQ(0, RunEncoder(EncoderCommandLine(Clip, DefaultProfileOptions(*F, Folder), Output, E.Folder), Log)) << Log;
      EXPECT_TRUE(EndsWithClosingReport(Log)) << Log;
      EXPECT_EQ(std::string::npos, Log.find(Refusal)) << Log;
      EXPECT_EQ("", DecodeComplaints(Output));
      EXPECT_NEAR(3000, LengthMs(Output), 500);
    }
    const std::string Output = Folder + "levels-none.mp3";
    WriteWholeFile(Output, "");
    std::string Log;
    EXPECT_NE(0, RunEncoder(EncoderCommandLine(Folder + "nothere.avi", DefaultProfileFormats[13].DefaultOptions, Output, E.Folder), Log));
    std::vector<std::string> Why;
    for (const std::string& Line : ConsoleLines(Log))
      if (IsEncoderErrorLine(Line) && Line.find("nothere.avi") != std::string::npos) Why.push_back(Line);
    EXPECT_FALSE(Why.empty()) << Log;
    EXPECT_FALSE(EndsWithClosingReport(Log)) << Log;
  }
  RemoveScratchFolder(Copy + WindowsEncoderFolder + "\\");
  RemoveScratchFolder(Copy);
}

}  // namespace

namespace {

// A process that has ended, as the system told it apart.
TProcessIdentity EndedProcess() {
  STARTUPINFOA Startup = {};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Process = {};
  std::string Line = "cmd.exe /c exit 0";
  if (!CreateProcessA(nullptr, &Line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &Startup, &Process))
    return {};
  WaitForSingleObject(Process.hProcess, 60000);
  const TProcessIdentity Ended = ProcessIdentityOf(Process.hProcess);
  CloseHandle(Process.hProcess);
  CloseHandle(Process.hThread);
  return Ended;
}

// A work folder under the temporary folder as a bridge names it (after the prefix: Owner), holding Files.
std::string MakeWorkFolder(const std::string& Owner, const std::vector<std::string>& Files) {
  char Temp[MAX_PATH];
  GetTempPathA(MAX_PATH, Temp);
  const std::string Folder = std::string(Temp) + "avcore-" + Owner + "-" + std::to_string(GetTickCount()) + "\\";
  CreateDirectoryA(Folder.c_str(), nullptr);
  for (const std::string& File : Files) WriteWholeFile(Folder + File, "sound");
  return Folder;
}

}  // namespace

// The work folder of a bridge that was ended from outside (its decoded sound may be large) goes when the
// next conversion starts, also where the system has given the bridge's process id to another process
// since; the folder of a bridge that runs, one holding anything but a run's files, and one that names
// no owner stay as they are.
TEST_F(WindowsRoute, WorkLeftByAnEndedBridgeGoes) {
  const TProcessIdentity Ended = EndedProcess();
  ASSERT_NE(0u, Ended.Id);
  const TProcessIdentity Running = OwnProcessIdentity();
  TProcessIdentity Reused = Running;  // this process's id, of a bridge that had it before
  Reused.Created -= 10000000;
  const struct {
    const char* Case;
    std::string Owner;
    std::vector<std::string> Files;
    bool Goes;
  } Cases[] = {
      {"ended", ProcessIdentityText(Ended), {"audio.pcm", "audio.amr"}, true},
      {"its id now another process's", ProcessIdentityText(Reused), {"audio.pcm"}, true},
      {"running", ProcessIdentityText(Running), {"audio.pcm"}, false},
      {"ended, with another file", ProcessIdentityText(Ended), {"audio.pcm", "notes.txt"}, false},
      {"no owner in its name", "notes", {"audio.pcm"}, false},
  };
  std::vector<std::string> Folders;
  for (const auto& C : Cases) Folders.push_back(MakeWorkFolder(C.Owner, C.Files));
  const std::string Output = Folder + "sweep.mp3";
  std::string Log;
  ASSERT_EQ(0, RunEncoder(EncoderCommandLine(Clip, DefaultProfileFormats[13].DefaultOptions, Output, WindowsFolder), Log)) << Log;
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(Cases[I].Case);
    EXPECT_EQ(!Cases[I].Goes, DirectoryExists(Folders[I]));
    for (const std::string& File : Cases[I].Files) EXPECT_EQ(!Cases[I].Goes, FileExists(Folders[I] + File)) << File;
    if (!Cases[I].Goes) RemoveScratchFolder(Folders[I]);
  }
}

// Where the program's runner cannot put the bridge in a job (Windows 7, the program inside a job that
// takes no second one), no job ends the bridge with the program: the bridge takes the end of its input,
// as the program ends, for a stop, and ends after its encoder.
TEST_F(WindowsRoute, NoEncoderOutlivesTheProgramWhereNoJobTakesTheBridge) {
  const std::string Output = Folder + "untied.avi";
  WriteWholeFile(Output, "");
  std::string Line = EncoderCommandLine(Clip, "-y -f avi -acodec mp3 ", Output, WindowsFolder);
  Line.replace(Line.find(" -i "), 4, " -stream_loop -1 -re -i ");  // endless, at the clip's pace
  TTestProgram Program;
  ASSERT_EQ("", Program.Start(TProgramEnd::Killed, Line, true));
  std::vector<HANDLE> Encoders;
  for (int Tenths = 0; Tenths < 1200 && Encoders.empty() && Program.EncoderRunning(); ++Tenths, Sleep(100))
    Encoders = OpenChildProcesses(Program.EncoderId(), WindowsFFmpeg);
  ASSERT_EQ(1u, Encoders.size());
  ASSERT_TRUE(Program.End());
  // Far above the moments it takes: guards, not timing checks.
  EXPECT_TRUE(Program.EncoderEndsWithin(60000)) << "the bridge runs on";
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(Encoders[0], 60000)) << "ffmpeg runs on";
  TerminateProcess(Encoders[0], 1);
  CloseHandle(Encoders[0]);
}
