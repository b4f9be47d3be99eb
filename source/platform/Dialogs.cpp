/*
 * Registers the open and save dialog classes and their properties, and carries out Execute for
 * both. Execute clears the last answer, then either asks the chooser set by SetChooser or shows
 * the system's wide dialog. The options bits become dialog flags, and the '|'-separated filter
 * becomes the zero-separated list the dialog reads. Each chosen path goes through UsablePath and
 * lands in Files or UnusableFiles; FileName becomes the first usable one. TSaveDialog differs only
 * through IsSave, which picks the save dialog and the looser path rule.
 */
#include "Dialogs.h"

#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <cstring>

#include "FileUtils.h"
#include "Forms.h"

// Listed in TOpenOption's order, so entry n names bit n of Options.
static std::vector<std::string> OptionNames() {
  return {"ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofAllowMultiSelect",
          "ofPathMustExist", "ofFileMustExist", "ofEnableSizing"};
}

ORV_DEFINE_CLASS(TOpenDialog, TComponent, FactoryOf<TOpenDialog>(),
                 {StrProp<TOpenDialog>("DefaultExt", &TOpenDialog::GetDefaultExt, &TOpenDialog::SetDefaultExt),
                  StrProp<TOpenDialog>("FileName", &TOpenDialog::GetFileName, &TOpenDialog::SetFileName),
                  StrProp<TOpenDialog>("Filter", &TOpenDialog::GetFilter, &TOpenDialog::SetFilter),
                  StrProp<TOpenDialog>("InitialDir", &TOpenDialog::GetInitialDir, &TOpenDialog::SetInitialDir),
                  SetProp<TOpenDialog>("Options", OptionNames(), &TOpenDialog::GetOptions, &TOpenDialog::SetOptions),
                  StrProp<TOpenDialog>("Title", &TOpenDialog::GetTitle, &TOpenDialog::SetTitle)})
ORV_DEFINE_CLASS(TSaveDialog, TOpenDialog, FactoryOf<TSaveDialog>(), {})

static TOpenDialog::TDialogChooser& Chooser() {
  // Empty until SetChooser fills it, and while empty Execute shows the real dialog.
  static TOpenDialog::TDialogChooser chooser;
  return chooser;
}

// Returns the chooser it replaces so a test can put it back; an empty function brings back the
// system dialog.
TOpenDialog::TDialogChooser TOpenDialog::SetChooser(TDialogChooser chooser) {
  TDialogChooser old = Chooser();
  Chooser() = std::move(chooser);
  return old;
}

// A chosen file in the form the ANSI calls take, or empty. A file to save need not exist yet: its
// folder is found as any path is, its own name must be one that the code page holds.
static std::string UsablePath(const std::wstring& file, bool save) {
  if (!save) return AnsiPathOf(file);
  // With no backslash, rfind gives npos and npos + 1 wraps to 0, so the whole string is the name
  // and the folder part is empty.
  const size_t nameStart = file.rfind(L'\\') + 1;
  const std::string folder = AnsiPathOf(file.substr(0, nameStart));
  const std::wstring name = file.substr(nameStart);
  // A name survives the trip to the code page and back only when the code page has every character
  // in it; one missing character turns into "?", and the name then differs.
  if (folder.empty() || WideTextOf(AnsiTextOf(name)) != name) return std::string();
  return folder + AnsiTextOf(name);
}

std::vector<std::wstring> SplitMultiSelection(const wchar_t* buffer) {
  std::vector<std::wstring> parts;
  // Each part ends in a zero, and an empty part (two zeros in a row) ends the list.
  for (const wchar_t* p = buffer; *p; p += wcslen(p) + 1) parts.push_back(p);
  // One part is a single file that already has its full path.
  if (parts.size() <= 1) return parts;
  std::wstring folder = parts[0];
  // A root such as "C:\" already ends in a backslash: "C:\" + "a.txt" gives "C:\a.txt", while
  // "C:\Docs" + "a.txt" gives "C:\Docs\a.txt".
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  std::vector<std::wstring> files;
  for (size_t i = 1; i < parts.size(); ++i) files.push_back(folder + parts[i]);
  return files;
}

bool TOpenDialog::Execute() {
  // Both lists are cleared first, so a Cancel leaves them empty; FFileName keeps its old value.
  FFiles.clear();
  FUnusableFiles.clear();
  if (Chooser()) {
    std::vector<std::string> files;
    // The chooser's names go into Files as given, without going through UsablePath.
    if (!Chooser()(this, files)) return false;
    FFiles = files;
    if (!FFiles.empty()) FFileName = FFiles[0];
    return true;
  }
  // The wide dialog: the ANSI one gives "?" for every letter of a name that the code page lacks, and
  // such a name leads nowhere. Each chosen name is then taken in a form the ANSI calls can use.
  std::wstring filter = WideTextOf(FFilter);
  // "Text|*.txt" becomes "Text\0*.txt\0\0": each '|' becomes a zero, then two more zeros end the
  // list.
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  filter.append(2, L'\0');
  const std::wstring initialDir = WideTextOf(FInitialDir), title = WideTextOf(FTitle),
                     defaultExt = WideTextOf(FDefaultExt), fileName = WideTextOf(FFileName);
  // Room for many long names in one multi-selection.
  std::vector<wchar_t> buffer(size_t(1) << 20, L'\0');
  // The buffer starts all zeros, and at least its last two stay zero, so the name given in advance
  // always ends in a zero.
  fileName.copy(buffer.data(), std::min(fileName.size(), buffer.size() - 2));
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  TCustomForm* active = Screen ? Screen->ActiveForm() : nullptr;
  ofn.hwndOwner = active && active->HandleAllocated() ? active->Handle() : Application->Handle();
  ofn.lpstrFilter = FFilter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = DWORD(buffer.size());
  ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
  // OFN_NOCHANGEDIR is always set, and the ofReadOnly and ofNoChangeDir bits add no flag.
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
  if (FOptions & (1u << ofOverwritePrompt)) ofn.Flags |= OFN_OVERWRITEPROMPT;
  if (FOptions & (1u << ofHideReadOnly)) ofn.Flags |= OFN_HIDEREADONLY;
  if (FOptions & (1u << ofAllowMultiSelect)) ofn.Flags |= OFN_ALLOWMULTISELECT;
  if (FOptions & (1u << ofPathMustExist)) ofn.Flags |= OFN_PATHMUSTEXIST;
  if (FOptions & (1u << ofFileMustExist)) ofn.Flags |= OFN_FILEMUSTEXIST;
  if (FOptions & (1u << ofEnableSizing)) ofn.Flags |= OFN_ENABLESIZING;
  BOOL ok = IsSave() ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  if (!ok) return false;
  const std::vector<std::wstring> chosen = (FOptions & (1u << ofAllowMultiSelect))
                                               ? SplitMultiSelection(buffer.data())
                                               : std::vector<std::wstring>{buffer.data()};
  for (const std::wstring& file : chosen) {
    const std::string usable = UsablePath(file, IsSave());
    if (usable.empty())
      FUnusableFiles.push_back(AnsiTextOf(file));
    else
      FFiles.push_back(usable);
  }
  // Returns false when every chosen file was unusable, even though the user confirmed a choice.
  FFileName = FFiles.empty() ? "" : FFiles[0];
  return !FFiles.empty();
}
