// The conversion driver: the Convert checks, the batch with one encoder run per file, the end of each
// file, stopping, and what follows the batch.
//
// The driver knows no window. What it needs from the main window, its file list, the progress window,
// the tray icon and the shutdown window it asks of a TConversionHost, which the main window implements
// (and tests fake). The whole batch runs inside the host's modal progress loop (ShowProgressModal):
// the runner's events arrive there, each file's end posts the start of the next (PostStartNextFile),
// and the driver ends the loop through FinishProgress. An output whose encoder ended well is judged
// once the next file's encoder has started up (its first output), so that reading it costs the batch no
// time; until then nothing of its file changes.
//
// The main window keeps one driver beside its runner and forwards to it:
//   actConvertExecute            -> Convert()
//   WMStartNextFile              -> StartNextFileMessage()
//   ScheduleHeldProgress's timer -> HeldProgressDue()
//   CheckOutputDir (open folder) -> CheckOutputDir()
//   WM_ENDSESSION                -> StopForSessionEnd()
// The progress window knows no driver: the main window gives it an OnAskStop that calls AskStop(),
// which shows the stop-when-done notice through the host. Its FormCloseQuery asks unless FFinished is
// set and closes with the modal result AskStop() gives. The shutdown window runs a TShutdownCountdown
// (ConversionCore.h) from its timer. A close request of the program while the batch's end is shown
// (its message, the countdown) ends that at once: CloseDuringBatchEnd().
//
// The world may change while a batch runs. Each file's encoder writes to a working name beside its
// output (ConversionFiles.h); just before it starts, the checks that concern the file are made again:
// its output folder is there, its output is no file of the list, and a file under its output's name is
// the one the user agreed to overwrite. Its source is held from just before its encoder starts until the
// file is settled: other programs may read it, none can write, rename, replace or delete it through
// Windows; one that is still being written is not converted. What a program outside the system's sharing
// did to it meanwhile is told: an output made from a source written to is no result; one whose source was
// removed or replaced is kept, and said. The file an encoder writes is judged, placed or removed only once
// the programs it started have ended too (TWorkingFile::BeingWritten: their mark): an encoder's process
// may end before they have. Another program's handle or lock on the file is that program's.
//
// A file counts as converted only on the encoder's own word: its closing report, an exit code of 0, and no
// failure of its output said after the report (KindOfEnd). A run that ended without it was ended early,
// whatever its exit code: what it wrote stays under its working name and is named. A file fails as well
// when the encoder fails by itself or says that it could not complete its output, its output is missing
// or empty or holds nothing to see or hear, or the output could not be read to the end, or when it cannot
// be started, or when the profile's time range starts at or after the source's end (then no encoder
// runs), or when the checks at its start fail, or when its source changed during its conversion or is
// still being written. A failed file keeps its source (also with "delete source" on), its working output
// is removed (a file that was under the output's name stays as it was), it stays in the list marked as
// failed (moved behind the files still to do), and the batch ends, instead of the completion balloon,
// with a message that names the failed files, each with its reason. An output that the encoder finished
// and that is markedly shorter than the part of the source asked for (AcceptOutput: a recording cut
// short, a damaged download) is what it could make of the source: it is placed as any other, but its source
// stays, and the batch's end says so with both lengths. A whole output that cannot take its name is kept
// beside it or under its working name (or went whole with its moved folder): the file is converted, its
// source stays, and the batch's end says where its output is. What the batch left though the user may
// expect otherwise (a converted source that was to be deleted and stayed, or whose deletion the system
// holds back for another program; files under working names it did not make; its own working files that
// stay) is said with its end too, each in the system's own terms. "Stop now" is no failure: the encoder
// is asked to stop ("q" on its input, as FFmpeg takes it), given the time while it visibly finishes its
// output, and ended only when it does not (also one that had finished and stays); the stopped file's
// partial output is put under its final name (beside it where a file is there) once the encoder and
// whatever it started are seen to have ended (else the working file is left as it is), where it holds a
// stream and opens as media (else it stays under its working name), and the balloon says so. A file whose
// encoder had finished when the stop came, or finished all that was asked as it was stopped (measured as
// its output is judged), is settled as any other. Every output is accepted by one rule (AcceptOutput).
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ConversionBatch.h"
#include "ConversionCore.h"
#include "ConversionFailures.h"
#include "ConversionFiles.h"
#include "ConversionHost.h"
#include "ConversionTexts.h"
#include "Controls.h"
#include "EncoderOutputParser.h"
#include "Redirect.h"

// All that a run's end gave, as the program saw it end.
struct TEncoderEnd {
    DWORD ExitCode = 0;
    bool SaidFinished = false;    // its closing report came (TRunReport::SaidFinished)
    bool WriterOutlived = false;  // a program it started still wrote its file when it ended
    std::string ReaderError;      // its output could not be read (the runner ended it)
    std::string ErrorLine;        // its last line that said why it failed
    std::string OutputErrorLine;  // it said that writing or closing its output failed as it finished
    // It, or a program it started, was not seen to end: its file may still be written.
    bool StillWriting = false;
    // The user stopped it ("Stop now", the session's end) before it had said that it finished; and
    // whether what it made by then holds all of the length asked, measured as its output is judged
    // (TOutputMeasure::Whole).
    bool StopAsked = false;
    bool ReachedItsEnd = false;
    // The output's disk had no room left for another write of the encoder's as the run ended (looked at
    // only where the run did not finish well): whatever words the encoder chose, the reason says so in the
    // system's own.
    bool OutputDiskFull = false;
};
enum class TEndKind {
    Finished,      // it said that it had finished, ended with 0, and said no failure of its output after:
                   // its output is judged
    Stopped,       // the user stopped it before it finished: what it wrote is a partial output
    EndedEarly,    // it was ended before it finished, or ended without saying that it had finished
    Failed,        // it failed by itself, its output could not be read, or it could not complete its file
    StillWriting,  // it, or a program it started, may still write its file: nothing of it is touched
};
// The one judgement of an encoder's end, for a run that ended by itself and for one that was stopped. A
// process that ends with 0 has not finished by that alone: a program ended from outside may end so (under
// Wine, a terminated program does); only the encoder's own closing report says that it reached its end,
// and only where nothing after it says that its output failed. A writer that outlived it, and the codes
// with which encoders end when a signal ended them, say that it was ended early, whatever else it said.
// A run the user stopped is stopped, unless it finished all that was asked as the stop came.
TEndKind KindOfEnd(const TEncoderEnd& end);
// Why a run that did not finish ended so, in the user's words, claiming no more than its end shows: the
// encoder's own reason where it failed, an exit code only where the code tells something, behind the
// system's words for a full disk where the output's disk had no room left. Empty for a finished or stopped
// run.
std::string EndReason(const TEncoderEnd& end, const TConversionTexts& texts);

// The one rule by which a run's output is accepted, whatever way its run ended (finished, or went whole
// with its moved folder: `kind` Finished; stopped with a partial: Stopped), from what it holds and its
// length (`made`, MeasureOutput) and what the encoder said on its way (`run`). It is no result when the
// encoder said that it will be broken, or that writing or closing it failed; when the range starts at or
// after the source's end; when the encoder wrote nothing into it (NothingWritten: no file, or an empty
// one); or when it holds nothing to see or hear, whatever length was asked: the library sees no stream in
// it (HoldsNoStream), or the encoder said that it encoded nothing into it (the library takes an MP3 of
// its header frame alone for a frame of sound, and knows no AMR file of its magic number alone). A
// stopped run's partial needs no length, but must open as media: the encoder finished it as it stopped,
// or the library reads a stream and a length in it. A finished one is short when markedly shorter than
// asked: a result all the same, with both lengths.
TOutputVerdict AcceptOutput(TEndKind kind, const TOutputMeasure& made, const TRunReport& run,
                            const TAskedOutput& asked, const TConversionTexts& texts);

class TConversionDriver {
public:
    // Configures `runner`'s events to come here (when a batch starts).
    TConversionDriver(TConversionHost& host, TRedirector& runner);
    ~TConversionDriver();
    TConversionDriver(const TConversionDriver&) = delete;
    TConversionDriver& operator=(const TConversionDriver&) = delete;

    TConversionTexts Texts;
    TEncoderOutputParser::TClock Now = NowDaysClock();
    // How long "Stop now" lets the encoder, once asked to stop, show no sign of finishing its output (its
    // file grows, it says something, or it works) before it ends it; and how long it lets it finish at most.
    DWORD StopAskWaitMs = 5000;
    DWORD StopFinishLimitMs = 60000;
    // How long "Stop now" waits for the ended encoder's end before the next batch may start.
    DWORD StopWaitMs = 10000;
    // How long a writer that outlived its encoder (a program the encoder started) is waited for before
    // its file is left as it is.
    DWORD WriterWaitMs = 10000;

    // The Convert action: the checks in order, then the batch. True when a batch ran. When the encoder
    // of the previous batch has not ended within StopWaitMs, a message says so and nothing starts.
    bool Convert();
    bool CheckEncoderExists();
    // The profile the current format's list names can be read; an empty list names none (the
    // defaults). Else a message names the profile and the system's reason.
    bool CheckProfile();
    // The profile's time range is not of length 0 (time control on with a Duration of 0, as when only
    // the start is set): it would leave nothing to convert of any file. Else a message names the profile.
    bool CheckTimeRange();
    // No output may be a file of the list (its own source or another entry's), and no two entries may
    // write the same output. Paths are compared in full and without regard to case, and files by what
    // the system knows them as (a linked folder or a short name leads to the same file).
    bool CheckInputOutputDiffer(const std::string& ext);
    // Asks about each output that exists (not one whose path is too long to be written: its file fails
    // at its turn); what the user agreed to overwrite is remembered as it is now, so that the batch
    // overwrites that file and no other.
    bool ConfirmOverwrite(const std::string& ext);
    // The folder box names a folder; else a message asks for one.
    bool CheckOutputFolderGiven();
    // CheckOutputFolderGiven, and the folder exists or the user agrees that it is made (and it could be).
    bool CheckOutputDir();
    // A file can be made in the output folder (which exists by now); else a message names the folder
    // and the system's reason.
    bool CheckOutputDirWritable();

    std::string GetOutputExt();
    std::string OutputFileOf(const std::string& source, const std::string& ext) const;

    // Runs a batch with the output extension `ext`; returns when it is over with the progress window's
    // modal result (mrNone when it ended before the window was shown; mrCancel after a stop).
    int StartConversion(const std::string& ext);
    // Starts the encoder on the first file of the batch still to do; false when there is none. A file
    // that cannot be started, or whose checks fail, is counted as failed and the batch goes on.
    bool StartNextFile();
    // The WM_STARTNEXTFILE handler: ignored unless a batch runs and waits for its next file.
    void StartNextFileMessage();
    // The host's ScheduleHeldProgress has run out: what the last file's end held back is shown now,
    // unless the next encoder's output has shown it already.
    void HeldProgressDue();

    // The runner's events.
    void ParseEncoderOutput(TRedirector* sender, const char* buffer, DWORD size);
    void EncoderTerminated(TRedirector* sender, DWORD exitCode);

    // The progress window's question when it is about to close during a batch. Stop-when-done becomes
    // (answer is "When done") and its notice is shown exactly then. Returns the modal result the window
    // closes with, or mrNone when it stays: mrCancel for "Stop now". A batch that ended while the
    // question was open (the host takes the question away then) ended as it would have without it:
    // mrOk, so that what follows the batch runs, unless the answer was "Stop now".
    int AskStop();
    // The session ends: the encoder is stopped at once and its file settled as "Stop now" does, and
    // the progress window closes; nothing is asked and no countdown follows.
    void StopForSessionEnd();
    // The program is to close while the batch's end is shown (its message, the countdown; the host
    // takes these away): nothing more of it is shown, and no after-batch action runs.
    void CloseDuringBatchEnd();

    const TBatch& Batch() const { return batch_; }
    bool BatchRunning() const { return batch_.Running(); }
    bool BatchFinished() const { return batch_.Phase == TBatchPhase::Finished; }
    // The files of the running or last batch that failed, in the order they failed, with their reasons.
    const std::vector<TFailedFile>& FailedFiles() const { return batch_.Failed; }

    static TEncoderOutputParser::TClock NowDaysClock();

private:
    void ConfigureRunner();
    // The batch's first file still to do that is still in the list (its index in the batch's files);
    // -1 when there is none.
    int NextFile() const;
    // The checks that concern one file just before its encoder starts (its output folder's identity
    // is kept); why it cannot start, or empty.
    std::string FileStartFailure(TFileRun& file) const;
    // Neither the file's source nor its output may have a path longer than the ANSI file calls take:
    // the checks after the encoder could not see such an output. An output's working name counts. Why
    // not, or empty. Only that file fails: a path too long keeps no other file from converting.
    std::string PathLengthFailure(const TFileRun& file) const;
    // Holds the file's source for its run (ConversionFiles.h); why it cannot be held, or empty.
    std::string HoldSource(TFileRun& file);
    // Creates the file's working file (ConversionFiles.h); why it cannot be made, or empty.
    std::string MakeWorkingFile(TFileRun& file);
    // The keys (FileKeysOf) of a name in the output folder `folder`, with the file there now, if any.
    std::vector<std::string> NameKeys(const std::string& path, const TFileSnapshot& there,
                                      const TFileLook& folder) const;
    // The names in `file`'s output folder that are a source or an output of the batch: no working file
    // or kept output may take them.
    TNameTaken NamesTakenFor(const TFileRun& file) const;
    // Puts the file's working file under its output's name, or, that name taken or refused, beside it
    // (TWorkingFile::Place); a partial output (`whole` not set) replaces nothing.
    TPlacement PlaceWorkingFile(TFileRun& file, bool whole);
    // Why a whole output is not under its own name, and where it is.
    std::string OutputNotPlacedReason(const TFileRun& file, const TPlacement& placed) const;
    // Why an output cannot take its name (Appeared, Replaced or Folder).
    std::string OutputNameTakenReason(TOutputName taken, const std::string& output) const;
    // Why the file under the working name is not the one the run made (the output folder is gone, or was
    // moved or replaced and took it along, or another program removed or replaced it); no Reason when it
    // is. The run lets the file go either way.
    struct TLostWorkingFile {
        std::string Reason;
        bool WentWithFolder = false;  // it went with its folder, which was moved: it is there, named
        std::string Where;            // where it is now, where the system tells (empty: it does not)
    };
    TLostWorkingFile WorkingFileLost(TFileRun& file) const;
    // Deletes a converted source as asked; one that stays is named at the batch's end.
    void DeleteSource(TSourceHold& source, const std::string& path);
    // The current file cannot start: the file whose judgement waited is settled first, as it ended
    // first, then this one fails and the batch goes on.
    void FailAtStart(const std::string& reason);
    // The current file has ended: it is settled, and the batch goes on or ends.
    void FileEnded(bool failed, const std::string& reason = std::string());
    // A file whose encoder finished: its working file is still the one made for it, judged (JudgeEndedRun),
    // then its result taken (TakeResult); or it went with its moved folder: judged alike where it is now (by
    // what the encoder said where the system does not tell), and a result is kept there. Why it failed,
    // or empty.
    std::string FinishEndedRun(TFileRun& file);
    // Its source unchanged, and its output (at `output`; empty: by what the encoder said alone) accepted
    // (AcceptOutput), and whether it is short.
    TOutputVerdict JudgeEndedRun(TFileRun& file, const std::string& output);
    // The run's output measured (MeasureOutput) at `output`, once per run: a stop that needs its length
    // measures it before it is judged.
    const TOutputMeasure& MeasureOf(TFileRun& file, const std::string& output);
    // A short result is noted with both lengths (and, where `sourceStays`, that its source was kept).
    void NoteShort(const TFileRun& file, const TOutputVerdict& verdict, bool sourceStays);
    // Its source settled: its output put under its final name (or, the name taken, kept beside it), then
    // its source deleted as asked, unless the output is short; a source another program removed or
    // replaced meanwhile is said.
    std::string TakeResult(TFileRun& file, const TOutputVerdict& verdict);
    // A whole output kept under another name than its own is noted with where and why (and, with "delete
    // the source" on, that its source stays where `sourceStays`).
    void NoteKeptAside(const TFileRun& file, const std::string& reason, bool sourceStays);
    // What a note adds where "delete the source" is on and the source stays (`sourceStays`): that it was
    // not deleted. Empty otherwise.
    std::string SourceKeptNote(bool sourceStays) const;
    // Its source deleted or its output removed, its entry taken from the list or marked, the counts.
    void SettleFile(TFileRun& file, bool failed, const std::string& reason);
    // The bytes of a settled file are done: the batch's progress.
    void CountBytesDone(int64_t bytes);
    // Another file is to be started after the running one, whatever the running one's judgement.
    bool AnotherFileFollows() const;
    // Judges and settles the file whose judgement waited for the next encoder's start (if any).
    void SettleUnjudged();
    // All that the run's end gave: what its encoder said, its exit code (`ended`: its process was seen to
    // end), whether a program it started wrote its file after it (waited for up to WriterWaitMs), whether
    // the user asked it to stop before it finished. What it said is kept in the file's Run.
    TEncoderEnd EndOfRun(TFileRun& file, const TRedirector& runner, DWORD exitCode, bool ended, bool stopAsked);
    // Why a run whose encoder did not finish failed (`why`, EndReason), with what became of what it
    // wrote: it stays under its working name, which says what it is, and is named (unless it is empty).
    std::string UnfinishedRunReason(TFileRun& file, const std::string& why);
    // The settling of a run by its end (KindOfEnd), but a stopped one: why it failed, or empty (its output
    // placed).
    std::string EndedRunFailure(TFileRun& file, const TEncoderEnd& end);
    // The settling of a run the user stopped: its partial output placed where it is accepted (AcceptOutput),
    // else left under its working name; how it was left.
    TStopEnd SettleStoppedRun(TFileRun& file);
    void EndBatch();
    // After the progress loop, however the batch ended: the file whose judgement waited is settled, an
    // encoder still running ("Stop now", the end of the session) is stopped, and the list and the window
    // show the batch as it ended.
    void CloseBatch();
    // "Stop now": the encoder is asked to stop ("q"), also one that had finished and stays, and ended when
    // it does not go; its end is judged as any other (KindOfEnd). A stopped run's partial output is kept
    // under the output's name (or, that name taken, beside it) where it opens as media, else under its
    // working name, and named. An encoder (or a program it started) not seen to end may still write, and
    // its working file is left as it is. A run whose encoder had finished before the stop, or finished as
    // it was asked (its closing report, and its output reached the length asked), is settled as any other.
    void StopRunningFile();
    // Asks the running encoder to stop and waits while it visibly finishes its output (its file grows, it
    // says more, or it uses processor time); ends it when it shows no sign of that within StopAskWaitMs,
    // or has not ended within StopFinishLimitMs (at the session's end, StopAskWaitMs).
    void AskEncoderToStop(const TFileRun& file);
    // Whether what a stopped run made holds all of the length asked, measured as its output is judged.
    bool ReachedItsEnd(TFileRun& file);
    // Removes the run's working file; one that stays is named at the batch's end. Whether it is gone.
    bool RemoveWorkingFile(TFileRun& file);
    // A failed run's reason (`why`, in which the encoder names the working file it was given), with what
    // the run still holds of its output removed: named by the output's name once it is gone, by its
    // working name where it stays.
    std::string RemovedRunReason(TFileRun& file, const std::string& why);
    // `why` with the working file named as the user finds it: by the output's name where it is `gone`,
    // else by its working name.
    std::string NamedAsItStands(const TFileRun& file, const std::string& why, bool gone) const;
    // A source that another program removed or replaced during its run is named at the batch's end.
    void NoteSourceWent(const TFileRun& file, TSourceHold::TState source);
    // A file the batch meant to delete (a converted source) or remove (its own working file) that stays
    // for `code` (a system code, DeleteNotCarriedOut or DeletePending) goes to the notes of its kind; one
    // held back for another program is looked at again at the batch's end.
    void NoteNotDeleted(TNotDeleted what, const std::string& name, const std::string& path,
                        const TFileLook& file, unsigned long code);
    // What the batch meant to delete and the system held back for another program: noted where it is
    // still there now.
    void NoteDeletionsHeldBack();
    // The files under working names in the batch's output folders that it did not make go to its notes.
    void NoteWorkingFilesLeft();
    void ShowProgress(const TProgressUpdate& update);
    void ShowTrayHint(const std::string& hint);
    void SettleLastEnd();
    void ShowHeldProgress();
    void HoldList();
    void ReleaseList();
    int EntryOf(const std::string& source) const;
    // Keeps the windows painted until `done` holds, at most `limitMs`; whether it holds.
    bool WaitUntil(const std::function<bool()>& done, DWORD limitMs);
    bool WaitForRunnerEnd(DWORD limitMs);
    // Whether the programs that write `working` have ended, waiting up to WriterWaitMs.
    bool WaitForWriterEnd(const TWorkingFile& working);
    // Whether a file known by these keys (FileKeys) is a file of the list as the Convert checks saw it.
    bool IsListed(const std::vector<std::string>& fileKeys) const;
    // A source that was deleted is no longer a file of the list.
    void ForgetListedFile(const std::string& source);

    TConversionHost& host_;
    TRedirector& runner_;
    TBatch batch_;
    TEncoderOutputParser parser_;
    // The encoder's console bytes so far: a sign of life while it finishes after "Stop now".
    uint64_t outputBytes_ = 0;
    // How long a silent encoder may keep the last file's end from showing.
    static constexpr UINT HeldProgressWaitMs = 250;
    // How long "Stop now" waits to hear what the encoder had said before it.
    static constexpr DWORD StopHearingMs = 2000;
};
