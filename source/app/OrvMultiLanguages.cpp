/*
 * Lists the language files of one folder: each "*.ini" file gives its path and a display name read
 * from the given section and key, falling back to the file name without its extension.
 */
#include "OrvMultiLanguages.h"

#include <windows.h>

#include "FileUtils.h"
#include "IniFile.h"
#include "OrvUtils.h"

TOrvMultiLanguages::TOrvMultiLanguages(const std::string& dir, const std::string& key, const std::string& section) {
  const DWORD attributes = GetFileAttributesA(dir.c_str());
  // A missing folder, or a path that is a file, leaves both lists unset; every getter checks the
  // index against Count first.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  FileNames = std::make_unique<TStringList>();
  LanguageNames = std::make_unique<TStringList>();
  const std::string folder = AddTrailingBackslash(dir);
  WIN32_FIND_DATAA data;
  const HANDLE search = FindFirstFileA((folder + "*.ini").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // Folders that match the pattern are skipped.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string path = dir + data.cFileName;
    const std::string plainName = ExtractFileNameOnly(data.cFileName);
    const std::string name = TIniFile(path).ReadString(section, key, plainName);
    FileNames->Add(path);
    // An empty stored name also falls back to the plain file name.
    LanguageNames->Add(name.empty() ? plainName : name);
    ++Count;
  } while (FindNextFileA(search, &data));
  FindClose(search);
}

std::string TOrvMultiLanguages::GetFileName(int index) const {
  return index >= 0 && index < Count ? (*FileNames)[index] : std::string();
}

std::string TOrvMultiLanguages::GetLanguageName(int index) const {
  return index >= 0 && index < Count ? (*LanguageNames)[index] : std::string();
}

// An index out of range leaves the selection unchanged.
void TOrvMultiLanguages::SetItemIndex(int index) {
  if (index >= 0 && index < Count) ItemIndex = index;
}
