// Text helpers of the ANSI program: characters of the system's code page, trimming, case-insensitive
// comparison of ASCII words, number text that never depends on the user's locale.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// --- characters ---
// The program's text is in the system's ANSI code page. In a double-byte code page (932, 936, 949,
// 950) a character may take two bytes, and its second byte may be "\", "|", a letter or another
// ASCII byte: text is searched, folded and cut only where a character starts.

// Where the character after the one that starts at `at` starts (at most text.size()).
size_t NextCharacter(const std::string& text, size_t at);
size_t CharacterCount(const std::string& text);
// The position of the first or the last character that is one of the single-byte `chars`, or npos.
size_t FindFirstCharacter(const std::string& text, const std::string& chars);
size_t FindLastCharacter(const std::string& text, const std::string& chars);
// Whether the text's last character is `c`.
bool EndsWithCharacter(const std::string& text, char c);
// The longest start of the text that takes at most `bytes` bytes and ends where a character ends (for a
// buffer of fixed size).
std::string CutToBytes(const std::string& text, size_t bytes);

std::string Trim(const std::string& s);       // removes every character up to and including blank
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
// Letter case of the ASCII letters only, for words that are ASCII by nature (INI sections and keys,
// class names, option words). Paths and file names are compared as the file system folds them
// (SameFilePath in FileUtils.h).
std::string UpperCase(const std::string& s);
std::string LowerCase(const std::string& s);
bool SameText(const std::string& a, const std::string& b);
int CompareText(const std::string& a, const std::string& b);
bool StartsText(const std::string& prefix, const std::string& s);
// Replaces every occurrence of `from` (left to right, never rescanning replaced text).
std::string StringReplaceAll(const std::string& s, const std::string& from, const std::string& to);
// Position of `needle` in `s` ignoring the case of ASCII letters, or npos.
size_t FindText(const std::string& s, const std::string& needle, size_t from = 0);

std::string IntToStr(int64_t value);
// Integer text: optional blanks before, optional sign, decimal digits or hex after "$", "0x" or "x".
// Anything else (trailing characters, overflow of 32 bits) fails.
bool TryStrToInt(const std::string& s, int32_t& value);
bool TryStrToInt64(const std::string& s, int64_t& value);
int32_t StrToIntDef(const std::string& s, int32_t def);
int64_t StrToInt64Def(const std::string& s, int64_t def);

// Floating-point text always with "." as the decimal separator, whatever the locale.
std::string FloatToStr(double value);                 // shortest text that reads back (up to 15 digits)
std::string FormatFixed(double value, int decimals);  // "12.50"
// Plain decimal notation only: an optional sign, digits with at most one ".", an optional exponent.
// No blanks, hex, inf or nan.
bool IsPlainDecimalText(const std::string& t);
bool TryStrToFloat(const std::string& s, double& value);
double StrToFloatDef(const std::string& s, double def);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int64_t RoundHalfEven(double value);

std::vector<std::string> SplitLines(const std::string& text);  // on CR LF, LF or CR
// The pieces between the delimiters; a trailing delimiter gives an empty last piece.
std::vector<std::string> SplitText(const std::string& text, char delimiter);
// The text when `fits` takes it; else the text with its middle given up to "...": as many of its
// characters as `fits` takes, the larger half at the end (a path's file name says more than its drive,
// an error line's end more than its start). `fits` never takes more characters where it refused fewer.
using TTextFits = std::function<bool(const std::string& text)>;
std::string ShortenInMiddle(const std::string& text, const TTextFits& fits);
// Takes a text of at most `limit` characters.
TTextFits AtMostCharacters(size_t limit);

// One argument of Format: a text or an integer.
struct TFormatArg {
    TFormatArg(const std::string& text) : IsText(true), Text(text) {}
    TFormatArg(const char* text) : IsText(true), Text(text) {}
    TFormatArg(int value) : Int(value) {}
    TFormatArg(long value) : Int(value) {}
    TFormatArg(long long value) : Int(value) {}
    TFormatArg(unsigned value) : Int(value) {}
    bool IsText = false;
    std::string Text;
    int64_t Int = 0;
};

// The placeholders of a pattern in order, one letter each ("%s" -> 's', "%d" -> 'd'; "%%" is a literal
// percent sign). False when the pattern holds any other use of "%".
bool PatternPlaceholders(const std::string& pattern, std::string& kinds);
// Formats "%s", "%d" and "%%". False (result untouched) when the pattern does not fit the arguments:
// another use of "%", a text where a number belongs or the other way round, or a different count.
bool TryFormat(const std::string& pattern, const std::vector<TFormatArg>& args, std::string& result);
// As TryFormat; raises Exception "Format '<pattern>' invalid or incompatible with argument" when it does
// not fit.
std::string Format(const std::string& pattern, const std::vector<TFormatArg>& args);
