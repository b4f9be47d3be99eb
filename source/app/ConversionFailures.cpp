/*
 * Builds the texts the user reads about a batch's failures and leftovers. TEncoderErrorWatch keeps
 * the encoder line that gives a failure's cause, and the reason helpers shorten such a reason
 * before it is listed. FailureMessage and BatchNotes each list at most MaxListedFailures lines and
 * end with a count of the rest. NotDeletedReason and NotesOf together file a file that stayed into
 * its note list with its reason.
 */
#include "ConversionFailures.h"

#include <cstdio>

#include "ConversionFiles.h"
#include "Errors.h"
#include "FileUtils.h"
#include "Strings.h"

void TEncoderErrorWatch::See(const TEncoderLine& line)
{
    // Lines that give no reason are skipped. A consequential line only fills an empty slot, so it
    // never replaces a cause already kept, while any other line replaces whatever was kept.
    if (!line.SaysWhy() || (line.Consequential && !line_.empty())) return;
    line_ = line.Text;
}

std::string ExitCodeText(DWORD exitCode)
{
    // Small codes read as decimal (1 gives "1"), and large ones as eight hex digits (0xC0000005
    // gives "0xC0000005").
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
        // A bare name is left alone. For a full path, each time it appears it is cut to its name:
        // "C:\in\clip.avi: bad" becomes "clip.avi: bad".
        if (name != path) result = StringReplaceAll(result, path, name);
    }
    return result;
}

std::string ReasonAfterName(const std::string& reason, const std::string& name)
{
    const std::string lead = name + ": ";
    // The lead is cut only when something follows it, so a reason that is exactly "clip.avi: "
    // stays whole rather than becoming empty.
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
        // The total includes the line being weighed, so a line is dropped if it would carry the
        // list past the limit.
        length += CharacterCount(line);
        // The first line is listed whatever its length, even at 1300 characters. After it, the
        // list stops at the ninth line or once the total passes 1200.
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
    // With 11 lines, 8 are listed and the count line says 3 more.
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
    // Heading refers into texts, which outlives the array. WorkingNamesLeft holds ready lines, so
    // it is not formatted.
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
    // These two codes are checked before the kind, so sources and own files read the same for
    // them.
    if (code == DeleteNotCarriedOut) return texts.IDS_MESSAGEBOX_DeleteNotCarriedOut;
    if (code == DeletePending) return texts.IDS_MESSAGEBOX_DeletePending;
    // An own file gets the system's words alone. Only a source gets the in-use text or the source
    // wrapping.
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
    // Nothing leaves the switch and ends on the plain stopped text.
    case TStopEnd::Nothing: break;
    case TStopEnd::Partial: return FormatText(texts.IDS_MESSAGEBOX_TrayPartialOutput, {name});
    case TStopEnd::Unplayable: return FormatText(texts.IDS_MESSAGEBOX_TrayUnplayablePartial, {name});
    case TStopEnd::StillWriting: return FormatText(texts.IDS_MESSAGEBOX_TrayEncoderNotEnded, {name});
    // The stored Reason follows after one space.
    case TStopEnd::Lost: return texts.IDS_MESSAGEBOX_TrayConvertStopped + " " + stop.Reason;
    }
    return texts.IDS_MESSAGEBOX_TrayConvertStopped;
}
