/*
 * Reads skin settings and images from a theme file and lets skinned components fall back to
 * built-in styles. TskFileThemeMgr owns the file reader, and each of its getters returns a neutral
 * value (nothing, false, 0) until a file has loaded. TskFileTheme is the component: setting
 * ThemeFile finds the file, checks it, loads it, then assigns itself again to each "Tsk" component
 * of its owner form that refers to it, so those components read the new theme. Its getters take
 * integer entries and turn them into names through ThemeEntryName. The free Style* functions call
 * UseFileTheme on every call to choose between the file and a built-in style.
 */
#include "SkThemeMgr.h"

#include <windows.h>

#include "Controls.h"
#include "FileUtils.h"
#include "Forms.h"
#include "SkUtils.h"
#include "Strings.h"

bool TskFileThemeMgr::LoadThemeFile(const std::string& path) {
  // Any path the system can find passes, a folder included; a missing path keeps the current
  // reader and returns false.
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  FReader.reset();
  FReader.reset(new TskThemeFileReader(path));
  return true;
}

void TskFileThemeMgr::GetBitmap(const std::string& entry, TGraphic* graphic) const {
  if (!FReader || !graphic) return;
  // An entry without a stream leaves the graphic unchanged.
  if (const std::vector<uint8_t>* data = FReader->GetStream(entry)) graphic->LoadFromBytes(*data);
}

bool TskFileThemeMgr::GetBool(const std::string& entry) const { return FReader && FReader->GetBool(entry) != 0; }
int TskFileThemeMgr::GetInt(const std::string& entry) const { return FReader ? FReader->GetInt(entry) : 0; }
// The colour is stored as an integer entry and returned as it is.
TColor TskFileThemeMgr::GetColor(const std::string& entry) const { return FReader ? FReader->GetInt(entry) : 0; }

ORV_DEFINE_CLASS(TskFileTheme, TComponent, FactoryOf<TskFileTheme>(),
                 {StrProp<TskFileTheme>("ThemeFile", &TskFileTheme::GetThemeFile, &TskFileTheme::SetThemeFile)})

TskFileTheme::TskFileTheme(TComponent* owner) : TComponent(owner) {}

namespace {

// Unlike the check in LoadThemeFile, a folder does not count here.
bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string WithBackslash(std::string folder) {
  if (!folder.empty() && !EndsWithCharacter(folder, '\\')) folder += '\\';
  return folder;
}

// Search order: the path as given, then its bare file name in the executable's folder, the Windows
// folder and the system folder. For example, a missing "skins\blue.skn" next tries "<exe
// folder>blue.skn". Returns an empty string when no candidate exists.
std::string FindThemeFile(const std::string& path) {
  if (FileExists(path)) return path;
  const std::string name = ExtractFileName(path);
  char buf[MAX_PATH];
  std::vector<std::string> folders;
  DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
  std::string exe(buf, n);
  folders.push_back(ExtractFilePath(exe));
  n = GetWindowsDirectoryA(buf, MAX_PATH);
  // The API returns the folder without its final backslash, so WithBackslash adds one before the
  // file name is appended.
  folders.push_back(WithBackslash(std::string(buf, n)));
  n = GetSystemDirectoryA(buf, MAX_PATH);
  folders.push_back(WithBackslash(std::string(buf, n)));
  for (const std::string& f : folders)
    if (FileExists(f + name)) return f + name;
  return std::string();
}

}  // namespace

void TskFileTheme::SetThemeFile(const std::string& path) {
  // Setting the stored text again reloads nothing.
  if (path == FThemeFile) return;
  std::string found = FindThemeFile(path);
  // A file found nowhere is ignored silently and the property keeps its old value.
  if (found.empty()) return;
  if (!TskThemeFileReader::IsThemeFile(found)) throw Exception("Invalid skin file: " + found);
  // Tells whether a theme was replaced; the first theme does not force a frame refresh.
  bool hadTheme = !FThemeFile.empty();
  // Keeps the requested text rather than the resolved path, so the early return above matches a
  // later set of the same text.
  FThemeFile = path;
  FLoaded = FManager.LoadThemeFile(found);
  auto* form = As<TCustomForm>(Owner());
  if (!FLoaded || !form) return;
  bool usedByFrame = false;
  auto components = form->ComponentList();
  for (TComponent* c : components) {
    const TPropInfo* p = c->ClassInfo().FindProp("FileTheme");
    // Only components whose FileTheme property points at this object are refreshed.
    if (!p || !p->GetObj || p->GetObj(c) != this) continue;
    if (c->InheritsFrom("TskForm")) usedByFrame = true;
    // Setting the reference again makes the component read the new theme.
    if (c->ClassName().compare(0, 3, "Tsk") == 0 && p->SetObj) p->SetObj(c, this);
  }
  // SWP_FRAMECHANGED makes Windows recompute and redraw the non-client area, so a TskForm frame
  // picks up the replaced theme.
  if (usedByFrame && hadTheme && form->HandleAllocated())
    SetWindowPos(form->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TskFileTheme::GetBitmap(int entry, TGraphic* graphic) const { FManager.GetBitmap(ThemeEntryName(entry), graphic); }

// Loads the whole strip of frames, then ExtractFrame cuts out frame `frame` of `frameCount`; a
// missing entry leaves `whole` empty.
void TskFileTheme::GetFrame(int entry, TGraphic* graphic, int frame, int frameCount) const {
  if (!graphic) return;
  TBitmap whole, part;
  FManager.GetBitmap(ThemeEntryName(entry), &whole);
  ExtractFrame(&whole, &part, frameCount, frame);
  graphic->Assign(&part);
}

bool TskFileTheme::GetBool(int entry) const { return FManager.GetBool(ThemeEntryName(entry)); }
int TskFileTheme::GetInt(int entry) const { return FManager.GetInt(ThemeEntryName(entry)); }
TColor TskFileTheme::GetColor(int entry) const { return FManager.GetColor(ThemeEntryName(entry)); }

// Example: FromThemeFile with no loaded theme sets effectiveStyle to DeepBlue and returns false.
// Any other style is kept as it is, and the call returns false.
bool UseFileTheme(TskFileTheme* theme, TskUIStyle style, TskUIStyle& effectiveStyle) {
  effectiveStyle = style;
  if (style != FromThemeFile) return false;
  if (theme && theme->IsLoaded()) return true;
  effectiveStyle = DeepBlue;
  return false;
}

// When the file theme is not in use, `s` holds the style that the built-in tables are asked for.
int StyleInt(TskFileTheme* theme, TskUIStyle style, int entry) {
  TskUIStyle s;
  return UseFileTheme(theme, style, s) ? theme->GetInt(entry) : GetBuiltInThemeInt(s, entry);
}
TColor StyleColor(TskFileTheme* theme, TskUIStyle style, int entry) {
  TskUIStyle s;
  return UseFileTheme(theme, style, s) ? theme->GetColor(entry) : GetBuiltInThemeColor(s, entry);
}
void StyleFrame(TskFileTheme* theme, TskUIStyle style, int entry, TBitmap* bitmap, int frame, int frames) {
  TskUIStyle s;
  if (UseFileTheme(theme, style, s))
    theme->GetFrame(entry, bitmap, frame, frames);
  else
    GetBuiltInThemeBitmap(s, entry, bitmap, frame, frames);
}
