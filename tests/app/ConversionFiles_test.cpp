// The files of a conversion on disk: working names, putting an output in place, and a source held from
// its check to its deletion. Real files, real sharing modes.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ConversionFiles.h"
#include "FileUtils.h"
#include "TempDir.h"
#include "TmpfsMount.h"
#include "UnixShell.h"
#include "globals.h"

namespace {

std::string Read(const std::string& path)
{
    std::string text;
    ReadFileText(path, text);
    return text;
}

TEST(WorkingName, KeepsTheFolderAndTheExtensionAndIsNoOutputsName)
{
    const struct {
        const char* output;
        const char* working;
    } cases[] = {
        {"C:\\out\\clip.mp4", "C:\\out\\clip.orvane-unfinished.mp4"},
        {"C:\\out\\my.clip.v2.3g2", "C:\\out\\my.clip.v2.orvane-unfinished.3g2"},
        {"C:\\out.d\\x.y\\clip.avi", "C:\\out.d\\x.y\\clip.orvane-unfinished.avi"},
        {"\\\\server\\share\\a b\\x.WAV", "\\\\server\\share\\a b\\x.orvane-unfinished.WAV"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.working, WorkingNameOf(c.output));
        EXPECT_EQ(ExtractFileExt(c.output), ExtractFileExt(WorkingNameOf(c.output)));
        EXPECT_NE(WorkingNameOf(c.output), WorkingNameOf(WorkingNameOf(c.output)));
    }
    // Further names keep the extension last; the longest is as much longer as the path checks allow for.
    EXPECT_EQ("C:\\out\\clip.orvane-unfinished-2.mp4", WorkingNameOf("C:\\out\\clip.mp4", 2));
    EXPECT_EQ(WorkingNameExtraLength, WorkingNameOf("C:\\out\\clip.mp4", MaxWorkingNames).size() - 15);
}

// Writes `text` into the file as an encoder does: opened anew by name, for writing, readers let in.
bool WriteAsEncoder(const std::string& path, const std::string& text)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(h, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
    CloseHandle(h);
    return ok;
}

// A program outside Wine (a shell, a file manager on the Linux side) that no Windows sharing mode stops.
void RunOutsideWine(const std::string& command)
{
    const TUnixCommandResult run = RunUnixCommand(command);
    ASSERT_TRUE(run.Finished && run.ExitCode == 0) << command << ": " << run.Output;
}

// The working file is the program's own only while the run holds it: made new, never a file that was
// there, and removed or placed only while its name still leads to it.
class WorkingFiles : public ::testing::Test {
protected:
    std::string Output() const { return dir / "clip.mp4"; }
    TWorkingFile Create(const TNameTaken& taken = nullptr, std::vector<std::string>* passed = nullptr)
    {
        TWorkingFileFailure failure;
        TWorkingFile made = TWorkingFile::Create(Output(), taken, failure, passed);
        EXPECT_TRUE(made.Made()) << failure.Error;
        return made;
    }
    TempDir dir;
};

TEST_F(WorkingFiles, WhatIsUnderAWorkingNameStaysAndAFreeNameIsMadeNew)
{
    const std::string first = WorkingNameOf(Output()), second = WorkingNameOf(Output(), 2);
    struct Case {
        const char* name;
        std::function<void()> before;  // what is under the first working name
        TNameTaken taken;
        bool named;  // the batch's end names it: a file that nobody holds
    };
    TWorkingFile otherRun;
    const Case cases[] = {
        {"a user's file (an earlier result renamed by hand)", [&] { WriteFileText(first, "a user's video"); }, nullptr,
         true},
        {"a folder", [&] { CreateDirectoryA(first.c_str(), nullptr); }, nullptr, false},
        {"a file of the batch not made yet",  // an output or a source of the batch
         [] {}, [&](const std::string& path, const TFileSnapshot&) { return SameFilePath(path, first); }, false},
        {"what a killed run left",
         [&] {
             TWorkingFile killed = Create();  // a run that never placed or removed it: its hold went with it
             WriteAsEncoder(killed.Path(), "a truncated output");
         },
         nullptr, true},
        {"the working file of a run that goes on (another copy of the program)",
         [&] {
             otherRun = Create();
             WriteAsEncoder(otherRun.Path(), "what the other run's encoder wrote so far");
         },
         nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        const std::string was = Read(first);
        const bool folder = DirectoryExists(first);
        std::vector<std::string> passed;
        TWorkingFile made = Create(c.taken, &passed);
        EXPECT_EQ(second, made.Path());
        EXPECT_EQ(0, TakeFileSnapshot(second).Size) << "made new";
        EXPECT_EQ(was, Read(first)) << "what was there stays";
        EXPECT_EQ(folder, DirectoryExists(first));
        EXPECT_EQ(c.named ? std::vector<std::string>{first} : std::vector<std::string>{}, passed);
        made.Remove();
        EXPECT_FALSE(FileExists(second));
        otherRun.Remove();
        RemoveDirectoryA(first.c_str());
        DeleteFileA(first.c_str());
    }
}

// A killed run's file was rewritten in place by a user (or deleted and the name saved again, which may
// give the new file the same identity): whatever the system knows it by, it is the user's now.
TEST_F(WorkingFiles, AFileAKilledRunLeftIsNeverRemovedByWhatTheSystemKnowsItBy)
{
    std::string path;
    TFileIdentity identity;
    {
        TWorkingFile killed = Create();
        path = killed.Path();
        ASSERT_TRUE(WriteAsEncoder(path, "a truncated output"));
        ASSERT_TRUE(GetFileIdentity(path, identity));
    }
    ASSERT_TRUE(WriteFileText(path, "the user's own video, saved under that name"));
    TFileIdentity now;
    ASSERT_TRUE(GetFileIdentity(path, now));
    EXPECT_EQ(identity, now) << "the same file as the system knows it";
    TWorkingFile next = Create();
    EXPECT_EQ(WorkingNameOf(Output(), 2), next.Path());
    next.Remove();
    EXPECT_EQ("the user's own video, saved under that name", Read(path));
}

// While the run holds its working file, the encoder writes it and anybody reads it, but no program
// removes, renames or replaces it; once the run lets it go, it is anybody's file.
TEST_F(WorkingFiles, WhileHeldTheEncoderWritesItAndNobodyRemovesRenamesOrReplacesIt)
{
    TWorkingFile made = Create();
    const std::string path = made.Path();
    ASSERT_TRUE(WriteAsEncoder(path, "what the encoder wrote"));
    EXPECT_EQ("what the encoder wrote", Read(path));
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_FALSE(MoveFileExA(path.c_str(), (dir / "elsewhere.mp4").c_str(), 0));
    ASSERT_TRUE(WriteFileText(dir / "other.mp4", "another file"));
    EXPECT_FALSE(MoveFileExA((dir / "other.mp4").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ("what the encoder wrote", Read(path));
    EXPECT_TRUE(made.IsUnderItsName());
    made.Release();
    EXPECT_FALSE(made.IsUnderItsName()) << "let go: no longer the run's";
    EXPECT_TRUE(DeleteFileA(path.c_str()));
}

TEST_F(WorkingFiles, OnlyTheFileMadeIsRemoved)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;  // after its encoder ended
    };
    const Case cases[] = {
        {"deleted outside Wine, and a user's file saved under its name",
         [&](const std::string& path) {
             RunOutsideWine("rm -f " + ShellQuote(UnixPathOf(path)));
             WriteFileText(path, "a user's file that took the name since");
         }},
        {"another file moved over it outside Wine",
         [&](const std::string& path) {
             WriteFileText(dir / "users.mp4", "a user's file that took the name since");
             RunOutsideWine("mv -f " + ShellQuote(UnixPathOf(dir / "users.mp4")) + " " + ShellQuote(UnixPathOf(path)));
         }},
        {"written to after its encoder ended",
         [&](const std::string& path) { WriteAsEncoder(path, "a user's file that took the name since"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWorkingFile made = Create();
        ASSERT_TRUE(WriteAsEncoder(made.Path(), "what the encoder wrote"));
        made.NoteEncoderEnded();
        EXPECT_TRUE(made.IsUnderItsName());
        c.change(made.Path());
        EXPECT_FALSE(made.IsUnderItsName());
        made.Remove();
        EXPECT_EQ("a user's file that took the name since", Read(made.Path()));
        DeleteFileA(made.Path().c_str());
    }
}

TEST_F(WorkingFiles, AllNamesTakenIsSaidAndEveryFileThereStays)
{
    for (unsigned n = 1; n <= MaxWorkingNames; ++n) ASSERT_TRUE(WriteFileText(WorkingNameOf(Output(), n), "taken"));
    TWorkingFileFailure failure;
    EXPECT_FALSE(TWorkingFile::Create(Output(), nullptr, failure).Made());
    EXPECT_TRUE(failure.AllNamesTaken);
    for (unsigned n = 1; n <= MaxWorkingNames; ++n) EXPECT_EQ("taken", Read(WorkingNameOf(Output(), n)));

}

// A folder that refuses new files refuses the first name: no other is tried, and nothing is said taken.
TEST_F(WorkingFiles, AFolderThatRefusesNewFilesFailsAtTheFirstName)
{
    ASSERT_TRUE(CreateDirectoryA((dir / "ro").c_str(), nullptr));
    TTmpfsMount readOnly(dir / "ro", "size=64k,ro");
    if (!readOnly.Mounted()) GTEST_SKIP() << readOnly.Why();
    const std::string output = dir / "ro\\clip.mp4";
    TWorkingFileFailure failure;
    std::vector<std::string> passed;
    EXPECT_FALSE(TWorkingFile::Create(output, nullptr, failure, &passed).Made());
    EXPECT_FALSE(failure.AllNamesTaken);
    EXPECT_NE(0ul, failure.Error);
    EXPECT_TRUE(passed.empty());
}

class OutputPlacing : public ::testing::Test {
protected:
    std::string Output() const { return dir / "clip.avi"; }
    // A working file whose encoder wrote `text` and ended.
    TWorkingFile Made(const std::string& text = "the new output")
    {
        TWorkingFileFailure failure;
        TWorkingFile made = TWorkingFile::Create(Output(), nullptr, failure);
        EXPECT_TRUE(made.Made()) << failure.Error;
        EXPECT_TRUE(WriteAsEncoder(made.Path(), text));
        made.NoteEncoderEnded();
        return made;
    }
    TPlacement Place(TWorkingFile& made, const TFileSnapshot& agreed = TFileSnapshot(), bool whole = true,
                     const TNameTaken& taken = nullptr)
    {
        return made.Place(Output(), agreed, whole, taken);
    }
    TempDir dir;
};

TEST_F(OutputPlacing, AFreeNameTakesTheWholeOutput)
{
    TWorkingFile made = Made();
    const TPlacement placed = Place(made);
    EXPECT_EQ(Output(), placed.Path);
    EXPECT_TRUE(placed.UnderOutputName(Output()));
    EXPECT_EQ(TOutputName::Free, placed.Name);
    EXPECT_EQ("the new output", Read(Output()));
    EXPECT_FALSE(FileExists(made.Path()));
}

// A whole output replaces only the file the user agreed to overwrite, as it was then; a partial one
// (Stop now) replaces nothing. What may not be replaced stays, and the output goes beside it.
TEST_F(OutputPlacing, OnlyTheFileTheUserAgreedToOverwriteIsReplacedAndOnlyByAWholeOutput)
{
    struct Case {
        const char* name;
        std::function<void()> change;  // what happens to the output's name after the user agreed
        bool whole;
        TOutputName name_;
        bool replaced;
    };
    const Case cases[] = {
        {"untouched", [] {}, true, TOutputName::Agreed, true},
        {"untouched, and the output partial", [] {}, false, TOutputName::Agreed, false},
        {"written anew", [&] { WriteFileText(Output(), "someone else's file"); }, true, TOutputName::Replaced, false},
        {"replaced by a file of the same size",
         [&] {
             WriteFileText(dir / "other", "an earlier resulT");
             MoveFileExA((dir / "other").c_str(), Output().c_str(), MOVEFILE_REPLACE_EXISTING);
         },
         true, TOutputName::Replaced, false},
        {"gone", [&] { DeleteFileA(Output().c_str()); }, true, TOutputName::Free, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileText(Output(), "an earlier result"));
        const TFileSnapshot before = TakeFileSnapshot(Output());
        c.change();
        const std::string there = FileExists(Output()) ? Read(Output()) : "";
        TWorkingFile made = Made();
        const TPlacement placed = Place(made, before, c.whole);
        EXPECT_EQ(c.name_, placed.Name);
        EXPECT_EQ(0ul, placed.Error);
        EXPECT_FALSE(FileExists(made.Path()));
        if (c.replaced) {
            EXPECT_EQ(Output(), placed.Path);
            EXPECT_EQ("the new output", Read(Output()));
        } else {
            EXPECT_EQ(dir / "clip (2).avi", placed.Path);
            EXPECT_EQ("the new output", Read(placed.Path));
            EXPECT_EQ(there, Read(Output())) << "the file under the output's name stays as it was";
        }
        DeleteFileA(placed.Path.c_str());
    }
}

TEST_F(OutputPlacing, AFileOrAFolderUnderTheNameStaysAndTheOutputGoesBesideIt)
{
    const std::string second = dir / "clip (2).avi", third = dir / "clip (3).avi", fourth = dir / "clip (4).avi";
    ASSERT_TRUE(WriteFileText(second, "another user's file"));
    // "clip (3).avi" is the name of a later output of the batch.
    const TNameTaken taken = [&](const std::string& path, const TFileSnapshot&) { return SameFilePath(path, third); };
    const struct {
        const char* name;
        std::function<void()> take;
        TOutputName name_;
    } cases[] = {
        {"a file nobody agreed to overwrite", [&] { WriteFileText(Output(), "a user's file"); }, TOutputName::Appeared},
        {"a folder", [&] { CreateDirectoryA(Output().c_str(), nullptr); }, TOutputName::Folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.take();
        TWorkingFile made = Made();
        const TPlacement placed = Place(made, TFileSnapshot(), true, taken);
        EXPECT_EQ(c.name_, placed.Name);
        EXPECT_EQ(fourth, placed.Path);
        EXPECT_EQ("the new output", Read(fourth));
        EXPECT_EQ("another user's file", Read(second));
        EXPECT_FALSE(FileExists(third));
        EXPECT_FALSE(FileExists(made.Path()));
        DeleteFileA(fourth.c_str());
        DeleteFileA(Output().c_str());
        RemoveDirectoryA(Output().c_str());
    }
}

// The file the user agreed to overwrite is held open by a player when the encode ends: it stays as it
// is, and the new, whole output goes beside it.
TEST_F(OutputPlacing, AnAgreedFileThatAnotherProgramHoldsStaysAndTheOutputGoesBesideIt)
{
    ASSERT_TRUE(WriteFileText(Output(), "an earlier result, being played"));
    const TFileSnapshot agreed = TakeFileSnapshot(Output());
    HANDLE player = CreateFileA(Output().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, player);
    TWorkingFile made = Made();
    const TPlacement placed = Place(made, agreed);
    CloseHandle(player);
    EXPECT_EQ(TOutputName::Agreed, placed.Name);
    EXPECT_NE(0ul, placed.Error) << "the system refused to replace it";
    EXPECT_EQ(dir / "clip (2).avi", placed.Path);
    EXPECT_EQ("the new output", Read(placed.Path));
    EXPECT_EQ("an earlier result, being played", Read(Output()));
}

// No name is free beside the output, or the output's folder is gone: the whole output keeps its working
// name, and nothing else is touched.
TEST_F(OutputPlacing, AnOutputThatCanGoNowhereKeepsItsWorkingName)
{
    ASSERT_TRUE(WriteFileText(Output(), "a user's file"));
    for (unsigned n = 2; n <= MaxWorkingNames; ++n)
        ASSERT_TRUE(WriteFileText(dir / ("clip (" + std::to_string(n) + ").avi"), "taken"));
    TWorkingFile made = Made();
    TPlacement placed = Place(made);
    EXPECT_EQ(made.Path(), placed.Path);
    EXPECT_EQ(TOutputName::Appeared, placed.Name);
    EXPECT_EQ("the new output", Read(made.Path()));
    EXPECT_EQ("a user's file", Read(Output()));
    EXPECT_EQ("taken", Read(dir / "clip (99).avi"));
    made.Remove();
    EXPECT_TRUE(FileExists(made.Path())) << "placed where it is, it is the user's";

    TWorkingFile other = Made("another output");
    placed = other.Place(dir / "gone\\clip.avi", TFileSnapshot(), true, nullptr);
    EXPECT_EQ(other.Path(), placed.Path);
    EXPECT_NE(0ul, placed.Error);
    EXPECT_EQ("another output", Read(other.Path()));
}

// The file under the working name is not the one the run made, or not as its encoder left it: nothing
// is moved, and nothing is said to be the output.
TEST_F(OutputPlacing, OnlyTheFileTheRunMadeAsItsEncoderLeftItIsPlaced)
{
    const struct {
        const char* name;
        std::function<void(const std::string& path)> change;
    } cases[] = {
        {"another file moved under its name outside Wine",
         [&](const std::string& path) {
             WriteFileText(dir / "users.avi", "a user's file");
             RunOutsideWine("mv -f " + ShellQuote(UnixPathOf(dir / "users.avi")) + " " + ShellQuote(UnixPathOf(path)));
         }},
        {"written to after its encoder ended", [&](const std::string& path) { WriteAsEncoder(path, "a user's file"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TWorkingFile made = Made();
        c.change(made.Path());
        const TPlacement placed = Place(made);
        EXPECT_TRUE(placed.Path.empty());
        EXPECT_FALSE(FileExists(Output()));
        EXPECT_EQ("a user's file", Read(made.Path()));
        DeleteFileA(made.Path().c_str());
    }
}

class SourceHold : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteFileText(Source(), "the source as its encoder started"));
        before = TakeFileSnapshot(Source());
        ASSERT_TRUE(before.Existed);
    }
    std::string Source() const { return dir / "clip.mp4"; }
    TempDir dir;
    TFileSnapshot before;
};

TEST_F(SourceHold, TheUnchangedSourceIsDeleted)
{
    TSourceHold hold(Source(), before);
    EXPECT_EQ(TSourceHold::Unchanged, hold.State());
    EXPECT_EQ(TSourceHold::Deleted, hold.Delete());
    EXPECT_FALSE(FileExists(Source()));
}

TEST_F(SourceHold, WhileHeldNobodyWritesReplacesOrDeletesIt)
{
    {
        TSourceHold hold(Source(), before);
        ASSERT_EQ(TSourceHold::Unchanged, hold.State());
        EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA(Source().c_str(), GENERIC_WRITE,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                    OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(WriteFileText(dir / "newer.mp4", "a newer version"));
        EXPECT_FALSE(MoveFileExA((dir / "newer.mp4").c_str(), Source().c_str(), MOVEFILE_REPLACE_EXISTING));
        EXPECT_FALSE(DeleteFileA(Source().c_str()));
        // A reader that lets it be deleted is welcome.
        HANDLE reader = CreateFileA(Source().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, reader);
        CloseHandle(reader);
    }
    EXPECT_EQ("the source as its encoder started", Read(Source()));
}

TEST_F(SourceHold, ASourceThatChangedIsNeverDeleted)
{
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"grown", [&] { WriteFileText(Source(), "the source as its encoder started, and more"); }},
        {"rewritten to the same size",
         [&] {
             Sleep(20);  // a later write time
             WriteFileText(Source(), "THE SOURCE AS ITS ENCODER STARTED");
         }},
        {"replaced by a newer version",
         [&] {
             WriteFileText(dir / "newer.mp4", "the source as its encoder started");
             MoveFileExA((dir / "newer.mp4").c_str(), Source().c_str(), MOVEFILE_REPLACE_EXISTING);
         }},
        {"gone", [&] { DeleteFileA(Source().c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileText(Source(), "the source as its encoder started"));
        const TFileSnapshot started = TakeFileSnapshot(Source());
        c.change();
        const bool there = FileExists(Source());
        const std::string now = there ? Read(Source()) : "";
        {
            TSourceHold hold(Source(), started);
            EXPECT_EQ(TSourceHold::Changed, hold.State());
            EXPECT_EQ(TSourceHold::NotHeld, hold.Delete());
        }
        EXPECT_EQ(there, FileExists(Source()));
        if (there) {
            EXPECT_EQ(now, Read(Source()));
        }
    }
}

TEST_F(SourceHold, ASourceAnotherProgramWritesIsBeingWritten)
{
    for (DWORD share : {DWORD(FILE_SHARE_READ), DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)}) {
        SCOPED_TRACE(share);
        HANDLE writer = CreateFileA(Source().c_str(), GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, writer);
        {
            TSourceHold hold(Source(), before);  // unchanged so far: the writer has paused
            EXPECT_EQ(TSourceHold::BeingWritten, hold.State());
            EXPECT_EQ(TSourceHold::NotHeld, hold.Delete());
        }
        CloseHandle(writer);
        EXPECT_TRUE(FileExists(Source()));
    }
}

// "Delete the source" deletes what the user listed, as a plain delete of that name does: a link goes and
// the file it leads to stays; a file reached through a linked folder is that file. Names are compared
// letter for letter: the file system keeps case apart.
TEST_F(SourceHold, ALinkIsDeletedAndNeverTheFileItLeadsTo)
{
    ASSERT_TRUE(CreateDirectoryA((dir / "lib").c_str(), nullptr));
    ASSERT_TRUE(WriteFileText(dir / "lib\\real.avi", "a file of the library"));
    ASSERT_TRUE(WriteFileText(dir / "movie.avi", "a file beside its link"));
    ASSERT_TRUE(CreateDirectoryA((dir / "videos").c_str(), nullptr));
    ASSERT_TRUE(WriteFileText(dir / "videos\\clip.avi", "a file in a folder whose link differs in case"));
    // Two folders whose names differ only in case, one holding a link to the other's file.
    RunOutsideWine("cd " + ShellQuote(UnixPathOf(dir.Path())) +
                   " && mkdir Clips clips && printf 'a file whose link is in a folder of another case' > clips/film.avi");
    // Named on the Linux side: Wine would find "movie.avi" for "Movie.avi".
    const auto link = [&](const std::string& target, const std::string& name) {
        RunOutsideWine("ln -s " + ShellQuote(target) + " " + ShellQuote(UnixPathOf(dir.Path()) + "/" + name));
    };
    link("lib/real.avi", "lk.avi");
    link("lib", "linked");
    link("movie.avi", "Movie.avi");
    link("videos", "Videos");
    link("../clips/film.avi", "Clips/film.avi");
    const struct {
        const char* listed;
        const char* gone;  // after the delete
        std::string stays;
    } cases[] = {
        {"lk.avi", "lk.avi", "lib/real.avi"},
        {"linked\\real.avi", "lib/real.avi", "linked"},
        {"Movie.avi", "Movie.avi", "movie.avi"},
        {"Videos\\clip.avi", "videos/clip.avi", "Videos"},  // the folder is the link: the file is this one
        {"Clips\\film.avi", "Clips/film.avi", "clips/film.avi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        const std::string listed = dir / c.listed;
        const TFileSnapshot snapshot = TakeFileSnapshot(listed);
        ASSERT_TRUE(snapshot.Existed);
        {
            TSourceHold hold(listed, snapshot);
            ASSERT_EQ(TSourceHold::Unchanged, hold.State());
            EXPECT_EQ(TSourceHold::Deleted, hold.Delete());
        }
        // Looked at on the Linux side, which tells "Movie.avi" from "movie.avi".
        const std::string gone = ShellQuote(UnixPathOf(dir.Path()) + "/" + c.gone);
        const std::string stays = ShellQuote(UnixPathOf(dir.Path()) + "/" + c.stays);
        RunOutsideWine("test ! -e " + gone + " -a ! -L " + gone + " && test -e " + stays);
    }
    EXPECT_EQ("a file beside its link", Read(dir / "movie.avi"));
    EXPECT_EQ("a file whose link is in a folder of another case", Read(dir / "clips\\film.avi"));
    // The links, not what they lead to.
    RunOutsideWine("rm -f " + ShellQuote(UnixPathOf(dir / "linked")) + " " + ShellQuote(UnixPathOf(dir / "Videos")));
}

// A link whose target has a path the system will not give (one longer than Wine's object names take):
// nobody can tell the link from the file itself, and both stay.
TEST_F(SourceHold, ALinkWhoseTargetPathTheSystemWillNotGiveStaysAndSoDoesItsTarget)
{
    // Made and looked at on the Linux side: the ANSI calls take no such path.
    std::string deep = UnixPathOf(dir.Path()) + "/deep";
    for (int i = 0; i < 12; ++i) deep += "/" + std::string(90, char('a' + i));
    const std::string target = deep + "/far.avi", link = UnixPathOf(dir.Path()) + "/far.avi";
    RunOutsideWine("mkdir -p " + ShellQuote(deep) + " && printf 'a file far down' > " + ShellQuote(target) +
                   " && ln -s " + ShellQuote(target) + " " + ShellQuote(link));
    const TFileSnapshot snapshot = TakeFileSnapshot(dir / "far.avi");
    ASSERT_TRUE(snapshot.Existed);
    {
        TSourceHold hold(dir / "far.avi", snapshot);
        ASSERT_EQ(TSourceHold::Unchanged, hold.State());
        EXPECT_EQ(TSourceHold::Undecidable, hold.Delete());
    }
    RunOutsideWine("test -L " + ShellQuote(link) + " && test \"$(cat " + ShellQuote(target) + ")\" = 'a file far down'");
}

TEST_F(SourceHold, AReaderThatKeepsItFromBeingDeletedLeavesItInPlace)
{
    HANDLE reader = CreateFileA(Source().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    {
        TSourceHold hold(Source(), before);
        EXPECT_EQ(TSourceHold::Unchanged, hold.State());
        unsigned long error = 0;
        EXPECT_EQ(TSourceHold::Refused, hold.Delete(&error));
        EXPECT_NE(0ul, error);
    }
    CloseHandle(reader);
    EXPECT_EQ("the source as its encoder started", Read(Source()));
}

}  // namespace
