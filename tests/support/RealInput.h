// Input as a person gives it: mouse clicks and key presses through the system's input queue, so that
// they reach the window under the pointer or with the focus the way a person's do. The program's message
// loop translates them, and the window with the focus receives WM_KEYDOWN, WM_CHAR and WM_KEYUP in the
// order the keyboard gives them; that window must be the foreground window and hold the focus. Files
// dropped arrive as the shell hands them over.
#pragma once
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <utility>
#include <vector>

#include "Forms.h"
#include "PumpMessages.h"

// Moves the pointer to a screen point and lets the program take in all the system tells of the move:
// the mouse move, and the leave notice of the window the pointer left, which Wine sends from a timer
// some time later. After it no notice of the move can come between a test's change and its check, and
// what reads the pointer (leave notices, hover timers) agrees with the mouse messages a test sends for
// that point. False only when a notice never came (a guard, not a time).
inline bool MovePointer(POINT to)
{
    SetCursorPos(to.x, to.y);
    return PumpMessagesUntil([to] {
        TRACKMOUSEEVENT t{sizeof t, TME_QUERY, nullptr, 0};
        if (!TrackMouseEvent(&t) || !(t.dwFlags & TME_LEAVE) || !IsWindow(t.hwndTrack)) return true;
        // The window that asked for a leave notice gets none while the pointer is in its client area.
        POINT p = to;
        RECT client;
        return WindowFromPoint(to) == t.hwndTrack && ScreenToClient(t.hwndTrack, &p) &&
               GetClientRect(t.hwndTrack, &client) && PtInRect(&client, p);
    });
}

// A click of the left (or right) button at a screen point; the pointer moves there first.
inline void ClickAt(POINT at, bool rightButton = false)
{
    SetCursorPos(at.x, at.y);
    INPUT input[2]{};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = rightButton ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = rightButton ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
}

// Keys pressed (true) and released (false) in this order, put into the queue and left there for the
// caller's loop; Shift+F10 is {{VK_SHIFT, true}, {VK_F10, true}, {VK_F10, false}, {VK_SHIFT, false}}.
inline bool SendKeys(const std::vector<std::pair<WORD, bool>>& keys)
{
    std::vector<INPUT> input;
    for (const auto& [vk, down] : keys) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.wScan = WORD(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
        i.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        input.push_back(i);
    }
    return SendInput(UINT(input.size()), input.data(), sizeof(INPUT)) == input.size();
}

// A drop as the shell hands it over: the wide form of the file names, for WM_DROPFILES (whose handler
// frees it).
inline HGLOBAL WideDrop(const std::vector<std::wstring>& files)
{
    size_t chars = 1;
    for (const std::wstring& f : files) chars += f.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(drop + 1);
    for (const std::wstring& f : files) {
        f.copy(names, f.size());
        names += f.size() + 1;
    }
    GlobalUnlock(memory);
    return memory;
}

namespace kbd {

// Handles what is in the queue through the program's own message loop (which hands Tab, Enter and
// Escape to the form) until no key message is left in it.
inline bool HandleQueuedKeys()
{
    const DWORD start = GetTickCount();
    do {
        Application->ProcessMessages();
        if (HIWORD(GetQueueStatus(QS_KEY)) == 0) return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    } while (GetTickCount() - start < 60000);  // only a guard against a hanging test
    return false;
}

// Presses and releases each key in turn (with Shift held where `shifted` says so), then handles them.
inline bool PressKeys(const std::vector<WORD>& keys, const std::vector<bool>& shifted = {})
{
    std::vector<std::pair<WORD, bool>> events;
    for (size_t i = 0; i < keys.size(); ++i) {
        const bool shift = i < shifted.size() && shifted[i];
        if (shift) events.push_back({VK_SHIFT, true});
        events.push_back({keys[i], true});
        events.push_back({keys[i], false});
        if (shift) events.push_back({VK_SHIFT, false});
    }
    return SendKeys(events) && HandleQueuedKeys();
}

inline bool PressKey(WORD vk, int times = 1) { return PressKeys(std::vector<WORD>(size_t(times), vk)); }

// Types the text's characters on the keyboard's keys.
inline bool TypeText(const std::string& text)
{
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
