#include "ConversionFiles.h"

#include "Strings.h"  // before <windows.h>, which would rename its FindText

#include <windows.h>

#include <cstring>
#include <vector>

#include "UnixShell.h"
#include "WriterMark.h"

// <windows.h> maps FindText to the common dialog FindTextA; here it is the text search of Strings.h.
#undef FindText

namespace {

const char WorkingMarker[] = ".orvane-unfinished";

// Whether a create or a move failed because something stands under the name (a file or a folder): the
// system says so, or it refuses access to a name where something stands. Any other refusal is the
// folder's, and no other name in it fares better.
bool NameTaken(DWORD error, const std::string& path)
{
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return true;
    return error == ERROR_ACCESS_DENIED && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Whether a program holds the file open so that it cannot be removed: a run of this program holds its
// working file so. A file that nobody holds may be what a killed run left.
bool HeldOpen(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(h);
    return false;
}

// Gives the file open as `h` (with delete access) the name `target`, never over anything unless
// `replace`; 0 or the system's code.
DWORD RenameTo(HANDLE h, const std::string& target, bool replace)
{
    // The system's own form of a full path: "\??\C:\out\clip.mp4", "\??\UNC\server\share\clip.mp4".
    std::wstring full = WideTextOf(ExpandFileName(target));
    if (full.compare(0, 4, L"\\\\?\\") == 0) full.erase(0, 4);
    else if (full.compare(0, 2, L"\\\\") == 0) full.replace(0, 2, L"UNC\\");
    const std::wstring name = L"\\??\\" + full;
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace;
    info->RootDirectory = nullptr;
    info->FileNameLength = DWORD(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.data(), info->FileNameLength);
    return SetFileInformationByHandle(h, FileRenameInfo, info, DWORD(buffer.size())) ? 0 : GetLastError();
}

// Moves the file open as `h` beside `output`, under the first name "clip (2).mp4", ... that is free and
// not `taken`; its new path, or empty (`refused`: the system's code where it refused the move itself, 0
// where every name was taken).
std::string MoveBeside(HANDLE h, const std::string& output, const TNameTaken& taken, DWORD& refused)
{
    refused = 0;
    const std::string ext = ExtractFileExt(output);
    const std::string stem = output.substr(0, output.size() - ext.size());
    for (unsigned n = 2; n <= MaxWorkingNames; ++n) {
        const std::string path = stem + " (" + std::to_string(n) + ")" + ext;
        if (taken && taken(path, TakeFileSnapshot(path))) continue;
        const DWORD error = RenameTo(h, path, false);
        if (error == 0) return path;
        if (!NameTaken(error, path)) {
            refused = error;
            break;
        }
    }
    return std::string();
}

bool SetDeleted(HANDLE h)
{
    FILE_DISPOSITION_INFO disposition = {TRUE};
    return SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

// Deletes the file open as `h` (with the right to delete) and closes `h`: 0, or the system's code. Whether
// it went is read off its name afterwards: under Wine the delete is carried out only as the last handle
// closes, and a refusal then reaches nobody. Where the name is still there, a look that shares nothing
// tells why: another program has it open (the system holds the deletion back until it lets the file go;
// Windows refuses every open of such a file meanwhile), or nobody has, and the delete was not carried out.
DWORD DeleteThrough(HANDLE h, const std::string& path)
{
    const TFileLook before = LookThrough(h);
    const DWORD refused = SetDeleted(h) ? 0 : GetLastError();
    CloseHandle(h);
    if (refused != 0) return refused;
    if (!StillThere(path, before)) return 0;
    HANDLE alone = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (alone != INVALID_HANDLE_VALUE) {
        CloseHandle(alone);
        return DeleteNotCarriedOut;
    }
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ? DeletePending : DeleteNotCarriedOut;
}

// Whether `name` is one that WorkingNameOf gives: "clip.orvane-unfinished.mp4", "clip.orvane-unfinished-7.mp4",
// in any letter case, as the file system takes names (and as a folder's search finds them).
bool IsWorkingName(const std::string& name)
{
    const size_t markerLength = sizeof WorkingMarker - 1;
    for (size_t at = FindText(name, WorkingMarker); at != std::string::npos; at = FindText(name, WorkingMarker, at + 1)) {
        size_t rest = at + markerLength;
        if (rest < name.size() && name[rest] == '-') {
            const size_t digits = name.find_first_not_of("0123456789", rest + 1);
            const std::string number = name.substr(rest + 1, digits == std::string::npos ? std::string::npos : digits - rest - 1);
            const unsigned n = number.empty() || number.size() > 3 ? 0 : unsigned(std::stoul(number));
            if (n < 2 || n > MaxWorkingNames) continue;
            rest = digits == std::string::npos ? name.size() : digits;
        }
        // Then the output's extension, if it has one: a dot and no other.
        if (rest == name.size() || (name[rest] == '.' && name.find('.', rest + 1) == std::string::npos)) return true;
    }
    return false;
}

}  // namespace

const size_t WorkingNameExtraLength = sizeof WorkingMarker - 1 + std::to_string(MaxWorkingNames).size() + 1;

std::string WorkingNameOf(const std::string& output, unsigned number)
{
    const std::string ext = ExtractFileExt(output);
    const std::string suffix = number > 1 ? "-" + std::to_string(number) : std::string();
    return output.substr(0, output.size() - ext.size()) + WorkingMarker + suffix + ext;
}

TOutputName OutputNameState(const std::string& output, const TFileSnapshot& agreed)
{
    const TFileSnapshot there = TakeFileSnapshot(output);
    if (there.Existed) {
        if (there == agreed) return TOutputName::Agreed;
        return agreed.Existed ? TOutputName::Replaced : TOutputName::Appeared;
    }
    return DirectoryExists(output) ? TOutputName::Folder : TOutputName::Free;
}

// --- the working file ------------------------------------------------------------------------------------

TWorkingFile::~TWorkingFile()
{
    if (hold_) CloseHandle(HANDLE(hold_));
}

TWorkingFile::TWorkingFile(TWorkingFile&& other) noexcept { *this = std::move(other); }

TWorkingFile& TWorkingFile::operator=(TWorkingFile&& other) noexcept
{
    if (this != &other) {
        if (hold_) CloseHandle(HANDLE(hold_));
        path_ = std::move(other.path_);
        hold_ = other.hold_;
        identity_ = other.identity_;
        finalPath_ = std::move(other.finalPath_);
        left_ = other.left_;
        other.path_.clear();
        other.hold_ = nullptr;
    }
    return *this;
}

void TWorkingFile::CloseHold()
{
    if (!hold_) return;
    // What it is known by is read while the handle still leads to the file: every later look is compared
    // with it. So are its size and last write, where no encoder's end noted them (none was started): its
    // identity alone may be another file's too (TellsFilesApart), on a file system mounted over its folder.
    finalPath_ = Look().FinalPath;
    if (!left_.Existed) left_ = FileStateOf(hold_);
    CloseHandle(HANDLE(hold_));
    hold_ = nullptr;
}

TFileLook TWorkingFile::Look() const
{
    TFileLook look;
    look.Identity = Identity();
    // Where the identity does not tell, where the held file is now (a folder moved with it in it), as the
    // system gives it; once let go, where it was then.
    if (!look.Identity.TellsFilesApart()) look.FinalPath = hold_ ? FinalPathOf(hold_) : finalPath_;
    const TFileSnapshot state = left_.Existed ? left_ : hold_ ? FileStateOf(hold_) : TFileSnapshot();
    look.Found = state.Existed;
    look.Size = state.Size;
    look.Written = state.Written;
    return look;
}

const TFileIdentity& TWorkingFile::Identity() const
{
    // Read through the handle that made the file, once it is first needed: the same file's at any moment,
    // and its volume is not asked while the encoder waits to be started.
    if (!identity_.Known() && hold_) FileIdentityOf(hold_, identity_);
    return identity_;
}

TWorkingFile TWorkingFile::Create(const std::string& output, const TNameTaken& taken, TWorkingFileFailure& failure)
{
    failure = TWorkingFileFailure();
    for (unsigned n = 1; n <= MaxWorkingNames; ++n) {
        const std::string path = WorkingNameOf(output, n);
        if (taken && taken(path, TakeFileSnapshot(path))) continue;
        // Held from its creation: the encoder may write it and anybody read it, but a program that would
        // remove, rename or replace it needs a sharing of deletion that this handle never grants.
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (!NameTaken(error, path)) {
                failure.Error = error;
                return TWorkingFile();
            }
            continue;
        }
        TWorkingFile working;
        working.path_ = path;
        working.hold_ = h;
        return working;
    }
    failure.AllNamesTaken = true;
    return TWorkingFile();
}

namespace {

// Whether another handle holds a lock on the byte at `high`:`low` of the file open as `h`: a lock of its
// own there fails.
bool ByteLocked(HANDLE h, DWORD high, DWORD low)
{
    OVERLAPPED at = {};
    at.OffsetHigh = high;
    at.Offset = low;
    if (!LockFileEx(h, LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return GetLastError() == ERROR_LOCK_VIOLATION;
    UnlockFileEx(h, 0, 1, 0, &at);
    return false;
}

}  // namespace

bool TWorkingFile::BeingWritten() const
{
    // The mark alone: a lock that also covers the byte after it is another program's, over the whole file.
    return hold_ && ByteLocked(HANDLE(hold_), WriterMarkOffsetHigh, WriterMarkOffsetLow) &&
           !ByteLocked(HANDLE(hold_), WriterMarkOffsetHigh, WriterMarkOffsetLow + 1);
}

void TWorkingFile::NoteEncoderEnded()
{
    if (hold_) left_ = FileStateOf(hold_);
}

bool TWorkingFile::IsMine(const TFileLook& there) const
{
    if (there.Folder || !SameFile(there, Look())) return false;
    return !left_.Existed || (there.Size == left_.Size && there.Written == left_.Written);
}

bool TWorkingFile::IsUnderItsName() const
{
    // While the run holds the file, its identity is given to no other file of its file system, even once it
    // has lost its name. Where the identity cannot tell, the final path does, but under Wine a held file's
    // stays where it was opened: one that lost its name is not what is under that name now. Whatever is
    // done with it then is confirmed by its size and last write as well.
    return hold_ && ::StillNamed(hold_) && IsMine(LookAtFile(path_));
}

TPlacement TWorkingFile::Place(const std::string& output, const TFileSnapshot& agreed, bool replaceAgreed,
                               const TNameTaken& taken)
{
    TPlacement placement;
    if (!hold_) return placement;
    // The move needs the right to delete, which the hold grants nobody, this run included: reopened
    // without it, with writers and deleters kept out, and checked again. A held file that lost its name
    // is not what is under it (IsUnderItsName): nothing is moved.
    const bool named = ::StillNamed(hold_);
    CloseHold();
    if (!named) return placement;
    HANDLE h = CreateFileA(path_.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Another program has it open so that it cannot be moved, or the system refuses the move for
        // another reason (it stays where it is, as it is); or it is gone.
        placement.Error = GetLastError();
        if (IsMine(LookAtFile(path_))) {
            placement.Path = path_;
            placement.WorkingFileHeld = placement.Error == ERROR_SHARING_VIOLATION;
            placement.WorkingFileRefused = !placement.WorkingFileHeld;
        }
        placement.Name = OutputNameState(output, agreed);
        return placement;
    }
    if (!IsMine(LookThrough(h))) {
        CloseHandle(h);
        return placement;  // not the file the run made, or not as its encoder left it: nothing is moved
    }
    placement.Name = OutputNameState(output, agreed);
    const bool replace = placement.Name == TOutputName::Agreed && replaceAgreed;
    if (placement.Name == TOutputName::Free || replace) {
        const DWORD error = RenameTo(h, output, replace);
        if (error == 0) {
            placement.Path = output;
            CloseHandle(h);
            return placement;
        }
        // A file or a folder that took the name meanwhile is said as such; else the system refused.
        const TOutputName now = OutputNameState(output, agreed);
        if (now == placement.Name) placement.Error = error;
        placement.Name = now;
    }
    DWORD refused = 0;
    placement.Path = MoveBeside(h, output, taken, refused);
    if (placement.Path.empty()) {
        placement.Path = path_;  // it could go nowhere: it keeps its working name
        // The system refused the move itself (a folder that turned read-only), not a name: it could not
        // be moved at all, whatever is under the output's name.
        if (refused != 0) {
            placement.WorkingFileRefused = true;
            placement.Error = refused;
        }
    }
    CloseHandle(h);
    return placement;
}

unsigned long TWorkingFile::Remove()
{
    if (!hold_) return 0;
    const bool named = ::StillNamed(hold_);  // else nothing of the run's is under its name (IsUnderItsName)
    CloseHold();
    if (!named) return 0;
    HANDLE h = CreateFileA(path_.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Gone, or another program has it open so that it cannot be deleted: the run's file then stays.
        const DWORD refused = GetLastError();
        return IsMine(LookAtFile(path_)) ? refused : 0;
    }
    if (!IsMine(LookThrough(h))) {
        CloseHandle(h);
        return 0;
    }
    return DeleteThrough(h, path_);
}

void TWorkingFile::Release() { CloseHold(); }

int64_t TWorkingFile::Size() const
{
    LARGE_INTEGER size;
    return hold_ && GetFileSizeEx(HANDLE(hold_), &size) ? int64_t(size.QuadPart) : -1;
}

std::string TWorkingFile::WhereItIsNow() const
{
    if (!hold_) return std::string();
    std::wstring path = FinalPathOf(hold_);
    if (path.compare(0, 4, L"\\\\?\\") == 0) path.erase(0, 4);
    return AnsiPathOf(path);
}

bool TWorkingFile::StillNamed() const { return !hold_ || ::StillNamed(hold_); }

bool StillThere(const std::string& path, const TFileLook& file) { return SameFile(LookAtFile(path), file); }

std::vector<std::string> WorkingFilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA((prefix + "*" + WorkingMarker + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        const std::string path = prefix + entry.cFileName;
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsWorkingName(entry.cFileName) && !HeldOpen(path))
            files.push_back(path);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return files;
}

// --- the source ----------------------------------------------------------------------------------------

TSourceHold::~TSourceHold() { Close(); }

TSourceHold::TSourceHold(TSourceHold&& other) noexcept { *this = std::move(other); }

TSourceHold& TSourceHold::operator=(TSourceHold&& other) noexcept
{
    if (this != &other) {
        Close();
        path_ = std::move(other.path_);
        handle_ = other.handle_;
        before_ = other.before_;
        look_ = std::move(other.look_);
        deletable_ = other.deletable_;
        other.handle_ = nullptr;
        other.deletable_ = false;
    }
    return *this;
}

void TSourceHold::Close()
{
    if (handle_) CloseHandle(HANDLE(handle_));
    handle_ = nullptr;
    deletable_ = false;
}

unsigned long TSourceHold::Hold(const std::string& path)
{
    Close();
    path_ = path;
    before_ = TFileSnapshot();
    look_ = TFileLook();
    // Read access shared with readers alone: the open fails while another program writes the file, and
    // none can begin to write, rename, replace or delete it while it is held. An encoder that reads it
    // is let in, whatever it shares.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return GetLastError();
    handle_ = h;
    before_ = FileStateOf(h);  // its identity is read as it is settled, through this handle
    return 0;
}

bool TSourceHold::WrittenSinceHeld() const
{
    if (!handle_) return false;
    // Its size and last write alone: the system gives no more of a file whose name another program
    // removed (outside Windows' sharing) while it is held.
    const TFileSnapshot now = FileStateOf(handle_);
    return !now.Existed || !now.SameState(before_);
}

TSourceHold::TState TSourceHold::Settle(unsigned long* error)
{
    if (!handle_) return Gone;
    if (WrittenSinceHeld()) {
        Close();
        return Written;
    }
    // The right to delete, which the run's hold could not have (an encoder reading the file shares no
    // deletion), comes with a new hold; readers are let in still, writers and deleters kept out. What the
    // file is known by is read through the run's hold before it goes: the file held since the start. One
    // that lost its name meanwhile is not what its name leads to now, whatever a look there would show
    // (where the identity cannot tell, another file put under its name has its final path).
    look_ = LookThrough(handle_);
    before_.Identity = look_.Identity;
    const bool named = StillNamed(handle_);
    Close();
    if (!named) return GetFileAttributesA(path_.c_str()) != INVALID_FILE_ATTRIBUTES ? Replaced : Gone;
    HANDLE h = CreateFileA(path_.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD refused = 0;
    if (h == INVALID_HANDLE_VALUE) {
        refused = GetLastError();
        if (refused == ERROR_FILE_NOT_FOUND || refused == ERROR_PATH_NOT_FOUND) return Gone;
        // Another program has it open so that it cannot be deleted (another copy of this one converting
        // it, a player), or the system refuses the right to delete it (a read-only disk or share): looked
        // at without that right.
        h = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                        nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            // A folder under its name is refused as a file is, but it is no longer the held file.
            if (DirectoryExists(path_)) return Replaced;
            if (error) *error = refused;
            return refused == ERROR_SHARING_VIOLATION ? InUse : NotDeletable;
        }
    }
    handle_ = h;
    const TFileLook now = LookThrough(h);
    if (now.Folder || !SameFile(now, look_)) {
        Close();
        return Replaced;
    }
    if (now.Size != before_.Size || now.Written != before_.Written) {
        Close();
        return Written;
    }
    if (refused != 0) {
        Close();  // it stays: nothing keeps it from the program that has it open
        if (error) *error = refused;
        return refused == ERROR_SHARING_VIOLATION ? InUse : NotDeletable;
    }
    deletable_ = true;
    return Unchanged;
}

TSourceHold::TNamed TSourceHold::WhatTheNameIs() const
{
    // The held file's own path against the listed name's folder's own path with the name as that folder
    // keeps it (its long form, in its stored letter case). A link differs: a Linux one under Wine is no
    // reparse point, and every open follows it. Compared letter for letter: a file system that keeps
    // case apart may hold "Movie.avi" leading to "movie.avi". Wide throughout: a name the code page
    // lacks is listed by its short form.
    const std::wstring file = FinalPathOf(handle_);
    const std::wstring listed = WideTextOf(ExpandFileName(path_));
    const size_t cut = listed.find_last_of(L"\\/");
    if (file.empty() || cut == std::wstring::npos) return TNamed::Unknown;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(listed.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return TNamed::Unknown;
    FindClose(search);
    const DWORD anyone = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE folder = CreateFileW(listed.substr(0, cut + 1).c_str(), 0, anyone, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return TNamed::Unknown;
    std::wstring named = FinalPathOf(folder);
    CloseHandle(folder);
    if (named.empty()) return TNamed::Unknown;
    if (named.back() != L'\\') named += L'\\';
    named += entry.cFileName;
    return named == file ? TNamed::File : TNamed::Link;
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
            (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            deleted = SetDeleted(link);
        CloseHandle(link);
        if (deleted) return true;
    }
    // Under Wine a Linux link is no reparse point, and every Windows way of deleting it deletes the
    // file it leads to: the link's name is removed on the Linux side, and only where it is a link.
    const std::string unixPath = UnixPathOf(path_);
    if (unixPath.empty()) return false;
    // Checked there too: a Windows look for the name finds "movie.avi" when "Movie.avi" is gone.
    const std::string quoted = ShellQuote(unixPath);
    const TUnixCommandResult rm =
        RunUnixCommand("test -L " + quoted + " && rm -f -- " + quoted + " && test ! -L " + quoted, 30000);
    return rm.Finished && rm.ExitCode == 0;
}

TSourceHold::TDeletion TSourceHold::Delete(unsigned long* error)
{
    if (!deletable_) return NotHeld;
    switch (WhatTheNameIs()) {
    case TNamed::Unknown: return Undecidable;  // never deleted through the handle: it may be a link's target
    case TNamed::Link:
        // The link goes, and the file it leads to stays, held (nobody writes it meanwhile) and whole.
        if (DeleteLink()) return Deleted;
        if (error) *error = ERROR_ACCESS_DENIED;
        return Refused;
    case TNamed::File: break;
    }
    const DWORD refused = DeleteThrough(HANDLE(handle_), path_);  // the file goes with its handle
    handle_ = nullptr;
    deletable_ = false;
    if (refused == 0) return Deleted;
    if (error) *error = refused;
    return Refused;
}
