// The file list's rules, apart from its window: which extensions the list accepts, the media values of
// an entry, why a file cannot be listed and the message that says so, the summary line and where
// deleting and moving leave the selection. (When two paths name the same file: SameFilePath and
// FilePathKey of FileUtils.h.)
#pragma once

#include <string>
#include <vector>

#include "FileUtils.h"  // IsReservedDeviceName
#include "StringList.h"
#include "globals.h"

// True when Ext (with its dot, any letter case) is one of the extensions named by the patterns of
// the filter lines (name=pattern, patterns split by ";", such as "*.mp4;*.m4v"). Whole extensions
// only: ".m" does not pass because of "*.mp4". Wildcards other than the leading "*." match nothing.
bool IsSupportedExtension(const std::string& ext, const TStringList& filters);

// The sixteen media values in the order of TFileItem and the library parameters that give them.
constexpr int FileItemValueCount = 16;
extern std::string TFileItem::* const FileItemValues[FileItemValueCount];

// --- files an add could not list ---

// Why a file that the user chose is not in the list after the add. Files of a kind the list does not
// take, missing files, folders and files listed already are skipped without a word and have none.
enum class TNotAddedReason {
  Damaged,       // the media library found nothing it knows in it
  InUse,         // another program keeps it from being read
  DeviceName,    // its name is one the system keeps for a device: opened by it, it is the device
  UnusableName,  // its name holds characters the code page cannot pass on, and it has no short name
  LongPath,      // its path is longer than the system lets a program name a file (IsPathTooLong)
};
struct TNotAddedFile {
  std::string Path;
  TNotAddedReason Reason;
};

// The path made full against the current folder and plain ("." and ".." resolved, "/" made "\"), so
// that the list compares files and not spellings. A name kept for a device stays as it is, where the
// system would make the whole path the device's.
std::string FullFilePath(const std::string& path);
// True when a full path ends in a name kept for a device and there is a file of that name: asked by
// the literal path, past the system's device names.
bool IsDeviceNamedFile(const std::string& path);
// True when a path, made full, has more characters than the system lets a program name a file by
// (MaxAnsiPathLength, measured by FullPathLength): the line that adding and converting both draw.
bool IsPathTooLong(const std::string& path);
// True when a full path is too long (IsPathTooLong) and there is a file of that name: asked by the
// literal path, which is not bound by that limit.
bool IsTooLongFilePath(const std::string& path);
// Why an existing file gave the media library nothing: in use when another program has it open for
// writing or without sharing it, or has locked a part of it; else damaged or of an unknown format.
TNotAddedReason UnreadableFileReason(const std::string& path);

// The one message after an add: IDS_MESSAGEBOX_FilesNotAdded, then for each reason its heading and its
// files in the order they came. At most MaxListedNotAdded files are listed in all, shared out so that
// each reason gets as many as it has up to an equal part (and at least one); each path is at most
// MaxNotAddedPathLength long (a longer one loses its middle); "... and N more." counts a reason's rest.
// A single damaged file gets IDS_MESSAGEBOX_FormatError instead.
const size_t MaxListedNotAdded = 8;
const size_t MaxNotAddedPathLength = 70;
std::string NotAddedMessage(const std::vector<TNotAddedFile>& files);

// The one message for files that cannot be used under their names where no add is under way (a name
// for saving, say): IDS_MESSAGEBOX_UnusableFileNames, then the files, at most MaxListedUnusableFiles
// of them (a long path loses its middle), and how many more there were.
const size_t MaxListedUnusableFiles = 8;
const size_t MaxUnusableFileLength = 70;
std::string UnusableFilesMessage(const std::vector<std::string>& files);

// "Summary: No files", "Summary: One file", "Summary: %d files".
std::string SummaryText(int count);
// After deleting the entries at `deleted` (indexes before the deletion): the index to select (the
// lowest deleted index; SelectListItem clamps it to the last entry); -1 when nothing was deleted.
int SelectionAfterDelete(const std::vector<int>& deleted);
// Where an entry at `index` goes when moved up or down in a list of `count`: the index at which its
// copy is inserted before the original goes; -1 when it cannot move (first up, last down, none).
int MoveInsertIndex(int index, int count, bool up);
