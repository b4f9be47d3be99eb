/*
 * Tests the startup globals and the options file. InitGlobals derives every path from the program
 * folder and from the language file named in config.ini. LoadOptions and SaveOptions then read and
 * write options.ini at the path those globals hold, so each test calls InitGlobals first. The
 * globals are shared state, so one case's values carry into the next unless a load replaces them.
 */
#include "globals.h"

#include <gtest/gtest.h>

#include "FileUtils.h"
#include "IniFile.h"
#include "OrvUtils.h"
#include "TempDir.h"

namespace {

// One row per config state: the language file expected, plus the profile folder and help file
// built from it, each under dir/langs\.
struct PathCase {
    const char* languageFile;  // value stored in config.ini, or nullptr for no config.ini
    const char* language;
    const char* profileDir;
    const char* helpFile;
};

}  // namespace

TEST(InitGlobals, BuildsEveryPathFromTheProgramFolderAndTheLanguageFile)
{
    // With no config.ini the language falls back to English.ini. The help file drops the extension
    // ("German" stays "German_help.chm"), while the profile folder drops the last four characters
    // ("German" gives "Ge_Profile\").
    const PathCase cases[] = {
        {nullptr, "English.ini", "English_Profile\\", "English_help.chm"},
        {"English.ini", "English.ini", "English_Profile\\", "English_help.chm"},
        {"Deutsch.ini", "Deutsch.ini", "Deutsch_Profile\\", "Deutsch_help.chm"},
        // The last four characters go whatever they are.
        {"German", "German", "Ge_Profile\\", "German_help.chm"},
        {"Fr.lang.ini", "Fr.lang.ini", "Fr.lang_Profile\\", "Fr.lang_help.chm"},
    };
    for (const PathCase& c : cases) {
        TempDir dir;
        // Each case gets a fresh TempDir, so config.ini exists only when the row names a language
        // file.
        if (c.languageFile) TIniFile(dir / "config.ini").WriteString("VideoAPP_Form", "LanguageFile", c.languageFile);
        InitGlobals(dir.Path());
        EXPECT_EQ(ExeDir, dir.Path());
        EXPECT_EQ(ConfigIniFile, dir / "config.ini");
        EXPECT_EQ(OptionsIniFile, dir / "options.ini");
        EXPECT_EQ(LangsDir, dir / "langs\\");
        EXPECT_EQ(SkinsDir, dir / "skins\\");
        EXPECT_EQ(LanguageFile, dir / "langs\\" + c.language);
        EXPECT_EQ(Options.ProfileDir, dir / "langs\\" + c.profileDir);
        EXPECT_EQ(HelpFile, dir / "langs\\" + c.helpFile);
        // For the row without a language file, this asserts that InitGlobals created no
        // config.ini.
        EXPECT_FALSE(FileExists(dir / "config.ini") && !c.languageFile) << "InitGlobals writes nothing";
    }
    // A folder given without its closing backslash still yields ExeDir with one, matching
    // TempDir's form.
    TempDir noSlash;
    std::string path = noSlash.Path();
    path.pop_back();
    InitGlobals(path);
    EXPECT_EQ(ExeDir, noSlash.Path());
}

TEST(Options, FirstLoadWritesTheDefaultsInOrder)
{
    TempDir dir;
    InitGlobals(dir.Path());
    LoadOptions();
    std::string text;
    ASSERT_TRUE(ReadFileText(dir / "options.ini", text));
    // The exact bytes of a first save: the section name, CRLF line ends, the keys in this order,
    // and LastOutputOpenDir defaulting to the shell's Personal folder. EncoderPath is not written,
    // though it has a default.
    const std::string expected = "[Orvaneoptions]\r\nOutputFormat=0\r\nLastInputOpenDir=\r\nLastOutputOpenDir=" +
                                 GetShellFolder("Personal") +
                                 "\r\nPriority=1\r\nShutdownFlag=1\r\nDeleteFileAfterProcessing=0\r\n"
                                 "ShutdownWindowsWhenDone=0\r\nShowWindow=1\r\nUseDirectShow=0\r\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(Options.EncoderPath, "avcore.dll");
    EXPECT_EQ(Options.Priority, 1);
    EXPECT_TRUE(Options.ShowWindow);
}

TEST(Options, StoredValuesAreReadAsTheFileHoldsThem)
{
    TempDir dir;
    InitGlobals(dir.Path());
    // The section name in other letter case is still read. "yes" is not a number, the spaces
    // around the folder are trimmed, and DeleteFileAfterProcessing=2 is read as a set flag.
    ASSERT_TRUE(WriteFileText(dir / "options.ini",
                              "[orvaneOPTIONS]\r\nOutputFormat=15\r\nPriority=2\r\nShutdownFlag=5\r\n"
                              "DeleteFileAfterProcessing=2\r\nShowWindow=0\r\nUseDirectShow=yes\r\n"
                              "LastOutputOpenDir= D:\\Out \r\n"));
    LoadOptions();
    EXPECT_EQ(Options.OutputFormat, 15);
    EXPECT_EQ(Options.Priority, 2);
    EXPECT_EQ(Options.ShutdownFlag, 5);
    EXPECT_TRUE(Options.DeleteFileAfterProcessing);
    EXPECT_FALSE(Options.ShowWindow);
    EXPECT_FALSE(Options.UseDirectShow) << "text that is no number keeps the default";
    EXPECT_FALSE(Options.ShutdownWindowsWhenDone) << "a missing key keeps the default";
    EXPECT_EQ(Options.LastOutputOpenDir, "D:\\Out");
    SaveOptions();
    // After a save the flag holds 1, not the 2 it was read from.
    EXPECT_TRUE(TIniFile(dir / "options.ini").ReadString("Orvaneoptions", "DeleteFileAfterProcessing", "") == "1");
}

TEST(Options, ANumberOutsideItsChoicesReadsAsItsDefault)
{
    // Each number option names one of a list's items (formats 0..15, priorities 0..3, actions 0..5);
    // any other number, of whatever low byte, is no item and leaves the default.
    struct Case {
        const char* key;
        const char* stored;
        // A pointer to member lets one loop set and read each uint8_t option.
        uint8_t TOptions::*field;
        int expected;
    };
    const Case cases[] = {
        {"OutputFormat", "-1", &TOptions::OutputFormat, 0},   {"OutputFormat", "16", &TOptions::OutputFormat, 0},
        {"OutputFormat", "300", &TOptions::OutputFormat, 0},  {"OutputFormat", "257", &TOptions::OutputFormat, 0},
        {"OutputFormat", "15", &TOptions::OutputFormat, 15},  {"OutputFormat", "0", &TOptions::OutputFormat, 0},
        {"Priority", "-1", &TOptions::Priority, 1},           {"Priority", "4", &TOptions::Priority, 1},
        {"Priority", "259", &TOptions::Priority, 1},          {"Priority", "3", &TOptions::Priority, 3},
        {"Priority", "0", &TOptions::Priority, 0},            {"ShutdownFlag", "6", &TOptions::ShutdownFlag, 1},
        {"ShutdownFlag", "-2", &TOptions::ShutdownFlag, 1},   {"ShutdownFlag", "261", &TOptions::ShutdownFlag, 1},
        {"ShutdownFlag", "5", &TOptions::ShutdownFlag, 5},    {"ShutdownFlag", "0", &TOptions::ShutdownFlag, 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        InitGlobals(dir.Path());
        ASSERT_TRUE(WriteFileText(dir / "options.ini", std::string("[Orvaneoptions]\r\n") + c.key + "=" + c.stored + "\r\n"));
        // 99 is set before the load, so a passing case proves the load wrote the default. For
        // example, "257" has low byte 1 yet still reads as 0 for OutputFormat.
        Options.*c.field = 99;  // whatever the last load left
        LoadOptions();
        EXPECT_EQ(int(Options.*c.field), c.expected) << c.key << "=" << c.stored;
        // The read value goes back to the file as it is, so the damage does not outlive the next save.
        SaveOptions();
        // Using -100 as the fallback shows the key really was written back.
        EXPECT_EQ(TIniFile(dir / "options.ini").ReadInteger("Orvaneoptions", c.key, -100), c.expected);
    }
    // A flag keeps "any number other than 0 is set".
    for (const char* stored : {"-1", "2", "256"}) {
        TempDir dir;
        InitGlobals(dir.Path());
        ASSERT_TRUE(WriteFileText(dir / "options.ini", std::string("[Orvaneoptions]\r\nUseDirectShow=") + stored + "\r\n"));
        LoadOptions();
        EXPECT_TRUE(Options.UseDirectShow) << stored;
    }
}

TEST(Options, SavingIntoAMissingFolderRaises)
{
    TempDir dir;
    // The folder "gone\" is never made. A first load writes the defaults, that write fails, and
    // the exception names the full path.
    InitGlobals(dir / "gone\\");
    try {
        LoadOptions();
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + dir / "gone\\options.ini");
    }
}
