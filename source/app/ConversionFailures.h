// Why a file failed: the encoder's lines that say so, and the reason and the message the user is told.
#pragma once
#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ConversionTexts.h"
#include "EncoderLines.h"

// --- the reason -----------------------------------------------------------------------------------------

// Keeps the last line of one encoder run that said why it failed.
class TEncoderErrorWatch {
public:
    void Clear() { line_.clear(); }
    void See(const TEncoderLine& line);
    void See(const std::string& line) { See(ReadEncoderLine(line)); }
    const std::string& LastErrorLine() const { return line_; }

private:
    std::string line_;
};

// An exit code as the user reads it: decimal, and the large codes of a crash in hex ("0xC0000005").
std::string ExitCodeText(DWORD exitCode);

// A reason with each of `paths` (the run's input and output, which encoders name in full) cut to its
// file name: the message names the folders once, in the file list, not in every line.
std::string ReasonWithFileNames(const std::string& reason, std::initializer_list<std::string> paths);

// A reason as the failure list shows it, after the source's name `name` ("clip.avi: ..."): one that
// begins with that name already, as an encoder names the file it cannot read ("clip.avi: Invalid data
// found when processing input"), does not say it twice.
std::string ReasonAfterName(const std::string& reason, const std::string& name);

struct TFailedFile {
    std::string File;    // the source's file name
    std::string Reason;  // one line
};

// The message after a batch with failures: IDS_MESSAGEBOX_AnErrorOccurred, then the failed files in the
// order they failed, each with its whole name and reason (what happened and where the output went are
// often said at the reason's end, and a long one wraps in the box), as many as keep the box within the
// screen: at most MaxListedFailures of them and MaxFailureListLength characters of their lines, but
// always the first; then how many more there were.
const size_t MaxListedFailures = 8;
const size_t MaxFailureListLength = 1200;
std::string FailureMessage(const TConversionTexts& texts, const std::vector<TFailedFile>& failures);

// What a batch left otherwise than the user may expect, said at its end beside its failures.
struct TBatchNotes {
    // Converted files whose whole outputs could not take their own names and were kept under others
    // (beside them, or under their working names), with where and why.
    std::vector<TFailedFile> OutputsKeptAside;
    // Converted files whose outputs are markedly shorter than asked, with both lengths (their sources
    // stay, whatever the options say).
    std::vector<TFailedFile> OutputsShort;
    // Converted files whose sources were to be deleted and stayed, with the reasons.
    std::vector<TFailedFile> SourcesKept;
    // Files whose sources another program removed or replaced during their conversion (converted, or
    // stopped with what was converted kept), with what happened.
    std::vector<TFailedFile> SourcesWent;
    // Files of this batch's own that are still under working names though it meant to remove them (the
    // working file's name, why: the system refused, or holds the removal back until another program
    // lets the file go).
    std::vector<TFailedFile> OwnFilesLeft;
    // Files under working names in the batch's output folders that it did not make and nobody holds
    // (paths): what a conversion that was cut short may have left.
    std::vector<std::string> WorkingNamesLeft;
};
// A file the batch meant to delete and that stays: a converted source, or a working file of its own.
enum class TNotDeleted { Source, OwnFile };
// Why it stays, in the system's terms: `code` is the system's (a sharing violation: another program has
// it open), DeleteNotCarriedOut or DeletePending (ConversionFiles.h).
std::string NotDeletedReason(const TConversionTexts& texts, TNotDeleted what, unsigned long code);
// The notes of its kind.
std::vector<TFailedFile>& NotesOf(TBatchNotes& notes, TNotDeleted what);

// How "Stop now" left the file it stopped.
struct TStopEnd {
    enum TKind {
        Nothing,       // nothing of it stays (it wrote nothing), or it was settled as any other file
        Partial,       // what it wrote opens as media: put under the output's name, or beside it (Path)
        Unplayable,    // what it wrote does not open as media: left under its working name (Path)
        StillWriting,  // it, or a program it started, was not seen to end: its working file (Path) is
                       // left as it is
        Lost,          // its working file is no longer under its name: Reason says where it went
    };
    TKind Kind = Nothing;
    std::string Path, Reason;
};
// What the batch's end says of a stop.
std::string StopEndText(const TConversionTexts& texts, const TStopEnd& stop);

// The notes, each kind under its heading, at most MaxListedFailures of each. Empty when there is
// nothing to say.
std::string BatchNotes(const TConversionTexts& texts, const TBatchNotes& notes);
