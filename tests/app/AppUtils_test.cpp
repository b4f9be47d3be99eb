/*
 * Pins down the small text, time and file helpers of the program with table-driven cases. Time
 * texts are turned into milliseconds and back, strings are split, open-dialog filter strings are
 * built, file names are judged valid with a reason, names are swapped inside a path, and sizes and
 * deletions are checked in a scratch folder. Each table pairs an input with its exact expected
 * result, and each failure message names the input, so a broken row shows at once.
 */
#include "AppUtils.h"

#include <gtest/gtest.h>

#include "FileUtils.h"
#include "MultiLanguages.h"
#include "TempDir.h"

// Hours are not wrapped at 24 and take as many digits as they need, while minutes and seconds pad
// to two and milliseconds to three: 3723004 is 3600000 + 120000 + 3000 + 4, written as
// 1:02:03.004.
TEST(MillisecondsToTimeText, WritesHoursMinutesSecondsAndMilliseconds)
{
    struct Case { int64_t ms; const char* text; };
    const Case cases[] = {
        {0, "0:00:00.000"},           {999, "0:00:00.999"},          {1000, "0:00:01.000"},
        {60000, "0:01:00.000"},       {3723004, "1:02:03.004"},      {86399999, "23:59:59.999"},
        {360000000, "100:00:00.000"}, {720000000, "200:00:00.000"},
        // Each negative part carries its own sign before its padded digits.
        {-3723004, "-1:-02:-03.-004"},
        // Hours beyond 32 bits are written as they are, not wrapped.
        {int64_t(4294967296) * 3600000, "4294967296:00:00.000"},
    };
    for (const Case& c : cases) EXPECT_EQ(MillisecondsToTimeText(c.ms), c.text) << c.ms;
}

// Each step divides with truncation toward zero, so a negative input gives negative parts: -61001
// splits into 0 h, -1 min (-60000), -1 s (-1000) and -1 ms.
TEST(SplitMilliseconds, TruncatesTowardZero)
{
    struct Case { int64_t ms; int32_t h, m, s, z; };
    const Case cases[] = {{3723004, 1, 2, 3, 4}, {59999, 0, 0, 59, 999}, {-61001, 0, -1, -1, -1}};
    for (const Case& c : cases) {
        int32_t h, m, s, z;
        SplitMilliseconds(c.ms, h, m, s, z);
        EXPECT_EQ(h, c.h) << c.ms;
        EXPECT_EQ(m, c.m) << c.ms;
        EXPECT_EQ(s, c.s) << c.ms;
        EXPECT_EQ(z, c.z) << c.ms;
    }
}

TEST(TimeTextToMilliseconds, AcceptsTheSixShapes)
{
    struct Case { const char* text; int64_t ms; };
    // The shapes are h:m:s.z, m:s.z, s.z, s, m:s and h:m:s; for example "2:03.004" is 2*60000 +
    // 3*1000 + 4 = 123004, and "0:00:01.2000" is 1000 + 2000 = 3000 because the digits after the
    // dot count whole milliseconds.
    const Case cases[] = {
        {"1:02:03.004", 3723004}, {"2:03.004", 123004}, {"3.25", 3025},   {"45", 45000},
        {"2:03", 123000},         {"1:02:03", 3723000}, {"0:00:00.000", 0},
        // The part after the dot counts milliseconds; parts are not range-checked; empty parts are 0.
        {"1.5", 1005},            {"1.500", 1500},      {"0:00:01.2000", 3000},
        {"0:75:00", 4500000},     {":5", 5000},         {".5", 5},        {"::.", 0},
        // The profile limit itself.
        {"200:00:00.000", 720000000},
        // Sums are formed in 64 bits: this is 1194 hours, not 0:57:12.704.
        {"1194:00:00", int64_t(1194) * 3600000},
        {"596:31:23.648", int64_t(2147483648)},
        // A part longer than 32 bits counts as the largest 32-bit value, far beyond any limit.
        {"99999999999:00:00", int64_t(2147483647) * 3600000},
        {"0:00:00.99999999999", 2147483647},
    };
    // The input is streamed into the message so that a failing row names its own text.
    for (const Case& c : cases) EXPECT_EQ(TimeTextToMilliseconds(c.text), c.ms) << c.text;
}

// Every refused text gives -1: blanks at either end, a sign, more than two colons, two dots, a dot
// before a colon, or any character other than digits, colons and a dot.
TEST(TimeTextToMilliseconds, RefusesEveryOtherText)
{
    const char* const texts[] = {"", " 1:02:03", "1:02:03 ", "-5", "+5", "1.5:3", "1:2:3:4", "1.2.3", "a",
                                 "1,5", "1:02:03.004.5", "0x10", "1:2.3:4"};
    for (const char* text : texts) EXPECT_EQ(TimeTextToMilliseconds(text), -1) << '"' << text << '"';
}

// Each text must still compare above the limit, so no overlong text can wrap back into range:
// "1193:02:47.296" is 4294800000 + 120000 + 47296 = 4294967296 ms, which a 32-bit sum would turn
// into 0.
TEST(TimeTextToMilliseconds, EverythingAboveTheProfileLimitStaysAboveIt)
{
    const char* const texts[] = {"200:00:00.001", "1194:00:00", "1193:02:47.296", "4294967:00:00", "0:4294967295:00",
                                 "99999999999999999999"};
    for (const char* text : texts) EXPECT_GT(TimeTextToMilliseconds(text), MaxProfileTimeMilliseconds) << text;
}

// The same texts go through every character test. The empty text fails all of them, and with no
// colon at all any dot counts as one after the last colon ("1.2" gives true).
TEST(TimeTextPieces, CharacterTestsAndCounts)
{
    struct Case { const char* text; bool time, digitsDots, digits, digitsColons, dotAfterColon; int colons; };
    const Case cases[] = {
        {"", false, false, false, false, false, 0},    {"12", true, true, true, true, false, 0},
        {"1.2", true, true, false, false, true, 0},    {"1:2", true, false, false, true, false, 1},
        {"1:2.3", true, false, false, false, true, 1}, {"1.2:3", true, false, false, false, false, 1},
        {"1 2", false, false, false, false, false, 0}, {"1:2:3", true, false, false, true, false, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTimeChars(c.text), c.time) << c.text;
        EXPECT_EQ(IsDigitsAndDots(c.text), c.digitsDots) << c.text;
        EXPECT_EQ(IsDigitsOnly(c.text), c.digits) << c.text;
        EXPECT_EQ(IsDigitsAndColons(c.text), c.digitsColons) << c.text;
        EXPECT_EQ(IsDotAfterLastColon(c.text), c.dotAfterColon) << c.text;
        EXPECT_EQ(CountOccurrences(c.text, ":"), c.colons) << c.text;
    }
}

// The encoder's hh:mm:ss.ff form is read with fractions of a millisecond rounded half to even. A
// non-numeric hour counts as 0 ("x:01:00" gives 60000), and a text of only two parts, or one with
// unreadable seconds, gives 0.
TEST(DurationToMilliseconds, ReadsTheEncodersDurations)
{
    struct Case { const char* text; int64_t ms; };
    const Case cases[] = {
        {"00:01:23.45", 83450}, {"00:00:10.5", 10500}, {"1:02:03.004", 3723004}, {"02:00:00.00", 7200000},
        {"00:00:00.0005", 0},   {"00:00:00.0015", 2},  // halves go to the even neighbour
        {"x:01:00", 60000},     {"00:00:abc", 0},      {"1194:00:00.00", int64_t(1194) * 3600000},
        {"01:23.45", 0},        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DurationToMilliseconds(c.text), c.ms) << c.text;
}

// A text with n separators always yields n+1 pieces, so the empty text gives one empty piece and
// ":" gives two.
TEST(SplitString, KeepsEmptyPieces)
{
    struct Case { const char* text; std::vector<std::string> pieces; };
    const Case cases[] = {
        {"a:b:c", {"a", "b", "c"}}, {"abc", {"abc"}}, {"a::b", {"a", "", "b"}},
        {"a:", {"a", ""}},          {":", {"", ""}},  {"", {""}},
    };
    for (const Case& c : cases) {
        const TStringList list = SplitString(c.text, ':');
        EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), c.pieces) << c.text;
    }
}

// Each "name=patterns" line becomes "name|patterns", and the all-files entry is appended last. The
// texts are reset before the test so the English default is used, and reset after it because the
// test overwrites that text.
TEST(BuildFilterString, JoinsNamesAndPatternsAndEndsWithAllFiles)
{
    ResetLanguageTexts();
    TStringList list;
    EXPECT_EQ(BuildFilterString(list), "All Files|*.*");
    list.Add("Video=*.avi;*.mpg");
    list.Add("Audio=*.mp3");
    EXPECT_EQ(BuildFilterString(list), "Video|*.avi;*.mpg|Audio|*.mp3|All Files|*.*");
    // A repeated name yields the first line's pattern.
    list.Add("video=*.mkv");
    EXPECT_EQ(BuildFilterString(list), "Video|*.avi;*.mpg|Audio|*.mp3|video|*.avi;*.mpg|All Files|*.*");
    // Changing the language text changes the last entry, so the entry is read from the text at
    // each call.
    IDS_FILEINFORMATION_LABEL_AllFile = "Alle Dateien";
    TStringList one;
    one.Add("V=*.avi");
    EXPECT_EQ(BuildFilterString(one), "V|*.avi|Alle Dateien|*.*");
    ResetLanguageTexts();
}

TEST(IsValidFileName, RefusesEmptyNamesAndTheNineReservedCharacters)
{
    struct Case { const char* name; bool valid; };
    const Case cases[] = {
        {"Fast", true},   {"My best profile", true}, {"a.b", true},   {" ", true},
        {"", false},      {"a/b", false},            {"a?", false},   {"a\\b", false}, {"a:b", false},
        {"*", false},     {"a\"b", false},           {"<a", false},   {"a>", false},   {"a|b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidFileName(c.name), c.valid) << c.name;
    // An empty set of characters matches nothing.
    EXPECT_FALSE(ContainsAnyChar("abc", ""));
    EXPECT_TRUE(ContainsAnyChar("abc", "xc"));
}

// Windows opens a device, not a file, under these names: with any extension (the name ends at its first
// dot), in any case, with blanks before the dot and dots or blanks at the end. Names that only begin
// or end like one are files.
TEST(IsValidFileName, RefusesTheDevicesNames)
{
    const char* const devices[] = {"CON", "con", "Con.mpo", "PRN", "prn.txt", "AUX", "aux.avo", "NUL", "nul.tar.gz",
                                   "COM1", "com5.mp3", "COM9", "LPT1", "lpt3.avi", "LPT9", "CON .txt", "NUL.",
                                   "aux ", "COM1. .", "Lpt2.", "CoN.Mpo"};
    for (const char* name : devices) EXPECT_FALSE(IsValidFileName(name)) << name;
    // Only the digits 1 to 9 make a device of COM and LPT, so COM0 and COM10 are files. "x.CON"
    // and ".con" are files as well, since the part before the first dot is "x" or empty.
    const char* const files[] = {"CONSOLE", "Conrad", "icon", "NULL", "auxiliary.mpo", "COM", "COM0", "COM10",
                                 "LPT", "LPT0", "LPT10", "COMA", "PRN1", "my con", ".con", "con_1", "nul-profile.mpo",
                                 "x.CON", "a.nul.b", "COM 1", " PRN"};
    for (const char* name : files) EXPECT_TRUE(IsValidFileName(name)) << name;
}

// A refused name is refused for its fault, which the message then names: a character no name may hold
// (or nothing but dots, or nothing), or a device's name, which holds none of those characters.
TEST(IsValidFileName, TellsWhyANameIsRefused)
{
    struct Case { const char* name; TFileNameFault fault; };
    const Case cases[] = {
        {"Fast", TFileNameFault::None},        {"NULL", TFileNameFault::None},          {"my con", TFileNameFault::None},
        {"", TFileNameFault::Invalid},         {"..", TFileNameFault::Invalid},         {"a|b", TFileNameFault::Invalid},
        {"con?", TFileNameFault::Invalid},     {"nul:", TFileNameFault::Invalid},       {"CON", TFileNameFault::DeviceName},
        {"nul", TFileNameFault::DeviceName},   {"Nul.txt", TFileNameFault::DeviceName}, {"AUX .mpo", TFileNameFault::DeviceName},
        {"prn.", TFileNameFault::DeviceName},  {"COM1", TFileNameFault::DeviceName},    {"lpt9.tar.gz", TFileNameFault::DeviceName},
        {"COM0", TFileNameFault::None},        {"LPT10", TFileNameFault::None},
    };
    // A forbidden character outranks a device name, so "con?" and "nul:" report Invalid rather
    // than DeviceName.
    for (const Case& c : cases) EXPECT_EQ(int(FileNameFault(c.name)), int(c.fault)) << '"' << c.name << '"';
}

TEST(IsValidFileName, RefusesTheFolderItselfAndItsParent)
{
    // A name made only of dots is refused, while a dot at either end or in the middle of other
    // characters is allowed.
    for (const char* name : {"", ".", "..", "..."}) EXPECT_FALSE(IsValidFileName(name)) << "'" << name << "'";
    for (const char* name : {"..x", "x..", "a..b", ".hidden", "x."}) EXPECT_TRUE(IsValidFileName(name)) << name;
}

TEST(ReplaceFileName, KeepsFolderAndExtension)
{
    struct Case { const char* path; const char* name; const char* result; };
    const Case cases[] = {
        {"C:\\p\\old.avo", "new", "C:\\p\\new.avo"},
        {"C:\\p\\old", "new", "C:\\p\\new"},
        {"C:\\p.d\\old", "new", "C:\\p.d\\new"},
        {"old.tar.avo", "new", "new.avo"},
    };
    // Only the text after the last dot of the file name is kept as the extension, so "old.tar.avo"
    // becomes "new.avo" and drops ".tar". The dot in the folder "p.d" is never taken as an
    // extension.
    for (const Case& c : cases) EXPECT_EQ(ReplaceFileName(c.path, c.name), c.result) << c.path;
}

TEST(FileSizes, SizeOfTheFirstMatchAndDeletingEmptyFiles)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileText(dir / "five.bin", "12345"));
    ASSERT_TRUE(WriteFileText(dir / "empty.bin", ""));
    EXPECT_EQ(GetFileSize64(dir / "five.bin"), 5);
    EXPECT_EQ(GetFileSize64(dir / "empty.bin"), 0);
    // The size is that of the first file the pattern matches; "f*.bin" matches only five.bin here,
    // so it yields 5, and a missing file yields -1.
    EXPECT_EQ(GetFileSize64(dir / "f*.bin"), 5);
    EXPECT_EQ(GetFileSize64(dir / "missing.bin"), -1);

    // The function returns true only when it removed a file of zero length: a file with content
    // stays, and a second call on the removed file returns false.
    EXPECT_FALSE(DeleteFileIfEmpty(dir / "five.bin"));
    EXPECT_TRUE(FileExists(dir / "five.bin"));
    EXPECT_TRUE(DeleteFileIfEmpty(dir / "empty.bin"));
    EXPECT_FALSE(FileExists(dir / "empty.bin"));
    EXPECT_FALSE(DeleteFileIfEmpty(dir / "empty.bin"));
}
