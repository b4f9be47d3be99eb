// What a failed file leaves behind: the reason taken from the encoder's lines, the message that names
// the failed files, and which output files go.
#include "ConversionFailures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConversionDriver.h"
#include "Errors.h"
#include "FileUtils.h"
#include "Strings.h"
#include "TempDir.h"

namespace {

struct LineCase {
    const char* line;
    bool error;
};

// Lines of ffmpeg 5.1, of the encoder bridge and of the old encoder, as they reach the parser.
const LineCase Lines[] = {
    {"av_interleaved_write_frame(): No space left on device", true},
    {"Error writing trailer of /tmp/x.mp4: No space left on device", true},
    {"Output file #0 does not contain any stream", true},
    {"Conversion failed!", true},
    {"/tmp/in.avi: No such file or directory", true},
    {"[mp4 @ 0x55d0] Could not find tag for codec amr_nb in stream #1, codec not currently supported in container", true},
    {"Unknown encoder 'xyz'", true},
    {"Invalid data found when processing input", true},
    {"Error while encoding: test failure", true},
    {"avcore: the source has no sound stream, and AAC files hold only sound: it cannot be converted to AAC.", true},
    {"avcore: the conversion script did not start within 20 s.", true},
    {"Error creating process : 2", true},
    // The system's reasons for an output that cannot be opened or written, after the file's name.
    {"C:\\out\\a.avi: Read-only file system", true},
    {"C:\\out\\a.avi: Permission denied", true},
    {"C:\\out\\a.avi: Operation not permitted", true},
    {"C:\\out\\a.avi: Is a directory", true},
    {"C:\\out\\a.avi: Not a directory", true},
    {"C:\\out\\a.avi: File name too long", true},
    {"C:\\out\\a.avi: Too many open files", true},
    {"C:\\out\\a.avi: Disk quota exceeded", true},
    {"av_interleaved_write_frame(): Input/output error", true},
    {"av_interleaved_write_frame(): File too large", true},
    {"Error writing trailer of /tmp/x.mp4: Stale file handle", true},
    // Lines of a good run.
    {"frame=   25 fps=0.0 q=2.0 Lsize=     100kB time=1.00 bitrate= 819.2kbits/s speed=2.1x", false},
    {"size=      32kB time=2.00 bitrate= 131.1kbits/s error=0", false},
    {"Codec AVOption b (set bitrate) specified for output file #0 (x.mp3) has not been used for any stream.", false},
    {"[swscaler @ 0x5] deprecated pixel format used, make sure you did set range correctly", false},
    {"avcore: the rv10 encoder takes only frame sizes in multiples of 16: 161x121 is encoded as 160x128.", false},
    {"video:60kB audio:24kB global headers:0kB muxing overhead 1.234567%", false},
    // ffmpeg 5.1's statistics when nothing was written (a time range past the end).
    {"video:0kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown", false},
    // Names and titles may hold any word: the headers and the indented lines below them say nothing.
    {"Input #0, avi, from 'C:\\in\\Error movie.avi':", false},
    {"Output #0, mp4, to '/tmp/cannot fail.mp4':", false},
    {"    title           : Unknown error", false},
    {"  Stream #0:1: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s (invalid)", false},
    {"", false},
    {"   ", false},
};

TEST(EncoderErrorLines, AreTheLinesThatSayWhyARunFailed)
{
    for (const LineCase& c : Lines) EXPECT_EQ(c.error, IsEncoderErrorLine(c.line)) << "\"" << c.line << "\"";
}

TEST(EncoderErrorLines, TheWatchKeepsTheLastLineThatSaidWhy)
{
    TEncoderErrorWatch watch;
    watch.See("Press [q] to stop, [?] for help");
    EXPECT_EQ("", watch.LastErrorLine());
    watch.See("[mpeg4 @ 0x1] Invalid and inefficient vfw-avi packed B frames detected");
    watch.See("frame=   10 fps=0.0 q=2.0 size=  100kB time=0.40 bitrate=2048.0kbits/s");
    watch.See("av_interleaved_write_frame(): No space left on device");
    watch.See("Error writing trailer of /out/a.mp4: No space left on device  ");
    watch.See("video:60kB audio:24kB global headers:0kB muxing overhead 1.234567%");
    watch.See("Conversion failed!");  // says nothing new: the line before it stands
    EXPECT_EQ("Error writing trailer of /out/a.mp4: No space left on device", watch.LastErrorLine());
    watch.Clear();
    EXPECT_EQ("", watch.LastErrorLine());
    watch.See("Conversion failed!");  // the only word there is
    EXPECT_EQ("Conversion failed!", watch.LastErrorLine());
}

// What ffmpeg 5.1 prints for a download cut in its first picture, through the encoder bridge: the line
// that says what went wrong comes before those that only follow from it.
TEST(EncoderErrorLines, LinesThatFollowFromAFailureNeverHideItsCause)
{
    const char* const cutDownload[] = {
        "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x5610ada79900] Packet corrupt (stream = 0, dts = -1024).",
        "[h264 @ 0x5610ada7ae00] Invalid NAL unit size (685 > 64).",
        "[h264 @ 0x5610ada7ae00] Error splitting the input into NAL units.",
        "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x5610ada79900] Could not find codec parameters for stream 0 (Video: h264 "
        "(avc1 / 0x31637661), none, 320x240, 36 kb/s): unspecified pixel format",
        "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'C:\\in\\cut.mp4':",
        "Stream mapping:",
        "C:\\in\\cut.mp4: corrupt input packet in stream 0",
        "[h264 @ 0x5610adaae380] Error splitting the input into NAL units.",
        "Error while decoding stream #0:0: Invalid data found when processing input",
        "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x5610ada79900] stream 0, offset 0x316a: partial file",
        "Cannot determine format of input stream 0:0 after EOF",
        "Error marking filters as finished",
        "Conversion failed!",
    };
    TEncoderErrorWatch watch;
    for (const char* line : cutDownload) watch.See(line);
    EXPECT_EQ("Error while decoding stream #0:0: Invalid data found when processing input", watch.LastErrorLine());

    // ffmpeg 7.1 on the same download: each part of the run that the failure reaches reports its own end,
    // behind tags that name nothing the user knows.
    const char* const cutDownload71[] = {
        "[h264 @ 0x55611217a000] Error splitting the input into NAL units.",
        "[vist#0:0/h264 @ 0x5561121cadc0] [dec:h264 @ 0x5561121d6080] Decoding error: Invalid data found when "
        "processing input",
        "[vist#0:0/h264 @ 0x5561121cadc0] [dec:h264 @ 0x5561121d6080] Decode error rate 1 exceeds maximum 0.666667",
        "[vist#0:0/h264 @ 0x5561121cadc0] [dec:h264 @ 0x5561121d6080] Task finished with error code: -1145393733 "
        "(Error number -1145393733 occurred)",
        "[vist#0:0/h264 @ 0x5561121cadc0] [dec:h264 @ 0x5561121d6080] Terminating thread with return code "
        "-1145393733 (Error number -1145393733 occurred)",
        "[vf#0:0 @ 0x55611218c580] Task finished with error code: -1094995529 (Invalid data found when processing "
        "input)",
        "[vf#0:0 @ 0x55611218c580] Terminating thread with return code -1094995529 (Invalid data found when "
        "processing input)",
        "[af#0:1 @ 0x55aac2a6b6c0] No filtered frames for output stream, trying to initialize anyway.",
        "[vost#0:0/libx264 @ 0x5561121d6440] Cannot determine format of input 0:0 after EOF",
        "[vost#0:0/libx264 @ 0x5561121d6440] Could not open encoder before EOF",
        "[vost#0:0/libx264 @ 0x5561121d6440] Task finished with error code: -22 (Invalid argument)",
        "[vost#0:0/libx264 @ 0x5561121d6440] Terminating thread with return code -22 (Invalid argument)",
        "[out#0/mp4 @ 0x55611217d640] Nothing was written into output file, because at least one of its streams "
        "received no packets.",
        "frame=    0 fps=0.0 q=0.0 Lsize=       0KiB time=N/A bitrate=N/A speed=N/A",
        "[aac @ 0x55aac29dfc00] Qavg: nan",
        "Conversion failed!",
    };
    watch.Clear();
    for (const char* line : cutDownload71) watch.See(line);
    EXPECT_EQ("Decoding error: Invalid data found when processing input", watch.LastErrorLine());

    // Each consequential line, alone, is still the only word there is; after a cause, never.
    for (const char* consequence : {"Error marking filters as finished", "Error while filtering: Invalid argument",
                                    "Cannot determine format of input stream 0:0 after EOF", "Conversion failed!"}) {
        SCOPED_TRACE(consequence);
        EXPECT_TRUE(IsGenericFailureLine(consequence));
        watch.Clear();
        watch.See(consequence);
        EXPECT_EQ(consequence, watch.LastErrorLine());
        watch.See("av_interleaved_write_frame(): No space left on device");
        watch.See(consequence);
        watch.See("video:0kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown");
        EXPECT_EQ("av_interleaved_write_frame(): No space left on device", watch.LastErrorLine());
    }
    EXPECT_FALSE(IsGenericFailureLine("Error while decoding stream #0:0: Invalid data found when processing input"));
}

// An encoder's closing report: the statistics it prints at every end it reaches by itself, in the forms
// of the old encoder, of ffmpeg 5.1 and of newer ffmpeg (with its output's tag first), at the start of the
// line. Nothing else is one, whatever it says of statistics or overheads: not a source's tag that the
// encoder lists, indented, under its output (a tag's name may be any text), nor a line of another step.
TEST(EncoderClosingReport, IsTheStatisticsLineInEachEncodersForm)
{
    const struct {
        const char* line;
        bool report;
    } cases[] = {
        {"video:60kB audio:24kB global headers:0kB muxing overhead 1.234567%", true},
        {"video:1250kB audio:94kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 0.513227%", true},
        {"video:0kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown", true},
        {"[out#0/mp4 @ 0x55d1c0] video:1250KiB audio:94KiB subtitle:0KiB other streams:0KiB global headers:0KiB "
         "muxing overhead: 0.513227%",
         true},
        {"video:60kB audio:24kB global headers:0kB muxing overhead 1.234567%  ", true},
        {"  video:60kB audio:24kB global headers:0kB muxing overhead 1.234567%", false},
        {"    video:100kB audio:10kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 1.0%", false},
        {"\tvideo:1kB audio:1kB global headers:0kB muxing overhead 1%", false},
        {"[mp4 @ 0x55d1c0] video:1kB audio:1kB global headers:0kB muxing overhead 1%", false},
        {"VIDEO:1kB AUDIO:1kB global headers:0kB muxing overhead 1%", false},
        {"frame=  250 fps=0.0 q=-1.0 Lsize=    1344kB time=00:00:10.00 bitrate=1101.1kbits/s speed=20x", false},
        {"avcore: step 1 of 2: video:0kB audio:100kB global headers:0kB muxing overhead: 0.1%", false},
        {"[libx264 @ 0x55d1] kb/s:1024.30", false},
        {"video:60kB audio:24kB", false},
        {"muxing overhead: 0.5%", false},
        {"[out#0/mp4 @ 0x55d1c0 video:1250KiB muxing overhead: 0.5%", false},
        {"Input #0, avi, from 'C:\\in\\video: muxing overhead.avi':", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.report, IsClosingReportLine(c.line)) << "\"" << c.line << "\"";
}

// An encoder's end: its exit code, whether it reported that it finished, whether a writer outlived it,
// why its output could not be read, its last line that said an error.
TEncoderEnd EndOf(DWORD exitCode, bool report, bool writer = false, const std::string& readerError = "",
                  const std::string& errorLine = "")
{
    TEncoderEnd end;
    end.ExitCode = exitCode;
    end.SaidFinished = report;
    end.WriterOutlived = writer;
    end.ReaderError = readerError;
    end.ErrorLine = errorLine;
    return end;
}
// The same, where it said that its output failed as it finished.
TEncoderEnd WithOutputError(TEncoderEnd end, const std::string& line)
{
    end.OutputErrorLine = line;
    return end;
}
// The same, it or its writer not seen to end.
TEncoderEnd StillWriting(TEncoderEnd end)
{
    end.StillWriting = true;
    return end;
}
// The same, with the output's disk full as it ended.
TEncoderEnd OnAFullDisk(TEncoderEnd end)
{
    end.OutputDiskFull = true;
    return end;
}
// The same, stopped by the user before it said that it finished; `reached`: its position had reached
// the length asked.
TEncoderEnd StoppedBy(TEncoderEnd end, bool reached)
{
    end.StopAsked = true;
    end.ReachedItsEnd = reached;
    return end;
}

// The one judgement of an encoder's end, and its words: a run finished only where the encoder said so,
// ended with 0 and said no failure of its output as it finished. An exit code of 0 alone is no proof (a
// terminated program under Wine ends with it), a writer that outlived it or a signal's code says it was
// ended early, whatever else it said, and a code is given only where it tells something. A run the user
// stopped is stopped, unless it finished all that was asked.
TEST(EncoderEnd, FinishedOnlyOnTheEncodersOwnWord)
{
    const std::string early = "The encoder was ended before it finished";
    const std::string noReport = "The encoder ended without reporting that it had finished.";
    const std::string diskFull = "Error writing trailer of out.mp4: No space left on device";
    const std::string full = "The output folder's disk is full: " + SystemReason(ERROR_DISK_FULL) + " The encoder said: ";
    const struct {
        const char* what;
        TEncoderEnd end;
        TEndKind kind;
        std::string reason;
    } cases[] = {
        {"its report and 0", EndOf(0, true), TEndKind::Finished, ""},
        {"0 without its report", EndOf(0, false), TEndKind::EndedEarly, noReport},
        {"0 without its report, after a line that said an error",
         EndOf(0, false, false, "", "Error while decoding stream #0:1: Invalid data found when processing input"),
         TEndKind::EndedEarly, noReport},
        {"its report and 0, with a writer still at its file", EndOf(0, true, true), TEndKind::EndedEarly, early + "."},
        {"0 and a writer still at its file", EndOf(0, false, true), TEndKind::EndedEarly, early + "."},
        {"ended by a signal, after its report", EndOf(255, true), TEndKind::EndedEarly, early + " (exit code 255)."},
        {"killed", EndOf(137, false), TEndKind::EndedEarly, early + " (exit code 137)."},
        {"terminated with 1 while its writer wrote on", EndOf(1, false, true), TEndKind::EndedEarly,
         early + " (exit code 1)."},
        {"its own failure, said", EndOf(1, true, false, "", "Error while encoding: test failure"), TEndKind::Failed,
         "Error while encoding: test failure"},
        {"its own failure, unsaid", EndOf(3, false), TEndKind::Failed, "The encoder ended with exit code 3."},
        {"a crash", EndOf(0xC0000005, false), TEndKind::Failed, "The encoder ended with exit code 0xC0000005."},
        {"its output could not be read", EndOf(RedirectorReaderFailed, false, false, "Pipe read failed : 109"),
         TEndKind::Failed, "Pipe read failed : 109"},
        // ffmpeg 5.1 with the disk full as it writes an MP4's index: the failure, its report, and 0.
        {"its report and 0, and a failure of its output",
         WithOutputError(EndOf(0, true, false, "", "Error closing file out.mp4: No space left on device"), diskFull),
         TEndKind::Failed, "Error closing file out.mp4: No space left on device"},
        {"its report and 0, and a failure of its output that its last error line does not name",
         WithOutputError(EndOf(0, true), diskFull), TEndKind::Failed, diskFull},
        {"a failure of its output, but no report", WithOutputError(EndOf(0, false), diskFull), TEndKind::EndedEarly,
         noReport},
        {"not seen to end", StillWriting(EndOf(0, true)), TEndKind::StillWriting, noReport},
        {"its writer not seen to end", StillWriting(EndOf(0, true, true)), TEndKind::StillWriting, early + "."},
        {"stopped: its report and 0, all that was asked", StoppedBy(EndOf(0, true), true), TEndKind::Finished, ""},
        {"stopped: its report and 0, a part", StoppedBy(EndOf(0, true), false), TEndKind::Stopped, ""},
        {"stopped: all that was asked, but its output failed", StoppedBy(WithOutputError(EndOf(0, true), diskFull), true),
         TEndKind::Stopped, ""},
        {"stopped: ended with 255", StoppedBy(EndOf(255, true), true), TEndKind::Stopped, ""},
        {"stopped: its output could not be read",
         StoppedBy(EndOf(RedirectorReaderFailed, false, false, "Pipe read failed : 109"), false), TEndKind::Stopped, ""},
        {"stopped, and not seen to end", StillWriting(StoppedBy(EndOf(0, false), false)), TEndKind::StillWriting,
         noReport},
        // The output's disk full as it ended: said in the system's words, whatever the encoder said, behind
        // them; nothing where the run finished or was stopped.
        {"a full disk, its own failure in other words", OnAFullDisk(EndOf(1, true, false, "", "Error closing file x.mp4: Invalid argument")),
         TEndKind::Failed, full + "Error closing file x.mp4: Invalid argument"},
        {"a full disk at the start, its cause unsaid", OnAFullDisk(EndOf(1, false, false, "", "Error initializing output stream 0:0")),
         TEndKind::Failed, full + "Error initializing output stream 0:0"},
        {"a full disk, no word of it", OnAFullDisk(EndOf(3, false)), TEndKind::Failed, full + "The encoder ended with exit code 3."},
        {"a full disk, ended early", OnAFullDisk(EndOf(137, false)), TEndKind::EndedEarly, full + early + " (exit code 137)."},
        {"a full disk, 5.1's report and 0", OnAFullDisk(WithOutputError(EndOf(0, true), diskFull)), TEndKind::Failed, full + diskFull},
        {"a full disk, finished", OnAFullDisk(EndOf(0, true)), TEndKind::Finished, ""},
        {"a full disk, stopped", OnAFullDisk(StoppedBy(EndOf(0, true), false)), TEndKind::Stopped, ""},
    };
    const TConversionTexts texts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.kind, KindOfEnd(c.end));
        EXPECT_EQ(c.reason, EndReason(c.end, texts));
    }
}

TEST(EncoderErrorLines, ExitCodesReadAsTheUserKnowsThem)
{
    EXPECT_EQ("1", ExitCodeText(1));
    EXPECT_EQ("255", ExitCodeText(255));
    EXPECT_EQ("0xC0000005", ExitCodeText(0xC0000005));
    EXPECT_EQ("0xFFFFFFFF", ExitCodeText(0xFFFFFFFF));
}

TEST(EncoderErrorLines, TheRunsOwnPathsAreCutToTheirNames)
{
    const std::string in = "C:\\Videos\\in.avi", out = "D:\\out put\\in.mp4";
    EXPECT_EQ("Error writing trailer of in.mp4: No space left on device",
              ReasonWithFileNames("Error writing trailer of " + out + ": No space left on device", {out, in}));
    EXPECT_EQ("in.avi: Invalid data found when processing input",
              ReasonWithFileNames(in + ": Invalid data found when processing input", {out, in}));
    // Other paths, and a name without a folder, stay as they are.
    EXPECT_EQ("Cannot open file \"C:\\p\\DirectShow.avs\"",
              ReasonWithFileNames("Cannot open file \"C:\\p\\DirectShow.avs\"", {out, in}));
    EXPECT_EQ("x.avi: error", ReasonWithFileNames("x.avi: error", {"x.avi"}));
}

// The failure list names the source before its reason: a reason that names it first does not say it twice.
TEST(FailureReason, NamesTheSourceOnce)
{
    EXPECT_EQ("Invalid data found when processing input",
              ReasonAfterName("in.avi: Invalid data found when processing input", "in.avi"));
    EXPECT_EQ("in.avi.part: No such file or directory", ReasonAfterName("in.avi.part: No such file or directory", "in.avi"));
    EXPECT_EQ("The encoder ended with exit code 3.", ReasonAfterName("The encoder ended with exit code 3.", "in.avi"));
    EXPECT_EQ("in.avi: ", ReasonAfterName("in.avi: ", "in.avi")) << "nothing would be left";
}

std::vector<TFailedFile> Failures(size_t count)
{
    std::vector<TFailedFile> result;
    for (size_t i = 1; i <= count; ++i) result.push_back({"file" + IntToStr(int64_t(i)) + ".mpg", "reason " + IntToStr(int64_t(i))});
    return result;
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST(FailureMessage, NamesEachFailedFileWithItsReasonUpToALimit)
{
    const TConversionTexts texts;
    EXPECT_EQ("At least one error occurred.", FailureMessage(texts, {}));
    EXPECT_EQ("At least one error occurred.\r\n\r\nThese files could not be converted:\r\n"
              "a.mpg: No space left on device",
              FailureMessage(texts, {{"a.mpg", "No space left on device"}}));

    // Classes of counts around the limit: all listed up to it, then "and N more".
    for (size_t count : {size_t(2), MaxListedFailures - 1, MaxListedFailures, MaxListedFailures + 1, size_t(250)}) {
        SCOPED_TRACE(count);
        const std::string message = FailureMessage(texts, Failures(count));
        const size_t listed = count < MaxListedFailures ? count : MaxListedFailures;
        EXPECT_EQ(listed, CountOf(message, ".mpg: reason "));
        EXPECT_NE(std::string::npos, message.find("file" + IntToStr(int64_t(listed)) + ".mpg: reason " + IntToStr(int64_t(listed))));
        const std::string more = "... and " + IntToStr(int64_t(count - listed)) + " more.";
        EXPECT_EQ(count > listed, message.find(more) != std::string::npos) << message;
        EXPECT_EQ(2 + listed + (count > listed ? 1 : 0), SplitLines(message).size() - 1) << message;
    }
}

// Every listed failure is readable whole: its name, and its reason to the end, where the words that say
// what happened and where the output went often stand.
TEST(FailureMessage, NamesAndReasonsAreListedWhole)
{
    const TConversionTexts texts;
    const std::string name = "Our family holiday at the seaside in the summer of 2023 part one " + std::string(150, 'n') + ".mp4";
    const std::string kept = ChangeFileExt(name, "") + " (2).mp4";
    const std::vector<TFailedFile> failures = {
        {name, "A file \"" + name + "\" has appeared under its output's name since the conversion started; it was left "
               "as it is. The finished output was saved as \"" + kept + "\"."},
        {"b.mpg", "Error writing trailer of " + std::string(300, 'p') + "\\b.mp4: No space left on device"},
    };
    const std::vector<std::string> lines = SplitLines(FailureMessage(texts, failures));
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ(name + ": " + failures[0].Reason, lines[3]);
    EXPECT_EQ("b.mpg: " + failures[1].Reason, lines[4]);
}

// Long reasons are bounded by their length as well as by their count, so that the box stays within the
// screen: as many whole lines as MaxFailureListLength holds, then how many more. The first failure is
// listed whole however long it is.
TEST(FailureMessage, LongReasonsAreListedWholeAsFarAsTheyFit)
{
    const TConversionTexts texts;
    const auto withReasonsOf = [](size_t count, size_t length) {
        std::vector<TFailedFile> failures;
        for (size_t i = 0; i < count; ++i) {
            const std::string file = "f" + IntToStr(int64_t(i)) + ".mpg";
            // The line "fN.mpg: <reason>" is `length` characters long.
            failures.push_back({file, std::string(length - file.size() - 2, char('a' + i))});
        }
        return failures;
    };
    const struct {
        const char* what;
        size_t count, length;  // of each failure's line
        size_t listed;
    } cases[] = {
        {"each longer than the bound", 3, MaxFailureListLength + 500, 1},
        {"one exactly the bound", 2, MaxFailureListLength, 1},
        {"two fill the bound", 3, MaxFailureListLength / 2, 2},
        {"two and a character more", 3, MaxFailureListLength / 2 + 1, 1},
        {"three fit", 4, MaxFailureListLength / 3, 3},
        {"short ones up to the count", MaxListedFailures + 2, 100, MaxListedFailures},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TFailedFile> failures = withReasonsOf(c.count, c.length);
        const std::vector<std::string> lines = SplitLines(FailureMessage(texts, failures));
        ASSERT_EQ(3 + c.listed + 1, lines.size());
        for (size_t i = 0; i < c.listed; ++i) EXPECT_EQ(failures[i].File + ": " + failures[i].Reason, lines[3 + i]);
        EXPECT_EQ("... and " + IntToStr(int64_t(c.count - c.listed)) + " more.", lines.back());
    }
}

TEST(FailureMessage, ComesFromTheLanguageTexts)
{
    TConversionTexts texts;
    texts.IDS_MESSAGEBOX_AnErrorOccurred = "Fehler.";
    texts.IDS_MESSAGEBOX_FailedFiles = "Nicht umgewandelt:";
    texts.IDS_MESSAGEBOX_FailedFile = "%s -> %s";
    texts.IDS_MESSAGEBOX_MoreFailedFiles = "und %d weitere";
    const std::string message = FailureMessage(texts, Failures(MaxListedFailures + 2));
    EXPECT_EQ(0u, message.find("Fehler.\r\n\r\nNicht umgewandelt:\r\nfile1.mpg -> reason 1\r\n"));
    EXPECT_EQ("und 2 weitere", SplitLines(message).back());
}

}  // namespace
