#include "FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "StringList.h"
#include "TempDir.h"

TEST(PathParts, SplitFolderNameAndExtension)
{
    struct Case { const char* path; const char* folder; const char* name; const char* ext; };
    const Case cases[] = {
        {"C:\\a\\b.avi", "C:\\a\\", "b.avi", ".avi"},
        {"C:\\a.b\\file", "C:\\a.b\\", "file", ""},
        {"C:file.tar.gz", "C:", "file.tar.gz", ".gz"},
        {"name", "", "name", ""},
        {"C:\\dir\\", "C:\\dir\\", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    }
    EXPECT_EQ(ChangeFileExt("C:\\a.b\\clip", ".mp4"), "C:\\a.b\\clip.mp4");
    EXPECT_EQ(ChangeFileExt("C:\\a\\clip.avi", ".mp4"), "C:\\a\\clip.mp4");
}

TEST(Folders, ForceDirectoriesCreatesMissingParentsAndFindFilesLists)
{
    TempDir dir;
    ASSERT_TRUE(ForceDirectories(dir / "x\\y\\z\\"));
    EXPECT_TRUE(DirectoryExists(dir / "x\\y\\z"));
    EXPECT_FALSE(FileExists(dir / "x"));
    ASSERT_TRUE(WriteFileText(dir / "x\\a.avo", "1"));
    ASSERT_TRUE(WriteFileText(dir / "x\\b.txt", "22"));
    EXPECT_EQ(FindFiles(dir / "x\\*.avo"), std::vector<std::string>{"a.avo"});
    EXPECT_EQ(FindFiles(dir / "x\\*", true), std::vector<std::string>{"y"});
    EXPECT_TRUE(DeleteFileAt(dir / "x\\a.avo"));
    EXPECT_FALSE(FileExists(dir / "x\\a.avo"));
}

namespace {
// The names a folder really holds, as the file system gives them back.
std::vector<std::string> NamesIn(const TempDir& dir) { return FindFiles(dir / "*"); }
std::string ContentOf(const std::string& path)
{
    std::string data;
    return ReadFileText(path, data) ? data : "<missing>";
}
}  // namespace

// A rename gives the file the new name as written, letter case included, or changes nothing at all.
TEST(Folders, RenameFileGivesTheNewNameOrLeavesEverythingAsItWas)
{
    struct Case {
        const char* Name;
        std::vector<std::pair<const char*, const char*>> Files;  // name, content
        const char* From;
        const char* To;
        bool Renamed;
        std::vector<std::string> NamesAfter;  // sorted
        const char* ContentAfter;             // of To when renamed, else of From
    };
    const Case cases[] = {
        {"another name", {{"odd.avo", "o"}}, "odd.avo", "even.avo", true, {"even.avo"}, "o"},
        {"letter case only", {{"odd.avo", "o"}}, "odd.avo", "Odd.avo", true, {"Odd.avo"}, "o"},
        {"letter case of a longer name", {{"My Profile.avo", "m"}, {"other.avo", "x"}}, "My Profile.avo",
         "MY profile.avo", true, {"MY profile.avo", "other.avo"}, "m"},
        {"letter case, a temporary-looking file beside it", {{"odd.avo", "o"}, {"odd.avo.~1", "t"}}, "odd.avo",
         "ODD.avo", true, {"ODD.avo", "odd.avo.~1"}, "o"},
        {"another file's name", {{"odd.avo", "o"}, {"even.avo", "e"}}, "odd.avo", "even.avo", false,
         {"even.avo", "odd.avo"}, "o"},
        {"another file's name in other case", {{"odd.avo", "o"}, {"even.avo", "e"}}, "odd.avo", "EVEN.avo", false,
         {"even.avo", "odd.avo"}, "o"},
        {"a missing file", {{"even.avo", "e"}}, "odd.avo", "Odd.avo", false, {"even.avo"}, "<missing>"},
        {"a name the system refuses", {{"odd.avo", "o"}}, "odd.avo", "o?d.avo", false, {"odd.avo"}, "o"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        for (const auto& f : c.Files) ASSERT_TRUE(WriteFileText(dir / f.first, f.second));
        EXPECT_EQ(RenameFile(dir / c.From, dir / c.To), c.Renamed);
        std::vector<std::string> names = NamesIn(dir);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.NamesAfter);
        EXPECT_EQ(ContentOf(dir / (c.Renamed ? c.To : c.From)), c.ContentAfter);
        for (const auto& f : c.Files) {
            if (std::string(f.first) != c.From) EXPECT_EQ(ContentOf(dir / f.first), f.second) << f.first;
        }
    }
}

TEST(StringList, NameValueLookupIgnoresCase)
{
    TStringList list;
    list.Add("Video Files=*.avi;*.mp4");
    list.Add("no equals sign");
    list.Add("Audio=*.mp3");
    EXPECT_EQ(list.IndexOfName("audio"), 2);
    EXPECT_EQ(list.Values("VIDEO FILES"), "*.avi;*.mp4");
    EXPECT_EQ(list.Values("missing"), "");
    EXPECT_EQ(list.Names(1), "");
    list.SetValue("audio", "*.wav");
    EXPECT_EQ(list[2], "audio=*.wav");
    EXPECT_EQ(list.IndexOf("NO EQUALS SIGN"), 1);
    TempDir dir;
    list.SaveToFile(dir / "l.txt");
    TStringList back;
    ASSERT_TRUE(back.LoadFromFile(dir / "l.txt"));
    EXPECT_EQ(back.Text(), list.Text());
}
