/*
 * Tests the profile-list helpers: how a format's profile extension and folder are derived, the
 * table of sixteen format folders, making those folders under Options.ProfileDir, listing profile
 * names by file pattern, choosing which name to select, and how a failure is reported. The fixture
 * swaps the ShowWarning and TerminateApplication hooks for recorders, so a failed load can be
 * checked without a dialog or an exit. TearDown puts the saved hooks back.
 */
#include "ProfileLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "FileUtils.h"
#include "MultiLanguages.h"
#include "TempDir.h"

namespace {

// One captured call to the ShowWarning hook, kept so a test can check its owner window, text and
// caption.
struct RecordedWarning {
    HWND owner;
    std::string text, caption;
};

class ProfileListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLanguageTexts();
        // The real hooks are copied before they are replaced, so TearDown can restore them for the
        // next test.
        saved = ProfileListActions();
        ProfileListActions().ShowWarning = [this](HWND owner, const std::string& text, const std::string& caption) {
            warnings.push_back({owner, text, caption});
        };
        ProfileListActions().TerminateApplication = [this] { ++terminations; };
        // Options is reset in each test so that folder fields set by an earlier test cannot leak
        // in. ProfileDir ends in a backslash because folder paths are built by appending, for
        // example "avi\\".
        Options = TOptions();
        Options.ProfileDir = dir / "English_Profile\\";
    }
    void TearDown() override { ProfileListActions() = saved; }

    // An ASSERT in a void helper ends only the helper; the calling test goes on after a failed
    // write.
    void Touch(const std::string& path) { ASSERT_TRUE(WriteFileText(path, "x")) << path; }

    TempDir dir;
    TProfileListActions saved;
    std::vector<RecordedWarning> warnings;
    int terminations = 0;
};

// Takes a copy and sorts it, so directory listings compare whatever order the file system returns.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(ProfileExt, FirstTwoLettersOfTheShortNameAndO)
{
    struct Case { const char* shortName; const char* ext; };
    // The extension is up to two leading characters plus "o": "mp3" gives "mp"+"o" = "mpo". "a"
    // gives "ao" and "" gives "o", so "mpg" and "mp3" share "mpo".
    const Case cases[] = {{"avi", "avo"}, {"rm", "rmo"}, {"3gp", "3go"}, {"mpg", "mpo"}, {"mp3", "mpo"},
                          {"a", "ao"},    {"", "o"}};
    for (const Case& c : cases) EXPECT_EQ(ProfileExt(c.shortName), c.ext) << c.shortName;
}

TEST(ProfileFolders, OneFolderPerFormatInStorageOrder)
{
    const char* const order[] = {"avi", "mp4", "3gp", "mpg", "mov", "wmv", "rm", "swf",
                                 "aac", "vob", "ac3", "mp2", "mp3", "amr", "wav", "asf"};
    const std::vector<TProfileFolder>& folders = ProfileFolders();
    ASSERT_EQ(folders.size(), 16u);
    for (size_t i = 0; i < folders.size(); ++i) EXPECT_STREQ(folders[i].ShortName, order[i]);
    // Every format 0..15 once, each with its own Options field.
    std::map<int, int> formats;
    // Collecting field addresses proves each folder's pointer-to-member names a different TOptions
    // string.
    std::set<const std::string*> fields;
    TOptions options;
    for (const TProfileFolder& f : folders) {
        ++formats[f.Format];
        fields.insert(&(options.*f.Folder));
    }
    EXPECT_EQ(formats.size(), 16u);
    EXPECT_EQ(fields.size(), 16u);
    EXPECT_EQ(formats.begin()->first, 0);
    EXPECT_EQ(formats.rbegin()->first, 15);
    // Lookup is by Format value, not by position. Format 3 is the fourth entry (mpg), but format 8
    // is vob, the tenth.
    EXPECT_STREQ(ProfileFolderOf(3).ShortName, "mpg");
    EXPECT_STREQ(ProfileFolderOf(8).ShortName, "vob");
    EXPECT_STREQ(ProfileFolderOf(9).ShortName, "asf");
    EXPECT_STREQ(ProfileFolderOf(10).ShortName, "aac");

    std::vector<TOutputFormat> fill = ProfileListFillOrder();
    const std::vector<TOutputFormat> expected = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 14, 15, 13, 8, 9};
    EXPECT_EQ(fill, expected);
}

TEST_F(ProfileListTest, FirstStartCreatesAllSixteenFoldersAndEveryListIsEmpty)
{
    std::vector<TOutputFormat> filled;
    std::vector<std::string> patterns;
    // The callback runs once per format in fill order. The folders were just made, so every
    // pattern lists nothing.
    ASSERT_TRUE(LoadProfileLists(nullptr, [&](TOutputFormat format, const std::string& pattern) {
        filled.push_back(format);
        patterns.push_back(pattern);
        EXPECT_TRUE(ListProfileNames(pattern).empty()) << pattern;
    }));
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(terminations, 0);
    EXPECT_EQ(filled, ProfileListFillOrder());
    for (const TProfileFolder& f : ProfileFolders()) {
        const std::string folder = Options.ProfileDir + f.ShortName + "\\";
        EXPECT_EQ(Options.*f.Folder, folder);
        EXPECT_TRUE(DirectoryExists(folder)) << folder;
    }
    // The patterns are indexed by fill position. Position 13 holds format 13, the mp3 folder.
    EXPECT_EQ(patterns[0], Options.ProfileDir + "avi\\*.avo");
    EXPECT_EQ(patterns[13], Options.ProfileDir + "mp3\\*.mpo");
    EXPECT_EQ(ProfileFilePath(0, "Fast"), Options.ProfileDir + "avi\\Fast.avo");
    EXPECT_EQ(ProfileFilePath(6, "Small"), Options.ProfileDir + "rm\\Small.rmo");
}

TEST_F(ProfileListTest, ListsMatchingFilesWhateverTheCaseOfTheirExtension)
{
    ASSERT_TRUE(CreateProfileDirs());
    Touch(Options.AVIProfileDir + "Fast.avo");
    Touch(Options.AVIProfileDir + "Small.AVO");
    Touch(Options.AVIProfileDir + "notes.txt");
    // Only the last ".avo" is the extension, so "My.best" keeps its inner dot. "Fast.avo.bak"
    // below does not match, but the directory "Folder.avo" does.
    Touch(Options.AVIProfileDir + "My.best.avo");
    Touch(Options.AVIProfileDir + "Fast.avo.bak");
    ASSERT_TRUE(ForceDirectories(Options.AVIProfileDir + "Folder.avo"));
    Touch(Options.Mp3ProfileDir + "Mobile.mpo");

    EXPECT_EQ(Sorted(ListProfileNames(ProfilePattern(0))), Sorted({"Fast", "Small", "My.best", "Folder"}));
    // The shared extension: each folder holds its own list.
    EXPECT_EQ(ListProfileNames(ProfilePattern(13)), std::vector<std::string>{"Mobile"});
    EXPECT_TRUE(ListProfileNames(ProfilePattern(1)).empty());
    EXPECT_TRUE(ListProfileNames(ProfilePattern(3)).empty());
}

TEST(ProfileIndexToSelect, SelectsByNameIgnoringCaseOrTheFirst)
{
    const std::vector<std::string> names = {"Fast", "Small", "Best"};
    struct Case { const char* select; int index; };
    // An empty selection picks the first name. Matching ignores case but needs the whole name, so
    // "Fas" gives -1.
    const Case cases[] = {{"", 0}, {"fast", 0}, {"SMALL", 1}, {"Best", 2}, {"Missing", -1}, {"Fas", -1}};
    for (const Case& c : cases) EXPECT_EQ(ProfileIndexToSelect(names, c.select), c.index) << c.select;
    // An empty list gives -1 even for the empty selection.
    EXPECT_EQ(ProfileIndexToSelect({}, ""), -1);
    EXPECT_EQ(ProfileIndexToSelect({}, "Fast"), -1);
}

TEST_F(ProfileListTest, UnwritableBaseFolderIsReportedOnceAndNoListIsFilled)
{
    // A file stands where the base folder should be.
    Touch(dir / "English_Profile");
    int fills = 0;
    // The owner handle is passed through to the warning, and the terminate hook runs once.
    EXPECT_FALSE(LoadProfileLists(HWND(0x1234), [&](TOutputFormat, const std::string&) { ++fills; }));
    EXPECT_EQ(fills, 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "The profile directory could not be created!");
    EXPECT_EQ(warnings[0].caption, "Error");
    EXPECT_EQ(warnings[0].owner, HWND(0x1234));
    EXPECT_EQ(terminations, 1);
}

TEST_F(ProfileListTest, CreationStopsAtTheFirstFolderThatCannotBeMade)
{
    ASSERT_TRUE(ForceDirectories(Options.ProfileDir));
    // "mov" is the fifth folder; a file in its way stops the creation there.
    Touch(Options.ProfileDir + "mov");
    // Folders are made in storage order and making stops at the failure. So "mpg", the fourth
    // folder, exists, while "wmv", the sixth, and every later folder do not.
    EXPECT_FALSE(CreateProfileDirs());
    EXPECT_TRUE(DirectoryExists(Options.ProfileDir + "mpg"));
    EXPECT_FALSE(DirectoryExists(Options.ProfileDir + "wmv"));
    EXPECT_FALSE(DirectoryExists(Options.ProfileDir + "asf"));
    // The fields are all set even so.
    EXPECT_EQ(Options.AsfProfileDir, Options.ProfileDir + "asf\\");
}
