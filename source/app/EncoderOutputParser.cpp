#include "EncoderOutputParser.h"

#include <climits>
#include <cstring>
#include <vector>

#include "AppUtils.h"
#include "ConversionCore.h"
#include "FileUtils.h"
#include "Strings.h"

namespace {

const char* const LineBreak = "\r\n";
// What an old encoder prints as the time before the first frame: no position yet.
const char* const NoTimeYet = "10000000000.0";
const char* const NotAvailable = "N/A";
const char* const DurationPrefix = "  Duration: ";
const char* const DurationEstimate = "Estimating duration from bitrate";
const char* const BrokenOutput = "output file will be broken";
const char* const NothingEncoded = "Output file is empty, nothing was encoded";
const char* const TrailerNotWritten = "Error writing trailer";

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Every CR LF, LF CR, lone CR and lone LF becomes CR LF, so that each progress line (ended by a carriage
// return alone) is a line of its own.
std::string NormaliseLineBreaks(const std::string& text)
{
    std::string result;
    result.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            result += c;
            continue;
        }
        const char pair = c == '\r' ? '\n' : '\r';
        if (i + 1 < text.size() && text[i + 1] == pair) ++i;
        result += LineBreak;
    }
    return result;
}

// A plain decimal number (kbit/s, kB) rounded to a 32-bit integer.
bool ReadRoundedNumber(const std::string& text, int32_t& value)
{
    double number = 0;
    if (text.empty() || text == NotAvailable || !TryStrToFloat(text, number)) return false;
    if (!(number >= double(INT32_MIN) && number <= double(INT32_MAX))) return false;
    value = int32_t(RoundHalfEven(number));
    return true;
}

// numerator / denominator × 100, rounded half to even in exact integer arithmetic, kept within 0..100.
int32_t Percent(int64_t numerator, int64_t denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const int64_t scaled = numerator * 100;
    int64_t quotient = scaled / denominator, remainder = scaled % denominator;
    if (remainder < 0) {  // floor division, so the remainder below is never negative
        --quotient;
        remainder += denominator;
    }
    if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0)) ++quotient;
    return int32_t(quotient < 0 ? 0 : quotient > 100 ? 100 : quotient);
}

}  // namespace

TEncoderOutputParser::TEncoderOutputParser(TBatch& batch, const TConversionTexts& texts, TClock now)
    : batch_(batch), texts_(texts), now_(std::move(now))
{
}

void TEncoderOutputParser::Feed(const char* data, size_t size, bool exited)
{
    std::string& pending = batch_.Progress.PendingOutput;
    std::string text = pending + NormaliseLineBreaks(std::string(data, strnlen(data, size)));
    pending.clear();
    if (!exited) {
        // The text after the last line break waits for the rest of its line.
        const size_t last = text.rfind(LineBreak);
        const size_t keep = last == std::string::npos ? 0 : last + 2;
        pending = text.substr(keep);
        text.resize(keep);
    }
    // Every line is read, but the window and the tray hint are told once, after the chunk's last line:
    // nothing repaints between the lines of one chunk, and an encoder's last chunk often holds dozens
    // of progress lines, which would otherwise all be shown between its exit and the next file's start.
    bool read = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(LineBreak, start);
        if (end == std::string::npos) end = text.size();
        read |= ReadKnownLine(text.substr(start, end - start));
        start = end + 2;
    }
    if (read) ReportProgress();
}

void TEncoderOutputParser::StartRun()
{
    Errors.Clear();
    DurationEstimated = false;
    BrokenOutputLine.clear();
    WroteNothing = false;
    SaidFinished = false;
    OutputErrorLine.clear();
}

void TEncoderOutputParser::Flush()
{
    const std::string rest = batch_.Progress.PendingOutput;
    batch_.Progress.PendingOutput.clear();
    HandleLine(rest);
}

void TEncoderOutputParser::HandleLine(const std::string& line)
{
    if (ReadKnownLine(line)) ReportProgress();
}

bool TEncoderOutputParser::ReadKnownLine(const std::string& line)
{
    // A stopped encoder's last lines are read too: they tell whether it finished its output.
    if (Trim(line).empty() || (batch_.Phase != TBatchPhase::Encoding && batch_.Phase != TBatchPhase::Stopping))
        return false;
    Errors.See(line);
    ReadLine(line);
    return true;
}

void TEncoderOutputParser::ReadLine(const std::string& line)
{
    TBatchProgress& s = batch_.Progress;
    if (Contains(line, "Input #0, ")) {
        const std::string name = ExtractBetween(line, "from '", "':");
        if (!name.empty() && name != NotAvailable) {
            // The DirectShow script stands for the real source.
            s.SourceName = ExtractFileExt(name) == ".avs" ? batch_.Current.Input : name;
        }
    }
    if (Contains(line, "Output #0, ")) {
        const std::string name = ExtractBetween(line, "to '", "':");
        if (!name.empty() && name != NotAvailable) s.TargetName = name == batch_.Current.Working.Path() ? batch_.Current.Output : name;
        WroteNothing = false;  // what follows is said of this output
        SaidFinished = false;
    }
    if (SaidFinished && OutputErrorLine.empty() && IsEncoderErrorLine(line)) OutputErrorLine = Trim(line);
    if (Contains(line, TrailerNotWritten) && OutputErrorLine.empty()) OutputErrorLine = Trim(line);
    if (IsProgressLine(line)) SaidFinished = false;
    if (IsClosingReportLine(line)) SaidFinished = true;
    if (Contains(line, NothingEncoded)) WroteNothing = true;
    if (Contains(line, DurationEstimate)) DurationEstimated = true;
    if (Contains(line, BrokenOutput)) BrokenOutputLine = Trim(line);
    if (line.compare(0, std::strlen(DurationPrefix), DurationPrefix) == 0) {
        const size_t comma = line.find(',');
        const size_t from = std::strlen(DurationPrefix) - 1;
        int32_t ms = 0;
        if (comma != std::string::npos && ReadEncoderTime(line.substr(from, comma - from), ms)) s.DurationMs = ms;
    }
    // A time-limited conversion ends after its duration: the input's own duration no longer counts.
    const TTimeRange range = ReadTimeRange(EncoderOptions);
    if (range.LengthMs >= 0 && range.LengthMs + range.StartMs < s.DurationMs) s.DurationMs = int32_t(range.LengthMs);
    if (Contains(line, " time=")) {
        const std::string time = ExtractBetween(line, " time=", " ");
        int32_t ms = 0;
        if (time == NoTimeYet) s.TimeMs = 0;
        else if (time != NotAvailable && ReadEncoderTime(time, ms)) s.TimeMs = ms;
    }
    if (Contains(line, " bitrate=")) ReadRoundedNumber(ExtractBetween(line, " bitrate=", "kbits/s"), s.BitrateKbps);
    if (Contains(line, "size=")) {
        if (!ReadRoundedNumber(ExtractBetween(line, "size=", "kB "), s.SizeKB))
            ReadRoundedNumber(ExtractBetween(line, "size=", "KiB"), s.SizeKB);
    }
}

void TEncoderOutputParser::ReportProgress()
{
    TBatchProgress& s = batch_.Progress;
    const double now = now_();
    TProgressUpdate update;
    update.BatchElapsed = FormatSpan(now - s.BatchStartTime);
    if (s.DurationMs != 0 && s.TimeMs != 0) {
        s.FilePercent = Percent(s.TimeMs, s.DurationMs);
        update.Status = texts_.IDS_CONVERTING_BUTTON_Status + IntToStr(s.FilePercent) + "%";
        update.FileBar = s.FilePercent;
        const double fileElapsed = now - s.FileStartTime;
        const double fileEstimate = double(s.DurationMs) * fileElapsed / s.TimeMs;
        update.FileRemaining = FormatSpan(fileEstimate - fileElapsed);
        s.BytesProgress = s.BytesDone + batch_.Current.Bytes * s.FilePercent / 100;
        if (s.BytesProgress != 0 && s.TotalBytes != 0) {
            s.BatchPercent = Percent(s.BytesProgress, s.TotalBytes);
            update.Batch = texts_.IDS_ID_BATCH + IntToStr(s.BatchPercent) + "%";
            update.BatchBar = s.BatchPercent;
            const double batchElapsed = now - s.BatchStartTime;
            const double batchEstimate = double(s.TotalBytes) * batchElapsed / double(s.BytesProgress);
            update.BatchEstimated = FormatSpan(batchEstimate);
            update.BatchRemaining = FormatSpan(batchEstimate - batchElapsed);
        }
    }
    update.Working = FormatText(texts_.IDS_ID_WORKING, {IntToStr(s.FilesDone + s.FilesFailed + 1),
                                                        IntToStr(s.TotalFiles), ExtractFileName(s.SourceName)});
    update.Output = FormatText(texts_.IDS_LABEL_OutputFile, {ExtractFileName(s.TargetName)});
    update.Converting = true;
    if (OnProgress) OnProgress(update);
    if (OnTrayHint) OnTrayHint(FormatText(texts_.IDS_MAIN_MENUITEM_Hint, {s.SourceName, IntToStr(s.FilePercent)}));
}
