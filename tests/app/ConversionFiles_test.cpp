// The files of a conversion on disk: working names, putting an output in place, and a source held from
// its check to its deletion. Real files, real sharing modes.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "ConversionFiles.h"
#include "FileUtils.h"
#include "LockedWriter.h"
#include "RefusedOpens.h"
#include "TempDir.h"
#include "TmpfsMount.h"
#include "UnixShell.h"
#include "WriterMark.h"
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
    TWorkingFile Create(const TNameTaken& taken = nullptr)
    {
        TWorkingFileFailure failure;
        TWorkingFile made = TWorkingFile::Create(Output(), taken, failure);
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
        TWorkingFile made = Create(c.taken);
        EXPECT_EQ(second, made.Path());
        EXPECT_EQ(0, TakeFileSnapshot(second).Size) << "made new";
        EXPECT_EQ(was, Read(first)) << "what was there stays";
        EXPECT_EQ(folder, DirectoryExists(first));
        EXPECT_EQ(c.named ? std::vector<std::string>{first} : std::vector<std::string>{}, WorkingFilesIn(dir.Path()))
            << "the run's own file is held";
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

// A file system without a device of its own mounted over the output folder while the run holds its
// working file, which no encoder wrote (none started), and a file made under the working name there: under
// Wine it has the identity of the run's file (the volume serial number 0 and the index of the first file
// made on either). It is not the run's file: it is neither removed nor placed.
TEST_F(WorkingFiles, AFileWithTheRunsIdentityOnAnotherFileSystemIsNotTheRuns)
{
    const std::string folder = dir / "out\\", output = folder + "clip.mp4";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const struct {
        const char* name;
        std::function<void(TWorkingFile& made)> settle;
    } cases[] = {
        {"removed", [](TWorkingFile& made) { EXPECT_EQ(0ul, made.Remove()); }},
        {"placed", [&](TWorkingFile& made) { EXPECT_EQ("", made.Place(output, TFileSnapshot(), true, nullptr).Path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TTmpfsMount runs(folder, "size=64k");
        if (!runs.Mounted()) GTEST_SKIP() << runs.Why();
        TWorkingFileFailure failure;
        TWorkingFile made = TWorkingFile::Create(output, nullptr, failure);
        ASSERT_TRUE(made.Made()) << failure.Error;
        const TTmpfsMount over(folder, "size=64k");
        ASSERT_TRUE(over.Mounted()) << over.Why();
        ASSERT_TRUE(WriteFileText(made.Path(), "a file of the other file system"));
        TFileIdentity there;
        ASSERT_TRUE(GetFileIdentity(made.Path(), there));
        ASSERT_TRUE(there == made.Identity()) << "the system gives the two files identities of their own";
        ASSERT_FALSE(there.TellsFilesApart());
        c.settle(made);
        EXPECT_EQ("a file of the other file system", Read(made.Path()));
        EXPECT_FALSE(FileExists(output));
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
    EXPECT_FALSE(TWorkingFile::Create(output, nullptr, failure).Made());
    EXPECT_FALSE(failure.AllNamesTaken);
    EXPECT_NE(0ul, failure.Error);
    EXPECT_TRUE(WorkingFilesIn(dir / "ro").empty());
}

// What a folder holds under working names that nobody holds: the names WorkingNameOf gives, whatever
// the output's name and extension, in any letter case (as the folder's search finds them), and nothing
// else.
TEST_F(WorkingFiles, TheFilesUnderWorkingNamesInAFolderAreThoseNobodyHolds)
{
    const struct {
        const char* name;
        bool working;
    } cases[] = {
        {"clip.orvane-unfinished.mp4", true},      {"clip.orvane-unfinished-2.mp4", true},
        {"clip.orvane-unfinished-99.mp4", true},   {"my.clip.v2.orvane-unfinished-7.3g2", true},
        {"noext.orvane-unfinished", true},         {"noext.orvane-unfinished-3", true},
        {"clip.orvane-unfinished-1.mp4", false},   {"clip.orvane-unfinished-100.mp4", false},
        {"clip.orvane-unfinished.mp4.bak", false}, {"clip.orvane-unfinishedx.mp4", false},
        {"clip.orvane-unfinished-2x.mp4", false},  {"clip.mp4", false},
        {"Talk.ORVANE-UNFINISHED.MP4", true},      {"talk.Orvane-Unfinished-12.avi", true},
        {"talk.ORVANE-UNFINISHEDX.avi", false},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFileText(dir / c.name, c.name));
        if (c.working) expected.push_back(dir / c.name);
    }
    ASSERT_TRUE(CreateDirectoryA((dir / "folder.orvane-unfinished.mp4").c_str(), nullptr));
    // One another run holds, and one a player holds as it previews it.
    TWorkingFile otherRun = Create();
    ASSERT_EQ(dir / "clip.orvane-unfinished-3.mp4", otherRun.Path());
    ASSERT_TRUE(WriteFileText(dir / "clip.orvane-unfinished-4.mp4", "played"));
    HANDLE player = CreateFileA((dir / "clip.orvane-unfinished-4.mp4").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, player);
    std::vector<std::string> found = WorkingFilesIn(dir.Path());
    CloseHandle(player);
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, found);
    EXPECT_TRUE(WorkingFilesIn(dir / "none").empty()) << "a folder that is not there holds none";
}

// A program the encoder started may write its file on after the encoder has ended (the encoder bridge's
// ffmpeg under Wine): it holds the writer's mark, a lock on one far byte, for as long as it runs. Nothing
// else counts as the encoder's writer: not a Windows program with the file open for writing (a sync tool),
// not a lock of its first byte, not a lock over the whole file, which spans the mark too.
TEST_F(WorkingFiles, OnlyTheWriterTheEncoderStartedIsSeenWriting)
{
    TWorkingFile made = Create();
    EXPECT_FALSE(made.BeingWritten());
    const struct {
        const char* name;
        DWORD access;
        DWORD offsetHigh, offsetLow, lengthHigh, lengthLow;  // the lock it holds; length 0: none
        bool writer;
    } cases[] = {
        {"a Windows writer", GENERIC_WRITE, 0, 0, 0, 0, false},
        {"a lock of the first byte", GENERIC_READ, 0, 0, 0, 1, false},
        {"a lock of the whole file", GENERIC_READ, 0, 0, MAXDWORD, MAXDWORD, false},
        {"a lock of the mark", GENERIC_READ, WriterMarkOffsetHigh, WriterMarkOffsetLow, 0, 1, true},
        {"a lock from the mark on", GENERIC_READ, WriterMarkOffsetHigh, WriterMarkOffsetLow, 0, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HANDLE other = CreateFileA(made.Path().c_str(), c.access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, other);
        OVERLAPPED at = {};
        at.OffsetHigh = c.offsetHigh;
        at.Offset = c.offsetLow;
        const bool locks = c.lengthHigh != 0 || c.lengthLow != 0;
        if (locks) {
            ASSERT_TRUE(LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, c.lengthLow,
                                   c.lengthHigh, &at));
        }
        EXPECT_EQ(c.writer, made.BeingWritten());
        if (locks) UnlockFileEx(other, 0, c.lengthLow, c.lengthHigh, &at);
        CloseHandle(other);
        EXPECT_FALSE(made.BeingWritten());
    }
    // A Linux program run under the encoder bridge's lock, until it ends.
    const std::string locked = ShellQuote(UnixPathOf(dir / "locked")), go = ShellQuote(UnixPathOf(dir / "go"));
    ASSERT_EQ("", StartLockedWriter(made.Path(), "touch " + locked + "; until [ -e " + go + " ]; do sleep 0.05; done",
                                    dir / "ended"));
    ASSERT_TRUE(WaitForFile(dir / "locked"));
    EXPECT_TRUE(made.BeingWritten());
    ASSERT_TRUE(WriteFileText(dir / "go", ""));
    ASSERT_TRUE(WaitForFile(dir / "ended"));
    EXPECT_FALSE(made.BeingWritten());
    made.Remove();
}

// A failed run's file that another program has open so that it cannot be deleted (a player previewing
// it), or that the system does not delete though it accepted the delete: it stays, and Remove says why.
TEST_F(WorkingFiles, AFileThatCannotBeRemovedStaysAndRemoveSaysWhy)
{
    {
        TWorkingFile made = Create();
        ASSERT_TRUE(WriteAsEncoder(made.Path(), "what the encoder wrote"));
        made.NoteEncoderEnded();
        HANDLE player = CreateFileA(made.Path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, player);
        EXPECT_EQ(static_cast<unsigned long>(ERROR_SHARING_VIOLATION), made.Remove());
        CloseHandle(player);
        EXPECT_EQ("what the encoder wrote", Read(made.Path()));
        DeleteFileA(made.Path().c_str());
    }
    ASSERT_TRUE(CreateDirectoryA((dir / "disk").c_str(), nullptr));
    TTmpfsMount disk(dir / "disk", "size=64k");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    TWorkingFileFailure failure;
    TWorkingFile made = TWorkingFile::Create(dir / "disk\\clip.mp4", nullptr, failure);
    ASSERT_TRUE(made.Made());
    ASSERT_TRUE(WriteAsEncoder(made.Path(), "what the encoder wrote"));
    made.NoteEncoderEnded();
    ASSERT_EQ("", disk.Remount("remount,ro"));
    EXPECT_EQ(DeleteNotCarriedOut, made.Remove());
    EXPECT_EQ("what the encoder wrote", Read(made.Path()));
    EXPECT_EQ(0ul, made.Remove()) << "let go: nothing more of the run's";
}

// A failed run's file that another program has open sharing its deletion (an indexer, a player that lets
// others delete what it reads): the system holds the deletion back until that program lets it go, and
// Remove says so, not that the system refused; once the program lets go, the file is gone.
TEST_F(WorkingFiles, ARemovalHeldBackForAnotherProgramIsSaidAsSuch)
{
    TWorkingFile made = Create();
    ASSERT_TRUE(WriteAsEncoder(made.Path(), "what the encoder wrote"));
    made.NoteEncoderEnded();
    const std::string path = made.Path();
    const TFileLook own = made.Look();
    HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    EXPECT_EQ(DeletePending, made.Remove());
    EXPECT_TRUE(StillThere(path, own));
    CloseHandle(reader);
    EXPECT_FALSE(StillThere(path, own)) << "gone once the other program let it go";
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

// A player previews the finished output under its working name as it is placed: it cannot be moved at
// all, keeps its working name, and what is under the output's name is left alone.
TEST_F(OutputPlacing, AWorkingFileAnotherProgramHasOpenKeepsItsWorkingName)
{
    ASSERT_TRUE(WriteFileText(Output(), "an earlier result"));
    const TFileSnapshot agreed = TakeFileSnapshot(Output());
    TWorkingFile made = Made();
    HANDLE player = CreateFileA(made.Path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, player);
    const TPlacement placed = Place(made, agreed);
    CloseHandle(player);
    EXPECT_TRUE(placed.WorkingFileHeld);
    EXPECT_EQ(static_cast<unsigned long>(ERROR_SHARING_VIOLATION), placed.Error);
    EXPECT_EQ(made.Path(), placed.Path);
    EXPECT_EQ(TOutputName::Agreed, placed.Name);
    EXPECT_EQ("the new output", Read(made.Path()));
    EXPECT_EQ("an earlier result", Read(Output()));
    EXPECT_FALSE(FileExists(dir / "clip (2).avi"));
}

// The output's disk turns read-only once the encoder has written the file (remounted so): the system
// refuses every move in the folder, and the whole output cannot be moved at all. It keeps its working
// name, whatever is under the output's, and the system's code says why.
TEST_F(OutputPlacing, AWorkingFileTheSystemWillNotMoveKeepsItsWorkingNameWithTheSystemsCode)
{
    const struct {
        const char* name;
        const char* there;  // the file under the output's name; null: none
        bool agreed;        // the user agreed to overwrite it
    } cases[] = {
        {"nothing under the output's name", nullptr, false},
        {"the file the user agreed to overwrite", "an earlier result", true},
        {"a file nobody agreed to overwrite", "a user's file", false},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string folder = dir / ("disk" + std::to_string(i));
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        TTmpfsMount disk(folder, "size=64k");
        if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
        const std::string output = folder + "\\clip.avi", other = folder + "\\other.avi";
        if (c.there) {
            ASSERT_TRUE(WriteFileText(output, c.there));
        }
        const TFileSnapshot agreed = c.agreed ? TakeFileSnapshot(output) : TFileSnapshot();
        // Another file of the folder, to learn what the system says to a move there once it is read-only.
        ASSERT_TRUE(WriteFileText(other, "another file"));
        TWorkingFileFailure failure;
        TWorkingFile made = TWorkingFile::Create(output, nullptr, failure);
        ASSERT_TRUE(made.Made()) << failure.Error;
        ASSERT_TRUE(WriteAsEncoder(made.Path(), "the new output"));
        made.NoteEncoderEnded();
        ASSERT_EQ("", disk.Remount("remount,ro"));
        const unsigned long code = MoveFileExA(other.c_str(), (folder + "\\moved.avi").c_str(), 0) ? 0 : GetLastError();
        ASSERT_NE(0ul, code) << "the read-only disk moved a file";
        EXPECT_NE(static_cast<unsigned long>(ERROR_SHARING_VIOLATION), code);
        const TPlacement placed = made.Place(output, agreed, true, nullptr);
        EXPECT_TRUE(placed.WorkingFileRefused);
        EXPECT_FALSE(placed.WorkingFileHeld);
        EXPECT_EQ(code, placed.Error);
        EXPECT_EQ(made.Path(), placed.Path);
        EXPECT_FALSE(made.Held()) << "the user's now, where it is";
        EXPECT_EQ("the new output", Read(made.Path()));
        EXPECT_EQ(c.there != nullptr, FileExists(output));
        if (c.there) {
            EXPECT_EQ(c.there, Read(output));
        }
        EXPECT_FALSE(FileExists(folder + "\\clip (2).avi"));
    }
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
    void SetUp() override { ASSERT_TRUE(WriteFileText(Source(), "the source as its encoder started")); }
    std::string Source() const { return dir / "clip.mp4"; }
    // Holds the file for its run and settles it.
    TSourceHold::TState HeldAndSettled(TSourceHold& hold, const std::string& path)
    {
        EXPECT_EQ(0ul, hold.Hold(path));
        return hold.Settle();
    }
    TempDir dir;
};

TEST_F(SourceHold, TheUnchangedSourceIsDeleted)
{
    TSourceHold hold;
    ASSERT_EQ(0ul, hold.Hold(Source()));
    EXPECT_EQ("the source as its encoder started", Read(Source())) << "read by anybody meanwhile";
    EXPECT_FALSE(hold.WrittenSinceHeld());
    EXPECT_EQ(TSourceHold::Unchanged, hold.Settle());
    EXPECT_EQ(TSourceHold::Deleted, hold.Delete());
    EXPECT_FALSE(FileExists(Source()));
}

// From its run's start to its deletion nobody writes, replaces or deletes it through Windows, and
// anybody reads it: during the run also an encoder that shares no deletion, as FFmpeg's runtime opens
// its input.
TEST_F(SourceHold, WhileHeldAnyoneReadsItAndNobodyWritesReplacesOrDeletesIt)
{
    {
        TSourceHold hold;
        ASSERT_EQ(0ul, hold.Hold(Source()));
        for (const bool settled : {false, true}) {
            SCOPED_TRACE(settled ? "settled, to be deleted" : "during its run");
            if (settled) ASSERT_EQ(TSourceHold::Unchanged, hold.Settle());
            EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA(Source().c_str(), GENERIC_WRITE,
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                        OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(WriteFileText(dir / "newer.mp4", "a newer version"));
            EXPECT_FALSE(MoveFileExA((dir / "newer.mp4").c_str(), Source().c_str(), MOVEFILE_REPLACE_EXISTING));
            EXPECT_FALSE(MoveFileExA(Source().c_str(), (dir / "elsewhere.mp4").c_str(), 0));
            EXPECT_FALSE(DeleteFileA(Source().c_str()));
            const DWORD share = settled ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                                        : FILE_SHARE_READ | FILE_SHARE_WRITE;
            HANDLE reader = CreateFileA(Source().c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
            EXPECT_NE(INVALID_HANDLE_VALUE, reader);
            CloseHandle(reader);
        }
    }
    EXPECT_EQ("the source as its encoder started", Read(Source()));
}

// A program outside Windows' sharing (a Linux program under Wine) changes the held source: what it did
// is told, and nothing is deleted.
TEST_F(SourceHold, WhatAProgramOutsideTheSharingDidIsToldAndNothingIsDeleted)
{
    const std::string source = ShellQuote(UnixPathOf(Source())), newer = ShellQuote(UnixPathOf(dir / "newer.mp4"));
    const struct {
        const char* name;
        std::string change;
        TSourceHold::TState state;
    } cases[] = {
        {"grown", "printf ', and more' >> " + source, TSourceHold::Written},
        {"rewritten to the same size", "sleep 0.05; printf 'THE SOURCE AS ITS ENCODER STARTED' > " + source,
         TSourceHold::Written},
        {"replaced by a newer version", "printf 'the source as its encoder started' > " + newer + " && mv -f " + newer + " " + source,
         TSourceHold::Replaced},
        {"gone", "rm -f " + source, TSourceHold::Gone},
        {"replaced by a folder", "rm -f " + source + " && mkdir " + source, TSourceHold::Replaced},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveDirectoryA(Source().c_str());  // what a case put under its name
        ASSERT_TRUE(WriteFileText(Source(), "the source as its encoder started"));
        TSourceHold hold;
        ASSERT_EQ(0ul, hold.Hold(Source()));
        RunOutsideWine(c.change);
        const bool there = FileExists(Source());
        const std::string now = there ? Read(Source()) : "";
        EXPECT_EQ(c.state == TSourceHold::Written, hold.WrittenSinceHeld());
        EXPECT_EQ(c.state, hold.Settle());
        EXPECT_EQ(TSourceHold::NotHeld, hold.Delete());
        EXPECT_EQ(there, FileExists(Source()));
        if (there) {
            EXPECT_EQ(now, Read(Source()));
        }
    }
}

// A file that another program writes (a download, a recording) cannot be held: it is not converted.
TEST_F(SourceHold, ASourceAnotherProgramWritesCannotBeHeld)
{
    for (DWORD share : {DWORD(FILE_SHARE_READ), DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)}) {
        SCOPED_TRACE(share);
        HANDLE writer = CreateFileA(Source().c_str(), GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, writer);
        {
            TSourceHold hold;
            EXPECT_EQ(static_cast<unsigned long>(ERROR_SHARING_VIOLATION), hold.Hold(Source()));
            EXPECT_FALSE(hold.Held());
            EXPECT_EQ(TSourceHold::NotHeld, hold.Delete());
        }
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(writer, "more", 4, &written, nullptr)) << "the writer goes on undisturbed";
        CloseHandle(writer);
        EXPECT_TRUE(FileExists(Source()));
    }
    TSourceHold gone;
    EXPECT_EQ(static_cast<unsigned long>(ERROR_FILE_NOT_FOUND), gone.Hold(dir / "gone.mp4"));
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
        {
            TSourceHold hold;
            ASSERT_EQ(TSourceHold::Unchanged, HeldAndSettled(hold, listed));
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
    {
        TSourceHold hold;
        ASSERT_EQ(TSourceHold::Unchanged, HeldAndSettled(hold, dir / "far.avi"));
        EXPECT_EQ(TSourceHold::Undecidable, hold.Delete());
    }
    RunOutsideWine("test -L " + ShellQuote(link) + " && test \"$(cat " + ShellQuote(target) + ")\" = 'a file far down'");
}

// A reader that shares no deletion (a player, or another copy of this program converting the same file:
// its run holds it so) keeps it from being deleted: it stays, and why is told. Once only the other copy's
// run holds it, that copy deletes it at its end.
TEST_F(SourceHold, AReaderThatKeepsItFromBeingDeletedLeavesItInPlace)
{
    HANDLE reader = CreateFileA(Source().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    {
        TSourceHold hold;
        ASSERT_EQ(0ul, hold.Hold(Source()));
        unsigned long error = 0;
        EXPECT_EQ(TSourceHold::InUse, hold.Settle(&error));
        EXPECT_EQ(static_cast<unsigned long>(ERROR_SHARING_VIOLATION), error);
        EXPECT_EQ(TSourceHold::NotHeld, hold.Delete());
    }
    CloseHandle(reader);
    EXPECT_EQ("the source as its encoder started", Read(Source()));

    TSourceHold first, second;
    ASSERT_EQ(0ul, first.Hold(Source()));
    ASSERT_EQ(0ul, second.Hold(Source())) << "two runs convert it at once";
    EXPECT_EQ(TSourceHold::InUse, first.Settle());
    EXPECT_EQ(TSourceHold::Unchanged, second.Settle());
    EXPECT_EQ(TSourceHold::Deleted, second.Delete());
    EXPECT_FALSE(FileExists(Source()));
}

// A source that the system will not let be deleted for a reason of its own (a file marked read-only):
// it stays, and what is told is the system's reason, never that another program has it.
TEST_F(SourceHold, ASourceTheSystemWillNotLetBeDeletedStaysWithTheSystemsReason)
{
    ASSERT_TRUE(SetFileAttributesA(Source().c_str(), FILE_ATTRIBUTE_READONLY));
    TSourceHold hold;
    ASSERT_EQ(0ul, hold.Hold(Source()));
    EXPECT_EQ(TSourceHold::Unchanged, hold.Settle()) << "nobody else has it";
    unsigned long error = 0;
    EXPECT_EQ(TSourceHold::Refused, hold.Delete(&error));
    EXPECT_EQ(static_cast<unsigned long>(ERROR_ACCESS_DENIED), error);
    SetFileAttributesA(Source().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ("the source as its encoder started", Read(Source()));
}

// The system refuses every open of the held source by the time its run is settled (a security program
// blocks it; under Wine the one way the right to delete a file that may be read is refused, as Wine weighs
// no such right at an open): it stays, not deletable, with the system's code, never said to be another
// program's.
TEST_F(SourceHold, ASourceTheSystemRefusesAtItsSettlingIsNotDeletableWithTheSystemsCode)
{
    TSourceHold hold;
    ASSERT_EQ(0ul, hold.Hold(Source()));
    TRefusedOpens refusal(Source());
    if (!refusal.Refusing()) GTEST_SKIP() << refusal.Why();
    unsigned long error = 0;
    EXPECT_EQ(TSourceHold::NotDeletable, hold.Settle(&error));
    EXPECT_FALSE(hold.Held());
    // What the system says to an open with the right to delete, the run's hold let go.
    const unsigned long code = OpenRefusedWith(Source(), GENERIC_READ | DELETE, FILE_SHARE_READ);
    EXPECT_NE(0ul, code);
    EXPECT_NE(static_cast<unsigned long>(ERROR_SHARING_VIOLATION), code);
    EXPECT_EQ(code, error);
    EXPECT_EQ(TSourceHold::NotHeld, hold.Delete());
    refusal.End();
    EXPECT_EQ("the source as its encoder started", Read(Source()));
}

// A source that another program has open sharing its deletion: the delete is held back until that
// program lets it go, which is said as such; then it is gone.
TEST_F(SourceHold, ADeleteHeldBackForAnotherProgramIsSaidAsSuch)
{
    HANDLE reader = CreateFileA(Source().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    TSourceHold hold;
    ASSERT_EQ(TSourceHold::Unchanged, HeldAndSettled(hold, Source()));
    const TFileLook held = hold.Look();
    unsigned long error = 0;
    EXPECT_EQ(TSourceHold::Refused, hold.Delete(&error));
    EXPECT_EQ(DeletePending, error);
    EXPECT_TRUE(StillThere(Source(), held));
    CloseHandle(reader);
    EXPECT_FALSE(StillThere(Source(), held)) << "gone once the other program let it go";
}

// A delete the system accepts but does not carry out (a read-only disk under Wine, where the delete
// happens as the handle closes): the source is still there, and the delete says so.
TEST_F(SourceHold, ADeleteTheSystemDoesNotCarryOutIsRefused)
{
    ASSERT_TRUE(CreateDirectoryA((dir / "disk").c_str(), nullptr));
    TTmpfsMount disk(dir / "disk", "size=64k");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const std::string source = dir / "disk\\clip.mp4";
    ASSERT_TRUE(WriteFileText(source, "a source on a disk that turns deletes away"));
    ASSERT_EQ("", disk.Remount("remount,ro"));
    TSourceHold hold;
    ASSERT_EQ(TSourceHold::Unchanged, HeldAndSettled(hold, source));
    unsigned long error = 0;
    EXPECT_EQ(TSourceHold::Refused, hold.Delete(&error));
    EXPECT_EQ(DeleteNotCarriedOut, error);
    EXPECT_EQ("a source on a disk that turns deletes away", Read(source));
}

}  // namespace
