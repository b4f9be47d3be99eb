/*
 * Checks the conversion core's standalone helpers one by one. These are the encoder command line
 * and its option additions, profile file paths and output extensions, output naming and text
 * formatting, the DirectShow choice and script, the output length margin, the shutdown countdown
 * and the language texts. Many helpers read globals such as Options, AVSExtList, TGPSettings,
 * ExeDir and the IDS_ texts. Each test sets the globals it relies on before calling, and some put
 * them back afterwards so later tests start from known values. Most tests walk a table of cases
 * and tag each failure with the case's input.
 */
#include "ConversionCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ConversionTexts.h"
#include "Errors.h"
#include "FileUtils.h"
#include "MultiLanguages.h"
#include "OptionDetails.h"
#include "Settings.h"
#include "profiles.h"
#include "TempDir.h"

namespace {

// What the option builder gives for a missing AVI profile (the format's defaults).
const std::string DefaultAviOptions = "-y -f avi -vcodec msmpeg4 -b 1080k -r 25 -acodec mp3 -ac 2 -ab 96 -ar 22050 ";

// One command line case; name becomes the test's suffix through the instantiation's name
// generator, so each name must be unique and usable as an identifier.
struct CommandLineCase {
    const char* name;
    std::string encoder, input, options, output;
    std::string expected;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, IsJoinedPieceByPiece)
{
    const CommandLineCase& c = GetParam();
    // The expected lines show the layout: the quoted encoder, then " -p 4730615 -i ", then the
    // quoted input and a space, then the options as given with their own trailing space, then one
    // more space and the quoted output, which is why two spaces come before the output.
    EXPECT_EQ(c.expected, BuildEncoderCommandLine(c.encoder, c.input, c.options, c.output));
}

// The encoder path holds a space, so the quotes around it are what keep it one argument in the
// expected lines.
const std::string Encoder = "C:\\Program Files\\Orvane\\avcore.dll";
const std::string Q = "\"";

// The cases trace the option additions: an ac3 string with "-ac 5:1" and no "-ab" gets "-ab 256 "
// put just before "-ac 5:1", one that already has "-ab" is left alone, and "-vcodec ffvhuff " gets
// "-strict -2 " after it; percent signs in any piece pass through untouched.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"DefaultAvi", Encoder, "C:\\in\\movie.mpg", DefaultAviOptions, "D:\\out\\movie.avi",
                        "\"C:\\Program Files\\Orvane\\avcore.dll\" -p 4730615 -i \"C:\\in\\movie.mpg\" "
                        "-y -f avi -vcodec msmpeg4 -b 1080k -r 25 -acodec mp3 -ac 2 -ab 96 -ar 22050  "
                        "\"D:\\out\\movie.avi\""},
        CommandLineCase{"Ac3FiveOneGetsBitrate", Encoder, "C:\\in\\a.vob", "-y -f ac3 -vn -acodec ac3 -ac 5:1 -ar 48000 ",
                        "D:\\a.ac3",
                        Q + Encoder + Q + " -p 4730615 -i \"C:\\in\\a.vob\" -y -f ac3 -vn -acodec ac3 -ab 256 -ac 5:1 "
                                          "-ar 48000  \"D:\\a.ac3\""},
        CommandLineCase{"Ac3FiveOneWithBitrateStays", Encoder, "C:\\a.vob",
                        "-y -f ac3 -vn -acodec ac3 -ac 5:1 -ar 48000 -ab 384 ", "D:\\a.ac3",
                        Q + Encoder + Q + " -p 4730615 -i \"C:\\a.vob\" -y -f ac3 -vn -acodec ac3 -ac 5:1 -ar 48000 "
                                          "-ab 384  \"D:\\a.ac3\""},
        CommandLineCase{"StereoAc3Stays", Encoder, "C:\\a.vob", "-y -f ac3 -vn -acodec ac3 -ac 2 -ar 48000 ",
                        "D:\\a.ac3",
                        Q + Encoder + Q + " -p 4730615 -i \"C:\\a.vob\" -y -f ac3 -vn -acodec ac3 -ac 2 -ar 48000  "
                                          "\"D:\\a.ac3\""},
        CommandLineCase{"Ffvhuff", Encoder, "C:\\a.mpg", "-y -f avi -vcodec ffvhuff -r 25 -acodec pcm_s16le ",
                        "D:\\a.avi",
                        Q + Encoder + Q + " -p 4730615 -i \"C:\\a.mpg\" -y -f avi -vcodec ffvhuff -strict -2 -r 25 "
                                          "-acodec pcm_s16le  \"D:\\a.avi\""},
        CommandLineCase{"PercentInPaths", "C:\\100% sure\\avcore.dll", "C:\\50%s off\\%d.mpg", DefaultAviOptions,
                        "D:\\%%\\%d.avi",
                        "\"C:\\100% sure\\avcore.dll\" -p 4730615 -i \"C:\\50%s off\\%d.mpg\" " + DefaultAviOptions +
                            " \"D:\\%%\\%d.avi\""},
        // The fix-ups look at the options only: a folder name that holds their fragments stays as it is,
        // and a " -ab " in a path does not keep a 5.1 option string from its bit rate.
        CommandLineCase{"FragmentsInFolderNames", Encoder, "C:\\x -ac 5:1 y\\ -vcodec ffvhuff \\a.wav",
                        "-y -f mp3 -acodec libmp3lame -ac 2 -ab 128 ", "D:\\ -ac 5:1 \\a.mp3",
                        Q + Encoder + Q + " -p 4730615 -i \"C:\\x -ac 5:1 y\\ -vcodec ffvhuff \\a.wav\" "
                                          "-y -f mp3 -acodec libmp3lame -ac 2 -ab 128  \"D:\\ -ac 5:1 \\a.mp3\""},
        CommandLineCase{"AbInPathDoesNotCount", Encoder, "C:\\x -ab y\\a.vob", "-y -f ac3 -vn -ac 5:1 ", "D:\\a.ac3",
                        Q + Encoder + Q + " -p 4730615 -i \"C:\\x -ab y\\a.vob\" -y -f ac3 -vn -ab 256 -ac 5:1  "
                                          "\"D:\\a.ac3\""},
        CommandLineCase{"FragmentAtStartOfOptions", Encoder, "a", "-ac 5:1 -vcodec ffvhuff ", "b",
                        Q + Encoder + Q + " -p 4730615 -i \"a\" -ab 256 -ac 5:1 -vcodec ffvhuff -strict -2  \"b\""}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

// With no profile file in the AVI folder, GetProfileOptions gives the AVI format's defaults; the
// format value 200 matches none and gives an empty string.
TEST(ConversionCore, DefaultAviOptionsAreTheBuildersDefaults)
{
    TempDir dir;
    Options.OutputFormat = ofAVI;
    Options.AVIProfileDir = dir.Path();
    EXPECT_EQ(DefaultAviOptions, GetProfileOptions("Missing"));
    Options.OutputFormat = 200;
    EXPECT_EQ("", GetProfileOptions("Missing"));
}

// The path is the format's profile folder, the name as given (a dot in it stays) and the format's
// own extension; format 16, one past the last, gives an empty path.
TEST(ConversionCore, SelectedProfileFileUsesTheFormatsFolderAndExtension)
{
    Options.AVIProfileDir = "P\\avi\\";
    Options.Mp3ProfileDir = "P\\mp3\\";
    Options.TGPProfileDir = "P\\3gp\\";
    EXPECT_EQ("P\\avi\\Good.avo", SelectedProfileFile(ofAVI, "Good"));
    EXPECT_EQ("P\\mp3\\x.y.mpo", SelectedProfileFile(ofMp3, "x.y"));
    EXPECT_EQ("P\\3gp\\Phone.3go", SelectedProfileFile(ofTGP, "Phone"));
    EXPECT_EQ("", SelectedProfileFile(16, "x"));
}

// The table runs in format order 0 to 15; the 3GP folder is an empty temporary one, so
// GetOutputExt finds no profile and must agree with the plain per-format extension.
TEST(ConversionCore, OutputExtensionOfEveryFormat)
{
    const char* const expected[] = {".avi", ".mp4", ".3gp", ".mpg", ".mov", ".wmv", ".rm",  ".swf",
                                    ".vob", ".asf", ".aac", ".ac3", ".mp2", ".mp3", ".amr", ".wav"};
    TempDir dir;
    Options.TGPProfileDir = dir.Path();
    for (int format = 0; format < 16; ++format) {
        Options.OutputFormat = TOutputFormat(format);
        EXPECT_EQ(expected[format], OutputExtension(TOutputFormat(format))) << format;
        EXPECT_EQ(expected[format], GetOutputExt("Missing")) << format;
    }
    Options.OutputFormat = 16;
    EXPECT_EQ("", GetOutputExt("Missing"));
}

// The 3GP extension comes from the TGPFormat stored in the selected profile: 0 and 1 give ".3gp",
// 2 gives ".3g2". Zeroing the record after saving makes the result depend on what GetOutputExt
// loads from the file.
TEST(ConversionCore, ThreeGpExtensionFollowsTheSelectedProfile)
{
    TempDir dir;
    Options.TGPProfileDir = dir.Path();
    Options.OutputFormat = ofTGP;
    const struct {
        uint8_t format;
        const char* ext;
    } cases[] = {{0, ".3gp"}, {1, ".3gp"}, {2, ".3g2"}};
    for (const auto& c : cases) {
        ResetTGPSettings();
        TGPSettings.TGPFormat = c.format;
        SaveTGPProfile(SelectedProfileFile(ofTGP, "Phone"));
        TGPSettings.TGPFormat = 0;
        EXPECT_EQ(c.ext, GetOutputExt("Phone")) << int(c.format);
        EXPECT_EQ(c.format, TGPSettings.TGPFormat);  // loading replaced the record
    }
}

// The folder is trimmed and given a trailing backslash if it lacks one, and only the last
// extension of the file name is replaced, so "a.b.c" becomes "a.b.wav". A dot in a folder name is
// not taken as an extension, and an empty folder leaves a leading backslash.
TEST(ConversionCore, OutputFileFor)
{
    const struct {
        const char *folder, *source, *ext, *expected;
    } cases[] = {
        {"  D:\\out  ", "C:\\in\\movie.mpg", ".avi", "D:\\out\\movie.avi"},
        {"D:\\out\\", "C:\\in\\movie", ".mp3", "D:\\out\\movie.mp3"},
        {"D:\\out", "C:\\in.d\\a.b.c", ".wav", "D:\\out\\a.b.wav"},
        {"", "C:\\in\\a.avi", ".3g2", "\\a.3g2"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, OutputFileFor(c.folder, c.source, c.ext)) << c.source;
}

// Both %d and %s take the next argument in order and %% gives one percent sign. An unknown pair
// such as %x, a lone trailing %, and a placeholder with no argument left all stay as written. An
// argument's text is inserted as is and not read for placeholders.
TEST(ConversionCore, FormatTextFillsPlaceholdersInOrder)
{
    const struct {
        const char* pattern;
        std::initializer_list<std::string> args;
        const char* expected;
    } cases[] = {
        {"Working on file %d of %d: %s", {"2", "3", "a.avi"}, "Working on file 2 of 3: a.avi"},
        {"%s: %d%%", {"C:\\a.avi", "50"}, "C:\\a.avi: 50%"},
        {"100% %x %s", {"a"}, "100% %x a"},
        {"%s and %s", {"a"}, "a and %s"},
        {"%s", {"%s %d %%"}, "%s %d %%"},  // arguments are never expanded again
        {"no placeholder", {"a"}, "no placeholder"},
        {"ends in %", {}, "ends in %"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, FormatText(c.pattern, c.args)) << c.pattern;
}

// The span is in days; only the part within one day is shown as h:mm:ss with seconds truncated and
// hours unpadded. For example 3723.999 seconds is 1 h, 2 min, 3.999 s, which gives "1:02:03", and
// 25 hours loses its whole day to give "1:00:00".
TEST(ConversionCore, FormatSpanShowsTheTimeOfDayPart)
{
    const double second = 1.0 / 86400;
    const struct {
        double days;
        const char* expected;
    } cases[] = {
        {0, "0:00:00"},
        {3723.999 * second, "1:02:03"},  // seconds truncated
        {59.5 * second, "0:00:59"},
        {25 * 3600 * second, "1:00:00"},  // whole days dropped
        {-90 * second, "0:01:30"},        // a negative span by its absolute value
        {10 * 3600 * second, "10:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, FormatSpan(c.days)) << c.days;
}

// Codes 0 to 3 map to 1 to 4; every code above 3 falls back to 1, the same as code 0.
TEST(ConversionCore, PriorityCodes)
{
    const uint8_t cases[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 1}, {255, 1}};
    for (const auto& c : cases) EXPECT_EQ(c[1], ToInitialPriority(c[0])) << int(c[0]);
}

// Without UseDirectShow, only a file name whose extension is in the list, compared with case,
// chooses DirectShow. "C:\\rmvb" has no extension, and ".rmvb" on a folder earlier in the path
// does not count. The globals are cleared at the end for the tests that follow.
TEST(ConversionCore, DirectShowChoiceComparesExtensionsWithCase)
{
    AVSExtList.Clear();
    AVSExtList.Add(".rmvb");
    AVSExtList.Add(".mkv");
    Options.UseDirectShow = false;
    const struct {
        const char* source;
        bool expected;
    } cases[] = {{"C:\\a.rmvb", true}, {"C:\\a.mkv", true}, {"C:\\a.RMVB", false}, {"C:\\a.avi", false},
                 {"C:\\rmvb", false}, {"C:\\x.rmvb\\a", false}};
    for (const auto& c : cases) EXPECT_EQ(c.expected, NeedsDirectShow(c.source)) << c.source;
    Options.UseDirectShow = true;
    EXPECT_TRUE(NeedsDirectShow("C:\\a.avi"));
    Options.UseDirectShow = false;
    AVSExtList.Clear();
}

// A short name's extension is cut to ".RMV", which matches nothing in the list, so a match in the
// expected results shows that the long name of the existing file was looked up. A file that does
// not exist is judged by the name it was given.
TEST(ConversionCore, DirectShowChoiceGoesByTheLongNameOfAFileListedUnderItsShortName)
{
    AVSExtList.Clear();
    AVSExtList.Add(".rmvb");
    Options.UseDirectShow = false;
    TempDir dir;
    const struct {
        const wchar_t* name;  // the file's own name
        bool expected;
    } cases[] = {
        {L"\u0424\u0438\u043b\u044c\u043c.rmvb", true},  // Cyrillic, which code page 1252 cannot hold
        {L"\u7535\u5f71 clip.rmvb", true},
        {L"a long Latin name.rmvb", true},
        {L"\u0424\u0438\u043b\u044c\u043c.RMVB", false},  // the list's case still counts
        {L"\u0424\u0438\u043b\u044c\u043c.rmv", false},
    };
    for (const auto& c : cases) {
        const std::wstring file = WideTextOf(dir.Path()) + c.name;
        const HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
        const std::string shortName = FileSystemShortName(file);
        // GTEST_SKIP ends the whole test body here, so when the volume keeps no short names none
        // of the remaining cases run.
        if (shortName.empty()) GTEST_SKIP() << "the file system keeps no short names";
        // The short name's extension is cut to three letters and tells nothing.
        ASSERT_EQ(ExtractFileExt(shortName).size(), 4u) << shortName;
        EXPECT_EQ(c.expected, NeedsDirectShow(dir / shortName)) << shortName;
        DeleteFileW(file.c_str());
    }
    // A file that is gone goes by the name it was given.
    EXPECT_TRUE(NeedsDirectShow(dir / "gone.rmvb"));
    EXPECT_FALSE(NeedsDirectShow(dir / "GONE~1.RMV"));
    AVSExtList.Clear();
}

// The template is read from the profile folder and written to the program folder as
// DirectShow.avs. Each "<%InputFile%>", in any case, becomes the input path, and text from the
// input is not replaced again. The line breaks \n, \r\n and a lone \r all come out as \r\n, and a
// final \r\n is added.
TEST(ConversionCore, DirectShowScriptReplacesThePlaceholderInAnyCase)
{
    TempDir dir;
    ExeDir = dir.Path();
    Options.ProfileDir = dir / "profiles\\";
    ForceDirectories(Options.ProfileDir);
    ASSERT_TRUE(WriteFileText(Options.ProfileDir + "DirectShow.avs",
                              "# made for <%InputFile%>\nDirectShowSource(\"<%inputfile%>\")\r\n"
                              "x=\"<%INPUTFILE%>\" + \"<%InputFile%>\"\rLast"));
    const std::string input = "C:\\My 100% Films\\<%InputFile%>.avi";
    WriteDirectShowScript(input);
    EXPECT_EQ(dir / "DirectShow.avs", DirectShowScriptFile());
    std::string script;
    ASSERT_TRUE(ReadFileText(DirectShowScriptFile(), script));
    EXPECT_EQ("# made for " + input + "\r\nDirectShowSource(\"" + input + "\")\r\nx=\"" + input + "\" + \"" + input +
                  "\"\r\nLast\r\n",
              script);
    DeleteDirectShowScript();
    EXPECT_FALSE(FileExists(DirectShowScriptFile()));
    DeleteDirectShowScript();  // a missing script is no error
}

// With no template in the profile folder, WriteDirectShowScript throws an Exception and no script
// file is created.
TEST(ConversionCore, MissingDirectShowTemplateRaises)
{
    TempDir dir;
    ExeDir = dir.Path();
    Options.ProfileDir = dir / "nothing\\";
    EXPECT_THROW(WriteDirectShowScript("C:\\a.avi"), Exception);
    EXPECT_FALSE(FileExists(DirectShowScriptFile()));
}

// A zero-length file, a missing path and a folder all count as no output; only a file with at
// least one byte passes.
TEST(ConversionCore, OutputChecks)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileText(dir / "full", "x"));
    ASSERT_TRUE(WriteFileText(dir / "empty", ""));
    EXPECT_FALSE(OutputFileMissingOrEmpty(dir / "full"));
    EXPECT_TRUE(OutputFileMissingOrEmpty(dir / "empty"));
    EXPECT_TRUE(OutputFileMissingOrEmpty(dir / "missing"));
    EXPECT_TRUE(OutputFileMissingOrEmpty(dir.Path()));  // a folder is no output
}

// The part of the source a profile asks for, as the option builders write it and the encoder reads it.
TEST(OutputLength, TheTimeRangeIsReadFromTheOptions)
{
    const struct {
        const char* options;
        int64_t startMs, lengthMs;
    } cases[] = {
        {"-y -f avi  -t 0:00:10.000 -ss 0:00:05.000 -vcodec msmpeg4 -b 1080k ", 5000, 10000},
        {" -t 0:00:02.500 -ss 0:01:00.000 -vcodec mpeg2video ", 60000, 2500},  // MPEG: the range comes first
        {"-t 1.5 -ss 2", 2000, 1500},                                         // at both ends of the string
        {"-y -f avi -vcodec msmpeg4 -b 1080k -r 25 ", 0, -1},                 // no time control
        {"-y -f mp3  -t  -ss 0:00:05.000 -vn ", 5000, -1},                    // an empty duration: no length
        {"-y -f mp3  -t x -ss y -vn ", 0, -1},                                 // neither reads
        {"-y -f mp3  -t 25:00:00.000 -ss 0:00:00.000 -vn ", 0, 90000000},
    };
    // "-ss" gives the start and "-t" the length, each read as h:mm:ss.fff or as plain seconds. For
    // example "-t 1.5 -ss 2" gives start 2000 and length 1500. A missing or unreadable start is 0
    // and a missing or unreadable length is -1, and 25:00:00.000 reads as 90000000 ms with no wrap
    // at a day.
    for (const auto& c : cases) {
        const TTimeRange range = ReadTimeRange(c.options);
        EXPECT_EQ(c.startMs, range.StartMs) << c.options;
        EXPECT_EQ(c.lengthMs, range.LengthMs) << c.options;
    }
}

TEST(OutputLength, TheListedLengthIsTheLibrarysTimeText)
{
    // Only the "hh:mm:ss.fff" form reads; an empty text, "<None>", "N/A", a negative time or four
    // fields give -1 for unknown.
    EXPECT_EQ(8000, ListedDurationMs("00:00:08.000"));
    EXPECT_EQ(90000000, ListedDurationMs("25:00:00.000"));
    EXPECT_EQ(40, ListedDurationMs("00:00:00.040"));
    for (const char* unknown : {"", "<None>", "N/A", "-00:00:01.000", "1:2:3:4"}) EXPECT_EQ(-1, ListedDurationMs(unknown)) << unknown;
}

TEST(OutputLength, TheLengthAskedIsThePartOfTheSourceTheRangeCovers)
{
    const auto range = [](int64_t start, int64_t length) {
        TTimeRange r;
        r.StartMs = start;
        r.LengthMs = length;
        return r;
    };
    // An unknown source length (-1) gives -1 whatever the range. Otherwise the result is the
    // smaller of the length asked and what lies after the start, never below 0, and a length of -1
    // runs to the end. For example, a source of 8000 with a start of 6000 and a length of 3000
    // gives 8000 - 6000 = 2000.
    EXPECT_EQ(8000, AskedLengthMs(8000, TTimeRange()));
    EXPECT_EQ(-1, AskedLengthMs(-1, TTimeRange()));               // the source's length is unknown
    EXPECT_EQ(-1, AskedLengthMs(-1, range(1000, 2000)));
    EXPECT_EQ(3000, AskedLengthMs(8000, range(2000, 3000)));
    EXPECT_EQ(2000, AskedLengthMs(8000, range(6000, 3000)));      // a length beyond the end: to the end
    EXPECT_EQ(6000, AskedLengthMs(8000, range(2000, -1)));        // a start alone
    EXPECT_EQ(1, AskedLengthMs(8000, range(7999, 3000)));
    EXPECT_EQ(0, AskedLengthMs(8000, range(8000, 3000)));         // starts at the end
    EXPECT_EQ(0, AskedLengthMs(8000, range(9000, 3000)));
    EXPECT_EQ(0, AskedLengthMs(8000, range(1000, 0)));            // no length
}

TEST(OutputLength, ARangeThatStartsAtOrAfterTheEndLeavesNothing)
{
    // The failure text appears only when the source length is known, the range has a start and
    // that start is at or past the end; the times are shown as h:mm:ss.fff.
    const TConversionTexts texts;
    TTimeRange range;
    range.StartMs = 8000;
    range.LengthMs = 1000;
    EXPECT_EQ("The profile's time range starts at 0:00:08.000, but the source lasts only 0:00:08.000.",
              RangeAfterEndFailure(8000, range, texts));
    EXPECT_EQ("The profile's time range starts at 0:00:08.000, but the source lasts only 0:00:03.500.",
              RangeAfterEndFailure(3500, range, texts));
    EXPECT_EQ("", RangeAfterEndFailure(8001, range, texts));  // a millisecond is left
    EXPECT_EQ("", RangeAfterEndFailure(-1, range, texts));    // the source's length is unknown
    EXPECT_EQ("", RangeAfterEndFailure(0, TTimeRange(), texts));  // no start: nothing to judge
}

// The margin: an output may fall short of the length asked by ShortOutputSlackMs, however long the part
// asked for; a millisecond more is a failed conversion. A film of hours that lacks a minute is not whole.
TEST(OutputLength, AnOutputIsMarkedlyShorterBeyondTheMargin)
{
    // The margin is a fixed number of milliseconds, not a share of the length. Ten minutes of
    // 600100 ms less 6.4 % is 561693 ms, which is 38407 ms short, and that is beyond the margin.
    const struct {
        int64_t asked;
        const char* what;
    } cases[] = {{ShortOutputSlackMs, "no longer than the slack"}, {8000, "seconds"}, {7200000, "two hours"},
                 {90000000, "25 hours"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(MarkedlyShorter(c.asked, c.asked));
        EXPECT_FALSE(MarkedlyShorter(c.asked - ShortOutputSlackMs, c.asked));
        EXPECT_TRUE(MarkedlyShorter(c.asked - ShortOutputSlackMs - 1, c.asked));
        EXPECT_FALSE(MarkedlyShorter(c.asked + 40, c.asked)) << "longer is never short";
    }
    EXPECT_TRUE(MarkedlyShorter(7200000 - 60000, 7200000)) << "two hours less a minute";
    EXPECT_TRUE(MarkedlyShorter(600100 * 936 / 1000, 600100)) << "ten minutes less 6.4 %";
    EXPECT_FALSE(MarkedlyShorter(0, 0));
}

TEST(ShutdownCountdown, RunsOutOnTheThirtyFirstTick)
{
    // Start sets 30 seconds and each Tick takes one off, returning false down to 0; only the 31st
    // Tick returns true. TimeLeftText fills %d with the seconds left.
    TShutdownCountdown countdown;
    countdown.Start();
    EXPECT_EQ("Time left: 30", countdown.TimeLeftText("Time left: %d"));
    for (int tick = 1; tick <= 30; ++tick) {
        ASSERT_FALSE(countdown.Tick()) << tick;
        EXPECT_EQ(30 - tick, countdown.SecondsLeft());
    }
    EXPECT_EQ("Time left: 0", countdown.TimeLeftText("Time left: %d"));
    EXPECT_TRUE(countdown.Tick());
    countdown.Start();  // a new window starts again from 30
    EXPECT_EQ(30, countdown.SecondsLeft());
}

}  // namespace

namespace {

// The built-in texts are those of the language string table, and the table's current texts reach the
// driver.
TEST(ConversionTexts, ComeFromTheLanguageTable)
{
    // ORV_CONVERSION_TEXTS lists every text field, so the expansion compares each field of a
    // default TConversionTexts with the table's text after the reset. Texts assigned to the IDS_
    // globals afterwards show up in the next LanguageConversionTexts call, and the final reset
    // puts the built-in texts back for later tests.
    ResetLanguageTexts();
    const TConversionTexts builtIn, fromTable = LanguageConversionTexts();
// Only the field names are used; the built-in text given to the macro is ignored, since the
// default-built object already holds it.
#define ORV_EXPECT_SAME(name, text) EXPECT_EQ(builtIn.name, fromTable.name) << #name;
    ORV_CONVERSION_TEXTS(ORV_EXPECT_SAME)
#undef ORV_EXPECT_SAME
    IDS_ID_BATCH = "Lot=";
    IDS_ID_WORKING = "Datei %d von %d: %s";
    const TConversionTexts translated = LanguageConversionTexts();
    EXPECT_EQ("Lot=", translated.IDS_ID_BATCH);
    EXPECT_EQ("Datei %d von %d: %s", translated.IDS_ID_WORKING);
    // The driver's own reasons, added with its mends, are keys of the table too.
    IDS_MESSAGEBOX_OutputTooShort = "Nur %s statt %s.";
    EXPECT_EQ("Nur %s statt %s.", LanguageConversionTexts().IDS_MESSAGEBOX_OutputTooShort);
    ResetLanguageTexts();
}

}  // namespace
