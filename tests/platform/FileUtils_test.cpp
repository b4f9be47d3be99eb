#include "FileUtils.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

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

// Names as the system gives them in wide characters (a drop, the open dialog) under a code page that
// lacks some of their letters (1252 here: no Cyrillic, no Chinese). Each case makes its files with
// their wide names; the short names are the file system's own, or none where a test says so.
class AnsiPaths : public ::testing::Test {
protected:
    TempDir dir;
    std::vector<std::wstring> made;  // removed by their wide names: the ANSI clean-up cannot name them
    TShortNameLookup oldLookup;

    void SetUp() override { ASSERT_EQ(GetACP(), 1252u) << "the cases below assume code page 1252"; }
    void TearDown() override
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (!DeleteFileW(it->c_str())) RemoveDirectoryW(it->c_str());
        if (oldLookup) SetShortNameLookup(oldLookup);
    }
    std::wstring Wide(const std::string& ascii) const { return std::wstring(ascii.begin(), ascii.end()); }
    std::wstring MakeFile(const std::wstring& path)
    {
        const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(h, "data", 4, &written, nullptr);
        CloseHandle(h);
        made.push_back(path);
        return path;
    }
    std::wstring MakeFolder(const std::wstring& path)
    {
        EXPECT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
        made.push_back(path);
        return path;
    }
    // The short name the file system keeps for the last name of `path`, as ANSI text.
    static std::string SystemShortName(const std::wstring& path)
    {
        WIN32_FIND_DATAW data;
        const HANDLE h = FindFirstFileW(path.c_str(), &data);
        if (h == INVALID_HANDLE_VALUE) return std::string();
        FindClose(h);
        char ansi[MAX_PATH] = "";
        WideCharToMultiByte(CP_ACP, 0, data.cAlternateFileName, -1, ansi, sizeof ansi, nullptr, nullptr);
        return ansi;
    }
};

const wchar_t Cyrillic[] = L"\u041a\u043b\u0438\u043f";  // "Клип"
const wchar_t Chinese[] = L"\u89c6\u9891";               // "视频"

TEST_F(AnsiPaths, NamesTheCodePageHoldsStayAsTheyAre)
{
    // "café" and "Ærø" are letters of 1252; only the code page's own form may come back, never a look-alike.
    for (const std::wstring& name : {std::wstring(L"plain clip.avi"), std::wstring(L"caf\u00e9.avi"), std::wstring(L"\u00c6r\u00f8.mp3")}) {
        const std::wstring path = MakeFile(Wide(dir.Path()) + name);
        EXPECT_EQ(AnsiPathOf(path), AnsiTextOf(path));
        EXPECT_TRUE(FileExists(AnsiPathOf(path))) << AnsiTextOf(path);
    }
    // A look-alike is not the name: "ā" (not in 1252) must not pass as "a".
    const std::wstring macron = MakeFile(Wide(dir.Path()) + L"m\u0101cron.avi");
    EXPECT_NE(AnsiPathOf(macron), dir / "macron.avi");
}

TEST_F(AnsiPaths, AForeignNameGoesByItsShortNameWhereTheFileSystemKeepsOne)
{
    const std::wstring file = MakeFile(Wide(dir.Path()) + Cyrillic + L" " + Chinese + L".avi");
    const std::string shortName = SystemShortName(file);
    if (shortName.empty()) GTEST_SKIP() << "this file system keeps no short names";
    EXPECT_EQ(AnsiPathOf(file), dir / shortName);
    EXPECT_TRUE(FileExists(AnsiPathOf(file)));

    // In a foreign folder only the foreign names change: the folder's and the file's.
    const std::wstring folder = MakeFolder(Wide(dir.Path()) + Chinese);
    const std::wstring inner = MakeFile(folder + L"\\plain.avi");
    const std::wstring both = MakeFile(folder + L"\\" + Cyrillic + L".mp4");
    EXPECT_EQ(AnsiPathOf(inner), dir / (SystemShortName(folder) + "\\plain.avi"));
    EXPECT_EQ(AnsiPathOf(both), dir / (SystemShortName(folder) + "\\" + SystemShortName(both)));
    EXPECT_TRUE(FileExists(AnsiPathOf(both)));
}

TEST_F(AnsiPaths, WithoutAShortNameAForeignNameCannotBeUsed)
{
    oldLookup = SetShortNameLookup([](const std::wstring&) { return std::wstring(); });
    const std::wstring file = MakeFile(Wide(dir.Path()) + Cyrillic + L" " + Chinese + L".avi");
    EXPECT_EQ(AnsiPathOf(file), "");
    EXPECT_EQ(AnsiTextOf(file), dir / "???? ??.avi");  // how it is shown to the user
    // A short name that the code page cannot hold either, or one that leads nowhere, is no way in.
    SetShortNameLookup([](const std::wstring&) { return std::wstring(Chinese); });
    EXPECT_EQ(AnsiPathOf(file), "");
    SetShortNameLookup([](const std::wstring&) { return std::wstring(L"NOSUCH~1.AVI"); });
    EXPECT_EQ(AnsiPathOf(file), "");
    // A missing file whose name the code page holds is still that name (the caller finds it missing).
    EXPECT_EQ(AnsiPathOf(Wide(dir / "missing.avi")), dir / "missing.avi");
}
