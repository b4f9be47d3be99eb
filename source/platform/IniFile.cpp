/*
 * Reads and writes an INI file named by FileName through the Windows private-profile functions.
 * Single values go through ReadString, which uses a fixed buffer, and ReadInteger and ReadBool
 * parse its text. Key, section and line lists go through ReadNulList, which grows its buffer until
 * the system's double-NUL list fits, and SplitNulList, which cuts that list into strings.
 * WriteString and EraseSection throw EIniFileException when the system reports a failure.
 * TIniSection reads one section in a single call and answers later lookups from memory, copying
 * ReadString's quote stripping and length cut.
 */
#include "IniFile.h"

#include <windows.h>

#include <cstring>

#include "Errors.h"
#include "Strings.h"

namespace {

// The longest value the program reads; longer values arrive cut to this length.
constexpr DWORD kValueBuffer = 2048;

// Walks zero-terminated items until it reaches an empty item or the end of the buffer. For
// example, "ab\0c\0\0" with length 6 gives "ab" and "c".
std::vector<std::string> SplitNulList(const char* buffer, DWORD length)
{
    std::vector<std::string> items;
    const char* p = buffer;
    const char* end = buffer + length;
    while (p < end && *p) {
        // An item cut off by a full buffer ends at the buffer's end, not at the next zero in memory.
        std::string item(p, strnlen(p, size_t(end - p)));
        // Steps past the item and its terminator. After an item cut at the buffer's end, p passes
        // end and the loop stops.
        p += item.size() + 1;
        items.push_back(item);
    }
    return items;
}

// Reads a double-NUL-terminated list, growing the buffer until it fits.
template <typename Read>
std::vector<std::string> ReadNulList(Read read)
{
    // Tries 16 KiB, then 64 KiB, 256 KiB, 1, 4 and 16 MiB, and finally 64 MiB. At that size the
    // loop stops growing.
    for (DWORD size = 16384;; size *= 4) {
        std::string buffer(size, '\0');
        const DWORD n = read(&buffer[0], size);
        // The system returns size - 2 when the list did not fit, so only a smaller count proves
        // the list is complete. At the 64 MiB cap the cut list is split as it stands.
        if (n < size - 2 || size >= (1u << 26)) return SplitNulList(buffer.data(), n);
    }
}

}  // namespace

// A missing key gives def. Any value is cut to 2047 characters plus the terminator.
std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const
{
    char buffer[kValueBuffer];
    GetPrivateProfileStringA(section.c_str(), key.c_str(), def.c_str(), buffer, kValueBuffer, FileName.c_str());
    return buffer;
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const
{
    // A missing key and an empty value both give def, because ReadString is asked with an empty
    // default.
    const std::string text = ReadString(section, key, "");
    return text.empty() ? def : StrToIntDef(text, def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const
{
    // def goes through ReadInteger as 1 or 0, and any nonzero number reads as true: "2" gives
    // true, "0" gives false.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), FileName.c_str()))
        throw EIniFileException("Unable to write to " + FileName);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value)
{
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const
{
    return ReadNulList([&](char* buf, DWORD size) {
        // A null key asks the system for the key names of the section, not for their values.
        return GetPrivateProfileStringA(section.c_str(), nullptr, "", buf, size, FileName.c_str());
    });
}

std::vector<std::string> TIniFile::ReadSectionValues(const std::string& section) const
{
    std::vector<std::string> lines;
    // Each value is read again through ReadString, so it gets the same cut. A key removed between
    // the two reads yields "key=".
    for (const std::string& key : ReadSection(section)) lines.push_back(key + "=" + ReadString(section, key, ""));
    return lines;
}

std::vector<std::string> TIniFile::ReadSectionLines(const std::string& section) const
{
    return ReadNulList([&](char* buf, DWORD size) {
        // Returns the section's raw lines, unparsed. A line may lack "=".
        return GetPrivateProfileSectionA(section.c_str(), buf, size, FileName.c_str());
    });
}

std::vector<std::string> TIniFile::ReadSections() const
{
    return ReadNulList([&](char* buf, DWORD size) {
        // A null section asks the system for the names of all sections.
        return GetPrivateProfileStringA(nullptr, nullptr, "", buf, size, FileName.c_str());
    });
}

bool TIniFile::SectionExists(const std::string& section) const
{
    // Reads the whole section list on every call.
    for (const std::string& s : ReadSections())
        if (SameText(s, section)) return true;
    return false;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    for (const std::string& k : ReadSection(section))
        if (SameText(k, key)) return true;
    return false;
}

void TIniFile::EraseSection(const std::string& section)
{
    // A null key tells the system to remove the whole section with all its keys.
    if (!WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, FileName.c_str()))
        throw EIniFileException("Unable to write to " + FileName);
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key)
{
    // A null value tells the system to remove only this key.
    WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, FileName.c_str());
}

// All-null arguments make the system flush its cached writes for this file to disk.
void TIniFile::UpdateFile() { WritePrivateProfileStringA(nullptr, nullptr, nullptr, FileName.c_str()); }

// One read fills values_, so later ReadString calls do not touch the file. Changes made to the
// file after construction are not seen.
TIniSection::TIniSection(const TIniFile& ini, const std::string& section)
{
    for (const std::string& line : ini.ReadSectionLines(section)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;  // a name without "=" holds no value: its reader gets the default
        // For example, the line ` Name = "a b" ` gives the key "NAME" and the value a b.
        std::string value = Trim(line.substr(eq + 1));
        // The system drops one pair of matching quotes around a value and cuts it to the reader's buffer.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        value = CutToBytes(value, kValueBuffer - 1);
        // The key is trimmed and upper-cased, and ReadString normalises the asked key the same
        // way, so "name" and " Name " find one entry.
        values_.emplace(UpperCase(Trim(line.substr(0, eq))), value);
    }
}

std::string TIniSection::ReadString(const std::string& key, const std::string& def) const
{
    const auto found = values_.find(UpperCase(Trim(key)));
    return found == values_.end() ? def : found->second;
}
