// Helpers of the app tests: fixture files, a program folder that starts in English, and a step run
// from inside the next modal window's message loop.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>
#include <string>

#include "MultiLanguages.h"
#include "StdCtrls.h"
#include "TempDir.h"
#include "globals.h"

namespace apptest {

// A file of tests/app/data.
inline std::string DataFile(const std::string& name) {
  std::string dir = ORV_TEST_DATA_DIR;
  while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir + "\\" + name;
}

inline bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Types `text` over the whole text of an editable combo box, letter by letter into its edit as a person
// types; false when the box has no edit to type into (a drop-down list).
inline bool TypeOverComboText(TComboBox* combo, const std::string& text) {
  const HWND edit = FindWindowExA(combo->Handle(), nullptr, "Edit", nullptr);
  if (!edit) return false;
  SendMessageA(edit, EM_SETSEL, 0, -1);
  for (char c : text) SendMessageA(edit, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
  return true;
}

// Copies the English language file of the fixtures into `dir`\langs.
inline void AddEnglishLanguage(const TempDir& dir) {
  CreateDirectoryA((dir / "langs").c_str(), nullptr);
  CopyFileA(DataFile("first_start_English.ini").c_str(), (dir / "langs\\English.ini").c_str(), FALSE);
}

// `dir` becomes the program folder with English texts and default options; false when the language
// file cannot be read.
inline bool StartProgramFolderInEnglish(const TempDir& dir) {
  AddEnglishLanguage(dir);
  ResetLanguageTexts();
  Options = TOptions();
  InitGlobals(dir.Path());
  return ReadLanguageFile();
}

// Places the encoder of the program folder for Windows in `dir`, the program folder: its bridge
// "avcore.dll" and the Windows encoder's folder beside it. With no Linux program beside it, the bridge
// runs the Windows encoder, under Wine too. False when a file could not be copied.
inline bool PlaceWindowsEncoder(const TempDir& dir) {
  const std::string from = ORV_WINDOWS_PROGRAM_DIR, encoder = "encoder\\";
  if (!CopyFileA((from + "avcore.dll").c_str(), (dir / "avcore.dll").c_str(), FALSE)) return false;
  CreateDirectoryA((dir / encoder).c_str(), nullptr);
  WIN32_FIND_DATAA found;
  const HANDLE find = FindFirstFileA((from + encoder + "*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool copied = true;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      copied &= CopyFileA((from + encoder + found.cFileName).c_str(), (dir / (encoder + found.cFileName)).c_str(), FALSE) != 0;
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return copied && Exists(dir / "encoder\\ffmpeg.exe");
}

namespace detail {
inline std::function<void()>& PendingStep() {
  static std::function<void()> step;
  return step;
}
// The guard of the last step, and the window its step ran in: a guard outlives its modal loop (a later
// step of the same test, or the next test, may run long after, and a kept window may show again), so it
// acts only while that window is still shown, and a new step's guard replaces it.
inline UINT_PTR& Guard() {
  static UINT_PTR guard = 0;
  return guard;
}
inline HWND& GuardedWindow() {
  static HWND window = nullptr;
  return window;
}
inline void CALLBACK StepTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  GuardedWindow() = GetActiveWindow();
  if (PendingStep()) std::exchange(PendingStep(), nullptr)();
}
inline void CALLBACK GuardTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (Guard() != id) return;
  Guard() = 0;
  // Once the window its step ran in has gone, the test went on: nothing of it hangs.
  const HWND stepWindow = GuardedWindow();
  if (!PendingStep() && !(stepWindow && IsWindow(stepWindow) && IsWindowVisible(stepWindow))) return;
  if (HWND w = GetActiveWindow()) PostMessageA(w, WM_CLOSE, 0, 0);
}
}  // namespace detail

// `step` runs from a timer inside the next modal loop; a later guard timer closes whatever window is
// active while the step's window is still shown (or the step has not run), so that a failing test cannot
// hang (a guard, far above any normal run).
inline void WhileModal(std::function<void()> step, UINT guardMs = 30000) {
  detail::PendingStep() = std::move(step);
  detail::GuardedWindow() = nullptr;
  SetTimer(nullptr, 0, 50, detail::StepTimer);
  if (detail::Guard()) KillTimer(nullptr, detail::Guard());
  detail::Guard() = SetTimer(nullptr, 0, guardMs, detail::GuardTimer);
}

}  // namespace apptest
