// Switching the language file: a good file becomes the language ("config.ini", lists and texts); a
// broken or missing one changes nothing at all and says why.
#include <gtest/gtest.h>
#include <windows.h>

#include "AppTestKit.h"
#include "IniFile.h"
#include "MultiLanguages.h"
#include "TempDir.h"
#include "UnixShell.h"
#include "globals.h"

namespace {

using namespace apptest;

// RecordMessage appends here once SetUp has put it in place of ShowLanguageMessage, so a test can
// count and read what each switch reported; SetUp and each broken case empty it first.
std::vector<std::string> Messages;
void RecordMessage(const std::string& text) { Messages.push_back(text); }

// German texts with their own message templates, so a failed switch while German is current must
// report in German; the two list sections hold one entry each.
const char kGerman[] =
    "[VideoAPP_Convert]\r\nLanguageName=Deutsch\r\nIDS_MAIN_BUTTON_Open=Oeffnen\r\n"
    "IDS_MAIN_MENUITEM_About=Ueber\r\n"
    "IDS_MESSAGEBOX_LanguageFileMissing=Sprachdatei \"%s\" fehlt.\r\n"
    "IDS_MESSAGEBOX_LanguageFileNoAVSExt=Sprachdatei \"%s\" ohne [%s].\r\n"
    "IDS_MESSAGEBOX_LanguageFileNoFilters=Sprachdatei \"%s\" ohne Filter [%s].\r\n[VideoAPP_AVSExt]\r\n1=.avs\r\n[VideoAPP_Filters]\r\nVideos=*.avi\r\n";

class LanguageSwitch : public ::testing::Test {
protected:
  TempDir dir;
  TLanguageMessage oldMessage = nullptr;
  // The handler in place before the swap is kept in oldMessage so TearDown can put it back after
  // every test.
  void SetUp() override {
    AddEnglishLanguage(dir);
    ASSERT_TRUE(WriteWholeFile(dir / "langs\\German.ini", kGerman));
    ASSERT_TRUE(WriteWholeFile(dir / "config.ini", "[VideoAPP_Form]\r\nLanguageFile=English.ini\r\n"));
    ResetLanguageTexts();
    InitGlobals(dir.Path());
    ASSERT_TRUE(ReadLanguageFile());
    WriteLanguageFile();  // every key present, so switching back restores every English text
    oldMessage = ShowLanguageMessage;
    ShowLanguageMessage = RecordMessage;
    Messages.clear();
  }
  void TearDown() override {
    ShowLanguageMessage = oldMessage;
    ResetLanguageTexts();
  }
  // Reads config.ini back from disk; the default "?" keeps a missing key apart from any file name.
  std::string ConfigLanguage() const { return TIniFile(ConfigIniFile).ReadString("VideoAPP_Form", "LanguageFile", "?"); }
};

}  // namespace

TEST_F(LanguageSwitch, GoodFileBecomesTheLanguage) {
  // Taken before the switch, so the switch back to English can be checked against it.
  const std::string englishOpen = IDS_MAIN_BUTTON_Open;
  ASSERT_TRUE(SwitchLanguageFile(dir / "langs\\German.ini"));
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(ConfigLanguage(), "German.ini");
  EXPECT_EQ(LanguageFile, dir / "langs\\German.ini");
  EXPECT_EQ(IDS_MAIN_BUTTON_Open, "Oeffnen");
  EXPECT_EQ(IDS_MAIN_MENUITEM_About, "Ueber");
  // One each: ".avs" under VideoAPP_AVSExt and "Videos" under VideoAPP_Filters in kGerman.
  EXPECT_EQ(AVSExtList.Count(), 1);
  EXPECT_EQ(FilterList.Count(), 1);
  // And back again.
  ASSERT_TRUE(SwitchLanguageFile(dir / "langs\\English.ini"));
  EXPECT_EQ(ConfigLanguage(), "English.ini");
  EXPECT_EQ(IDS_MAIN_BUTTON_Open, englishOpen);
}

// A broken or missing file changes nothing, and what is wrong with it is said in the language that
// stays: English, then German.
TEST_F(LanguageSwitch, BrokenFileChangesNothing) {
  struct TCase {
    const char* Name;
    std::string Source;  // empty: the file does not exist
    const char* German;  // what the German texts say after the file's path
  };
  const TCase cases[] = {{"no_filters.ini", DataFile("no_filters.ini"), "\" ohne Filter [VideoAPP_Filters]."},
                         {"no_avsext.ini", DataFile("no_avsext.ini"), "\" ohne [VideoAPP_AVSExt]."},
                         {"missing.ini", "", "\" fehlt."}};
  // Every broken case is tried under both languages; the switch that opens each round must
  // succeed, so the snapshot below is of that language.
  for (const char* language : {"English.ini", "German.ini"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(SwitchLanguageFile(dir / (std::string("langs\\") + language)));
    // The first letter is enough to tell the two apart: 'G' only for German.ini.
    const bool german = language[0] == 'G';
    // What each failed switch must leave exactly as it is: file, text and list sizes.
    const std::string file = LanguageFile, open = IDS_MAIN_BUTTON_Open;
    const int exts = AVSExtList.Count(), filters = FilterList.Count();
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      Messages.clear();
      const std::string target = dir / (std::string("langs\\") + c.Name);
      // An empty Source copies nothing, so missing.ini stays absent.
      if (!c.Source.empty()) { ASSERT_TRUE(CopyFileA(c.Source.c_str(), target.c_str(), FALSE)); }
      EXPECT_FALSE(SwitchLanguageFile(target));
      ASSERT_EQ(Messages.size(), 1u);
      // German messages are compared whole; English ones only by their start.
      if (german)
        EXPECT_EQ(Messages[0], "Sprachdatei \"" + target + c.German);
      else
        EXPECT_EQ(Messages[0].rfind("The language file \"" + target + "\"", 0), 0u) << Messages[0];
      EXPECT_EQ(ConfigLanguage(), language);
      EXPECT_EQ(LanguageFile, file);
      EXPECT_EQ(IDS_MAIN_BUTTON_Open, open);
      EXPECT_EQ(AVSExtList.Count(), exts);
      EXPECT_EQ(FilterList.Count(), filters);
      // Only the missing case is checked here: the failed switch must not have created the file.
      EXPECT_FALSE(c.Source.empty() && GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES)
          << "a missing file must not be created";
      if (!c.Source.empty()) DeleteFileA(target.c_str());
    }
  }
}
