// File-system helpers over the ANSI Win32 calls. Paths use "\" (a "/" is accepted where Windows accepts it).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

std::string ExtractFilePath(const std::string& path);  // folder with its trailing "\" (or ":")
std::string ExtractFileName(const std::string& path);
std::string ExtractFileExt(const std::string& path);   // ".ext", or empty
std::string ChangeFileExt(const std::string& path, const std::string& ext);
std::string ExpandFileName(const std::string& path);   // full path
std::string ModuleFileName();                          // the running program's file

bool FileExists(const std::string& path);       // an existing file, not a folder
bool DirectoryExists(const std::string& path);
bool ForceDirectories(const std::string& path);  // creates missing parents; true when it exists after
bool DeleteFileAt(const std::string& path);  // true when the file is gone
// True for a file name (no folder) that the system keeps for a device, so that opened by its name a
// file would be the device: CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, in any letter case and
// with any extension ("con.mp4", "Aux.x.avi", "nul .wav", "LPT2.").
bool IsReservedDeviceName(const std::string& name);
// --- letter case as the file system folds it ---
// The file system takes a name in any letter case for the same file, folding case by the system's table
// for every letter, not only a to z: the capital E with acute accent names the file whose name has the
// small one. The key of a path or a name is its wide text in upper case by that table (as UTF-8, so
// that it keys std::string sets); paths with one key name the same file as far as their text tells (a
// linked folder or a short name is another matter: GetFileIdentity).
std::string FilePathKey(const std::string& path);
std::string FilePathKey(const std::wstring& path);  // of a path the system gives in wide characters
bool SameFilePath(const std::string& a, const std::string& b);

// Gives a file a new path; false when it cannot (the new path is another existing file, the file is
// missing, the name is not allowed). A new name that differs only in letter case is really given: the
// file passes through a free temporary name, because a file system that ignores case may take the same
// name as no change.
bool RenameFile(const std::string& from, const std::string& to);
// Names (not paths) of the entries that match a wildcard pattern such as "C:\x\*.avo".
std::vector<std::string> FindFiles(const std::string& pattern, bool directories = false);
// Reads a whole file; false when it cannot be opened.
bool ReadFileText(const std::string& path, std::string& data);
// Writes a whole file; false on failure (a partly written file is removed).
bool WriteFileText(const std::string& path, const std::string& data);

// What the system knows a file or folder by, whatever path leads to it (a linked folder, a short name,
// a substituted drive): the serial number of its volume and its index on that volume.
struct TFileIdentity {
    uint32_t Volume = 0, IndexHigh = 0, IndexLow = 0;
    bool operator==(const TFileIdentity& o) const
    {
        return Volume == o.Volume && IndexHigh == o.IndexHigh && IndexLow == o.IndexLow;
    }
    // The system gave the file an index (zero: not known).
    bool Known() const { return IndexHigh != 0 || IndexLow != 0; }
    // No other file has it. A volume without a serial number tells nothing: under Wine every file system
    // without a device of its own (a tmpfs and the like) gives 0, and such file systems number their files
    // alike (the first file made on each has one index), so two files on two of them may share all of it.
    bool TellsFilesApart() const { return Known() && Volume != 0; }
};
// False when no handle can be opened on it (missing, out of reach, a path too long) or the system gives
// no index for it.
bool GetFileIdentity(const std::string& path, TFileIdentity& identity);

// A file as it was at one moment: what the system knows it by, its size and its last write. Two
// snapshots that compare equal are the same file, unchanged as far as the system can tell.
struct TFileSnapshot {
    bool Existed = false;  // a file (not a folder) could be looked at
    TFileIdentity Identity;
    int64_t Size = 0;
    uint64_t Written = 0;  // last write, in 100 ns ticks
    bool operator==(const TFileSnapshot& o) const { return Existed == o.Existed && Identity == o.Identity && SameState(o); }
    // The same size and last write: what FileStateOf tells.
    bool SameState(const TFileSnapshot& o) const { return Size == o.Size && Written == o.Written; }
    bool operator!=(const TFileSnapshot& o) const { return !(*this == o); }
};
// The path the system gives for an open file or folder (a HANDLE): in wide characters, in the letter
// case the file system keeps, through the links the system follows. Empty when it gives none.
std::wstring FinalPathOf(void* handle);

// What one look at a file or folder tells of which one it is: its identity, its size and last write, and,
// where the identity does not tell files apart (TellsFilesApart), the path the system gives for it
// (FinalPathOf), which is one file's alone at that moment. One open that asks no access, so nobody's
// sharing mode can refuse it; the final path is not asked where the identity tells (it costs more).
struct TFileLook {
    bool Found = false;      // something could be opened there, and the system told of it
    bool Folder = false;
    TFileIdentity Identity;  // not Known: nothing was found, or the system gave no index
    int64_t Size = 0;
    uint64_t Written = 0;    // last write, in 100 ns ticks
    std::wstring FinalPath;  // empty where the identity tells or the system gives none
};
TFileLook LookAtFile(const std::string& path);
// The same of a file or folder open as `handle` (a HANDLE).
TFileLook LookThrough(void* handle);

// The one rule by which two looks are at one file. Where the identity tells files apart, by it alone.
// Where it does not, by the final path the system gives (with the identity, where the system gives one
// at all: another file put under that path since has another), and a file with an identity also by that
// identity with one size, last write and own name (as the final path gives it, not a short name): a hard
// link of that name in another folder is the file, one under another name counts as another file. A look
// that shows neither (nothing found, no final path given) confirms nothing, and is no file's. Under Wine a
// file's final path is where it was opened: one that a Linux program moved away, or replaced under its
// name, still shows the old path, so that whoever holds a file confirms it by more (StillNamed, its size
// and last write). FileLookKeys gives what a look shows, as texts that key sets (the list's files are kept
// so); two looks are at one file when they share a key.
std::vector<std::string> FileLookKeys(const TFileLook& look);
bool SameFile(const TFileLook& a, const TFileLook& b);
// Whether the file open as `handle` still has a name: one that a program removed, or replaced by another
// under its name, outside Windows' sharing (a Linux program under Wine) has none, though it is still open.
// True where the system does not tell.
bool StillNamed(void* handle);

// Not Existed for a missing file, a folder, or one that cannot be opened even without access.
TFileSnapshot TakeFileSnapshot(const std::string& path);
// The same of a file open as `handle` (a HANDLE).
TFileSnapshot FileSnapshotOf(void* handle);
// The same without its identity (not Known): its size and last write alone. The system tells these
// without asking the volume, which the identity's serial number needs, and under Wine a volume is asked
// through another process (some half a millisecond a time). Where a handle has held the file since its
// identity was or will be read, these tell the rest.
TFileSnapshot FileStateOf(void* handle);
// The identity of a file or folder open as `handle`: through a handle, at any moment, that of the file it
// was opened on. False as GetFileIdentity.
bool FileIdentityOf(void* handle, TFileIdentity& identity);

// The longest full path the ANSI file calls take (MAX_PATH less its closing zero).
constexpr size_t MaxAnsiPathLength = 259;
// The length in characters of `path` made full against the current folder.
size_t FullPathLength(const std::string& path);

// Whether a new file can be made in `folder`: one of a name that no file there has is created and
// removed at once (an existing file is never opened). 0 when it can, else the system's error code.
unsigned long FolderWriteError(const std::string& folder);
// Whether `path` is a file that can be opened for reading: 0 when it is, else the system's error code.
unsigned long FileReadError(const std::string& path);
// The bytes that this program may still write on the disk of `folder` (its user's quota counted), as the
// system tells; -1 where it tells none.
int64_t FreeSpaceFor(const std::string& folder);
// Room for one more write of an encoder's: ffmpeg writes its files in pieces of 32 KiB, the AMR encoder in
// smaller ones. A disk with less left (FreeSpaceFor) turns the next write away, however the encoder words that.
constexpr int64_t RoomOfOneWrite = 64 * 1024;

// --- names the system gives in wide characters (a drop, the open dialog) ---

// The path in the form the ANSI calls can pass on: the path itself when the system's code page holds
// every character of it; else with each folder or file name that it cannot hold replaced by that
// name's short (8.3) form, where the file system keeps one that the code page holds and the ANSI calls
// find; else empty: on this system the file cannot be used under its name.
std::string AnsiPathOf(const std::wstring& path);
// The extension (with its dot) of the file's own name, where `path` names it by its short name: a short
// name cuts the extension to three letters ("____~VNM.RMV" for a Cyrillic name ending in ".rmvb"). The
// path's own extension for a name that is no short one (it holds no "~") or a file the system does not
// find.
std::string LongNameExt(const std::string& path);
// The text in the system's code page, each character that the code page lacks as "?" (for showing a
// name that AnsiPathOf refused).
std::string AnsiTextOf(const std::wstring& text);
std::wstring WideTextOf(const std::string& text);  // ANSI text in wide characters
std::string Utf8TextOf(const std::wstring& text);  // wide text as UTF-8 (as Linux names it)

// How AnsiPathOf finds the short name of the folder or file at a path (empty when there is none): the
// file system's own by default. Tests put in one that finds none, as on a volume without short names.
// Returns the lookup it replaces.
using TShortNameLookup = std::function<std::wstring(const std::wstring& path)>;
TShortNameLookup SetShortNameLookup(TShortNameLookup lookup);
