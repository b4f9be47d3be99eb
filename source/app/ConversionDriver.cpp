#include "ConversionDriver.h"

#include <algorithm>
#include <map>
#include <utility>

#include "AppUtils.h"
#include "ConversionCore.h"
#include "ConversionFiles.h"
#include "Errors.h"
#include "FileUtils.h"
#include "OrvUtils.h"
#include "Strings.h"
#include "Thread.h"
#include "globals.h"
#include "profiles.h"

namespace {

// Whether the processor time a stopping encoder's job used over `ms` shows that it works: a tenth of that
// time on a processor, well above what a bridge spends looking after its programs (a fiftieth). A program
// of it that ended (the time falls) changed what runs: a sign too.
bool WorkedMeanwhile(uint64_t before, uint64_t after, DWORD ms)
{
    const uint64_t share = 10, unitsPerMs = 10000;  // the time is counted in 100 ns units
    return after < before || (after - before) * share >= uint64_t(ms) * unitsPerMs;
}

// Encoders end with these codes only when something ended them: ffmpeg with 255 when a signal stopped
// it, the shell with 128 and the signal's number when it was killed.
bool EndedFromOutside(DWORD exitCode) { return exitCode == 255 || (exitCode > 128 && exitCode <= 128 + 64); }

}  // namespace

TEndKind KindOfEnd(const TEncoderEnd& end)
{
    if (end.StillWriting) return TEndKind::StillWriting;
    const bool finished = end.ReaderError.empty() && !end.WriterOutlived && end.ExitCode == 0 && end.SaidFinished &&
                          end.OutputErrorLine.empty();
    if (end.StopAsked) return finished && end.ReachedItsEnd ? TEndKind::Finished : TEndKind::Stopped;
    if (!end.ReaderError.empty()) return TEndKind::Failed;
    if (end.WriterOutlived || EndedFromOutside(end.ExitCode)) return TEndKind::EndedEarly;
    if (end.ExitCode != 0) return TEndKind::Failed;
    if (!end.SaidFinished) return TEndKind::EndedEarly;
    // It reached its end, but may have said that its output failed there (a disk full as its last part
    // was written): what it leaves then does not play, whatever a look at it reads.
    return end.OutputErrorLine.empty() ? TEndKind::Finished : TEndKind::Failed;
}

namespace {

// Why a run ended as it did, as its end shows it.
std::string EndShows(const TEncoderEnd& end, const TConversionTexts& texts)
{
    switch (KindOfEnd(end)) {
    case TEndKind::Finished:
    case TEndKind::Stopped: return std::string();  // the stop is said as such
    case TEndKind::EndedEarly:
    case TEndKind::StillWriting:
        if (end.ExitCode != 0) return FormatText(texts.IDS_MESSAGEBOX_EncoderEndedEarly, {ExitCodeText(end.ExitCode)});
        // 0 tells nothing: a program ended from outside may end with it.
        return end.WriterOutlived ? texts.IDS_MESSAGEBOX_EncoderCutShort : texts.IDS_MESSAGEBOX_EncoderNoClosingReport;
    case TEndKind::Failed: break;
    }
    // The encoder's own last word on it, where it said one.
    if (!end.ErrorLine.empty()) return end.ErrorLine;
    if (!end.OutputErrorLine.empty()) return end.OutputErrorLine;
    if (!end.ReaderError.empty()) return end.ReaderError;
    return FormatText(texts.IDS_MESSAGEBOX_EncoderExitCode, {ExitCodeText(end.ExitCode)});
}

}  // namespace

std::string EndReason(const TEncoderEnd& end, const TConversionTexts& texts)
{
    const std::string shows = EndShows(end, texts);
    if (shows.empty() || !end.OutputDiskFull) return shows;
    return FormatText(texts.IDS_MESSAGEBOX_OutputDiskFull, {SystemReason(ERROR_DISK_FULL), shows});
}

TOutputVerdict AcceptOutput(TEndKind kind, const TOutputMeasure& made, const TRunReport& run,
                            const TAskedOutput& asked, const TConversionTexts& texts)
{
    TOutputVerdict verdict;
    verdict.NothingWritten = made.Bytes == 0;  // whatever else is said of it, there is nothing to keep
    const auto fails = [&verdict](const std::string& why) {
        verdict.Failure = why;
        return verdict;
    };
    const std::string listedRange = RangeAfterEndFailure(made.ListedMs, asked.Range, texts);
    if (!listedRange.empty()) return fails(listedRange);
    // Nothing to see or hear is no result, however little was asked for.
    if (verdict.NothingWritten) return fails(texts.IDS_MESSAGEBOX_NoOutputFile);
    // What the encoder said of the file it wrote outweighs whatever a look at it reads.
    if (!run.BrokenOutputLine.empty()) return fails(run.BrokenOutputLine);
    if (!run.OutputErrorLine.empty()) return fails(run.OutputErrorLine);
    if (made.Look.HoldsNoStream || run.WroteNothing) return fails(texts.IDS_MESSAGEBOX_NoStreamInOutput);
    if (kind == TEndKind::Stopped)
        return run.SaidFinished || OpensAsMedia(made.Look) ? verdict : fails(texts.IDS_MESSAGEBOX_OutputNotMedia);
    // The source's streams, as the encoder reads them, may end before the range starts.
    const std::string range = RangeAfterEndFailure(made.SourceMs, asked.Range, texts);
    if (!range.empty()) return fails(range);
    if (made.Short()) {
        verdict.OutputMs = made.MadeMs;
        verdict.AskedMs = made.AskedMs;
    }
    return verdict;
}

TEncoderOutputParser::TClock TConversionDriver::NowDaysClock()
{
    return [] { return NowDays(); };
}

TConversionDriver::TConversionDriver(TConversionHost& host, TRedirector& runner)
    : host_(host), runner_(runner), parser_(batch_, Texts, [this] { return Now(); })
{
    parser_.OnProgress = [this](const TProgressUpdate& update) { ShowProgress(update); };
    parser_.OnTrayHint = [this](const std::string& hint) { ShowTrayHint(hint); };
}

TConversionDriver::~TConversionDriver()
{
    // The runner outlives us in the main window: no event may reach a driver that is gone.
    runner_.OnData = nullptr;
    runner_.OnErrorData = nullptr;
    runner_.OnTerminated = nullptr;
}

// --- the Convert action -------------------------------------------------------------------------------

bool TConversionDriver::Convert()
{
    // An encoder stopped at the end of the previous batch must be gone before the next one starts.
    if (runner_.Active() && !WaitForRunnerEnd(StopWaitMs)) {
        host_.ShowMessage(Texts.IDS_MESSAGEBOX_EncoderStillRunning, Texts.IDS_LABEL_Hint, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!CheckEncoderExists()) return false;
    if (host_.FileCount() == 0) {
        host_.ShowMessage(Texts.IDS_NoFiles, Texts.IDS_LABEL_Hint, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!CheckProfile() || !CheckTimeRange()) return false;
    const std::string ext = GetOutputExt();
    // Without a folder the outputs are no place a message could name: that is asked for first.
    if (!CheckOutputFolderGiven() || !CheckInputOutputDiffer(ext) || !ConfirmOverwrite(ext) || !CheckOutputDir() ||
        !CheckOutputDirWritable())
        return false;
    Options.LastOutputOpenDir = Trim(host_.OutputFolderText());
    StartConversion(ext);
    return true;
}

bool TConversionDriver::CheckEncoderExists()
{
    const std::string& path = Options.EncoderPath;
    // A bare name or a relative path beginning with ".." means the program folder.
    if (path.compare(0, 2, "..") == 0 || ExtractFilePath(path).empty()) SetCurrentDirectoryA(ExeDir.c_str());
    if (FileExists(path)) return true;
    host_.ShowMessage(FormatText(Texts.IDS_NoEncoder, {path}), Texts.IDS_LABEL_Hint, MB_OK | MB_ICONWARNING);
    return false;
}

bool TConversionDriver::CheckProfile()
{
    // An empty list names no profile yet: the built-in defaults. A name that is there reads its file.
    const TOutputFormat format = Options.OutputFormat;
    const std::string name = host_.ProfileName(format);
    if (format >= OutputFormatCount || name.empty()) return true;
    const unsigned long error = FileReadError(SelectedProfileFile(format, name));
    if (error == 0) return true;
    const std::string reason = SystemReason(error);
    host_.ShowMessage(FormatText(Texts.IDS_MESSAGEBOX_ProfileUnreadable, {name, reason}), Texts.IDS_MESSAGEBOX_DifferTitle,
                      MB_OK | MB_ICONWARNING);
    return false;
}

bool TConversionDriver::CheckTimeRange()
{
    const std::string name = host_.ProfileName(Options.OutputFormat);
    if (ReadTimeRange(GetProfileOptions(name)).LengthMs != 0) return true;
    host_.ShowMessage(FormatText(Texts.IDS_MESSAGEBOX_ProfileRangeEmpty, {name}), Texts.IDS_MESSAGEBOX_DifferTitle,
                      MB_OK | MB_ICONWARNING);
    return false;
}

namespace {

// An output is written under its working name first, which is the longer: its own path has that much
// less room than the system's line.
size_t OutputPathLimit() { return MaxAnsiPathLength - WorkingNameExtraLength; }

// The names under which a path's file is compared with the others: its full path with letter case folded
// as the file system folds it (FilePathKey), and what the system shows the file by (FileLookKeys, the one
// rule by which two looks are at one file), so that no linked folder, short name or second drive letter
// passes it off as another file. A file not made yet is known by its folder (by the folder's identity
// where that tells, else by its final path) and its name; where not even the folder can be looked at, the
// path alone stands. FileKeysOf makes them from a look at the file and, for one that is not there, at its
// folder (null: none).
std::vector<std::string> FileKeysOf(const std::string& path, const TFileLook& file, const TFileLook* folder)
{
    const std::string name = ExtractFileName(path);
    std::vector<std::string> keys{"path " + FilePathKey(ExpandFileName(path))};
    if (file.Found) {
        const std::vector<std::string> shown = FileLookKeys(file);
        keys.insert(keys.end(), shown.begin(), shown.end());
    } else if (folder && folder->Identity.TellsFilesApart()) {
        const TFileIdentity& id = folder->Identity;
        keys.push_back("in " + IntToStr(id.Volume) + ":" + IntToStr(id.IndexHigh) + ":" + IntToStr(id.IndexLow) +
                       "\\" + FilePathKey(name));
    } else if (folder && !folder->FinalPath.empty()) {
        // The final path it will have.
        std::wstring at = folder->FinalPath;
        if (at.back() != L'\\') at += L'\\';
        keys.push_back("final " + FilePathKey(at + WideTextOf(name)));
    }
    return keys;
}

// What one check saw of each folder it looked at, by path. The outputs of a batch mostly share one folder,
// and every look at an identity costs the system a query of the volume it is on.
using TFolderLooks = std::map<std::string, TFileLook>;

std::vector<std::string> FileKeys(const std::string& path, TFolderLooks& folders)
{
    const TFileLook file = LookAtFile(path);
    if (file.Found) return FileKeysOf(path, file, nullptr);
    const std::string folder = ExtractFilePath(ExpandFileName(path));
    auto known = folders.find(folder);
    if (known == folders.end()) known = folders.emplace(folder, LookAtFile(folder)).first;
    return FileKeysOf(path, file, &known->second);
}

template <class Set>
bool AnyIn(const Set& set, const std::vector<std::string>& keys)
{
    for (const std::string& k : keys)
        if (set.count(k)) return true;
    return false;
}

}  // namespace

bool TConversionDriver::CheckInputOutputDiffer(const std::string& ext)
{
    std::set<std::string> sources;
    TCheckedFiles& checked = batch_.Checked;
    std::set<std::string>& outputs = checked.OutputKeys;
    outputs.clear();
    checked.SourceKeys.clear();
    checked.ListedKeys.clear();
    std::map<std::string, std::string> listedAs;  // each key, with the first entry known by it
    TFolderLooks folders;
    for (int i = 0; i < host_.FileCount(); ++i) {
        const std::string source = host_.FileCaption(i);
        std::vector<std::string>& keys = checked.SourceKeys[source];
        keys = FileKeys(source, folders);
        // One file listed twice (by its long and its short name, by a link): its runs would hold it
        // against each other, and the second would convert what the first may have deleted.
        for (const std::string& key : keys) {
            const auto first = listedAs.find(key);
            if (first != listedAs.end() && first->second != source) {
                host_.ShowMessage(FormatText(Texts.IDS_MESSAGEBOX_SameFileTwice, {first->second, source}),
                                  Texts.IDS_MESSAGEBOX_DifferTitle, MB_OK | MB_ICONINFORMATION);
                return false;
            }
            listedAs.emplace(key, source);
        }
        sources.insert(keys.begin(), keys.end());
        checked.ListedKeys.insert(keys.begin(), keys.end());
    }
    for (int i = 0; i < host_.FileCount(); ++i) {
        const std::string output = OutputFileOf(host_.FileCaption(i), ext);
        const std::vector<std::string> keys = FileKeys(output, folders);
        const std::string* problem = nullptr;
        if (AnyIn(sources, keys)) problem = &Texts.IDS_MESSAGE_MustBeDiffer;  // would overwrite a source of the list
        else if (AnyIn(outputs, keys)) problem = &Texts.IDS_MESSAGEBOX_DuplicateOutput;
        if (problem) {
            host_.ShowMessage(FormatText(*problem, {output}), Texts.IDS_MESSAGEBOX_DifferTitle, MB_OK | MB_ICONINFORMATION);
            return false;
        }
        outputs.insert(keys.begin(), keys.end());
    }
    return true;
}

bool TConversionDriver::ConfirmOverwrite(const std::string& ext)
{
    std::map<std::string, TFileSnapshot>& agreed = batch_.Checked.AgreedOutputs;
    agreed.clear();
    for (int i = 0; i < host_.FileCount(); ++i) {
        const std::string output = OutputFileOf(host_.FileCaption(i), ext);
        // An output whose path is too long is never written (its file fails at its turn): nothing to ask.
        if (FullPathLength(output) > OutputPathLimit() || !FileExists(output)) continue;
        const int answer = host_.AskQuestion(
            FormatText(Texts.IDS_MESSAGEBOX_FileExists, {output}), Texts.IDS_MESSAGEBOX_Overwrite,
            {Texts.IDS_MESSAGE_BUTTON_Yes, Texts.IDS_MESSAGE_BUTTON_No, Texts.IDS_SHUTDOWN_BUTTON_Cancel,
             Texts.IDS_MESSAGE_BUTTON_YesToAll});
        if (answer == mrYes) {
            agreed[output] = TakeFileSnapshot(output);
            continue;
        }
        if (answer != mrYesToAll) return false;  // No, Cancel or closed: the batch does not start
        if (host_.ShowMessage(Texts.IDS_MESSAGEBOX_SureTOOverwrite, Texts.IDS_MESSAGEBOX_Overwrite,
                              MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return false;
        // Every output that is there now, and only these.
        for (int rest = i; rest < host_.FileCount(); ++rest) {
            const std::string other = OutputFileOf(host_.FileCaption(rest), ext);
            const TFileSnapshot there = TakeFileSnapshot(other);
            if (there.Existed) agreed[other] = there;
        }
        return true;
    }
    return true;
}

bool TConversionDriver::CheckOutputFolderGiven()
{
    if (!Trim(host_.OutputFolderText()).empty()) return true;
    host_.ShowMessage(Texts.IDS_MESSAGEBOX_EmptyDir, Texts.IDS_MESSAGEBOX_Empty, MB_OK | MB_ICONQUESTION);
    return false;
}

bool TConversionDriver::CheckOutputDir()
{
    if (!CheckOutputFolderGiven()) return false;
    const std::string folder = Trim(host_.OutputFolderText());
    if (DirectoryExists(folder)) return true;
    if (host_.ShowMessage(Texts.IDS_MESSAGEBOX_SureToCreateDir, Texts.IDS_MESSAGEBOX_CreatDir,
                          MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return false;
    if (ForceDirectories(folder)) return true;
    host_.ShowMessage(Texts.IDS_MESSAGEBOX_FallToCreateDir, Texts.IDS_MESSAGEBOX_FallCreateDir, MB_OK | MB_ICONQUESTION);
    return false;
}

bool TConversionDriver::CheckOutputDirWritable()
{
    const std::string folder = Trim(host_.OutputFolderText());
    const unsigned long error = FolderWriteError(folder);
    if (error == 0) return true;
    const std::string reason = SystemReason(error);
    host_.ShowMessage(FormatText(Texts.IDS_MESSAGEBOX_OutputFolderNotWritable, {folder, reason}), Texts.IDS_MESSAGEBOX_DifferTitle,
                      MB_OK | MB_ICONWARNING);
    return false;
}

std::string TConversionDriver::GetOutputExt() { return ::GetOutputExt(host_.ProfileName(ofTGP)); }

std::string TConversionDriver::OutputFileOf(const std::string& source, const std::string& ext) const
{
    return OutputFileFor(host_.OutputFolderText(), source, ext);
}

// --- the batch ------------------------------------------------------------------------------------------

void TConversionDriver::ConfigureRunner()
{
    runner_.SetInitialPriority(ToInitialPriority(Options.Priority));
    runner_.SetDefaultErrorMode(true);
    const TDataEvent parse = [this](TRedirector* sender, const char* buffer, DWORD size) {
        ParseEncoderOutput(sender, buffer, size);
    };
    runner_.OnData = parse;  // the encoder's standard output and standard error alike
    runner_.OnErrorData = parse;
    runner_.OnTerminated = [this](TRedirector* sender, DWORD exitCode) { EncoderTerminated(sender, exitCode); };
    runner_.KillOnDestroy = true;
}

int TConversionDriver::StartConversion(const std::string& ext)
{
    ConfigureRunner();
    host_.SetTrayHint(Texts.IDS_MESSAGEBOX_TrayEncodingStart);
    host_.CreateProgress(Texts.IDS_ID_EncodingInProgress, Texts.IDS_ID_StopEncoding);

    // The progress window goes, and no late event counts, however the batch ends.
    struct BatchScope {
        TConversionDriver& d;
        ~BatchScope()
        {
            d.batch_.Phase = TBatchPhase::Finished;
            d.batch_.Unjudged.reset();  // only where the batch was left by an exception: its source stays
            // Nothing of the batch is held once it is over: what a run left is the user's.
            d.batch_.Current.Working.Release();
            d.batch_.Current.Source.Release();
            d.ReleaseList();
            d.batch_.Held = THeldDisplay();  // nothing held is shown after the window has gone
            d.host_.FreeProgress();
        }
    } scope{*this};

    // A new batch, with what the Convert checks found for it.
    TBatch fresh;
    fresh.Checked = std::move(batch_.Checked);
    batch_ = std::move(fresh);
    batch_.OutputExt = ext;
    TBatchProgress& p = batch_.Progress;
    for (int i = 0; i < host_.FileCount(); ++i) {
        batch_.Files.push_back({host_.FileCaption(i)});
        p.TotalBytes += StrToInt64Def(host_.FileSizeText(i), 0);
    }
    p.TotalFiles = int32_t(batch_.Files.size());
    p.BatchStartTime = Now();
    batch_.Phase = TBatchPhase::Between;

    if (!StartNextFile()) EndBatch();
    int result = BatchFinished() ? int(mrOk) : host_.ShowProgressModal();
    // "Stop now" (or the session's end) left files undone: the encoder is ended, its output kept. A file
    // whose encoder had finished as the stop came is settled as any other, and is not left undone.
    CloseBatch();
    const bool stopped = batch_.SessionEnded || (result == mrCancel && p.FilesDone + p.FilesFailed < p.TotalFiles);
    if (batch_.SessionEnded) return mrCancel;  // the session ends: nobody is there to be told
    if (stopped) result = mrCancel;

    // Every end of a batch is reported: a stop says so and names the output it left partial.
    const std::string end = stopped ? StopEndText(Texts, batch_.Stop) : Texts.IDS_MESSAGEBOX_TrayConvertComplete;
    // What the batch left as it was though the user may expect otherwise (sources kept, files under
    // working names it did not make) is said with its end.
    NoteDeletionsHeldBack();
    NoteWorkingFilesLeft();
    const std::string notes = BatchNotes(Texts, batch_.Notes);
    const std::string withNotes = notes.empty() ? std::string() : "\r\n\r\n" + notes;
    if (batch_.ErrorOccurred()) {
        if (!batch_.Closing)
            host_.ShowMessage(
                FailureMessage(Texts, batch_.Failed) + (stopped ? "\r\n\r\n" + end : std::string()) + withNotes,
                Texts.IDS_MESSAGEBOX_Oops, MB_OK | MB_ICONWARNING);
    } else if (!notes.empty()) {
        if (!batch_.Closing)
            host_.ShowMessage(end + withNotes, FormatText(Texts.IDS_LABEL_TrayInformation, {AppTitle}),
                              MB_OK | MB_ICONINFORMATION);
    } else {
        const std::string title = FormatText(Texts.IDS_LABEL_TrayInformation, {AppTitle});
        // A file the stop left under the output's name, or under its working name, must not go unsaid
        // where no tray icon shows the balloon: it could be taken for a whole conversion.
        const bool leftPart = stopped && batch_.Stop.Kind != TStopEnd::Nothing;
        if (!host_.ShowBalloon(title, end) && leftPart && !batch_.Closing)
            host_.ShowMessage(end, title, MB_OK | MB_ICONINFORMATION);
    }
    // Closing the program is no consent to the action: a countdown it ends runs nothing.
    if (Options.ShutdownWindowsWhenDone && result != mrCancel && !batch_.Closing) {
        if (host_.ShowShutdownCountdown() == mrOk && !batch_.Closing) ShutdownComputer(Options.ShutdownFlag);
    }
    return result;
}

int TConversionDriver::NextFile() const
{
    for (size_t i = 0; i < batch_.Files.size(); ++i)
        if (!batch_.Files[i].Taken && EntryOf(batch_.Files[i].Source) >= 0) return int(i);
    return -1;
}

bool TConversionDriver::StartNextFile()
{
    DeleteDirectShowScript();
    const int next = NextFile();
    if (next < 0) return false;
    batch_.Files[size_t(next)].Taken = true;
    const int entry = EntryOf(batch_.Files[size_t(next)].Source);

    TFileRun& file = batch_.Current;
    file = TFileRun();
    file.Index = size_t(next);
    file.Input = batch_.Files[size_t(next)].Source;
    file.Output = OutputFileOf(file.Input, batch_.OutputExt);
    file.Bytes = StrToInt64Def(host_.FileSizeText(entry), 0);
    const auto agreed = batch_.Checked.AgreedOutputs.find(file.Output);
    if (agreed != batch_.Checked.AgreedOutputs.end()) file.AgreedOutput = agreed->second;

    TBatchProgress& p = batch_.Progress;
    p.FileStartTime = Now();
    p.FilePercent = 0;
    p.PendingOutput.clear();
    // Nothing of the previous file may show as this one's progress.
    p.DurationMs = 0;
    p.TimeMs = 0;
    p.SourceName = file.Input;
    p.TargetName = file.Output;
    parser_.StartRun();
    try {
        if (!SetCurrentDirectoryA(ExeDir.c_str())) RaiseLastOSError("Cannot change to the program folder : ");
        if (!batch_.EncoderOptions) batch_.EncoderOptions = GetProfileOptions(host_.ProfileName(Options.OutputFormat));
        const std::string& options = *batch_.EncoderOptions;
        parser_.EncoderOptions = options;
        file.Asked = {file.Input, ListedDurationMs(host_.FileDurationText(entry)), ReadTimeRange(options)};
        // A time range that begins where the source has ended leaves the encoder nothing to convert; and
        // the world may have changed since Convert.
        std::string failure = RangeAfterEndFailure(file.Asked.SourceMs, file.Asked.Range, Texts);
        if (failure.empty()) failure = FileStartFailure(file);
        if (failure.empty()) failure = HoldSource(file);
        if (failure.empty()) failure = MakeWorkingFile(file);
        if (!failure.empty()) {
            FailAtStart(failure);
            return true;
        }
        std::string input = file.Input;
        if (NeedsDirectShow(input)) {
            WriteDirectShowScript(input);
            input = DirectShowScriptFile();
        }
        runner_.SetCommandLine(
            BuildEncoderCommandLine(ExpandFileName(Options.EncoderPath), input, options, file.Working.Path()));
        batch_.Phase = TBatchPhase::Encoding;
        runner_.Execute();
    } catch (const std::exception& e) {
        batch_.Phase = TBatchPhase::Between;
        DeleteDirectShowScript();
        FailAtStart(e.what());
        return true;
    }
    return true;
}

void TConversionDriver::FailAtStart(const std::string& reason)
{
    SettleUnjudged();
    FileEnded(true, reason);
}

namespace {

// The output folder as a message names it: without the separator that ends the output's folder part.
std::string FolderOfOutput(const std::string& output)
{
    const std::string folder = ExtractFilePath(output);
    return folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
}

}  // namespace

std::string TConversionDriver::PathLengthFailure(const TFileRun& file) const
{
    // A source's line is the one the list draws when files are added; an output's is lower.
    const struct {
        const std::string& Path;
        size_t Limit;
        const std::string& Text;
    } checks[] = {{file.Input, MaxAnsiPathLength, Texts.IDS_MESSAGEBOX_SourcePathTooLong},
                  {file.Output, OutputPathLimit(), Texts.IDS_MESSAGEBOX_OutputPathTooLong}};
    for (const auto& check : checks) {
        const size_t length = FullPathLength(check.Path);
        if (length > check.Limit) return FormatText(check.Text, {IntToStr(int64_t(length)), IntToStr(int64_t(check.Limit))});
    }
    return std::string();
}

std::string TConversionDriver::FileStartFailure(TFileRun& file) const
{
    const std::string tooLong = PathLengthFailure(file);
    if (!tooLong.empty()) return tooLong;
    // One look at the output's folder and at its name: the folder may be gone, or lead elsewhere by now
    // (a link to the sources' folder), and a file may have appeared under the output's name.
    const std::string folderPath = ExtractFilePath(ExpandFileName(file.Output));
    file.OutputFolder = LookAtFile(folderPath);
    if (!file.OutputFolder.Found && !DirectoryExists(folderPath))
        return FormatText(Texts.IDS_MESSAGEBOX_OutputFolderGone, {FolderOfOutput(file.Output)});
    const TFileSnapshot there = TakeFileSnapshot(file.Output);
    if (IsListed(NameKeys(file.Output, there, file.OutputFolder)))
        return FormatText(Texts.IDS_MESSAGEBOX_OutputIsListed, {file.Output});
    // A folder under the name does not stop the file: its whole output will be kept beside it.
    const TOutputName name = OutputNameState(file.Output, file.AgreedOutput);
    if (name == TOutputName::Appeared || name == TOutputName::Replaced) return OutputNameTakenReason(name, file.Output);
    return std::string();
}

std::vector<std::string> TConversionDriver::NameKeys(const std::string& path, const TFileSnapshot& there,
                                                     const TFileLook& folder) const
{
    // A file there whose identity does not tell files apart is looked at once more, for what confirms it.
    TFileLook file;
    if (there.Existed && there.Identity.TellsFilesApart()) {
        file.Found = true;
        file.Identity = there.Identity;
    } else if (there.Existed) {
        file = LookAtFile(path);
    }
    return FileKeysOf(path, file, &folder);
}

TNameTaken TConversionDriver::NamesTakenFor(const TFileRun& file) const
{
    const TFileLook folder = file.OutputFolder;
    return [this, folder](const std::string& path, const TFileSnapshot& there) {
        const std::vector<std::string> keys = NameKeys(path, there, folder);
        return IsListed(keys) || AnyIn(batch_.Checked.OutputKeys, keys);
    };
}

std::string TConversionDriver::MakeWorkingFile(TFileRun& file)
{
    // The encoder's file is made here, new, under a name that no file of the batch has or will have:
    // whatever was under a working name before stays.
    TWorkingFileFailure failure;
    file.Working = TWorkingFile::Create(file.Output, NamesTakenFor(file), failure);
    if (file.Working.Made()) batch_.WorkingFilesMade.insert(FilePathKey(ExpandFileName(file.Working.Path())));
    if (failure.AllNamesTaken)
        return FormatText(Texts.IDS_MESSAGEBOX_NoFreeWorkingName,
                          {ExtractFileName(WorkingNameOf(file.Output)),
                           ExtractFileName(WorkingNameOf(file.Output, MaxWorkingNames))});
    // Named as the encoder names what it cannot write: the folder the file cannot be made in.
    if (!file.Working.Made()) return FolderOfOutput(file.Output) + ": " + SystemReason(failure.Error);
    return std::string();
}

std::string TConversionDriver::HoldSource(TFileRun& file)
{
    const unsigned long error = file.Source.Hold(file.Input);
    switch (error) {
    case 0: return std::string();
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return Texts.IDS_MESSAGEBOX_SourceGone;
    case ERROR_SHARING_VIOLATION: return Texts.IDS_MESSAGEBOX_SourceBeingWritten;
    default: return FormatText(Texts.IDS_MESSAGEBOX_SourceUnreadable, {SystemReason(error)});
    }
}

std::string TConversionDriver::OutputNameTakenReason(TOutputName taken, const std::string& output) const
{
    const std::string& text = taken == TOutputName::Replaced ? Texts.IDS_MESSAGEBOX_OutputReplacedSinceAgreed
                              : taken == TOutputName::Folder ? Texts.IDS_MESSAGEBOX_FolderUnderOutputName
                                                             : Texts.IDS_MESSAGEBOX_OutputAppeared;
    return FormatText(text, {output});
}

TConversionDriver::TLostWorkingFile TConversionDriver::WorkingFileLost(TFileRun& file) const
{
    TLostWorkingFile lost;
    if (!file.Working.Made() || file.Working.IsUnderItsName()) return lost;
    // Whatever is under the working name now is none of the run's: it stays, and so does the file the
    // run made, wherever it went. The reason names it by where the system says it is now, else by the
    // working name it went with.
    const bool named = file.Working.StillNamed();
    const std::string now = file.Working.WhereItIsNow();
    const bool nowKnown = !now.empty() && !SameFilePath(now, file.Working.Path()) && StillThere(now, file.Working.Look());
    if (nowKnown) lost.Where = now;
    file.Working.Release();
    const TFileLook folder = LookAtFile(ExtractFilePath(ExpandFileName(file.Output)));
    const bool folderThere = folder.Found && folder.Folder;
    // A folder moved away takes the file along (it still has a name); one removed takes it with it.
    if (named && (!folderThere || !SameFile(folder, file.OutputFolder))) {
        lost.WentWithFolder = true;
        lost.Reason = nowKnown ? FormatText(Texts.IDS_MESSAGEBOX_OutputFolderMoved, {FolderOfOutput(file.Output), now})
                               : FormatText(Texts.IDS_MESSAGEBOX_OutputFolderMovedAway,
                                            {FolderOfOutput(file.Output), ExtractFileName(file.Working.Path())});
    } else if (!folderThere) {
        lost.Reason = FormatText(Texts.IDS_MESSAGEBOX_OutputFolderGone, {FolderOfOutput(file.Output)});
    } else {
        lost.Reason = FormatText(Texts.IDS_MESSAGEBOX_WorkingFileTaken, {ExtractFileName(file.Working.Path())});
    }
    return lost;
}

bool TConversionDriver::IsListed(const std::vector<std::string>& keys) const
{
    return AnyIn(batch_.Checked.ListedKeys, keys);
}

void TConversionDriver::ForgetListedFile(const std::string& source)
{
    TCheckedFiles& checked = batch_.Checked;
    const auto keys = checked.SourceKeys.find(source);
    if (keys == checked.SourceKeys.end()) return;
    for (const std::string& key : keys->second) {
        const auto at = checked.ListedKeys.find(key);
        if (at != checked.ListedKeys.end()) checked.ListedKeys.erase(at);
    }
    checked.SourceKeys.erase(keys);
}

void TConversionDriver::StartNextFileMessage()
{
    if (batch_.Phase == TBatchPhase::Between && !runner_.Active()) {  // else late or doubled: nothing to do
        // "When done" chosen between two files: the current file is done already.
        if (batch_.StopWhenDone || !StartNextFile()) EndBatch();
    }
    // The last file's end waits until the next encoder has started up: judging its output and painting
    // the window and the list while a process starts make that start slower (under Wine all of them need
    // the same server), and its first output comes once it has. Without a running encoder there is
    // nothing to wait for.
    if (runner_.Active() && batch_.Phase == TBatchPhase::Encoding) {
        batch_.Held.ShowWithOutput = true;
        host_.ScheduleHeldProgress(HeldProgressWaitMs);
    } else {
        SettleLastEnd();
    }
}

void TConversionDriver::HeldProgressDue()
{
    if (batch_.Held.ShowWithOutput) SettleLastEnd();
}

void TConversionDriver::SettleLastEnd()
{
    SettleUnjudged();
    ShowHeldProgress();
}

void TConversionDriver::ParseEncoderOutput(TRedirector* sender, const char* buffer, DWORD size)
{
    if (batch_.Held.ShowWithOutput) SettleLastEnd();  // the last file's end comes before this one's output
    const bool exited = sender ? sender->Exited() : runner_.Exited();
    if (exited) batch_.Held.Holding = true;  // its last words: shown once the next file has started
    outputBytes_ += size;
    parser_.Feed(buffer, size, exited);
}

void TConversionDriver::EncoderTerminated(TRedirector* sender, DWORD exitCode)
{
    if (batch_.Phase != TBatchPhase::Encoding) return;  // the end of an encoder stopped with the batch
    if (batch_.Held.ShowWithOutput) SettleLastEnd();  // an encoder without output: the last file's end first
    batch_.Held.Holding = true;
    parser_.Flush();
    batch_.Phase = TBatchPhase::Between;
    DeleteDirectShowScript();
    TFileRun& file = batch_.Current;
    const TEncoderEnd end = EndOfRun(file, sender ? *sender : runner_, exitCode, true, false);
    // The encoder finished: one look at the output tells whether it holds a stream and all of the length
    // asked. When another file follows, its encoder is started first and the look is taken once it has
    // started up; nothing of this file changes before then.
    if (KindOfEnd(end) == TEndKind::Finished && file.WrittenBytes > 0 && AnotherFileFollows()) {
        HoldList();
        batch_.Unjudged = std::move(file);
        host_.PostStartNextFile();
        return;
    }
    const std::string failure = EndedRunFailure(file, end);
    FileEnded(!failure.empty(), failure);
}

bool TConversionDriver::AnotherFileFollows() const
{
    const TBatchProgress& p = batch_.Progress;
    if (batch_.StopWhenDone || p.FilesDone + p.FilesFailed + 1 >= p.TotalFiles) return false;
    for (size_t i = batch_.Current.Index + 1; i < batch_.Files.size(); ++i)
        if (!batch_.Files[i].Taken && EntryOf(batch_.Files[i].Source) >= 0) return true;
    return false;
}

std::string TConversionDriver::FinishEndedRun(TFileRun& file)
{
    // Only the file made for this run is judged and placed: whatever else is under its name now is
    // anybody's.
    const TLostWorkingFile lost = WorkingFileLost(file);
    if (!lost.Reason.empty()) {
        if (!lost.WentWithFolder) return lost.Reason;
        // The encoder finished its output, and it went with the folder: the user finds it there. Judged as
        // any other, where the system tells where it is, else by what the encoder said of it; a result is
        // a conversion kept under another name, and its source stays.
        const TOutputVerdict verdict = JudgeEndedRun(file, lost.Where);
        if (!verdict.Failure.empty()) return NamedAsItStands(file, verdict.Failure, false) + " " + lost.Reason;
        NoteShort(file, verdict, true);
        NoteKeptAside(file, lost.Reason, !verdict.Short());
        return std::string();
    }
    const TOutputVerdict verdict = JudgeEndedRun(file, file.Working.Path());
    return RemovedRunReason(file, verdict.Failure.empty() ? TakeResult(file, verdict) : verdict.Failure);
}

TEncoderEnd TConversionDriver::EndOfRun(TFileRun& file, const TRedirector& runner, DWORD exitCode, bool ended,
                                        bool stopAsked)
{
    TEncoderEnd end;
    end.ExitCode = exitCode;
    end.StillWriting = !ended;
    // The encoder's process may end before the programs it started have finished its file (the encoder
    // bridge ended from outside, while its ffmpeg writes on): the file is looked at only once they have,
    // and a run that ended so ended early, whatever its exit code.
    if (ended) {
        end.WriterOutlived = file.Working.BeingWritten();
        end.StillWriting = end.WriterOutlived && !WaitForWriterEnd(file.Working);
    }
    if (!end.StillWriting) {
        file.Working.NoteEncoderEnded();  // known from here also by its size and last write
        // What it wrote, measured once through the file the run holds: wherever its name leads now.
        file.WrittenBytes = file.Working.Size();
    }
    file.Run = parser_.Report();
    end.SaidFinished = file.Run.SaidFinished;
    end.OutputErrorLine = file.Run.OutputErrorLine;
    end.ReaderError = runner.ReaderError();
    end.ErrorLine = parser_.Errors.LastErrorLine();
    end.StopAsked = stopAsked;
    // Only a run that finished as it was stopped can have made all that was asked.
    end.ReachedItsEnd = stopAsked && !end.StillWriting && end.SaidFinished && ReachedItsEnd(file);
    // Looked at before what the run wrote goes, which gives its room back.
    if (!end.StillWriting && !(exitCode == 0 && end.SaidFinished && end.OutputErrorLine.empty())) {
        const int64_t room = FreeSpaceFor(ExtractFilePath(file.Working.Path()));
        end.OutputDiskFull = room >= 0 && room < RoomOfOneWrite;
    }
    return end;
}

std::string TConversionDriver::EndedRunFailure(TFileRun& file, const TEncoderEnd& end)
{
    switch (KindOfEnd(end)) {
    case TEndKind::Finished: return FinishEndedRun(file);
    case TEndKind::StillWriting:
        file.Working.Release();  // it may still be written: it stays as it is, and the reason names it
        return EndReason(end, Texts) + " " +
               FormatText(Texts.IDS_MESSAGEBOX_WriterNotEnded, {ExtractFileName(file.Working.Path())});
    case TEndKind::Stopped:  // a stop settles its run itself (SettleStoppedRun)
        return UnfinishedRunReason(file, Texts.IDS_MESSAGEBOX_EncoderCutShort);
    case TEndKind::EndedEarly: return UnfinishedRunReason(file, EndReason(end, Texts));
    case TEndKind::Failed: break;
    }
    const TLostWorkingFile lost = WorkingFileLost(file);
    return lost.Reason.empty() ? RemovedRunReason(file, EndReason(end, Texts)) : lost.Reason;
}

std::string TConversionDriver::UnfinishedRunReason(TFileRun& file, const std::string& why)
{
    const TLostWorkingFile lost = WorkingFileLost(file);
    if (!lost.Reason.empty()) return lost.Reason;
    if (file.WrittenBytes == 0) return RemovedRunReason(file, why);  // nothing written: it goes
    // What it wrote may be of use to the user, and is no result: it stays under the name that says so.
    file.Working.Release();
    return why + " " + FormatText(Texts.IDS_MESSAGEBOX_UnfinishedLeftAs, {ExtractFileName(file.Working.Path())});
}

TOutputVerdict TConversionDriver::JudgeEndedRun(TFileRun& file, const std::string& output)
{
    // The source first: an output made from what was by then another file, or from a file that was
    // still being written, is no result, whatever it looks like.
    if (file.Source.WrittenSinceHeld()) return {Texts.IDS_MESSAGEBOX_SourceChanged};
    return AcceptOutput(TEndKind::Finished, MeasureOf(file, output), file.Run, file.Asked, Texts);
}

const TOutputMeasure& TConversionDriver::MeasureOf(TFileRun& file, const std::string& output)
{
    if (!file.Measured)
        file.Measured = MeasureOutput(output, file.WrittenBytes, file.Asked, file.Run.PositionMs, file.Run.DurationEstimated);
    return *file.Measured;
}

void TConversionDriver::NoteShort(const TFileRun& file, const TOutputVerdict& verdict, bool sourceStays)
{
    if (verdict.Short())
        batch_.Notes.OutputsShort.push_back({ExtractFileName(file.Input), ShortOutputText(verdict, Texts) + SourceKeptNote(sourceStays)});
}

std::string TConversionDriver::TakeResult(TFileRun& file, const TOutputVerdict& verdict)
{
    // Held from its run's start: only a program outside the system's sharing can have changed it.
    unsigned long refused = 0;
    const TSourceHold::TState source = file.Source.Settle(&refused);
    if (source == TSourceHold::Written) return Texts.IDS_MESSAGEBOX_SourceChanged;
    const TPlacement placed = PlaceWorkingFile(file, true);
    if (placed.Path.empty())
        return FormatText(Texts.IDS_MESSAGEBOX_WorkingFileTaken, {ExtractFileName(file.Working.Path())});
    NoteSourceWent(file, source);
    const std::string name = ExtractFileName(file.Input);
    const bool stays = source == TSourceHold::Unchanged || source == TSourceHold::InUse ||
                       source == TSourceHold::NotDeletable;
    // A short output is what the encoder could make of its source, and the user's (it is placed as any
    // other), but not all of the source: that stays, whatever the options say.
    NoteShort(file, verdict, stays);
    if (!placed.UnderOutputName(file.Output)) {
        // A whole output is a conversion wherever it was kept; its source stays beside it, as the user
        // looks for the output under its own name.
        NoteKeptAside(file, ReasonWithFileNames(OutputNotPlacedReason(file, placed), {file.Output, file.Input}),
                      stays && !verdict.Short());
        return std::string();
    }
    if (!Options.DeleteFileAfterProcessing || verdict.Short()) return std::string();
    switch (source) {
    case TSourceHold::Unchanged: DeleteSource(file.Source, file.Input); break;
    case TSourceHold::InUse:
    case TSourceHold::NotDeletable: NoteNotDeleted(TNotDeleted::Source, name, file.Input, TFileLook(), refused); break;
    default: break;  // gone or replaced: said above
    }
    return std::string();
}

void TConversionDriver::NoteKeptAside(const TFileRun& file, const std::string& reason, bool sourceStays)
{
    batch_.Notes.OutputsKeptAside.push_back({ExtractFileName(file.Input), reason + SourceKeptNote(sourceStays)});
}

std::string TConversionDriver::SourceKeptNote(bool sourceStays) const
{
    return Options.DeleteFileAfterProcessing && sourceStays ? " " + Texts.IDS_MESSAGEBOX_SourceKeptBeside : "";
}

void TConversionDriver::NoteSourceWent(const TFileRun& file, TSourceHold::TState source)
{
    if (source != TSourceHold::Gone && source != TSourceHold::Replaced) return;
    batch_.Notes.SourcesWent.push_back({ExtractFileName(file.Input), source == TSourceHold::Gone
                                                                         ? Texts.IDS_MESSAGEBOX_SourceRemovedMeanwhile
                                                                         : Texts.IDS_MESSAGEBOX_SourceReplacedMeanwhile});
}

TPlacement TConversionDriver::PlaceWorkingFile(TFileRun& file, bool whole)
{
    // A whole output may replace the file the user agreed to overwrite; a partial one never replaces
    // anything. The file is the user's once it was moved (or could go nowhere): it is never removed.
    return file.Working.Place(file.Output, file.AgreedOutput, whole, NamesTakenFor(file));
}

std::string TConversionDriver::OutputNotPlacedReason(const TFileRun& file, const TPlacement& placed) const
{
    // A whole output is never lost for its name: it is kept beside it, or under its working name.
    if (placed.WorkingFileHeld || placed.WorkingFileRefused)
        return FormatText(placed.WorkingFileHeld ? Texts.IDS_MESSAGEBOX_WorkingFileHeld : Texts.IDS_MESSAGEBOX_WorkingFileNotMoved,
                          {ExtractFileName(file.Output), SystemReason(placed.Error), ExtractFileName(placed.Path)});
    std::string reason;
    if (placed.Error != 0 && placed.Name == TOutputName::Agreed)
        reason = FormatText(Texts.IDS_MESSAGEBOX_OutputNotReplaced, {file.Output, SystemReason(placed.Error)});
    else if (placed.Error != 0)
        reason = ExtractFileName(file.Output) + ": " + SystemReason(placed.Error);  // as the encoder names it
    else
        reason = OutputNameTakenReason(placed.Name, file.Output);
    const std::string& where = placed.Path == file.Working.Path() ? Texts.IDS_MESSAGEBOX_OutputLeftAs
                                                                   : Texts.IDS_MESSAGEBOX_OutputKeptAs;
    return reason + " " + FormatText(where, {ExtractFileName(placed.Path)});
}

void TConversionDriver::DeleteSource(TSourceHold& source, const std::string& path)
{
    unsigned long error = 0;
    const std::string name = ExtractFileName(path);
    switch (source.Delete(&error)) {
    case TSourceHold::Deleted: ForgetListedFile(path); return;
    case TSourceHold::Refused: NoteNotDeleted(TNotDeleted::Source, name, path, source.Look(), error); return;
    case TSourceHold::Undecidable:
        batch_.Notes.SourcesKept.push_back({name, FormatText(Texts.IDS_MESSAGEBOX_SourceLinkUndecided, {path})});
        return;
    case TSourceHold::NotHeld: return;  // TakeResult has said why
    }
}

bool TConversionDriver::RemoveWorkingFile(TFileRun& file)
{
    const std::string& path = file.Working.Path();
    const TFileLook own = file.Working.Look();
    // Only a file the run still holds, where it still is; one that stays is named as this batch's own.
    const unsigned long stays = file.Working.Remove();
    if (stays != 0) NoteNotDeleted(TNotDeleted::OwnFile, ExtractFileName(path), path, own, stays);
    return stays == 0;
}

std::string TConversionDriver::RemovedRunReason(TFileRun& file, const std::string& why)
{
    // A run that let its file go (placed, kept, or gone elsewhere) has said where it is.
    if (why.empty() || !file.Working.Held()) return why;
    return NamedAsItStands(file, why, RemoveWorkingFile(file));
}

std::string TConversionDriver::NamedAsItStands(const TFileRun& file, const std::string& why, bool gone) const
{
    // The user never knew the working name of a file that is gone, only the output's; one that stays is
    // found under its own.
    const std::string& working = file.Working.Path();
    const std::string name = ExtractFileName(working);
    if (!gone) return StringReplaceAll(why, working, name);
    return StringReplaceAll(StringReplaceAll(why, working, file.Output), name, ExtractFileName(file.Output));
}

void TConversionDriver::NoteNotDeleted(TNotDeleted what, const std::string& name, const std::string& path,
                                       const TFileLook& file, unsigned long code)
{
    if (code == DeletePending)
        batch_.DeletionsHeldBack.push_back({what, name, path, file});
    else
        NotesOf(batch_.Notes, what).push_back({name, NotDeletedReason(Texts, what, code)});
}

void TConversionDriver::NoteDeletionsHeldBack()
{
    // The other program may have let the file go since, and the system then carried out the deletion.
    for (const TBatch::TDeletionHeldBack& held : batch_.DeletionsHeldBack)
        if (StillThere(held.Path, held.File))
            NotesOf(batch_.Notes, held.What).push_back({held.Name, NotDeletedReason(Texts, held.What, DeletePending)});
    batch_.DeletionsHeldBack.clear();
}

void TConversionDriver::SettleUnjudged()
{
    if (!batch_.Unjudged) return;
    TFileRun file = std::move(*batch_.Unjudged);
    batch_.Unjudged.reset();
    const std::string failure = FinishEndedRun(file);
    SettleFile(file, !failure.empty(), failure);
    CountBytesDone(file.Bytes);
}

int TConversionDriver::EntryOf(const std::string& source) const
{
    // The files of the batch stand at the top of the list (failed ones move to its end): the search
    // ends after a step or two.
    for (int i = 0; i < host_.FileCount(); ++i)
        if (host_.FileCaption(i) == source) return i;
    return -1;
}

void TConversionDriver::FileEnded(bool failed, const std::string& reason)
{
    const TBatchProgress& p = batch_.Progress;
    SettleFile(batch_.Current, failed, reason);
    if (batch_.StopWhenDone || p.FilesDone + p.FilesFailed >= p.TotalFiles) {
        EndBatch();
        return;
    }
    CountBytesDone(batch_.Current.Bytes);
    // The next file starts from the message loop, after this handler has returned.
    batch_.Phase = TBatchPhase::Between;
    if (NextFile() >= 0) host_.PostStartNextFile();
    else EndBatch();
}

void TConversionDriver::SettleFile(TFileRun& file, bool failed, const std::string& reason)
{
    file.Source.Release();  // settled: its source is the user's again
    TBatchProgress& p = batch_.Progress;
    const int entry = EntryOf(file.Input);
    HoldList();  // a list entry changes now; the list shows it once the next encoder is started
    if (failed) {
        ++p.FilesFailed;
        // The source stays, whatever the options say; what the run wrote is no result, and a file under
        // the output's name stays as it was. Its reason names what became of the run's file (a file the
        // run still holds here failed before its encoder started).
        RemoveWorkingFile(file);
        const std::string name = ExtractFileName(file.Input);
        batch_.Failed.push_back({name, ReasonAfterName(ReasonWithFileNames(reason, {file.Output, file.Input}), name)});
        if (entry >= 0) host_.FileFailed(entry);
    } else {
        if (entry >= 0) host_.RemoveFile(entry);
        ++p.FilesDone;
        if (p.FilesDone == p.TotalFiles) {
            TProgressUpdate update;
            update.Batch = Texts.IDS_CONVERTING_BUTTON_Status + "100%";
            update.FileBar = 100;
            update.Caption = Texts.IDS_LABEL_EncodingFinished;
            ShowProgress(update);
        }
    }
}

void TConversionDriver::CountBytesDone(int64_t bytes)
{
    TBatchProgress& p = batch_.Progress;
    p.BytesDone += bytes;
    p.BytesProgress = p.BytesDone;
    TProgressUpdate update;
    if (p.TotalBytes != 0) {
        p.BatchPercent = int32_t(p.BytesDone * 100 / p.TotalBytes);
        update.Batch = Texts.IDS_ID_BATCH + IntToStr(p.BatchPercent) + "%";
        update.BatchBar = p.BatchPercent;
    }
    if (p.BytesProgress > 0) {
        const double elapsed = Now() - p.BatchStartTime;
        const double estimated = double(p.TotalBytes) * elapsed / double(p.BytesProgress);
        update.BatchEstimated = FormatSpan(estimated);
        update.BatchRemaining = FormatSpan(estimated - elapsed);
    }
    ShowProgress(update);
}

void TConversionDriver::EndBatch()
{
    SettleUnjudged();  // "When done" came before the next encoder started
    batch_.Phase = TBatchPhase::Finished;
    batch_.Held.TrayHint.clear();  // "done" below replaces it at once: the shell need not hear it
    ShowHeldProgress();
    host_.FinishProgress();
    host_.SetTrayHint(Texts.IDS_MESSAGEBOX_TrayEncodingDone);
}

void TConversionDriver::CloseBatch()
{
    SettleUnjudged();  // it ended well before the stop came
    // The end of the encoder stopped here is no file's end for the batch: it is settled here.
    if (runner_.Active()) {
        batch_.Phase = TBatchPhase::Stopping;
        StopRunningFile();
    }
    batch_.Phase = TBatchPhase::Finished;
    // What the stop settled is shown before the batch's end is: a list held since the last file's end
    // would stay unpainted under the end message and the countdown.
    ShowHeldProgress();
}

void TConversionDriver::StopRunningFile()
{
    TFileRun& file = batch_.Current;
    // An end that came before the stop (its closing report, or the process's end) is the encoder's own.
    // What it said by then may still wait in its pipes: that is heard first.
    const uint64_t said = outputBytes_ + runner_.OutputWaiting();
    WaitUntil([&] { return outputBytes_ >= said || !runner_.Active(); }, StopHearingMs);
    const bool stopAsked = !(runner_.Exited() || parser_.End.SaidFinished());
    // Asked also where it had finished: one that stays after its report (waiting for something of its
    // own) must not outlive the batch, and is ended when it does not go.
    if (runner_.Active() && !runner_.Exited()) AskEncoderToStop(file);
    const bool ended = WaitForRunnerEnd(StopWaitMs);
    parser_.Flush();
    if (ended) DeleteDirectShowScript();
    const TEncoderEnd end = EndOfRun(file, runner_, ended ? runner_.ExitCode() : 0, ended, stopAsked);
    switch (KindOfEnd(end)) {
    case TEndKind::StillWriting:
        // It, or a program it started, may still be writing: its working file is neither moved nor
        // removed, and the user is told where it is.
        batch_.Stop = {TStopEnd::StillWriting, file.Working.Path(), std::string()};
        return;
    case TEndKind::Stopped: batch_.Stop = SettleStoppedRun(file); return;
    default: {
        // Judged by what the encoder said, not by the button: one that had finished, or finished all
        // that was asked as the stop came, made a whole output.
        const std::string failure = EndedRunFailure(file, end);
        SettleFile(file, !failure.empty(), failure);
    }
    }
}

TStopEnd TConversionDriver::SettleStoppedRun(TFileRun& file)
{
    NoteSourceWent(file, file.Source.Settle());
    // Gone with its folder, or taken: not the run's to place, and where it went is said.
    const TLostWorkingFile lost = WorkingFileLost(file);
    if (!lost.Reason.empty()) return {TStopEnd::Lost, std::string(), lost.Reason};
    // The user chose to stop: what the encoder wrote so far stays, under the output's own name where
    // that is free, else beside it (a partial output never replaces a file, not even one the user agreed
    // to overwrite with a whole one), where it is accepted as a partial (it holds a stream and opens as
    // media). What is not stays under its working name, which says what it is; nothing written goes.
    const std::string& working = file.Working.Path();
    const TOutputVerdict verdict = AcceptOutput(TEndKind::Stopped, MeasureOf(file, working), file.Run, file.Asked, Texts);
    if (verdict.NothingWritten) {
        RemoveWorkingFile(file);
        return {};
    }
    if (verdict.Failure.empty()) {
        const std::string placed = PlaceWorkingFile(file, false).Path;
        return placed.empty() ? TStopEnd() : TStopEnd{TStopEnd::Partial, placed, std::string()};
    }
    file.Working.Release();
    return {TStopEnd::Unplayable, working, std::string()};
}

void TConversionDriver::AskEncoderToStop(const TFileRun& file)
{
    // Asked as an encoder with FFmpeg's command line is asked, by its key "q": it then finishes its output
    // and ends by itself, which may take a while (an encoder that looks ahead first analyses and encodes
    // what it holds, saying nothing meanwhile). It is given that time while it shows signs of finishing:
    // its file grows, it says more, or it (or a program it started) works; one that shows none is ended.
    // The session's end waits for no more than that sign: the system ends what keeps it waiting.
    const DWORD limitMs = batch_.SessionEnded ? StopAskWaitMs : StopFinishLimitMs;
    if (runner_.WriteInput("q")) {
        auto shown = std::make_pair(file.Working.Size(), outputBytes_);
        DWORD lastSign = GetTickCount(), workLooked = lastSign;
        uint64_t worked = runner_.ProcessorTime();
        WaitUntil(
            [&] {
                if (!runner_.Active()) return true;
                const DWORD now = GetTickCount();
                const auto showing = std::make_pair(file.Working.Size(), outputBytes_);
                if (showing != shown) {
                    shown = showing;
                    lastSign = now;
                }
                if (now - lastSign < StopAskWaitMs) return false;
                // Quiet all that time: it still finishes where it kept a processor busy for a good part of
                // the time since its work was last looked at. (Read only then: the reading is not free.)
                const uint64_t workedNow = runner_.ProcessorTime();
                if (WorkedMeanwhile(worked, workedNow, now - workLooked)) lastSign = now;
                worked = workedNow;
                workLooked = now;
                return now - lastSign >= StopAskWaitMs;
            },
            limitMs);
    }
    if (!runner_.Active()) return;
    try {
        runner_.Terminate(0);
    } catch (const Exception&) {
        // it ended on its own meanwhile
    }
}

bool TConversionDriver::ReachedItsEnd(TFileRun& file)
{
    // Measured as its output will be judged, once: a stop that came as the run finished settles as the
    // same run left alone. Where its name no longer leads to the file it made, by what the encoder said.
    if (file.Working.IsUnderItsName()) return MeasureOf(file, file.Working.Path()).Whole();
    return MeasureOutput(std::string(), file.WrittenBytes, file.Asked, file.Run.PositionMs, file.Run.DurationEstimated)
        .Whole();
}

void TConversionDriver::StopForSessionEnd()
{
    if (!batch_.Running()) return;
    batch_.SessionEnded = true;
    CloseBatch();
    host_.FinishProgress();
}

// Between an encoder's exit and the next one's start the window is not painted or told anything: the
// updates of that time are gathered and shown as one once the next encoder is started.
void TConversionDriver::ShowProgress(const TProgressUpdate& update)
{
    if (batch_.Held.Holding)
        batch_.Held.Progress.Take(update);
    else
        host_.UpdateProgress(update);
}

void TConversionDriver::ShowTrayHint(const std::string& hint)
{
    if (batch_.Held.Holding)
        batch_.Held.TrayHint = hint;
    else
        host_.SetTrayHint(hint);
}

void TConversionDriver::ShowHeldProgress()
{
    ReleaseList();
    THeldDisplay held;
    std::swap(held, batch_.Held);
    if (!held.Progress.Empty()) host_.UpdateProgress(held.Progress);
    if (!held.TrayHint.empty()) host_.SetTrayHint(held.TrayHint);
}

void TConversionDriver::HoldList()
{
    if (batch_.Held.ListHeld) return;
    batch_.Held.ListHeld = true;
    host_.BeginListUpdate();
}

void TConversionDriver::ReleaseList()
{
    if (!batch_.Held.ListHeld) return;
    batch_.Held.ListHeld = false;
    host_.EndListUpdate();
}

int TConversionDriver::AskStop()
{
    if (!batch_.Running()) return mrCancel;
    const int answer = host_.AskQuestion(Texts.IDS_CONVERTING_StopEncoding, Texts.IDS_CONVERTING_Question,
                                         {Texts.IDS_CONVERTING_StopNow, Texts.IDS_CONVERTING_Whendone,
                                          Texts.IDS_CONVERTING_Cancel});
    // The batch ended while the question was open: "When done" or "Cancel" (also the question taken
    // away) leave it ended as it would have without the question.
    if (!batch_.Running()) return answer == mrYes ? int(mrCancel) : int(mrOk);
    batch_.StopWhenDone = answer == mrNo;
    host_.ShowStopWhenDone(batch_.StopWhenDone);
    return answer == mrYes ? int(mrCancel) : int(mrNone);
}

void TConversionDriver::CloseDuringBatchEnd()
{
    if (!batch_.Running()) batch_.Closing = true;
}

bool TConversionDriver::WaitUntil(const std::function<bool()>& done, DWORD limitMs)
{
    // An encoder's end arrives as a synchronised call from the reader thread. Meanwhile the windows keep
    // being painted, and nothing else is taken from the queue: no input may start a batch or close a
    // window before the encoder is gone.
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start >= limitMs) return false;  // 0: not waited for at all
        CheckSynchronize();
        host_.KeepPainting();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_SENDMESSAGE | QS_PAINT);
    }
    return true;
}

bool TConversionDriver::WaitForRunnerEnd(DWORD limitMs)
{
    return WaitUntil([this] { return !runner_.Active(); }, limitMs);
}

bool TConversionDriver::WaitForWriterEnd(const TWorkingFile& working)
{
    return WaitUntil([&working] { return !working.BeingWritten(); }, WriterWaitMs);
}

void TConversionDriver::NoteWorkingFilesLeft()
{
    // One look at each output folder the batch's files went to, once it is over: whatever stands there
    // under a working name that this batch did not make and that nobody holds.
    std::set<std::string> folders;
    TFolderLooks looks;
    for (const TBatch::TFile& f : batch_.Files)
        if (f.Taken) folders.insert(ExtractFilePath(ExpandFileName(OutputFileOf(f.Source, batch_.OutputExt))));
    for (const std::string& folder : folders)
        for (const std::string& path : WorkingFilesIn(folder)) {
            // An output or a source of the batch may be named like one: it is no leftover.
            const std::vector<std::string> keys = FileKeys(path, looks);
            if (!batch_.WorkingFilesMade.count(FilePathKey(ExpandFileName(path))) && !IsListed(keys) &&
                !AnyIn(batch_.Checked.OutputKeys, keys))
                batch_.Notes.WorkingNamesLeft.push_back(path);
        }
}
