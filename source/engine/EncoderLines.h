// The one reader of an FFmpeg-style encoder's console lines: what each line of any ffmpeg from 4 to 7 (and
// of the older encoder the program was made for) is, the values it carries, and what a run's last lines
// say of its end. The program's output parser and failure watch and the encoder bridge read them here.
//
// Forms that differ between versions: sizes in kB (up to 5.x) or KiB (6.x on); the closing report alone
// ("video:1250kB audio:94kB ... muxing overhead: 0.51%", older "... muxing overhead 1.23%") or behind the
// tag of the output it is about ("[out#0/mp4 @ 0x5581] video:725KiB ..."; 6.1 on); and the order of a
// run's end: up to 6.0 the last progress line comes before the report, from 6.1 on after it. A failure
// to finish the output is "Error writing trailer of out.mp4: ..." (up to 5.x, before the report; "Error
// closing file out.mp4: ..." after it) or "[out#0/mp4 @ 0x..] Error writing trailer: ..." (6.1 on, before
// it). From 6.1 on, lines carry the tags of the parts of the run that say them ("[vist#0:0/h264 @ 0x..]
// [dec:h264 @ 0x..] Decoding error: ..."), and after a failure each part reports its own end ("Terminating
// thread with return code ..."): the tags are no part of what the user reads, and those ends never hide
// the line that said why. Lines that describe the run (the input and output headers and the indented
// lines below them, a source's metadata among them) never say anything of its end, whatever text they hold.
//
// The encoder bridge runs ffmpeg so that it prints no description (a tag may hold any text, also a line
// that reads as ffmpeg's words), and says itself what the program reads of it: the input, its length and
// the output in ffmpeg's own form, and the end of the output's run, by its own report (BridgeFinishedReport).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The encoder bridge's closing report: the ffmpeg that writes the output reached the end of its run, by
// itself or by its stop key, as ffmpeg said in its progress keys ("progress=end"), which no source's text
// reaches. It stands in place of ffmpeg's own report, which the bridge does not ask for, as the run's last line.
constexpr char BridgeFinishedReport[] = "avcore: the encoder reached the end of its output";

enum class TEncoderLineKind {
    Blank,
    InputHeader,        // "Input #0, avi, from 'C:\in\clip.avi':"
    OutputHeader,       // "Output #0, mp4, to 'C:\out\clip.mp4':"
    Duration,           // "  Duration: 00:01:30.50, start: 0.000000, bitrate: 1024 kb/s"
    Description,        // any other indented line (streams, a source's metadata), "Stream mapping:"
    Progress,           // "frame=  250 fps=... size=  1344kB time=00:00:10.00 bitrate=...", sound alone "size=..."
    ClosingReport,      // the statistics an encoder prints at every end of its run that it reaches by itself,
                        // or the bridge's report of it
    NothingEncoded,     // "Output file is empty, nothing was encoded ..."
    DurationEstimated,  // "... Estimating duration from bitrate, this may be inaccurate"
    BrokenOutput,       // "... output file will be broken" (a WAV file beyond what its header can tell)
    OutputError,        // writing or closing its output failed as it finished
    Failure,            // any other line that says why something failed
    Other,              // warnings, an encoder's own statistics, the banner
};

// One line, as read.
struct TEncoderLine {
    TEncoderLineKind Kind = TEncoderLineKind::Blank;
    std::string Text;  // the line without blanks at either end
    // InputHeader, OutputHeader: the file it names (empty where none can be read).
    std::string Name;
    // Duration: the input's length; Progress: the position in the output (0 for an old encoder's
    // "no time yet"). Unset where the line gives none that reads ("N/A", an empty value, a unit it does
    // not know).
    std::optional<int32_t> TimeMs;
    std::optional<int32_t> SizeKB, BitrateKbps;  // Progress
    // Progress: it may be the encoder's last: marked so ("Lsize="), or a line of sound alone, which
    // carries no mark.
    bool MayBeLast = false;
    // ClosingReport: behind its output's tag, as 6.1 and later print it: their last progress line follows.
    bool Tagged = false;
    // Failure: it only says that the run failed, or what followed from a failure named before
    // ("Conversion failed!", "Error marking filters as finished"): it never hides a line that said why.
    bool Consequential = false;

    // Whether it says why the run, or its output, failed.
    bool SaysWhy() const
    {
        return Kind == TEncoderLineKind::Failure || Kind == TEncoderLineKind::OutputError ||
               Kind == TEncoderLineKind::BrokenOutput;
    }
};
TEncoderLine ReadEncoderLine(const std::string& line);

// Shorthands of ReadEncoderLine.
bool IsClosingReportLine(const std::string& line);
bool IsProgressLine(const std::string& line);
bool IsEncoderErrorLine(const std::string& line);    // SaysWhy
bool IsGenericFailureLine(const std::string& line);  // Consequential

// What a run's lines say of its end, line by line (of the output named last: a new output header begins
// again, as a step of the encoder that writes another output has yet to finish).
class TEncoderEndReading {
public:
    void Clear() { *this = TEncoderEndReading(); }
    void See(const TEncoderLine& line);
    // Its closing report came, and after it no more progress than the version that printed it prints
    // after its report: none (up to 6.0), or its one last progress line (6.1 on). A line like the report
    // that came before the encoder's progress was none of its end (a source's tag whose name holds a line
    // break prints unindented).
    bool SaidFinished() const { return report_; }
    // The line in which it said that writing or closing its output failed as it finished (ffmpeg 5.1 then
    // still reports and ends with 0): one that says so, before its last progress line at most, or any
    // failure said after its report (by then only its output is left). Empty when none.
    std::string OutputErrorLine() const { return outputErrorProgress_ <= 1 ? outputError_ : std::string(); }

private:
    bool report_ = false;
    bool lastMayFollow_ = false;  // the report's version prints its last progress line after it
    std::string outputError_;
    int outputErrorProgress_ = 0;  // progress lines after it
};

// An encoder time: plain seconds ("4.00", "-0.04") or h:m:s with decimal seconds ("00:01:30.50").
// False when the text is neither or the value does not fit 32 bits of milliseconds.
bool ReadEncoderTime(const std::string& text, int32_t& milliseconds);
// The trimmed text between the first `startMark` and the next `endMark` after it (at least one character
// on); empty when either is missing.
std::string ExtractBetween(const std::string& text, const std::string& startMark, const std::string& endMark);
