/*
 * Path text helpers, existence and creation checks, renaming and whole-file reads and writes over
 * the ANSI Win32 calls, plus ways to tell which file a path or handle leads to. Handles opened
 * with no access feed GetFileInformationByHandle, whose answer becomes a TFileIdentity, a
 * TFileSnapshot or a TFileLook; FileLookKeys turns a look into at most two text keys, and SameFile
 * says two looks are at one file when they share one. Text moves between the system code page,
 * wide characters and UTF-8, and AnsiPathOf falls back on short names through a replaceable lookup
 * kept in one function-local static.
 */
#include "FileUtils.h"

#include <windows.h>
#include <cstdio>

#include "Strings.h"

namespace {

size_t LastDelimiter(const std::string& path, const char* delimiters) { return FindLastCharacter(path, delimiters); }

bool EndsWithSeparator(const std::string& path) { return EndsWithCharacter(path, '\\') || EndsWithCharacter(path, '/'); }

// The file system's own short name of the folder or file at `path`.
std::wstring SystemShortName(const std::wstring& path)
{
    // FindFirstFileW leaves cAlternateFileName empty when the file system keeps no short name or
    // the long name already is one; a missing path also gives empty.
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileW(path.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return std::wstring();
    FindClose(search);
    return data.cAlternateFileName;
}

TShortNameLookup& ShortNameLookup()
{
    // Built on the first call, so the default lookup exists before any SetShortNameLookup,
    // whatever order statics of other files start in.
    static TShortNameLookup lookup = SystemShortName;
    return lookup;
}

// The text in the system's code page, when converting it back gives the same text: no character was
// left out or replaced by a look-alike.
bool AnsiRoundTrip(const std::wstring& text, std::string& ansi)
{
    // AnsiTextOf puts "?" or a look-alike for what the code page lacks, so only a conversion back
    // that gives the same text shows nothing was lost.
    ansi = AnsiTextOf(text);
    return WideTextOf(ansi) == text;
}

}  // namespace

std::string ExtractFilePath(const std::string& path)
{
    // "C:\a\b.txt" has its last delimiter at index 4, giving "C:\a\"; "C:x" gives "C:"; "b.txt"
    // with no delimiter gives empty.
    const size_t i = LastDelimiter(path, "\\/:");
    return i == std::string::npos ? std::string() : path.substr(0, i + 1);
}

std::string ExtractFileName(const std::string& path)
{
    const size_t i = LastDelimiter(path, "\\/:");
    return i == std::string::npos ? path : path.substr(i + 1);
}

std::string ExtractFileExt(const std::string& path)
{
    // Separators are in the set so that a dot in a folder name is not taken: in "C:\a.b\c" the
    // last hit is the "\" at 6, so the extension is empty.
    const size_t i = LastDelimiter(path, ".\\/:");
    return (i == std::string::npos || path[i] != '.') ? std::string() : path.substr(i);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext)
{
    const size_t i = LastDelimiter(path, ".\\/:");
    // A name without extension gets `ext` appended: ("a", ".txt") gives "a.txt".
    if (i == std::string::npos || path[i] != '.') return path + ext;
    return path.substr(0, i) + ext;
}

std::string ExpandFileName(const std::string& path)
{
    char buffer[MAX_PATH * 4];
    char* namePart = nullptr;
    // The call returns 0 on failure or the size it needs when the buffer is too small; either way
    // the path comes back unchanged.
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, &namePart);
    return (n == 0 || n >= sizeof buffer) ? path : std::string(buffer, n);
}

std::string ModuleFileName()
{
    char buffer[MAX_PATH * 4];
    // On failure n is 0 and the result is empty.
    const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    return std::string(buffer, n);
}

bool FileExists(const std::string& path)
{
    const DWORD a = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES covers both a missing path and one that cannot be reached.
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path)
{
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool ForceDirectories(const std::string& path)
{
    std::string dir = path;
    while (dir.size() > 3 && EndsWithSeparator(dir)) dir.pop_back();
    // Trailing separators are cut down to three characters at most, so "C:\" stays a root. For
    // "C:\a\b" the recursion goes through "C:\a\" and "C:\", which exists.
    if (dir.empty()) return false;
    if (DirectoryExists(dir)) return true;
    const std::string parent = ExtractFilePath(dir);
    // A parent like "C:" (from the relative "C:a") is a drive, not a folder to make, so recursion
    // stops there.
    if (!parent.empty() && parent != dir && !(parent.size() <= 3 && parent.back() == ':') && !ForceDirectories(parent))
        return false;
    // CreateDirectoryA fails where another process made the folder meanwhile; the second check
    // accepts that.
    return CreateDirectoryA(dir.c_str(), nullptr) || DirectoryExists(dir);
}

// A file already missing counts as deleted.
bool DeleteFileAt(const std::string& path) { return DeleteFileA(path.c_str()) || !FileExists(path); }

bool IsReservedDeviceName(const std::string& name)
{
    // The system looks at the name before its first dot, less the blanks and a colon that end it.
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && (base.back() == ' ' || base.back() == ':')) base.pop_back();
    base = UpperCase(base);
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (base == device) return true;
    // Only COM1 to COM9 and LPT1 to LPT9 count; "COM0" or "COM10" are ordinary names.
    const bool numbered = base.size() == 4 && base[3] >= '1' && base[3] <= '9';
    return numbered && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0);
}

bool RenameFile(const std::string& from, const std::string& to)
{
    // Only paths that differ yet share a key (a change of letter case alone) go through a
    // temporary name; "a.txt" to "A.TXT" passes through "a.txt.~1" when that is free.
    if (from == to || !SameFilePath(from, to)) return MoveFileA(from.c_str(), to.c_str()) != 0;
    std::string temporary;
    int attempt = 0;
    do {
        // After 1000 taken temporary names the rename gives up.
        if (++attempt > 1000) return false;
        temporary = from + ".~" + std::to_string(attempt);
    } while (GetFileAttributesA(temporary.c_str()) != INVALID_FILE_ATTRIBUTES);
    if (!MoveFileA(from.c_str(), temporary.c_str())) return false;
    if (MoveFileA(temporary.c_str(), to.c_str())) return true;
    // The move back is not checked: if it fails the file stays under the temporary name.
    MoveFileA(temporary.c_str(), from.c_str());  // the file keeps its old name
    return false;
}

std::vector<std::string> FindFiles(const std::string& pattern, bool directories)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern.c_str(), &data);
    // No match gives an empty list.
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const bool isDir = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const std::string name = data.cFileName;
        // A continue in a do-while still runs the loop condition, so the search moves on to the
        // next entry.
        if (name == "." || name == "..") continue;
        if (isDir == directories) names.push_back(name);
    } while (FindNextFileA(h, &data));
    FindClose(h);
    return names;
}

bool ReadFileText(const std::string& path, std::string& data)
{
    // Write sharing lets a file another program still has open for writing be read.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    data.clear();
    char buffer[65536];
    DWORD got = 0;
    BOOL ok;
    while ((ok = ReadFile(f, buffer, sizeof buffer, &got, nullptr)) && got > 0) data.append(buffer, got);
    CloseHandle(f);
    return ok != FALSE;
}

bool WriteFileText(const std::string& path, const std::string& data)
{
    // No sharing while it writes; CREATE_ALWAYS empties an existing file first.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(f, data.data(), DWORD(data.size()), &written, nullptr) && written == data.size();
    CloseHandle(f);
    if (!ok) DeleteFileA(path.c_str());
    return ok;
}

namespace {

// What GetFileInformationByHandle says of a file or folder.
TFileIdentity IdentityIn(const BY_HANDLE_FILE_INFORMATION& info)
{
    return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}
// The two 32-bit halves joined: high 1 and low 5 give 4294967301.
int64_t SizeIn(const BY_HANDLE_FILE_INFORMATION& info) { return int64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow; }
uint64_t WrittenIn(const BY_HANDLE_FILE_INFORMATION& info)
{
    return uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime;
}

// A file or a folder opened to be looked at: no access asked for, so nobody's sharing mode can refuse it.
// Folders open only with backup semantics.
HANDLE OpenToLookAt(const std::string& path)
{
    // FILE_FLAG_BACKUP_SEMANTICS is what lets a folder open as well as a file.
    return CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

bool GetFileIdentity(const std::string& path, TFileIdentity& identity)
{
    HANDLE h = OpenToLookAt(path);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool known = FileIdentityOf(h, identity);
    CloseHandle(h);
    return known;
}

bool FileIdentityOf(void* handle, TFileIdentity& identity)
{
    BY_HANDLE_FILE_INFORMATION info;
    // Some network redirectors give every file the index 0: that tells nothing about which file it is.
    if (!GetFileInformationByHandle(HANDLE(handle), &info) || (info.nFileIndexHigh == 0 && info.nFileIndexLow == 0))
        return false;
    identity = IdentityIn(info);
    return true;
}

TFileSnapshot FileSnapshotOf(void* handle)
{
    TFileSnapshot snapshot;
    BY_HANDLE_FILE_INFORMATION info;
    // A failed query or a folder leaves the snapshot at its defaults, not Existed.
    if (!GetFileInformationByHandle(HANDLE(handle), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return snapshot;
    snapshot.Existed = true;
    snapshot.Identity = IdentityIn(info);
    snapshot.Size = SizeIn(info);
    snapshot.Written = WrittenIn(info);
    return snapshot;
}

TFileSnapshot FileStateOf(void* handle)
{
    TFileSnapshot state;
    FILE_STANDARD_INFO standard;
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandleEx(HANDLE(handle), FileStandardInfo, &standard, sizeof standard) ||
        standard.Directory || !GetFileInformationByHandleEx(HANDLE(handle), FileBasicInfo, &basic, sizeof basic))
        return state;
    state.Existed = true;
    state.Size = standard.EndOfFile.QuadPart;
    // LastWriteTime counts the same 100 ns ticks as the FILETIME that FileSnapshotOf reads, so
    // SameState can compare the two kinds.
    state.Written = uint64_t(basic.LastWriteTime.QuadPart);
    return state;
}

std::wstring FinalPathOf(void* handle)
{
    // Asked with the buffer it says it needs: a path may be longer than any fixed buffer.
    std::wstring path(MAX_PATH, L'\0');
    // The size it needs may grow between calls if the path changes, so the tries are bounded at
    // three.
    for (int tries = 0; tries < 3; ++tries) {
        const DWORD n = GetFinalPathNameByHandleW(HANDLE(handle), &path[0], DWORD(path.size()), FILE_NAME_NORMALIZED);
        // 0 means the system gives no path for this handle.
        if (n == 0) return std::wstring();
        // On success n is the length without the closing zero, so it is always below the buffer
        // size.
        if (n < path.size()) return path.substr(0, n);
        path.assign(n + 1, L'\0');  // the length it needs, with its closing zero
    }
    return std::wstring();
}

TFileLook LookThrough(void* handle)
{
    TFileLook look;
    BY_HANDLE_FILE_INFORMATION info;
    // A failed query leaves Found false and the identity unknown, so the final path is asked for
    // below.
    if (GetFileInformationByHandle(HANDLE(handle), &info)) {
        look.Found = true;
        look.Folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        look.Identity = IdentityIn(info);
        look.Size = SizeIn(info);
        look.Written = WrittenIn(info);
    }
    // Only where the identity cannot tell files apart: asking for the final path costs more.
    if (!look.Identity.TellsFilesApart()) look.FinalPath = FinalPathOf(handle);
    return look;
}

TFileLook LookAtFile(const std::string& path)
{
    HANDLE h = OpenToLookAt(path);
    if (h == INVALID_HANDLE_VALUE) return TFileLook();
    const TFileLook look = LookThrough(h);
    CloseHandle(h);
    return look;
}

std::vector<std::string> FileLookKeys(const TFileLook& look)
{
    std::vector<std::string> keys;
    // Nothing found gives no keys, so SameFile finds no match with it.
    if (!look.Found) return keys;
    const TFileIdentity& id = look.Identity;
    // Volume 123, high 0 and low 45 give "123:0:45".
    const std::string identity =
        std::to_string(id.Volume) + ":" + std::to_string(id.IndexHigh) + ":" + std::to_string(id.IndexLow);
    // A telling identity is the only key: "file 123:0:45".
    if (id.TellsFilesApart()) {
        keys.push_back("file " + identity);
        return keys;
    }
    // Neither a telling identity nor a final path: no keys.
    if (look.FinalPath.empty()) return keys;
    // With the identity, where the system gives one: another file put under the name since has another.
    const std::string known = id.Known() ? identity + " " : "";
    // A folder's last write changes with every file made in it: its final path tells it.
    keys.push_back((look.Folder ? "folder " : "final ") + known + FilePathKey(look.FinalPath));
    if (id.Known() && !look.Folder) {
        // The file's own name is what follows the final path's last "\", so a hard link under the
        // same name in another folder gets the same second key.
        const size_t cut = look.FinalPath.find_last_of(L'\\');
        keys.push_back("file " + identity + " " + std::to_string(look.Size) + " " + std::to_string(look.Written) + " " +
                       FilePathKey(look.FinalPath.substr(cut == std::wstring::npos ? 0 : cut + 1)));
    }
    return keys;
}

bool SameFile(const TFileLook& a, const TFileLook& b)
{
    // At most two keys each, so comparing every pair stays cheap.
    const std::vector<std::string> keysOfA = FileLookKeys(a), keysOfB = FileLookKeys(b);
    for (const std::string& key : keysOfA)
        for (const std::string& other : keysOfB)
            if (key == other) return true;
    return false;
}

bool StillNamed(void* handle)
{
    FILE_STANDARD_INFO info = {};
    // Where the system does not tell, the file counts as still named.
    if (!GetFileInformationByHandleEx(HANDLE(handle), FileStandardInfo, &info, sizeof info)) return true;
    // No links left or a pending delete means no name leads to the file any more.
    return info.NumberOfLinks > 0 && !info.DeletePending;
}

TFileSnapshot TakeFileSnapshot(const std::string& path)
{
    // No access asked for: another program's sharing mode cannot refuse the look.
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return TFileSnapshot();
    const TFileSnapshot snapshot = FileSnapshotOf(h);
    CloseHandle(h);
    return snapshot;
}

std::string FilePathKey(const std::string& path) { return FilePathKey(WideTextOf(path)); }

std::string FilePathKey(const std::wstring& wide)
{
    std::wstring upper(wide.size(), L'\0');
    if (!wide.empty())
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), int(wide.size()), &upper[0],
                      int(upper.size()), nullptr, nullptr, 0);
    return Utf8TextOf(upper);  // which holds every character and keeps different keys apart
}

// Equal text needs no conversion.
bool SameFilePath(const std::string& a, const std::string& b) { return a == b || FilePathKey(a) == FilePathKey(b); }

size_t FullPathLength(const std::string& path)
{
    const std::wstring wide = WideTextOf(path);
    // The wide call knows no MAX_PATH; asked with no buffer it gives the length with the closing zero.
    const DWORD full = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    // The count includes the closing zero, so one less is the length; if the call fails the plain
    // length stands.
    return full > 0 ? size_t(full - 1) : wide.size();
}

int64_t FreeSpaceFor(const std::string& folder)
{
    ULARGE_INTEGER available;
    // The first figure counts only what the caller may use, its disk quota included.
    if (!GetDiskFreeSpaceExA(folder.c_str(), &available, nullptr, nullptr)) return -1;
    return int64_t(available.QuadPart);
}

unsigned long FolderWriteError(const std::string& folder)
{
    std::string dir = folder;
    // An empty folder stays empty, so the probe goes to the current folder.
    if (!dir.empty() && !EndsWithSeparator(dir)) dir += '\\';
    // A name no longer than the shortest output name ("x.rm"), so that a folder whose outputs fit the
    // length limit fits it with the probe too.
    DWORD error = ERROR_FILE_EXISTS;
    // Names start at the tick count's low 12 bits and go on to at most 64 neighbours, for example
    // "~0a3" then "~0a4"; the loop goes on only while a name is taken.
    for (unsigned n = GetTickCount() & 0xFFF, tries = 0; tries < 64 && error == ERROR_FILE_EXISTS; ++n, ++tries) {
        char name[8];
        // n & 0xFFF wraps "~fff" back to "~000", keeping three hex digits.
        std::snprintf(name, sizeof name, "~%03x", n & 0xFFF);
        const std::string probe = dir + name;
        // CREATE_NEW never opens an existing file, and delete-on-close removes the probe when its
        // handle closes.
        HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);  // which removes it
            return 0;
        }
        error = GetLastError();
        // Both codes mean the name is taken; one value keeps the loop going.
        if (error == ERROR_ALREADY_EXISTS) error = ERROR_FILE_EXISTS;
    }
    // After 64 taken names the result is ERROR_FILE_EXISTS.
    return error;
}

unsigned long FileReadError(const std::string& path)
{
    // A folder opens only with backup semantics: opened without, it gives the system's own refusal.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    // Read at once, before another call can change the last error.
    if (h == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(h);
    return 0;
}

namespace {

std::string MultiByteTextOf(UINT codePage, const std::wstring& text)
{
    if (text.empty()) return std::string();
    // The first call measures, the second fills; a failed measure gives empty text.
    const int n = WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), &result[0], n, nullptr, nullptr);
    return result;
}

}  // namespace

std::string AnsiTextOf(const std::wstring& text) { return MultiByteTextOf(CP_ACP, text); }

std::string Utf8TextOf(const std::wstring& text) { return MultiByteTextOf(CP_UTF8, text); }

std::wstring WideTextOf(const std::string& text)
{
    if (text.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring result(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), &result[0], n);
    return result;
}

std::string AnsiPathOf(const std::wstring& path)
{
    std::string whole;
    // Where the whole path fits the code page, it is used as it stands.
    if (AnsiRoundTrip(path, whole)) return whole;
    // Name by name: those the code page holds stay as they are, the others go by their short names.
    std::string result;
    std::wstring done;
    // `done` holds the wide path up to the current name, so the lookup gets the full path of each
    // name; "C:\x\Д.txt" keeps "C:" and "x" and looks up "C:\x\Д.txt" for its short name.
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos) end = path.size();
        const std::wstring name = path.substr(start, end - start);
        std::string ansi;
        if (!AnsiRoundTrip(name, ansi)) {
            // No lookup, no short name, or one the code page cannot hold either makes the whole
            // path unusable.
            const std::wstring shortName = ShortNameLookup() ? ShortNameLookup()(done + name) : std::wstring();
            if (shortName.empty() || !AnsiRoundTrip(shortName, ansi)) return std::string();
        }
        result += ansi;
        done += name;
        if (end < path.size()) {
            result += '\\';
            done += L'\\';
        }
        start = end + 1;
    }
    // The built path counts only where the ANSI calls find something at it.
    return GetFileAttributesA(result.c_str()) != INVALID_FILE_ATTRIBUTES ? result : std::string();
}

std::string LongNameExt(const std::string& path)
{
    // Every short name the file systems make holds a "~"; asking only then spares a look at each folder
    // of the path for every other file.
    if (ExtractFileName(path).find('~') == std::string::npos) return ExtractFileExt(path);
    const std::wstring wide = WideTextOf(path);
    // The size includes the closing zero; 0 means the file was not found.
    const DWORD size = GetLongPathNameW(wide.c_str(), nullptr, 0);  // with the closing zero
    if (size == 0) return ExtractFileExt(path);
    std::wstring longPath(size, L'\0');
    const DWORD length = GetLongPathNameW(wide.c_str(), &longPath[0], size);
    // A length not below the size means the path changed between the two calls.
    if (length == 0 || length >= size) return ExtractFileExt(path);
    longPath.resize(length);
    return ExtractFileExt(AnsiTextOf(longPath));
}

TShortNameLookup SetShortNameLookup(TShortNameLookup lookup)
{
    TShortNameLookup old = ShortNameLookup();
    // An empty lookup puts back the file system's own, so the stored lookup is not left empty; the
    // old one is returned so a test can put it back.
    ShortNameLookup() = lookup ? std::move(lookup) : TShortNameLookup(SystemShortName);
    return old;
}
