#include "ConversionFailures.h"

#include <cstdio>

#include "ConversionFiles.h"
#include "Errors.h"
#include "FileUtils.h"
#include "Strings.h"

namespace {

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
const char* const ConsequentialLineStarts[] = {"Conversion failed!", "Error marking filters as finished",
                                               "Error while filtering", "Cannot determine format of input stream"};

// Lines that describe the run and never say why it failed, though a file name or a title in them
// may hold any word: progress, the input and output headers, the indented stream descriptions and
// metadata below them, and the statistics at the end ("video:0kB audio:0kB ... muxing overhead:
// unknown" when nothing was written).
bool IsDescriptionLine(const std::string& line, const std::string& trimmed)
{
    return line[0] == ' ' || line[0] == '\t' || IsProgressLine(trimmed) || StartsText("Input #", trimmed) ||
           StartsText("Output #", trimmed) || IsClosingReportLine(line);
}

}  // namespace

bool IsClosingReportLine(const std::string& line)
{
    // Newer encoders name the output the line is about first: "[out#0/mp4 @ 0x5581] video:...".
    size_t start = 0;
    if (line.compare(0, 5, "[out#") == 0) {
        const size_t end = line.find("] ");
        if (end == std::string::npos) return false;
        start = end + 2;
    }
    return line.compare(start, 6, "video:") == 0 && line.find("muxing overhead", start) != std::string::npos;
}

bool IsProgressLine(const std::string& line)
{
    const std::string trimmed = TrimLeft(line);
    return StartsText("frame=", trimmed) || StartsText("size=", trimmed);
}

bool IsEncoderErrorLine(const std::string& line)
{
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || IsDescriptionLine(line, trimmed)) return false;
    const std::string lower = LowerCase(trimmed);
    for (const char* word : ErrorWords)
        if (lower.find(word) != std::string::npos) return true;
    for (const char* error : FileSystemErrors)
        if (lower.find(error) != std::string::npos) return true;
    return false;
}

bool IsGenericFailureLine(const std::string& line)
{
    const std::string trimmed = Trim(line);
    for (const char* start : ConsequentialLineStarts)
        if (StartsText(start, trimmed)) return true;
    return false;
}

void TEncoderErrorWatch::See(const std::string& line)
{
    if (!IsEncoderErrorLine(line)) return;
    if (IsGenericFailureLine(line) && !line_.empty()) return;
    line_ = Trim(line);
}

std::string ExitCodeText(DWORD exitCode)
{
    if (exitCode < 0x10000000) return IntToStr(int64_t(exitCode));
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(exitCode));
    return text;
}

std::string ReasonWithFileNames(const std::string& reason, std::initializer_list<std::string> paths)
{
    std::string result = reason;
    for (const std::string& path : paths) {
        const std::string name = ExtractFileName(path);
        if (name != path) result = StringReplaceAll(result, path, name);
    }
    return result;
}

std::string ReasonAfterName(const std::string& reason, const std::string& name)
{
    const std::string lead = name + ": ";
    return reason.size() > lead.size() && reason.compare(0, lead.size(), lead) == 0 ? reason.substr(lead.size()) : reason;
}

std::string FailureMessage(const TConversionTexts& texts, const std::vector<TFailedFile>& failures)
{
    std::string message = texts.IDS_MESSAGEBOX_AnErrorOccurred;
    if (failures.empty()) return message;
    message += "\r\n\r\n" + texts.IDS_MESSAGEBOX_FailedFiles;
    size_t listed = 0, length = 0;
    for (const TFailedFile& f : failures) {
        const std::string line = FormatText(texts.IDS_MESSAGEBOX_FailedFile, {f.File, f.Reason});
        length += CharacterCount(line);
        if (listed == MaxListedFailures || (listed > 0 && length > MaxFailureListLength)) break;
        message += "\r\n" + line;
        ++listed;
    }
    if (failures.size() > listed)
        message += "\r\n" + FormatText(texts.IDS_MESSAGEBOX_MoreFailedFiles, {IntToStr(int64_t(failures.size() - listed))});
    return message;
}

namespace {

// A heading and its lines, at most MaxListedFailures of them and how many more there were.
std::string ListedUnder(const TConversionTexts& texts, const std::string& heading, const std::vector<std::string>& lines)
{
    std::string text = heading;
    const size_t listed = lines.size() < MaxListedFailures ? lines.size() : MaxListedFailures;
    for (size_t i = 0; i < listed; ++i) text += "\r\n" + lines[i];
    if (lines.size() > listed)
        text += "\r\n" + FormatText(texts.IDS_MESSAGEBOX_MoreFailedFiles, {IntToStr(int64_t(lines.size() - listed))});
    return text;
}

}  // namespace

std::string BatchNotes(const TConversionTexts& texts, const TBatchNotes& notes)
{
    const auto fileLines = [&texts](const std::vector<TFailedFile>& files) {
        std::vector<std::string> lines;
        for (const TFailedFile& f : files) lines.push_back(FormatText(texts.IDS_MESSAGEBOX_FailedFile, {f.File, f.Reason}));
        return lines;
    };
    const struct {
        const std::string& Heading;
        std::vector<std::string> Lines;
    } kinds[] = {
        {texts.IDS_MESSAGEBOX_OutputsKeptAside, fileLines(notes.OutputsKeptAside)},
        {texts.IDS_MESSAGEBOX_OutputsShort, fileLines(notes.OutputsShort)},
        {texts.IDS_MESSAGEBOX_SourcesKept, fileLines(notes.SourcesKept)},
        {texts.IDS_MESSAGEBOX_SourcesWent, fileLines(notes.SourcesWent)},
        {texts.IDS_MESSAGEBOX_OwnFilesLeft, fileLines(notes.OwnFilesLeft)},
        {texts.IDS_MESSAGEBOX_WorkingNamesLeft, notes.WorkingNamesLeft},
    };
    std::string text;
    for (const auto& kind : kinds)
        if (!kind.Lines.empty()) text += (text.empty() ? "" : "\r\n\r\n") + ListedUnder(texts, kind.Heading, kind.Lines);
    return text;
}

std::string NotDeletedReason(const TConversionTexts& texts, TNotDeleted what, unsigned long code)
{
    if (code == DeleteNotCarriedOut) return texts.IDS_MESSAGEBOX_DeleteNotCarriedOut;
    if (code == DeletePending) return texts.IDS_MESSAGEBOX_DeletePending;
    if (what == TNotDeleted::OwnFile) return SystemReason(code);
    // Another copy of this program converting the same source holds it so.
    if (code == ERROR_SHARING_VIOLATION) return texts.IDS_MESSAGEBOX_SourceInUse;
    return FormatText(texts.IDS_MESSAGEBOX_SourceNotDeleted, {SystemReason(code)});
}

std::vector<TFailedFile>& NotesOf(TBatchNotes& notes, TNotDeleted what)
{
    return what == TNotDeleted::Source ? notes.SourcesKept : notes.OwnFilesLeft;
}

std::string StopEndText(const TConversionTexts& texts, const TStopEnd& stop)
{
    const std::string name = ExtractFileName(stop.Path);
    switch (stop.Kind) {
    case TStopEnd::Nothing: break;
    case TStopEnd::Partial: return FormatText(texts.IDS_MESSAGEBOX_TrayPartialOutput, {name});
    case TStopEnd::Unplayable: return FormatText(texts.IDS_MESSAGEBOX_TrayUnplayablePartial, {name});
    case TStopEnd::StillWriting: return FormatText(texts.IDS_MESSAGEBOX_TrayEncoderNotEnded, {name});
    case TStopEnd::Lost: return texts.IDS_MESSAGEBOX_TrayConvertStopped + " " + stop.Reason;
    }
    return texts.IDS_MESSAGEBOX_TrayConvertStopped;
}
