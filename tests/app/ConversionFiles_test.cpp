// The files of a conversion on disk: working names, putting an output in place, and a source held from
// its check to its deletion. Real files, real sharing modes.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "ConversionFiles.h"
#include "FileUtils.h"
#include "TempDir.h"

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
        {"written anew", [&] { WriteFileText(Output(), "someone else's file"); }, TPlaceResult::Appeared},
        {"replaced by a file of the same size",
         [&] {
             WriteFileText(dir / "other", "an earlier resulT");
             MoveFileExA((dir / "other").c_str(), Output().c_str(), MOVEFILE_REPLACE_EXISTING);
         },
         TPlaceResult::Appeared},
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
