#include "FileList.h"

#include <windows.h>

#include <algorithm>

#include "FileUtils.h"
#include "MultiLanguages.h"
#include "OrvUtils.h"
#include "Strings.h"

namespace {
std::string LowerAnsi(std::string s) {
  if (!s.empty()) CharLowerBuffA(&s[0], DWORD(s.size()));
  return s;
}

bool IsInUseError(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

// The reasons in the order the message names them, each with the heading of its files.
struct TNotAddedHeading {
  TNotAddedReason Reason;
  const std::string* Text;
};
const TNotAddedHeading NotAddedHeadings[] = {
    {TNotAddedReason::Damaged, &IDS_MESSAGEBOX_NotAddedDamaged},
    {TNotAddedReason::InUse, &IDS_MESSAGEBOX_NotAddedInUse},
    {TNotAddedReason::DeviceName, &IDS_MESSAGEBOX_NotAddedDeviceName},
    {TNotAddedReason::UnusableName, &IDS_MESSAGEBOX_NotAddedUnusableName},
    {TNotAddedReason::LongPath, &IDS_MESSAGEBOX_NotAddedLongPath},
};

// Whether a file (no folder) stands at a full path, asked by the literal path ("\\?\"), which the file
// system takes as it is: neither bound by MAX_PATH nor looked at for device names.
bool LiteralFileExists(const std::string& path) {
  const std::wstring wide = WideTextOf(path);
  const std::wstring literal = wide.compare(0, 2, L"\\\\") == 0 ? L"\\\\?\\UNC\\" + wide.substr(2) : L"\\\\?\\" + wide;
  const DWORD attributes = GetFileAttributesW(literal.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
}  // namespace

bool IsSupportedExtension(const std::string& ext, const TStringList& filters) {
  if (ext.size() < 2 || ext[0] != '.') return false;
  const std::string wanted = LowerAnsi(ext);
  for (int i = 0; i < filters.Count(); ++i) {
    std::string line = filters[i];
    size_t eq = line.find('=');
    std::string patterns = eq == std::string::npos ? line : line.substr(eq + 1);
    size_t start = 0;
    while (start <= patterns.size()) {
      size_t end = patterns.find(';', start);
      if (end == std::string::npos) end = patterns.size();
      std::string pattern = LowerAnsi(Trim(patterns.substr(start, end - start)));
      // "*.ext": the part after the star is the extension with its dot.
      if (pattern.size() > 2 && pattern[0] == '*' && pattern.substr(1) == wanted) return true;
      start = end + 1;
    }
  }
  return false;
}

std::string TFileItem::* const FileItemValues[FileItemValueCount] = {
    &TFileItem::CompleteName, &TFileItem::FileSize,     &TFileItem::Format,      &TFileItem::PlayTime,
    &TFileItem::AudioCount,   &TFileItem::VideoCount,   &TFileItem::VideoCodec,  &TFileItem::Width,
    &TFileItem::Height,       &TFileItem::VideoBitrate, &TFileItem::AspectRatio, &TFileItem::FrameRate,
    &TFileItem::AudioCodec,   &TFileItem::AudioBitRate, &TFileItem::Channels,    &TFileItem::SamplingRate};

std::string UnusableFilesMessage(const std::vector<std::string>& files) {
  std::string message = IDS_MESSAGEBOX_UnusableFileNames + "\r\n";
  const size_t listed = std::min(files.size(), MaxListedUnusableFiles);
  for (size_t i = 0; i < listed; ++i) message += "\r\n" + ShortenInMiddle(files[i], AtMostCharacters(MaxUnusableFileLength));
  if (files.size() > listed) message += "\r\n" + Format(IDS_MESSAGEBOX_MoreFailedFiles, {int64_t(files.size() - listed)});
  return message;
}

std::string FullFilePath(const std::string& path) {
  // By characters: in a double-byte code page a backslash byte may be half of a character.
  const std::string name = ExtractFileName(path);
  if (!IsReservedDeviceName(name)) return ExpandFileName(path);
  const std::string folder = ExtractFilePath(path);
  return AddTrailingBackslash(ExpandFileName(folder.empty() ? std::string(".") : folder)) + name;
}

bool IsDeviceNamedFile(const std::string& path) {
  return IsReservedDeviceName(ExtractFileName(path)) && LiteralFileExists(path);
}

bool IsPathTooLong(const std::string& path) { return FullPathLength(path) > MaxAnsiPathLength; }

bool IsTooLongFilePath(const std::string& path) { return IsPathTooLong(path) && LiteralFileExists(path); }

TNotAddedReason UnreadableFileReason(const std::string& path) {
  // Opened as a reader opens it: sharing reading only, so that a program writing the file keeps it out
  // as one holding the file for itself does.
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return IsInUseError(GetLastError()) ? TNotAddedReason::InUse : TNotAddedReason::Damaged;
  // A shared lock over the whole file is refused where another program has locked any part of it.
  OVERLAPPED whole{};
  bool locked = false;
  if (LockFileEx(file, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole))
    UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
  else
    locked = IsInUseError(GetLastError());
  CloseHandle(file);
  return locked ? TNotAddedReason::InUse : TNotAddedReason::Damaged;
}

std::string NotAddedMessage(const std::vector<TNotAddedFile>& files) {
  // One damaged file is told in the words the program has always used for it.
  if (files.size() == 1 && files[0].Reason == TNotAddedReason::Damaged)
    return Format(IDS_MESSAGEBOX_FormatError, {files[0].Path});
  const size_t reasons = sizeof NotAddedHeadings / sizeof NotAddedHeadings[0];
  std::vector<std::vector<const std::string*>> paths(reasons);
  for (const TNotAddedFile& f : files)
    for (size_t r = 0; r < reasons; ++r)
      if (f.Reason == NotAddedHeadings[r].Reason) paths[r].push_back(&f.Path);
  // The room is shared out from the reason with the fewest files up: a reason of a few files (often
  // one the user can mend, as a file in use) is named whole beside one of many.
  std::vector<size_t> order, listed(reasons, 0);
  for (size_t r = 0; r < reasons; ++r)
    if (!paths[r].empty()) order.push_back(r);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return paths[a].size() < paths[b].size(); });
  size_t room = MaxListedNotAdded;
  for (size_t i = 0; i < order.size(); ++i) {
    const size_t share = std::max(room / (order.size() - i), size_t(1));
    listed[order[i]] = std::min(paths[order[i]].size(), share);
    room -= std::min(room, listed[order[i]]);
  }
  std::string message = IDS_MESSAGEBOX_FilesNotAdded;
  for (size_t r = 0; r < reasons; ++r) {
    if (paths[r].empty()) continue;
    message += "\r\n\r\n" + *NotAddedHeadings[r].Text;
    for (size_t i = 0; i < listed[r]; ++i) message += "\r\n" + ShortenInMiddle(*paths[r][i], AtMostCharacters(MaxNotAddedPathLength));
    if (paths[r].size() > listed[r])
      message += "\r\n" + Format(IDS_MESSAGEBOX_MoreFailedFiles, {int64_t(paths[r].size() - listed[r])});
  }
  return message;
}

std::string SummaryText(int count) {
  if (count <= 0) return IDS_MAIN_LABEL_SummaryNoFile;
  if (count == 1) return IDS_MAIN_LABEL_SummaryOneFile;
  return Format(IDS_MAIN_LABEL_SummaryFile, {count});
}

int SelectionAfterDelete(const std::vector<int>& deleted) {
  if (deleted.empty()) return -1;
  return *std::min_element(deleted.begin(), deleted.end());
}

int MoveInsertIndex(int index, int count, bool up) {
  if (index < 0 || index >= count) return -1;
  if (up) return index == 0 ? -1 : index - 1;
  return index == count - 1 ? -1 : index + 2;
}
