#include "EncoderLines.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "Strings.h"

namespace {

// What an old encoder prints as the time before the first frame: no position yet.
const char* const NoTimeYet = "10000000000.0";
const char* const NotAvailable = "N/A";
const char* const DurationPrefix = "  Duration: ";

// Words (in lower case) with which encoders (ffmpeg, the bridge, the runner) say why something failed.
// Chosen so that the warnings of a good run ("has not been used", "deprecated") do not match.
const char* const ErrorWords[] = {"error",     "fail",       "cannot",     "can't",       "could not",
                                  "couldn't",  "unable",     "invalid",    "no such",     "no space",
                                  "denied",    "does not",   "not found",  "unsupported", "not supported",
                                  "unknown",   "disk full",  "did not",    "not enough",  "no sound",
                                  "no picture"};

// The system's words for a file that cannot be opened or written, which ffmpeg gives after the file's
// name ("out.avi: Read-only file system") or after what it was doing: the reason of a failed output
// whatever else the line says.
const char* const FileSystemErrors[] = {"permission denied",      "operation not permitted", "read-only file system",
                                        "no space left on device", "disk quota exceeded",     "input/output error",
                                        "file too large",          "is a directory",          "not a directory",
                                        "no such file or directory", "file name too long",    "too many open files",
                                        "device or resource busy", "text file busy",          "stale file handle",
                                        "too many levels of symbolic links", "no such device"};

// How ffmpeg's lines begin that only follow from a failure it has named before: that the run failed,
// and that the filters or the output could not go on once a stream gave nothing (a damaged source
// gives "Error while decoding stream ...", then these).
// From 6.1 on, every part of a run that a failure reaches reports its own end as well: its task's and its
// thread's error codes, an encoder that got no frame, an output that got no packets.
const char* const ConsequentialLineStarts[] = {"Conversion failed!",
                                               "Error marking filters as finished",
                                               "Error while filtering",
                                               "Cannot determine format of input",
                                               "Task finished with error code",
                                               "Terminating thread with return code",
                                               "Could not open encoder before EOF",
                                               "Nothing was written into output file",
                                               "Decode error rate",
                                               "Error sending frames to consumers"};

// How a failure to finish the output begins, after the output's tag where there is one.
const char* const OutputErrorStarts[] = {"Error writing trailer", "Error closing file"};

// Lines that say something of the output that are neither failures nor progress, wherever they stand
// in an encoder's own line (after the tag of the part of it that says them).
const struct {
    const char* Words;
    TEncoderLineKind Kind;
} SayingLines[] = {
    {"Output file is empty, nothing was encoded", TEncoderLineKind::NothingEncoded},
    {"Estimating duration from bitrate", TEncoderLineKind::DurationEstimated},
    {"output file will be broken", TEncoderLineKind::BrokenOutput},
};

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
bool StartsWith(const std::string& s, const char* part, size_t at = 0) { return s.compare(at, std::strlen(part), part) == 0; }

// Where the text after the tag "[out#0/mp4 @ 0x5581] " begins, which newer encoders put before the
// lines of their output; 0 without such a tag, npos for a tag that does not close.
size_t AfterOutputTag(const std::string& line)
{
    if (!StartsWith(line, "[out#")) return 0;
    const size_t end = line.find("] ");
    return end == std::string::npos ? std::string::npos : end + 2;
}

// Where the text begins after the tags of the parts of a run (6.1 on: "[vist#0:0/h264 @ 0x55] [dec:h264 @
// 0x55] Decoding error: ..."; its output's "[out#0/mp4 @ 0x55] "), which name nothing the user knows. A
// codec's or a format's own tag ("[mp4 @ 0x55] "), which older encoders print too, stays.
size_t AfterRunTags(const std::string& line)
{
    size_t at = 0;
    while (StartsWith(line, "[", at)) {
        const size_t end = line.find("] ", at);
        if (end == std::string::npos) break;
        const std::string name = line.substr(at + 1, std::min(line.find(' ', at), end) - at - 1);
        if (name.find('#') == std::string::npos && !StartsWith(name, "dec:") && !StartsWith(name, "enc:")) break;
        at = end + 2;
    }
    return at;
}

// Whether a line (as the encoder printed it) is its closing report: at the line's start, or after its
// output's tag alone; an indented line is a tag of the source's that the encoder lists under its output
// (any text may be a tag's name).
bool IsReport(const std::string& line, bool& tagged)
{
    tagged = false;
    if (StartsWith(line, BridgeFinishedReport)) return true;
    const size_t start = AfterOutputTag(line);
    tagged = start > 0;
    return start != std::string::npos && StartsWith(line, "video:", start) &&
           line.find("muxing overhead", start) != std::string::npos;
}

// A reason without the separator it ends in where the encoder had nothing to say after it ("Error
// initializing output stream 0:0 -- ", its cause left empty): the user never reads a cut phrase.
std::string WithoutCutEnd(const std::string& text)
{
    const size_t end = text.find_last_not_of(" \t-:,;");
    return end == std::string::npos ? text : text.substr(0, end + 1);
}

bool SaysWhyInWords(const std::string& trimmed)
{
    const std::string lower = LowerCase(trimmed);
    for (const char* word : ErrorWords)
        if (lower.find(word) != std::string::npos) return true;
    for (const char* error : FileSystemErrors)
        if (lower.find(error) != std::string::npos) return true;
    return false;
}

// A plain decimal number (kbit/s, kB) rounded to a 32-bit integer; unset for none.
std::optional<int32_t> RoundedNumber(const std::string& text)
{
    double number = 0;
    if (text.empty() || text == NotAvailable || !TryStrToFloat(text, number)) return std::nullopt;
    if (!(number >= double(INT32_MIN) && number <= double(INT32_MAX))) return std::nullopt;
    return int32_t(RoundHalfEven(number));
}

std::optional<int32_t> EncoderTime(const std::string& text)
{
    int32_t ms = 0;
    if (text == NoTimeYet) return 0;
    if (text == NotAvailable || !ReadEncoderTime(text, ms)) return std::nullopt;
    return ms;
}

void ReadProgress(const std::string& text, TEncoderLine& line)
{
    line.MayBeLast = !StartsText("frame=", line.Text) || Contains(text, "Lsize=");
    if (Contains(text, " time=")) line.TimeMs = EncoderTime(ExtractBetween(text, " time=", " "));
    if (Contains(text, " bitrate=")) line.BitrateKbps = RoundedNumber(ExtractBetween(text, " bitrate=", "kbits/s"));
    line.SizeKB = RoundedNumber(ExtractBetween(text, "size=", "kB "));
    if (!line.SizeKB) line.SizeKB = RoundedNumber(ExtractBetween(text, "size=", "KiB"));
}

// The file a header names ("... from 'C:\in\clip.avi':"); empty where none reads.
std::string HeaderName(const std::string& line, const char* before)
{
    const std::string name = ExtractBetween(line, before, "':");
    return name == NotAvailable ? std::string() : name;
}

}  // namespace

TEncoderLine ReadEncoderLine(const std::string& text)
{
    TEncoderLine line;
    line.Text = Trim(text);
    if (line.Text.empty()) return line;
    bool tagged = false;
    if (IsReport(text, tagged)) {
        line.Kind = TEncoderLineKind::ClosingReport;
        line.Tagged = tagged;
        return line;
    }
    if (StartsText("frame=", line.Text) || StartsText("size=", line.Text) || StartsText("Lsize=", line.Text)) {
        line.Kind = TEncoderLineKind::Progress;
        ReadProgress(text, line);
        return line;
    }
    if (StartsWith(text, DurationPrefix)) {
        line.Kind = TEncoderLineKind::Duration;
        const size_t comma = text.find(',');
        const size_t from = std::strlen(DurationPrefix) - 1;
        if (comma != std::string::npos) line.TimeMs = EncoderTime(Trim(text.substr(from, comma - from)));
        return line;
    }
    // A name or a tag below the headers may hold any text: what describes the run says nothing else.
    if (text[0] == ' ' || text[0] == '\t' || StartsText("Stream mapping:", line.Text)) {
        line.Kind = TEncoderLineKind::Description;
        return line;
    }
    if (StartsWith(text, "Input #")) {
        line.Kind = TEncoderLineKind::InputHeader;
        line.Name = HeaderName(text, "from '");
        return line;
    }
    if (StartsWith(text, "Output #")) {
        line.Kind = TEncoderLineKind::OutputHeader;
        line.Name = HeaderName(text, "to '");
        return line;
    }
    for (const auto& saying : SayingLines)
        if (Contains(text, saying.Words)) {
            line.Kind = saying.Kind;
            return line;
        }
    // What the encoder says is said without the tags of the parts of its run: the user knows no such tag.
    const size_t afterTags = AfterRunTags(text);
    if (afterTags > 0) line.Text = Trim(text.substr(afterTags));
    for (const char* start : OutputErrorStarts)
        if (StartsWith(line.Text, start)) {
            line.Kind = TEncoderLineKind::OutputError;
            line.Text = WithoutCutEnd(line.Text);
            return line;
        }
    if (SaysWhyInWords(line.Text)) {
        line.Kind = TEncoderLineKind::Failure;
        line.Text = WithoutCutEnd(line.Text);
        for (const char* start : ConsequentialLineStarts) line.Consequential |= StartsText(start, line.Text);
        return line;
    }
    line.Kind = TEncoderLineKind::Other;
    return line;
}

bool IsClosingReportLine(const std::string& line) { return ReadEncoderLine(line).Kind == TEncoderLineKind::ClosingReport; }
bool IsProgressLine(const std::string& line) { return ReadEncoderLine(line).Kind == TEncoderLineKind::Progress; }
bool IsEncoderErrorLine(const std::string& line) { return ReadEncoderLine(line).SaysWhy(); }
bool IsGenericFailureLine(const std::string& line) { return ReadEncoderLine(line).Consequential; }

void TEncoderEndReading::See(const TEncoderLine& line)
{
    switch (line.Kind) {
    case TEncoderLineKind::OutputHeader: Clear(); return;  // what follows is said of this output
    case TEncoderLineKind::ClosingReport:
        report_ = true;
        lastMayFollow_ = line.Tagged;
        return;
    case TEncoderLineKind::Progress:
        // Progress after the report: the version's one last line, else it was no report of the end.
        if (report_ && !(lastMayFollow_ && line.MayBeLast)) report_ = false;
        lastMayFollow_ = false;
        ++outputErrorProgress_;
        return;
    default: break;
    }
    if (!line.SaysWhy()) return;
    // A failure to finish the output, or any failure after the report; the first stands, unless
    // progress after it showed that it was none of the end.
    const bool ofTheOutput = line.Kind == TEncoderLineKind::OutputError || report_;
    if (ofTheOutput && (outputError_.empty() || outputErrorProgress_ > 1)) {
        outputError_ = line.Text;
        outputErrorProgress_ = 0;
    }
}

bool ReadEncoderTime(const std::string& text, int32_t& milliseconds)
{
    std::string t = Trim(text);
    const bool negative = !t.empty() && t[0] == '-';
    if (negative) t.erase(0, 1);
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t colon = t.find(':', start);
        parts.push_back(t.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (parts.size() > 3) return false;
    const auto allDigits = [](const std::string& s) {
        if (s.empty() || s.size() > 9) return false;  // 9 digits cannot overflow the sums below
        for (char c : s)
            if (c < '0' || c > '9') return false;
        return true;
    };
    // Digits with at most one ".", at least one digit.
    const auto plainSeconds = [](const std::string& s, double& seconds) {
        size_t digits = 0, dots = 0;
        for (char c : s) {
            if (c >= '0' && c <= '9') ++digits;
            else if (c == '.') ++dots;
            else return false;
        }
        return digits > 0 && dots <= 1 && s.size() <= 20 && TryStrToFloat(s, seconds);
    };
    double seconds = 0;
    if (!plainSeconds(parts.back(), seconds)) return false;
    int64_t total = RoundHalfEven(seconds * 1000);
    int64_t unit = 60000;  // minutes, then hours
    for (size_t i = parts.size() - 1; i-- > 0; unit *= 60) {
        if (!allDigits(parts[i])) return false;
        total += int64_t(std::stoll(parts[i])) * unit;
    }
    if (negative) total = -total;
    if (total < INT32_MIN || total > INT32_MAX) return false;
    milliseconds = int32_t(total);
    return true;
}

std::string ExtractBetween(const std::string& text, const std::string& startMark, const std::string& endMark)
{
    const size_t mark = startMark.empty() ? std::string::npos : text.find(startMark);
    if (mark == std::string::npos || endMark.empty()) return std::string();
    const size_t from = mark + startMark.size();
    // The end mark is looked for one character on, so something always lies between the two marks.
    const size_t end = text.find(endMark, from + 1);
    if (end == std::string::npos) return std::string();
    return Trim(text.substr(from, end - from));
}
