// The file list's rules, apart from its window: which extensions the list accepts, the media values of
// an entry, the summary line and where deleting and moving leave the selection. (When two paths name
// the same file: SameFilePath and FilePathKey of FileUtils.h.)
#pragma once

#include <string>
#include <vector>

#include "StringList.h"
#include "globals.h"

// True when Ext (with its dot, any letter case) is one of the extensions named by the patterns of
// the filter lines (name=pattern, patterns split by ";", such as "*.mp4;*.m4v"). Whole extensions
// only: ".m" does not pass because of "*.mp4". Wildcards other than the leading "*." match nothing.
bool IsSupportedExtension(const std::string& ext, const TStringList& filters);

// The sixteen media values in the order of TFileItem and the library parameters that give them.
constexpr int FileItemValueCount = 16;
extern std::string TFileItem::* const FileItemValues[FileItemValueCount];

// The one message for the files of a drop or an open dialog that cannot be used under their names
// (IDS_MESSAGEBOX_UnusableFileNames): the text, then the files, at most MaxListedUnusableFiles of them (a long path
// loses its middle), and how many more there were.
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
