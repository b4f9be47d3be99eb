// The checks of the Convert action; none of these starts the encoder.
#include <gtest/gtest.h>

#include <algorithm>

#include "ConversionFiles.h"
#include "ConversionFixture.h"
#include "Errors.h"
#include "UnixShell.h"

namespace {

class ConversionChecks : public ConversionFixture {
protected:
    void SetUp() override
    {
        ConversionFixture::SetUp();
        InstallEncoder();
    }
    // Convert refused: nothing ran, no progress window was made.
    void ExpectNothingRan()
    {
        EXPECT_EQ(0, host.ProgressCreated);
        EXPECT_TRUE(LoggedCommandLines().empty());
        EXPECT_FALSE(runner.Active());
    }
};

TEST_F(ConversionChecks, MissingEncoder)
{
    AddSource("a.mpg");
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {"avcore.dll", true},
        {"missing.dll", false},
        {"..\\program\\avcore.dll", true},  // ".." starts from the program folder
        {"..\\program\\missing.dll", false},
        {programDir + "avcore.dll", true},
    };
    for (const auto& c : cases) {
        SetCurrentDirectoryA(dir.Path().c_str());  // anywhere but the program folder
        Options.EncoderPath = c.path;
        host.Messages.clear();
        EXPECT_EQ(c.exists, driver.CheckEncoderExists()) << c.path;
        if (c.exists) continue;
        ASSERT_EQ(1u, Messages().size());
        EXPECT_EQ("The file \"" + c.path + "\" couldn't be found.", Messages()[0].Text);
        EXPECT_EQ("Hint", Messages()[0].Caption);
        EXPECT_EQ(UINT(MB_ICONWARNING), Messages()[0].Flags & MB_ICONMASK);
    }
    Options.EncoderPath = "missing.dll";
    EXPECT_FALSE(driver.Convert());
    ExpectNothingRan();
}

TEST_F(ConversionChecks, EmptyList)
{
    EXPECT_FALSE(driver.Convert());
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ("There are no files to encode!", Messages()[0].Text);
    EXPECT_EQ("Hint", Messages()[0].Caption);
    ExpectNothingRan();
}

TEST_F(ConversionChecks, OutputMayNotBeAFileOfTheList)
{
    struct Case {
        const char* name;
        std::vector<std::string> sources;  // relative to the test folder
        std::string folder;                // the folder box's text
        std::string refused;               // the output named in the message; empty: accepted
        bool duplicate;
    };
    const std::string d = dir.Path();
    const Case cases[] = {
        {"OwnSourceOtherCase", {"in\\Clip.AVI"}, "  " + UpperCase(d) + "IN  ", UpperCase(d) + "IN\\Clip.avi", false},
        {"OwnSourceDotted", {"in\\clip.avi"}, d + "out\\..\\in\\.", d + "out\\..\\in\\.\\clip.avi", false},
        {"AnotherEntrysSource", {"in\\a.mpg", "out\\A.avi"}, d + "out", d + "out\\a.avi", false},
        {"SameOutputTwice", {"in\\a.mpg", "in\\sub\\A.mov"}, d + "out", d + "out\\A.avi", true},
        // Code page 1252: e acute and its capital, one letter to the file system.
        {"SameOutputTwiceAccented", {"in\\a\\\xE9t\xE9.wav", "in\\b\\\xC9T\xC9.wav"}, d + "out", d + "out\\\xC9T\xC9.avi",
         true},
        {"Distinct", {"in\\a.mpg", "in\\b.mpg", "out\\c.mov"}, d + "out", "", false},
    };
    for (const Case& c : cases) {
        host.Files.clear();
        host.Messages.clear();
        for (const std::string& s : c.sources) {
            ForceDirectories(ExtractFilePath(d + s));
            AddSource(ExtractFileName(s), ExtractFilePath(d + s));
        }
        host.OutputFolder = c.folder;
        EXPECT_EQ(c.refused.empty(), driver.CheckInputOutputDiffer(".avi")) << c.name;
        if (c.refused.empty()) {
            EXPECT_TRUE(Messages().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(1u, Messages().size()) << c.name;
        const std::string expected =
            c.duplicate ? "Two files of the list would be written to \"" + c.refused +
                              "\".\r\n\r\nPlease remove one of them from the list."
                        : "Input file and output file must be different!\r\n\r\nPlease correct this for \"" +
                              c.refused + "\".";
        EXPECT_EQ(expected, Messages()[0].Text) << c.name;
        EXPECT_EQ("Error!", Messages()[0].Caption);
        EXPECT_EQ(UINT(MB_ICONINFORMATION), Messages()[0].Flags & MB_ICONMASK);
        EXPECT_FALSE(driver.Convert()) << c.name;
    }
    ExpectNothingRan();
}

// A source reached through another path is still its own file: a folder linked to the source's folder
// (a Unix symbolic link, as a user's link is under Wine), the folder's short 8.3 name, the drive Z: that
// Wine maps to the Linux root, and a hard link. The check refuses before any overwrite question, and
// never mistakes another file in a linked folder for a source.
TEST_F(ConversionChecks, AnOutputThatIsASourceThroughAnotherPathIsRefused)
{
    const std::string d = dir.Path();
    const std::string src = d + "source clips", other = d + "other clips";
    ASSERT_TRUE(ForceDirectories(src));
    ASSERT_TRUE(ForceDirectories(other));
    const TUnixCommandResult ln = RunUnixCommand(
        "cd " + ShellQuote(UnixPathOf(d)) + " && ln -s " + ShellQuote(UnixPathOf(src)) + " linked && ln -s " +
        ShellQuote(UnixPathOf(other)) + " linked-other");
    ASSERT_TRUE(ln.Finished && ln.ExitCode == 0) << ln.Output;
    char shortName[MAX_PATH];
    const DWORD n = GetShortPathNameA(src.c_str(), shortName, sizeof shortName);
    ASSERT_TRUE(n > 0 && n < sizeof shortName);
    const std::string shortSrc = shortName;
    ASSERT_NE(UpperCase(shortSrc), UpperCase(src));
    const std::string zSrc = "Z:" + StringReplaceAll(UnixPathOf(src), "/", "\\");

    struct Case {
        const char* name;
        std::vector<std::string> sources;  // in the source folder unless a path is given
        std::string folder;                // the folder box's text
        std::string ext;
        std::string refused;               // the output named in the message; empty: accepted
        bool duplicate;
        std::vector<std::pair<std::string, std::string>> hardLinks;  // (new name, existing file)
    };
    const Case cases[] = {
        {"LinkedFolder", {"clip.mp4"}, d + "linked", ".mp4", d + "linked\\clip.mp4", false, {}},
        {"LinkedFolderWithSlash", {"a.avi", "clip.mp4"}, d + "linked\\", ".mp4", d + "linked\\clip.mp4", false, {}},
        {"ShortName", {"clip.mp4"}, shortSrc, ".mp4", shortSrc + "\\clip.mp4", false, {}},
        {"OtherDriveLetter", {"clip.mp4"}, zSrc, ".mp4", zSrc + "\\clip.mp4", false, {}},
        {"AnotherEntrysSource", {other + "\\b.avi", "b.mpg"}, d + "linked", ".mpg", d + "linked\\b.mpg", false, {}},
        {"HardLinkedOutput", {"clip.mp4"}, d + "out", ".avi", d + "out\\clip.avi", false,
         {{d + "out\\clip.avi", src + "\\clip.mp4"}}},
        {"TwoOutputsOneFile", {"a.mpg", "b.mpg"}, d + "out", ".avi", d + "out\\b.avi", true,
         {{d + "out\\a.avi", other + "\\x.avi"}, {d + "out\\b.avi", other + "\\x.avi"}}},
        {"LinkedFolderOtherFormat", {"clip.mp4"}, d + "linked", ".avi", "", false, {}},
        {"LinkedFolderOtherFile", {"clip.mp4"}, d + "linked-other", ".mp4", "", false, {}},
    };
    WriteFileText(other + "\\clip.mp4", "another clip");
    WriteFileText(other + "\\x.avi", "an earlier output");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Files.clear();
        host.Messages.clear();
        host.Questions.clear();
        host.QuestionAnswers.clear();
        DeleteFileA(log.c_str());
        std::vector<std::string> paths;
        for (const std::string& s : c.sources) {
            const bool bare = s.find('\\') == std::string::npos;
            paths.push_back(AddSource(ExtractFileName(s), bare ? src + "\\" : ExtractFilePath(s)));
        }
        for (const auto& link : c.hardLinks) {
            DeleteFileA(link.first.c_str());
            ASSERT_TRUE(CreateHardLinkA(link.first.c_str(), link.second.c_str(), nullptr)) << link.first;
        }
        std::vector<std::string> contents;
        for (const std::string& p : paths) {
            std::string text;
            ASSERT_TRUE(ReadFileText(p, text));
            contents.push_back(text);
        }
        host.OutputFolder = c.folder;
        host.QuestionAnswers = {mrYes, mrYes};
        EXPECT_EQ(c.refused.empty(), driver.CheckInputOutputDiffer(c.ext));
        if (c.refused.empty()) {
            EXPECT_TRUE(Messages().empty());
        } else {
            ASSERT_EQ(1u, Messages().size());
            const std::string expected =
                c.duplicate ? "Two files of the list would be written to \"" + c.refused +
                                  "\".\r\n\r\nPlease remove one of them from the list."
                            : "Input file and output file must be different!\r\n\r\nPlease correct this for \"" +
                                  c.refused + "\".";
            EXPECT_EQ(expected, Messages()[0].Text);
            EXPECT_EQ("Error!", Messages()[0].Caption);

            // Convert stops there: nothing is asked or started, and every source is as it was.
            host.Messages.clear();
            Options.OutputFormat = c.ext == ".mp4" ? ofMP4 : c.ext == ".mpg" ? ofMPEG : ofAVI;
            EXPECT_FALSE(driver.Convert());
            Options.OutputFormat = ofAVI;
            ASSERT_EQ(1u, Messages().size());
            EXPECT_EQ(expected, Messages()[0].Text);
            EXPECT_TRUE(host.Questions.empty()) << "no overwrite question";
            ExpectNothingRan();
            for (size_t i = 0; i < paths.size(); ++i) {
                std::string text;
                EXPECT_TRUE(ReadFileText(paths[i], text));
                EXPECT_EQ(contents[i], text) << paths[i];
            }
        }
        for (const auto& link : c.hardLinks) DeleteFileA(link.first.c_str());
    }
}

TEST_F(ConversionChecks, OverwriteQuestions)
{
    const std::string a = AddSource("a.mpg"), b = AddSource("b.mpg"), c = AddSource("c.mpg");
    WriteFileText(OutputOf(a), "old");
    WriteFileText(OutputOf(c), "old");
    struct Case {
        std::vector<int> answers;
        int sureAnswer;
        bool accepted;
        size_t questions;
    };
    const Case cases[] = {
        {{mrYes, mrYes}, IDYES, true, 2},
        {{mrYes, mrNo}, IDYES, false, 2},  // no single file is skipped: the batch does not start
        {{mrCancel}, IDYES, false, 1},
        {{}, IDYES, false, 1},  // closed
        {{mrYesToAll}, IDYES, true, 1},
        {{mrYesToAll}, IDNO, false, 1},
        {{mrYesToAll}, IDCANCEL, false, 1},
        {{mrYes, mrYesToAll}, IDYES, true, 2},
    };
    for (const Case& k : cases) {
        host.QuestionAnswers.assign(k.answers.begin(), k.answers.end());
        host.Questions.clear();
        host.Messages.clear();
        host.MessageAnswer = k.sureAnswer;
        EXPECT_EQ(k.accepted, driver.ConfirmOverwrite(".avi"));
        ASSERT_EQ(k.questions, host.Questions.size());
        EXPECT_EQ("File \"" + OutputOf(a) + "\" already exists.\r\n\r\nAre you sure you want to overwrite it?",
                  host.Questions[0].Text);
        EXPECT_EQ("Overwrite file? [Yes|No|Cancel|Yes To All]", host.Questions[0].Caption);
        if (k.questions > 1) {
            EXPECT_EQ("File \"" + OutputOf(c) + "\" already exists.\r\n\r\nAre you sure you want to overwrite it?",
                      host.Questions[1].Text);
        }
        const bool yesToAll = !k.answers.empty() && k.answers.back() == mrYesToAll;
        ASSERT_EQ(yesToAll ? 1u : 0u, Messages().size());
        if (yesToAll) {
            EXPECT_EQ("Are you sure you want to overwrite all existing files?", Messages()[0].Text);
            EXPECT_EQ(UINT(MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2), Messages()[0].Flags);
        }
    }
}

TEST_F(ConversionChecks, OverwriteAnsweredNoRunsNothing)
{
    const std::string a = AddSource("a.mpg"), b = AddSource("b.mpg");
    WriteFileText(OutputOf(a), "old a");
    WriteFileText(OutputOf(b), "old b");
    host.QuestionAnswers = {mrYes, mrNo};
    EXPECT_FALSE(driver.Convert());
    ExpectNothingRan();
    std::string text;
    ASSERT_TRUE(ReadFileText(OutputOf(a), text));
    EXPECT_EQ("old a", text);
    EXPECT_EQ(2, host.FileCount());
}

TEST_F(ConversionChecks, OutputFolder)
{
    AddSource("a.mpg");
    host.OutputFolder = "   ";
    EXPECT_FALSE(driver.CheckOutputDir());
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ("You must choose an output folder first!", Messages()[0].Text);
    EXPECT_EQ("Empty Dir", Messages()[0].Caption);

    const std::string missing = dir / "new\\deeper\\folder";
    host.OutputFolder = " " + missing + " ";
    for (int answer : {IDNO, IDCANCEL}) {
        host.Messages.clear();
        host.MessageAnswer = answer;
        EXPECT_FALSE(driver.CheckOutputDir());
        ASSERT_EQ(1u, Messages().size());
        EXPECT_EQ("The output directory does not exist. Do you want to create it?", Messages()[0].Text);
        EXPECT_EQ("Create directory", Messages()[0].Caption);
        EXPECT_FALSE(DirectoryExists(missing));
    }
    host.Messages.clear();
    host.MessageAnswer = IDYES;
    EXPECT_TRUE(driver.CheckOutputDir());
    EXPECT_TRUE(DirectoryExists(missing));
    EXPECT_EQ(1u, Messages().size());

    WriteFileText(dir / "plainfile", "x");
    host.OutputFolder = dir / "plainfile\\sub";  // cannot be made below a file
    host.Messages.clear();
    EXPECT_FALSE(driver.CheckOutputDir());
    ASSERT_EQ(2u, Messages().size());
    EXPECT_EQ("Failed to create the directory! Please check that the output folder has the right format!", Messages()[1].Text);
    EXPECT_EQ("Failed", Messages()[1].Caption);
    ExpectNothingRan();
}

namespace {

// Folders below `base` whose path (without a closing backslash) has exactly `length` characters, made
// and removed through the wide calls, which take paths beyond what the ANSI ones do.
class LongFolder {
public:
    // `base` is made too (its parent exists); `length` 0 gives `base` itself.
    LongFolder(const std::string& base, size_t length)
    {
        std::string path = base;
        while (!path.empty() && path.back() == '\\') path.pop_back();
        for (bool first = true; first || path.size() < length; first = false) {
            if (!first) {
                const size_t left = length - path.size() - 1;  // after the backslash; never leave just 1
                const size_t part = std::min<size_t>(left, left - 100 == 1 ? 99 : 100);
                path += "\\" + std::string(part, char('a' + made_.size()));
            }
            if (!CreateDirectoryW(Long(path).c_str(), nullptr)) return;
            made_.push_back(path);
        }
        path_ = path;
    }
    ~LongFolder()
    {
        for (const std::string& f : files_) DeleteFileW(Long(f).c_str());
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) RemoveDirectoryW(Long(*it).c_str());
    }
    const std::string& Path() const { return path_; }  // empty when it could not be made
    // A file in it, removed with the folders.
    bool Write(const std::string& name, const std::string& data)
    {
        files_.push_back(path_ + "\\" + name);
        HANDLE f = CreateFileW(Long(files_.back()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        WriteFile(f, data.data(), DWORD(data.size()), &written, nullptr);
        CloseHandle(f);
        return written == data.size();
    }
    static bool Exists(const std::string& path) { return GetFileAttributesW(Long(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    static std::wstring Long(const std::string& path) { return L"\\\\?\\" + std::wstring(path.begin(), path.end()); }
    std::string path_;
    std::vector<std::string> made_, files_;
};

}  // namespace

// A path the ANSI file calls cannot take (MAX_PATH with its closing zero) fails its own file at its turn,
// with the length and the line, and nothing is written for it: an output there would be written whole
// and then not be found. The file listed after it converts all the same. One character less converts,
// and the output is found and kept.
TEST_F(ConversionChecks, APathLongerThanTheSystemTakesFailsItsOwnFileAndTheOthersConvert)
{
    struct Case {
        const char* what;
        size_t outputLength;  // of the output path; 0: the case is about the source
        size_t sourceLength;  // of the source path; 0: the source is in a short folder
        bool converts;
    };
    // An output is written under its working name first: its own path has that much less room.
    const size_t outputLimit = 259 - WorkingNameExtraLength;
    const Case cases[] = {
        {"output at the limit", outputLimit, 0, true},
        {"output one beyond", outputLimit + 1, 0, false},
        {"output of 259 characters", 259, 0, false},
        {"output of 300 characters", 300, 0, false},
        {"source of 259 characters", 0, 259, true},
        {"source of 260 characters", 0, 260, false},
    };
    const std::string ext = ".mpg";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.Files.clear();
        host.Messages.clear();
        host.ProgressCreated = 0;
        DeleteFileA(log.c_str());
        // The output's length comes from the source's name, in an output folder that also takes the
        // short output of the file after it; the source's from its folder.
        LongFolder outFolder(dir / "o", c.outputLength ? 150 : 0);
        const std::string name = c.outputLength ? std::string(c.outputLength - 150 - 1 - 4, 'n') + ext : "a" + ext;
        LongFolder inFolder(dir / "i", c.sourceLength ? c.sourceLength - 1 - name.size() : 0);
        ASSERT_FALSE(outFolder.Path().empty());
        ASSERT_FALSE(inFolder.Path().empty());
        ASSERT_TRUE(inFolder.Write(name, "source"));
        const std::string source = inFolder.Path() + "\\" + name;
        host.Files.push_back({source, "6", false, std::string()});
        const std::string other = AddSource("other.mpg");
        host.OutputFolder = outFolder.Path();
        const std::string outputPath = outFolder.Path() + "\\" + ChangeFileExt(name, ".avi");
        const std::string otherOutput = outFolder.Path() + "\\other.avi";
        if (c.outputLength) {
            ASSERT_EQ(outputPath.size(), c.outputLength);
        } else {
            ASSERT_EQ(source.size(), c.sourceLength);
        }

        EXPECT_TRUE(driver.Convert()) << "the batch starts";
        EXPECT_EQ(1, host.ProgressCreated);
        EXPECT_EQ(c.converts ? 2 : 1, driver.Batch().Progress.FilesDone);
        EXPECT_TRUE(FileExists(otherOutput)) << "the file after it converts";
        EXPECT_TRUE(FileExists(other));
        DeleteFileA(otherOutput.c_str());
        if (c.converts) {
            EXPECT_FALSE(driver.Batch().ErrorOccurred());
            EXPECT_TRUE(FileExists(outputPath)) << "converted, and the output found";
            EXPECT_EQ(2u, LoggedCommandLines().size());
            DeleteFileA(outputPath.c_str());
            continue;
        }
        const std::string expected =
            c.outputLength ? "Its output's path would have " + IntToStr(int64_t(c.outputLength)) +
                                 " characters; an output may have at most " + IntToStr(int64_t(outputLimit)) +
                                 " (choose a shorter output folder)."
                           : "Its path has " + IntToStr(int64_t(c.sourceLength)) +
                                 " characters, more than the 259 this system lets programs use (move it to a "
                                 "shorter path).";
        ASSERT_EQ(1u, driver.Batch().Failed.size());
        EXPECT_EQ(name, driver.Batch().Failed[0].File);
        EXPECT_EQ(expected, driver.Batch().Failed[0].Reason);
        EXPECT_EQ(1u, LoggedCommandLines().size()) << "no encoder for it";
        EXPECT_FALSE(LongFolder::Exists(outputPath)) << "nothing written";
        EXPECT_TRUE(LongFolder::Exists(source)) << "the source kept";
        ASSERT_EQ(1, host.FileCount()) << "it stays in the list";
        EXPECT_EQ(source, host.FileCaption(0));
    }
}

// Nothing is asked about overwriting a file under an output's name where that output's path is too long
// to be written: its file fails at its turn, and the file there stays as it is. At the limit it is asked.
TEST_F(ConversionChecks, NoOverwriteIsAskedForAnOutputWhosePathIsTooLong)
{
    const size_t outputLimit = 259 - WorkingNameExtraLength;
    for (const size_t length : {outputLimit, outputLimit + 1}) {
        SCOPED_TRACE(length);
        host.Files.clear();
        host.Questions.clear();
        LongFolder outFolder(dir / "o", 150);
        ASSERT_FALSE(outFolder.Path().empty());
        const std::string name(length - outFolder.Path().size() - 1 - 4, 'n');
        ASSERT_TRUE(outFolder.Write(name + ".avi", "earlier"));
        AddSource(name + ".mpg");
        host.OutputFolder = outFolder.Path();
        host.QuestionAnswers = {mrYes};
        EXPECT_TRUE(driver.ConfirmOverwrite(".avi"));
        EXPECT_EQ(length <= outputLimit ? 1u : 0u, host.Questions.size());
    }
}

// A folder that takes no new file is named with the system's reason before the batch starts. /sys takes
// none from anybody, root included (the tests run as root under Wine, whom permissions do not stop).
TEST_F(ConversionChecks, AnOutputFolderThatCannotBeWrittenIsNamedWithTheReason)
{
    AddSource("a.mpg");
    const std::string sys = WindowsPathOf("/sys");
    ASSERT_TRUE(DirectoryExists(sys)) << sys;
    host.OutputFolder = " " + sys + " ";
    EXPECT_FALSE(driver.Convert());
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ("The output folder \"" + sys + "\" cannot be written to:\r\n" + SysErrorMessage(ERROR_ACCESS_DENIED) +
                  " (5)\r\n\r\nPlease choose another output folder.",
              Messages()[0].Text);
    EXPECT_EQ("Error!", Messages()[0].Caption);
    EXPECT_EQ(UINT(MB_ICONWARNING), Messages()[0].Flags & MB_ICONMASK);
    ExpectNothingRan();
    EXPECT_EQ(1, host.FileCount());

    // A folder that is made on the way is tried too, once it exists; a writable one is left as it was.
    host.Messages.clear();
    host.OutputFolder = dir / "new";
    host.MessageAnswer = IDYES;
    EXPECT_TRUE(driver.Convert());
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ("The output directory does not exist. Do you want to create it?", Messages()[0].Text);
    EXPECT_EQ(std::vector<std::string>{"a.avi"}, FindFiles(dir / "new\\*"));
}

// Without a folder no output has a place a user could find: the box is asked for before anything names
// an output (two files of one name would otherwise be said to be written to "\a.avi").
TEST_F(ConversionChecks, EmptyFolderBoxIsReportedByTheFolderCheck)
{
    AddSource("a.mpg");
    ASSERT_TRUE(CreateDirectoryA((inDir + "other").c_str(), nullptr));
    for (const char* box : {"", "   "}) {
        for (bool sameName : {false, true}) {
            SCOPED_TRACE(std::string("box \"") + box + (sameName ? "\", two files of one name" : "\""));
            if (sameName) AddSource("a.mpg", inDir + "other\\");
            host.OutputFolder = box;
            host.Messages.clear();
            EXPECT_FALSE(driver.Convert());
            ASSERT_EQ(1u, Messages().size());
            EXPECT_EQ("You must choose an output folder first!", Messages()[0].Text);
            ExpectNothingRan();
            if (sameName) host.Files.pop_back();
        }
    }
}

TEST_F(ConversionChecks, StopQuestionOutsideABatchClosesAtOnce)
{
    EXPECT_EQ(int(mrCancel), driver.AskStop());
    EXPECT_TRUE(host.Questions.empty());
    driver.StartNextFileMessage();  // a late message: nothing to start
    ExpectNothingRan();
}

}  // namespace

// A profile whose time control asks for a stretch of length 0 would leave every file nothing to
// convert (a user who wants "from 2 s to the end" may set only the start): it is named before the
// batch, nothing starts and every source stays, "delete source" on or not. A stretch of any length,
// time control off with a Duration of 0, and no profile at all (the defaults) convert.
TEST_F(ConversionChecks, AProfileWhoseTimeRangeHasNoLengthIsNamedAndNothingStarts)
{
    Options.DeleteFileAfterProcessing = true;
    Options.Mp3ProfileDir = Options.ProfileDir + "mp3\\";
    struct Case {
        TOutputFormat format;
        const char* profile;  // empty: none chosen (the defaults)
        bool enabled;
        const char* start;
        const char* duration;
        bool refused;
    };
    const Case cases[] = {
        {ofMp3, "From 2 s", true, "0:00:02.000", "0:00:00.000", true},
        {ofAVI, "From 2 s", true, "0:00:02.000", "0:00:00.000", true},
        {ofMp3, "Nothing at the start", true, "0:00:00.000", "0:00:00.000", true},
        {ofMp3, "Typed by hand", true, "2", "0", true},
        {ofMp3, "A millisecond", true, "0:00:02.000", "0:00:00.001", false},
        {ofMp3, "Off", false, "0:00:02.000", "0:00:00.000", false},
        {ofMp3, "", false, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + (c.format == ofMp3 ? " (MP3)" : " (AVI)"));
        host.Files.clear();
        host.Messages.clear();
        host.ProgressCreated = 0;
        DeleteFileA(log.c_str());
        Options.OutputFormat = c.format;
        const TOutputFormatInfo& format = OutputFormatInfo(c.format);
        host.Profiles[c.format] = c.profile;
        if (*c.profile) {
            TSettingsFields& fields = format.Fields();
            fields.Reset();
            fields.SetText(fields.IndexOf("EnableTimeControl"), c.enabled ? "1" : "0");
            fields.SetText(fields.IndexOf("StartTime"), c.start);
            fields.SetText(fields.IndexOf("Duration"), c.duration);
            ForceDirectories(Options.*(format.ProfileDir));
            fields.Save(SelectedProfileFile(c.format, c.profile));
        }
        const std::string a = AddSource("a.wav");
        const std::string output = OutputOf(a, OutputExtension(c.format));
        DeleteFileA(output.c_str());

        EXPECT_EQ(!c.refused, driver.Convert());
        if (!c.refused) {
            EXPECT_EQ(1u, LoggedCommandLines().size());
            EXPECT_TRUE(Messages().empty()) << Messages()[0].Text;
            continue;
        }
        ExpectNothingRan();
        ASSERT_EQ(1u, Messages().size());
        EXPECT_EQ("The profile \"" + std::string(c.profile) +
                      "\" would convert nothing: its Time Control asks for a Duration of 0:00:00.000.\r\n\r\n"
                      "To convert from its Start Time to the end of each file, set a Duration at least as long as "
                      "that part; to convert whole files, turn Time Control off.",
                  Messages()[0].Text);
        EXPECT_EQ("Error!", Messages()[0].Caption);
        EXPECT_EQ(UINT(MB_ICONWARNING), Messages()[0].Flags & MB_ICONMASK);
        EXPECT_TRUE(FileExists(a)) << "the source stays";
        EXPECT_EQ(std::vector<std::string>{a}, host.Captions());
        EXPECT_FALSE(FileExists(output));
    }
}
