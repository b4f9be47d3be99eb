// Text and paths under code page 932, where a character may take two bytes and the second byte of many
// is that of "\" (the katakana so, the kanji for "table" and "able"), of "|" (po) or of an ASCII letter
// (a, di): paths are split, folders made, names compared, words folded, searched and cut by characters.
// ctest runs this program under code page 932 (the "_cp932" of its name).
#include "Strings.h"  // before <windows.h>, which would rename its FindText

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "CodePage932.h"
#include "FileUtils.h"
#include "TempDir.h"

// <windows.h> maps FindText to the common dialog's FindTextA; here it is the text search of Strings.h.
#undef FindText

namespace {

using namespace cp932;

class CodePage932 : public ::testing::Test {
protected:
    void SetUp() override { ExpectCodePage932(); }
};

// The text holds only whole characters of the code page: it reads back the same through the wide form.
bool WholeCharacters(const std::string& text) { return AnsiTextOf(WideTextOf(text)) == text; }

}  // namespace

TEST_F(CodePage932, PathPartsAreFoundByCharacters)
{
    struct Case {
        std::string Path, Folder, Name, Ext;
    };
    const Case cases[] = {
        {"C:\\in\\" + So + ".avi", "C:\\in\\", So + ".avi", ".avi"},
        {"C:\\in\\" + So + Hyo + No + ".avi", "C:\\in\\", So + Hyo + No + ".avi", ".avi"},
        {"C:\\" + No + "\\" + So, "C:\\" + No + "\\", So, ""},
        {"C:\\" + So + ".d\\" + Hyo, "C:\\" + So + ".d\\", Hyo, ""},
        {"C:\\in\\x." + So, "C:\\in\\", "x." + So, "." + So},
        {"C:" + So + Po + ".mp3", "C:", So + Po + ".mp3", ".mp3"},
        {"C:\\" + So + "\\", "C:\\" + So + "\\", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.Path), c.Folder) << c.Path;
        EXPECT_EQ(ExtractFileName(c.Path), c.Name) << c.Path;
        EXPECT_EQ(ExtractFileExt(c.Path), c.Ext) << c.Path;
    }
    EXPECT_EQ(ChangeFileExt("C:\\in\\" + So + Hyo + ".avi", ".mp4"), "C:\\in\\" + So + Hyo + ".mp4");
    EXPECT_EQ(ChangeFileExt("C:\\in\\" + So + Hyo, ".mp4"), "C:\\in\\" + So + Hyo + ".mp4");
    EXPECT_EQ(ChangeFileExt("C:\\in\\" + No + ".d\\" + So, ".mp4"), "C:\\in\\" + No + ".d\\" + So + ".mp4");
}

TEST_F(CodePage932, CharactersAreCountedAndFoundWhole)
{
    EXPECT_EQ(CharacterCount(So + Hyo + "a" + Po), 4u);
    EXPECT_EQ(CharacterCount(""), 0u);
    EXPECT_EQ(NextCharacter(So + "a", 0), 2u);
    EXPECT_EQ(NextCharacter(So + "a", 2), 3u);
    EXPECT_EQ(FindLastCharacter(So + "x", "\\"), std::string::npos);
    EXPECT_EQ(FindLastCharacter("a\\" + So, "\\"), 1u);
    EXPECT_EQ(FindFirstCharacter(Po + "|", "|"), 2u);
    EXPECT_EQ(FindFirstCharacter(A + Di, "Aa"), std::string::npos);
    EXPECT_FALSE(EndsWithCharacter("C:\\" + So, '\\'));
    EXPECT_TRUE(EndsWithCharacter("C:\\" + So + "\\", '\\'));
    EXPECT_EQ(CutToBytes("ab" + So + Hyo, 3), "ab");
    EXPECT_EQ(CutToBytes("ab" + So + Hyo, 4), "ab" + So);
}

// ASCII words fold their letters; the second byte of a two-byte character is no letter, so the katakana
// a and di, which differ only in a byte that looks like "A" and "a", stay two characters.
TEST_F(CodePage932, AsciiCaseFoldingLeavesTwoByteCharactersAlone)
{
    EXPECT_EQ(UpperCase(Di + "x"), Di + "X");
    EXPECT_EQ(LowerCase(A + "X"), A + "x");
    EXPECT_FALSE(SameText(A, Di));
    EXPECT_TRUE(SameText("key" + A, "KEY" + A));
    EXPECT_NE(CompareText(A, Di), 0);
    EXPECT_TRUE(StartsText("ID" + So, "id" + So + "x"));
    // A search finds what starts where a character starts, never a second byte and what follows it.
    EXPECT_EQ(FindText(Di + "x" + "ax", "AX"), 3u);
    EXPECT_EQ(FindText(Di + "x", "ax"), std::string::npos);
    EXPECT_EQ(StringReplaceAll(So + "x\\x", "\\x", "/y"), So + "x/y");
    EXPECT_EQ(StringReplaceAll(So + "x", "\\x", "!"), So + "x");
}

TEST_F(CodePage932, ShorteningNeverCutsACharacter)
{
    std::string text = "x";
    for (int i = 0; i < 20; ++i) text += So + Hyo;
    text += ".avi";
    for (size_t limit = 3; limit <= 20; ++limit) {
        SCOPED_TRACE(limit);
        const std::string shortened = ShortenInMiddle(text, AtMostCharacters(limit));
        EXPECT_EQ(CharacterCount(shortened), limit);
        EXPECT_TRUE(WholeCharacters(shortened)) << shortened;
        const size_t dots = shortened.find("...");
        ASSERT_NE(dots, std::string::npos);
        EXPECT_EQ(text.compare(0, dots, shortened, 0, dots), 0);
        const std::string tail = shortened.substr(dots + 3);
        EXPECT_EQ(text.compare(text.size() - tail.size(), tail.size(), tail), 0);
    }
    EXPECT_EQ(ShortenInMiddle(So + Hyo + No, AtMostCharacters(3)), So + Hyo + No);
}

// Folders and files named with such characters are made, listed, renamed and probed where they are,
// and the wide form of their names is the one the system shows.
TEST_F(CodePage932, FilesNamedWithSuchCharactersAreMadeListedAndRenamed)
{
    TempDir dir;
    const std::string folder = dir / (So + Hyo), deeper = folder + "\\" + No;
    ASSERT_TRUE(ForceDirectories(deeper));
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_TRUE(DirectoryExists(deeper));
    EXPECT_TRUE(ForceDirectories(deeper + "\\"));
    const DWORD shown = GetFileAttributesW((WideTextOf(dir.Path()) + L"\u30BD\u8868\\\u80FD").c_str());
    EXPECT_TRUE(shown != INVALID_FILE_ATTRIBUTES && (shown & FILE_ATTRIBUTE_DIRECTORY));
    ASSERT_TRUE(WriteFileText(deeper + "\\" + So + ".avo", "profile"));
    EXPECT_EQ(FindFiles(deeper + "\\*.avo"), std::vector<std::string>{So + ".avo"});
    EXPECT_EQ(FindFiles(folder + "\\*", true), std::vector<std::string>{No});
    EXPECT_TRUE(RenameFile(deeper + "\\" + So + ".avo", deeper + "\\" + Po + ".avo"));
    EXPECT_EQ(FindFiles(deeper + "\\*.avo"), std::vector<std::string>{Po + ".avo"});
    EXPECT_EQ(FolderWriteError(deeper), 0ul);
    EXPECT_EQ(FindFiles(deeper + "\\*"), std::vector<std::string>{Po + ".avo"}) << "the probe is gone";
    EXPECT_EQ(AnsiPathOf(WideTextOf(deeper + "\\" + Po + ".avo")), deeper + "\\" + Po + ".avo");
    EXPECT_EQ(FullPathLength(deeper + "\\" + Po + ".avo"), CharacterCount(deeper + "\\" + Po + ".avo"));
}

// Letter case as the file system folds it holds for the letters of the code page too: the full-width
// capital A is the small one's capital, the katakana a and di are two letters.
TEST_F(CodePage932, LetterCaseIsFoldedAsTheFileSystemFoldsIt)
{
    EXPECT_TRUE(SameFilePath("C:\\" + FullA + ".avi", "c:\\" + FullSmallA + ".AVI"));
    EXPECT_FALSE(SameFilePath("C:\\" + A + ".avi", "C:\\" + Di + ".avi"));
    EXPECT_NE(FilePathKey(A), FilePathKey(Di));
    TempDir dir;
    ASSERT_TRUE(WriteFileText(dir / (FullSmallA + So + ".avo"), "profile"));
    std::string data;
    EXPECT_TRUE(ReadFileText(dir / (FullA + So + ".avo"), data)) << "the file system folds the full-width letters";
    EXPECT_TRUE(RenameFile(dir / (FullSmallA + So + ".avo"), dir / (FullA + So + ".avo")));
    EXPECT_EQ(FindFiles(dir / "*.avo"), std::vector<std::string>{FullA + So + ".avo"});
}
