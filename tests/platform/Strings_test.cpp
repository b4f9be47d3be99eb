/*
 * Checks the text helpers against literal inputs: trimming, integer and float parsing and
 * printing, half-even rounding, case-blind comparison and search, splitting by lines and by a
 * delimiter, and shortening or cutting a text to a limit. Each test calls the helpers directly and
 * compares their results with written-out expectations, so no state passes between tests.
 */
#include "Strings.h"

#include <gtest/gtest.h>

TEST(Trim, RemovesBlanksAndControlCharactersAtBothEnds)
{
    // Control characters such as \x01 are trimmed like blanks, while the blank inside "a b" stays.
    EXPECT_EQ(Trim(" \t\r\n a b \x01 "), "a b");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(TrimLeft("  x "), "x ");
    EXPECT_EQ(TrimRight("  x "), "  x");
}

TEST(IntegerText, AcceptsDecimalAndHexForms)
{
    struct Case { const char* text; bool ok; int32_t value; };
    // Leading blanks are accepted but a trailing one is refused; hex texts take 32 bits and wrap,
    // so "$FFFFFFFF" gives -1, while decimal 2147483648 is one past the int32 range and fails.
    const Case cases[] = {
        {"0", true, 0},           {"-17", true, -17},       {"+5", true, 5},          {"  42", true, 42},
        {"$FF", true, 255},       {"0x10", true, 16},       {"x1f", true, 31},        {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647},                  {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0}, {"42 ", false, 0},        {"", false, 0},           {"-", false, 0},
        {"1.5", false, 0},        {"0x", false, 0},         {"12a", false, 0},        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // The start value 12345 is no expected result, so a success that left v unwritten would
        // show.
        int32_t v = 12345;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
        // StrToIntDef returns the default -9 exactly in the rows where TryStrToInt fails.
        EXPECT_EQ(StrToIntDef(c.text, -9), c.ok ? c.value : -9) << c.text;
    }
}

TEST(FloatText, UsesAPointAndRefusesNonDecimalForms)
{
    EXPECT_EQ(FloatToStr(29.97), "29.97");
    EXPECT_EQ(FloatToStr(0.5), "0.5");
    EXPECT_EQ(FloatToStr(3), "3");
    EXPECT_EQ(FormatFixed(12.5, 2), "12.50");
    double v = 0;
    EXPECT_TRUE(TryStrToFloat("00:01.5", v) == false);
    // Unlike the integer parser, this one accepts blanks on both sides.
    EXPECT_TRUE(TryStrToFloat(" 12.25 ", v));
    EXPECT_DOUBLE_EQ(v, 12.25);
    EXPECT_TRUE(TryStrToFloat("-1e3", v));
    EXPECT_DOUBLE_EQ(v, -1000);
    // Overflow counts as failure: "1e999" lies past the double range.
    for (const char* bad : {"inf", "nan", "0x10", "1,5", "", ".", "1e", "1e999"}) EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
}

TEST(RoundHalfEven, RoundsHalvesToTheEvenNeighbour)
{
    struct Case { double in; int64_t out; };
    // 2.4999 and 2.5001 show that only exact halves go to the even neighbour; every other value
    // rounds to the nearest.
    for (const Case& c : {Case{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {99.5, 100}})
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(TextComparison, IgnoresCase)
{
    EXPECT_TRUE(SameText("Orvaneoptions", "ORVANEOPTIONS"));
    EXPECT_FALSE(SameText("a", "ab"));
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    // The offset is zero-based: "C:\" and "Video\" take 0..8 and "CLIP" 9..12, so the point is at
    // 13.
    EXPECT_EQ(FindText("C:\\Video\\CLIP.Avi", ".avi"), 13u);
    // The inserted "XX" is not searched again, so a replacement that contains the pattern still
    // ends.
    EXPECT_EQ(StringReplaceAll("aXbXc", "X", "XX"), "aXXbXXc");
}

TEST(SplitLines, AcceptsEveryLineBreakForm)
{
    const std::vector<std::string> expected = {"a", "b", "", "c"};
    // "\r\n" is one break, but "\n\r" is two, which yields the empty line between "b" and "c".
    EXPECT_EQ(SplitLines("a\r\nb\n\rc"), expected);
}

TEST(SplitText, KeepsEmptyPieces)
{
    struct Case { const char* text; char delimiter; std::vector<std::string> pieces; };
    const Case cases[] = {
        {"a:b:c", ':', {"a", "b", "c"}}, {"abc", ':', {"abc"}}, {"a::b", ':', {"a", "", "b"}},
        {"a:", ':', {"a", ""}},          {":", ':', {"", ""}},  {"", ':', {""}},
        {"1.5", '.', {"1", "5"}},        {"a:b", '.', {"a:b"}},
    };
    // An empty text still yields one empty piece, and a delimiter at either end yields an empty
    // piece on that side.
    for (const Case& c : cases) EXPECT_EQ(SplitText(c.text, c.delimiter), c.pieces) << c.text;
}

// A text shortened in its middle keeps as many characters as the limit takes, the larger half at its
// end; a text that fits stays whole. The limit is any measure that grows with what is kept (characters
// here; the message windows measure pixels).
TEST(ShortenInMiddle, KeepsAsMuchOfBothEndsAsTheLimitTakes)
{
    const std::string path = "C:\\Users\\someone\\Videos\\holiday\\" + std::string(40, 'x') + "\\clip.avi";
    struct Case {
        std::string Text;
        size_t Limit;
        std::string Shortened;
    };
    // Worked row: limit 20 leaves 17 after the three dots, split 8 at the start and 9 at the end;
    // "shorter" at 6 keeps 1 and 2; at 3 only the dots remain.
    const Case cases[] = {
        {"short", 5, "short"},
        {"shorter", 6, "s...er"},
        {path, 20, path.substr(0, 8) + "..." + path.substr(path.size() - 9)},
        {path, path.size(), path},
        {"abcdef", 3, "..."},
        {"", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortenInMiddle(c.Text, AtMostCharacters(c.Limit)), c.Shortened) << c.Text;
}

TEST(CutToBytes, KeepsTheLongestStartThatFits)
{
    EXPECT_EQ(CutToBytes("abcdef", 4), "abcd");
    EXPECT_EQ(CutToBytes("abc", 4), "abc");
    EXPECT_EQ(CutToBytes("abc", 0), "");
}
