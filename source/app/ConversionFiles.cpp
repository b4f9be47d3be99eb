#include "ConversionFiles.h"

#include <windows.h>

#include <sstream>
#include <vector>

#include "OrvUtils.h"
#include "Strings.h"
#include "UnixShell.h"
#include "globals.h"

namespace {

const char WorkingMarker[] = ".orvane-unfinished";

// --- the record of working files ----------------------------------------------------------------------
// One line for each working file that this program created and has not placed or removed yet: its
// identity and its path. A killed run leaves its line; the next run knows the file by it.

struct TRecordLine {
    TFileIdentity Identity;
    std::string Path;
};

std::vector<TRecordLine> ReadRecord()
{
    std::vector<TRecordLine> lines;
    std::string text;
    if (!ReadFileText(WorkingFilesRecordPath(), text)) return lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        TRecordLine entry;
        fields >> entry.Identity.Volume >> entry.Identity.IndexHigh >> entry.Identity.IndexLow;
        if (fields.get() != ' ' || !std::getline(fields, entry.Path) || entry.Path.empty()) continue;
        lines.push_back(entry);
    }
    return lines;
}

void WriteRecord(const std::vector<TRecordLine>& lines)
{
    if (lines.empty()) {
        DeleteFileA(WorkingFilesRecordPath().c_str());
        return;
    }
    std::string text;
    for (const TRecordLine& l : lines)
        text += IntToStr(l.Identity.Volume) + " " + IntToStr(l.Identity.IndexHigh) + " " +
                IntToStr(l.Identity.IndexLow) + " " + l.Path + "\r\n";
    WriteFileText(WorkingFilesRecordPath(), text);
}

// The record without the lines of `path` (and with `added`).
void ChangeRecord(const std::string& path, const TRecordLine* added)
{
    std::vector<TRecordLine> lines = ReadRecord();
    const size_t before = lines.size();
    for (size_t i = lines.size(); i-- > 0;)
        if (SameFilePath(lines[i].Path, path)) lines.erase(lines.begin() + long(i));
    if (added) lines.push_back(*added);
    if (added || lines.size() != before) WriteRecord(lines);
}

bool Recorded(const std::string& path, const TFileIdentity& identity)
{
    for (const TRecordLine& l : ReadRecord())
        if (SameFilePath(l.Path, path) && l.Identity == identity) return true;
    return false;
}

// Removes the file at `path` when it is the file `identity` names (and, where `ended` was noted, still
// as it was then), through a handle opened on it: no other file can take its name between the look and
// the removal.
bool RemoveIfItIs(const std::string& path, const TFileIdentity& identity, const TFileSnapshot& ended = TFileSnapshot())
{
    HANDLE h = CreateFileA(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const TFileSnapshot there = FileSnapshotOf(h);
    bool removed = false;
    if (there.Existed && there.Identity == identity && (!ended.Existed || there == ended)) {
        FILE_DISPOSITION_INFO disposition = {TRUE};
        removed = SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
    }
    CloseHandle(h);
    return removed;
}

}  // namespace

const size_t WorkingNameExtraLength = sizeof WorkingMarker - 1 + std::to_string(MaxWorkingNames).size() + 1;

std::string WorkingNameOf(const std::string& output, unsigned number)
{
    const std::string ext = ExtractFileExt(output);
    const std::string suffix = number > 1 ? "-" + std::to_string(number) : std::string();
    return output.substr(0, output.size() - ext.size()) + WorkingMarker + suffix + ext;
}

std::string WorkingFilesRecordPath()
{
    return ExeDir.empty() ? std::string() : AddTrailingBackslash(ExeDir) + "WorkingFiles.lst";
}

TWorkingFile CreateWorkingFile(const std::string& output, const TNameTaken& taken, unsigned long& error)
{
    TWorkingFile working;
    error = ERROR_FILE_EXISTS;
    for (unsigned n = 1; n <= MaxWorkingNames; ++n) {
        const std::string path = WorkingNameOf(output, n);
        const TFileSnapshot there = TakeFileSnapshot(path);
        if (taken && taken(path, there)) continue;
        // What a killed run of this program left is its own to remove; any other file stays.
        if (there.Existed && there.Identity.Known() && Recorded(ExpandFileName(path), there.Identity) &&
            RemoveIfItIs(path, there.Identity))
            ChangeRecord(ExpandFileName(path), nullptr);
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            error = GetLastError();
            // A name that is taken (a file, a folder) gives way to the next; anything else is the folder's.
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) continue;
            return working;
        }
        working.Path = path;
        working.Identity = FileSnapshotOf(h).Identity;
        working.Made = true;
        CloseHandle(h);
        const TRecordLine line{working.Identity, ExpandFileName(path)};
        if (working.Identity.Known()) ChangeRecord(line.Path, &line);
        error = 0;
        return working;
    }
    return working;
}

void NoteWorkingFileEnded(TWorkingFile& working)
{
    const TFileSnapshot there = TakeFileSnapshot(working.Path);
    if (working.Made && there.Existed && there.Identity == working.Identity) working.Ended = there;
}

bool IsWorkingFileThere(const TWorkingFile& working)
{
    const TFileSnapshot there = TakeFileSnapshot(working.Path);
    return working.Made && there.Existed && there.Identity == working.Identity &&
           (!working.Ended.Existed || there == working.Ended);
}

void RemoveWorkingFile(const TWorkingFile& working)
{
    if (!working.Made) return;
    RemoveIfItIs(working.Path, working.Identity, working.Ended);
    // Gone or not (another file is there now, or a folder that moved took it along), it is no longer
    // one the next run may remove.
    ChangeRecord(ExpandFileName(working.Path), nullptr);
}

void ForgetWorkingFile(const TWorkingFile& working)
{
    if (working.Made) ChangeRecord(ExpandFileName(working.Path), nullptr);
}

TPlaceResult OutputNameState(const std::string& output, const TFileSnapshot& agreed)
{
    const TFileSnapshot there = TakeFileSnapshot(output);
    if (there.Existed) {
        if (there == agreed) return TPlaceResult::Placed;
        return agreed.Existed ? TPlaceResult::Replaced : TPlaceResult::Appeared;
    }
    return DirectoryExists(output) ? TPlaceResult::Folder : TPlaceResult::Placed;
}

TPlaceResult PlaceOutput(const std::string& working, const std::string& output, const TFileSnapshot& agreed,
                         unsigned long& error)
{
    error = 0;
    // What is there now may be replaced only when it is the file the user agreed to overwrite. The move
    // without replacing cannot take a file that appears after this look either.
    const TPlaceResult state = OutputNameState(output, agreed);
    if (state != TPlaceResult::Placed) return state;
    const DWORD flags = agreed.Existed && FileExists(output) ? MOVEFILE_REPLACE_EXISTING : 0;
    if (MoveFileExA(working.c_str(), output.c_str(), flags)) {
        ChangeRecord(ExpandFileName(working), nullptr);
        return TPlaceResult::Placed;
    }
    error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS || error == ERROR_ACCESS_DENIED) {
        const TPlaceResult now = OutputNameState(output, agreed);
        if (now != TPlaceResult::Placed) return now;
    }
    return TPlaceResult::Failed;
}

std::string KeepOutputBeside(const std::string& working, const std::string& output, const TNameTaken& taken)
{
    const std::string ext = ExtractFileExt(output);
    const std::string stem = output.substr(0, output.size() - ext.size());
    for (unsigned n = 2; n <= MaxWorkingNames; ++n) {
        const std::string path = stem + " (" + std::to_string(n) + ")" + ext;
        if (taken && taken(path, TakeFileSnapshot(path))) continue;
        // Never over anything: a move without replacing fails on a file or folder of that name.
        if (MoveFileExA(working.c_str(), path.c_str(), 0)) {
            ChangeRecord(ExpandFileName(working), nullptr);
            return path;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS && error != ERROR_ACCESS_DENIED) break;
    }
    return std::string();
}

// --- the source ----------------------------------------------------------------------------------------

TSourceHold::TSourceHold(const std::string& path, const TFileSnapshot& before) : path_(path)
{
    // Read access shared only with readers and with deletion: the open fails while another program
    // writes to it, and no program can begin to write while we hold it.
    handle_ = CreateFileA(path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Without the right to delete (a reader that does not share deletion), the writer test alone.
        handle_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              0, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) {
            const DWORD retry = GetLastError();
            state_ = error == ERROR_SHARING_VIOLATION && retry == ERROR_SHARING_VIOLATION ? BeingWritten : Changed;
            return;
        }
    }
    state_ = before.Existed && FileSnapshotOf(handle_) == before ? Unchanged : Changed;
}

TSourceHold::~TSourceHold()
{
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

namespace {

std::wstring FinalPathOf(HANDLE h)
{
    wchar_t path[MAX_PATH * 4];
    const DWORD n = GetFinalPathNameByHandleW(h, path, MAX_PATH * 4, FILE_NAME_NORMALIZED);
    return n > 0 && n < MAX_PATH * 4 ? std::wstring(path, n) : std::wstring();
}

}  // namespace

bool TSourceHold::HoldsTheNamedFile() const
{
    // The held file's own path against the listed name's folder's with the name's long form: a link (a
    // Linux one under Wine is no reparse point, and every open follows it) differs. Wide throughout: a
    // name the code page lacks is listed by its short form.
    const std::wstring file = FinalPathOf(handle_);
    const std::wstring listed = WideTextOf(ExpandFileName(path_));
    wchar_t longPath[MAX_PATH * 4];
    const DWORD n = GetLongPathNameW(listed.c_str(), longPath, MAX_PATH * 4);
    const std::wstring full = n > 0 && n < MAX_PATH * 4 ? std::wstring(longPath, n) : listed;
    const size_t cut = full.find_last_of(L"\\/");
    const DWORD anyone = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE folder = CreateFileW(full.substr(0, cut + 1).c_str(), 0, anyone, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file.empty() || cut == std::wstring::npos || folder == INVALID_HANDLE_VALUE) {
        if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
        return true;  // the system tells no paths: as before, the file itself
    }
    std::wstring named = FinalPathOf(folder);
    CloseHandle(folder);
    if (!named.empty() && named.back() != L'\\') named += L'\\';
    named += full.substr(cut + 1);
    return CompareStringOrdinal(named.c_str(), int(named.size()), file.c_str(), int(file.size()), TRUE) == CSTR_EQUAL;
}

bool TSourceHold::DeleteLink()
{
    // A link the system knows as one opens as itself and goes as a file does.
    HANDLE link = CreateFileA(path_.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (link != INVALID_HANDLE_VALUE) {
        FILE_ATTRIBUTE_TAG_INFO tag = {};
        bool deleted = false;
        if (GetFileInformationByHandleEx(link, FileAttributeTagInfo, &tag, sizeof tag) &&
            (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            FILE_DISPOSITION_INFO disposition = {TRUE};
            deleted = SetFileInformationByHandle(link, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
        }
        CloseHandle(link);
        if (deleted) return true;
    }
    // Under Wine a Linux link is no reparse point, and every Windows way of deleting it deletes the
    // file it leads to: the link's name is removed on the Linux side, and only where it is a link.
    const std::string unixPath = UnixPathOf(path_);
    if (unixPath.empty()) return false;
    const std::string quoted = ShellQuote(unixPath);
    const TUnixCommandResult rm = RunUnixCommand("test -L " + quoted + " && rm -f -- " + quoted, 30000);
    return rm.Finished && rm.ExitCode == 0 && GetFileAttributesA(path_.c_str()) == INVALID_FILE_ATTRIBUTES;
}

bool TSourceHold::Delete()
{
    if (state_ != Unchanged) return false;
    // A listed link goes, and the file it leads to stays, held (nobody writes it meanwhile) and whole.
    if (!HoldsTheNamedFile()) return DeleteLink();
    FILE_DISPOSITION_INFO disposition = {TRUE};
    if (!SetFileInformationByHandle(handle_, FileDispositionInfo, &disposition, sizeof disposition)) return false;
    CloseHandle(handle_);  // the file goes with its last handle
    handle_ = INVALID_HANDLE_VALUE;
    return true;
}
