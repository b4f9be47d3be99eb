// The state of one batch, in one place: its phase, its files, its counts and the progress of the file
// being converted, the file whose output waits for its judgement, and what the windows have not been
// told yet. The conversion driver (ConversionDriver.h) owns one TBatch and begins it afresh for every
// batch; the output parser (EncoderOutputParser.h) reads and writes its progress.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ConversionCore.h"      // TAskedOutput
#include "ConversionFailures.h"  // TFailedFile
#include "ConversionFiles.h"     // TWorkingFile
#include "FileUtils.h"           // TFileSnapshot

// What changes on the progress window; fields that are not set stay as they are.
struct TProgressUpdate {
    std::optional<std::string> Status;          // lblStatus: "Status= 50%"
    std::optional<int32_t> FileBar;             // prgStatus
    std::optional<std::string> FileRemaining;   // lblStatusRemaining
    std::optional<std::string> Batch;           // lblBatch: "Batch=25%"
    std::optional<int32_t> BatchBar;            // prgBatch
    std::optional<std::string> BatchElapsed;    // lblBatchElapsed
    std::optional<std::string> BatchEstimated;  // lblBatchEstimated
    std::optional<std::string> BatchRemaining;  // lblBatchRemaining
    std::optional<std::string> Working;         // lblWorking
    std::optional<std::string> Output;          // lblOutput
    std::optional<std::string> Caption;         // the window's caption
    // Encoder output has arrived: start the animation if it is not running yet and show the header
    // text IDS_CONVERTING_LABEL_Converting.
    bool Converting = false;

    // Takes on what a later update sets: applied alone, the result shows what the two applied one
    // after the other would have shown.
    void Take(const TProgressUpdate& later);
    bool Empty() const;
};

// What an encoder's run said on its way that the judgement of its output needs.
struct TRunReport {
    std::string BrokenOutputLine;    // the encoder said the output will be broken
    bool DurationEstimated = false;  // it knew the source's length only by an estimate
    int64_t PositionMs = 0;          // its last position in the output (0: none)
    bool WroteNothing = false;       // it said that it encoded nothing into the output
    bool SaidFinished = false;       // it said that it finished its output (its closing report)
    std::string OutputErrorLine;     // it said that writing or closing its output failed as it finished
};

// The batch's counts and the progress of the file being converted: what the progress window shows.
struct TBatchProgress {
    int32_t TotalFiles = 0, FilesDone = 0, FilesFailed = 0;
    int64_t TotalBytes = 0;
    int64_t BytesDone = 0;      // of the files settled
    int64_t BytesProgress = 0;  // BytesDone and the converted share of the current file
    int32_t BatchPercent = 0;
    double BatchStartTime = 0;  // days (NowDays)

    // The file being converted (TBatch::Current).
    double FileStartTime = 0;
    int32_t FilePercent = 0;
    // What its encoder has said: the text after its last line break, the input's length and the
    // position reached, the names it reports, its output's size and bit rate.
    std::string PendingOutput;
    int32_t DurationMs = 0, TimeMs = 0;
    std::string SourceName, TargetName;
    int32_t SizeKB = 0, BitrateKbps = 0;
};

// One file's conversion: from the start of its encoder to its settling.
struct TFileRun {
    size_t Index = size_t(-1);  // its place in the batch's files
    std::string Input;          // the source
    std::string Output;         // its final name
    // The file its encoder writes to (ConversionFiles.h). Once the run has let it go (a whole output
    // placed or kept under its working name, or a file no longer under that name: another file is, or a
    // moved folder took it along) it is never removed, and a reason names it by that name.
    TWorkingFile Working;
    TFileLook OutputFolder;  // the output's folder as the file started (not Found: not known)
    // The source, held from before its encoder starts until the run is settled (ConversionFiles.h).
    TSourceHold Source;
    TFileSnapshot AgreedOutput;  // the file at Output the user agreed to overwrite (not Existed: none)
    TAskedOutput Asked;          // what the output should hold
    TRunReport Run;              // what the encoder said, once it has ended
    // What its encoder wrote, measured once whatever wrote it has ended, through the file the run holds:
    // 0 when nothing (the one test of an output missing or empty); -1 when not measured.
    int64_t WrittenBytes = -1;
    // Its output measured once (MeasureOutput): by a stop that needed its length, else by its judgement.
    std::optional<TOutputMeasure> Measured;
    int64_t Bytes = 0;
};

enum class TBatchPhase {
    Idle,      // no batch
    Encoding,  // the current file's encoder runs; its lines are read
    Between,   // no encoder runs: the next file's start is on its way
    Stopping,  // the batch was stopped: its encoder's last lines are read, and its end is waited for
    Finished,  // the batch has ended; late events of its encoder are ignored
};

// What the progress window, the tray and the file list are not told while no encoder runs: from an
// encoder's exit to the next one's start the updates are gathered and shown as one.
struct THeldDisplay {
    bool Holding = false;
    // The next encoder has been started with the last file's end still held (and its output not yet
    // judged): it is settled and shown with that encoder's first output or its end, or when the host's
    // wait runs out, whichever is first.
    bool ShowWithOutput = false;
    bool ListHeld = false;  // the file list is kept from painting
    TProgressUpdate Progress;
    std::string TrayHint;
};

// What the Convert checks found, for the checks at each file's start: the names under which each source
// of the list is known (FileKeys in ConversionDriver.cpp), the batch's outputs, and the existing outputs
// the user agreed to overwrite, as they were when the user agreed.
struct TCheckedFiles {
    std::map<std::string, std::vector<std::string>> SourceKeys;
    std::multiset<std::string> ListedKeys;  // every source's keys: the files of the list
    std::set<std::string> OutputKeys;       // no working file or kept output takes their names
    std::map<std::string, TFileSnapshot> AgreedOutputs;
};

struct TBatch {
    TBatchPhase Phase = TBatchPhase::Idle;
    bool StopWhenDone = false;  // end the batch after the current file ("When done")
    bool SessionEnded = false;  // the session's end stopped it: nobody is told
    std::string OutputExt;
    // The encoder options of the batch's profile, read once at its first file's start: reading the
    // profile file and building them again for every file cost time between two encoders.
    std::optional<std::string> EncoderOptions;
    TCheckedFiles Checked;
    // The sources of the batch in list order; a file is Taken once its turn has come (started, failed
    // at its start or settled).
    struct TFile {
        std::string Source;
        bool Taken = false;
    };
    std::vector<TFile> Files;
    TBatchProgress Progress;
    TFileRun Current;
    // A file whose encoder ended well and whose output is judged once the next file's encoder has started
    // up: the one read of its output then overlaps that encoder's run instead of delaying its start.
    std::optional<TFileRun> Unjudged;
    std::vector<TFailedFile> Failed;  // in the order they failed, with their reasons
    // What the batch's end says beside its failures (ConversionFailures.h).
    TBatchNotes Notes;
    // Every working file the batch made (FilePathKey): whatever of them stays is this batch's own and is
    // never named as a file it did not make.
    std::set<std::string> WorkingFilesMade;
    // Files the batch meant to delete or remove whose deletion the system held back until another program
    // lets them go: looked at again at the batch's end, and noted under `Kind` where they are still there.
    struct TDeletionHeldBack {
        TNotDeleted What;
        std::string Name, Path;
        TFileLook File;  // what tells it from other files (SameFile)
    };
    std::vector<TDeletionHeldBack> DeletionsHeldBack;
    THeldDisplay Held;
    TStopEnd Stop;  // how "Stop now" (or the session's end) left the file it stopped
    // The program closes while the batch's end is shown: the rest of it is not shown, and no after-batch
    // action runs.
    bool Closing = false;

    bool Running() const { return Phase == TBatchPhase::Encoding || Phase == TBatchPhase::Between; }
    bool ErrorOccurred() const { return !Failed.empty(); }
};
