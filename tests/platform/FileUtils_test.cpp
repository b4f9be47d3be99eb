#include "FileUtils.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "StringList.h"
#include "Strings.h"
#include "TempDir.h"
#include "TmpfsMount.h"
#include "UnixShell.h"
#include "WithheldIdentity.h"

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
        // (code page 1252: the capital and the small e with acute accent)
        {"letter case of an accented letter", {{"\xC9t\xE9.avo", "e"}}, "\xC9t\xE9.avo", "\xE9t\xE9.avo", true,
         {"\xE9t\xE9.avo"}, "e"},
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

// Letter case as the file system folds it, checked against the file system itself: each name is made
// as a file, and the other names find it exactly when the comparison calls them the same. Accented
// letters fold with their capitals; letters that a language's sorting only likens (sharp s and "ss",
// ligatures, a soft hyphen that sorting ignores, a caret and the circumflex) are other files.
TEST(LetterCase, PathsAreOneFileExactlyWhenTheFileSystemTakesThemForOne)
{
    ASSERT_EQ(GetACP(), 1252u) << "the names are written in code page 1252";
    const std::vector<std::vector<std::string>> groups = {
        {"Clip.avi", "clip.AVI", "CLIP.AVI"},
        {"Clip2.avi"},
        {"Clip.av"},
        {"\xE9t\xE9.mp3", "\xC9T\xC9.MP3", "\xC9t\xE9.mp3"},  // e acute
        {"ete.mp3"},
        {"Stra\xDF" "e.mp3"},  // sharp s
        {"Strasse.mp3", "STRASSE.mp3"},
        {"\xE6.mp3", "\xC6.mp3"},  // ae ligature
        {"ae.mp3"},
        {"\x9C.mp3", "\x8C.mp3"},  // oe ligature
        {"oe.mp3"},
        {"cl\xADip.mp3"},  // soft hyphen
        {"clip.mp3"},
        {"a-b.mp3"},
        {"ab.mp3"},
        {"a'b.mp3"},
        {"up^.mp3"},     // caret
        {"up\x88.mp3"},  // modifier letter circumflex
    };
    TempDir dir;
    for (size_t g = 0; g < groups.size(); ++g)
        ASSERT_TRUE(WriteFileText(dir / groups[g][0], std::to_string(g))) << groups[g][0];
    for (size_t g = 0; g < groups.size(); ++g)
        for (const std::string& a : groups[g]) {
            EXPECT_EQ(ContentOf(dir / a), std::to_string(g)) << a << ": the file system takes it for another file";
            for (size_t h = 0; h < groups.size(); ++h)
                for (const std::string& b : groups[h]) {
                    EXPECT_EQ(SameFilePath(dir / a, dir / b), g == h) << a << " | " << b;
                    EXPECT_EQ(FilePathKey(dir / a) == FilePathKey(dir / b), g == h) << a << " | " << b;
                }
        }
    EXPECT_TRUE(SameFilePath("C:\\Media\\Clip.avi", "c:\\media\\clip.AVI"));
    EXPECT_FALSE(SameFilePath("C:\\A\\x.mp3", "C:\\B\\x.mp3"));
    EXPECT_TRUE(SameFilePath("", ""));
    EXPECT_NE(FilePathKey("C:\\a.avi"), FilePathKey("C:\\a.avi "));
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

namespace {

// A folder with a file, reached through several paths the system leads to the same place: a Unix
// symbolic link to the folder (made on the Linux side, as a user's link is under Wine), the folder's
// short 8.3 name, the drive Z: that Wine maps to the Linux root, and a hard link to the file.
class FileIdentityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        ASSERT_TRUE(WriteFileText(file, "source"));
        ASSERT_TRUE(WriteFileText(dir / "other.mp4", "other"));
        const std::string unixFolder = UnixPathOf(folder);
        ASSERT_FALSE(unixFolder.empty());
        const TUnixCommandResult ln =
            RunUnixCommand("ln -s " + ShellQuote(unixFolder) + " " + ShellQuote(UnixPathOf(dir / "linked")));
        ASSERT_TRUE(ln.Finished && ln.ExitCode == 0) << ln.Output;
        char shortName[MAX_PATH];
        const DWORD n = GetShortPathNameA(folder.c_str(), shortName, sizeof shortName);
        ASSERT_TRUE(n > 0 && n < sizeof shortName);
        shortFolder = shortName;
        ASSERT_NE(UpperCase(shortFolder), UpperCase(folder)) << "the folder has no short name of its own";
        zFolder = "Z:" + StringReplaceAll(unixFolder, "/", "\\");
        ASSERT_TRUE(CreateHardLinkA((dir / "hard.mp4").c_str(), file.c_str(), nullptr));
    }

    TempDir dir;
    const std::string folder = dir / "a folder with a long name";
    const std::string file = folder + "\\clip.mp4";
    std::string shortFolder, zFolder;
};

}  // namespace

TEST_F(FileIdentityTest, EveryPathToTheSameFileGivesItsIdentityAndNoOtherFileDoes)
{
    TFileIdentity original;
    ASSERT_TRUE(GetFileIdentity(file, original));
    const std::string same[] = {dir / "linked\\clip.mp4", shortFolder + "\\clip.mp4", shortFolder + "\\CLIP.MP4",
                                zFolder + "\\clip.mp4", dir / "hard.mp4", folder + "\\.\\..\\" +
                                ExtractFileName(folder) + "\\clip.mp4"};
    for (const std::string& path : same) {
        TFileIdentity id;
        ASSERT_TRUE(GetFileIdentity(path, id)) << path;
        EXPECT_TRUE(id == original) << path;
    }
    TFileIdentity other;
    ASSERT_TRUE(GetFileIdentity(dir / "other.mp4", other));
    EXPECT_FALSE(other == original);
    TFileIdentity unchanged = other;
    EXPECT_FALSE(GetFileIdentity(dir / "missing.mp4", unchanged));
    EXPECT_TRUE(unchanged == other) << "a failed call leaves the identity alone";

    // Folders have identities too, whatever path leads there (a file's own folder is compared so).
    TFileIdentity folderId, viaLink, viaShort;
    ASSERT_TRUE(GetFileIdentity(folder, folderId));
    ASSERT_TRUE(GetFileIdentity(dir / "linked\\", viaLink));
    ASSERT_TRUE(GetFileIdentity(shortFolder, viaShort));
    EXPECT_TRUE(viaLink == folderId);
    EXPECT_TRUE(viaShort == folderId);
    EXPECT_FALSE(folderId == original);
}

// Through a handle: the state (size and last write) is what the whole snapshot says of them, as the file
// grows, and the identity is that of the file the handle was opened on, wherever its name went since.
TEST(FileThroughHandle, StateIsTheSnapshotWithoutIdentityAndIdentityStaysTheFilesOwn)
{
    TempDir dir;
    const std::string path = dir / "clip.mp4";
    ASSERT_TRUE(WriteFileText(path, "first part"));
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    TFileIdentity byPath;
    ASSERT_TRUE(GetFileIdentity(path, byPath));
    for (const char* more : {"", " and a second part, written later"}) {
        DWORD written = 0;
        SetFilePointer(h, 0, nullptr, FILE_END);
        ASSERT_TRUE(WriteFile(h, more, DWORD(strlen(more)), &written, nullptr));
        if (*more) {
            FILETIME later = {};
            SYSTEMTIME t = {2031, 5, 0, 17, 12, 30, 0, 0};
            ASSERT_TRUE(SystemTimeToFileTime(&t, &later));
            ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &later));
        }
        const TFileSnapshot whole = FileSnapshotOf(h);
        const TFileSnapshot state = FileStateOf(h);
        ASSERT_TRUE(whole.Existed);
        EXPECT_TRUE(state.Existed);
        EXPECT_EQ(whole.Size, state.Size) << more;
        EXPECT_EQ(whole.Written, state.Written) << more;
        EXPECT_FALSE(state.Identity.Known()) << "the state asks nothing of the volume";
        EXPECT_TRUE(whole.Identity == byPath);
    }
    ASSERT_TRUE(MoveFileA(path.c_str(), (dir / "moved.mp4").c_str()));
    ASSERT_TRUE(WriteFileText(path, "another file under the old name"));
    TFileIdentity viaHandle, underOldName;
    ASSERT_TRUE(FileIdentityOf(h, viaHandle));
    ASSERT_TRUE(GetFileIdentity(path, underOldName));
    EXPECT_TRUE(viaHandle == byPath);
    EXPECT_FALSE(underOldName == byPath);
    CloseHandle(h);

    HANDLE folder = CreateFileA(dir.Path().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, folder);
    EXPECT_FALSE(FileStateOf(folder).Existed) << "a folder is no file";
    CloseHandle(folder);
}

// Two file systems without a device of their own (tmpfs): under Wine their files have the volume serial
// number 0 and are numbered alike, so the first file made on each has the other's identity, and their roots
// share one too. Such an identity does not tell files apart, and a look gives what does: the final path,
// which is the file's own whatever path led there (its short name), with its size and last write. Where
// the identity tells, the final path is not asked.
TEST(FileLook, WhereTheIdentityCannotTellTheFinalPathIsRead)
{
    TempDir dir;
    std::string roots[2];
    std::optional<TTmpfsMount> mounts[2];
    for (int i = 0; i < 2; ++i) {
        roots[i] = dir / ("fs" + std::to_string(i + 1) + "\\");
        ASSERT_TRUE(CreateDirectoryA(roots[i].c_str(), nullptr));
        mounts[i].emplace(roots[i], "size=64k");
        if (!mounts[i]->Mounted()) GTEST_SKIP() << mounts[i]->Why();
    }
    const std::string a = roots[0] + "a long name.mpg", b = roots[1] + "b.mpg";
    ASSERT_TRUE(WriteFileText(a, "the first file of one"));
    ASSERT_TRUE(WriteFileText(b, "the first file of the other, longer"));
    char shortPath[MAX_PATH] = "";
    const DWORD shortLength = GetShortPathNameA(a.c_str(), shortPath, MAX_PATH);
    ASSERT_TRUE(shortLength > 0 && shortLength < MAX_PATH);
    ASSERT_FALSE(SameFilePath(shortPath, a)) << "no short name of its own";

    const TFileLook lookA = LookAtFile(a), lookB = LookAtFile(b), viaShort = LookAtFile(shortPath);
    ASSERT_TRUE(lookA.Identity.Known());
    ASSERT_TRUE(lookA.Identity == lookB.Identity) << "the file systems number their files apart here";
    EXPECT_FALSE(lookA.Identity.TellsFilesApart());
    EXPECT_EQ(FilePathKey(L"\\\\?\\" + WideTextOf(a)), FilePathKey(lookA.FinalPath));
    EXPECT_EQ(FilePathKey(L"\\\\?\\" + WideTextOf(b)), FilePathKey(lookB.FinalPath));
    EXPECT_EQ(lookA.FinalPath, viaShort.FinalPath);
    const TFileSnapshot snapshot = TakeFileSnapshot(a);
    EXPECT_EQ(snapshot.Size, lookA.Size);
    EXPECT_EQ(snapshot.Written, lookA.Written);
    EXPECT_NE(lookA.Size, lookB.Size);

    const TFileLook rootA = LookAtFile(roots[0]), rootB = LookAtFile(roots[1]);
    ASSERT_TRUE(rootA.Identity == rootB.Identity) << "folders too";
    EXPECT_FALSE(rootA.Identity.TellsFilesApart());
    EXPECT_NE(FilePathKey(rootA.FinalPath), FilePathKey(rootB.FinalPath));

    ASSERT_TRUE(WriteFileText(dir / "elsewhere.mpg", "a file beside them"));
    for (const std::string& path : {dir / "elsewhere.mpg", dir.Path()}) {
        const TFileLook look = LookAtFile(path);
        EXPECT_TRUE(look.Identity.Known()) << path;
        EXPECT_EQ(look.Identity.TellsFilesApart(), look.FinalPath.empty()) << path;
    }
    const TFileLook missing = LookAtFile(dir / "missing.mpg");
    EXPECT_FALSE(missing.Identity.Known());
    EXPECT_TRUE(missing.FinalPath.empty());
}

// The one rule by which two looks are at one file (SameFile), where the system tells all it knows and where
// it withholds the file index or the volume serial number. Where the identity cannot tell, the final path
// does (one file by its long and its short name; two files of one size are two), and a file with an
// identity is also known by it with its size, last write and own name (a hard link of that name elsewhere).
// A folder is known by its final path with its identity: another folder made in the place of one moved away
// is another, wherever the system gives an index; where it gives none, nothing the looks show tells them
// apart. A look at nothing is no file's, not even its own.
TEST(FileLook, OneRuleTellsWhetherTwoLooksAreAtOneFile)
{
    enum { Told, NoIndex, NoSerial };
    for (const int kind : {Told, NoIndex, NoSerial}) {
        SCOPED_TRACE(kind == Told ? "all told" : WithheldName(kind == NoIndex ? TWithheld::Index : TWithheld::Serial));
        TempDir dir;
        const std::string a = dir / "a long name.mpg", b = dir / "b.mpg", x = dir / "x\\", link = x + "a long name.mpg";
        const std::string folder = dir / "folder", movedAway = dir / "moved";
        ASSERT_TRUE(WriteFileText(a, "one file"));
        ASSERT_TRUE(WriteFileText(b, "two file"));
        ASSERT_TRUE(CreateDirectoryA(x.c_str(), nullptr));
        ASSERT_TRUE(CreateHardLinkA(link.c_str(), a.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        char shortPath[MAX_PATH] = "";
        const DWORD shortLength = GetShortPathNameA(a.c_str(), shortPath, MAX_PATH);
        ASSERT_TRUE(shortLength > 0 && shortLength < MAX_PATH);
        ASSERT_FALSE(SameFilePath(shortPath, a)) << "no short name of its own";

        std::optional<TWithheldIdentity> withheld;
        if (kind != Told) {
            withheld.emplace(kind == NoIndex ? TWithheld::Index : TWithheld::Serial);
            ASSERT_TRUE(withheld->Patched());
        }
        const TFileLook lookA = LookAtFile(a), folderBefore = LookAtFile(folder);
        ASSERT_EQ(kind == Told, lookA.Identity.TellsFilesApart());
        ASSERT_EQ(kind != NoIndex, lookA.Identity.Known());
        ASSERT_TRUE(folderBefore.Found && folderBefore.Folder);
        ASSERT_TRUE(MoveFileA(folder.c_str(), movedAway.c_str()));
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        const struct {
            const char* name;
            TFileLook first, second;
            bool same[3];  // all told, no index, no serial number
        } cases[] = {
            {"a file by its long and its short name", lookA, LookAtFile(shortPath), {true, true, true}},
            {"a file and another of its size", lookA, LookAtFile(b), {false, false, false}},
            {"a file and a link of its name in another folder", lookA, LookAtFile(link), {true, false, true}},
            {"a folder by two paths", LookAtFile(movedAway), LookAtFile(movedAway + "\\"), {true, true, true}},
            {"a folder and another made in its place", folderBefore, LookAtFile(folder), {false, true, false}},
            {"a file and a folder", lookA, LookAtFile(x), {false, false, false}},
            {"nothing, twice", LookAtFile(dir / "missing"), LookAtFile(dir / "missing"), {false, false, false}},
        };
        withheld.reset();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.same[kind], SameFile(c.first, c.second));
            EXPECT_EQ(c.same[kind], SameFile(c.second, c.first));
        }
    }
}

TEST(PathLength, FullPathLengthCountsTheWholePathInCharacters)
{
    char current[MAX_PATH];
    const DWORD n = GetCurrentDirectoryA(sizeof current, current);
    ASSERT_GT(n, 0u);
    const std::string here = current;
    const size_t slash = here.back() == '\\' ? 0 : 1;
    const std::string longName(300, 'x');
    const struct {
        std::string path;
        size_t length;
    } cases[] = {
        {"C:\\a\\b.avi", 10},
        {"C:\\a\\..\\b.avi", 8},          // made full, as the system will use it
        {"b.avi", here.size() + slash + 5},  // against the current folder
        {"C:\\" + longName + "\\" + longName + ".avi", 3 + 300 + 1 + 304},  // beyond what the ANSI calls take
    };
    for (const auto& c : cases) EXPECT_EQ(FullPathLength(c.path), c.length) << c.path;
    EXPECT_EQ(MaxAnsiPathLength, size_t(MAX_PATH - 1));
}

// The probe makes a file of a new name and leaves the folder as it was; a folder that takes no new file
// gives the system's reason. /sys takes none from anybody, root included (Wine runs the tests as root,
// which Unix permissions do not stop): its folders have no way to create a file.
TEST(FolderWrite, AProbeFileIsMadeAndRemovedAndAFolderThatTakesNoneGivesTheReason)
{
    TempDir dir;
    for (const char* name : {"a.avi", "~000", "~fff"}) ASSERT_TRUE(WriteFileText(dir / name, name));
    const auto listing = [&] {
        std::vector<std::string> names = FindFiles(dir / "*");
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(0u, FolderWriteError(dir.Path())) << i;
    EXPECT_EQ(0u, FolderWriteError(dir / "")) << "without the closing backslash as well";
    EXPECT_EQ(before, listing()) << "nothing left behind, nothing touched";
    for (const char* name : {"a.avi", "~000", "~fff"}) {
        std::string text;
        ASSERT_TRUE(ReadFileText(dir / name, text));
        EXPECT_EQ(name, text);
    }

    const std::string sys = WindowsPathOf("/sys");
    ASSERT_TRUE(DirectoryExists(sys)) << sys;
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), FolderWriteError(sys));
    EXPECT_EQ(DWORD(ERROR_PATH_NOT_FOUND), FolderWriteError(dir / "missing\\"));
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
    const std::string shortName = FileSystemShortName(file);
    if (shortName.empty()) GTEST_SKIP() << "this file system keeps no short names";
    EXPECT_EQ(AnsiPathOf(file), dir / shortName);
    EXPECT_TRUE(FileExists(AnsiPathOf(file)));

    // In a foreign folder only the foreign names change: the folder's and the file's.
    const std::wstring folder = MakeFolder(Wide(dir.Path()) + Chinese);
    const std::wstring inner = MakeFile(folder + L"\\plain.avi");
    const std::wstring both = MakeFile(folder + L"\\" + Cyrillic + L".mp4");
    EXPECT_EQ(AnsiPathOf(inner), dir / (FileSystemShortName(folder) + "\\plain.avi"));
    EXPECT_EQ(AnsiPathOf(both), dir / (FileSystemShortName(folder) + "\\" + FileSystemShortName(both)));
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

// A short name cuts the extension to three letters ("KLIP~1.RMV" for "Клип.rmvb"): the kind of a file
// given by its short name is told by its own name's extension, in the letter case it was given. A name
// that is no short one, or a file that is not there, keeps its own.
TEST_F(AnsiPaths, TheExtensionOfAFileGivenByItsShortNameIsThatOfItsOwnName)
{
    struct Case {
        std::wstring name;
        const char* ext;
    };
    const Case cases[] = {
        {std::wstring(Cyrillic) + L".rmvb", ".rmvb"},
        {std::wstring(Chinese) + L" clip.MPEG", ".MPEG"},
        {std::wstring(Cyrillic) + L".m2ts", ".m2ts"},
        {std::wstring(Cyrillic) + L".avi", ".avi"},
        {std::wstring(Chinese) + L".flac", ".flac"},
    };
    for (const Case& c : cases) {
        const std::wstring file = MakeFile(Wide(dir.Path()) + c.name);
        const std::string shortName = FileSystemShortName(file);
        if (shortName.empty()) GTEST_SKIP() << "this file system keeps no short names";
        EXPECT_EQ(LongNameExt(dir / shortName), c.ext) << shortName;
    }
    MakeFile(Wide(dir / "a long Latin name.mpeg"));
    EXPECT_EQ(LongNameExt(dir / "a long Latin name.mpeg"), ".mpeg");
    EXPECT_EQ(LongNameExt(dir / "GONE~1.RMV"), ".RMV") << "not there";
    EXPECT_EQ(LongNameExt(dir / "plain.rmvb"), ".rmvb") << "not there, and no short name";
}
