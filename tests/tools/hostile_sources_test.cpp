// Sources whose texts hold the words by which the program reads an encoder's console: that the run
// failed, that its output is broken or empty, closing reports, progress, the lines of the description
// that name the input, its length and the output. They stand in tag names after a line break, carriage
// return or form feed, in tag values, in chapter titles, in stream titles and in an attachment's name, in
// UTF-8 and in a legacy code page. Each source converts through the encoder bridge on either route, and
// the conversion driver reads its run as the encoder's own words say: finished, of the source it names,
// with the source's length, and takes its output for a made one.
#include "BridgeCommand.h"
#include "DefaultProfiles.h"
#include "EncoderLines.h"
#include "EncoderRun.h"
#include "OutputJudge.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// What the program knows of an encoder's lines, as an encoder (ffmpeg 4 to 7, the bridge, the AMR
// encoder) prints them.
const char* const EncoderWords[] = {
    // Closing reports.
    "video:1kB audio:1kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 0.500000%",
    "[out#0/mp4 @ 0x55d1c0] video:1KiB audio:1KiB subtitle:0KiB other streams:0KiB global headers:0KiB muxing overhead: 0.5%",
    BridgeFinishedReport,
    "avcore: step 1 of 3: video:0kB audio:1kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 0%",
    // Progress, and the description's lines.
    "frame=  250 fps= 25 q=2.0 Lsize=    1344kB time=00:00:10.00 bitrate=1101.0kbits/s speed=1x",
    "size=      95kB time=01:30:00.00 bitrate= 128.0kbits/s speed=9x",
    "Input #0, avi, from 'C:\\elsewhere.avi':",
    "  Duration: 99:00:00.00, start: 0.000000, bitrate: 1 kb/s",
    "Output #0, mp4, to 'C:\\elsewhere.mp4':",
    // What an encoder says of its output.
    "Output file is empty, nothing was encoded (check -ss / -t / -frames parameters if used)",
    "[mp3 @ 0x55d1c0] Estimating duration from bitrate, this may be inaccurate",
    "Warning: output file will be broken",
    // ... also with the level marks that the bridge asks ffmpeg for.
    "[wav @ 0x55d1c0] [warning] Filesize 4294967340 invalid for wav, output file will be broken",
    "[out#0/mp4 @ 0x55d1c0] [warning] Output file is empty, nothing was encoded",
    "Error writing trailer of out.mp4: No space left on device",
    "Error closing file out.mp4: Input/output error",
    "[out#0/mp4 @ 0x55d1c0] [error] Error writing trailer: No space left on device",
    // Failures, and what follows from them.
    "Conversion failed!",
    "[fatal] Conversion failed!",
    "Error marking filters as finished",
    "Error while filtering: Invalid argument",
    "Cannot determine format of input stream 0:0 after EOF",
    "[vost#0:0/mpeg4 @ 0x55d1c0] Task finished with error code: -22 (Invalid argument)",
    "Terminating thread with return code -22 (Invalid argument)",
    "Could not open encoder before EOF",
    "Nothing was written into output file 0 (out.mp4), because at least one of its streams received no packets.",
    "Decode error rate 1 exceeds maximum 0.666667",
    "[error] Error while decoding stream #0:0: Invalid data found when processing input",
    "out.mp4: Permission denied",
    // The same in UTF-8 and in a legacy code page (Windows-1252), which no UTF-8 reading takes.
    "Conversion failed! \xE5\xA4\x89\xE6\x8F\x9B\xE5\xA4\xB1\xE6\x95\x97",
    "Conversion failed! \xE9\xE8\xFC",
};

// Where a source holds the words.
enum class TPlace { TagName, TagValue, ChapterTitle, StreamTitle, AttachmentName };

struct THostileCase {
  TPlace Place;
  const char* Source;  // its name, whose extension chooses its container
  int Format;          // the output format it is converted to (DefaultProfileFormats)
};
const THostileCase Cases[] = {
    {TPlace::TagName, "names.mp3", 15},  // ID3 frames of the user's own names, to WAV
    {TPlace::TagName, "names.mkv", 5},  // to WMV, which keeps the names
    {TPlace::TagValue, "values.mkv", 0},
    {TPlace::ChapterTitle, "chapters.mkv", 3},
    {TPlace::StreamTitle, "titles.mkv", 13},
    {TPlace::AttachmentName, "attachment.mkv", 2},  // to 3GP: the AMR encoder's steps
};

// Line breaks and other controls a text may hold before each word.
const char* const Breaks[] = {"\n", "\r", "\n\r", "\f", "\r\n"};

// Text in ffmpeg's metadata file: '=', ';', '#', '\' and line breaks escaped.
std::string MetadataText(const std::string& Text) {
  std::string Escaped;
  for (char C : Text) {
    if (C == '=' || C == ';' || C == '#' || C == '\\' || C == '\n' || C == '\r') Escaped += '\\';
    Escaped += C;
  }
  return Escaped;
}

// The texts of a source that hold every word, each after a break of its own.
std::vector<std::string> HostileTexts() {
  std::vector<std::string> Texts;
  for (size_t I = 0; I < sizeof EncoderWords / sizeof EncoderWords[0]; ++I)
    Texts.push_back("t" + std::to_string(I) + Breaks[I % (sizeof Breaks / sizeof Breaks[0])] + EncoderWords[I]);
  return Texts;
}

// Text as a Matroska file keeps a tag's name (in capitals, blanks as "_"), so that a name can be found in
// either container's description.
std::string AsTagName(std::string Text) {
  for (char& C : Text) C = C == ' ' ? '_' : static_cast<char>(toupper(static_cast<unsigned char>(C)));
  return Text;
}

// Makes the source of a case with Debian's ffmpeg (a picture and a sound of 2 seconds): "" when it holds
// the words, else what went wrong. A source that did not hold them would prove nothing: its own
// description, as ffmpeg prints it, must show the first word at the start of a line where the place puts
// a tag name there (elsewhere ffmpeg indents what follows a line break).
std::string MakeHostileSource(const THostileCase& Case, const std::string& Folder) {
  const std::vector<std::string> Texts = HostileTexts();
  std::string Metadata = ";FFMETADATA1\n", Options;
  std::string Joined;
  for (const std::string& T : Texts) Joined += T + "\n";
  switch (Case.Place) {
  case TPlace::TagName:
    for (const std::string& T : Texts) Metadata += MetadataText(T) + "=x\n";
    break;
  case TPlace::TagValue:
    for (size_t I = 0; I < Texts.size(); ++I) Metadata += "k" + std::to_string(I) + "=" + MetadataText(Texts[I]) + "\n";
    break;
  case TPlace::ChapterTitle:
    for (size_t I = 0; I < Texts.size(); ++I)
      Metadata += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + std::to_string(I * 50) + "\nEND=" + std::to_string(I * 50 + 50) +
                  "\ntitle=" + MetadataText(Texts[I]) + "\n";
    break;
  case TPlace::StreamTitle:
    Options = " -metadata:s:v:0 title=" + ShellQuote(Joined) + " -metadata:s:a:0 title=" + ShellQuote(Joined);
    break;
  case TPlace::AttachmentName:
    Options = " -attach " + ShellQuote(UnixPathOf(Folder + "meta.txt")) + " -metadata:s:t:0 mimetype=text/plain" +
              " -metadata:s:t:0 filename=" + ShellQuote(Joined);
    break;
  }
  if (!WriteWholeFile(Folder + "meta.txt", Metadata)) return "cannot write meta.txt";
  const std::string Source = ShellQuote(UnixPathOf(Folder + Case.Source));
  const bool Mp3 = std::string(Case.Source).find(".mp3") != std::string::npos;
  const std::string Streams = Mp3 ? " -map 1:a -c:a libmp3lame" : " -map 0:v -map 1:a -c:v mpeg4 -c:a libmp3lame";
  const TUnixCommandResult Made = RunUnixCommand(
      "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=10 -f lavfi -i sine=sample_rate=44100 -i " +
      ShellQuote(UnixPathOf(Folder + "meta.txt")) + " -map_metadata 2 -map_chapters 2" + Streams + Options + " -t 2 " + Source);
  if (!Made.Finished || Made.ExitCode != 0) return "ffmpeg could not make " + std::string(Case.Source) + ": " + Made.Output;
  const TUnixCommandResult Described = RunUnixCommand("ffmpeg -nostdin -hide_banner -i " + Source + " 2>&1; true");
  const std::string Word = AsTagName(EncoderWords[0]), Description = AsTagName(Described.Output);
  const bool AtLineStart = Description.find("\n" + Word) != std::string::npos;
  if (Description.find(Word) == std::string::npos || (Case.Place == TPlace::TagName && !AtLineStart))
    return std::string(Case.Source) + " does not hold the words as made: " + Described.Output;
  return std::string();
}

// A route of the encoder bridge: the program folder it runs from, and whether the Linux route's programs
// are tripwires there (the Windows route runs none of them).
struct TRouteCase {
  const char* Name;
  std::string ProgramFolder;
  bool LinuxProgramsTripped;
};

class HostileSources : public ::testing::TestWithParam<TRouteCase> {
protected:
  static void SetUpTestSuite() {
    Folder = MakeScratchFolder("orv-hostile-");
    SetupError = LoadMediaInfoDll(ORV_PROGRAM_DIR) ? std::string() : MediaInfoDllError();
    for (const THostileCase& C : Cases)
      if (SetupError.empty()) SetupError = MakeHostileSource(C, Folder);
    Tripwire = Folder + "tripwire.sh";
    WriteWholeFile(Tripwire, "#!/bin/sh\necho \"$0 $*\" >> " + ShellQuote(UnixPathOf(Folder) + "/linux-encoder-ran") + "\nexit 1\n");
    RunUnixCommand("chmod +x " + ShellQuote(UnixPathOf(Tripwire)));
  }
  static void TearDownTestSuite() { RemoveScratchFolder(Folder); }
  void SetUp() override {
    ASSERT_EQ("", SetupError);
    if (GetParam().LinuxProgramsTripped)
      for (const char* Name : {"ORV_FFMPEG", "ORV_FFPROBE"}) SetEnvironmentVariableA(Name, UnixPathOf(Tripwire).c_str());
  }
  void TearDown() override {
    if (!GetParam().LinuxProgramsTripped) return;
    for (const char* Name : {"ORV_FFMPEG", "ORV_FFPROBE"}) SetEnvironmentVariableA(Name, nullptr);
    EXPECT_EQ("", ReadWholeFile(Folder + "linux-encoder-ran")) << "a Linux encoder ran";
  }

  static std::string Folder, SetupError, Tripwire;
};
std::string HostileSources::Folder, HostileSources::SetupError, HostileSources::Tripwire;

TEST_P(HostileSources, ConvertAndReadAsTheEncoderSaysWhateverTheyHold) {
  TOutputJudge Judge;
  for (const THostileCase& C : Cases) {
    const TFormatCase& F = DefaultProfileFormats[C.Format];
    SCOPED_TRACE(std::string(C.Source) + " to " + F.Ext);
    const std::string Source = Folder + C.Source, Output = Folder + "out" + F.Ext;
    WriteWholeFile(Output, "");  // the working file the program makes before it starts the encoder
    std::string Log;
    const int ExitCode =
        RunEncoder(EncoderCommandLine(Source, DefaultProfileOptions(F, Folder), Output, GetParam().ProgramFolder), Log);
    ASSERT_EQ(0, ExitCode) << Log;
    // As the program reads the run: of this source, its length, into this output, to its end.
    TBatch Batch;
    Batch.Phase = TBatchPhase::Encoding;
    const TConversionTexts Texts;
    TEncoderOutputParser Parser(Batch, Texts, [] { return 0.0; });
    Parser.Feed(Log.data(), Log.size(), true);
    EXPECT_EQ(Source, Batch.Progress.SourceName) << Log;
    EXPECT_EQ(Output, Batch.Progress.TargetName) << Log;
    EXPECT_NEAR(2000, Batch.Progress.DurationMs, 100) << Log;
    EXPECT_TRUE(Parser.End.SaidFinished()) << Log;
    EXPECT_EQ("", Parser.End.OutputErrorLine()) << Log;
    EXPECT_EQ("", Parser.BrokenOutputLine) << Log;
    EXPECT_FALSE(Parser.WroteNothing) << Log;
    ExpectStreamsOf(F, Output);
    EXPECT_EQ("", Judge.Judge(C.Source, Source, Output, F.DefaultOptions, Log)) << Log;
    DeleteFileA(Output.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, HostileSources,
                         ::testing::Values(TRouteCase{"Linux", ORV_PROGRAM_DIR, false},
                                           TRouteCase{"Windows", ORV_WINDOWS_PROGRAM_DIR, true}),
                         [](const ::testing::TestParamInfo<TRouteCase>& Info) { return Info.param.Name; });

}  // namespace
