#include "EncoderOutputParser.h"

#include <cstring>

#include "ConversionCore.h"
#include "FileUtils.h"
#include "Strings.h"

namespace {

const char* const LineBreak = "\r\n";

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
    End.Clear();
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

bool TEncoderOutputParser::ReadKnownLine(const std::string& text)
{
    // A stopped encoder's last lines are read too: they tell whether it finished its output.
    if (batch_.Phase != TBatchPhase::Encoding && batch_.Phase != TBatchPhase::Stopping) return false;
    const TEncoderLine line = ReadEncoderLine(text);
    if (line.Kind == TEncoderLineKind::Blank) return false;
    Errors.See(line);
    End.See(line);
    ReadLine(line);
    return true;
}

void TEncoderOutputParser::ReadLine(const TEncoderLine& line)
{
    TBatchProgress& s = batch_.Progress;
    switch (line.Kind) {
    case TEncoderLineKind::InputHeader:
        // The DirectShow script stands for the real source.
        if (!line.Name.empty()) s.SourceName = ExtractFileExt(line.Name) == ".avs" ? batch_.Current.Input : line.Name;
        break;
    case TEncoderLineKind::OutputHeader:
        if (!line.Name.empty()) s.TargetName = line.Name == batch_.Current.Working.Path() ? batch_.Current.Output : line.Name;
        // What follows is said of this output: what was said of another (an earlier step's) is no mark of it.
        WroteNothing = false;
        BrokenOutputLine.clear();
        break;
    case TEncoderLineKind::Duration:
        if (line.TimeMs) s.DurationMs = *line.TimeMs;
        break;
    case TEncoderLineKind::Progress:
        if (line.TimeMs) s.TimeMs = *line.TimeMs;
        if (line.BitrateKbps) s.BitrateKbps = *line.BitrateKbps;
        if (line.SizeKB) s.SizeKB = *line.SizeKB;
        break;
    case TEncoderLineKind::NothingEncoded: WroteNothing = true; break;
    case TEncoderLineKind::DurationEstimated: DurationEstimated = true; break;
    case TEncoderLineKind::BrokenOutput: BrokenOutputLine = line.Text; break;
    default: break;
    }
    // A time-limited conversion ends after its duration: the input's own duration no longer counts.
    const TTimeRange range = ReadTimeRange(EncoderOptions);
    if (range.LengthMs >= 0 && range.LengthMs + range.StartMs < s.DurationMs) s.DurationMs = int32_t(range.LengthMs);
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
