/*
 * Tests the language texts: a catalogue of keys, each with a built-in English text and the
 * variable the program shows; the reading of a language ini file into those variables and into the
 * extension and filter lists; and the writing back of texts into that file. The fixture resets
 * every text and list, sends the reader's messages to a recorder instead of a window, and copies
 * fixture files into a temporary folder that it makes the current LanguageFile. The read and write
 * tests then check what the variables hold, what the file holds afterwards, and that a second
 * start leaves the file byte for byte unchanged.
 */
#include "MultiLanguages.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>

#include "FileUtils.h"
#include "IniFile.h"
#include "OrvUtils.h"
#include "Strings.h"
#include "TempDir.h"
#include "globals.h"

namespace {

// Every text the reader would have shown the user, in order. SetUp clears it, so a test sees only
// its own reports.
std::vector<std::string> Messages;
// Stands in for ShowLanguageMessage, so a failed read records its message instead of opening a
// window.
void RecordMessage(const std::string& text) { Messages.push_back(text); }

// The whole file as ReadFileText gives it. A failed read is only a non-fatal failure, so the test
// goes on with whatever data holds.
std::string FileBytes(const std::string& path)
{
    std::string data;
    EXPECT_TRUE(ReadFileText(path, data)) << path;
    return data;
}

// The key names of one section, in file order, as written in the file (names trimmed).
std::vector<std::string> SectionKeys(const std::string& path, const std::string& section)
{
    // The scan is line by line. A line starting with '[' switches inside on only for this
    // section's header, compared without case, and the header itself is never a key. A line with
    // no '=' gives its whole trimmed text, because find returns npos and substr(0, npos) takes
    // everything. Duplicate keys are kept each time they occur, so an added duplicate shows in the
    // result. Example: "[T]", " A = 1", "B=2" gives {"A", "B"} for section "T".
    std::vector<std::string> keys;
    bool inside = false;
    for (const std::string& raw : SplitLines(FileBytes(path))) {
        const std::string line = Trim(raw);
        if (line.empty()) continue;
        if (line.front() == '[') {
            inside = SameText(line, "[" + section + "]");
            continue;
        }
        if (inside) keys.push_back(Trim(line.substr(0, line.find('='))));
    }
    return keys;
}

// Each test gets its own folder and starts from the built-in texts with both lists empty.
class LanguageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters only in that all of it happens before a test reads. Because the lists
        // are cleared, the counts a test checks come from its own read alone.
        ResetLanguageTexts();
        AVSExtList.Clear();
        FilterList.Clear();
        Messages.clear();
        // Points the reader's message hook at the recorder, so that no window blocks the run.
        ShowLanguageMessage = RecordMessage;
    }

    // Copies a fixture into the test's folder and makes it the current language file.
    std::string UseFixture(const std::string& name)
    {
        // The copy overwrites an earlier one (bFailIfExists is FALSE), so a test may use fixtures
        // again in a loop. LanguageFile is the path that ReadLanguageFile and WriteLanguageFile
        // work on.
        const std::string path = dir / name;
        EXPECT_TRUE(CopyFileA((std::string(ORV_TEST_DATA_DIR) + name).c_str(), path.c_str(), FALSE)) << name;
        LanguageFile = path;
        return path;
    }

    TempDir dir;
};

// The texts of partial.ini that the read sets aside, as the file holds them: placeholders that differ
// from the built-in text's, a lone "%", and an empty pattern text.
struct TSetAsideText { const char* key; const char* stored; };
// Each stored value is exactly what partial.ini holds for its key. The tests use it twice: to
// check that the read shows the built-in text instead, and that write-back leaves the stored value
// in the file.
const TSetAsideText kSetAsideTexts[] = {
    {"IDS_ID_WORKING", "Datei %s von %d"},
    {"IDS_MAIN_LABEL_SummaryFile", "\xDC" "bersicht: %d %"},
    {"IDS_LABEL_OutputFile", "Ausgabe: %d"},
    {"IDS_NoEncoder", ""},
};
// Compares without case and with the key trimmed, because catalogue keys may end in a blank.
bool IsSetAside(const std::string& key)
{
    for (const TSetAsideText& t : kSetAsideTexts)
        if (SameText(t.key, Trim(key))) return true;
    return false;
}

}  // namespace

// The catalogue has 366 entries, each with its own key (compared trimmed and upper-cased) and its
// own variable. 364 are written back; the About title and designer are the two that are not. Ten
// keys end in exactly one blank, the last one among them. FindLanguageText finds a key without
// that blank and without regard to case, and gives null for an unknown key.
TEST(LanguageCatalogue, HoldsEveryKeyOnceInFileOrder)
{
    const std::vector<TLanguageText>& catalogue = LanguageCatalogue();
    ASSERT_EQ(catalogue.size(), 366u);
    EXPECT_STREQ(catalogue.front().Key, "IDS_MAIN_BUTTON_Open");
    EXPECT_STREQ(catalogue.back().Key, "IDS_NO_DESCRIPTION ");

    std::set<std::string> keys;
    std::set<const std::string*> variables;
    int written = 0, blankEnded = 0;
    for (const TLanguageText& entry : catalogue) {
        // insert's second member is false for a key seen before, so a duplicate fails here with
        // its name.
        EXPECT_TRUE(keys.insert(UpperCase(Trim(entry.Key))).second) << entry.Key;
        EXPECT_TRUE(variables.insert(entry.Text).second) << entry.Key;
        EXPECT_TRUE(StartsText("IDS_", entry.Key)) << entry.Key;
        written += entry.WrittenBack;
        const std::string key = entry.Key;
        if (key.back() == ' ') {
            ++blankEnded;
            // One trailing blank is allowed, never two.
            EXPECT_NE(key[key.size() - 2], ' ') << key;
        }
    }
    EXPECT_EQ(written, 364);
    EXPECT_EQ(blankEnded, 10);
    EXPECT_FALSE(FindLanguageText("IDS_ABOUT_LABEL_Title")->WrittenBack);
    EXPECT_FALSE(FindLanguageText("IDS_ABOUT_LABEL_Designer")->WrittenBack);
    // The profile description that the settings records use is the catalogue's own variable.
    EXPECT_EQ(FindLanguageText("IDS_NO_DESCRIPTION")->Text, &IDS_NO_DESCRIPTION);
    EXPECT_EQ(IDS_NO_DESCRIPTION, FindLanguageText("IDS_NO_DESCRIPTION")->BuiltIn);
    EXPECT_EQ(FindLanguageText("ids_main_button_open")->Text, &IDS_MAIN_BUTTON_Open);
    EXPECT_EQ(FindLanguageText("IDS_NOT_A_KEY"), nullptr);
}

TEST(LanguageCatalogue, BuiltInTextsAreTheStartingValues)
{
    // The reset puts each variable back to its built-in text exactly, untrimmed: "Status= " keeps
    // its blank here, unlike after a read.
    ResetLanguageTexts();
    for (const TLanguageText& entry : LanguageCatalogue()) EXPECT_EQ(*entry.Text, entry.BuiltIn) << entry.Key;
    EXPECT_EQ(IDS_CONVERTING_Status, "Status= ");
    EXPECT_EQ(IDS_PROFILE_LABEL_LowQuality, "Low quality,\r\nsmall size");
    EXPECT_EQ(IDS_SETTINGS_LABEL_ShutDown, "\"Shut down Windows\" really does:");
    EXPECT_EQ(IDS_NoAVSExtersionAllow,
              "Invalid 'AVS extension'. Make sure you have the correct language file. The program will exit!");
}

// The English texts are spelled right; their keys keep the spellings that language files carry.
TEST(LanguageCatalogue, BuiltInTextsAreSpelledRight)
{
    // Keys keep their old spellings, such as HighQuliaty, while their built-in texts are
    // corrected.
    const struct {
        const char* key;
        const char* text;
    } mended[] = {
        {"IDS_CONVERTING_LABEL_Converting", "Converting..."},
        {"IDS_CONVERTING_FORM_Caption", "Conversion in progress..."},
        {"IDS_MESSAGEBOX_TrayConvertComplete", "Conversion complete!"},
        {"IDS_PROFILE_LABEL_HighQuliaty", "High quality,\r\nlarge size"},
        {"IDS_MESSAGEBOX_LastProfileTitle", "Cannot be deleted!"},
        {"IDS_MESSAGEBOX_RenameFailedTitle", "Rename Failed"},
        {"IDS_NAME_FORM_Title", "Enter Value"},
        {"IDS_MAIN_LABEL_ProFile", "Profile:"},
        {"IDS_PROFILE_PAGECONTROL_AmrWide", "AMR Wide-Band"},
    };
    for (const auto& m : mended) {
        const TLanguageText* entry = FindLanguageText(m.key);
        ASSERT_NE(entry, nullptr) << m.key;
        EXPECT_EQ(std::string(entry->BuiltIn), m.text) << m.key;
    }
    // Each fragment is looked for in every built-in text; "  will" catches a doubled blank.
    const char* const misspellings[] = {"Conveting", "Convertion", "quliaty", "Vaule",  "Faild",     "faild",
                                        "ProFile",   "Can not",    "can not", "  will", "Narrow-Wide", "000kHz",
                                        "is already exist", "do not exist", "Fail to", "sure to "};
    for (const TLanguageText& entry : LanguageCatalogue())
        for (const char* wrong : misspellings)
            EXPECT_EQ(std::string(entry.BuiltIn).find(wrong), std::string::npos) << entry.Key << ": " << wrong;
}

// The arguments each pattern text receives where it is used; the built-in text must fit them.
TEST(LanguageCatalogue, PatternTextsFitTheArgumentsTheyReceive)
{
    // One sample argument list for each pattern text, of the types the program passes at that
    // place.
    struct Use { const char* key; std::vector<TFormatArg> args; };
    const Use uses[] = {
        {"IDS_MAIN_LABEL_SummaryFile", {3}},
        {"IDS_MAIN_MENUITEM_Hint", {"C:\\clip.avi", 42}},
        {"IDS_CONVERTING_TrayInfo", {"Orvane"}},
        {"IDS_SHUTDOWN_LABEL_TimeLeft", {30}},
        {"IDS_PROFILE_FORM_ProfileEditor", {"AVI"}},
        {"IDS_PROFILE_LABEL_FormatProperties", {"Divx"}},
        {"IDS_SETTINGS_COMBOBOX_Close", {"Orvane"}},
        {"IDS_NoEncoder", {"avcore.dll"}},
        {"IDS_MESSAGE_MustBeDiffer", {"a.avi"}},
        {"IDS_MESSAGEBOX_FileExists", {"a.avi"}},
        {"IDS_ID_WORKING", {1, 2, "a.avi"}},
        {"IDS_LABEL_TrayInformation", {"Orvane"}},
        {"IDS_MESSAGEBOX_FormatError", {"a.avi"}},
        {"IDS_MESSAGEBOX_FailedFile", {"a.avi", "No space left on device"}},
        {"IDS_MESSAGEBOX_MoreFailedFiles", {3}},
        {"IDS_MESSAGEBOX_EncoderExitCode", {"0xC0000005"}},
        {"IDS_MESSAGEBOX_MediaLibraryError", {"C:\\Orvane\\videoinfo.Dll", "Module not found. (126)"}},
        {"IDS_LABEL_OutputFile", {"a.avi"}},
        {"IDS_MESSAGEBOX_SureDeleteProfile", {"Fast"}},
        {"IDS_MESSAGEBOX_NoDatFile", {"a.dat"}},
        {"IDS_LABEL_FileInformation", {"a.avi"}},
        {"IDS_BITTATE_FORMAT", {"128"}},
        {"IDS_INVAILD_VALUE", {4}},
        {"IDS_INVAILD_VALUE_BETWEEN", {1, 9999}},
        {"IDS_MESSAGEBOX_DuplicateOutput", {"C:\\out\\a.mp4"}},
        {"IDS_MESSAGEBOX_SourcePathTooLong", {270, 259}},
        {"IDS_MESSAGEBOX_OutputPathTooLong", {270, 238}},
        {"IDS_MESSAGEBOX_OutputFolderNotWritable", {"C:\\out", "Access denied. (5)"}},
        {"IDS_MESSAGEBOX_OutputTooShort", {"0:00:00.040", "0:00:08.000"}},
        {"IDS_MESSAGEBOX_RangeStartsAfterEnd", {"0:00:05.000", "0:00:03.000"}},
        {"IDS_MESSAGEBOX_LanguageFileMissing", {"C:\\langs\\a.ini"}},
        {"IDS_MESSAGEBOX_LanguageFileNoAVSExt", {"C:\\langs\\a.ini", "VideoAPP_AVSExt"}},
        {"IDS_MESSAGEBOX_LanguageFileNoFilters", {"C:\\langs\\a.ini", "VideoAPP_Filters"}},
        {"IDS_MESSAGEBOX_DeleteProfileFailed", {"Fast"}},
        {"IDS_MESSAGEBOX_ProfileUnreadable", {"Fast", "File not found. (2)"}},
        {"IDS_MESSAGEBOX_ProfileRangeEmpty", {"From 2 s"}},
        {"IDS_MESSAGEBOX_OutputFolderGone", {"C:\\out"}},
        {"IDS_MESSAGEBOX_OutputIsListed", {"C:\\out\\a.avi"}},
        {"IDS_MESSAGEBOX_OutputAppeared", {"C:\\out\\a.avi"}},
        {"IDS_MESSAGEBOX_EncoderEndedEarly", {"137"}},
        {"IDS_MESSAGEBOX_TrayPartialOutput", {"a.avi"}},
        {"IDS_MESSAGEBOX_OutputReplacedSinceAgreed", {"C:\\out\\a.avi"}},
        {"IDS_MESSAGEBOX_FolderUnderOutputName", {"C:\\out\\a.avi"}},
        {"IDS_MESSAGEBOX_OutputKeptAs", {"a (2).avi"}},
        {"IDS_MESSAGEBOX_OutputFolderMoved", {"C:\\out", "a.orvane-unfinished.avi"}},
        {"IDS_MESSAGEBOX_TrayEncoderNotEnded", {"a.orvane-unfinished.avi"}},
        {"IDS_MESSAGEBOX_NoFreeWorkingName", {"a.orvane-unfinished.avi", "a.orvane-unfinished-99.avi"}},
        {"IDS_MESSAGEBOX_WorkingFileTaken", {"a.orvane-unfinished.avi"}},
        {"IDS_MESSAGEBOX_OutputNotReplaced", {"C:\\out\\a.avi", "Access denied. (5)"}},
        {"IDS_MESSAGEBOX_OutputLeftAs", {"a.orvane-unfinished.avi"}},
        {"IDS_MESSAGEBOX_SourceNotDeleted", {"Access denied. (5)"}},
        {"IDS_MESSAGEBOX_SourceLinkUndecided", {"C:\\in\\a.avi"}},
        {"IDS_MESSAGEBOX_SourceUnreadable", {"Access denied. (5)"}},
        {"IDS_MESSAGEBOX_WorkingFileHeld", {"a.avi", "Sharing violation. (32)", "a.orvane-unfinished.avi"}},
        {"IDS_MESSAGEBOX_WriterNotEnded", {"a.orvane-unfinished.avi"}},
        {"IDS_MESSAGEBOX_UnfinishedLeftAs", {"a.orvane-unfinished.avi"}},
        {"IDS_MESSAGEBOX_WorkingFileNotMoved", {"a.avi", "Access denied. (5)", "a.orvane-unfinished.avi"}},
        {"IDS_MESSAGEBOX_TrayUnplayablePartial", {"a.orvane-unfinished.avi"}},
        {"IDS_MESSAGEBOX_SameFileTwice", {"C:\\in\\LONGNA~1.AVI", "C:\\in\\long name.avi"}},
        {"IDS_MESSAGEBOX_OutputFolderMovedAway", {"C:\\out", "a.orvane-unfinished.avi"}},
        {"IDS_MESSAGEBOX_OutputDiskFull", {"There is not enough space on the disk. (112)", "Error closing file a.mp4: Invalid argument"}},
    };
    // A built-in text counts as a pattern if it holds '%'. Because the count must equal the number
    // of uses, a new pattern text without a line here fails the test.
    int patterns = 0;
    for (const TLanguageText& entry : LanguageCatalogue()) patterns += std::string(entry.BuiltIn).find('%') != std::string::npos;
    EXPECT_EQ(patterns, int(sizeof(uses) / sizeof(uses[0]))) << "every pattern text is listed here";
    for (const Use& use : uses) {
        const TLanguageText* entry = FindLanguageText(use.key);
        ASSERT_NE(entry, nullptr) << use.key;
        std::string result;
        // TryFormat fails when the placeholders do not match the arguments in number, order or
        // type.
        EXPECT_TRUE(TryFormat(entry->BuiltIn, use.args, result)) << use.key;
    }
}

// The shipped English file must read as the built-in texts, trimmed, and must leave a write-back
// byte for byte the same. Its key order must be LanguageName followed by every written-back key,
// trimmed, in catalogue order.
TEST_F(LanguageFileTest, ShippedEnglishFileHoldsTheBuiltInTextsAndSurvivesAWriteBackUnchanged)
{
    const std::string shipped = std::string(ORV_PROGRAM_DIR) + "langs\\English.ini";
    const std::string path = dir / "English.ini";
    ASSERT_TRUE(CopyFileA(shipped.c_str(), path.c_str(), FALSE));
    LanguageFile = path;
    const std::string before = FileBytes(path);

    ASSERT_TRUE(ReadLanguageFile());
    EXPECT_TRUE(Messages.empty());
    EXPECT_GT(AVSExtList.Count(), 0);
    EXPECT_GT(FilterList.Count(), 0);
    // Trim, because the read trims what the file holds.
    for (const TLanguageText& entry : LanguageCatalogue()) EXPECT_EQ(*entry.Text, Trim(entry.BuiltIn)) << entry.Key;
    EXPECT_EQ(TIniFile(path).ReadString(LanguageTextSection, "LanguageName", ""), "English");

    WriteLanguageFile();
    EXPECT_EQ(FileBytes(path), before);
    std::vector<std::string> expected = {"LanguageName"};
    for (const TLanguageText& entry : LanguageCatalogue())
        if (entry.WrittenBack) expected.push_back(Trim(entry.Key));
    EXPECT_EQ(SectionKeys(path, LanguageTextSection), expected);
}

TEST_F(LanguageFileTest, ReadTakesTranslationsListsAndLineBreaks)
{
    UseFixture("partial.ini");
    ASSERT_TRUE(ReadLanguageFile());
    EXPECT_TRUE(Messages.empty());

    // Extensions as read, an empty value included; the read stops at the missing key 4.
    ASSERT_EQ(AVSExtList.Count(), 3);
    EXPECT_EQ(AVSExtList[0], ".rmvb");
    // An empty value is taken as an empty entry and does not end the list.
    EXPECT_EQ(AVSExtList[1], "");
    EXPECT_EQ(AVSExtList[2], ".RM");
    ASSERT_EQ(FilterList.Count(), 2);
    EXPECT_EQ(FilterList[0], "Videos=*.avi;*.mpg");
    EXPECT_EQ(FilterList[1], "Audio=*.mp3");

    // Translations replace the built-in texts, including texts that become empty.
    EXPECT_EQ(IDS_MAIN_BUTTON_Open, "\xD6" "ffnen");
    EXPECT_EQ(IDS_ABOUT_LABEL_Title, "Orvane Deutsch");
    EXPECT_EQ(IDS_PROFILE_LABEL_LowQuality, "Niedrige Qualit\xE4t,\r\nkleine Datei");
    EXPECT_EQ(IDS_CONVERTING_PleaseWait, "\r\nBitte warten...\r\n");
    EXPECT_EQ(IDS_MAIN_LABEL_General, "");
    // A translated pattern with the same placeholders as the built-in text is kept.
    EXPECT_EQ(IDS_BITTATE_FORMAT, "%s kbit/s");
    // Missing keys keep their text, trimmed.
    EXPECT_EQ(IDS_CONVERTING_Status, "Status=");
    EXPECT_EQ(IDS_MAIN_ARBUTTON_Convert, "Convert");
}

TEST_F(LanguageFileTest, TranslatedPatternsThatDoNotFitFallBackToTheBuiltInText)
{
    UseFixture("partial.ini");
    ASSERT_TRUE(ReadLanguageFile());
    // Fit: same placeholders in the same order.
    EXPECT_EQ(IDS_MAIN_MENUITEM_Hint, "%s: %d%%");
    EXPECT_EQ(IDS_SHUTDOWN_LABEL_TimeLeft, "Restzeit: %d Sekunden");
    // "%s von %d" for "%d of %d: %s", a lone "%", "%d" for "%s", an empty text: the built-in text shows.
    for (const TSetAsideText& t : kSetAsideTexts) {
        const TLanguageText* entry = FindLanguageText(t.key);
        ASSERT_NE(entry, nullptr) << t.key;
        EXPECT_EQ(*entry->Text, entry->BuiltIn) << t.key;
    }
    // The fallback is the working pattern: the English text, formatted with the arguments the
    // program passes.
    EXPECT_EQ(Format(IDS_ID_WORKING, {1, 2, "a.avi"}), "Working on file 1 of 2: a.avi");
}

// The built-in text shown in place of a translation never goes into the file over it, at this start or
// at any later one; the texts that fit are still written as read.
TEST_F(LanguageFileTest, WriteBackKeepsTheTranslationsTheReadSetAside)
{
    // The loop runs two starts in a row. Resetting before each read makes the second start begin
    // from the file that the first one wrote.
    const std::string path = UseFixture("partial.ini");
    for (int start = 1; start <= 2; ++start) {
        ResetLanguageTexts();
        ASSERT_TRUE(ReadLanguageFile());
        WriteLanguageFile();
        // Built from the file after the write, so it sees what was stored.
        const TIniSection stored(TIniFile(path), LanguageTextSection);
        for (const TSetAsideText& t : kSetAsideTexts) {
            EXPECT_EQ(stored.ReadString(t.key, "<missing>"), t.stored) << t.key << ", start " << start;
            EXPECT_EQ(*FindLanguageText(t.key)->Text, FindLanguageText(t.key)->BuiltIn) << t.key;
        }
        EXPECT_EQ(stored.ReadString("IDS_SHUTDOWN_LABEL_TimeLeft", ""), "Restzeit: %d Sekunden");
        EXPECT_EQ(stored.ReadString("IDS_MAIN_BUTTON_Open", ""), "\xD6" "ffnen");
    }
}

TEST_F(LanguageFileTest, WriteBackFillsMissingKeysInCatalogueOrderAndASecondStartChangesNothing)
{
    const std::string path = UseFixture("partial.ini");
    // The three sections are taken before the read, so that the keys written afterwards can be
    // compared with them.
    const std::vector<std::string> fixtureKeys = SectionKeys(path, LanguageTextSection);
    const std::vector<std::string> avsBefore = SectionKeys(path, LanguageAVSExtSection);
    const std::vector<std::string> filtersBefore = SectionKeys(path, LanguageFilterSection);

    ASSERT_TRUE(ReadLanguageFile());
    WriteLanguageFile();

    // The expected order is the fixture's own keys where they stand, then each written-back key
    // the fixture lacked, in catalogue order. A key counts as present when it matches trimmed and
    // without case.
    std::vector<std::string> expected = fixtureKeys;
    for (const TLanguageText& entry : LanguageCatalogue()) {
        bool present = false;
        for (const std::string& k : fixtureKeys) present = present || SameText(k, Trim(entry.Key));
        if (entry.WrittenBack && !present) expected.push_back(Trim(entry.Key));
    }
    EXPECT_EQ(SectionKeys(path, LanguageTextSection), expected);
    EXPECT_EQ(SectionKeys(path, LanguageAVSExtSection), avsBefore);
    EXPECT_EQ(SectionKeys(path, LanguageFilterSection), filtersBefore);

    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(LanguageTextSection, "LanguageName", ""), "Deutsch");
    EXPECT_EQ(ini.ReadString(LanguageAVSExtSection, "5", ""), ".ram");
    EXPECT_EQ(ini.ReadString(LanguageTextSection, "IDS_PROFILE_LABEL_LowQuality", ""), "Niedrige Qualit\xE4t,#13kleine Datei");
    EXPECT_EQ(ini.ReadString(LanguageTextSection, "IDS_CONVERTING_PleaseWait", ""), "Bitte warten...");
    EXPECT_EQ(ini.ReadString(LanguageTextSection, "IDS_CONVERTING_Status", ""), "Status=");
    EXPECT_EQ(ini.ReadString(LanguageTextSection, "IDS_MESSAGE_MustBeDiffer", ""),
              "Input file and output file must be different!#13#13Please correct this for \"%s\".");
    EXPECT_EQ(ini.ReadString(LanguageTextSection, "IDS_ABOUT_LABEL_Title", ""), "Orvane Deutsch");
    // A key that is not written back stays absent from the file.
    EXPECT_FALSE(ini.ValueExists(LanguageTextSection, "IDS_ABOUT_LABEL_Designer"));

    // The next start reads what was written and leaves the file as it is.
    const std::string once = FileBytes(path);
    ResetLanguageTexts();
    ASSERT_TRUE(ReadLanguageFile());
    WriteLanguageFile();
    EXPECT_EQ(FileBytes(path), once);
}

// Only texts that differ from the file are written; the file must come out as writing every text would
// leave it: missing keys added, changed ones replaced, quoted and differently cased ones included.
TEST_F(LanguageFileTest, WriteBackGivesTheSameFileAsWritingEveryText)
{
    const std::string path = UseFixture("partial.ini");
    ASSERT_TRUE(ReadLanguageFile());
    TIniFile ini(path);
    // These edits are made after the read, so the file now differs from the texts in four ways: a
    // key in another case, a quoted value, a stale value and a deleted key.
    ini.WriteString(LanguageTextSection, "ids_main_label_general", "general in other case");
    ini.WriteString(LanguageTextSection, "IDS_MAIN_LABEL_Video", "\"" + IDS_MAIN_LABEL_Video + "\"");
    ini.WriteString(LanguageTextSection, "IDS_MAIN_LABEL_Audio", "stale");
    ini.DeleteKey(LanguageTextSection, "IDS_MAIN_LABEL_Width");
    // The reference is the same edited file with every written-back text that is not set aside
    // written out in full. The selective write must give the same bytes.
    const std::string reference = dir / "reference.ini";
    ASSERT_TRUE(CopyFileA(path.c_str(), reference.c_str(), FALSE));
    TIniFile all(reference);
    for (const TLanguageText& entry : LanguageCatalogue())
        if (entry.WrittenBack && !IsSetAside(entry.Key))
            all.WriteString(LanguageTextSection, entry.Key, TranslateLineBreaks(*entry.Text, false));
    all.UpdateFile();

    WriteLanguageFile();
    ini.UpdateFile();
    EXPECT_EQ(FileBytes(path), FileBytes(reference));
    EXPECT_EQ(ini.ReadSectionLines(LanguageTextSection), all.ReadSectionLines(LanguageTextSection));
    // The stale value is replaced by the current text, and the deleted key is written again.
    EXPECT_EQ(ini.ReadString(LanguageTextSection, "IDS_MAIN_LABEL_Audio", ""), IDS_MAIN_LABEL_Audio);
    EXPECT_EQ(ini.ReadString(LanguageTextSection, "IDS_MAIN_LABEL_Width", ""), IDS_MAIN_LABEL_Width);
}

// The messages the program gained where it mended a fault are keys of the file like the others: a file
// that lacks them gets them written back with their English texts, and a translation in the file is
// what the program then shows.
TEST_F(LanguageFileTest, MessagesOfMendsAreWrittenBackAndTranslated)
{
    // Messages that partial.ini lacks. Each must be written back with its built-in text, and a
    // translation put into the file must then be read.
    const char* const keys[] = {
        "IDS_MESSAGEBOX_DuplicateOutput",       "IDS_MESSAGEBOX_SourcePathTooLong",
        "IDS_MESSAGEBOX_OutputPathTooLong",     "IDS_MESSAGEBOX_OutputFolderNotWritable",
        "IDS_MESSAGEBOX_OutputTooShort",        "IDS_MESSAGEBOX_RangeStartsAfterEnd",
        "IDS_MESSAGEBOX_FilesNotAdded",         "IDS_MESSAGEBOX_NotAddedDamaged",
        "IDS_MESSAGEBOX_NotAddedInUse",         "IDS_MESSAGEBOX_NotAddedDeviceName",
        "IDS_MESSAGEBOX_NotAddedUnusableName",  "IDS_MESSAGEBOX_LanguageFileMissing",
        "IDS_MESSAGEBOX_LanguageFileNoAVSExt",  "IDS_MESSAGEBOX_LanguageFileNoFilters",
        "IDS_MESSAGEBOX_DeleteProfileFailed",   "IDS_MESSAGEBOX_NoStreamInOutput",
        "IDS_MESSAGEBOX_EncoderStillRunning",   "IDS_MESSAGEBOX_DeviceFileName",
        "IDS_MESSAGEBOX_NameMakesPathTooLong",  "IDS_MESSAGEBOX_OutputNotMedia",
    };
    const std::string path = UseFixture("partial.ini");
    TIniFile ini(path);
    // Asserted first, so the later checks show that the write itself added each key.
    for (const char* key : keys) ASSERT_FALSE(ini.ValueExists(LanguageTextSection, key)) << key;
    ASSERT_TRUE(ReadLanguageFile());
    WriteLanguageFile();
    TIniFile written(path);
    for (const char* key : keys) {
        const TLanguageText* entry = FindLanguageText(key);
        ASSERT_NE(entry, nullptr) << key;
        EXPECT_TRUE(entry->WrittenBack) << key;
        EXPECT_EQ(written.ReadString(LanguageTextSection, key, ""), TranslateLineBreaks(entry->BuiltIn, false)) << key;
        // Marks each text as translated with a prefix, kept in file form so that line breaks
        // survive the next read.
        written.WriteString(LanguageTextSection, key, TranslateLineBreaks("(fr) " + std::string(entry->BuiltIn), false));
    }
    // Saves the edits before the fresh read below.
    written.UpdateFile();

    ResetLanguageTexts();
    ASSERT_TRUE(ReadLanguageFile());
    for (const char* key : keys) EXPECT_EQ(*FindLanguageText(key)->Text, "(fr) " + std::string(FindLanguageText(key)->BuiltIn)) << key;
}

TEST_F(LanguageFileTest, ReadOnlyFileIsReadAndLeftAlone)
{
    const std::string path = UseFixture("partial.ini");
    const std::string before = FileBytes(path);
    // With the read-only attribute set, the read must still take the translations, while the write
    // must change nothing and report nothing.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));

    ASSERT_TRUE(ReadLanguageFile());
    EXPECT_EQ(IDS_MAIN_BUTTON_Open, "\xD6" "ffnen");
    WriteLanguageFile();
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_TRUE(Messages.empty());
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(LanguageFileTest, MissingListSectionsAreReportedAndNothingElseIsTaken)
{
    // A file is read completely before anything of it is used: a failed read leaves both lists too.
    struct Case { const char* fixture; const std::string* message; };
    // Each fixture lacks one list section. The message is compared with the catalogue variable's
    // value after SetUp's reset, which is its built-in text.
    const Case cases[] = {
        {"no_avsext.ini", &IDS_NoAVSExtersionAllow},
        {"no_filters.ini", &IDS_NoInputFilesAllow},
    };
    for (const Case& c : cases) {
        // SetUp is called again for each case. Old list entries and an old text are then planted,
        // so that the checks can show the failed read kept them.
        SetUp();
        FilterList.Add("Old=*.old");
        AVSExtList.Add(".old");
        IDS_MAIN_BUTTON_Open = "current";
        UseFixture(c.fixture);
        EXPECT_FALSE(ReadLanguageFile()) << c.fixture;
        ASSERT_EQ(Messages.size(), 1u) << c.fixture;
        EXPECT_EQ(Messages[0], *c.message) << c.fixture;
        // One entry each means the planted entry survived and nothing from the fixture was added.
        EXPECT_EQ(FilterList.Count(), 1) << c.fixture;
        EXPECT_EQ(AVSExtList.Count(), 1) << c.fixture;
        EXPECT_EQ(IDS_MAIN_BUTTON_Open, "current") << c.fixture;
    }
}

TEST_F(LanguageFileTest, MissingFileIsCreatedWithTheTextsAndThenReportedForItsMissingLists)
{
    // The file does not exist. The read creates it with the texts, then fails because the created
    // file has no extension section.
    LanguageFile = dir / "New.ini";
    EXPECT_FALSE(ReadLanguageFile());
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], IDS_NoAVSExtersionAllow);
    // The created file holds each text, with its built-in value as read here for Convert.
    EXPECT_EQ(TIniFile(LanguageFile).ReadString(LanguageTextSection, "IDS_MAIN_ARBUTTON_Convert", ""), "Convert");

    // No "langs" folder at all: nothing can be created, the same message follows.
    Messages.clear();
    // The parent folder is missing, so the file cannot be created; the read still fails with the
    // same one message.
    LanguageFile = dir / "missing\\English.ini";
    EXPECT_FALSE(ReadLanguageFile());
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], IDS_NoAVSExtersionAllow);
}

TEST_F(LanguageFileTest, ExtensionListEndsAtTheNoneText)
{
    // The fixture's extension list holds the text the test's name calls the none text. Only .rm is
    // taken, so reading ends there.
    UseFixture("none_marker.ini");
    ASSERT_TRUE(ReadLanguageFile());
    ASSERT_EQ(AVSExtList.Count(), 1);
    EXPECT_EQ(AVSExtList[0], ".rm");
}
