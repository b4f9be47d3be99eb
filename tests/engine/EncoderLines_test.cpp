// The one reader of an encoder's console lines: what each line of ffmpeg 4 to 7 is, the values it
// carries, and what a run's last lines say of its end, in each version's order.
#include "EncoderLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using K = TEncoderLineKind;

// Pairs one console line, exactly as ReadEncoderLine receives it (leading spaces, a tab or a
// bracketed tag included), with the kind it must be given. The table below is checked entry by
// entry.
struct LineCase {
    const char* line;
    TEncoderLineKind kind;
};

// Lines of the old encoder, of ffmpeg 4.x/5.1 and of 6.1/7.1, as they reach the reader (the bridge's
// times in seconds, 7.1's in h:m:s).
const LineCase Lines[] = {
    {"Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'src.mp4':", K::InputHeader},
    {"Output #0, mp4, to 'out.mp4':", K::OutputHeader},
    {"  Duration: 00:00:06.00, start: 0.000000, bitrate: 352 kb/s", K::Duration},
    {"Stream mapping:", K::Description},
    {"  Stream #0:1 -> #0:0 (aac (native) -> mp3 (libmp3lame))", K::Description},
    {"frame=  150 fps=0.0 q=5.5 Lsize=     781KiB time=00:00:06.00 bitrate=1066.7kbits/s speed=7.17x", K::Progress},
    {"size=      95KiB time=00:00:06.01 bitrate= 129.7kbits/s speed=  48x", K::Progress},
    {"Lsize=     128kB time=00:00:08.00 bitrate= 131.1kbits/s speed=40x", K::Progress},
    {"frame=   25 fps=0.0 q=2.0 size=     100kB time=1.00 bitrate= 819.2kbits/s", K::Progress},
    {"video:60kB audio:24kB global headers:0kB muxing overhead 1.234567%", K::ClosingReport},
    {"video:1250kB audio:94kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 0.513227%", K::ClosingReport},
    {"[out#0/mp4 @ 0x559c3e130980] video:725KiB audio:51KiB subtitle:0KiB other streams:0KiB global headers:0KiB "
     "muxing overhead: 0.671565%",
     K::ClosingReport},
    {"Output file is empty, nothing was encoded (check -ss / -t / -frames parameters if used)", K::NothingEncoded},
    {"[out#0/mp4 @ 0x55] Output file is empty, nothing was encoded", K::NothingEncoded},
    {"[mp3 @ 0x55] Estimating duration from bitrate, this may be inaccurate", K::DurationEstimated},
    {"[wav @ 0x55] Filesize 4294967340 invalid for wav, output file will be broken", K::BrokenOutput},
    {"Error writing trailer of /tmp/x.mp4: No space left on device", K::OutputError},
    {"Error closing file /tmp/x.mp4: No space left on device", K::OutputError},
    {"[out#0/mp4 @ 0x55a54904f980] Error writing trailer: No space left on device", K::OutputError},
    {"[out#0/mp4 @ 0x55a54904f980] Error closing file: No space left on device", K::OutputError},
    {"av_interleaved_write_frame(): No space left on device", K::Failure},
    {"Conversion failed!", K::Failure},
    {"[aac @ 0x559c3e920fc0] Qavg: 111.173", K::Other},
    {"[q] command received. Exiting.", K::Other},
    {"ffmpeg version 7.1.5-0+deb13u1 Copyright (c) 2000-2026 the FFmpeg developers", K::Other},
    // What describes the run never says more, whatever a source's name or tag holds.
    {"    title           : Error writing trailer of x.mp4: No space left on device", K::Description},
    {"  Stream #0:0(Error writing trailer of x.mp4: No space left on device): Video: h264", K::Description},
    {"    comment         : Output file is empty, nothing was encoded", K::Description},
    {"    video:1kB audio:1kB global headers:0kB muxing overhead 1%", K::Description},
    {"\tvideo:1kB audio:1kB global headers:0kB muxing overhead 1%", K::Description},
    {"[mp4 @ 0x55d1c0] video:1kB audio:1kB global headers:0kB muxing overhead 1%", K::Other},
    {"[out#0/mp4 @ 0x55d1c0 video:1250KiB muxing overhead: 0.5%", K::Other},
    {"avcore: step 1 of 2: video:0kB audio:100kB global headers:0kB muxing overhead: 0.1%", K::Other},
    {BridgeFinishedReport, K::ClosingReport},
    {"    avcore: the encoder reached the end of its output", K::Description},
    {"", K::Blank},
    {"   ", K::Blank},
};

TEST(EncoderLines, EachLineOfEachVersionIsOfItsKind)
{
    // The kinds are compared as int so that both values print on failure. The quoted line in the
    // message shows which entry disagreed, including any leading blanks.
    for (const LineCase& c : Lines) EXPECT_EQ(int(c.kind), int(ReadEncoderLine(c.line).Kind)) << "\"" << c.line << "\"";
}

// The values a line carries, in kB or KiB, in seconds or h:m:s; one that does not read stays unset.
TEST(EncoderLines, TheValuesOfProgressHeadersAndDuration)
{
    // A 7.1-style line: 00:00:06.00 reads as 6000 ms, and 781KiB stays 781 with no conversion
    // between KiB and kB. The 1066.7 kbits/s is rounded to 1067.
    const TEncoderLine newer = ReadEncoderLine("frame=  150 fps=0.0 q=5.5 Lsize=     781KiB time=00:00:06.00 bitrate=1066.7kbits/s speed=7.17x");
    EXPECT_EQ(6000, newer.TimeMs.value_or(-1));
    EXPECT_EQ(781, newer.SizeKB.value_or(-1));
    EXPECT_EQ(1067, newer.BitrateKbps.value_or(-1));
    // The "Lsize=" mark on a line with frame= is what makes a picture's progress possibly the last
    // one.
    EXPECT_TRUE(newer.MayBeLast);
    // Old-style time in plain seconds: "1.00" gives 1000 ms. The trailing space does not stop the
    // values from being read.
    const TEncoderLine older = ReadEncoderLine("frame=   25 fps=0.0 q=2.0 size=     100kB time=1.00 bitrate= 819.2kbits/s ");
    EXPECT_EQ(1000, older.TimeMs.value_or(-1));
    EXPECT_EQ(100, older.SizeKB.value_or(-1));
    EXPECT_FALSE(older.MayBeLast) << "a picture's progress that is not marked last";
    // A line without frame= has no mark to wait for, so it may always be the last.
    EXPECT_TRUE(ReadEncoderLine("size=      95KiB time=00:00:06.01 bitrate= 129.7kbits/s").MayBeLast) << "sound alone: no mark";
    // N/A leaves the time and bitrate unset rather than zero; value_or(-1) elsewhere tells unset
    // apart from 0.
    const TEncoderLine none = ReadEncoderLine("frame=    0 fps=0.0 q=0.0 size=       0KiB time=N/A bitrate=N/A speed=N/A    ");
    EXPECT_FALSE(none.TimeMs.has_value());
    EXPECT_FALSE(none.BitrateKbps.has_value());
    // A time of 10000000000 seconds is not left unset: it reads as 0 ms.
    EXPECT_EQ(0, ReadEncoderLine("frame=0 size=0kB time=10000000000.0 bitrate=0.0kbits/s ").TimeMs.value_or(-1));
    // The Duration line carries its value in TimeMs too: 6 seconds gives 6000.
    EXPECT_EQ(6000, ReadEncoderLine("  Duration: 00:00:06.00, start: 0.000000, bitrate: 352 kb/s").TimeMs.value_or(-1));
    EXPECT_FALSE(ReadEncoderLine("  Duration: N/A, start: 0.000000, bitrate: N/A").TimeMs.has_value());
    // Name is the text between the quote marks, kept whole with backslashes and spaces.
    EXPECT_EQ("C:\\in\\a b.avi", ReadEncoderLine("Input #0, avi, from 'C:\\in\\a b.avi':").Name);
    // An output named N/A gives an empty Name, not the text "N/A".
    EXPECT_EQ("", ReadEncoderLine("Output #0, mp4, to 'N/A':").Name);
    // Tagged tells a report that opens with a bracketed tag (6.1/7.x form) from the untagged
    // 4.x/5.x form.
    EXPECT_TRUE(ReadEncoderLine("[out#0/mp4 @ 0x55] video:1KiB audio:0KiB muxing overhead: 1%").Tagged);
    EXPECT_FALSE(ReadEncoderLine("video:1kB audio:0kB muxing overhead: 1%").Tagged);
    // What the encoder says of its output is told without its tag, which the user knows nothing of.
    EXPECT_EQ("Error writing trailer: No space left on device",
              ReadEncoderLine("[out#0/mp4 @ 0x55a54904f980] Error writing trailer: No space left on device ").Text);
    // Two tags in a row are both taken off before the reason.
    EXPECT_EQ("Decoding error: Invalid data found when processing input",
              ReadEncoderLine("[vist#0:0/h264 @ 0x55] [dec:h264 @ 0x56] Decoding error: Invalid data found when "
                              "processing input").Text);
    // Only some tags are removed: a format's own tag such as "[mp4 @ ...]" is kept in Text.
    EXPECT_EQ("[mp4 @ 0x55] Could not find tag for codec", ReadEncoderLine("[mp4 @ 0x55] Could not find tag for codec").Text)
        << "a format's own tag, which every version prints, stays";
    // Consequential marks lines that only follow from a failure: the final "Conversion failed!", a
    // thread ending with a return code, or a task finishing with an error code.
    EXPECT_TRUE(ReadEncoderLine("Conversion failed!").Consequential);
    EXPECT_TRUE(ReadEncoderLine("[vost#0:0/libx264 @ 0x55] Terminating thread with return code -22 (Invalid argument)")
                    .Consequential);
    EXPECT_TRUE(ReadEncoderLine("[vf#0:0 @ 0x55] Task finished with error code: -22 (Invalid argument)").Consequential);
    // The write failure that names the cause is not consequential.
    EXPECT_FALSE(ReadEncoderLine("av_interleaved_write_frame(): No space left on device").Consequential);
}

// A reason is read without the separator it ends in where the encoder had nothing to say after it: the
// user never reads a cut phrase.
TEST(EncoderLines, AReasonNeverEndsInACutPhrase)
{
    // Each line paired with the Text expected of it once trailing blanks and an empty separator
    // are gone.
    const struct {
        const char* line;
        const char* text;
    } cases[] = {
        {"Error initializing output stream 0:0 -- ", "Error initializing output stream 0:0"},
        {"Error initializing output stream 0:0 -- Error while opening encoder", "Error initializing output stream 0:0 -- Error while opening encoder"},
        {"Could not write header for output file #0 (incorrect codec parameters ?): ", "Could not write header for output file #0 (incorrect codec parameters ?)"},
        {"Error closing file out.mp4: ", "Error closing file out.mp4"},
        {"[out#0/mp4 @ 0x55] Error writing trailer: ", "Error writing trailer"},
        {"Conversion failed!", "Conversion failed!"},
    };
    // Every case must count as a reason (SaysWhy). A " -- " or ": " with nothing after it is
    // dropped, while " -- " followed by words stays; a leading tag is removed as well.
    for (const auto& c : cases) {
        const TEncoderLine line = ReadEncoderLine(c.line);
        EXPECT_TRUE(line.SaysWhy()) << c.line;
        EXPECT_EQ(c.text, line.Text) << c.line;
    }
}

// What a run's lines, one after the other, say of its end.
struct EndCase {
    // Names the case for SCOPED_TRACE, so a failure says which sequence broke.
    const char* what;
    std::vector<std::string> lines;
    // What SaidFinished must give after the last line.
    bool finished;
    // What OutputErrorLine must give: 5.1 lines whole, 7.1 lines with their tag removed, empty
    // when no output error belongs to the end.
    std::string outputError;
};

// Opens each run. A second Output header starts another output, and what came before it no longer
// counts for the end.
const std::string Header = "Output #0, mp4, to 'out.mp4':";
// The first progress line, with every value N/A and no final mark.
const std::string FirstProgress = "frame=    0 fps=0.0 q=0.0 size=       0KiB time=N/A bitrate=N/A speed=N/A";
// Ordinary picture progress: size=, not Lsize=, so it is never the last.
const std::string Progress = "frame=   50 fps=0.0 q=2.0 size=     250KiB time=00:00:02.00 bitrate=1024.0kbits/s";
// The last picture progress, marked by Lsize=.
const std::string LastVideo = "frame=  150 fps=0.0 q=5.5 Lsize=     781KiB time=00:00:06.00 bitrate=1066.7kbits/s";
// Sound alone: no frame=, so it may always be the last.
const std::string LastSound = "size=      95KiB time=00:00:06.01 bitrate= 129.7kbits/s speed=  48x";
// The unindented, untagged closing report of 4.x/5.x.
const std::string Report51 = "video:725kB audio:51kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 0.67%";
// The tagged closing report of 6.1/7.x, which comes before the last progress line.
const std::string Report71 = "[out#0/mp4 @ 0x559c] video:725KiB audio:51KiB subtitle:0KiB other streams:0KiB global headers:0KiB "
                             "muxing overhead: 0.671565%";
// 5.1's output errors name the file and have no tag.
const std::string Trailer51 = "Error writing trailer of out.mp4: No space left on device";
const std::string Close51 = "Error closing file out.mp4: No space left on device";
// 7.1's output errors carry the output's tag instead of the file name.
const std::string Trailer71 = "[out#0/mp4 @ 0x55a5] Error writing trailer: No space left on device";
const std::string Close71 = "[out#0/mp4 @ 0x55a5] Error closing file: No space left on device";

// In these cases an old-form report ends the run only when no progress follows it. A tagged report
// ends it when exactly one progress line that may be last follows. An output error counts only
// when no ordinary progress line comes after it, and the first such error is kept.
const EndCase Ends[] = {
    {"4.x/5.x: the last progress, then the report", {Header, Progress, LastVideo, Report51}, true, ""},
    {"6.1/7.x: the report, then the last progress", {Header, FirstProgress, Report71, LastVideo, "[aac @ 0x5] Qavg: 111.173"}, true, ""},
    {"7.x, sound alone, fast: the report right after the header, then the last progress", {Header, "    encoder         : Lavc61", Report71, LastSound}, true, ""},
    {"7.x cut short before the report", {Header, FirstProgress, Progress}, false, ""},
    {"the old form followed by progress is no end", {Header, Report51, Progress}, false, ""},
    {"the old form followed by a line of sound alone is no end", {Header, Report51, LastSound}, false, ""},
    {"the newer form followed by two progress lines is no end", {Header, Report71, LastSound, LastSound}, false, ""},
    {"the newer form followed by a picture's progress not marked last is no end", {Header, Report71, Progress}, false, ""},
    {"a tag like the report, unindented, then progress, then the real one", {Header, Report51, Progress, LastVideo, Report51}, true, ""},
    {"a tag like the newer report, then the encoder's progress", {Header, Report71, FirstProgress, Progress}, false, ""},
    {"an earlier output's report, then another output", {Header, Report71, LastSound, "Output #0, 3gp, to 'x.3gp':", Progress}, false, ""},
    {"5.1 disk full at the index: trailer, last progress, report, close, exit 0",
     {Header, Progress, Trailer51, LastVideo, Report51, Close51}, true, Trailer51},
    {"5.1: a failure after the report is its output's", {Header, Progress, LastVideo, Report51, Close51}, true, Close51},
    {"7.1 disk full at the index", {Header, FirstProgress, Trailer71, Close71, Report71, LastVideo, "Conversion failed!"}, true,
     "Error writing trailer: No space left on device"},
    {"a failure before the report that is none of the output's", {Header, "av_interleaved_write_frame(): Broken pipe", Progress, LastVideo, Report51}, true, ""},
    {"a trailer-like line long before the end (a tag's name with a line break) is none of the end",
     {Header, Trailer51, FirstProgress, Progress, Progress, LastVideo, Report51}, true, ""},
    {"and a real one after it stands", {Header, Trailer51, FirstProgress, Progress, Progress, Trailer71, Report71, LastVideo}, true,
     "Error writing trailer: No space left on device"},
    // The encoder bridge: warnings and errors, progress, then its own report as the run's last line.
    {"the bridge's report after the last progress", {Header, Progress, LastVideo, BridgeFinishedReport}, true, ""},
    {"the bridge's report after 5.1's failure to close its output", {Header, Progress, Trailer51, LastVideo, BridgeFinishedReport}, true,
     Trailer51},
    {"an earlier output's failure is none of the next output's", {Header, Progress, Trailer51, LastVideo, Header, Progress,
     LastVideo, BridgeFinishedReport}, true, ""},
    {"nor is its report", {Header, LastVideo, BridgeFinishedReport, Header, Progress}, false, ""},
};

TEST(EncoderEndReading, TheEndInEachVersionsOrder)
{
    // Each case runs on a fresh TEncoderEndReading. Every line goes through ReadEncoderLine first,
    // in order, as a run delivers them.
    for (const EndCase& c : Ends) {
        SCOPED_TRACE(c.what);
        TEncoderEndReading end;
        for (const std::string& line : c.lines) end.See(ReadEncoderLine(line));
        EXPECT_EQ(c.finished, end.SaidFinished());
        EXPECT_EQ(c.outputError, end.OutputErrorLine());
        // Clear must bring back the state before any line, both the finish and the kept error.
        end.Clear();
        EXPECT_FALSE(end.SaidFinished());
        EXPECT_EQ("", end.OutputErrorLine());
    }
}

}  // namespace

TEST(ExtractBetween, TakesTheTrimmedTextBetweenTheMarks)
{
    // The expected result is the text between the first start mark and the end mark after it, with
    // spaces trimmed.
    struct Case { const char* text; const char* start; const char* end; const char* result; };
    const Case cases[] = {
        {"Input #0, avi, from 'x.avi':", "from '", "':", "x.avi"},
        {"Input #0, avi, from 'C:\\v\\a b.avi':", "from '", "':", "C:\\v\\a b.avi"},
        {"Output #0, mp4, to 'out.mp4':", "to '", "':", "out.mp4"},
        {"from ' padded ':", "from '", "':", "padded"},
        {"Input #0, avi, from 'x.avi'", "from '", "':", ""},     // end mark missing
        {"Input #0, avi, x.avi':", "from '", "':", ""},          // start mark missing
        {"':from '':", "from '", "':", ""},                      // nothing between, nothing after
        {"[]x]", "[", "]", "]x"},                                // an end mark right after the start is passed
        {"abc", "", "c", ""},
        {"abc", "a", "", ""},
    };
    // The search for the end mark starts one character past the start mark: "[]x]" gives "]x". An
    // empty start or end mark, or a missing mark, gives an empty result.
    for (const Case& c : cases) EXPECT_EQ(ExtractBetween(c.text, c.start, c.end), c.result) << c.text;
}

