// Batches that the file system changes under: sources that grow or are replaced while they are
// converted, files that appear under an output's name, output folders that go or lead elsewhere, and
// the ways a batch is stopped. The real process runner and the test encoder, driven without windows.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "ConversionFiles.h"
#include "ConversionFixture.h"
#include "Settings.h"
#include "UnixShell.h"

namespace {

class ConversionChanges : public ConversionFixture {
protected:
    void SetUp() override
    {
        ConversionFixture::SetUp();
        InstallEncoder();
    }
    void TearDown() override
    {
        if (writer_ != INVALID_HANDLE_VALUE) CloseHandle(writer_);
        ConversionFixture::TearDown();
    }

    // A program that keeps the file open for writing, as a download or a recording does.
    void HoldOpenForWriting(const std::string& path)
    {
        writer_ = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, writer_);
    }
    void Append(const std::string& text)
    {
        SetFilePointer(writer_, 0, nullptr, FILE_END);
        DWORD written = 0;
        WriteFile(writer_, text.data(), DWORD(text.size()), &written, nullptr);
    }
    void ExpectFailedAndKept(const std::string& source, const std::string& content, const std::string& reason)
    {
        EXPECT_EQ(content, Read(source)) << "the source stays as it is";
        EXPECT_EQ(reason, Reasons()[ExtractFileName(source)]);
        EXPECT_FALSE(FileExists(OutputOf(source))) << "no output is taken for a result";
        EXPECT_FALSE(FileExists(WorkingNameOf(OutputOf(source))));
        bool listed = false;
        for (const auto& e : host.Files) listed |= e.Caption == source && e.Failed;
        EXPECT_TRUE(listed) << "its entry stays, marked";
    }

    HANDLE writer_ = INVALID_HANDLE_VALUE;
};

// --- the source --------------------------------------------------------------------------------------

// While a file converts, its source is held: a program that would replace it through Windows is refused,
// and the file converts and is deleted as asked.
TEST_F(ConversionChanges, ASourceIsHeldWhileItIsConverted)
{
    Options.DeleteFileAfterProcessing = true;
    SetTestEncoderSettings("pace=100;log=" + log);
    const std::string newer = "a newer version, never converted";
    const struct {
        const char* name;
        std::function<bool(const std::string& source)> replace;  // whether the system let it
    } cases[] = {
        {"renamed over it",
         [&](const std::string& source) {
             WriteFileText(inDir + "newer.tmp", newer);
             return MoveFileExA((inDir + "newer.tmp").c_str(), source.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
         }},
        {"copied over it",
         [&](const std::string& source) {
             WriteFileText(inDir + "newer.tmp", newer);
             return CopyFileA((inDir + "newer.tmp").c_str(), source.c_str(), FALSE) != FALSE;
         }},
        {"deleted", [&](const std::string& source) { return DeleteFileA(source.c_str()) != FALSE; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.Files.clear();
        const std::string a = AddSource("a.mpg");
        bool let = true;
        WhileFileRuns(1, [&] { let = c.replace(a); });
        ConvertAll();
        EXPECT_FALSE(let) << "the system refused it";
        EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"];
        EXPECT_FALSE(FileExists(a)) << "converted, and deleted as asked";
        EXPECT_TRUE(FileExists(OutputOf(a)));
        DeleteFileA(OutputOf(a).c_str());
        DeleteFileA((inDir + "newer.tmp").c_str());
    }
}

// A program outside Windows' sharing (a Linux program under Wine) changes the source while it converts.
// Written to: the output is no result and goes, and the source stays as it is. Replaced or removed: the
// output, made from the file held all along, is kept, the file now under the source's name stays, and
// the batch's end says what happened; no message calls a source kept that is not there.
TEST_F(ConversionChanges, ASourceChangedOutsideTheSharingIsSaidAsItIs)
{
    Options.DeleteFileAfterProcessing = true;
    SetTestEncoderSettings("pace=100;log=" + log);
    const std::string newer = "a newer version, never converted";
    const struct {
        const char* name;
        const char* change;  // a shell command; $1 is the source
        bool converted;
        const char* said;
    } cases[] = {
        {"written to", "printf ', and more' >> \"$1\"", false,
         "Another program wrote to the source while it was converted, so the output was not kept; the source was left "
         "as it is."},
        {"replaced", "printf 'a newer version, never converted' > \"$1.new\" && mv -f \"$1.new\" \"$1\"", true,
         "Another file was put under its name (the encoder may have read that one); it was left as it is."},
        {"removed", "rm -f \"$1\"", true, "It is no longer there."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.Files.clear();
        const std::string a = AddSource("a.mpg");
        WhileFileRuns(1, [&] {
            const TUnixCommandResult run = RunUnixCommand("set -- " + ShellQuote(UnixPathOf(a)) + "; " + c.change);
            ASSERT_TRUE(run.Finished && run.ExitCode == 0) << run.Output;
        });
        const bool there = std::string(c.name) != "removed";
        const std::string before = Read(a);
        ConvertAll();
        EXPECT_EQ(there, FileExists(a));
        if (!c.converted) {
            ExpectFailedAndKept(a, before + ", and more", c.said);
            continue;
        }
        EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"];
        EXPECT_TRUE(FileExists(OutputOf(a))) << "the output is kept";
        if (there) {
            EXPECT_EQ(newer, Read(a)) << "the file now under its name stays";
        }
        ASSERT_EQ(1u, Messages().size());
        EXPECT_EQ(std::string("Conversion complete!\r\n\r\nAnother program removed or replaced these sources while they "
                              "were converted:\r\na.mpg: ") + c.said,
                  Messages()[0].Text);
        EXPECT_TRUE(host.Files.empty()) << "converted: its entry goes";
        DeleteFileA(OutputOf(a).c_str());
        DeleteFileA(a.c_str());
    }
}

// A source that another program writes (a recording that grows, a download that has paused) when its
// turn comes cannot be held: it is not converted, and stays as it is.
TEST_F(ConversionChanges, ASourceStillBeingWrittenIsNeverConvertedOrDeleted)
{
    Options.DeleteFileAfterProcessing = true;
    SetTestEncoderSettings("pace=100;log=" + log);
    for (const bool grows : {true, false}) {
        SCOPED_TRACE(grows ? "a recording that grows" : "a download that has paused");
        host.Files.clear();
        const std::string a = AddSource("recording.mpg");
        HoldOpenForWriting(a);
        std::string content = Read(a);
        host.OnUpdate = [&](const TProgressUpdate&) {
            if (!grows) return;
            Append("more of the recording");
            content += "more of the recording";
        };
        ConvertAll();
        Append("the end");
        content += "the end";
        CloseHandle(writer_);
        writer_ = INVALID_HANDLE_VALUE;
        ExpectFailedAndKept(a, content,
                            "Another program is writing the source, or has it open so that it cannot be kept unchanged "
                            "while it is converted; it was left as it is and not converted.");
        EXPECT_TRUE(LoggedCommandLines().empty()) << "no encoder ran";
    }
}

// A source deleted or moved after it was added fails at its turn with a reason that says so, and names
// it once; the files after it convert.
TEST_F(ConversionChanges, ASourceGoneSinceItWasAddedIsSaidOnce)
{
    const std::string gone = AddSource("gone.mpg"), b = AddSource("b.mpg");
    ASSERT_TRUE(DeleteFileA(gone.c_str()));
    ConvertAll();
    ASSERT_EQ(1u, driver.FailedFiles().size());
    EXPECT_EQ("The source is no longer there: it was moved, renamed or deleted after it was added.", Reasons()["gone.mpg"]);
    ASSERT_EQ(1u, Messages().size());
    EXPECT_NE(std::string::npos, Messages()[0].Text.find("\r\ngone.mpg: The source is no longer there")) << Messages()[0].Text;
    EXPECT_EQ(1u, LoggedCommandLines().size()) << "no encoder ran for it";
    EXPECT_TRUE(FileExists(OutputOf(b)));
}

// --- the output's name and folder, checked again as each file starts ---------------------------------

TEST_F(ConversionChanges, AFileThatAppearsUnderALaterOutputsNameIsNotOverwritten)
{
    const struct {
        const char* name;
        bool earlierOutput;  // b's output was there at Convert and the user agreed to overwrite it
        const char* reason;
    } cases[] = {
        {"a new file", false,
         "A file \"b.avi\" has appeared under its output's name since the conversion started; it was left as it is."},
        {"the agreed file replaced by another", true,
         "The file \"b.avi\" that you agreed to overwrite has been replaced by another since; that one was left as it is."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.Files.clear();
        const std::string a = AddSource("a.mpg"), b = AddSource("b.mpg");
        DeleteFileA(OutputOf(a).c_str());
        DeleteFileA(OutputOf(b).c_str());
        if (c.earlierOutput) WriteFileText(OutputOf(b), "an earlier result the user agreed to lose");
        host.QuestionAnswers = {mrYes};
        SetTestEncoderSettings("pace=100;log=" + log);
        WhileFileRuns(1, [&] {
            DeleteFileA(OutputOf(b).c_str());
            WriteFileText(OutputOf(b), "a user's own file");
        });
        ConvertAll();
        EXPECT_EQ("a user's own file", Read(OutputOf(b)));
        EXPECT_EQ(Read(b).empty(), false);
        EXPECT_EQ(c.reason, Reasons()["b.mpg"]);
        EXPECT_TRUE(FileExists(OutputOf(a)));
        EXPECT_EQ(1u, LoggedCommandLines().size()) << "no encoder ran for b";
        DeleteFileA(log.c_str());
    }
}

TEST_F(ConversionChanges, AnOutputFolderThatNowLeadsToTheSourcesIsRefusedForEachFile)
{
    // The sources are AVI files: converted to AVI, each output has its source's name.
    const std::string a = AddSource("a.avi"), b = AddSource("b.avi");
    const std::string contentB = Read(b);
    SetTestEncoderSettings("a.avi:mode=fail;a.avi:output=none;log=" + log);
    bool linked = false;
    host.OnPostStartNextFile = [&] {
        if (linked) return;
        linked = true;
        ASSERT_TRUE(RemoveDirectoryA(outDir.c_str()));
        const TUnixCommandResult ln = RunUnixCommand("ln -s " + ShellQuote(UnixPathOf(inDir)) + " " +
                                                     ShellQuote(UnixPathOf(outDir.substr(0, outDir.size() - 1))));
        ASSERT_TRUE(ln.Finished && ln.ExitCode == 0) << ln.Output;
    };
    ConvertAll();
    EXPECT_EQ(contentB, Read(b)) << "the source was never written to";
    EXPECT_EQ("Its output \"b.avi\" would overwrite a file of the list.", Reasons()["b.avi"]);
    EXPECT_EQ(1u, LoggedCommandLines().size()) << "no encoder ran for b";
    RunUnixCommand("rm " + ShellQuote(UnixPathOf(outDir.substr(0, outDir.size() - 1))));  // the link, not the sources
}

TEST_F(ConversionChanges, AnOutputFolderThatIsGoneIsNamed)
{
    const std::string folderName = outDir.substr(0, outDir.size() - 1);
    const struct {
        const char* name;
        bool beforeItsStart;  // else while its encoder runs
    } cases[] = {{"before the file starts", true}, {"while its encoder runs", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.Files.clear();
        ForceDirectories(outDir);
        AddSource("a.mpg");
        const std::string b = AddSource("b.mpg");
        if (c.beforeItsStart) {
            SetTestEncoderSettings("a.mpg:mode=fail;a.mpg:output=none;log=" + log);
            host.OnPostStartNextFile = [&] { RemoveDirectoryA(outDir.c_str()); };
        } else {
            SetTestEncoderSettings("pace=100;log=" + log);
            host.OnPostStartNextFile = nullptr;
            // Outside Wine: the run's hold on its working file keeps Windows programs from deleting it.
            WhileFileRuns(2, [&] { RunUnixCommand("rm -rf " + ShellQuote(UnixPathOf(outDir))); });
        }
        ConvertAll();
        EXPECT_FALSE(DirectoryExists(outDir));
        EXPECT_EQ("The output folder \"" + folderName + "\" is no longer there.", Reasons()["b.mpg"]);
        EXPECT_TRUE(FileExists(b));
        DeleteFileA(log.c_str());
    }
}

// --- the working name --------------------------------------------------------------------------------

TEST_F(ConversionChanges, TheEncoderWritesUnderTheWorkingNameAndTheWholeOutputMovesInPlace)
{
    const std::string a = AddSource("a.mpg");
    std::string seenWhileRunning = "-";
    SetTestEncoderSettings("pace=100;log=" + log);
    WhileFileRuns(1, [&] { seenWhileRunning = FileExists(OutputOf(a)) ? "final name" : "none"; });
    ConvertAll();
    ASSERT_EQ(1u, LoggedCommandLines().size());
    const std::string line = LoggedCommandLines()[0];
    EXPECT_EQ("\"" + WorkingNameOf(OutputOf(a)) + "\"", line.substr(line.size() - WorkingNameOf(OutputOf(a)).size() - 2));
    EXPECT_EQ("none", seenWhileRunning);
    EXPECT_TRUE(FileExists(OutputOf(a)));
    EXPECT_FALSE(FileExists(WorkingNameOf(OutputOf(a))));
    // The window names the output, never the working name.
    for (const TProgressUpdate& u : host.Updates) {
        if (u.Output) {
            EXPECT_EQ("Output file: a.avi", *u.Output);
        }
    }
}

TEST_F(ConversionChanges, AFailedRunLeavesTheFileItWasToOverwriteAndNoWorkingFile)
{
    const std::string a = AddSource("a.mpg");
    WriteFileText(OutputOf(a), "an earlier result");
    host.QuestionAnswers = {mrYes};
    SetTestEncoderSettings("outputsize=30000;room=9000;log=" + log);  // the disk fills while it writes
    ConvertAll();
    EXPECT_EQ("an earlier result", Read(OutputOf(a)));
    EXPECT_FALSE(FileExists(WorkingNameOf(OutputOf(a))));
    // The reason names the output, not its working name.
    const std::string reason = Reasons()["a.mpg"];
    EXPECT_EQ(std::string::npos, reason.find("unfinished")) << reason;
    EXPECT_NE(std::string::npos, reason.find("a.avi")) << reason;
}

// Whatever is under a working name and was not made by this run stays, and the batch's end names it:
// a user's file, and what a killed run left (whatever the system knows it by).
TEST_F(ConversionChanges, AFileUnderAWorkingNameThatTheRunDidNotMakeStaysAndIsNamed)
{
    const std::string a = AddSource("a.mpg");
    const struct {
        const char* name;
        std::function<void(const std::string& output)> before;
    } cases[] = {
        {"an earlier result renamed by hand",
         [](const std::string& output) { WriteFileText(WorkingNameOf(output), "a user's video"); }},
        {"what a killed run left, saved over by a user",
         [](const std::string& output) {
             {
                 TWorkingFileFailure failure;
                 TWorkingFile killed = TWorkingFile::Create(output, nullptr, failure);  // its hold goes with it
                 ASSERT_EQ(WorkingNameOf(output), killed.Path());
             }
             WriteFileText(WorkingNameOf(output), "a user's video");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string working = WorkingNameOf(OutputOf(a));
        c.before(OutputOf(a));
        DeleteFileA(log.c_str());
        ConvertAll();
        EXPECT_EQ("a user's video", Read(working));
        EXPECT_TRUE(driver.FailedFiles().empty());
        ASSERT_EQ(1u, LoggedCommandLines().size());
        const std::string line = LoggedCommandLines()[0], other = "\"" + WorkingNameOf(OutputOf(a), 2) + "\"";
        EXPECT_EQ(other, line.substr(line.size() - other.size())) << "the encoder wrote to another, free name";
        EXPECT_NE(std::string::npos, Read(OutputOf(a)).find("test-encoder output"));
        EXPECT_FALSE(FileExists(WorkingNameOf(OutputOf(a), 2)));
        ASSERT_EQ(1u, Messages().size()) << "said at the end, instead of the balloon";
        EXPECT_NE(std::string::npos, Messages()[0].Text.find("were not made by this conversion")) << Messages()[0].Text;
        EXPECT_NE(std::string::npos, Messages()[0].Text.find(working)) << Messages()[0].Text;
        EXPECT_TRUE(host.Balloons.empty());
        DeleteFileA(working.c_str());
        DeleteFileA(OutputOf(a).c_str());
        host.Balloons.clear();
        host.Files.clear();
        AddSource("a.mpg");
    }
}

// The second file's working name is the first file's output, in either order: no encoder writes over
// another's output, and with "delete the source" on nothing is lost.
TEST_F(ConversionChanges, NoWorkingNameIsAnOutputOrASourceOfTheBatch)
{
    Options.DeleteFileAfterProcessing = true;
    SetTestEncoderSettings("pace=20;log=" + log);
    const std::vector<std::vector<std::string>> orders = {{"trip.orvane-unfinished.mpg", "trip.mpg"},
                                                          {"trip.mpg", "trip.orvane-unfinished.mpg"}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0]);
        host.Files.clear();
        std::vector<std::string> sources;
        for (const std::string& name : order) sources.push_back(AddSource(name));
        ConvertAll();
        EXPECT_TRUE(driver.FailedFiles().empty()) << driver.FailedFiles()[0].Reason;
        for (const std::string& source : sources) {
            EXPECT_FALSE(FileExists(source)) << "converted and deleted as asked";
            EXPECT_NE(std::string::npos, Read(OutputOf(source)).find("input=" + source + "\r\n"))
                << "its own output: " << Read(OutputOf(source)).substr(0, 80);
            DeleteFileA(OutputOf(source).c_str());
        }
    }
}

// A whole output whose name was taken while it was encoded (a file appeared, the file the user agreed
// to overwrite was replaced, a folder was made) is kept beside it: the file is converted (its entry goes),
// and the batch's end says where its output is and why, under a heading that says it was converted.
TEST_F(ConversionChanges, AWholeOutputWhoseNameWasTakenIsKeptBesideIt)
{
    const struct {
        const char* name;
        bool earlierOutput;
        std::function<void(const std::string& output)> take;
        const char* reason;
    } cases[] = {
        {"a file appeared", false, [](const std::string& output) { WriteFileText(output, "a user's file"); },
         "A file \"a.avi\" has appeared under its output's name since the conversion started; it was left as it is."},
        {"the agreed file was replaced", true,
         [](const std::string& output) {
             DeleteFileA(output.c_str());
             WriteFileText(output, "a user's file");
         },
         "The file \"a.avi\" that you agreed to overwrite has been replaced by another since; that one was left as "
         "it is."},
        {"a folder was made", false, [](const std::string& output) { CreateDirectoryA(output.c_str(), nullptr); },
         "A folder \"a.avi\" has its output's name; it was left as it is."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.Files.clear();
        const std::string a = AddSource("a.mpg"), output = OutputOf(a), kept = outDir + "a (2).avi";
        if (c.earlierOutput) WriteFileText(output, "an earlier result the user agreed to lose");
        host.QuestionAnswers = {mrYes};
        SetTestEncoderSettings("pace=100;log=" + log);
        WhileFileRuns(1, [&] { c.take(output); });
        ConvertAll();
        const std::string said = std::string(c.reason) + " The finished output was saved as \"a (2).avi\".";
        EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"];
        EXPECT_EQ(said, KeptAside()["a.mpg"]);
        ASSERT_EQ(1u, Messages().size());
        EXPECT_EQ("Conversion complete!\r\n\r\nThese files were converted, but their outputs could not be given their "
                  "own names:\r\na.mpg: " + said,
                  Messages()[0].Text);
        EXPECT_TRUE(host.Files.empty()) << "converted: its entry goes";
        host.Messages.clear();
        EXPECT_NE(std::string::npos, Read(kept).find("input=" + a)) << "the whole output, kept";
        if (DirectoryExists(output)) {
            RemoveDirectoryA(output.c_str());
        } else {
            EXPECT_EQ("a user's file", Read(output));
        }
        EXPECT_TRUE(FileExists(a)) << "the source stays";
        DeleteFileA(output.c_str());
        DeleteFileA(kept.c_str());
    }
}

// The output folder is moved (and a new one made under its name) while the encoder writes, and the
// encoder finishes: its whole output went along, and is a conversion kept under another name; the batch's
// end says where, and the source stays though "delete the source" is on.
TEST_F(ConversionChanges, AnOutputFolderMovedDuringTheFileIsSaidWithTheFileThatWentAlong)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string a = AddSource("a.mpg"), moved = dir / "moved\\";
    SetTestEncoderSettings("openearly=1;pace=100;log=" + log);
    WhileFileRuns(1, [&] {
        ASSERT_TRUE(MoveFileA(outDir.c_str(), moved.c_str()));
        ASSERT_TRUE(CreateDirectoryA(outDir.c_str(), nullptr));
    });
    ConvertAll();
    EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"];
    EXPECT_TRUE(host.Files.empty()) << "converted: its entry goes";
    const std::string said = KeptAside()["a.mpg"];
    EXPECT_TRUE(SaysItWentWithTheFolder(said, outDir, "a.orvane-unfinished.avi", moved + "a.orvane-unfinished.avi",
                                        " Its source was not deleted."))
        << said;
    EXPECT_NE(std::string::npos, Read(moved + "a.orvane-unfinished.avi").find("input=" + a)) << "the file went along";
    EXPECT_TRUE(FindFiles(outDir + "*").empty()) << "nothing in the new folder";
    EXPECT_TRUE(FileExists(a));
}

// "Delete the source" with a listed link: the link goes, the file it leads to (in another folder, not
// on the list) stays.
TEST_F(ConversionChanges, ALinkedSourceLosesTheLinkAndNeverTheFileItLeadsTo)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string lib = dir / "lib\\";
    CreateDirectoryA(lib.c_str(), nullptr);
    WriteFileText(lib + "real.mpg", "a file of the library");
    const TUnixCommandResult ln =
        RunUnixCommand("ln -s ../lib/real.mpg " + ShellQuote(UnixPathOf(inDir + "lk.mpg")));
    ASSERT_TRUE(ln.Finished && ln.ExitCode == 0) << ln.Output;
    const std::string link = inDir + "lk.mpg";
    host.Files.push_back({link, "21", false, std::string()});
    ConvertAll();
    EXPECT_TRUE(driver.FailedFiles().empty()) << driver.FailedFiles()[0].Reason;
    EXPECT_TRUE(FileExists(OutputOf(link)));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(link.c_str())) << "the listed link is gone";
    EXPECT_EQ("a file of the library", Read(lib + "real.mpg"));
}

// A link named like its target but for letter case ("Movie.mpg" leading to "movie.mpg" beside it), and a
// link whose target path the system will not give: the first loses the link and keeps the file; the
// second keeps both, and the batch's end says why.
TEST_F(ConversionChanges, ALinkNamedLikeItsTargetLosesOnlyTheLinkAndAnUndecidableOneStaysNamed)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string in = UnixPathOf(inDir);
    std::string deep = in + "/deep";
    for (int i = 0; i < 12; ++i) deep += "/" + std::string(90, char('a' + i));
    const TUnixCommandResult made = RunUnixCommand(
        "cd " + ShellQuote(in) + " && printf 'a file of the library' > movie.mpg && ln -s movie.mpg Movie.mpg && mkdir -p " +
        ShellQuote(deep) + " && printf 'a file far down' > " + ShellQuote(deep + "/far.mpg") + " && ln -s " +
        ShellQuote(deep + "/far.mpg") + " far.mpg");
    ASSERT_TRUE(made.Finished && made.ExitCode == 0) << made.Output;
    host.Files.push_back({inDir + "Movie.mpg", "21", false, std::string()});
    host.Files.push_back({inDir + "far.mpg", "15", false, std::string()});
    ConvertAll();
    EXPECT_TRUE(driver.FailedFiles().empty()) << driver.FailedFiles()[0].Reason;
    EXPECT_TRUE(FileExists(outDir + "Movie.avi"));
    EXPECT_TRUE(FileExists(outDir + "far.avi"));
    const TUnixCommandResult after = RunUnixCommand("cd " + ShellQuote(in) +
                                                    " && test ! -L Movie.mpg && test \"$(cat movie.mpg)\" = 'a file of the "
                                                    "library' && test -L far.mpg && test \"$(cat far.mpg)\" = 'a file far down'");
    EXPECT_TRUE(after.Finished && after.ExitCode == 0) << "the link went, the files stayed: " << after.Output;
    ASSERT_EQ(1u, Messages().size()) << "the kept source is said instead of the balloon";
    EXPECT_EQ("Conversion complete!\r\n\r\nThese files were converted, but their sources were not deleted:\r\nfar.mpg: "
              "The system did not tell whether \"" + inDir + "far.mpg\" is the file itself or a link to it.",
              Messages()[0].Text);
    EXPECT_EQ(UINT(MB_OK | MB_ICONINFORMATION), Messages()[0].Flags);
    RunUnixCommand("rm -f " + ShellQuote(in + "/far.mpg"));  // the link, not the file
}

// While a file converts, another program moves a file of its own under the working name: through
// Windows the run's hold refuses it; outside Wine it succeeds, and that file is never taken for the
// output: it stays as it is, the source stays, and the reason says what happened.
TEST_F(ConversionChanges, AFileMovedUnderTheWorkingNameDuringTheRunIsNeverTakenForTheOutput)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string a = AddSource("a.mpg"), content = Read(a);
    const std::string working = WorkingNameOf(OutputOf(a)), users = outDir + "users.avi";
    bool refusedByWindows = false;
    SetTestEncoderSettings("steady=1;pace=100;log=" + log);  // writes as it goes, through its own handle
    WhileFileRuns(1, [&] {
        ASSERT_TRUE(WriteFileText(users, "a user's video"));
        refusedByWindows = !MoveFileExA(users.c_str(), working.c_str(), MOVEFILE_REPLACE_EXISTING);
        const TUnixCommandResult mv =
            RunUnixCommand("mv -f " + ShellQuote(UnixPathOf(users)) + " " + ShellQuote(UnixPathOf(working)));
        ASSERT_TRUE(mv.Finished && mv.ExitCode == 0) << mv.Output;
    });
    ConvertAll();
    EXPECT_TRUE(refusedByWindows);
    EXPECT_EQ("a user's video", Read(working));
    EXPECT_EQ("The file \"a.orvane-unfinished.avi\" that the encoder wrote to was removed, moved or replaced by another "
              "program during the conversion; whatever is under that name now was left as it is.",
              Reasons()["a.mpg"]);
    EXPECT_EQ(content, Read(a)) << "the source stays";
    EXPECT_FALSE(FileExists(OutputOf(a)));
}

// The whole output cannot take its name for a reason other than a file or folder appearing there: it is
// kept beside the name or, where no name beside is free, under its working name, and the reason says
// where. Nothing else is touched, and the source stays.
TEST_F(ConversionChanges, AWholeOutputThatCannotTakeItsNameIsKeptAndSaidWhere)
{
    Options.DeleteFileAfterProcessing = true;
    HANDLE player = INVALID_HANDLE_VALUE;
    const struct {
        const char* name;
        bool earlierOutput;  // the user agreed to overwrite it
        std::function<void(const std::string& output)> before;
        std::function<void(const std::string& output)> whileRunning;
        const char* reason;
        const char* keptAs;
    } cases[] = {
        {"a player holds the file the user agreed to overwrite", true, nullptr,
         [&](const std::string& output) {
             player = CreateFileA(output.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
         },
         "The file \"a.avi\" that you agreed to overwrite could not be replaced (*); perhaps another program has it "
         "open. It was left as it is. The finished output was saved as \"a (2).avi\".",
         "a (2).avi"},
        {"every name beside it is taken", false,
         [&](const std::string&) {
             for (unsigned n = 2; n <= MaxWorkingNames; ++n) WriteFileText(outDir + "a (" + IntToStr(n) + ").avi", "taken");
         },
         [&](const std::string& output) { WriteFileText(output, "a user's file"); },
         "A file \"a.avi\" has appeared under its output's name since the conversion started; it was left as it is. "
         "The finished output was left as \"a.orvane-unfinished.avi\".",
         "a.orvane-unfinished.avi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.Files.clear();
        const std::string a = AddSource("a.mpg"), output = OutputOf(a), content = Read(a);
        if (c.earlierOutput) WriteFileText(output, "an earlier result");
        const std::string there = c.earlierOutput ? "an earlier result" : "a user's file";
        if (c.before) c.before(output);
        host.QuestionAnswers = {mrYes};
        SetTestEncoderSettings("pace=100;log=" + log);
        WhileFileRuns(1, [&] { c.whileRunning(output); });
        ConvertAll();
        if (player != INVALID_HANDLE_VALUE) CloseHandle(player);
        player = INVALID_HANDLE_VALUE;
        EXPECT_TRUE(driver.FailedFiles().empty()) << Reasons()["a.mpg"];
        const std::string reason = KeptAside()["a.mpg"], expected = std::string(c.reason) + " Its source was not deleted.";
        const size_t star = expected.find('*');
        if (star == std::string::npos) {
            EXPECT_EQ(expected, reason);
        } else {  // the system's own words for its refusal
            EXPECT_EQ(expected.substr(0, star), reason.substr(0, star));
            EXPECT_EQ(expected.substr(star + 1), reason.substr(reason.size() - (expected.size() - star - 1)));
        }
        EXPECT_NE(std::string::npos, Read(outDir + c.keptAs).find("input=" + a)) << "the whole output, kept";
        EXPECT_EQ(there, Read(output)) << "the file under the output's name stays as it was";
        EXPECT_EQ(content, Read(a)) << "the source stays";
        for (const std::string& file : FindFiles(outDir + "*")) DeleteFileA((outDir + file).c_str());
    }
}

// Every working name is taken: the file fails with a reason that says so, and every file there stays.
TEST_F(ConversionChanges, AllWorkingNamesTakenIsSaid)
{
    const std::string a = AddSource("a.mpg");
    for (unsigned n = 1; n <= MaxWorkingNames; ++n) WriteFileText(WorkingNameOf(OutputOf(a), n), "taken");
    ConvertAll();
    EXPECT_EQ("No name is free for the file the encoder would write: \"a.orvane-unfinished.avi\" up to "
              "\"a.orvane-unfinished-99.avi\" are all taken by files or folders, which were left as they are.",
              Reasons()["a.mpg"]);
    for (unsigned n = 1; n <= MaxWorkingNames; ++n) EXPECT_EQ("taken", Read(WorkingNameOf(OutputOf(a), n)));
    EXPECT_TRUE(FileExists(a));
}

// A file in the program folder named as earlier versions kept their record of working files, damaged or
// larger than the memory can hold: the program reads no such record, converts, and leaves the file.
TEST_F(ConversionChanges, AnOldRecordOfWorkingFilesOfAnySizeChangesNothing)
{
    Options.DeleteFileAfterProcessing = true;
    const std::string record = programDir + "WorkingFiles.lst";
    const struct {
        const char* name;
        std::string command;
    } cases[] = {
        {"damaged", "printf 'garbage\\0\\377 9 9 9\\n1 2' > " + ShellQuote(UnixPathOf(record))},
        {"1.5 GB", "truncate -s 1500M " + ShellQuote(UnixPathOf(record))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.Files.clear();
        const std::string a = AddSource("a.mpg");
        const TUnixCommandResult made = RunUnixCommand(c.command);
        ASSERT_TRUE(made.Finished && made.ExitCode == 0) << made.Output;
        const TFileSnapshot before = TakeFileSnapshot(record);
        ConvertAll();
        EXPECT_TRUE(driver.FailedFiles().empty()) << driver.FailedFiles()[0].Reason;
        EXPECT_TRUE(FileExists(OutputOf(a)));
        EXPECT_FALSE(FileExists(a)) << "converted and deleted as asked";
        EXPECT_EQ(before, TakeFileSnapshot(record)) << "left as it was";
        EXPECT_FALSE(FileExists(WorkingNameOf(OutputOf(a))));
        DeleteFileA(OutputOf(a).c_str());
        DeleteFileA(record.c_str());
    }
}

// --- stops -------------------------------------------------------------------------------------------

TEST_F(ConversionChanges, AnEncoderEndedFromOutsideSaysSo)
{
    const struct {
        DWORD exitCode;
        const char* reason;
    } cases[] = {
        {255, "The encoder was ended before it finished (exit code 255)."},  // ffmpeg stopped by a signal
        {137, "The encoder was ended before it finished (exit code 137)."},  // killed (128 + 9)
        {143, "The encoder was ended before it finished (exit code 143)."},  // terminated (128 + 15)
        {1, "Error while encoding: test failure"},                            // its own failure
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitCode);
        host.Files.clear();
        AddSource("a.mpg");
        SetTestEncoderSettings("mode=fail;exitcode=" + IntToStr(int64_t(c.exitCode)) + ";log=" + log);
        ConvertAll();
        EXPECT_EQ(c.reason, Reasons()["a.mpg"]);
    }
}

TEST_F(ConversionChanges, TheSessionsEndSettlesTheRunningFileAsStopNowWithoutAWord)
{
    Options.DeleteFileAfterProcessing = true;
    Options.ShutdownWindowsWhenDone = true;
    const std::string a = AddSource("a.mpg"), b = AddSource("b.mpg");
    const std::string content = Read(a);
    // It writes its output's part, then the tail's lines (so that progress comes once the part is there).
    SetTestEncoderSettings("mode=hang;outputsize=5000;tail=100;log=" + log);
    bool ended = false;
    host.OnUpdate = [&](const TProgressUpdate& u) {
        if (ended || !u.Working || Read(WorkingNameOf(OutputOf(a))).size() != 5000) return;
        ended = true;
        host.PostSessionEnd();
    };
    ConvertAll();
    EXPECT_FALSE(runner.Active()) << "the encoder was ended";
    EXPECT_EQ(5000u, Read(OutputOf(a)).size()) << "the partial output, under its name";
    EXPECT_FALSE(FileExists(WorkingNameOf(OutputOf(a))));
    EXPECT_EQ(content, Read(a)) << "a stopped file's source stays";
    EXPECT_EQ((std::vector<std::string>{a, b}), host.Captions());
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(host.Balloons.empty());
    EXPECT_EQ(0, host.Countdowns);
    EXPECT_EQ(1u, LoggedCommandLines().size());
}

// --- the profile -------------------------------------------------------------------------------------

TEST_F(ConversionChanges, AProfileThatCannotBeReadIsNamedAndNothingStarts)
{
    ForceDirectories(Options.AVIProfileDir);
    ASSERT_TRUE(CreateDirectoryA((Options.AVIProfileDir + "A folder.avo").c_str(), nullptr));
    ResetAVISettings();  // the defaults, and one second of each source
    AVISettings.EnableTimeControl = true;
    AVISettings.StartTime = "0:00:00.000";
    AVISettings.Duration = "0:00:01.000";
    SaveAVIProfile(Options.AVIProfileDir + "One second.avo");
    const struct {
        const char* profile;
        bool runs;
    } cases[] = {{"Gone since it was chosen", false}, {"A folder", false}, {"One second", true}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        host.Files.clear();
        host.Messages.clear();
        DeleteFileA(log.c_str());
        const std::string a = AddSource("a.mpg");
        DeleteFileA(OutputOf(a).c_str());
        host.Profiles[ofAVI] = c.profile;
        EXPECT_EQ(c.runs, driver.Convert());
        if (c.runs) {
            ASSERT_EQ(1u, LoggedCommandLines().size());
            const bool limited = LoggedCommandLines()[0].find(" -t 0:00:01.000 ") != std::string::npos;
            EXPECT_EQ(std::string(c.profile) == "One second", limited) << LoggedCommandLines()[0];
        } else {
            EXPECT_TRUE(LoggedCommandLines().empty());
            EXPECT_EQ(0, host.ProgressCreated);
            ASSERT_EQ(1u, Messages().size());
            EXPECT_EQ(0u, Messages()[0].Text.find("The profile \"" + std::string(c.profile) + "\" cannot be read:\r\n"))
                << Messages()[0].Text;
        }
        host.ProgressCreated = 0;
    }
}

}  // namespace
