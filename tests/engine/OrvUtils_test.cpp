/*
 * These tests cover a set of small helpers. One pair strips a path to its file name and encodes
 * line breaks as "#13" and back; another adds a trailing backslash only when it is missing.
 * Begin/EndWaitCursor share a depth counter that decides between the hourglass and the default
 * cursor. GetShellFolder is checked against real values written under the current user's Shell
 * Folders key, which are deleted afterwards. ShutdownComputer is driven through the shared
 * PowerApi table, whose functions PowerLog swaps for recorders, so no real power call is made.
 */
#include "OrvUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include "Cursor.h"

TEST(ExtractFileNameOnly, DropsFolderAndLastExtension)
{
    struct Case { const char* in; const char* out; };
    // Only the last extension goes, and a drive prefix without a backslash counts as folder. A
    // path ending in a backslash, or a name that is only an extension, gives empty text.
    for (const Case& c : {Case{"C:\\a.b\\file", "file"}, {"C:\\a\\file.tar.gz", "file.tar"}, {"name", "name"},
                          {"English.ini", "English"}, {"D:x.y", "x"}, {"C:\\dir\\", ""}, {".ini", ""}})
        EXPECT_EQ(ExtractFileNameOnly(c.in), c.out) << c.in;
}

TEST(TranslateLineBreaks, EncodesEveryBreakAndDecodesToCrLf)
{
    // Each of CRLF, LF and CR becomes one "#13", and the surrounding spaces are trimmed first.
    EXPECT_EQ(TranslateLineBreaks(" a\r\nb\nc\rd ", false), "a#13b#13c#13d");
    // Decoding trims tabs and spaces, then turns every "#13" into CRLF, so a trailing "#13" leaves
    // a trailing break.
    EXPECT_EQ(TranslateLineBreaks("\t a#13b#13 ", true), "a\r\nb\r\n");
    const std::string text = "Line one\r\nLine two\r\n\r\nLine four";
    // A text with no blanks at either end survives encoding and decoding unchanged.
    EXPECT_EQ(TranslateLineBreaks(TranslateLineBreaks(text, false), true), text);
}

TEST(AddTrailingBackslash, AddsOnlyWhenMissing)
{
    EXPECT_EQ(AddTrailingBackslash("C:\\x"), "C:\\x\\");
    EXPECT_EQ(AddTrailingBackslash("C:\\x\\"), "C:\\x\\");
    // An empty path gives a lone backslash.
    EXPECT_EQ(AddTrailingBackslash(""), "\\");
}

TEST(WaitCursor, NestsAndIgnoresExtraEnds)
{
    BeginWaitCursor();
    BeginWaitCursor();
    EndWaitCursor();
    // The hourglass stays until every Begin has its End.
    EXPECT_EQ(ScreenCursor, crHourGlass);
    EndWaitCursor();
    EXPECT_EQ(ScreenCursor, crDefault);
    // An End without a Begin keeps the depth at 0 and the cursor at default.
    EndWaitCursor();
    EXPECT_EQ(WaitCursorDepth(), 0);
    EXPECT_EQ(ScreenCursor, crDefault);
}

TEST(GetShellFolder, MissingAndWrongTypedValuesGiveEmptyText)
{
    const char* key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    HKEY h;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), ERROR_SUCCESS);
    const DWORD number = 7;
    RegSetValueExA(h, "OrvaneTestNumber", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    // The size 8 covers the seven characters plus the terminating zero.
    RegSetValueExA(h, "OrvaneTestText", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\Docs"), 8);
    // A value that is not text gives empty text, as a missing value does.
    EXPECT_EQ(GetShellFolder("OrvaneTestNumber"), "");
    EXPECT_EQ(GetShellFolder("OrvaneTestText"), "C:\\Docs");
    EXPECT_EQ(GetShellFolder("OrvaneNoSuchValue"), "");
    // The values are removed but the key is left in place.
    RegDeleteValueA(h, "OrvaneTestNumber");
    RegDeleteValueA(h, "OrvaneTestText");
    RegCloseKey(h);
}

namespace {

// Records the power calls instead of making them.
struct PowerLog {
    std::vector<std::string> calls;
    // This is what the recorded SetPrivilege returns, so a test can refuse the privilege.
    bool privilegeGranted = true;

    PowerLog()
    {
        // PowerApi is shared by all callers, so this replaces every call for as long as the object
        // lives.
        TPowerApi& api = PowerApi();
        api.SetPrivilege = [this](HANDLE, const std::string& name, bool enable) {
            calls.push_back((enable ? "enable " : "disable ") + name);
            return privilegeGranted;
        };
        api.TerminateApplication = [this] { calls.push_back("terminate"); };
        api.ExitSession = [this](UINT flags) { calls.push_back("exit " + std::to_string(flags)); };
        api.SetPowerState = [this](bool suspend, bool force) {
            calls.push_back(std::string("power ") + (suspend ? "suspend" : "hibernate") + (force ? " force" : ""));
        };
    }
    // The real functions come back on destruction, which is why each case makes its own PowerLog.
    ~PowerLog() { ResetPowerApi(); }
};

}  // namespace

TEST(ShutdownComputer, MapsEachActionToItsSystemCall)
{
    const std::string on = "enable SeShutdownPrivilege", off = "disable SeShutdownPrivilege";
    struct Case { int action; std::vector<std::string> calls; };
    // Action codes 0 to 5 each map to one call. Each call except closing the program and logging
    // off is wrapped in enabling and then disabling the shutdown privilege. Any other code, 6 or
    // -1, makes no call at all.
    const Case cases[] = {
        {0, {"terminate"}},
        {1, {on, "exit " + std::to_string(EWX_SHUTDOWN | EWX_POWEROFF), off}},
        {2, {"exit " + std::to_string(EWX_LOGOFF)}},  // logging off needs no privilege
        {3, {on, "exit " + std::to_string(EWX_REBOOT), off}},
        {4, {on, "power hibernate", off}},
        {5, {on, "power suspend", off}},
        {6, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        PowerLog log;
        ShutdownComputer(c.action);
        EXPECT_EQ(log.calls, c.calls) << "action " << c.action;
    }
}

// Closing the program and logging off still happen; the power actions, which need it, do not.
TEST(ShutdownComputer, WithoutThePrivilegeOnlyClosingTheProgramAndLoggingOffHappen)
{
    const std::vector<std::string> refused = {"enable SeShutdownPrivilege"};
    // A refused enable is the only call recorded; no disable follows it.
    const std::vector<std::string> expected[] = {
        {"terminate"}, refused, {"exit " + std::to_string(EWX_LOGOFF)}, refused, refused, refused};
    for (int action = 0; action <= 5; ++action) {
        PowerLog log;
        log.privilegeGranted = false;
        ShutdownComputer(action);
        EXPECT_EQ(log.calls, expected[action]) << action;
    }
}

TEST(SetProcessPrivilege, UnknownPrivilegeFails)
{
    // An unknown privilege name gives false before any change is made, with a null token handle.
    EXPECT_FALSE(SetProcessPrivilege(nullptr, "SeNoSuchPrivilegeAtAll", true));
}
