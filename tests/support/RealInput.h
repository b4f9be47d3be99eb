// Input as the user gives it: mouse clicks and key presses through the system's input queue, so that
// they reach the window under the pointer or with the focus the way a person's do.
#pragma once
#include <windows.h>

#include <utility>
#include <vector>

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

// Keys pressed (true) and released (false) in this order; Shift+F10 is
// {{VK_SHIFT, true}, {VK_F10, true}, {VK_F10, false}, {VK_SHIFT, false}}.
inline bool PressKeys(const std::vector<std::pair<WORD, bool>>& keys)
{
    std::vector<INPUT> input;
    for (const auto& key : keys) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = key.first;
        i.ki.dwFlags = key.second ? 0 : KEYEVENTF_KEYUP;
        input.push_back(i);
    }
    return SendInput(UINT(input.size()), input.data(), sizeof(INPUT)) == input.size();
}
