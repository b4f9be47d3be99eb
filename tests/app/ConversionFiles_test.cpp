// The files of a conversion on disk: working names, putting an output in place, and a source held from
// its check to its deletion. Real files, real sharing modes.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "ConversionFiles.h"
#include "FileUtils.h"
#include "TempDir.h"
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

// The working file is the program's own: made new, never a file that was there; only what this program
// made (in this run, or a killed one by the record) is ever removed.
class WorkingFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldExeDir_ = ExeDir;
        ExeDir = program.Path();
    }
    void TearDown() override { ExeDir = oldExeDir_; }
    std::string Output() const { return dir / "clip.mp4"; }
    TWorkingFile Create(const TNameTaken& taken = nullptr)
    {
        unsigned long error = 0;
        const TWorkingFile made = CreateWorkingFile(Output(), taken, error);
        EXPECT_TRUE(made.Made) << error;
        return made;
    }
    TempDir dir, program;
    std::string oldExeDir_;
};

TEST_F(WorkingFiles, WhatIsUnderAWorkingNameStaysAndAFreeNameIsMadeNew)
{
    const std::string first = WorkingNameOf(Output()), second = WorkingNameOf(Output(), 2);
    struct Case {
        const char* name;
        std::function<void()> before;  // what is under the first working name
        TNameTaken taken;
    };
    const Case cases[] = {
        {"a user's file (an earlier result renamed by hand)", [&] { WriteFileText(first, "a user's video"); }, nullptr},
        {"a folder", [&] { CreateDirectoryA(first.c_str(), nullptr); }, nullptr},
        {"a file of the batch not made yet",  // an output or a source of the batch
         [] {}, [&](const std::string& path, const TFileSnapshot&) { return SameFilePath(path, first); }},
        {"a leftover of a killed run that a user replaced since",
         [&] {
             Create();  // the record names it
             WriteFileText(dir / "renamed by hand", "a user's video");
             MoveFileExA((dir / "renamed by hand").c_str(), first.c_str(), MOVEFILE_REPLACE_EXISTING);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        const std::string was = Read(first);
        const bool folder = DirectoryExists(first);
        TWorkingFile made = Create(c.taken);
        EXPECT_EQ(second, made.Path);
        EXPECT_EQ(0, TakeFileSnapshot(second).Size) << "made new";
        EXPECT_EQ(was, Read(first)) << "what was there stays";
        EXPECT_EQ(folder, DirectoryExists(first));
        RemoveWorkingFile(made);
        EXPECT_FALSE(FileExists(second));
        RemoveDirectoryA(first.c_str());
        DeleteFileA(first.c_str());
    }
}

TEST_F(WorkingFiles, ALeftoverOfAKilledRunIsRemovedByTheRecordAndItsNameUsedAgain)
{
    const TWorkingFile killed = Create();  // its program ended before it could place or remove it
    WriteFileText(killed.Path, "a truncated output");
    TWorkingFile next = Create();
    EXPECT_EQ(WorkingNameOf(Output()), next.Path);
    EXPECT_EQ("", Read(next.Path)) << "the leftover went; the file is new";
    RemoveWorkingFile(next);
    EXPECT_FALSE(FileExists(next.Path));
    std::string record;
    EXPECT_FALSE(ReadFileText(WorkingFilesRecordPath(), record)) << record << " nothing left to remember";
}

TEST_F(WorkingFiles, OnlyTheFileMadeIsRemoved)
{
    TWorkingFile made = Create();
    WriteFileText(made.Path, "what the encoder wrote");
    NoteWorkingFileEnded(made);
    // Deleted, and a new file under its name (which the system may give the same identity).
    ASSERT_TRUE(DeleteFileA(made.Path.c_str()));
    WriteFileText(made.Path, "a user's file that took the name since");
    RemoveWorkingFile(made);
    EXPECT_EQ("a user's file that took the name since", Read(made.Path));
}

class OutputPlacing : public ::testing::Test {
protected:
    std::string Working() const { return dir / "clip.orvane-unfinished.avi"; }
    std::string Output() const { return dir / "clip.avi"; }
    TempDir dir;
    unsigned long error = 0;
};

TEST_F(OutputPlacing, AFreeNameTakesTheWholeOutput)
{
    ASSERT_TRUE(WriteFileText(Working(), "the whole output"));
    EXPECT_EQ(TPlaceResult::Placed, PlaceOutput(Working(), Output(), TFileSnapshot(), error));
    EXPECT_EQ("the whole output", Read(Output()));
    EXPECT_FALSE(FileExists(Working()));
}

TEST_F(OutputPlacing, OnlyTheFileTheUserAgreedToOverwriteIsReplaced)
{
    ASSERT_TRUE(WriteFileText(Output(), "an earlier result"));
    const TFileSnapshot agreed = TakeFileSnapshot(Output());
    ASSERT_TRUE(agreed.Existed);

    struct Case {
        const char* name;
        std::function<void()> change;  // what happens to the output's name after the user agreed
        TPlaceResult result;
    };
    const Case cases[] = {
        {"untouched", [] {}, TPlaceResult::Placed},
        {"written anew", [&] { WriteFileText(Output(), "someone else's file"); }, TPlaceResult::Replaced},
        {"replaced by a file of the same size",
         [&] {
             WriteFileText(dir / "other", "an earlier resulT");
             MoveFileExA((dir / "other").c_str(), Output().c_str(), MOVEFILE_REPLACE_EXISTING);
         },
         TPlaceResult::Replaced},
        {"gone", [&] { DeleteFileA(Output().c_str()); }, TPlaceResult::Placed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileText(Output(), "an earlier result"));
        const TFileSnapshot before = TakeFileSnapshot(Output());
        c.change();
        const std::string there = FileExists(Output()) ? Read(Output()) : "";
        ASSERT_TRUE(WriteFileText(Working(), "the new output"));
        EXPECT_EQ(c.result, PlaceOutput(Working(), Output(), before, error));
        if (c.result == TPlaceResult::Placed) {
            EXPECT_EQ("the new output", Read(Output()));
            EXPECT_FALSE(FileExists(Working()));
        } else {
            EXPECT_EQ(there, Read(Output())) << "the file under the output's name stays as it was";
            EXPECT_TRUE(FileExists(Working()));
        }
    }
}

TEST_F(OutputPlacing, AFileUnderTheNameThatNobodyAgreedToStays)
{
    ASSERT_TRUE(WriteFileText(Output(), "a user's file"));
    ASSERT_TRUE(WriteFileText(Working(), "the new output"));
    EXPECT_EQ(TPlaceResult::Appeared, PlaceOutput(Working(), Output(), TFileSnapshot(), error));
    EXPECT_EQ("a user's file", Read(Output()));
}

TEST_F(OutputPlacing, AFolderUnderTheNameIsCalledAFolderAndStays)
{
    ASSERT_TRUE(CreateDirectoryA(Output().c_str(), nullptr));
    ASSERT_TRUE(WriteFileText(Working(), "the new output"));
    for (const TFileSnapshot& agreed : {TFileSnapshot(), TakeFileSnapshot(Working())}) {
        EXPECT_EQ(TPlaceResult::Folder, PlaceOutput(Working(), Output(), agreed, error));
        EXPECT_TRUE(DirectoryExists(Output()));
        EXPECT_EQ("the new output", Read(Working()));
    }
}

TEST_F(OutputPlacing, AWholeOutputWhoseNameIsTakenIsKeptBesideIt)
{
    const std::string second = dir / "clip (2).avi", third = dir / "clip (3).avi", fourth = dir / "clip (4).avi";
    ASSERT_TRUE(WriteFileText(Output(), "a user's file"));
    ASSERT_TRUE(WriteFileText(second, "another user's file"));
    ASSERT_TRUE(WriteFileText(Working(), "the new output"));
    // "clip (3).avi" is the name of a later output of the batch.
    const TNameTaken taken = [&](const std::string& path, const TFileSnapshot&) { return SameFilePath(path, third); };
    EXPECT_EQ(fourth, KeepOutputBeside(Working(), Output(), taken));
    EXPECT_EQ("the new output", Read(fourth));
    EXPECT_EQ("a user's file", Read(Output()));
    EXPECT_EQ("another user's file", Read(second));
    EXPECT_FALSE(FileExists(third));
    EXPECT_FALSE(FileExists(Working()));
}

TEST_F(OutputPlacing, AFolderThatIsGoneIsAFailureWithTheSystemsReason)
{
    const std::string gone = dir / "gone\\clip.avi";
    ASSERT_TRUE(WriteFileText(Working(), "the new output"));
    EXPECT_EQ(TPlaceResult::Failed, PlaceOutput(Working(), gone, TFileSnapshot(), error));
    EXPECT_NE(0ul, error);
    EXPECT_TRUE(FileExists(Working()));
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
    EXPECT_TRUE(hold.Delete());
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
            EXPECT_FALSE(hold.Delete());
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
            EXPECT_FALSE(hold.Delete());
        }
        CloseHandle(writer);
        EXPECT_TRUE(FileExists(Source()));
    }
}

// "Delete the source" deletes what the user listed, as a plain delete of that name does: a link goes and
// the file it leads to stays; a file reached through a linked folder is that file.
TEST_F(SourceHold, ALinkIsDeletedAndNeverTheFileItLeadsTo)
{
    ASSERT_TRUE(CreateDirectoryA((dir / "lib").c_str(), nullptr));
    ASSERT_TRUE(WriteFileText(dir / "lib\\real.avi", "a file of the library"));
    const auto link = [&](const std::string& target, const std::string& name) {
        const TUnixCommandResult ln =
            RunUnixCommand("ln -s " + ShellQuote(target) + " " + ShellQuote(UnixPathOf(dir / name)));
        ASSERT_TRUE(ln.Finished && ln.ExitCode == 0) << ln.Output;
    };
    link("lib/real.avi", "lk.avi");
    link("lib", "linked");
    const struct {
        const char* listed;
        const char* gone;  // after the delete
        const char* stays;
    } cases[] = {
        {"lk.avi", "lk.avi", "lib\\real.avi"},
        {"linked\\real.avi", "lib\\real.avi", "linked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        const std::string listed = dir / c.listed;
        const TFileSnapshot snapshot = TakeFileSnapshot(listed);
        ASSERT_TRUE(snapshot.Existed);
        {
            TSourceHold hold(listed, snapshot);
            ASSERT_EQ(TSourceHold::Unchanged, hold.State());
            EXPECT_TRUE(hold.Delete());
        }
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((dir / c.gone).c_str()));
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((dir / c.stays).c_str()));
    }
    RunUnixCommand("rm -f " + ShellQuote(UnixPathOf(dir / "linked")));  // the link, not the library
}

TEST_F(SourceHold, AReaderThatKeepsItFromBeingDeletedLeavesItInPlace)
{
    HANDLE reader = CreateFileA(Source().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    {
        TSourceHold hold(Source(), before);
        EXPECT_EQ(TSourceHold::Unchanged, hold.State());
        EXPECT_FALSE(hold.Delete());
    }
    CloseHandle(reader);
    EXPECT_EQ("the source as its encoder started", Read(Source()));
}

}  // namespace
