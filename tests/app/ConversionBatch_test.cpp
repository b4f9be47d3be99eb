// Whole batches with the real process runner and the test encoder, driven without windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "AppUtils.h"
#include "ConversionCore.h"
#include "ConversionFiles.h"
#include "ConversionFixture.h"
#include "LockedWriter.h"
#include "MediaInfoDll.h"
#include "TimeText.h"
#include "TmpfsMount.h"
#include "UnixShell.h"

namespace {

const std::string DefaultAviOptions = "-y -f avi -vcodec msmpeg4 -b 1080k -r 25 -acodec mp3 -ac 2 -ab 96 -ar 22050 ";

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

class ConversionBatch : public ConversionFixture {
protected:
    void SetUp() override
    {
        ConversionFixture::SetUp();
        InstallEncoder();
    }

    // The encoder writes the output under its working name; the whole file is moved to `output`.
    std::string ExpectedLine(const std::string& input, const std::string& output,
                             const std::string& options = DefaultAviOptions) const
    {
        return "\"" + programDir + "avcore.dll\" -p 4730615 -i \"" + input + "\" " + options + " \"" +
               WorkingNameOf(output) + "\"";
    }

    bool SawWorkingOn(int file) const
    {
        for (const TProgressUpdate& u : host.Updates)
            if (u.Working && StartsWith(*u.Working, "Working on file " + IntToStr(file) + " of ")) return true;
        return false;
    }

    // After every batch: the window is gone and no encoder is left running.
    void ExpectBatchOver(int modalShown = 1)
    {
        EXPECT_EQ(1, host.ProgressCreated);
        EXPECT_EQ(1, host.ProgressFreed);
        EXPECT_EQ(modalShown, host.ModalShown);
        EXPECT_FALSE(driver.BatchRunning());
        EXPECT_FALSE(runner.Active());
        EXPECT_FALSE(FileExists(DirectShowScriptFile()));
        EXPECT_EQ(0, host.ListUpdates) << "the file list was left unpainted";
    }

    // A player that opens `path` at the run's first progress to preview it, sharing no deletion, and
    // keeps it open until ClosePlayer.
    void PreviewOnceItRuns(const std::string& path)
    {
        host.OnUpdate = [this, path](const TProgressUpdate& u) {
            if (!u.Working || player_ != INVALID_HANDLE_VALUE) return;
            player_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  0, nullptr);
        };
    }
    // Whether the player had the file open; it closes it.
    bool ClosePlayer()
    {
        const bool opened = player_ != INVALID_HANDLE_VALUE;
        if (opened) CloseHandle(player_);
        player_ = INVALID_HANDLE_VALUE;
        return opened;
    }
    void TearDown() override
    {
        ClosePlayer();
        ConversionFixture::TearDown();
    }

    // A program the encoder started that writes on in the encoder's file after the encoder has gone (as
    // the bridge's ffmpeg finishes its file): it holds the file's write lock and appends " and its end"
    // half a second later or, where it is to outlast the driver's wait, once EndLateWriter lets it go.
    void StartLateWriter(const std::string& file, bool endsSoon)
    {
        const std::string wait =
            endsSoon ? "sleep 0.5" : "until [ -e " + ShellQuote(UnixPathOf(lateGo_)) + " ]; do sleep 0.05; done";
        EXPECT_EQ("", StartLockedWriter(file, "touch " + ShellQuote(UnixPathOf(lateLocked_)) + "; " + wait +
                                                  "; printf ' and its end' >> \"$1\"", lateEnded_));
        EXPECT_TRUE(WaitForFile(lateLocked_)) << "the writer took its lock";
    }
    static constexpr size_t LateWriterEnd = 12;  // what it appends
    // Lets a late writer go and waits until it has ended.
    void EndLateWriter()
    {
        ASSERT_TRUE(WriteFileText(lateGo_, ""));
        ASSERT_TRUE(WaitForFile(lateEnded_));
    }
    bool LateWriterEnded() const { return WaitForFile(lateEnded_); }
    void ForgetLateWriter()
    {
        for (const std::string& f : {lateLocked_, lateGo_, lateEnded_}) DeleteFileA(f.c_str());
    }

private:
    HANDLE player_ = INVALID_HANDLE_VALUE;
    const std::string lateLocked_ = dir / "locked", lateGo_ = dir / "go", lateEnded_ = dir / "ended";
};

TEST_F(ConversionBatch, ThreeFilesRunInListOrder)
{
    const std::string a = AddSource("a.mpg"), b = AddSource("b.mpg"), c = AddSource("c.mpg");
    Options.Priority = 2;
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();

    EXPECT_EQ((std::vector<std::string>{ExpectedLine(a, OutputOf(a)), ExpectedLine(b, OutputOf(b)),
                                        ExpectedLine(c, OutputOf(c))}),
              LoggedCommandLines());
    EXPECT_TRUE(host.Files.empty());
    for (const std::string& s : {a, b, c}) {
        EXPECT_TRUE(FileExists(s)) << s;  // "delete source" is off
        EXPECT_FALSE(OutputFileMissingOrEmpty(OutputOf(s))) << s;
    }
    EXPECT_EQ(3, driver.Batch().Progress.FilesDone);
    EXPECT_EQ(0, driver.Batch().Progress.FilesFailed);
    EXPECT_EQ(3, driver.Batch().Progress.TotalFiles);
    EXPECT_EQ(3, ToInitialPriority(Options.Priority));
    EXPECT_EQ(3, runner.InitialPriority());
    EXPECT_EQ(Trim(outDir), Options.LastOutputOpenDir);

    EXPECT_EQ(1, host.Finished);
    EXPECT_EQ("Encoding finished", host.ProgressCaption);
    EXPECT_EQ("Status= 100%", host.Updates.back().Batch.value_or(""));
    EXPECT_TRUE(SawWorkingOn(1) && SawWorkingOn(2) && SawWorkingOn(3));
    EXPECT_EQ("Starting...", host.TrayHints.front());
    EXPECT_EQ("Finished converting", host.TrayHint);
    ASSERT_EQ(1u, host.Balloons.size());
    EXPECT_EQ(std::string(AppTitle) + " Information", host.Balloons[0].first);
    EXPECT_EQ("Conversion complete!", host.Balloons[0].second);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(0, host.Countdowns);
}

// From one encoder's exit to the next one's start the window is told nothing; what came in that time
// (the encoder's last output, the file's end) reaches it as one update once the next encoder runs.
TEST_F(ConversionBatch, TheWindowAndItsListHearOfAFilesEndOnlyOnceTheNextEncoderRuns)
{
    AddSource("a.mpg");
    AddSource("b.mpg");
    AddSource("c.mpg");
    const int64_t total = StrToInt64Def(host.Files[0].Size, 0) + StrToInt64Def(host.Files[1].Size, 0) +
                          StrToInt64Def(host.Files[2].Size, 0);
    int64_t done = 0;
    std::vector<std::string> batchAfterEnds;
    bool fileJustEnded = false;
    host.OnRemove = [&](const FakeConversionHost::Entry& e) {
        done += StrToInt64Def(e.Size, 0);
        fileJustEnded = !host.Files.empty();
        EXPECT_EQ(1, host.ListUpdates) << "the list is painted before the next encoder was started";
    };
    host.OnUpdate = [&](const TProgressUpdate& u) {
        if (!fileJustEnded) return;
        fileJustEnded = false;
        EXPECT_TRUE(runner.Active()) << "an update came before the next encoder was started";
        EXPECT_EQ(0, host.ListUpdates) << "the list is still held while the next encoder runs";
        EXPECT_EQ("Batch=" + IntToStr(int32_t(done * 100 / total)) + "%", u.Batch.value_or("-"));
        batchAfterEnds.push_back(u.Batch.value_or("-"));
    };
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();
    EXPECT_EQ(2u, batchAfterEnds.size());  // after the first and the second file
    EXPECT_TRUE(host.Files.empty());
    EXPECT_EQ("Status= 100%", host.Updates.back().Batch.value_or(""));
    EXPECT_EQ("Finished converting", host.TrayHint);
}

// The tray is told only what stays: nothing between two encoders (the next one's start brings it), and
// at the end only that the batch is over, not the last file's percentage that this replaces at once.
TEST_F(ConversionBatch, TheTrayHearsNothingWhileNoEncoderRunsButTheBatchsStartAndEnd)
{
    AddSource("a.mpg");
    AddSource("b.mpg");
    std::vector<std::string> idleHints;
    host.OnTrayHint = [&](const std::string& hint) {
        if (!runner.Active()) idleHints.push_back(hint);
    };
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();
    EXPECT_EQ((std::vector<std::string>{"Starting...", "Finished converting"}), idleHints);
    EXPECT_GT(host.TrayHints.size(), idleHints.size());  // the encoders' progress was shown while they ran
}

// The last file's end waits for the next encoder's first output, but an encoder that keeps silent
// holds it back only for the host's short wait: the window and the list hear of it while it runs.
TEST_F(ConversionBatch, ASilentNextEncoderHoldsTheLastFilesEndOnlyForTheHostsWait)
{
    AddSource("a.mpg");
    AddSource("b.mpg");
    const int64_t firstSize = StrToInt64Def(host.Files[0].Size, 0);
    const int64_t total = firstSize + StrToInt64Def(host.Files[1].Size, 0);
    bool fileJustEnded = false, endShown = false;
    SetTestEncoderSettings("b.mpg:quiet=120000;log=" + log);  // b.mpg says nothing for two minutes
    host.OnRemove = [&](const FakeConversionHost::Entry&) { fileJustEnded = true; };
    host.OnUpdate = [&](const TProgressUpdate& u) {
        if (!fileJustEnded) return;
        fileJustEnded = false;
        endShown = true;
        EXPECT_TRUE(runner.Active()) << "the end was shown before the next encoder was started";
        EXPECT_EQ(0, host.ListUpdates) << "the list is still held";
        EXPECT_EQ("Batch=" + IntToStr(int32_t(firstSize * 100 / total)) + "%", u.Batch.value_or("-"));
        EXPECT_TRUE(WaitForLoggedRuns(2)) << "the next encoder never came up";
        host.QuestionAnswers.push_back(mrYes);  // "Stop now": the quiet encoder would keep the batch for minutes
        host.PostRequestClose();
    };
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();
    EXPECT_TRUE(endShown) << "the first file's end never reached the window";
    ASSERT_EQ(1u, host.HeldProgressWaits.size());
    EXPECT_LT(host.HeldProgressWaits[0], 1000u) << "a silent encoder holds the window back too long";
    EXPECT_EQ(2u, LoggedCommandLines().size());
}

TEST_F(ConversionBatch, PathsWithBlanksPercentAndOptionFragments)
{
    // The program folder holds a blank, the input folder a "%" and " -ac 5:1 ", the output folder " -ab ".
    programDir = dir / "my prog\\";
    CreateDirectoryA(programDir.c_str(), nullptr);
    ExeDir = programDir;
    InstallEncoder();
    // A decoy where an unquoted program path would be cut at its first blank; it fails every file.
    InstallTestEncoderAt(dir / "my.exe");
    WriteFileText(dir / "test-encoder.ini", "mode=fail\r\n");
    const std::string odd = dir / "in 100% -ac 5:1 x\\";
    CreateDirectoryA(odd.c_str(), nullptr);
    outDir = dir / "out -ab 1 %s\\";
    CreateDirectoryA(outDir.c_str(), nullptr);
    host.OutputFolder = outDir;
    const std::string a = AddSource("%d -vcodec ffvhuff .mpg", odd);
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();
    EXPECT_EQ(std::vector<std::string>{ExpectedLine(a, OutputOf(a))}, LoggedCommandLines());
    EXPECT_FALSE(OutputFileMissingOrEmpty(OutputOf(a)));
    EXPECT_TRUE(host.Files.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConversionBatch, StopNowDuringTheSecondFile)
{
    const std::string a = AddSource("a.mpg"), b = AddSource("b.mpg"), c = AddSource("c.mpg");
    Options.ShutdownWindowsWhenDone = true;  // a stopped batch never counts down
    Options.DeleteFileAfterProcessing = true;
    SetTestEncoderSettings("b.mpg:mode=hang;log=" + log);  // file 2 never ends by itself
    host.OnUpdate = [&](const TProgressUpdate& u) {
        if (u.Working && StartsWith(*u.Working, "Working on file 2 of 3") && !host.CloseRequested) {
            host.QuestionAnswers.push_back(mrYes);  // "Stop now"
            host.RequestClose();
        }
    };
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();
    EXPECT_EQ(0, host.Finished);
    EXPECT_EQ((std::vector<std::string>{b, c}), host.Captions());
    EXPECT_FALSE(FileExists(a));  // finished, and deleted as asked
    EXPECT_TRUE(FileExists(b));   // stopped: kept
    EXPECT_TRUE(FileExists(c));
    ASSERT_EQ(1u, host.Questions.size());
    EXPECT_EQ("Do you want to stop encoding now or stop encoding when the currently processed file is done?",
              host.Questions[0].Text);
    EXPECT_EQ("Question [Stop now|When done|Cancel]", host.Questions[0].Caption);
    // "Stop now" ends without an error message, with a balloon that says the conversion was stopped
    // (the hanging encoder wrote nothing, so no output is partial).
    ASSERT_EQ(1u, host.Balloons.size());
    EXPECT_EQ(std::string(AppTitle) + " Information", host.Balloons[0].first);
    EXPECT_EQ("Conversion stopped.", host.Balloons[0].second);
    EXPECT_FALSE(FileExists(OutputOf(b)));
    EXPECT_FALSE(FileExists(WorkingNameOf(OutputOf(b))));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(0, host.Countdowns);
    EXPECT_TRUE(powerCalls.empty());
    EXPECT_EQ(2u, LoggedCommandLines().size());

    // A next-file message that arrives after the batch starts nothing.
    SetTestEncoderSettings("log=" + log);
    host.PostStartNextFile();
    driver.StartNextFileMessage();
    PumpMessagesUntil([] { return true; });
    EXPECT_EQ(2u, LoggedCommandLines().size());
    EXPECT_FALSE(runner.Active());
}

TEST_F(ConversionBatch, WhenDoneEndsAfterTheCurrentFileAndCountsDown)
{
    const std::string a = AddSource("a.mpg"), b = AddSource("b.mpg"), c = AddSource("c.mpg");
    Options.ShutdownWindowsWhenDone = true;
    Options.ShutdownFlag = saRestart;
    SetTestEncoderSettings("pace=150;log=" + log);  // the question comes while the first file runs
    host.OnUpdate = [&](const TProgressUpdate& u) {
        if (u.Working && host.Questions.empty()) {
            host.QuestionAnswers.push_back(mrNo);  // "When done"
            host.RequestClose();
        }
    };
    int ticks = 0;
    host.Countdown = [&] {
        TShutdownCountdown countdown;
        countdown.Start();
        do ++ticks;
        while (!countdown.Tick());
        return int(mrOk);
    };
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();
    EXPECT_FALSE(host.CloseRequested);  // "When done" does not close the window
    EXPECT_TRUE(driver.Batch().StopWhenDone);
    EXPECT_EQ(1, host.Finished);
    EXPECT_EQ((std::vector<std::string>{b, c}), host.Captions());
    EXPECT_EQ(1u, LoggedCommandLines().size());
    ASSERT_EQ(1u, host.Balloons.size());
    EXPECT_EQ(1, host.Countdowns);
    EXPECT_EQ(31, ticks);
    EXPECT_EQ(std::vector<std::string>{"exit " + IntToStr(EWX_REBOOT)}, powerCalls);
}

TEST_F(ConversionBatch, CancelWithdrawsAnEarlierWhenDone)
{
    AddSource("a.mpg");
    AddSource("b.mpg");
    // Both questions come while the first file runs: its lines arrive apart, so it reports more than once.
    SetTestEncoderSettings("pace=150;log=" + log);
    host.OnUpdate = [&](const TProgressUpdate& u) {
        if (!u.Working || host.Questions.size() >= 2) return;
        host.QuestionAnswers.push_back(host.Questions.empty() ? mrNo : mrCancel);  // "When done", then "Cancel"
        host.RequestClose();
    };
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();
    EXPECT_EQ(2u, host.Questions.size());
    EXPECT_FALSE(driver.Batch().StopWhenDone);
    EXPECT_TRUE(host.Files.empty());  // the batch ran to its end
    EXPECT_EQ(2u, LoggedCommandLines().size());
    EXPECT_EQ(1u, host.Balloons.size());
}

// The last file ends while the stop question is open: the batch ended as it would have without the
// question, so what follows it runs after "When done" and "Cancel" (also the question taken away by the
// window); only "Stop now" declines the countdown.
TEST_F(ConversionBatch, LastFileEndsWhileTheStopQuestionIsOpen)
{
    struct TCase {
        const char* Name;
        int Answer;
        int Countdowns;
    };
    const TCase cases[] = {{"Stop now", mrYes, 0}, {"When done", mrNo, 1}, {"Cancel", mrCancel, 1}};
    Options.ShutdownWindowsWhenDone = true;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        host.Files.clear();
        host.Questions.clear();
        host.Balloons.clear();
        host.AnswerNow = nullptr;
        host.ProgressCreated = host.ProgressFreed = host.ModalShown = host.Finished = host.Countdowns = 0;
        const std::string a = AddSource("a.mpg");
        DeleteFileA(OutputOf(a).c_str());
        // The file must still be running when the posted close request is handled.
        SetTestEncoderSettings("pace=300;log=" + log);
        host.OnUpdate = [&](const TProgressUpdate& u) {
            if (u.Working && host.Questions.empty() && !host.AnswerNow) {
                host.AnswerNow = [&] {
                    // The question stays open until the batch has ended by itself.
                    PumpMessagesUntil([&] { return driver.BatchFinished(); });
                    return c.Answer;
                };
                host.PostRequestClose();
            }
        };
        EXPECT_TRUE(driver.Convert());
        ExpectBatchOver();
        ASSERT_EQ(1u, host.Questions.size());
        EXPECT_TRUE(host.CloseRequested);  // the window closes after any answer ...
        EXPECT_EQ(1, host.Finished);
        EXPECT_TRUE(host.Files.empty());
        EXPECT_EQ(1u, host.Balloons.size());  // ... the file was done
        EXPECT_EQ(c.Countdowns, host.Countdowns);
    }
}

TEST_F(ConversionBatch, CancelledCountdownRunsNoAction)
{
    AddSource("a.mpg");
    Options.ShutdownWindowsWhenDone = true;
    Options.ShutdownFlag = saShutdown;
    int ticks = 0;
    host.Countdown = [&] {
        TShutdownCountdown countdown;
        countdown.Start();
        while (ticks < 10 && !countdown.Tick()) ++ticks;
        return int(mrCancel);  // the user pressed Cancel
    };
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();
    EXPECT_EQ(1, host.Countdowns);
    EXPECT_TRUE(powerCalls.empty());
}

// Every way the encoder can fail keeps the source, even with "delete source" on, leaves no output under
// the output's name, and is named in the message with what the encoder said last about it.
struct FailureCase {
    const char* name;
    const char* settings;
    const char* reason;  // what the message says of the failed file
};

class ConversionFailure : public ConversionBatch, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConversionFailure, KeepsTheSourceAndGoesOn)
{
    const FailureCase& k = GetParam();
    Options.DeleteFileAfterProcessing = true;
    Options.ShutdownWindowsWhenDone = true;
    host.Countdown = [] { return int(mrOk); };
    const std::string a = AddSource("a.mpg"), b = AddSource("b.mpg");
    SetTestEncoderSettings(std::string(k.settings) + ";log=" + log);
    host.OnFailed = [&](const FakeConversionHost::Entry&) { SetTestEncoderSettings("log=" + log); };
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();

    EXPECT_EQ(2u, LoggedCommandLines().size());  // the batch went on
    EXPECT_TRUE(FileExists(a));
    EXPECT_FALSE(FileExists(OutputOf(a))) << "a broken output stays as if it were the result";
    EXPECT_FALSE(FileExists(b));  // converted and deleted
    EXPECT_FALSE(OutputFileMissingOrEmpty(OutputOf(b)));
    ASSERT_EQ(1u, host.Files.size());
    EXPECT_EQ(a, host.Files[0].Caption);
    EXPECT_TRUE(host.Files[0].Failed);
    EXPECT_TRUE(driver.Batch().ErrorOccurred());
    EXPECT_EQ(1, driver.Batch().Progress.FilesFailed);
    EXPECT_EQ(1, driver.Batch().Progress.FilesDone);
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ("At least one error occurred.\r\n\r\nThese files could not be converted:\r\na.mpg: " + std::string(k.reason),
              Messages()[0].Text);
    EXPECT_EQ("Oops, something wasn't as expected!", Messages()[0].Caption);
    EXPECT_EQ(UINT(MB_ICONWARNING), Messages()[0].Flags & MB_ICONMASK);
    ASSERT_EQ(1u, driver.FailedFiles().size());
    EXPECT_EQ("a.mpg", driver.FailedFiles()[0].File);
    EXPECT_TRUE(host.Balloons.empty());
    EXPECT_EQ(1, host.Countdowns);  // the after-batch action still follows
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ConversionFailure,
    ::testing::Values(FailureCase{"ExitCodeAndEmptyOutput", "mode=fail", "Error while encoding: test failure"},
                      FailureCase{"NoOutput", "output=none", "The encoder made no output file."},
                      FailureCase{"EmptyOutputExitZero", "output=empty", "The encoder made no output file."},
                      FailureCase{"ExitCodeWithOutput", "exitcode=3", "The encoder ended with exit code 3."},
                      FailureCase{"Crash", "mode=crash;output=none", "The encoder ended with exit code 0xC0000005."},
                      // A disk that fills part-way: part of the output was written.
                      // (The encoder names the output in full; the message by its name.)
                      FailureCase{"DiskFullPartWay", "outputsize=30000;room=9000",
                                  "Error writing trailer of a.avi: No space left on device"},
                      FailureCase{"DiskFullAtOnce", "room=0", "Error writing trailer of a.avi: No space left on device"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The encoder ends with 0 and writes a file, but the file may hold nothing: a time range of length 0
// gives an MP4 or MOV container without a stream, an AVI, WMV, SWF or WAV file whose streams are
// declared and empty, and a RealMedia file that the library times at 0 (its stream headers claim an
// hour). The media library judges what came out: such an output is a failure like the
// others (named with the reason, removed, the entry kept); an output with a stream (also one the library
// cannot time, wide-band AMR), one the library does not know, and any output while the library is
// missing count as made.
struct TWrittenOutput {
    const char* Name;  // made by make-outputs.sh, or words.txt (no media at all)
    bool Library;      // the media library is loaded
    bool Failed;
};

// A batch with a scratch folder of files that Debian's ffmpeg made once for the suite (`Suite` keeps each
// suite's folder its own).
template <class Suite>
class MadeFilesBatch : public ConversionBatch {
protected:
    // Makes the folder and runs the shell command line `make` in it; its failure is the suite's Error().
    static void MakeFiles(const char* prefix, const std::string& make)
    {
        Folder() = MakeScratchFolder(prefix);
        const TUnixCommandResult run = RunUnixCommand("cd " + ShellQuote(UnixPathOf(Folder())) + " && " + make);
        Error() = run.Finished && run.ExitCode == 0 ? std::string() : "making the files failed: " + run.Output;
    }
    static void TearDownTestSuite() { RemoveScratchFolder(Folder()); }
    static std::string& Folder()
    {
        static std::string folder;
        return folder;
    }
    static std::string& Error()
    {
        static std::string error;
        return error;
    }
    void TearDown() override
    {
        LoadMediaInfoDllOnFirstUse();  // as the program starts: the library comes with the first file
        ConversionBatch::TearDown();
    }
};

// Outputs and sources made by make-outputs.sh.
class MadeOutputs : public MadeFilesBatch<MadeOutputs> {
protected:
    static void SetUpTestSuite()
    {
        const std::string script = std::string(ORV_TEST_DATA_DIR) + "make-outputs.sh";
        MakeFiles("orv-outputs-", "sh " + ShellQuote(UnixPathOf(script)) + " .");
        WriteWholeFile(Folder() + "words.txt", "No media here, only words.\r\n");
    }
    // The made file `name` as a source in the input folder, listed; with no name, a source of words that
    // the library cannot read. Empty when it could not be copied.
    std::string AddMadeSource(const char* name)
    {
        if (!*name) return AddSource("a.mpg");
        const std::string source = inDir + name;
        if (!CopyFileA((Folder() + name).c_str(), source.c_str(), FALSE)) return std::string();
        host.Files.push_back({source, "1000", false, std::string()});
        return source;
    }
};

class WrittenOutput : public MadeOutputs, public ::testing::WithParamInterface<TWrittenOutput> {};

TEST_P(WrittenOutput, FailsExactlyWhenTheLibrarySeesNoStreamInIt)
{
    ASSERT_TRUE(Error().empty()) << Error();
    const TWrittenOutput& k = GetParam();
    if (k.Library)
        ASSERT_TRUE(LoadMediaInfoDll(ORV_PROGRAM_DIR)) << MediaInfoDllError();
    else
        UnloadMediaInfoDll();
    Options.DeleteFileAfterProcessing = true;
    const std::string a = AddSource("a.mpg");
    const std::string written = Folder() + k.Name;
    SetTestEncoderSettings("outputfrom=" + written + ";log=" + log);
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();

    EXPECT_EQ(1u, LoggedCommandLines().size());
    EXPECT_EQ(k.Failed, driver.Batch().ErrorOccurred());
    if (k.Failed) {
        EXPECT_TRUE(FileExists(a));
        EXPECT_FALSE(FileExists(OutputOf(a))) << "an output without a stream stays as if it were the result";
        EXPECT_EQ(std::vector<std::string>{a}, host.Captions());
        ASSERT_EQ(1u, host.Files.size());
        EXPECT_TRUE(host.Files[0].Failed);
        ASSERT_EQ(1u, Messages().size());
        EXPECT_EQ("At least one error occurred.\r\n\r\nThese files could not be converted:\r\n"
                  "a.mpg: The output file holds no video or audio stream.",
                  Messages()[0].Text);
        EXPECT_TRUE(host.Balloons.empty());
    } else {
        EXPECT_FALSE(FileExists(a));  // converted, and "delete source" is on
        EXPECT_EQ(ReadWholeFile(written), ReadWholeFile(OutputOf(a)));
        EXPECT_TRUE(host.Files.empty());
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(1u, host.Balloons.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, WrittenOutput,
                         ::testing::Values(TWrittenOutput{"nothing.mp4", true, true},
                                           TWrittenOutput{"nothing.mov", true, true},
                                           TWrittenOutput{"nothing.avi", true, true},
                                           TWrittenOutput{"nothing.wmv", true, true},
                                           TWrittenOutput{"nothing.swf", true, true},
                                           TWrittenOutput{"nothing.wav", true, true},
                                           TWrittenOutput{"nothing.rm", true, true},
                                           TWrittenOutput{"cut.mp4", true, true},
                                           TWrittenOutput{"clip.mp4", true, false},
                                           TWrittenOutput{"clip.avi", true, false},
                                           TWrittenOutput{"clip.wmv", true, false},
                                           TWrittenOutput{"clip.swf", true, false},
                                           TWrittenOutput{"clip.rm", true, false},
                                           TWrittenOutput{"picture.wmv", true, false},
                                           TWrittenOutput{"tone.mp3", true, false},
                                           TWrittenOutput{"tone.wav", true, false},
                                           TWrittenOutput{"tone.aac", true, false},
                                           TWrittenOutput{"wide.amr", true, false},
                                           TWrittenOutput{"words.txt", true, false},
                                           TWrittenOutput{"nothing.mp4", false, false},
                                           TWrittenOutput{"nothing.avi", false, false}),
                         [](const ::testing::TestParamInfo<TWrittenOutput>& info) {
                             std::string name = std::string(info.param.Name) + (info.param.Library ? "" : "WithoutLibrary");
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The length of what came out, against the length asked: the source's as the file list shows it, or
// the part of it that the profile's time range covers. An output that the encoder finished and that is
// shorter by more than the margin (ShortOutputSlackMs, whatever the length asked) is what it could make
// of the source: placed and counted as converted, but its source stays though "delete source" is on, and
// the batch's end says so with both lengths. Where a length is unknown, or the encoder knew the source's
// length only by an estimate, nothing is compared. A range that starts at or after the source's end fails
// before its encoder starts. An output that the encoder said will be broken failed whatever its length,
// and so did one whose encoder did not say that it finished.
struct TLengthCase {
    const char* Name;
    const char* Output;  // what the encoder writes (made by make-outputs.sh)
    const char* Source;  // made by make-outputs.sh; empty: a source of words, which the library cannot read
    // The source's length as the file list shows it, from the output's length as the library reads it.
    std::string (*Listed)(int64_t outputMs);
    int64_t StartMs, LengthMs;  // the profile's time range; LengthMs < 0: time control off
    const char* Encoder;        // more settings of the test encoder ("line=..." a line it prints), or empty
    // Empty when the output counts as made; else the reason, from the output's length.
    std::string (*Reason)(int64_t outputMs);
    bool Runs;           // the encoder runs
    bool Short = false;  // the reason is what the end says of a short output, which is converted
};

void PrintTo(const TLengthCase& k, std::ostream* os) { *os << k.Name; }

// A length as the library gives it to the file list.
std::string ListText(int64_t ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60),
                  int(ms % 1000));
    return text;
}
std::string TooShort(int64_t outputMs, int64_t askedMs)
{
    return "The output lasts only " + MillisecondsToTimeText(outputMs) + " instead of " + MillisecondsToTimeText(askedMs) + ".";
}
std::string Made(int64_t) { return std::string(); }

class OutputLength : public MadeOutputs, public ::testing::WithParamInterface<TLengthCase> {};

TEST_P(OutputLength, AnOutputMarkedlyShorterThanAskedKeepsItsSource)
{
    ASSERT_TRUE(Error().empty()) << Error();
    ASSERT_TRUE(LoadMediaInfoDll(ORV_PROGRAM_DIR)) << MediaInfoDllError();
    const TLengthCase& k = GetParam();
    const std::string written = Folder() + k.Output;
    const int64_t outputMs = LookAtOutput(written).DurationMs;
    if (std::string(k.Output) != "wide.amr") {
        ASSERT_GT(outputMs, 0) << "the library times " << k.Output;
    }
    if (k.LengthMs >= 0) {
        TSettingsFields& fields = OutputFormatInfo(ofAVI).Fields();
        fields.Reset();
        const std::pair<const char*, std::string> range[] = {
            {"EnableTimeControl", "1"}, {"StartTime", MillisecondsToTimeText(k.StartMs)}, {"Duration", MillisecondsToTimeText(k.LengthMs)}};
        for (const auto& key : range) fields.SetText(fields.IndexOf(key.first), key.second);
        ForceDirectories(Options.AVIProfileDir);
        fields.Save(Options.AVIProfileDir + "Range.avo");
        host.Profiles[ofAVI] = "Range";
    }
    Options.DeleteFileAfterProcessing = true;
    const std::string source = AddMadeSource(k.Source);
    ASSERT_FALSE(source.empty()) << k.Source;
    host.Files[0].Duration = k.Listed(outputMs);
    SetTestEncoderSettings("outputfrom=" + written + ";log=" + log + (*k.Encoder ? std::string(";") + k.Encoder : ""));
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver(k.Runs ? 1 : 0);

    EXPECT_EQ(k.Runs ? 1u : 0u, LoggedCommandLines().size());
    const std::string reason = k.Reason(outputMs);
    const std::string output = OutputOf(source);
    if (reason.empty()) {
        EXPECT_FALSE(driver.Batch().ErrorOccurred());
        EXPECT_FALSE(FileExists(source));  // converted, and "delete source" is on
        EXPECT_TRUE(ReadWholeFile(written) == ReadWholeFile(output)) << "the output is what the encoder wrote";
        EXPECT_TRUE(host.Files.empty());
        EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : Messages()[0].Text);
    } else if (k.Short) {
        EXPECT_FALSE(driver.Batch().ErrorOccurred());
        EXPECT_TRUE(FileExists(source)) << "the source of a short output stays";
        EXPECT_TRUE(ReadWholeFile(written) == ReadWholeFile(output)) << "what the encoder made is placed";
        EXPECT_TRUE(host.Files.empty()) << "converted";
        ASSERT_EQ(1u, Messages().size());
        EXPECT_EQ("Conversion complete!\r\n\r\n" + driver.Texts.IDS_MESSAGEBOX_OutputsShort + "\r\n" +
                      ExtractFileName(source) + ": " + reason + " Its source was not deleted.",
                  Messages()[0].Text);
    } else {
        EXPECT_TRUE(FileExists(source));
        EXPECT_FALSE(FileExists(output)) << "a failed output stays as if it were the result";
        ASSERT_EQ(1u, host.Files.size());
        EXPECT_TRUE(host.Files[0].Failed);
        ASSERT_EQ(1u, Messages().size());
        EXPECT_EQ("At least one error occurred.\r\n\r\nThese files could not be converted:\r\n" + ExtractFileName(source) +
                      ": " + reason,
                  Messages()[0].Text);
    }
}

const char* const NoClosingReport = "The encoder ended without reporting that it had finished. What it wrote was left as "
                                    "\"a.orvane-unfinished.avi\".";
const char* const Estimate = "line=[mp3 @ 0x5581] Estimating duration from bitrate, this may be inaccurate";
const char* const Broken = "[wav @ 0x5616] Filesize 15876000078 invalid for wav, output file will be broken";
const char* const BrokenLine = "endline=[wav @ 0x5616] Filesize 15876000078 invalid for wav, output file will be broken";

INSTANTIATE_TEST_SUITE_P(
    Lengths, OutputLength,
    ::testing::Values(
        // Half a second of sound, against a source a slack longer, and a millisecond more.
        TLengthCase{"SlackJustInside", "tone.wav", "", [](int64_t l) { return ListText(l + ShortOutputSlackMs); }, 0, -1, "", Made, true},
        TLengthCase{"SlackJustOutside", "tone.wav", "", [](int64_t l) { return ListText(l + ShortOutputSlackMs + 1); }, 0, -1, "",
                    [](int64_t l) { return TooShort(l, l + ShortOutputSlackMs + 1); }, true, true},
        // Four seconds, against a source of five (a fifth of it missing), and against one a slack longer.
        TLengthCase{"AFifthMissing", "long.wav", "", [](int64_t l) { return ListText(l * 5 / 4); }, 0, -1, "",
                    [](int64_t l) { return TooShort(l, l * 5 / 4); }, true, true},
        TLengthCase{"LongerSlackJustInside", "long.wav", "", [](int64_t l) { return ListText(l + ShortOutputSlackMs); }, 0, -1,
                    "", Made, true},
        // Exit code 0 without the encoder's closing report (a process ended from outside ends so): no
        // conversion, whether the output looks whole or a twentieth short; what it wrote is kept under its
        // working name. With the report, a minute a twentieth short is short, though within a fifth.
        TLengthCase{"WholeWithoutTheClosingReport", "long.wav", "", [](int64_t l) { return ListText(l); }, 0, -1, "report=0",
                    [](int64_t) { return std::string(NoClosingReport); }, true},
        TLengthCase{"ATwentiethShortWithoutTheClosingReport", "long.wav", "", [](int64_t l) { return ListText(l * 20 / 19); },
                    0, -1, "report=0", [](int64_t) { return std::string(NoClosingReport); }, true},
        TLengthCase{"ATwentiethShort", "minute.wav", "", [](int64_t l) { return ListText(l * 20 / 19); }, 0, -1, "",
                    [](int64_t l) { return TooShort(l, l * 20 / 19); }, true, true},
        // A damaged download: the little that the encoder could read of what its header claims.
        TLengthCase{"HalfASecondOfEight", "clip.mp4", "", [](int64_t) { return ListText(8000); }, 0, -1, "",
                    [](int64_t l) { return TooShort(l, 8000); }, true, true},
        // Nothing to measure against, or nothing to measure.
        TLengthCase{"SourceLengthUnknown", "long.wav", "", [](int64_t) { return std::string(); }, 0, -1, "", Made, true},
        TLengthCase{"SourceLengthNone", "long.wav", "", [](int64_t) { return std::string("<None>"); }, 0, -1, "", Made, true},
        // An output the library cannot time (wide-band AMR): the encoder's last position is its length.
        TLengthCase{"UntimedOutputTheEncoderSaysIsWhole", "wide.amr", "", [](int64_t) { return ListText(3600000); }, 0, -1,
                    "duration=3600", Made, true},
        TLengthCase{"UntimedOutputTheEncoderSaysIsShort", "wide.amr", "", [](int64_t) { return ListText(3600000); }, 0, -1,
                    "duration=2", [](int64_t) { return TooShort(2000, 3600000); }, true, true},
        TLengthCase{"UntimedOutputTheEncoderSaysNothingOf", "wide.amr", "", [](int64_t) { return ListText(3600000); }, 0, -1,
                    "frames=0", Made, true},
        TLengthCase{"SourceLengthEstimated", "long.wav", "", [](int64_t) { return ListText(3600000); }, 0, -1, Estimate, Made, true},
        // Whole in length, but the encoder said the file's header cannot tell what it holds.
        TLengthCase{"TheEncoderSaidItWillBeBroken", "long.wav", "", [](int64_t l) { return ListText(l); }, 0, -1, BrokenLine,
                    [](int64_t) { return std::string(Broken); }, true},
        // A range within the source, one whose length runs beyond the source's end, and the same a
        // millisecond beyond the margin.
        TLengthCase{"RangeWithinTheSource", "long.wav", "", [](int64_t) { return ListText(60000); }, 10000, 4000, "", Made, true},
        TLengthCase{"RangeLengthBeyondTheEnd", "long.wav", "", [](int64_t l) { return ListText(l + 6000); }, 6000, 30000, "", Made, true},
        TLengthCase{"RangeLengthBeyondTheEndOutsideTheMargin", "long.wav", "",
                    [](int64_t l) { return ListText(l + ShortOutputSlackMs + 1 + 6000); }, 6000, 30000, "",
                    [](int64_t l) { return TooShort(l, l + ShortOutputSlackMs + 1); }, true, true},
        // A range that starts a millisecond before the source's end runs; one that starts at its end,
        // or after it, does not.
        TLengthCase{"RangeStartsJustBeforeTheEnd", "long.wav", "", [](int64_t) { return ListText(4000); }, 3999, 1000, "", Made, true},
        TLengthCase{"RangeStartsAtTheEnd", "long.wav", "", [](int64_t) { return ListText(4000); }, 4000, 1000, "",
                    [](int64_t) { return std::string("The profile's time range starts at 0:00:04.000, but the source lasts only 0:00:04.000."); },
                    false},
        TLengthCase{"RangeStartsAfterTheEnd", "long.wav", "", [](int64_t) { return ListText(3000); }, 10000, 1000, "",
                    [](int64_t) { return std::string("The profile's time range starts at 0:00:10.000, but the source lasts only 0:00:03.000."); },
                    false},
        // A source whose picture lasts 4 s and whose sound half a second: its sound alone is a whole
        // output; its picture alone for half a second is not.
        TLengthCase{"TheSourcesSoundAlone", "tone.wav", "longpicture.mkv", [](int64_t) { return ListText(4025); }, 0, -1, "", Made, true},
        TLengthCase{"TheSourcesPictureCutShort", "picture.wmv", "longpicture.mkv", [](int64_t) { return ListText(4025); }, 0, -1, "",
                    [](int64_t l) { return TooShort(l, 4000); }, true, true}),
    [](const ::testing::TestParamInfo<TLengthCase>& info) { return std::string(info.param.Name); });

// Every output is accepted by one rule, however its run ended: left alone, stopped as it finished all
// that was asked, stopped part way, or finished with its output folder moved away from outside Windows
// (which takes the file along), with "delete the source" on. A stop as the run finishes whole is measured
// as the output is judged (the output's length against the part of the source's streams it holds), and
// settles as the same run left alone; a partial that holds no stream (seen, or said by the encoder) stays
// under its working name; an output that went with its folder is judged as any other; a finished output
// markedly shorter than asked is placed, its source stays, and both lengths are said.
struct TAcceptanceCase {
    const char* Name;
    const char* Output;  // what the encoder writes (made by make-outputs.sh); empty: its own text
    const char* Source;  // made by make-outputs.sh; empty: a source of words, which the library cannot read
    int64_t ListedMs;    // the source's length as the list shows it
    const char* Encoder;  // more settings of the test encoder, or empty
    enum TEnd { LeftAlone, StoppedAsItFinishes, StoppedPartWay, FolderMoved } End;
    enum TSettled { Whole, Short, Partial, UnderWorkingName, Failed } Settled;
    // What the batch's end says of a stop, or how a failure's reason begins (a short output's note is
    // made of both lengths).
    const char* Said;
};

void PrintTo(const TAcceptanceCase& k, std::ostream* os) { *os << k.Name; }

class OutputAcceptance : public MadeOutputs, public ::testing::WithParamInterface<TAcceptanceCase> {};

const char* const NothingEncoded =
    "afterreport=Output file is empty, nothing was encoded (check -ss / -t / -frames parameters if used)";

TEST_P(OutputAcceptance, EveryOutputIsAcceptedByOneRule)
{
    ASSERT_TRUE(Error().empty()) << Error();
    ASSERT_TRUE(LoadMediaInfoDll(ORV_PROGRAM_DIR)) << MediaInfoDllError();
    const TAcceptanceCase& k = GetParam();
    Options.DeleteFileAfterProcessing = true;
    const std::string source = AddMadeSource(k.Source);
    ASSERT_FALSE(source.empty()) << k.Source;
    host.Files[0].Duration = ListText(k.ListedMs);
    const std::string output = OutputOf(source), working = WorkingNameOf(output), moved = dir / "moved";
    const std::string written = *k.Output ? Folder() + k.Output : std::string();
    std::string settings = "log=" + log + (written.empty() ? "" : ";outputfrom=" + written);
    if (*k.Encoder) settings += std::string(";") + k.Encoder;
    switch (k.End) {
    case TAcceptanceCase::LeftAlone: break;
    case TAcceptanceCase::StoppedAsItFinishes:
    case TAcceptanceCase::StoppedPartWay: {
        // It prints its first progress line (with one, all of it), then waits for the key that stops it: the
        // stop comes once that line was read. It then finishes its file and says so, as FFmpeg does.
        settings += ";waitfor=" + (dir / "never");
        settings += k.End == TAcceptanceCase::StoppedPartWay ? ";frames=2" : ";frames=1";
        host.OnUpdate = [this, stopped = false](const TProgressUpdate& u) mutable {
            if (stopped || !u.Status) return;
            stopped = true;
            host.QuestionAnswers.push_back(mrYes);  // "Stop now"
            host.RequestClose();
        };
        break;
    }
    case TAcceptanceCase::FolderMoved:
        // It holds its file open and writes it as it goes: the file goes with the folder.
        settings += ";steady=1;pace=100";
        WhileFileRuns(1, [&] { MoveOutsideWindows(outDir, moved); });
        break;
    }
    SetTestEncoderSettings(settings);
    EXPECT_TRUE(driver.Convert());
    host.OnUpdate = nullptr;
    ExpectBatchOver();

    const std::string name = ExtractFileName(source);
    const std::string said = Messages().empty() ? (host.Balloons.empty() ? std::string() : host.Balloons.back().second)
                                                : Messages().back().Text;
    const bool converted = k.Settled == TAcceptanceCase::Whole || k.Settled == TAcceptanceCase::Short;
    EXPECT_EQ(k.Settled != TAcceptanceCase::Whole, FileExists(source))
        << "a whole conversion's source goes as asked; every other stays";
    EXPECT_EQ(converted && k.End != TAcceptanceCase::FolderMoved, host.Files.empty()) << "converted: its entry goes";
    switch (k.Settled) {
    case TAcceptanceCase::Whole:
        EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()[name];
        EXPECT_TRUE(ReadWholeFile(written) == ReadWholeFile(output)) << "the whole output, under its name";
        EXPECT_EQ("Conversion complete!", said);
        break;
    case TAcceptanceCase::Short:
        EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()[name];
        EXPECT_TRUE(ReadWholeFile(written) == ReadWholeFile(output)) << "what the encoder made is placed";
        EXPECT_EQ("Conversion complete!\r\n\r\n" + driver.Texts.IDS_MESSAGEBOX_OutputsShort + "\r\n" + name + ": " +
                      TooShort(LookAtOutput(written).DurationMs, k.ListedMs) + " Its source was not deleted.",
                  said);
        break;
    case TAcceptanceCase::Partial:
        EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()[name];
        EXPECT_TRUE(ReadWholeFile(written) == ReadWholeFile(output)) << "the part, under the output's name";
        EXPECT_EQ(std::vector<std::string>{source}, host.Captions()) << "a stopped file stays in the list";
        EXPECT_EQ(std::string(k.Said), said);
        break;
    case TAcceptanceCase::UnderWorkingName:
        EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()[name];
        EXPECT_FALSE(FileExists(output)) << "nothing that does not play takes the output's name";
        EXPECT_TRUE(written.empty() ? FileExists(working) : ReadWholeFile(written) == ReadWholeFile(working))
            << "what it wrote stays under its working name";
        EXPECT_EQ(std::vector<std::string>{source}, host.Captions()) << "a stopped file stays in the list";
        EXPECT_EQ(std::string(k.Said), said);
        break;
    case TAcceptanceCase::Failed: {
        const std::string reason = Reasons()[name];
        EXPECT_EQ(k.Said, reason.substr(0, std::string(k.Said).size())) << reason;
        EXPECT_TRUE(SaysItWentWithTheFolder(reason.substr(std::string(k.Said).size()), outDir, ExtractFileName(working),
                                            moved + "\\" + ExtractFileName(working)))
            << reason;
        EXPECT_TRUE(KeptAside().empty()) << "no conversion kept aside: " << KeptAside()[name];
        EXPECT_EQ(std::vector<std::string>{source}, host.Captions()) << "a failed file stays in the list";
        EXPECT_TRUE(FileExists(moved + "\\" + ExtractFileName(working))) << "the file that went is the user's";
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, OutputAcceptance,
    ::testing::Values(
        // A source whose picture lasts 4 s and its sound half a second, made into its sound alone: whole,
        // measured against the source's sound. A stop as it finishes is no stop.
        TAcceptanceCase{"TheSourcesSoundLeftAlone", "tone.wav", "longpicture.mkv", 4025, "duration=0.5",
                        TAcceptanceCase::LeftAlone, TAcceptanceCase::Whole, ""},
        TAcceptanceCase{"TheSourcesSoundStoppedAsItFinishes", "tone.wav", "longpicture.mkv", 4025, "duration=0.5",
                        TAcceptanceCase::StoppedAsItFinishes, TAcceptanceCase::Whole, ""},
        // Four seconds against five: short, placed, the source kept and both lengths said.
        TAcceptanceCase{"AFifthMissingLeftAlone", "long.wav", "", 5000, "duration=4", TAcceptanceCase::LeftAlone,
                        TAcceptanceCase::Short, ""},
        // Stopped part way: a part that opens takes the output's name; one that holds no stream, as the
        // library sees it or as the encoder says, stays under its working name.
        TAcceptanceCase{"APartThatOpens", "long.wav", "", 20000, "duration=20", TAcceptanceCase::StoppedPartWay,
                        TAcceptanceCase::Partial, "Conversion stopped. The output \"a.avi\" holds only the part converted so far."},
        TAcceptanceCase{"APartTheLibrarySeesNoStreamIn", "nothing.mp4", "", 20000, "duration=20",
                        TAcceptanceCase::StoppedPartWay, TAcceptanceCase::UnderWorkingName,
                        "Conversion stopped. What the encoder wrote does not open as a media file; it was left as "
                        "\"a.orvane-unfinished.avi\"."},
        TAcceptanceCase{"APartTheEncoderSaysItEncodedNothingInto", "", "", 20000, NothingEncoded,
                        TAcceptanceCase::StoppedPartWay, TAcceptanceCase::UnderWorkingName,
                        "Conversion stopped. What the encoder wrote does not open as a media file; it was left as "
                        "\"a.orvane-unfinished.avi\"."},
        // An output that went with its moved folder and that the encoder said it encoded nothing into (as a
        // time range past the source's end gives): no conversion, wherever it went.
        TAcceptanceCase{"NothingEncodedWentWithItsFolder", "", "", 5000, NothingEncoded, TAcceptanceCase::FolderMoved,
                        TAcceptanceCase::Failed, "The output file holds no video or audio stream. "}),
    [](const ::testing::TestParamInfo<TAcceptanceCase>& info) { return std::string(info.param.Name); });

// A failed run's reason names what the encoder wrote as the user finds it: by the output's name once the
// file is gone, by its working name where it stays (a player has it open, so that it cannot be removed),
// as the batch's end names it among this conversion's files that are still there.
TEST_F(ConversionBatch, AFailedRunsReasonNamesItsFileAsItStands)
{
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "a player holds it" : "nobody holds it");
        host.Files.clear();
        host.Messages.clear();
        const std::string a = AddSource("a.mpg"), working = WorkingNameOf(OutputOf(a));
        // The disk fills part-way: the encoder names the file it was given.
        SetTestEncoderSettings("outputsize=30000;room=9000;pace=50;log=" + log);
        if (held) PreviewOnceItRuns(working);
        EXPECT_TRUE(driver.Convert());
        const bool opened = ClosePlayer();
        host.OnUpdate = nullptr;
        EXPECT_EQ(held, opened);
        EXPECT_EQ(held, FileExists(working));
        const std::string said = "Error writing trailer of " + std::string(held ? "a.orvane-unfinished.avi" : "a.avi") +
                                 ": No space left on device";
        EXPECT_EQ(said, Reasons()["a.mpg"]);
        ASSERT_EQ(1u, Messages().size());
        const std::string left = "\r\n\r\nThese unfinished outputs of this conversion are still there:\r\n"
                                 "a.orvane-unfinished.avi: " + SystemReason(ERROR_SHARING_VIOLATION);
        EXPECT_EQ("At least one error occurred.\r\n\r\nThese files could not be converted:\r\na.mpg: " + said +
                      (held ? left : std::string()),
                  Messages()[0].Text);
        DeleteFileA(working.c_str());
    }
}

// Each output of a batch is judged once the next file's encoder has started up (its first output, or
// the host's wait), so that its one read overlaps that encoder's run instead of holding up its start; the
// last is judged at once. Each is settled as its own: a whole output, a short one, a whole one and one that
// its encoder said will be broken, with "delete source" on.
TEST_F(MadeOutputs, EachOutputIsJudgedOnceTheNextEncoderRunsAndSettledAsItsOwn)
{
    ASSERT_TRUE(Error().empty()) << Error();
    ASSERT_TRUE(LoadMediaInfoDll(ORV_PROGRAM_DIR)) << MediaInfoDllError();
    const std::string written = Folder() + "long.wav";
    const int64_t outputMs = LookAtOutput(written).DurationMs;
    ASSERT_GT(outputMs, 0);
    Options.DeleteFileAfterProcessing = true;
    enum TKind { WholeOutput, ShortOutput, BrokenOutput };
    const TKind kinds[] = {WholeOutput, ShortOutput, WholeOutput, BrokenOutput};
    std::vector<std::string> sources;
    for (size_t i = 0; i < 4; ++i) {
        sources.push_back(AddSource(std::string(1, char('a' + i)) + ".mpg"));
        host.Files.back().Duration = ListText(kinds[i] == ShortOutput ? outputMs * 10 : outputMs);
    }
    // The file the driver runs when each entry is settled, and how many encoders had begun their run by
    // then (each logs its command line as it begins, then keeps quiet for a while before its first output).
    // Settled at the next encoder's first output: the host's short wait may run out before a loaded
    // machine has let that encoder log anything.
    host.HeldProgressWaitsEndless = true;
    std::map<std::string, std::string> runningWhenSettled;
    std::map<std::string, size_t> begunWhenSettled;
    host.OnRemove = host.OnFailed = [&](const FakeConversionHost::Entry& e) {
        runningWhenSettled[e.Caption] = driver.Batch().Current.Input;
        begunWhenSettled[e.Caption] = LoggedCommandLines().size();
    };
    SetTestEncoderSettings("outputfrom=" + written + ";log=" + log + ";quiet=100;d.mpg:" + BrokenLine);
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();
    EXPECT_EQ(LoggedCommandLines().size(), 4u);

    const std::map<std::string, std::string> expected = {
        {sources[0], sources[1]}, {sources[1], sources[2]}, {sources[2], sources[3]}, {sources[3], sources[3]}};
    EXPECT_EQ(runningWhenSettled, expected);
    const std::map<std::string, size_t> begun = {{sources[0], 2}, {sources[1], 3}, {sources[2], 4}, {sources[3], 4}};
    EXPECT_EQ(begunWhenSettled, begun) << "an output is judged only once the next encoder runs";
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(sources[i]);
        EXPECT_EQ(FileExists(sources[i]), kinds[i] != WholeOutput) << "a whole output's source is deleted, the others stay";
        EXPECT_EQ(FileExists(OutputOf(sources[i])), kinds[i] != BrokenOutput);
    }
    EXPECT_EQ(host.Captions(), (std::vector<std::string>{sources[3]}));
    for (const auto& entry : host.Files) EXPECT_TRUE(entry.Failed);
    ASSERT_EQ(driver.FailedFiles().size(), 1u);
    EXPECT_EQ(driver.FailedFiles()[0].File, "d.mpg");
    EXPECT_EQ(driver.FailedFiles()[0].Reason, Broken);
    ASSERT_EQ(driver.Batch().Notes.OutputsShort.size(), 1u);
    EXPECT_EQ(driver.Batch().Notes.OutputsShort[0].File, "b.mpg");
    EXPECT_EQ(driver.Batch().Notes.OutputsShort[0].Reason, TooShort(outputMs, outputMs * 10) + " Its source was not deleted.");
    EXPECT_EQ(driver.Batch().Progress.FilesDone, 3);
    EXPECT_EQ(driver.Batch().Progress.FilesFailed, 1);
}

// "When done" or "Stop now" between a file's end and the next one's start: the ended file, whose
// output waited for its judgement, is settled all the same (converted, its source deleted as asked),
// and the next one is not converted.
TEST_F(MadeOutputs, TheStopBetweenTwoFilesSettlesTheEndedOne)
{
    ASSERT_TRUE(Error().empty()) << Error();
    ASSERT_TRUE(LoadMediaInfoDll(ORV_PROGRAM_DIR)) << MediaInfoDllError();
    const std::string written = Folder() + "long.wav";
    const std::string listed = ListText(LookAtOutput(written).DurationMs);
    Options.DeleteFileAfterProcessing = true;
    for (const bool stopNow : {false, true}) {
        SCOPED_TRACE(stopNow ? "Stop now" : "When done");
        host.Files.clear();
        const std::string a = AddSource("a.mpg"), b = AddSource("b.mpg");
        for (auto& entry : host.Files) entry.Duration = listed;
        DeleteFileA(log.c_str());
        SetTestEncoderSettings("outputfrom=" + written + ";log=" + log);
        host.OnPostStartNextFile = [&] {
            host.OnPostStartNextFile = nullptr;
            host.QuestionAnswers.push_back(stopNow ? mrYes : mrNo);
            host.RequestClose();
        };
        host.ProgressCreated = host.ProgressFreed = host.ModalShown = host.Finished = 0;
        EXPECT_TRUE(driver.Convert());
        ExpectBatchOver();
        EXPECT_FALSE(FileExists(a)) << "converted, and its source deleted as asked";
        EXPECT_TRUE(FileExists(OutputOf(a)));
        // "Stop now" may come while the next encoder is starting: it is stopped, whatever it wrote stays;
        // one that finished before the stop was handled (it said so) converted its file whole.
        const bool secondFinished = stopNow && !FileExists(b);
        if (!stopNow) {
            EXPECT_EQ(LoggedCommandLines().size(), 1u);
            EXPECT_FALSE(FileExists(OutputOf(b)));
        }
        if (secondFinished) {
            EXPECT_TRUE(ReadWholeFile(written) == ReadWholeFile(OutputOf(b))) << "whole";
            EXPECT_TRUE(host.Captions().empty());
        } else {
            EXPECT_TRUE(FileExists(b));
            EXPECT_EQ(host.Captions(), std::vector<std::string>{b});
        }
        EXPECT_EQ(driver.Batch().Progress.FilesDone, secondFinished ? 2 : 1);
        EXPECT_TRUE(Messages().empty());
        DeleteFileA(OutputOf(a).c_str());
        DeleteFileA(OutputOf(b).c_str());
    }
}

// An output that was there before (the user chose to overwrite it): a failed run leaves it as it was,
// whether it failed before it wrote or while it wrote (under the output's working name).
TEST_F(ConversionBatch, AFailedRunLeavesTheOutputItWasToOverwrite)
{
    const std::string a = AddSource("a.mpg"), b = AddSource("b.mpg");
    const std::string earlier = "an earlier result of a";
    WriteFileText(OutputOf(a), earlier);
    WriteFileText(OutputOf(b), "an earlier result of b");
    host.QuestionAnswers = {mrYesToAll};
    host.MessageAnswer = IDYES;
    // a: fails before it writes; b: the disk fills while it writes.
    SetTestEncoderSettings("mode=fail;output=none;log=" + log);
    host.OnFailed = [&](const FakeConversionHost::Entry&) { SetTestEncoderSettings("outputsize=30000;room=9000;log=" + log); };
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();
    EXPECT_EQ(2u, LoggedCommandLines().size());
    EXPECT_EQ(earlier, Read(OutputOf(a)));
    EXPECT_EQ("an earlier result of b", Read(OutputOf(b)));
    EXPECT_FALSE(FileExists(WorkingNameOf(OutputOf(b))));
    EXPECT_TRUE(FileExists(a) && FileExists(b));
    EXPECT_EQ(2, driver.Batch().Progress.FilesFailed);
    ASSERT_EQ(2u, Messages().size());  // "Are you sure you want to overwrite all existing files?", then the failures
    const std::string& text = Messages()[1].Text;
    EXPECT_NE(std::string::npos, text.find("\r\na.mpg: Error while encoding: test failure\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\r\nb.mpg: Error writing trailer of ")) << text;
}

// Many failed files: the message names as many as fit and says how many more there are.
TEST_F(ConversionBatch, TheFailureMessageStaysOfASensibleSize)
{
    const size_t count = MaxListedFailures + 3;
    for (size_t i = 0; i < count; ++i) AddSource("file" + IntToStr(int64_t(i)) + ".mpg");
    SetTestEncoderSettings("mode=silent;output=none;log=" + log);
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();
    EXPECT_EQ(count, LoggedCommandLines().size());
    EXPECT_EQ(count, driver.FailedFiles().size());
    ASSERT_EQ(1u, Messages().size());
    const std::vector<std::string> lines = SplitLines(Messages()[0].Text);
    ASSERT_EQ(3 + MaxListedFailures + 1, lines.size());
    EXPECT_EQ("file0.mpg: The encoder ended without reporting that it had finished.", lines[3]);
    EXPECT_EQ("... and 3 more.", lines.back());
}

// A real nearly full disk: a small file system mounted on the output folder. Mounting needs root on
// Linux (as CI runs); elsewhere the test says why it cannot run. The simulated full disk of
// ConversionFailure.KeepsTheSourceAndGoesOn/DiskFull* runs everywhere.
TEST_F(ConversionBatch, ANearlyFullDiskLeavesNoFileUnderTheOutputName)
{
    const std::string small = dir / "small disk\\";
    CreateDirectoryA(small.c_str(), nullptr);
    const TTmpfsMount disk(small, "size=64k");
    ASSERT_FALSE(disk.UnixFolder().empty());
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    ASSERT_TRUE(WriteFileText(small + "filler", std::string(48 * 1024, 'f')));  // nearly full
    outDir = small;
    host.OutputFolder = small;
    const std::string a = AddSource("a.mpg"), b = AddSource("b.mpg");
    SetTestEncoderSettings("outputsize=65536;log=" + log);  // more than the room left
    host.OnFailed = [&](const FakeConversionHost::Entry&) { SetTestEncoderSettings("log=" + log); };
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();
    EXPECT_FALSE(FileExists(OutputOf(a)));
    EXPECT_FALSE(FileExists(WorkingNameOf(OutputOf(a))));
    EXPECT_TRUE(FileExists(a));
    EXPECT_FALSE(OutputFileMissingOrEmpty(OutputOf(b)));  // a small output still fits
    ASSERT_EQ(1u, Messages().size());
    // The disk is full as the run ends: said in the system's words, before the encoder's own.
    EXPECT_NE(std::string::npos, Messages()[0].Text.find("\r\na.mpg: The output folder's disk is full: " +
                                                         SystemReason(ERROR_DISK_FULL) + " The encoder said: Error writing trailer of "))
        << Messages()[0].Text;
    EXPECT_NE(std::string::npos, Messages()[0].Text.find(": No space left on device")) << Messages()[0].Text;
}

// An output folder that becomes read-only mid-batch (a disk remounted so, a share that turns writes
// away), through the real bridge and ffmpeg: the files after that are named with the system's reason,
// as ffmpeg gives it after the output's name, never with the encoder's exit code alone. A tmpfs is
// mounted on the output folder and made read-only between the two files (root on Linux, as CI runs;
// there a folder's permissions do not stop writes); elsewhere the test says why it cannot run.
TEST_F(ConversionBatch, AnOutputFolderMadeReadOnlyMidBatchIsSaidInTheSystemsWords)
{
    const std::string shared = dir / "share\\";
    CreateDirectoryA(shared.c_str(), nullptr);
    const TTmpfsMount disk(shared, "size=8m");
    ASSERT_FALSE(disk.UnixFolder().empty());
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    ASSERT_TRUE(CopyFileA((std::string(ORV_PROGRAM_DIR) + "avcore.dll").c_str(), (programDir + "avcore.dll").c_str(), FALSE));
    std::vector<std::string> sources;
    for (const char* name : {"a.mpg", "b.mpg", "c.mpg"}) {
        sources.push_back(inDir + name);
        ASSERT_TRUE(WriteFileText(sources.back(), ""));  // so that its Linux path can be asked for
        const TUnixCommandResult made =
            RunUnixCommand("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=25 -t 1 -c:v mpeg1video " +
                           ShellQuote(UnixPathOf(sources.back())));
        ASSERT_TRUE(made.Finished && made.ExitCode == 0) << made.Output;
        host.Files.push_back({sources.back(), IntToStr(GetFileSize64(sources.back())), false, std::string()});
    }
    outDir = shared;
    host.OutputFolder = shared;
    bool madeReadOnly = false;
    host.OnPostStartNextFile = [&] {
        if (madeReadOnly) return;
        const std::string refused = disk.Remount("remount,ro");
        madeReadOnly = refused.empty();
        EXPECT_TRUE(madeReadOnly) << refused;
    };
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();
    ASSERT_TRUE(madeReadOnly);
    EXPECT_EQ(2, driver.Batch().Progress.FilesFailed);
    for (const std::string& source : sources) EXPECT_TRUE(FileExists(source));
    ASSERT_EQ(1u, Messages().size());
    const std::string& text = Messages()[0].Text;
    // The first file's output could not be put in place, the others' working files not be made: each
    // line names what could not be written, in the system's words.
    const std::string refusal = SystemReason(ERROR_ACCESS_DENIED);
    const std::string folder = outDir.substr(0, outDir.size() - 1);
    // Whole, it stays under its working name: converted, and the batch's end says where and why.
    const std::vector<TFailedFile>& kept = driver.Batch().Notes.OutputsKeptAside;
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ("a.mpg", kept[0].File);
    EXPECT_EQ("The finished output could not be given the name \"a.avi\" (" + refusal +
                  "). It was left as \"a.orvane-unfinished.avi\".",
              kept[0].Reason);
    EXPECT_TRUE(FileExists(shared + "a.orvane-unfinished.avi"));
    const std::vector<TFailedFile>& failed = driver.FailedFiles();
    ASSERT_EQ(2u, failed.size());
    for (const TFailedFile& f : failed) EXPECT_EQ(folder + ": " + refusal, f.Reason) << f.File;
    EXPECT_EQ(std::string::npos, text.find("exit code")) << text;
}

// Stretches of length 0 that no Convert check can see, through the real encoder bridge and ffmpeg: a
// source without a single sample (its length unknown to the list), and a time range that starts after
// the end of a source whose length the list does not know. The encoder ends with 0 and leaves a file
// that holds nothing to hear or see, but that the media library takes for a stream (an MP3 of its
// header frame, an SWF file whose header claims ten minutes, RealMedia whose stream headers claim an
// hour) or does not know (an AMR file of its magic number alone). Such a file is no result: the source
// stays though "delete source" is on, named with the reason, and nothing is left under the output's
// name. A whole sound file converts and is deleted as asked.
struct TNoLengthCase {
    const char* Name;
    TOutputFormat Format;
    const char* Source;  // made in SetUpTestSuite
    const char* Listed;  // the length the list shows; empty: the library gave none
    const char* Start;   // the profile's time control (one second from there); null: the defaults
    bool Made;
};

void PrintTo(const TNoLengthCase& k, std::ostream* os) { *os << k.Name; }

class NoLengthOutput : public MadeFilesBatch<NoLengthOutput>, public ::testing::WithParamInterface<TNoLengthCase> {
protected:
    static void SetUpTestSuite()
    {
        const std::string gen =
            "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:sample_rate=44100 -ac 2 -c:a pcm_s16le ";
        MakeFiles("orv-no-length-", gen + "-t 3 tone.wav && " + gen + "-t 0 empty.wav");
    }
};

TEST_P(NoLengthOutput, KeepsItsSourceThoughDeleteIsOn)
{
    ASSERT_TRUE(Error().empty()) << Error();
    ASSERT_TRUE(LoadMediaInfoDll(ORV_PROGRAM_DIR)) << MediaInfoDllError();
    const TNoLengthCase& k = GetParam();
    Options.EncoderPath = std::string(ORV_PROGRAM_DIR) + "avcore.dll";  // the real bridge, with its AMR encoder
    Options.DeleteFileAfterProcessing = true;
    Options.OutputFormat = k.Format;
    const TOutputFormatInfo& format = OutputFormatInfo(k.Format);
    Options.*(format.ProfileDir) = Options.ProfileDir + format.ShortName + "\\";
    if (k.Start) {
        TSettingsFields& fields = format.Fields();
        fields.Reset();
        fields.SetText(fields.IndexOf("EnableTimeControl"), "1");
        fields.SetText(fields.IndexOf("StartTime"), k.Start);
        fields.SetText(fields.IndexOf("Duration"), "0:00:01.000");
        ForceDirectories(Options.*(format.ProfileDir));
        fields.Save(SelectedProfileFile(k.Format, "Later"));
        host.Profiles[k.Format] = "Later";
    }
    const std::string source = inDir + k.Source;
    ASSERT_TRUE(CopyFileA((Folder() + k.Source).c_str(), source.c_str(), FALSE));
    host.Files.push_back({source, IntToStr(GetFileSize64(source)), false, k.Listed});
    const std::string output = OutputOf(source, OutputExtension(k.Format));

    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();
    EXPECT_FALSE(FileExists(WorkingNameOf(output)));
    if (k.Made) {
        EXPECT_FALSE(driver.Batch().ErrorOccurred()) << (Messages().empty() ? "" : Messages()[0].Text);
        EXPECT_FALSE(FileExists(source)) << "converted, and \"delete source\" is on";
        EXPECT_FALSE(OutputFileMissingOrEmpty(output));
        EXPECT_TRUE(host.Files.empty());
        return;
    }
    EXPECT_TRUE(FileExists(source)) << "a source whose output holds nothing is deleted";
    EXPECT_FALSE(FileExists(output)) << "an output that holds nothing is left as if it were the result";
    ASSERT_EQ(1u, host.Files.size());
    EXPECT_TRUE(host.Files[0].Failed);
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ("At least one error occurred.\r\n\r\nThese files could not be converted:\r\n" + std::string(k.Source) +
                  ": The output file holds no video or audio stream.",
              Messages()[0].Text);
    EXPECT_TRUE(host.Balloons.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Stretches, NoLengthOutput,
    ::testing::Values(TNoLengthCase{"NoSampleToMp3", ofMp3, "empty.wav", "", nullptr, false},
                      TNoLengthCase{"NoSampleToAmr", ofAmr, "empty.wav", "", nullptr, false},
                      TNoLengthCase{"NoSampleToRm", ofRm, "empty.wav", "", nullptr, false},
                      TNoLengthCase{"NoSampleToSwf", ofSwf, "empty.wav", "", nullptr, false},
                      TNoLengthCase{"RangeAfterAnUnknownEndToMp3", ofMp3, "tone.wav", "", "0:00:05.000", false},
                      TNoLengthCase{"WholeSoundToMp3", ofMp3, "tone.wav", "00:00:03.000", nullptr, true}),
    [](const ::testing::TestParamInfo<TNoLengthCase>& info) { return std::string(info.param.Name); });

// Convert while the encoder of a stopped batch has not ended yet (it did not die within the wait):
// the user is told, and nothing starts.
TEST_F(ConversionBatch, ConvertSaysSoWhenThePreviousEncoderHasNotEnded)
{
    const std::string a = AddSource("a.mpg");
    const std::string ready = dir / "ready";
    SetTestEncoderSettings("mode=hang;ready=" + ready + ";log=" + log);
    runner.SetCommandLine("\"" + programDir + "avcore.dll\" -i \"" + a + "\" \"" + OutputOf(a) + "\"");
    runner.Execute();
    ASSERT_TRUE(PumpMessagesUntil([&] { return FileExists(ready); }));  // it runs, and hangs from now on
    driver.StopWaitMs = 0;  // no wait would see it end
    EXPECT_FALSE(driver.Convert());
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ("The encoder of the previous conversion has not ended yet. Please wait a moment and try again.",
              Messages()[0].Text);
    EXPECT_EQ("Hint", Messages()[0].Caption);
    EXPECT_EQ(UINT(MB_ICONWARNING), Messages()[0].Flags & MB_ICONMASK);
    EXPECT_EQ(0, host.ProgressCreated);
    EXPECT_EQ(1u, LoggedCommandLines().size());

    // Once it has ended, Convert runs the batch.
    runner.Terminate(0);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !runner.Active(); }));
    SetTestEncoderSettings("log=" + log);
    host.QuestionAnswers = {mrYes};  // the stopped run's output, if it made one
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();
    EXPECT_TRUE(host.Files.empty());
    EXPECT_EQ(1u, Messages().size());
}

// "Stop now" is no failure: the stopped file's partial output stays under the output's name, as the
// user chose, and the balloon says that it is partial; where no tray icon shows balloons, a message does.
TEST_F(ConversionBatch, StopNowKeepsThePartialOutputAndSaysSo)
{
    // It writes 5000 bytes of output, then the tail's lines, and hangs: the lines come after the output.
    SetTestEncoderSettings("mode=hang;outputsize=5000;tail=100;log=" + log);
    const std::string said = "Conversion stopped. The output \"a.avi\" holds only the part converted so far.";
    for (const bool inTray : {true, false}) {
        SCOPED_TRACE(inTray ? "the program in the tray" : "its windows shown, no tray icon");
        host.InTray = inTray;
        host.Balloons.clear();
        host.Messages.clear();
        host.CloseRequested = false;
        host.Files.clear();
        const std::string a = AddSource("a.mpg");
        host.OnUpdate = [&](const TProgressUpdate& u) {
            if (u.Working && !host.CloseRequested && Read(WorkingNameOf(OutputOf(a))).size() == 5000) {
                host.QuestionAnswers.push_back(mrYes);  // "Stop now"
                host.RequestClose();
            }
        };
        EXPECT_TRUE(driver.Convert());
        EXPECT_FALSE(runner.Active());
        EXPECT_EQ(std::vector<std::string>{a}, host.Captions());
        EXPECT_EQ(5000u, Read(OutputOf(a)).size());
        EXPECT_FALSE(FileExists(WorkingNameOf(OutputOf(a))));
        ASSERT_EQ(1u, host.Balloons.size());
        EXPECT_EQ(said, host.Balloons[0].second);
        if (inTray) {
            EXPECT_TRUE(Messages().empty());
        } else {
            ASSERT_EQ(1u, Messages().size()) << "no balloon is seen: the message says it";
            EXPECT_EQ(said, Messages()[0].Text);
            EXPECT_EQ("Orvane Information", Messages()[0].Caption);
        }
        DeleteFileA(OutputOf(a).c_str());
    }
}

// "Stop now" keeps the partial output beside any file under the output's name: one that appeared
// during the run, and the whole earlier output the user agreed to overwrite (the user agreed to a new
// whole conversion, not to a partial one).
TEST_F(ConversionBatch, StopNowKeepsThePartialOutputBesideAnyFileUnderTheOutputsName)
{
    const struct {
        const char* name;
        bool agreed;  // the file was there at Convert, and the user agreed to overwrite it
    } cases[] = {{"a file that appeared during the run", false}, {"the file the user agreed to overwrite", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.Files.clear();
        host.Balloons.clear();
        host.CloseRequested = false;
        const std::string a = AddSource("a.mpg");
        if (c.agreed) {
            ASSERT_TRUE(WriteFileText(OutputOf(a), "a user's file"));
        }
        host.QuestionAnswers = c.agreed ? std::deque<int>{mrYes} : std::deque<int>{};  // overwrite it
        SetTestEncoderSettings("mode=hang;outputsize=5000;tail=100;log=" + log);
        host.OnUpdate = [&](const TProgressUpdate& u) {
            if (u.Working && !host.CloseRequested && Read(WorkingNameOf(OutputOf(a))).size() == 5000) {
                if (!c.agreed) {
                    ASSERT_TRUE(WriteFileText(OutputOf(a), "a user's file"));
                }
                host.QuestionAnswers.push_back(mrYes);  // "Stop now"
                host.RequestClose();
            }
        };
        EXPECT_TRUE(driver.Convert());
        EXPECT_EQ("a user's file", Read(OutputOf(a)));
        EXPECT_EQ(5000u, Read(outDir + "a (2).avi").size());
        EXPECT_FALSE(FileExists(WorkingNameOf(OutputOf(a))));
        ASSERT_EQ(1u, host.Balloons.size());
        EXPECT_EQ("Conversion stopped. The output \"a (2).avi\" holds only the part converted so far.",
                  host.Balloons[0].second);
        for (const std::string& file : {OutputOf(a), outDir + "a (2).avi"}) DeleteFileA(file.c_str());
    }
}

// "Stop now" with an encoder that is not seen to end within the wait: it may still write, so its working
// file is neither put under the output's name nor removed, and the balloon says where it is. Its late
// end places nothing either.
TEST_F(ConversionBatch, StopNowLeavesTheWorkingFileOfAnEncoderNotSeenToEnd)
{
    const std::string a = AddSource("a.mpg");
    const std::string working = WorkingNameOf(OutputOf(a));
    SetTestEncoderSettings("mode=hang;keys=0;outputsize=5000;tail=100;log=" + log);  // it does not take "q"
    driver.StopAskWaitMs = 0;
    driver.StopWaitMs = 0;  // no wait sees it end
    host.OnUpdate = [&](const TProgressUpdate& u) {
        if (u.Working && !host.CloseRequested && Read(working).size() == 5000) {
            host.QuestionAnswers.push_back(mrYes);  // "Stop now"
            host.RequestClose();
        }
    };
    EXPECT_TRUE(driver.Convert());
    EXPECT_FALSE(FileExists(OutputOf(a)));
    EXPECT_TRUE(FileExists(working));
    ASSERT_EQ(1u, host.Balloons.size());
    EXPECT_EQ("Conversion stopped. The encoder has not ended yet: what it wrote so far stays as it is in \"" +
                  ExtractFileName(working) + "\".",
              host.Balloons[0].second);
    EXPECT_EQ(0, host.ListUpdates);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !runner.Active(); }));
    EXPECT_FALSE(FileExists(OutputOf(a)));
    EXPECT_EQ(5000u, Read(working).size());
    EXPECT_EQ(std::vector<std::string>{a}, host.Captions());
    DeleteFileA(working.c_str());
}

// "Stop now" asks the encoder to stop as an FFmpeg encoder is asked, by "q" on its input: it finishes its
// output with the part converted so far and ends by itself, and that output is placed. One that needs
// longer than StopAskWaitMs to finish is given the time while it visibly finishes (its file grows, it
// says more, or it works). An encoder that does not take the key is ended once the wait for it has
// passed: what it left does not open as media, so it stays under its working name, and the message says
// so.
TEST_F(ConversionBatch, StopNowAsksTheEncoderToStopAndEndsOneThatDoesNot)
{
    const struct {
        const char* name;
        const char* settings;
        DWORD quietMs, limitMs;  // StopAskWaitMs, StopFinishLimitMs
        bool finishes;           // it writes its output's end on the key
    } cases[] = {
        // One that takes the key is given all the time a busy machine needs; one that does not, little.
        {"it takes the key", "pace=100;frames=400;duration=400;outputsize=400000", 120000, 120000, true},
        {"it takes long to finish, growing its file", "steady=1;finish=6000;pace=100;frames=400;duration=400;outputsize=400000",
         3000, 120000, true},
        {"it takes long to finish, saying so", "finish=6000;pace=100;frames=400;duration=400;outputsize=400000", 3000,
         120000, true},
        {"it takes long to finish, working silently",
         "busy=1;finish=6000;pace=100;frames=400;duration=400;outputsize=400000", 3000, 120000, true},
        {"it does not, and goes on", "keys=0;steady=1;pace=100;frames=400;duration=400;outputsize=400000", 300, 300, false},
        // It writes its output's part, then the tail's lines (so that progress comes once the part is
        // there), and hangs.
        {"it does not answer at all", "keys=0;mode=hang;outputsize=5000;tail=100", 300, 120000, false},
        // It takes the key and hangs, using no more processor time than looking around (a bridge whose
        // program hangs): no sign of finishing.
        {"it takes the key and hangs", "stuck=1;mode=hang;outputsize=5000;tail=100", 1000, 120000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver.StopAskWaitMs = c.quietMs;
        driver.StopFinishLimitMs = c.limitMs;
        host.Files.clear();
        host.Balloons.clear();
        host.CloseRequested = false;
        const std::string a = AddSource("a.mpg"), working = WorkingNameOf(OutputOf(a));
        SetTestEncoderSettings(std::string(c.settings) + ";log=" + log);
        DWORD stopped = 0;
        host.OnUpdate = [&](const TProgressUpdate& u) {
            if (!u.Working || host.CloseRequested || (!u.Status && Read(working).empty())) return;  // under way
            host.QuestionAnswers.push_back(mrYes);  // "Stop now"
            host.RequestClose();
            stopped = GetTickCount();
        };
        const DWORD start = GetTickCount();
        EXPECT_TRUE(driver.Convert());
        EXPECT_FALSE(runner.Active());
        ASSERT_EQ(1u, host.Balloons.size());
        EXPECT_EQ((std::vector<std::string>{a}), host.Captions()) << "a stopped file stays in the list";
        EXPECT_TRUE(FileExists(a));
        if (c.finishes) {
            const std::string output = Read(OutputOf(a));
            EXPECT_EQ(0u, output.find("test-encoder output\r\n")) << "what it wrote so far, under the output's name";
            // Written at its end, it says the length of the part converted; written as it went, it is a
            // piece of the whole.
            if (std::string(c.settings).find("steady=1") == std::string::npos) {
                EXPECT_EQ(std::string::npos, output.find("\r\nlength=00:06:40.00\r\n")) << "the part converted";
                EXPECT_NE(std::string::npos, output.find("\r\nlength=")) << output.substr(0, 200);
            } else {
                EXPECT_LT(output.size(), 400000u);
            }
            EXPECT_FALSE(FileExists(working));
            EXPECT_EQ("Conversion stopped. The output \"a.avi\" holds only the part converted so far.",
                      host.Balloons[0].second);
            if (std::string(c.name).find("long") != std::string::npos) {
                EXPECT_GE(GetTickCount() - start, 6000u) << "it was given the time it took";
            }
        } else {
            if (c.limitMs > c.quietMs) {
                EXPECT_LT(GetTickCount() - stopped, c.limitMs / 2) << "ended before the limit";
            }
            EXPECT_FALSE(FileExists(OutputOf(a))) << "what does not open as media is not put under the output's name";
            EXPECT_FALSE(Read(working).empty()) << "what it wrote stays, under its working name";
            EXPECT_EQ("Conversion stopped. What the encoder wrote does not open as a media file; it was left as "
                      "\"a.orvane-unfinished.avi\".",
                      host.Balloons[0].second);
        }
        DeleteFileA(OutputOf(a).c_str());
        DeleteFileA(working.c_str());
    }
}

// A program that the encoder started writes the encoder's file on after the encoder has ended (as the
// encoder bridge's ffmpeg finishes its file when the bridge was ended): after "Stop now" the file is
// placed only once that writer has ended, as it left it. One still writing when the wait is over leaves
// the file as it is, under its working name, which the balloon names.
TEST_F(ConversionBatch, StopNowPlacesThePartialOutputOnlyOnceItsWriterHasEnded)
{
    const std::string a = AddSource("a.mpg"), working = WorkingNameOf(OutputOf(a));
    // It writes 5000 bytes of output, then the tail's lines, and hangs: the lines come after the output.
    SetTestEncoderSettings("mode=hang;outputsize=5000;tail=100;log=" + log);
    for (const bool writerEnds : {true, false}) {
        SCOPED_TRACE(writerEnds ? "the writer ends within the wait" : "it is still writing when the wait is over");
        host.Balloons.clear();
        host.CloseRequested = false;
        ForgetLateWriter();
        driver.WriterWaitMs = writerEnds ? 120000 : 300;
        host.OnUpdate = [&](const TProgressUpdate& u) {
            if (!u.Working || host.CloseRequested || Read(working).size() != 5000) return;
            StartLateWriter(working, writerEnds);
            host.QuestionAnswers.push_back(mrYes);  // "Stop now"
            host.RequestClose();
        };
        EXPECT_TRUE(driver.Convert());
        ASSERT_EQ(1u, host.Balloons.size());
        if (writerEnds) {
            EXPECT_EQ(5000u + LateWriterEnd, Read(OutputOf(a)).size()) << "placed as its writer left it";
            EXPECT_FALSE(FileExists(working));
            EXPECT_EQ("Conversion stopped. The output \"a.avi\" holds only the part converted so far.",
                      host.Balloons[0].second);
            DeleteFileA(OutputOf(a).c_str());
        } else {
            EXPECT_FALSE(FileExists(OutputOf(a)));
            EXPECT_EQ("Conversion stopped. The encoder has not ended yet: what it wrote so far stays as it is in \"" +
                          ExtractFileName(working) + "\".",
                      host.Balloons[0].second);
            EndLateWriter();
            EXPECT_EQ(5000u + LateWriterEnd, Read(working).size()) << "left to its writer, untouched";
            EXPECT_FALSE(FileExists(OutputOf(a)));
            DeleteFileA(working.c_str());
        }
        ASSERT_TRUE(LateWriterEnded());
        host.Files.clear();
        AddSource("a.mpg");
    }
}

// The encoder is ended from outside while a program it started still writes its file: the run ended
// early, whatever its exit code (0, a terminated program's under Wine, tells nothing and is not given),
// and what was written stays under its working name once that program has ended, named; one still
// writing when the wait is over stays as it is, and the reason names it as this conversion's own.
TEST_F(ConversionBatch, AnEncoderEndedBeforeItsWriterEndedEarly)
{
    const std::string a = AddSource("a.mpg"), working = WorkingNameOf(OutputOf(a));
    SetTestEncoderSettings("mode=hang;outputsize=5000;tail=100;log=" + log);
    for (const bool writerEnds : {true, false}) {
        SCOPED_TRACE(writerEnds ? "the writer ends within the wait" : "it is still writing when the wait is over");
        ForgetLateWriter();
        driver.WriterWaitMs = writerEnds ? 120000 : 300;
        bool ended = false;
        host.OnUpdate = [&](const TProgressUpdate& u) {
            if (ended || !u.Working || Read(working).size() != 5000) return;
            ended = true;
            StartLateWriter(working, writerEnds);
            TerminateProcess(runner.GetProcessHandle(), 0);  // as a task manager does, with the code of a good end
        };
        EXPECT_TRUE(driver.Convert());
        ASSERT_EQ(1u, driver.FailedFiles().size());
        const std::string early = "The encoder was ended before it finished.";
        if (writerEnds) {
            EXPECT_EQ(early + " What it wrote was left as \"" + ExtractFileName(working) + "\".",
                      driver.FailedFiles()[0].Reason);
            EXPECT_EQ(5000u + LateWriterEnd, Read(working).size()) << "kept under its working name, as its writer left it";
            DeleteFileA(working.c_str());
        } else {
            EXPECT_EQ(early + " A program it started still writes the output: what it wrote so far was left as it is in \"" +
                          ExtractFileName(working) + "\".",
                      driver.FailedFiles()[0].Reason);
            EndLateWriter();
            EXPECT_EQ(5000u + LateWriterEnd, Read(working).size()) << "left to its writer, untouched";
            DeleteFileA(working.c_str());
        }
        EXPECT_FALSE(FileExists(OutputOf(a)));
        EXPECT_TRUE(FileExists(a)) << "the source stays";
        ASSERT_TRUE(LateWriterEnded());
        host.Files.clear();
        AddSource("a.mpg");
    }
}

// A failed run's unfinished output that another program has open (a player previewing it) cannot be
// removed: it stays, and the batch's end names it as this conversion's own, not as a file it did not make.
TEST_F(ConversionBatch, AFailedRunsOutputThatAPlayerHoldsIsNamedAsThisConversionsOwn)
{
    const std::string a = AddSource("a.mpg"), working = WorkingNameOf(OutputOf(a));
    SetTestEncoderSettings("exitcode=3;pace=50;log=" + log);
    PreviewOnceItRuns(working);
    EXPECT_TRUE(driver.Convert());
    ASSERT_TRUE(ClosePlayer());
    EXPECT_TRUE(FileExists(working));
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ("At least one error occurred.\r\n\r\nThese files could not be converted:\r\na.mpg: The encoder ended with "
              "exit code 3.\r\n\r\nThese unfinished outputs of this conversion are still there:\r\n"
              "a.orvane-unfinished.avi: " + SystemReason(ERROR_SHARING_VIOLATION),
              Messages()[0].Text);
    DeleteFileA(working.c_str());
}

// A whole output whose working file another program has open as it is placed cannot be moved: it keeps
// its working name, the reason says so and where it is, and the file the user agreed to overwrite stays.
TEST_F(ConversionBatch, AWholeOutputAPlayerHoldsUnderItsWorkingNameKeepsIt)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string a = AddSource("a.mpg"), working = WorkingNameOf(OutputOf(a));
    ASSERT_TRUE(WriteFileText(OutputOf(a), "an earlier result"));
    host.QuestionAnswers = {mrYes};  // overwrite it
    SetTestEncoderSettings("pace=50;log=" + log);
    PreviewOnceItRuns(working);
    EXPECT_TRUE(driver.Convert());
    ASSERT_TRUE(ClosePlayer());
    EXPECT_TRUE(driver.FailedFiles().empty()) << "a whole output, kept: converted";
    ASSERT_EQ(1u, driver.Batch().Notes.OutputsKeptAside.size());
    EXPECT_EQ("Another program has the finished output open, so it could not be given the name \"a.avi\" (" +
                  SystemReason(ERROR_SHARING_VIOLATION) + "). It was left as \"a.orvane-unfinished.avi\". Its source "
                  "was not deleted.",
              driver.Batch().Notes.OutputsKeptAside[0].Reason);
    EXPECT_EQ(0u, Read(working).find("test-encoder output\r\n")) << "the whole output, kept";
    EXPECT_EQ("an earlier result", Read(OutputOf(a)));
    EXPECT_FALSE(FileExists(outDir + "a (2).avi"));
    EXPECT_TRUE(FileExists(a)) << "its output is not under its name: the source stays";
    DeleteFileA(working.c_str());
}

// The batch's end names every file under a working name in its output folder that it did not make and
// that nobody holds, also those its runs never passed by; never one of its own.
TEST_F(ConversionBatch, EveryFileUnderAWorkingNameTheBatchDidNotMakeIsNamed)
{
    const std::string a = AddSource("a.mpg");
    const std::string second = WorkingNameOf(OutputOf(a), 2), other = outDir + "other.orvane-unfinished.mp4";
    ASSERT_TRUE(WriteFileText(second, "what a cut-short run left"));
    ASSERT_TRUE(WriteFileText(other, "what another cut-short run left"));
    EXPECT_TRUE(driver.Convert());
    EXPECT_TRUE(driver.FailedFiles().empty());
    EXPECT_TRUE(FileExists(OutputOf(a)));
    ASSERT_EQ(1u, Messages().size());
    const std::string& text = Messages()[0].Text;
    EXPECT_EQ(0u, text.find("Conversion complete!\r\n\r\nThese files under the names of unfinished outputs were not made "
                            "by this conversion and were left as they are (a conversion that was cut short may have "
                            "left them):\r\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("\r\n" + second)) << text;
    EXPECT_NE(std::string::npos, text.find("\r\n" + other)) << text;
    EXPECT_EQ(std::string::npos, text.find(WorkingNameOf(OutputOf(a)) + "\r\n")) << "its own is no leftover";
    EXPECT_EQ("what a cut-short run left", Read(second));
}

// "Delete the source" where the system accepts the delete but does not carry it out (a disk that turns
// deletes away: under Wine the delete happens as the handle closes, and its refusal reaches nobody):
// the source is still there, and the batch's end says so.
TEST_F(ConversionBatch, ADeleteTheSystemDidNotCarryOutIsSaid)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string disk = dir / "disk\\";
    ASSERT_TRUE(CreateDirectoryA(disk.c_str(), nullptr));
    TTmpfsMount mount(disk, "size=64k");
    if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
    const std::string a = AddSource("a.mpg", disk);
    const std::string content = Read(a);
    ASSERT_EQ("", mount.Remount("remount,ro"));
    EXPECT_TRUE(driver.Convert());
    EXPECT_TRUE(driver.FailedFiles().empty());
    EXPECT_TRUE(FileExists(OutputOf(a)));
    EXPECT_EQ(content, Read(a)) << "the source is still there";
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ("Conversion complete!\r\n\r\nThese files were converted, but their sources were not deleted:\r\na.mpg: "
              "The system accepted its deletion but did not carry it out: it is still there.",
              Messages()[0].Text);
}

TEST_F(ConversionBatch, AFileThatCannotStartCountsAsFailed)
{
    AVSExtList.Add(".rmvb");  // goes through the DirectShow script, whose template is missing
    const std::string a = AddSource("a.rmvb"), b = AddSource("b.mpg");
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();
    EXPECT_EQ(std::vector<std::string>{ExpectedLine(b, OutputOf(b))}, LoggedCommandLines());
    ASSERT_EQ(1u, host.Files.size());
    EXPECT_EQ(a, host.Files[0].Caption);
    EXPECT_TRUE(host.Files[0].Failed);
    EXPECT_TRUE(FileExists(a));
    ASSERT_EQ(1u, Messages().size());
    // Named with why it could not start.
    const std::string& text = Messages()[0].Text;
    EXPECT_EQ(0u, text.find("At least one error occurred.\r\n\r\nThese files could not be converted:\r\n"
                            "a.rmvb: Cannot open file \"")) << text;
    EXPECT_EQ("DirectShow.avs\"", text.substr(text.size() - 15)) << text;
}

TEST_F(ConversionBatch, OnlyFileCannotStart)
{
    AVSExtList.Add(".rmvb");
    const std::string a = AddSource("a.rmvb");
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver(0);  // over before the window was shown
    EXPECT_TRUE(LoggedCommandLines().empty());
    EXPECT_EQ(1, host.Finished);
    ASSERT_EQ(1u, Messages().size());
}

TEST_F(ConversionBatch, DirectShowInputIsTheFilledScript)
{
    WriteFileText(Options.ProfileDir + "DirectShow.avs", "DirectShowSource(\"<%INPUTFILE%>\")\r\n# <%InputFile%>\r\n");
    AVSExtList.Add(".mkv");
    const std::string a = AddSource("a.mkv"), b = AddSource("b.MKV");  // the same extension in another case goes directly
    std::string scriptWhileRunning;
    SetTestEncoderSettings("pace=150;log=" + log);  // the first file reports while it runs
    host.OnUpdate = [&](const TProgressUpdate& u) {
        if (scriptWhileRunning.empty() && FileExists(DirectShowScriptFile())) scriptWhileRunning = Read(DirectShowScriptFile());
    };
    EXPECT_TRUE(driver.Convert());
    ExpectBatchOver();
    EXPECT_EQ((std::vector<std::string>{ExpectedLine(programDir + "DirectShow.avs", OutputOf(a)),
                                        ExpectedLine(b, OutputOf(b))}),
              LoggedCommandLines());
    EXPECT_EQ("DirectShowSource(\"" + a + "\")\r\n# " + a + "\r\n", scriptWhileRunning);
    EXPECT_TRUE(SawWorkingOn(1));
    bool sawRealName = false;
    for (const TProgressUpdate& u : host.Updates)
        if (u.Working && *u.Working == "Working on file 1 of 2: a.mkv") sawRealName = true;
    EXPECT_TRUE(sawRealName);  // the script's name is never shown
    EXPECT_TRUE(host.Files.empty());
}

TEST_F(ConversionBatch, AnotherBatchAfterAStop)
{
    const std::string a = AddSource("a.mpg"), b = AddSource("b.mpg");
    SetTestEncoderSettings("mode=hang;log=" + log);
    host.OnUpdate = [&](const TProgressUpdate& u) {
        if (u.Working && !host.CloseRequested) {
            host.QuestionAnswers.push_back(mrYes);
            host.RequestClose();
        }
    };
    EXPECT_TRUE(driver.Convert());
    EXPECT_FALSE(runner.Active());
    EXPECT_EQ(2, host.FileCount());

    // The stopped file's partial output is there; the next batch overwrites it after asking.
    SetTestEncoderSettings("log=" + log);
    host.OnUpdate = nullptr;
    host.QuestionAnswers = {mrYesToAll};
    host.MessageAnswer = IDYES;
    const bool partial = FileExists(OutputOf(a));
    EXPECT_TRUE(driver.Convert());
    EXPECT_EQ(partial ? 1u : 0u, host.Questions.size() - 1);
    EXPECT_TRUE(host.Files.empty());
    EXPECT_EQ(3u, LoggedCommandLines().size());
    EXPECT_EQ(2, host.ProgressFreed);
}

}  // namespace
