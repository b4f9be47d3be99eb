/*
 * Text helpers that step through text one character at a time, so that a two-byte character of the
 * ANSI code page is never split or half-matched. They also fold only ASCII letters, read and write
 * numbers with "." whatever the locale, and split, shorten and format text. Searching, folding,
 * counting and cutting all step through NextCharacter. CompareText and FindText compare LowerCase
 * copies. TryStrToInt narrows TryStrToInt64, and Format raises where TryFormat, which first checks
 * the pattern with PatternPlaceholders, returns false.
 */
#include "Strings.h"

#include <windows.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "Errors.h"

// <windows.h> maps FindText to the common dialog's FindTextA; here it is the text search declared above.
#undef FindText

namespace {

// Only ASCII letters fold; bytes from 0x80 up stay as they are. IsBlankOrControl takes every byte
// up to 0x20, including NUL, tab, CR and LF, and no byte from 0x80 up.
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The first byte of a two-byte character (ASCII bytes never are).
bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x80 && IsDBCSLeadByte(BYTE(c)); }

// The text with `fold` applied to its single-byte characters; the bytes of two-byte ones stay.
std::string FoldSingleBytes(const std::string& s, char (*fold)(char))
{
    std::string r(s);
    // The loop steps by character, so only a character's first byte is folded; the second byte of
    // a two-byte character, which may be an ASCII letter, keeps its case.
    for (size_t i = 0; i < r.size(); i = NextCharacter(r, i)) r[i] = fold(r[i]);
    return r;
}

// The first occurrence of `needle` at or after `from` that begins where a character begins (the second
// byte of a two-byte character begins no match), or npos. `from` is where a character begins.
size_t FindAtCharacter(const std::string& text, const std::string& needle, size_t from)
{
    // `character` only moves forward, so the text is walked once over all hits. A hit inside a
    // two-byte character is passed over. Example: lead byte at 0, second byte "A" at 1, needle
    // "A": find gives 1, character jumps from 0 to 2, and the search goes on from 2.
    size_t character = from;
    for (size_t at = text.find(needle, from); at != std::string::npos; at = text.find(needle, at + 1)) {
        while (character < at) character = NextCharacter(text, character);
        if (character == at) return at;
    }
    return std::string::npos;
}

}  // namespace

size_t NextCharacter(const std::string& text, size_t at)
{
    // A lead byte that is the text's last byte counts as a one-byte character, so the step never
    // passes text.size().
    if (at >= text.size()) return text.size();
    return IsLeadByte(text[at]) && at + 1 < text.size() ? at + 2 : at + 1;
}

size_t CharacterCount(const std::string& text)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i = NextCharacter(text, i)) ++count;
    return count;
}

size_t FindFirstCharacter(const std::string& text, const std::string& chars)
{
    for (size_t i = 0; i < text.size(); i = NextCharacter(text, i))
        if (chars.find(text[i]) != std::string::npos && NextCharacter(text, i) == i + 1) return i;
    return std::string::npos;
}

size_t FindLastCharacter(const std::string& text, const std::string& chars)
{
    size_t last = std::string::npos;
    for (size_t i = 0; i < text.size(); i = NextCharacter(text, i))
        if (chars.find(text[i]) != std::string::npos && NextCharacter(text, i) == i + 1) last = i;
    return last;
}

bool EndsWithCharacter(const std::string& text, char c)
{
    const size_t last = FindLastCharacter(text, std::string(1, c));
    // Because FindLastCharacter skips trail bytes, a text ending in a two-byte character whose
    // second byte equals `c` gives false.
    return last != std::string::npos && last + 1 == text.size();
}

std::string CutToBytes(const std::string& text, size_t bytes)
{
    size_t length = 0;
    while (length < text.size() && NextCharacter(text, length) <= bytes) length = NextCharacter(text, length);
    return text.substr(0, length);
}

std::string TrimLeft(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && IsBlankOrControl(s[i])) ++i;
    return s.substr(i);
}

std::string TrimRight(const std::string& s)
{
    size_t n = s.size();
    while (n > 0 && IsBlankOrControl(s[n - 1])) --n;
    return s.substr(0, n);
}

std::string Trim(const std::string& s) { return TrimLeft(TrimRight(s)); }

std::string UpperCase(const std::string& s) { return FoldSingleBytes(s, UpperChar); }

std::string LowerCase(const std::string& s) { return FoldSingleBytes(s, LowerChar); }

int CompareText(const std::string& a, const std::string& b)
{
    // The order is normalised to -1, 0 or 1.
    const int order = LowerCase(a).compare(LowerCase(b));
    return order == 0 ? 0 : (order < 0 ? -1 : 1);
}

bool SameText(const std::string& a, const std::string& b) { return CompareText(a, b) == 0; }

bool StartsText(const std::string& prefix, const std::string& s)
{
    // The size test keeps substr within `s`; an empty prefix always matches.
    return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

std::string StringReplaceAll(const std::string& s, const std::string& from, const std::string& to)
{
    // An empty `from` would match everywhere without moving on, so the text comes back unchanged.
    if (from.empty()) return s;
    std::string r;
    size_t pos = 0;
    for (;;) {
        const size_t hit = FindAtCharacter(s, from, pos);
        if (hit == std::string::npos) break;
        r.append(s, pos, hit - pos).append(to);
        // Going on after the match means no text is rescanned. Example: "aaa" with "aa" replaced
        // by "x" gives "xa".
        pos = hit + from.size();
    }
    return r.append(s, pos, std::string::npos);
}

size_t FindText(const std::string& s, const std::string& needle, size_t from)
{
    // Folding changes no byte count, so the position found in the lowercase copies holds for `s`.
    return FindAtCharacter(LowerCase(s), LowerCase(needle), from);
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

bool TryStrToInt64(const std::string& s, int64_t& value)
{
    // Only spaces are skipped before the number, and nothing may follow it.
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    // The sign comes before any hex prefix: "-$10" is -16.
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    }
    // Nothing left to read fails: "", "-" and "$" are all rejected.
    if (i == s.size()) return false;
    uint64_t magnitude = 0;
    // A negative number may reach 2^63, so the lowest int64 value reads.
    const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        // The test keeps magnitude * base + digit within limit. Example, decimal and positive:
        // magnitude 922337203685477580 with digit 8 fails, because (limit - 8) / 10 is
        // 922337203685477579; with digit 7 it passes and gives the limit.
        if (magnitude > (limit - digit) / base) return false;
        magnitude = magnitude * base + digit;
    }
    // The negation is done in unsigned arithmetic, so a magnitude of 2^63 becomes the lowest int64
    // value.
    value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return true;
}

bool TryStrToInt(const std::string& s, int32_t& value)
{
    int64_t wide;
    if (!TryStrToInt64(s, wide)) return false;
    // Hex texts name a 32-bit pattern ("$FFFFFFFF" is -1); decimal texts must fit.
    const bool hex = s.find_first_of("$xX") != std::string::npos;
    if (hex && wide >= 0 && wide <= 0xFFFFFFFFLL) {
        value = int32_t(uint32_t(wide));
        return true;
    }
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) return false;
    value = int32_t(wide);
    return true;
}

int32_t StrToIntDef(const std::string& s, int32_t def)
{
    int32_t v;
    return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(const std::string& s, int64_t def)
{
    int64_t v;
    return TryStrToInt64(s, v) ? v : def;
}

std::string FloatToStr(double value)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    char buf[64];
    // Tries 1 to 15 significant digits and keeps the first text that reads back equal. Example:
    // 0.1 stops at "0.1". If no count reads back exactly, as for 1/3, the 15-digit text stays in
    // buf.
    for (int digits = 1; digits <= 15; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    std::string r(buf);
    // snprintf honours the C locale, which the program never changes; make sure of ".".
    for (char& c : r)
        if (c == ',') c = '.';
    return r;
}

std::string FormatFixed(double value, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string r(buf);
    for (char& c : r)
        if (c == ',') c = '.';
    return r;
}

bool IsPlainDecimalText(const std::string& t)
{
    size_t i = 0;
    // A second "." ends the digits, and the text then fails at the end. "1." and ".5" are
    // accepted, "." alone is not.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0, dots = 0;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') ++digits;
        else if (t[i] == '.' && dots == 0) ++dots;
        else break;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t expDigits = 0;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == t.size();
}

bool TryStrToFloat(const std::string& s, double& value)
{
    // Blanks around the number are trimmed here, though IsPlainDecimalText itself refuses them.
    const std::string t = Trim(s);
    if (!IsPlainDecimalText(t)) return false;
    errno = 0;
    const double v = std::strtod(t.c_str(), nullptr);
    // An overflow to infinity fails; an underflow that sets ERANGE still succeeds with strtod's
    // small value.
    if (errno == ERANGE && std::isinf(v)) return false;
    value = v;
    return true;
}

double StrToFloatDef(const std::string& s, double def)
{
    double v;
    return TryStrToFloat(s, v) ? v : def;
}

// nearbyint follows the current rounding mode, which by default rounds halves to even.
int64_t RoundHalfEven(double value) { return int64_t(std::nearbyint(value)); }

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // CR LF ends one line, not two.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // An empty last line is dropped: "a\n" gives ["a"], "a\n\n" gives ["a", ""], and "" gives no
    // lines.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string ShortenInMiddle(const std::string& text, const TTextFits& fits)
{
    if (text.empty() || fits(text)) return text;
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); i = NextCharacter(text, i)) starts.push_back(i);
    const size_t count = starts.size();
    // start(count) is the text's end, so a tail of 0 takes nothing.
    auto start = [&](size_t character) { return character < count ? starts[character] : text.size(); };
    auto keeping = [&](size_t kept) {
        // The odd character goes to the tail. Example: keeping 5 takes 2 characters from the start
        // and 3 from the end.
        const size_t head = kept / 2, tail = kept - head;
        return text.substr(0, start(head)) + "..." + text.substr(start(count - tail));
    };
    // The longest shortened text that fits, found by halving: `fits` is monotonic in what is kept.
    size_t low = 0, high = count - 1;
    while (low < high) {
        const size_t mid = (low + high + 1) / 2;
        if (fits(keeping(mid)))
            low = mid;
        else
            high = mid - 1;
    }
    return keeping(low);
}

TTextFits AtMostCharacters(size_t limit)
{
    return [limit](const std::string& text) { return CharacterCount(text) <= limit; };
}

std::vector<std::string> SplitText(const std::string& text, char delimiter)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // The last piece is always added: "" gives one empty piece, and "a,,b" gives "a", "", "b".
    pieces.push_back(text.substr(start));
    return pieces;
}

bool PatternPlaceholders(const std::string& pattern, std::string& kinds)
{
    std::string found;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        // A "%" that ends the pattern reads as '\0' and fails.
        const char kind = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (kind == 's' || kind == 'd') {
            found += kind;
        } else if (kind != '%') {
            return false;
        }
        ++i;
    }
    // `kinds` is written only when the whole pattern is accepted.
    kinds = found;
    return true;
}

bool TryFormat(const std::string& pattern, const std::vector<TFormatArg>& args, std::string& result)
{
    std::string kinds;
    // The pattern and the arguments are checked before any text is built, so a refused call leaves
    // `result` untouched.
    if (!PatternPlaceholders(pattern, kinds) || kinds.size() != args.size()) return false;
    for (size_t i = 0; i < args.size(); ++i)
        if ((kinds[i] == 's') != args[i].IsText) return false;
    std::string text;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            text += pattern[i];
            continue;
        }
        // A trailing "%" was already refused, and the counts match, so this read and args[next]
        // stay in range.
        const char kind = pattern[++i];
        if (kind == '%') {
            text += '%';
        } else {
            const TFormatArg& arg = args[next++];
            text += kind == 's' ? arg.Text : IntToStr(arg.Int);
        }
    }
    result = text;
    return true;
}

std::string Format(const std::string& pattern, const std::vector<TFormatArg>& args)
{
    std::string result;
    if (!TryFormat(pattern, args, result))
        throw Exception("Format '" + pattern + "' invalid or incompatible with argument");
    return result;
}
