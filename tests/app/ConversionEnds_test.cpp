// How a run's end is judged and said: a run counts as converted only on the encoder's own closing
// report, only the writer the encoder started is waited for (another program's handle or lock is that
// program's), a file listed twice is refused (and two files are one only where the system can tell, also
// where their identities alone cannot), what the system held back or moved is said as it is, and a stop is
// judged by what the encoder said, not by the button. The real process runner and the test encoder,
// driven without windows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "ConversionFiles.h"
#include "ConversionFixture.h"
#include "Errors.h"
#include "LockedWriter.h"
#include "RefusedOpens.h"
#include "TmpfsMount.h"
#include "UnixShell.h"
#include "WithheldIdentity.h"

namespace {

class ConversionEnds : public ConversionFixture {
protected:
    void SetUp() override
    {
        ConversionFixture::SetUp();
        InstallEncoder();
    }
    // Runs `action` once, as soon as the working file of `output` holds `size` bytes (the encoder has
    // written its output whole) and output of the encoder arrives.
    void OnceWritten(const std::string& output, size_t size, std::function<void()> action)
    {
        host.OnUpdate = [output, size, action, done = false](const TProgressUpdate&) mutable {
            if (done || Read(WorkingNameOf(output)).size() != size) return;
            done = true;
            action();
        };
    }
    // The message the batch ended with (a box, else the balloon).
    std::string EndMessage() const
    {
        if (!Messages().empty()) return Messages().back().Text;
        return host.Balloons.empty() ? std::string() : host.Balloons.back().second;
    }
    // `other`, another name of the first entry's file `a`, listed after it: Convert refuses the pair, names
    // both, and nothing runs.
    void ExpectListedTwiceRefused(const std::string& a, const std::string& other)
    {
        ASSERT_FALSE(other.empty() || SameFilePath(other, a)) << "the system gives no other name of it: " << other;
        host.Files.resize(1);
        host.Files.push_back({other, host.Files[0].Size, false, std::string()});
        host.Messages.clear();
        EXPECT_FALSE(driver.Convert());
        ASSERT_EQ(1u, Messages().size());
        EXPECT_EQ("\"" + a + "\" and \"" + other + "\" are the same file.\r\n\r\nPlease remove one of them from the list.",
                  Messages()[0].Text);
        EXPECT_TRUE(LoggedCommandLines().empty()) << "nothing ran";
        EXPECT_TRUE(FileExists(a) && FileExists(other));
    }
};

// A program the encoder never started has the finished file open or locked as its encoder ends (a sync
// or backup tool, an indexer): that is no writer of the encoder's, and the run ended well. A handle that
// keeps the file from being moved keeps it under its working name, named as this conversion's finished
// output with the true cause; a lock does not keep it from its name.
TEST_F(ConversionEnds, AnotherProgramsHandleOrLockAtAGoodEndIsThatPrograms)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string lockGone = dir / "lock gone", script = dir / "lock.pl", locked = dir / "locked";
    const struct {
        const char* name;
        DWORD access;
        bool windowsLock;  // it locks the whole file through Windows
        bool linuxLock;    // a Linux program locks the whole file
        bool keptAside;
    } cases[] = {
        {"a program that has it open to write", GENERIC_READ | GENERIC_WRITE, false, false, true},
        {"a program that locks the whole file", GENERIC_READ, true, false, false},
        {"a Linux program that locks the whole file", 0, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.Files.clear();
        host.Messages.clear();
        const std::string a = AddSource("a.mpg"), working = WorkingNameOf(OutputOf(a));
        // It writes its whole output, says that it finished, and stays a while: the other program takes
        // the file meanwhile, and still has it when the encoder ends.
        SetTestEncoderSettings("outputsize=6000;linger=1500;log=" + log);
        HANDLE other = INVALID_HANDLE_VALUE;
        OnceWritten(OutputOf(a), 6000, [&] {
            if (c.linuxLock) {
                // Perl's fcntl with the system's struct flock: F_WRLCK from byte 0, length 0 (the whole
                // file), held until the file `gone` appears (or ten minutes have passed, should this test
                // not get that far); it takes `locked` away as it ends.
                ASSERT_TRUE(WriteFileText(script, "use Fcntl; open(my $f, '+<', $ARGV[0]) or die $!;\n"
                                                  "my $l = pack('s s x4 q q i x4', F_WRLCK, 0, 0, 0, 0); fcntl($f, F_SETLKW, $l) or die $!;\n"
                                                  "open(my $m, '>', $ARGV[1]); close $m; my $t = 0;\n"
                                                  "sleep 1 until -e $ARGV[2] or ++$t > 600; unlink $ARGV[1];\n"));
                const TUnixCommandResult run = RunUnixCommand(
                    "( perl " + ShellQuote(UnixPathOf(script)) + " " + ShellQuote(UnixPathOf(working)) + " " +
                    ShellQuote(UnixPathOf(locked)) + " " + ShellQuote(UnixPathOf(lockGone)) + " ) >/dev/null 2>&1 </dev/null &");
                ASSERT_TRUE(run.Finished && run.ExitCode == 0) << run.Output;
                EXPECT_TRUE(WaitForFile(locked)) << "the Linux program took its lock";
                return;
            }
            // One that only locks it lets others rename it; one that writes it does not.
            const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | (c.windowsLock ? FILE_SHARE_DELETE : 0);
            other = CreateFileA(working.c_str(), c.access, share, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, other);
            if (c.windowsLock) {
                OVERLAPPED whole = {};
                EXPECT_TRUE(LockFileEx(other, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole));
            }
        });
        ConvertAll();
        if (other != INVALID_HANDLE_VALUE) CloseHandle(other);  // its lock goes with it
        if (c.linuxLock) {
            // The Linux program ends before its sign goes, so that none is left waiting for it.
            ASSERT_TRUE(WriteFileText(lockGone, ""));
            int waited = 0;
            for (; waited < 60000 && GetFileAttributesA(locked.c_str()) != INVALID_FILE_ATTRIBUTES; waited += 20) Sleep(20);
            EXPECT_LT(waited, 60000) << "the Linux program that locked the file ended";
        }
        EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"];
        if (c.keptAside) {
            EXPECT_EQ("Another program has the finished output open, so it could not be given the name \"a.avi\" (" +
                          SystemReason(ERROR_SHARING_VIOLATION) +
                          "). It was left as \"a.orvane-unfinished.avi\". Its source was not deleted.",
                      KeptAside()["a.mpg"]);
            EXPECT_EQ(6000u, Read(working).size()) << "the whole output, under its working name";
            EXPECT_TRUE(FileExists(a));
        } else {
            EXPECT_TRUE(KeptAside().empty()) << KeptAside()["a.mpg"];
            EXPECT_EQ(6000u, Read(OutputOf(a)).size()) << "the whole output, under its name";
            EXPECT_FALSE(FileExists(a)) << "converted, and deleted as asked";
            EXPECT_EQ("Conversion complete!", EndMessage());
        }
        EXPECT_TRUE(host.Files.empty()) << "converted: its entry goes";
        DeleteFileA(working.c_str());
        DeleteFileA(OutputOf(a).c_str());
        DeleteFileA(lockGone.c_str());
    }
}

// One file listed twice, by another name (a hard link, its short name): its two runs would hold it against
// each other, and with "delete the source" on the second would convert what the first deleted. Convert
// refuses the pair, names both, and nothing runs.
TEST_F(ConversionEnds, OneFileListedTwiceIsRefusedAtConvert)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string a = AddSource("a long name.mpg");
    const std::string link = inDir + "linked.mpg";
    const TUnixCommandResult ln = RunUnixCommand("ln " + ShellQuote(UnixPathOf(a)) + " " + ShellQuote(UnixPathOf(link)));
    ASSERT_TRUE(ln.Finished && ln.ExitCode == 0) << ln.Output;
    char shortPath[MAX_PATH] = "";
    const DWORD shortLength = GetShortPathNameA(a.c_str(), shortPath, MAX_PATH);
    const struct {
        const char* name;
        std::string other;
    } cases[] = {{"a hard link", link}, {"its short name", std::string(shortPath, shortLength)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectListedTwiceRefused(a, c.other);
    }
    host.Files.resize(1);
    host.Files.push_back({inDir + "another.mpg", "1", false, std::string()});
    ASSERT_TRUE(WriteFileText(inDir + "another.mpg", "another file"));
    ConvertAll();
    EXPECT_TRUE(driver.FailedFiles().empty()) << "two files are no pair";
}

// "Delete the source" while another program has the source open and shares its deletion (a player, an
// indexer): the system accepts the deletion and holds it back until that program lets the file go. The
// batch's end says so where the file is still there by then, and says nothing where it went meanwhile.
TEST_F(ConversionEnds, ADeletionHeldBackForAnotherProgramIsSaidAsSuch)
{
    Options.DeleteFileAfterProcessing = true;
    for (const bool letGoBeforeTheEnd : {false, true}) {
        SCOPED_TRACE(letGoBeforeTheEnd ? "it lets the file go before the batch ends" : "it still has it at the end");
        host.Files.clear();
        const std::string a = AddSource("a.mpg"), b = AddSource("b.mpg");
        // Open from before the batch: the run's hold and its settling let a reader in that shares all.
        HANDLE reader = CreateFileA(a.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, reader);
        host.OnUpdate = [&](const TProgressUpdate& u) {
            if (letGoBeforeTheEnd && reader != INVALID_HANDLE_VALUE && u.Working &&
                u.Working->rfind("Working on file 2 of ", 0) == 0) {
                CloseHandle(reader);
                reader = INVALID_HANDLE_VALUE;
            }
        };
        ConvertAll();
        host.OnUpdate = nullptr;
        EXPECT_TRUE(driver.FailedFiles().empty());
        EXPECT_FALSE(FileExists(b));
        if (letGoBeforeTheEnd) {
            EXPECT_FALSE(FileExists(a)) << "deleted once the other program let it go";
            EXPECT_EQ("Conversion complete!", EndMessage());
        } else {
            EXPECT_TRUE(FileExists(a)) << "the other program still has it";
            EXPECT_EQ("Conversion complete!\r\n\r\nThese files were converted, but their sources were not deleted:\r\n"
                      "a.mpg: Another program has it open; it will go once that program lets it go.",
                      EndMessage());
            CloseHandle(reader);
            reader = INVALID_HANDLE_VALUE;
            EXPECT_FALSE(FileExists(a)) << "gone once it was let go";
        }
        host.Balloons.clear();
        for (const std::string& source : {a, b}) DeleteFileA(OutputOf(source).c_str());
    }
}

// "Delete the source" on a source that the system will not let be deleted for a reason of its own (a file
// marked read-only, as on a read-only share): converted, its source kept, and the batch's end gives the
// system's reason, never that another program has it open.
TEST_F(ConversionEnds, ASourceTheSystemWillNotDeleteIsKeptWithTheSystemsReason)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string a = AddSource("a.mpg");
    ASSERT_TRUE(SetFileAttributesA(a.c_str(), FILE_ATTRIBUTE_READONLY));
    ConvertAll();
    SetFileAttributesA(a.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"];
    EXPECT_TRUE(FileExists(OutputOf(a)));
    EXPECT_TRUE(FileExists(a));
    EXPECT_EQ("Conversion complete!\r\n\r\nThese files were converted, but their sources were not deleted:\r\na.mpg: "
              "The system did not delete it: " + SystemReason(ERROR_ACCESS_DENIED),
              EndMessage());
}

// "Delete the source" on a source that the system refuses to open by the time its run is settled (a
// security program blocks it; under Wine the one way the right to delete a file that may be read is
// refused): converted, its output in place, its source kept, and the batch's end gives the system's
// reason, never that another program has it open.
TEST_F(ConversionEnds, ASourceTheSystemRefusesAtItsSettlingIsKeptWithTheSystemsReason)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string a = AddSource("a.mpg"), content = Read(a), ready = dir / "ready";
    // The refusal begins once the encoder has written its whole output and said that it finished; it
    // stays a while, and its run is settled after that.
    SetTestEncoderSettings("outputsize=6000;linger=1500;ready=" + ready + ";log=" + log);
    std::unique_ptr<TRefusedOpens> refusal;
    host.OnUpdate = [&](const TProgressUpdate&) {
        if (!refusal && FileExists(ready)) refusal.reset(new TRefusedOpens(a));
    };
    ConvertAll();
    host.OnUpdate = nullptr;
    ASSERT_TRUE(refusal) << "the encoder was never seen to finish";
    if (!refusal->Refusing()) GTEST_SKIP() << refusal->Why();
    // What the system says to an open with the right to delete, the run's hold let go.
    const unsigned long code = OpenRefusedWith(a, GENERIC_READ | DELETE, FILE_SHARE_READ);
    refusal->End();
    EXPECT_NE(0ul, code);
    EXPECT_NE(static_cast<unsigned long>(ERROR_SHARING_VIOLATION), code);
    EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"];
    EXPECT_EQ(6000u, Read(OutputOf(a)).size()) << "the whole output, under its name";
    EXPECT_EQ(content, Read(a)) << "the source stays as it was";
    EXPECT_TRUE(host.Files.empty()) << "converted: its entry goes";
    EXPECT_EQ("Conversion complete!\r\n\r\nThese files were converted, but their sources were not deleted:\r\na.mpg: "
              "The system did not delete it: " + SystemReason(code),
              EndMessage());
}

// The output's disk turns read-only once the encoder has written its whole output (remounted so): the
// finished output cannot be moved at all. It counts as converted and keeps its working name, its source
// stays, and the batch's end gives the system's reason.
TEST_F(ConversionEnds, AFinishedOutputTheSystemWillNotMoveKeepsItsWorkingNameWithTheSystemsReason)
{
    Options.DeleteFileAfterProcessing = true;
    TTmpfsMount disk(outDir, "size=1m");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const std::string a = AddSource("a.mpg"), working = WorkingNameOf(OutputOf(a)), ready = dir / "ready";
    // Another file of the folder, to learn what the system says to a move there once it is read-only.
    const std::string other = outDir + "other.txt";
    ASSERT_TRUE(WriteFileText(other, "another file"));
    // The encoder has closed its whole output and said that it finished; it stays a while.
    SetTestEncoderSettings("outputsize=6000;linger=1500;ready=" + ready + ";log=" + log);
    std::string remounted = "not remounted";
    host.OnUpdate = [&](const TProgressUpdate&) {
        if (remounted == "not remounted" && FileExists(ready)) remounted = disk.Remount("remount,ro");
    };
    ConvertAll();
    host.OnUpdate = nullptr;
    ASSERT_EQ("", remounted);
    const unsigned long code = MoveFileExA(other.c_str(), (outDir + "moved.txt").c_str(), 0) ? 0 : GetLastError();
    EXPECT_NE(0ul, code) << "the read-only disk moved a file";
    EXPECT_NE(static_cast<unsigned long>(ERROR_SHARING_VIOLATION), code);
    EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"];
    EXPECT_EQ(6000u, Read(working).size()) << "the whole output, under its working name";
    EXPECT_FALSE(FileExists(OutputOf(a)));
    EXPECT_TRUE(FileExists(a)) << "its source stays";
    EXPECT_TRUE(host.Files.empty()) << "converted: its entry goes";
    EXPECT_EQ("Conversion complete!\r\n\r\nThese files were converted, but their outputs could not be given their own "
              "names:\r\na.mpg: The finished output could not be given the name \"a.avi\" (" + SystemReason(code) +
                  "). It was left as \"a.orvane-unfinished.avi\". Its source was not deleted.",
              EndMessage());
}

// The output folder is moved away from outside Windows while the encoder writes (a shell's "mv"), with
// nothing put in its place, and the encoder finishes: the run still holds the file it made, which went
// with the folder, whole. A conversion kept under another name: the batch's end says where it went (by
// its path where the system tells where it is now; Wine does not, and then by the folder it went with),
// and the source stays though "delete the source" is on.
TEST_F(ConversionEnds, AnOutputFolderMovedAwayNamesTheOutputThatWentWithIt)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string a = AddSource("a.mpg"), moved = dir / "moved";
    SetTestEncoderSettings("steady=1;pace=100;log=" + log);
    WhileFileRuns(1, [&] { MoveOutsideWindows(outDir, moved); });
    ConvertAll();
    const std::string went = moved + "\\a.orvane-unfinished.avi";
    EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"];
    EXPECT_TRUE(host.Files.empty()) << "converted: its entry goes";
    const std::string said = KeptAside()["a.mpg"];
    EXPECT_TRUE(SaysItWentWithTheFolder(said, outDir, "a.orvane-unfinished.avi", went, " Its source was not deleted."))
        << said;
    EXPECT_NE(std::string::npos, EndMessage().find("These files were converted, but their outputs could not be given "
                                                   "their own names:\r\na.mpg: " + said))
        << EndMessage();
    EXPECT_NE(std::string::npos, Read(went).find("input=" + a)) << "the file went along, whole";
    EXPECT_TRUE(FileExists(a));
}

// An output that went with its moved folder is judged as any other: one the encoder said it encoded
// nothing into (as a time range past the source's end gives) is no conversion, wherever it went; its
// source stays, and the reason says where the file is.
TEST_F(ConversionEnds, AnOutputThatWentWithItsFolderIsJudgedAsAnyOther)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string a = AddSource("a.mpg"), moved = dir / "moved";
    SetTestEncoderSettings("steady=1;pace=100;afterreport=Output file is empty, nothing was encoded (check -ss / -t / "
                           "-frames parameters if used);log=" + log);
    WhileFileRuns(1, [&] { MoveOutsideWindows(outDir, moved); });
    ConvertAll();
    const std::string went = moved + "\\a.orvane-unfinished.avi", start = "The output file holds no video or audio stream. ";
    const std::string said = Reasons()["a.mpg"];
    ASSERT_EQ(start, said.substr(0, start.size())) << said;
    EXPECT_TRUE(SaysItWentWithTheFolder(said.substr(start.size()), outDir, "a.orvane-unfinished.avi", went)) << said;
    EXPECT_TRUE(KeptAside().empty()) << "no conversion kept aside";
    EXPECT_EQ((std::vector<std::string>{a}), host.Captions()) << "a failed file stays in the list";
    EXPECT_TRUE(FileExists(a));
    EXPECT_TRUE(FileExists(went)) << "the file that went is the user's: it stays where it is";
}

// The same at "Stop now": the stop's end says where what the encoder wrote went, as it says where a
// partial output is, and nothing is placed or removed.
TEST_F(ConversionEnds, StopNowWithTheOutputFolderMovedAwaySaysWhereTheFileWent)
{
    const std::string a = AddSource("a.mpg"), moved = dir / "moved";
    SetTestEncoderSettings("steady=1;pace=100;frames=400;duration=400;outputsize=400000;log=" + log);
    // Once the encoder has written a part (a stop that comes before its first frame leaves nothing).
    const std::string working = WorkingNameOf(OutputOf(a));
    host.OnUpdate = [&, done = false](const TProgressUpdate&) mutable {
        if (done || Read(working).find("input=" + a) == std::string::npos) return;
        done = true;
        MoveOutsideWindows(outDir, moved);
        host.QuestionAnswers.push_back(mrYes);  // "Stop now"
        host.RequestClose();
    };
    ConvertAll();
    const std::string went = moved + "\\a.orvane-unfinished.avi", start = "Conversion stopped. ";
    const std::string said = EndMessage();
    ASSERT_EQ(start, said.substr(0, start.size())) << said;
    EXPECT_TRUE(SaysItWentWithTheFolder(said.substr(start.size()), outDir, "a.orvane-unfinished.avi", went)) << said;
    EXPECT_NE(std::string::npos, Read(went).find("input=" + a)) << "what the encoder wrote went along";
    EXPECT_EQ((std::vector<std::string>{a}), host.Captions()) << "a stopped file stays in the list";
    EXPECT_TRUE(FileExists(a));
}

// An output folder removed with what the encoder wrote in it: the file the run holds has no name left,
// and the reason says that the folder is gone.
TEST_F(ConversionEnds, AnOutputFolderRemovedIsSaidAsGone)
{
    const std::string a = AddSource("a.mpg");
    SetTestEncoderSettings("steady=1;pace=100;log=" + log);
    WhileFileRuns(1, [&] {
        const TUnixCommandResult rm = RunUnixCommand("rm -rf " + ShellQuote(UnixPathOf(outDir)));
        ASSERT_TRUE(rm.Finished && rm.ExitCode == 0) << rm.Output;
    });
    ConvertAll();
    EXPECT_EQ("The output folder \"" + outDir.substr(0, outDir.size() - 1) + "\" is no longer there.", Reasons()["a.mpg"]);
    EXPECT_TRUE(FileExists(a));
}

// "Stop now" that comes once the encoder has finished (its closing report came; its process has yet to
// end, or its end has yet to be handled): the run is judged as any other, by what the encoder said, not by
// the button. Its whole output replaces the file the user agreed to overwrite, and its source is deleted
// as asked; nothing calls it a part.
TEST_F(ConversionEnds, StopNowAfterTheEncoderFinishedSettlesTheRunAsAnyOther)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string a = AddSource("a.mpg");
    ASSERT_TRUE(WriteFileText(OutputOf(a), "an earlier result"));
    host.QuestionAnswers = {mrYes};  // overwrite it
    // The stop comes once the encoder has said that it finished (it made the file `ready` after that),
    // perhaps before the driver has read it.
    const std::string ready = dir / "ready";
    SetTestEncoderSettings("outputsize=6000;linger=5000;ready=" + ready + ";log=" + log);
    host.OnUpdate = [&](const TProgressUpdate&) {
        if (host.CloseRequested || !FileExists(ready)) return;
        host.QuestionAnswers.push_back(mrYes);  // "Stop now"
        host.RequestClose();
    };
    ConvertAll();
    EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"];
    EXPECT_EQ(6000u, Read(OutputOf(a)).size()) << "the whole output replaced the agreed file";
    EXPECT_FALSE(FileExists(outDir + "a (2).avi"));
    EXPECT_FALSE(FileExists(a)) << "converted, and deleted as asked";
    EXPECT_TRUE(host.Files.empty());
    EXPECT_EQ("Conversion complete!", EndMessage());
}

// An encoder that stays after it has said that it finished (waiting for something of its own) when the
// user stops the batch, or the session ends: it is asked to stop and, as it does not go, ended; its whole
// output is placed and its source deleted as asked. It never outlives the batch, so the next Convert is
// not refused. Without the stop it would stay ten minutes, far longer than the driver waits.
TEST_F(ConversionEnds, AStopEndsAnEncoderThatStaysAfterItsReport)
{
    Options.DeleteFileAfterProcessing = true;
    driver.StopWaitMs = 30000;
    for (const bool sessionEnd : {false, true}) {
        SCOPED_TRACE(sessionEnd ? "the session's end" : "Stop now");
        host.Files.clear();
        host.Balloons.clear();
        const std::string a = AddSource("a.mpg"), b = AddSource("b.mpg"), ready = dir / "ready";
        DeleteFileA(ready.c_str());
        SetTestEncoderSettings("outputsize=6000;linger=600000;ready=" + ready + ";log=" + log);
        bool stopped = false;
        host.OnUpdate = [&](const TProgressUpdate&) {
            if (stopped || !FileExists(ready)) return;
            stopped = true;
            if (sessionEnd) {
                host.PostSessionEnd();
            } else {
                host.QuestionAnswers.push_back(mrYes);  // "Stop now"
                host.RequestClose();
            }
        };
        ConvertAll();
        host.OnUpdate = nullptr;
        EXPECT_FALSE(runner.Active()) << "the encoder was ended";
        EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"];
        EXPECT_EQ(6000u, Read(OutputOf(a)).size()) << "its whole output, under its name";
        EXPECT_FALSE(FileExists(WorkingNameOf(OutputOf(a))));
        EXPECT_FALSE(FileExists(a)) << "converted, and deleted as asked";
        EXPECT_EQ((std::vector<std::string>{b}), host.Captions()) << "the next file was not started";
        if (!sessionEnd) {
            EXPECT_EQ("Conversion stopped.", EndMessage()) << "b was not converted";
        }
        // Nothing of that batch runs on: the next one starts at once.
        host.Files.clear();
        const std::string c = AddSource("c.mpg");
        SetTestEncoderSettings("log=" + log);
        ConvertAll();
        EXPECT_TRUE(FileExists(OutputOf(c)));
        for (const std::string& f : {a, b, c}) {
            DeleteFileA(f.c_str());
            DeleteFileA(OutputOf(f).c_str());
        }
    }
}

// An encoder that reports that it finished, then that it could not close its output (ffmpeg 5.1 with the
// disk full as it writes an MP4's index), and ends with 0: no conversion. Its output goes, its source
// stays though "delete the source" is on, and the failure is named in the encoder's words.
TEST_F(ConversionEnds, AFailureOfTheOutputAfterTheReportIsNoConversion)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string a = AddSource("a.mpg");
    const std::string content = Read(a);
    SetTestEncoderSettings("outputsize=6000;afterreport=Error closing file " + WorkingNameOf(OutputOf(a)) +
                           ": No space left on device;log=" + log);
    ConvertAll();
    ASSERT_EQ(1u, driver.FailedFiles().size());
    EXPECT_EQ("Error closing file a.avi: No space left on device", Reasons()["a.mpg"]);
    EXPECT_EQ(content, Read(a)) << "the source stays";
    EXPECT_FALSE(FileExists(OutputOf(a)));
    EXPECT_FALSE(FileExists(WorkingNameOf(OutputOf(a))));
    EXPECT_EQ((std::vector<std::string>{a}), host.Captions());
}

// ffmpeg 7.1 as it spoke (its transcripts in the test data): whole runs, whose closing report comes
// before their last progress line, convert and their sources go as asked; a disk that fills as an MP4's
// index is written (the report comes, then "Conversion failed!" and the exit code 228) is no conversion:
// its source stays, and the failure is named in ffmpeg's words.
TEST_F(ConversionEnds, Ffmpeg71ConvertsAsItSpeaks)
{
    Options.DeleteFileAfterProcessing = true;
    const struct {
        const char* source;
        const char* transcript;
        std::string failure;
    } runs[] = {
        {"video.mpg", "mp4-video.txt", ""},
        {"sound.mpg", "mp3-audio.txt", ""},
        {"wave.mpg", "wav-audio.txt", ""},
        {"full.mpg", "diskfull-at-index.txt", "Error closing file: No space left on device"},
    };
    std::string settings = "log=" + log;
    std::map<std::string, std::string> sources;
    for (const auto& run : runs) {
        sources[run.source] = AddSource(run.source);
        settings += std::string(";") + run.source + ":transcript=" + ORV_TEST_DATA_DIR + "ffmpeg-7.1\\" + run.transcript;
    }
    SetTestEncoderSettings(settings);
    ConvertAll();
    ASSERT_EQ(4u, LoggedCommandLines().size());
    for (const auto& run : runs) {
        SCOPED_TRACE(run.transcript);
        const std::string& source = sources[run.source];
        EXPECT_EQ(run.failure, Reasons()[run.source]);
        EXPECT_EQ(run.failure.empty(), FileExists(OutputOf(source))) << "a whole output takes its name";
        EXPECT_EQ(!run.failure.empty(), FileExists(source)) << "a converted source goes as asked, a failed one stays";
        EXPECT_FALSE(FileExists(WorkingNameOf(OutputOf(source))));
    }
    EXPECT_TRUE(KeptAside().empty());
}

// A source removed from outside Windows during its run, then "Stop now": the partial output is named, and
// so is the source that went.
TEST_F(ConversionEnds, StopNowNamesASourceThatWentDuringItsRun)
{
    const std::string a = AddSource("a.mpg");
    SetTestEncoderSettings("pace=100;frames=400;duration=400;log=" + log);
    WhileFileRuns(1, [&] {
        const TUnixCommandResult rm = RunUnixCommand("rm -f " + ShellQuote(UnixPathOf(a)));
        ASSERT_TRUE(rm.Finished && rm.ExitCode == 0) << rm.Output;
        host.QuestionAnswers.push_back(mrYes);  // "Stop now"
        host.RequestClose();
    });
    ConvertAll();
    EXPECT_EQ("Conversion stopped. The output \"a.avi\" holds only the part converted so far.\r\n\r\nAnother program "
              "removed or replaced these sources while they were converted:\r\na.mpg: It is no longer there.",
              EndMessage());
    EXPECT_NE(std::string::npos, Read(OutputOf(a)).find("input=" + a)) << "the part converted, under its name";
}

// Two file systems without a device of their own (tmpfs), fresh for each test. Under Wine every file on
// such a file system has the volume serial number 0, and each numbers its files from the same start: the
// first file made in one has the identity of the first file made in the other, and their roots have one
// identity too. The system cannot tell such files apart by their identities alone.
class FileSystemsWithoutDevices : public ConversionEnds {
protected:
    void SetUp() override
    {
        ConversionEnds::SetUp();
        for (int i = 0; i < 2; ++i) {
            roots[i] = dir / ("fs" + std::to_string(i + 1) + "\\");
            ASSERT_TRUE(CreateDirectoryA(roots[i].c_str(), nullptr));
            mounts[i].emplace(roots[i], "size=1m");
            if (!mounts[i]->Mounted()) GTEST_SKIP() << mounts[i]->Why();
        }
    }
    // The system gives the two paths one identity, and one that does not tell files apart: what the test
    // shows the driver's answer to.
    static void ExpectOneIdentity(const std::string& a, const std::string& b)
    {
        TFileIdentity first, second;
        ASSERT_TRUE(GetFileIdentity(a, first)) << a;
        ASSERT_TRUE(GetFileIdentity(b, second)) << b;
        ASSERT_TRUE(first == second) << a << " and " << b << ": the system gives them identities of their own";
        ASSERT_FALSE(first.TellsFilesApart()) << "volume " << first.Volume;
    }

    std::string roots[2];
    std::optional<TTmpfsMount> mounts[2];
};

// The first file made on each: two files, converted as two (and each source deleted as asked).
TEST_F(FileSystemsWithoutDevices, TwoFilesOfOneIdentityConvertAsTwo)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string a = AddSource("a.mpg", roots[0]), b = AddSource("b.mpg", roots[1]);
    ASSERT_NO_FATAL_FAILURE(ExpectOneIdentity(a, b));
    ConvertAll();
    EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"] << Reasons()["b.mpg"];
    for (const std::string& source : {a, b}) {
        EXPECT_NE(std::string::npos, Read(OutputOf(source)).find("input=" + source)) << source;
        EXPECT_FALSE(FileExists(source)) << "converted, and deleted as asked";
    }
}

// The output folder is the root of one, the sources' folder the root of the other, where a listed source
// is gone since it was added: its output is no file of the list, the other source converts, and the one
// that is gone fails alone.
TEST_F(FileSystemsWithoutDevices, AnOutputFolderWithTheSourceFoldersIdentityIsAnotherFolder)
{
    ASSERT_NO_FATAL_FAILURE(ExpectOneIdentity(roots[0], roots[1]));
    const std::string a = AddSource("a.mpg", roots[0]), gone = AddSource("gone.avi", roots[0]);
    ASSERT_TRUE(DeleteFileA(gone.c_str()));
    host.OutputFolder = roots[1];
    ConvertAll();
    EXPECT_NE(std::string::npos, Read(roots[1] + "a.avi").find("input=" + a));
    EXPECT_EQ((std::map<std::string, std::string>{
                  {"gone.avi", "The source is no longer there: it was moved, renamed or deleted after it was added."}}),
              Reasons());
    EXPECT_FALSE(FileExists(roots[1] + "gone.avi"));
}

// An earlier output that the user agreed to overwrite, with the identity of a source on the other: it is
// no source, and the whole output replaces it; the source stays as it was.
TEST_F(FileSystemsWithoutDevices, AnAgreedOutputWithASourcesIdentityIsReplaced)
{
    const std::string a = AddSource("a.mpg", roots[0]), earlier = roots[1] + "a.avi";
    ASSERT_TRUE(WriteFileText(earlier, "an earlier result"));
    ASSERT_NO_FATAL_FAILURE(ExpectOneIdentity(a, earlier));
    const std::string content = Read(a);
    host.OutputFolder = roots[1];
    host.QuestionAnswers = {mrYes};  // overwrite it
    ConvertAll();
    EXPECT_EQ(1u, host.Questions.size()) << "asked about the earlier output";
    EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"];
    EXPECT_NE(std::string::npos, Read(earlier).find("input=" + a)) << "the output replaced the earlier one";
    EXPECT_TRUE(KeptAside().empty()) << KeptAside()["a.mpg"];
    EXPECT_EQ(content, Read(a));
}

// A file under a working name in the output folder that the batch did not make (what a killed run left),
// with the identity of a source on the other: it is no file of the batch, and the batch's end names it.
TEST_F(FileSystemsWithoutDevices, AFileLeftUnderAWorkingNameWithASourcesIdentityIsNamed)
{
    const std::string a = AddSource("a.mpg", roots[0]), left = roots[1] + "z.orvane-unfinished.avi";
    ASSERT_TRUE(WriteFileText(left, "what a killed run left"));
    ASSERT_NO_FATAL_FAILURE(ExpectOneIdentity(a, left));
    host.OutputFolder = roots[1];
    ConvertAll();
    EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"];
    EXPECT_EQ(std::vector<std::string>{left}, driver.Batch().Notes.WorkingNamesLeft);
    EXPECT_EQ("what a killed run left", Read(left));
}

// Where the identity cannot tell, one file listed by two names is still told: a hard link of the same name
// in another folder of the same file system (same identity, size, last write and name) and its short name
// (one path as the system gives it). Convert refuses the pair, and nothing runs.
TEST_F(FileSystemsWithoutDevices, OneFileListedTwiceIsStillOneFile)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string x = roots[0] + "x\\", y = roots[0] + "y\\";
    ASSERT_TRUE(CreateDirectoryA(x.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(y.c_str(), nullptr));
    const std::string a = AddSource("a long name.mpg", x), link = y + "a long name.mpg";
    ASSERT_TRUE(CreateHardLinkA(link.c_str(), a.c_str(), nullptr));
    ASSERT_NO_FATAL_FAILURE(ExpectOneIdentity(a, link));
    char shortPath[MAX_PATH] = "";
    const DWORD shortLength = GetShortPathNameA(a.c_str(), shortPath, MAX_PATH);
    const struct {
        const char* name;
        std::string other;
    } cases[] = {{"a hard link of its name in another folder", link}, {"its short name", std::string(shortPath, shortLength)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectListedTwiceRefused(a, c.other);
    }
}

// A share or a disk where the system withholds part of what it knows a file by: no file index (some
// network redirectors), or no volume serial number (under Wine, every file system without a device of its
// own). The run's own files (its working file, its held source, its output folder, a deletion held back)
// are told apart by the rule that tells the list's files apart (SameFile).
class IdentitiesThatCannotTell : public ConversionEnds, public ::testing::WithParamInterface<TWithheld> {
protected:
    void SetUp() override
    {
        ConversionEnds::SetUp();
        withheld.emplace(GetParam());
        ASSERT_TRUE(withheld->Patched()) << "the program does not call GetFileInformationByHandle of its own";
    }
    void TearDown() override
    {
        withheld.reset();
        ConversionEnds::TearDown();
    }
    // Runs `command` on the Linux side with $1 set to `path` (outside Windows' sharing).
    static void RunOn(const std::string& path, const std::string& command)
    {
        const TUnixCommandResult run = RunUnixCommand("set -- " + ShellQuote(UnixPathOf(path)) + "; " + command);
        ASSERT_TRUE(run.Finished && run.ExitCode == 0) << run.Output;
    }
    // Another file of the same size and last write put under the name $1: one byte differs.
    static constexpr const char* PutAnotherOfItsSizeAndTime =
        "cp \"$1\" \"$1.new\" && printf X | dd of=\"$1.new\" bs=1 count=1 conv=notrunc 2>/dev/null && "
        "touch -r \"$1\" \"$1.new\" && mv -f \"$1.new\" \"$1\"";

    std::optional<TWithheldIdentity> withheld;
};

INSTANTIATE_TEST_SUITE_P(Withheld, IdentitiesThatCannotTell, ::testing::Values(TWithheld::Index, TWithheld::Serial),
                         [](const ::testing::TestParamInfo<TWithheld>& info) {
                             return info.param == TWithheld::Index ? "NoIndex" : "NoSerial";
                         });

// A batch of two: each whole output takes its own name (neither is kept as gone with a moved folder, nor
// under its working name), and each source goes as asked.
TEST_P(IdentitiesThatCannotTell, ABatchOfTwoPlacesEachOutputUnderItsOwnName)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string a = AddSource("a.mpg"), b = AddSource("b.mpg");
    ConvertAll();
    EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"] << Reasons()["b.mpg"];
    EXPECT_TRUE(KeptAside().empty()) << KeptAside()["a.mpg"] << KeptAside()["b.mpg"];
    for (const std::string& source : {a, b}) {
        SCOPED_TRACE(source);
        EXPECT_NE(std::string::npos, Read(OutputOf(source)).find("input=" + source)) << "its whole output, under its name";
        EXPECT_FALSE(FileExists(WorkingNameOf(OutputOf(source))));
        EXPECT_FALSE(FileExists(source)) << "converted, and deleted as asked";
    }
    EXPECT_TRUE(host.Files.empty());
    EXPECT_EQ("Conversion complete!", EndMessage());
}

// The output folder moved away while the encoder writes (a shell's "mv"), with nothing in its place, and,
// where the system gives an index, with another folder made in its place: still told. The output that went
// with it is named there, and its source stays.
TEST_P(IdentitiesThatCannotTell, AnOutputFolderMovedAwayIsStillTold)
{
    Options.DeleteFileAfterProcessing = true;
    SetTestEncoderSettings("steady=1;pace=100;log=" + log);
    for (const bool anotherInItsPlace : {false, true}) {
        // Where the system gives no index, nothing a look shows tells a new folder from the one that went.
        if (anotherInItsPlace && GetParam() == TWithheld::Index) continue;
        SCOPED_TRACE(anotherInItsPlace ? "another folder made in its place" : "nothing in its place");
        host.Files.clear();
        CreateDirectoryA(outDir.c_str(), nullptr);
        const std::string a = AddSource("a.mpg"), moved = dir / (anotherInItsPlace ? "moved2" : "moved1");
        WhileFileRuns(1, [&] {
            MoveOutsideWindows(outDir, moved);
            if (anotherInItsPlace) {
                ASSERT_TRUE(CreateDirectoryA(outDir.c_str(), nullptr));
            }
        });
        ConvertAll();
        const std::string went = moved + "\\a.orvane-unfinished.avi";
        EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"];
        const std::string said = KeptAside()["a.mpg"];
        EXPECT_TRUE(SaysItWentWithTheFolder(said, outDir, "a.orvane-unfinished.avi", went, " Its source was not deleted."))
            << said;
        EXPECT_NE(std::string::npos, Read(went).find("input=" + a)) << "the file went along, whole";
        EXPECT_FALSE(FileExists(OutputOf(a)));
        EXPECT_TRUE(FileExists(a));
        DeleteFileA(a.c_str());
    }
}

// A program outside Windows' sharing puts another file of the same size and last write under the source's
// name while it converts (in place of the source, or after moving the source away): that one is not the
// file converted. The output, made from the file held all along, is kept; the file now under the source's
// name stays though "delete the source" is on, and the batch's end says what happened.
TEST_P(IdentitiesThatCannotTell, ASourceReplacedByOneOfItsSizeIsStillTold)
{
    Options.DeleteFileAfterProcessing = true;
    SetTestEncoderSettings("pace=100;log=" + log);
    const struct {
        const char* name;
        std::string change;  // on the Linux side; $1 is the source
        bool movedAway;
    } cases[] = {
        {"put in its place", PutAnotherOfItsSizeAndTime, false},
        {"put there once it was moved away",
         "mv \"$1\" \"$1.away\" && cp \"$1.away\" \"$1\" && printf X | dd of=\"$1\" bs=1 count=1 conv=notrunc 2>/dev/null "
         "&& touch -r \"$1.away\" \"$1\"",
         true},
    };
    for (const auto& c : cases) {
        // Where the system gives no index, only its final path tells the file a run holds, and under Wine
        // that stays where the file was opened: a file moved away from there is not told from one put there.
        if (c.movedAway && GetParam() == TWithheld::Index) continue;
        SCOPED_TRACE(c.name);
        host.Files.clear();
        const std::string a = AddSource("a.mpg"), content = Read(a);
        WhileFileRuns(1, [&] { RunOn(a, c.change); });
        ConvertAll();
        const std::string now = Read(a);
        EXPECT_EQ(content.size(), now.size());
        EXPECT_EQ("X" + content.substr(1), now) << "the file now under its name stays";
        if (c.movedAway) {
            EXPECT_EQ(content, Read(a + ".away")) << "the file converted stays where it went";
        }
        EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"];
        EXPECT_NE(std::string::npos, Read(OutputOf(a)).find("input=" + a)) << "the output is kept";
        EXPECT_EQ("Conversion complete!\r\n\r\nAnother program removed or replaced these sources while they were "
                  "converted:\r\na.mpg: Another file was put under its name (the encoder may have read that one); it "
                  "was left as it is.",
                  EndMessage());
        for (const std::string& f : {a, a + ".away", OutputOf(a)}) DeleteFileA(f.c_str());
    }
}

// A program outside Windows' sharing puts another file of the same size and last write under the working
// name once the encoder has written its whole output: that file is never taken for the output, placed or
// removed. The run fails with the reason that says so (the output folder is where it was), and its source
// stays.
TEST_P(IdentitiesThatCannotTell, AWorkingFileReplacedByAnotherProgramIsNotTheRuns)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string a = AddSource("a.mpg"), content = Read(a), working = WorkingNameOf(OutputOf(a));
    SetTestEncoderSettings("outputsize=6000;linger=1500;log=" + log);
    std::string replaced;
    OnceWritten(OutputOf(a), 6000, [&] {
        RunOn(working, PutAnotherOfItsSizeAndTime);
        replaced = Read(working);
    });
    ConvertAll();
    ASSERT_EQ(6000u, replaced.size()) << "not replaced";
    EXPECT_EQ('X', replaced[0]);
    EXPECT_EQ(replaced, Read(working)) << "the other program's file stays as it is";
    EXPECT_EQ("The file \"a.orvane-unfinished.avi\" that the encoder wrote to was removed, moved or replaced by another "
              "program during the conversion; whatever is under that name now was left as it is.",
              Reasons()["a.mpg"]);
    EXPECT_FALSE(FileExists(OutputOf(a)));
    EXPECT_EQ(content, Read(a)) << "the source stays";
}

// "Delete the source" while another program has it open sharing its deletion: the system holds the
// deletion back, and the batch's end says so while the file is still there.
TEST_P(IdentitiesThatCannotTell, ADeletionHeldBackIsStillSaid)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string a = AddSource("a.mpg");
    HANDLE reader = CreateFileA(a.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    ConvertAll();
    EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"];
    EXPECT_TRUE(FileExists(OutputOf(a)));
    EXPECT_EQ("Conversion complete!\r\n\r\nThese files were converted, but their sources were not deleted:\r\n"
              "a.mpg: Another program has it open; it will go once that program lets it go.",
              EndMessage());
    EXPECT_TRUE(FileExists(a)) << "the other program still has it";
    CloseHandle(reader);
    EXPECT_FALSE(FileExists(a)) << "gone once it was let go";
}

}  // namespace
