// What the encoder bridge does with a command line, apart from running it: splitting it, translating
// the options that ffmpeg 5.1 no longer takes or reads differently, planning the programs to run,
// and translating ffmpeg's console lines back into the shape the program parses.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef std::vector<std::string> TArgs;

// Splits a command line the way the C runtime does (blanks separate, double quotes group,
// backslashes escape only before a double quote, the two bytes of a character of a double-byte code
// page stay together).
TArgs SplitCommandLine(const std::string& Line);
// The command line that gives a Windows program exactly Args, as the C runtime and CommandLineToArgvW
// split it: an argument that is empty or holds a blank or a double quote goes in double quotes, a
// double quote is escaped, and so are the backslashes before it (or before the closing quote). A
// two-byte character of the code page stays whole: its second byte is no backslash.
std::string WindowsCommandLine(const TArgs& Args);

// ---- which encoder runs ----
// The bridge runs Debian's ffmpeg where the program runs under Wine on Linux (the Linux route), and the
// Windows encoder of the program folder's "encoder" subfolder otherwise (the Windows route): on Windows,
// and under Wine wherever the Linux route cannot run.
enum class TRoute { Linux, Windows };
struct TRouteFacts {
  bool UnderWine = false;       // Linux programs can be run beside this one
  bool LinuxFFmpeg = false;     // the ffmpeg the Linux route would run is there
  bool LinuxHelpers = false;    // the program folder holds the Linux route's helpers
  bool WindowsEncoder = false;  // the program folder holds the Windows encoder
};
// The Linux route where it can run: under Wine, with its ffmpeg, and with its helpers or without a
// Windows encoder to take over (it then says what the missing helper costs). Else the Windows route,
// which says what is missing where it cannot run either.
TRoute ChooseRoute(const TRouteFacts& Facts);
// The program folder's subfolder that holds the Windows encoder's programs.
constexpr char WindowsEncoderFolder[] = "encoder";
constexpr char WindowsFFmpeg[] = "ffmpeg.exe";
constexpr char WindowsFFprobe[] = "ffprobe.exe";
constexpr char WindowsAmrEncoder[] = "orvane-amrenc.exe";
// Why a run fails where a program of the Windows encoder (What: "the encoder", "the AMR encoder") is
// missing from the program folder, with what cannot be made without it and what the user can do.
std::string MissingFromProgramFolder(const std::string& What, const std::string& WindowsPath,
                                     const std::string& WhatCannotBeMade);

// One line of the translation table. Value null: any value; Value "" : the option takes no value.
// NewOption null: the option (with its value) is dropped. NewValue null: the value is kept
// (made kbit/s when KbitWhenBare and it is a bare number below 1000).
struct TOptionRule {
  const char* Option;
  const char* Value;
  const char* NewOption;
  const char* NewValue;
  bool KbitWhenBare;
};
extern const TOptionRule OptionRules[];
extern const size_t OptionRuleCount;

// Applies the table. The value after "-i" and the output path (a last argument that is no option)
// are never touched.
TArgs TranslateOptions(const TArgs& Args);

// The older encoder's "-sameq" (keep the source's quality) is gone from ffmpeg. In translated
// arguments it becomes the video codec's constant-quality mode at its highest quality, and the line's
// video bit rate is dropped; with a codec that has no such mode, or none named, it is only dropped.
void TranslateSameQuality(TArgs& Args);

// ---- the program's DirectShow script ----
// With the DirectShow option (or for a script source) the program hands the encoder a script made
// from its template instead of the source: one statement DirectShowSource("<source path>"). ffmpeg
// reads no such scripts, so the bridge hands it the source named in the script.

// Whether Path names a script (".avs", any letter case).
bool IsScriptFile(const std::string& Path);
// The source that a script of exactly the template's form names; empty for any other script.
std::string DirectShowScriptSource(const std::string& Text);

// ---- fitting the request to what the encoders take ----
// Some encoders refuse frame sizes, frame rates, sample rates or channel counts that a source may
// bring (or a profile may ask for). The bridge moves such a value to the nearest one the encoder
// takes and says so; values a profile leaves to the source are looked up in the source first.

struct TSourceInfo {
  bool Known = false;               // the source was looked up: Video and Audio say what it holds
  bool Video = false, Audio = false;
  int Width = 0, Height = 0;  // 0: unknown, or no video
  double FrameRate = 0;
  int SampleRate = 0, Channels = 0;  // 0: unknown, or no sound
  // The source as ffmpeg's description of it shows it, as ffprobe gives it: the demuxer's names
  // ("mov,mp4,m4a,3gp,3g2,mj2"), the length and the start in microseconds (none: unknown) and the bit
  // rate in bit/s (0: unknown).
  std::string FormatName;
  std::optional<long long> DurationUs, StartUs;
  long long BitRate = 0;
};
// The arguments of ffprobe (default output format, no keys) that ParseProbeOutput reads, FFprobe first.
TArgs ProbeArgs(const std::string& FFprobe, const std::string& Input);
// The same as a /bin/sh command, which looks at a file only (it fails for a pipe or a device).
std::string ProbeCommand(const std::string& FFprobe, const std::string& InputUnix);
// The first video stream's size and rate, the first audio stream's rate and channels, and the
// source's duration.
TSourceInfo ParseProbeOutput(const std::string& Text);
// The lines of ffmpeg's description of its input that the program reads, in ffmpeg's own form, from what
// ffprobe found of the source: "Input #0, avi, from 'C:\in\clip.avi':" and "  Duration: 00:00:03.00,
// start: 0.000000, bitrate: 1205 kb/s" (see MarkedLogLevel). Source is the source's path as the program
// gave it. Empty where the source was not looked up.
std::string InputDescription(const std::string& Source, const TSourceInfo& Info);
// The head line of ffmpeg's description of an output, which the program reads: "Output #0, to 'C:\out\a.mp4':".
std::string OutputDescription(const std::string& Output);
// Why the output cannot be made from a known source, for the user ("the source has no sound stream,
// and MP3 files hold only sound: ..."); empty when it can: the output holds only sound and the
// source has none, the profile leaves out the sound and the source has no picture, or the source
// has neither.
std::string CannotConvert(const TArgs& Args, const TSourceInfo& Source);
// Moves refused values of translated arguments to the nearest accepted ones (adding -s, -r, -ar or
// -ac before the output where a value came from the source); one note per change. A codec that the
// container cannot hold becomes the one it holds for that choice (MS-MPEG4 in 3GP and MOV: MPEG-4 Part 2),
// and a PSP file without sound (none asked for, or none in the source) is written as plain MP4, each
// with a note. A picture written to a QuickTime-family container also loses any cover flag
// (-disposition:v 0), without a note.
std::vector<std::string> FitToEncoders(TArgs& Args, const TSourceInfo& Source);

// The Windows encoder is built from the sources that the machine's Debian mirror serves, and an external
// encoder whose source it did not serve is left out (the build says which). A choice that asks for such
// an encoder (in translated arguments) is made with ffmpeg's own encoder of the same standard, under
// the left-out encoder's code, with a note: Xvid's MPEG-4 Part 2 video by ffmpeg's MPEG-4 encoder,
// tagged XVID in an AVI file. Lacking: the encoders (ffmpeg's names) that the encoder lacks.
std::vector<std::string> StandInForLackingEncoders(TArgs& Args, const std::vector<std::string>& Lacking);
// The external encoders that translated arguments ask for and that a build may lack (those with a
// stand-in): what a route asks its encoder about before it runs.
std::vector<std::string> EncodersThatMayBeLacking(const TArgs& Args);
// The names of Asked that ffmpeg's listing of its encoders ("ffmpeg -hide_banner -encoders": a legend,
// a line of dashes, then a line per encoder, its flags and its name) does not hold. A text that holds no
// such listing (a run that failed or was cut short) says nothing lacks: the run itself then says what
// is wrong.
std::vector<std::string> EncodersNotListed(const std::string& Listing, const std::vector<std::string>& Asked);

// Forms of output that the program's formats need and ffmpeg does not choose by itself, added to
// translated arguments that do not ask for others: the video codec's 8-bit picture (-pix_fmt; 4:2:0
// wherever the codec takes it, as the older encoder gave it), whatever the source's depth and chroma;
// and for a WAV file that may pass 4 GiB, room for the 64-bit header (-rf64 auto). Output of sound only
// gets no picture form.
//
// The sizes in a WAV header are 32-bit. With room for the 64-bit ones, ffmpeg writes a 36-byte "JUNK"
// chunk between "WAVE" and "fmt ", which becomes the "ds64" chunk of an RF64 file once the file
// outgrows 4 GiB; but players that expect "fmt " at byte 12, as many small ones do, misread such a
// file. So the room is kept only when the file may pass 4 GiB: by its length (the source's, or the
// time range's, -t, when shorter) and its bytes a second (rate, channels and sample size, from the
// options or the source), with a margin of twice that size, since a source may state a length well
// short of its real one. When any of them is unknown the room is kept: a file past 4 GiB with the
// 32-bit header is damaged for good, the room only costs those small players.
void SetOutputForms(TArgs& Args, const TSourceInfo& Source = TSourceInfo());

// A program of the program folder that a run needs, and why the run fails where it cannot be run
// (a copy of the folder made with Windows tools drops its run bit).
struct TNeededProgram {
  std::string Path;    // Linux path
  std::string Reason;  // for the user, as Error is
};

// The programs to run, in order; each step's first element is the program.
struct TBridgePlan {
  std::vector<TArgs> Steps;
  std::string Error;   // non-empty: the command line cannot be run
  int NiceChange = 0;  // added to the nice value of every step (NiceChangeOfClass)
  std::string Output;     // the file the run writes (the final output, whatever the step writes)
  std::string WriteLock;  // path of orvane-writelock, under which every step runs where it can be run; empty: none
  std::vector<TNeededProgram> Needed;  // looked at before the first step starts
  std::string WorkDir;  // the folder of its intermediate files, as the steps name it; empty: none
};

// The change of the nice value that gives the programs of a run the priority of the bridge's Windows
// priority class: idle and below normal lower it, above normal, high and realtime raise it, normal
// and unknown classes keep it.
int NiceChangeOfClass(unsigned long PriorityClass);

// The files that a run of the AMR route writes to its work folder on the way to its output: the
// decoded sound, and the encoded sound a container takes.
constexpr const char* IntermediateFiles[] = {"audio.pcm", "audio.amr"};

// ---- what the program reads of ffmpeg ----
// ffmpeg prints the tags of its sources as they are, line breaks included (names and values, chapter and
// stream titles, attachments' names), in its description of the input and the output, at its "info"
// level. A tag may hold any text, also a line that reads as ffmpeg's own words: that the run failed, that
// its output will be broken, its closing report, its progress. So every ffmpeg step runs at the level
// MarkedLogLevel: ffmpeg prints no description, only its warnings and errors, each marked with its level
// (the mark is taken off as the line is relayed; a line without one continues the message before it and
// is relayed indented, as the program reads a description), and its progress lines (-stats). Its end it
// writes as keys to its standard output (-progress pipe:1: keys and numbers, which no tag reaches, in a
// stream that carries nothing else where the output is a file): "progress=end" once it has reached the end
// of its run, by itself or by its stop key. The route reads that stream apart from the console, through a
// pipe it holds (the Windows route), or with each line behind ProgressMark in the run's log (the Linux
// route's script), so that no disk's room decides whether a run's end is heard. What the program reads of
// the descriptions, the bridge says itself: the input and its length from ffprobe's keys
// (InputDescription), the output at the start of each step (OutputDescription), and the end of the step
// that writes the output, once it has ended (BridgeFinishedReport, EncoderLines.h).
//
// An ffmpeg that cannot mark levels (releases before 2018 refuse "level+" and end at once) runs at
// PlainLogLevel, its lines relayed as they are: each route asks its ffmpeg once a run (LevelMarksQuestion,
// FitAndPlan), and the plan gives every ffmpeg step the level that the answer allows.
constexpr char MarkedLogLevel[] = "level+warning";
constexpr char PlainLogLevel[] = "warning";
// The command that tells whether an ffmpeg marks levels: it ends with 0 where it does, and prints nothing.
TArgs LevelMarksQuestion(const std::string& FFmpeg);
// Whether Name is one of the files that a run writes to its work folder: its intermediate files.
bool IsRunWorkFile(const std::string& Name);
// Whether the keys of an ffmpeg's progress stream say that it reached the end of its run: its last block
// ends in "progress=end".
bool ProgressSaysEnd(const std::string& Text);
// The mark before each line of an ffmpeg step's progress stream in the Linux route's log: a control
// character, which ffmpeg prints in no console line (it writes a "?" for each), so that no line of the
// console reads as a progress key, wherever the two streams' writes fall between each other.
constexpr char ProgressMark[] = "\x02";

struct TPlanContext {
  std::string FFmpeg;      // program name or path of ffmpeg
  std::string AmrEncoder;  // path of the native AMR encoder
  std::string WorkDir;     // a folder for intermediate files, with a trailing slash
  std::string AmrEncoderCannotRun;  // the reason a run that needs the AMR encoder fails where it cannot be run
  // ffmpeg reads its stop key ("q") on its standard input, which the route passes on; else it gets
  // -nostdin and the route stops it by a signal.
  bool KeysOnInput = false;
  // The external encoders that the route's ffmpeg lacks (StandInForLackingEncoders).
  std::vector<std::string> LackingEncoders;
  // The route's ffmpeg marks the levels of its lines (LevelMarksQuestion): its steps get MarkedLogLevel,
  // else PlainLogLevel.
  bool LevelsMarked = true;
  // Makes the folder for a run's intermediate files (with a trailing slash), where a plan needs one; empty,
  // with the reason for the user in Why, where it cannot be made. Unset: WorkDir is that folder.
  std::function<std::string(std::string& Why)> MakeWorkDir;
};

// Why AMR sound cannot be made where the AMR encoder (WindowsPath; LinuxPath) is Missing from the
// program folder, or is there but cannot be run, and what the user can do about it.
std::string AmrEncoderCannotRun(const std::string& WindowsPath, const std::string& LinuxPath, bool Missing);

// Plans the run of translated, path-mapped arguments. ffmpeg has no AMR encoder: AMR audio is
// decoded to 16-bit mono PCM by ffmpeg, encoded by the AMR encoder, and, in a container with video,
// muxed by ffmpeg as a copied stream; a source known to have no sound gives such a container its
// picture alone. Such a plan needs the AMR encoder (Needed). An output that a known source cannot
// give is an error (CannotConvert). Every ffmpeg step asks for the level the context allows, its progress
// lines and its progress keys on its standard output (-progress pipe:1). The work folder is made (MakeWorkDir)
// only for a plan that writes intermediate files.
TBridgePlan PlanRun(const TArgs& Args, const TPlanContext& Context, const TSourceInfo& Source = TSourceInfo());

// Rewrites one console line of ffmpeg (without its line end) for the program's parser: times
// "time=H:MM:SS.cc" become seconds ("time=12.34"), an unknown negative time becomes
// "time=10000000000.0", and each (from, to) pair of Paths is replaced (Linux paths back to the
// Windows paths the program gave).
std::string TranslateOutputLine(const std::string& Line,
                                const std::vector<std::pair<std::string, std::string>>& Paths);

// The line that the run script writes to the log before each step: StepMark, then "N of M" (M steps in
// all), then LevelsMarked where the step is an ffmpeg that marks its lines with their levels. It begins
// with a control character, which no program's log text holds (nor any Windows path); ffmpeg prints none
// (it writes a "?" for each).
constexpr char StepMark[] = "\x01" "step ";
constexpr char LevelsMarked[] = " levels";
// The mark of the step Step, numbered Number of Count (from 1).
std::string StepMarkOf(const TArgs& Step, size_t Number, size_t Count);

// A console line in UTF-8, as ffmpeg on Windows writes it to a pipe, in the system's code page (ANSI),
// which the program reads: characters the code page lacks become "?". A line that is no UTF-8 (a tag
// in a legacy encoding, copied as it is) stays as it is.
std::string AnsiOfUtf8(const std::string& Line);

// Splits a growing stream of console output into lines ended by CR or LF, translates each complete
// line and keeps the unfinished rest for the next call; Flush hands out the rest. With Utf8 the lines
// come in UTF-8 and go out in the code page (AnsiOfUtf8), before the paths are translated.
//
// The step marks say which step the lines after them come from; they are not relayed. In their place
// goes the head line of the output's description (OutputDescription of Output, where given), so that what
// the program keeps of an output (that it will be broken, that nothing was encoded into it) is kept of the
// step that said it. The lines of a step whose levels are marked (LevelsMarked) lose their level mark;
// those without one, but for progress lines, continue the message before them and are relayed indented
// (see MarkedLogLevel). Lines before the first mark, and a step's lines before its first marked one (what
// an encoder prints before its log takes the level, its refusal of an option among it), pass as they are:
// they are the encoder's own words.
//
// A step's progress keys (MarkedLogLevel) come through FeedProgress (the Windows route: the step's standard
// output), or in the stream itself, each line behind ProgressMark (the Linux route's log), wherever it fell
// between the writes of a console line: they are taken out and never relayed. StepReachedEnd says whether
// the step marked last is the run's last and its keys said that it reached its end.
//
// The program takes a closing report (EncoderLines.h) as the sign that the run's output is complete. In a
// run of several steps only the last one writes the output, so the report of an earlier step that prints
// one (the AMR encoder) is relayed behind "avcore: step N of M: ", which no longer reads as one.
class TOutputTranslator {
public:
  explicit TOutputTranslator(std::vector<std::pair<std::string, std::string>> Paths, bool Utf8 = false,
                             std::string Output = std::string())
      : FPaths(std::move(Paths)), FUtf8(Utf8), FOutput(std::move(Output)) {}
  std::string Feed(const std::string& Chunk);
  std::string Flush();
  void FeedProgress(const std::string& Chunk);
  bool StepReachedEnd() const;

private:
  // The relayed form of one line (without its line end), marks taken in.
  std::string Relay(const std::string& Line, const std::string& End);

  std::vector<std::pair<std::string, std::string>> FPaths;
  bool FUtf8 = false;
  std::string FOutput;
  std::string FPending;
  std::string FStep;  // "N of M" of the last mark; empty before the first
  bool FLastStep = true;
  bool FLevels = false;       // the step's lines carry their levels
  bool FLevelSeen = false;    // a line of the step carried one
  std::string FKeysPending;   // the unfinished last line of the step's progress keys
  bool FKeysSaidEnd = false;  // their last "progress=" line said "end"
};

// A console line of an ffmpeg that marks its messages with their levels, for the program: the level mark
// (after the tags of the part that says it) taken off; a line without one, but for a progress line, as a
// continuation of the message before it (indented); empty lines as they are.
std::string WithoutLevelMark(const std::string& Line);

// The line that asks a running script to stop, written to its fifo Dir/alive.
constexpr char ScriptStopLine[] = "stop\n";
// The exit code of a run that a stop kept from starting a step: ffmpeg's own after a stop by a signal.
const int StoppedBeforeStepCode = 255;

// The /bin/sh script that runs the plan in Dir (a Linux folder with trailing slash): it waits until
// the bridge holds the fifo Dir/alive open (it writes its own process id to Dir/pid first) and Dir/go
// exists, appends all output to Dir/log (an ffmpeg step's progress keys, its standard output, each line
// behind ProgressMark), writes the exit code of the first failing step (or 0) to Dir/exit, and, in the
// same process group, keeps a watchdog that reads the fifo. A stop line there stops the run: every program
// of the run gets SIGTERM (ffmpeg then finishes its output and ends), no further step starts (a step kept
// from starting fails with StoppedBeforeStepCode), and the exit code is written once the running step has
// ended. The fifo's end (the bridge is gone) stops the run as well, and a second later the watchdog
// kills what is left and removes Dir and the plan's WorkDir. A run is stopped once: after a stop line the
// fifo's end sends no second TERM (ffmpeg would take it for a demand to end at once, and leave its output
// unfinished).
// The steps run with the plan's NiceChange where the system allows it (a raise needs the right to),
// else unchanged, and under the plan's WriteLock with its Output, where both are given and the lock
// program can be run when the step starts (else without it). Where a Needed program cannot be run,
// its reason goes to the log as one "avcore: " line and the run fails with exit code 1 before any step
// starts. Before each step a StepMark line goes to the log, with LevelsMarked for a step asked for
// MarkedLogLevel.
std::string BuildRunScript(const TBridgePlan& Plan, const std::string& Dir);
