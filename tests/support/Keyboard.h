// Keys pressed as a person presses them: SendInput puts them into the thread's input queue, the program's
// message loop translates them, and the window with the focus receives WM_KEYDOWN, WM_CHAR and WM_KEYUP in the
// order the keyboard gives them. The window that should receive them must be the foreground window and
// hold the focus.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "Forms.h"

namespace kbd {

// Handles what is in the queue through the program's own message loop (which hands Tab, Enter and
// Escape to the form) until no key message is left in it.
inline bool HandleQueuedKeys() {
  const DWORD start = GetTickCount();
  do {
    Application->ProcessMessages();
    if (HIWORD(GetQueueStatus(QS_KEY)) == 0) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  } while (GetTickCount() - start < 60000);  // only a guard against a hanging test
  return false;
}

// Presses and releases each key in turn (with Shift held where `shifted` says so), then handles them.
inline bool PressKeys(const std::vector<WORD>& keys, const std::vector<bool>& shifted = {}) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = WORD(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(in);
  };
  for (size_t i = 0; i < keys.size(); ++i) {
    const bool shift = i < shifted.size() && shifted[i];
    if (shift) add(VK_SHIFT, false);
    add(keys[i], false);
    add(keys[i], true);
    if (shift) add(VK_SHIFT, true);
  }
  if (SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size()) return false;
  return HandleQueuedKeys();
}

inline bool PressKey(WORD vk, int times = 1) { return PressKeys(std::vector<WORD>(size_t(times), vk)); }

// Types the text's characters on the keyboard's keys.
inline bool TypeText(const std::string& text) {
  std::vector<WORD> keys;
  std::vector<bool> shifted;
  for (char c : text) {
    const SHORT scan = VkKeyScanA(c);
    if (scan == -1) return false;
    keys.push_back(WORD(LOBYTE(scan)));
    shifted.push_back((HIBYTE(scan) & 1) != 0);
  }
  return PressKeys(keys, shifted);
}

}  // namespace kbd
