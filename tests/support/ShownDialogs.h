// The questions a person sees, found while they are shown: the program's message dialog (TMessageForm,
// made by CustomMessageDlg) and the system's message box, with what their buttons say.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Forms.h"
#include "MessageForm.h"

// The message dialog on the screen, or null. It may be asked while the dialog's window is being made
// (from a message hook): a form whose window does not exist yet is not asked for it, which would make
// a second one.
inline TMessageForm* ShownMessageForm()
{
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (f->ClassName() == "TMessageForm" && f->GetVisible() && f->HandleAllocated() &&
            IsWindowVisible(f->Handle()))
            return static_cast<TMessageForm*>(f);
    }
    return nullptr;
}

// Its buttons' captions, left to right.
inline std::vector<std::string> ButtonCaptions(TMessageForm* dialog)
{
    std::vector<std::string> captions;
    for (TButton* b : dialog->ButtonList) captions.push_back(b->GetCaption());
    return captions;
}

// The button of that kind, or null.
inline TButton* DialogButton(TMessageForm* dialog, TMsgDlgBtn kind)
{
    for (size_t i = 0; i < dialog->ButtonKinds.size(); ++i)
        if (dialog->ButtonKinds[i] == kind) return dialog->ButtonList[i];
    return nullptr;
}

// The system's message box with that caption on the screen, or null.
inline HWND ShownMessageBox(const std::string& caption)
{
    HWND box = FindWindowA("#32770", caption.c_str());
    return box && IsWindowVisible(box) ? box : nullptr;
}

// The text of a message box's control (a button's caption; 0xFFFF: the message).
inline std::string MessageBoxItemText(HWND box, int id)
{
    char text[4096] = "";
    GetDlgItemTextA(box, id, text, sizeof text);
    return text;
}

// The id of the button that Enter presses in a message box: the one drawn as the default, 0 for none.
inline int MessageBoxDefaultId(HWND box)
{
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char kind[16] = "";
        GetClassNameA(child, kind, sizeof kind);
        if (lstrcmpiA(kind, "Button") == 0 && (GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return GetDlgCtrlID(child);
    }
    return 0;
}

// The icon a message box shows (its static control that draws an icon), null for none. The system's
// icons are shared: compare with LoadIcon(nullptr, IDI_INFORMATION) and the like.
inline HICON MessageBoxIcon(HWND box)
{
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char kind[16] = "";
        GetClassNameA(child, kind, sizeof kind);
        if (lstrcmpiA(kind, "Static") == 0 && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            return reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    }
    return nullptr;
}

// Closes the question that is active, the program's dialog or a system box (as Cancel): what a test
// does when the question it waits for did not come, so that a wrong one cannot leave it hanging.
inline void CloseActiveQuestion()
{
    HWND active = GetActiveWindow();
    char kind[64] = "";
    if (active) GetClassNameA(active, kind, sizeof kind);
    if (std::strcmp(kind, "TMessageForm") == 0 || std::strcmp(kind, "#32770") == 0)
        PostMessageA(active, WM_CLOSE, 0, 0);
}

// Gives the first visible window of class "#32770" to the HWND that `result` points at.
inline BOOL CALLBACK TakeSystemDialog(HWND w, LPARAM result)
{
    char kind[16] = "";
    GetClassNameA(w, kind, sizeof kind);
    if (!IsWindowVisible(w) || std::strcmp(kind, "#32770") != 0) return TRUE;
    *reinterpret_cast<HWND*>(result) = w;
    return FALSE;
}

// The system dialog (the open dialog, a message box) that a thread shows, or null.
inline HWND ShownSystemDialog(DWORD thread)
{
    HWND found = nullptr;
    EnumThreadWindows(thread, TakeSystemDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// A person's hand at the open or save dialogs that `click` brings up on this thread, one after another:
// each time one shows, the next of `names` (several each in quotes for a multiple choice) is typed into
// its name box and its OK button (Open, Save) is pressed; `beforeOpen` may look at the dialog first.
// The same hand watches the click: one that has not returned within `limitMs` (a read that hangs) ends
// the test program, saying `what`. Returns how many dialogs were answered.
inline size_t ChooseInDialogs(const std::function<void()>& click, const std::vector<std::wstring>& names,
                              DWORD limitMs, const std::string& what,
                              const std::function<void(HWND)>& beforeOpen = nullptr)
{
    const DWORD thread = GetCurrentThreadId();
    std::atomic<bool> returned{false};
    std::atomic<size_t> answered{0};
    std::thread hand([&] {
        const DWORD start = GetTickCount();
        while (answered < names.size() && !returned && GetTickCount() - start < limitMs) {
            const HWND dialog = ShownSystemDialog(thread);
            if (!dialog) {
                Sleep(50);
                continue;
            }
            // The name box: a combo box with an edit in the explorer-style dialog, a plain edit in the old one.
            HWND name = GetDlgItem(dialog, 0x47C);
            if (!name) name = GetDlgItem(dialog, 0x480);
            SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(names[answered].c_str()));
            if (beforeOpen) beforeOpen(dialog);
            SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
            ++answered;
            // The next one is another showing, not this one on its way out.
            while (IsWindow(dialog) && IsWindowVisible(dialog) && GetTickCount() - start < limitMs) Sleep(50);
        }
        while (!returned && GetTickCount() - start < limitMs) Sleep(100);
        if (!returned) {
            std::fprintf(stderr, "%s: choosing in the dialog did not return within %lu s\n", what.c_str(),
                         limitMs / 1000);
            std::fflush(stderr);
            TerminateProcess(GetCurrentProcess(), 3);
        }
    });
    click();
    returned = true;
    hand.join();
    return answered;
}

// The same at the one open dialog that `click` brings up. False when no dialog showed.
inline bool ChooseInOpenDialog(const std::function<void()>& click, const std::wstring& names, DWORD limitMs,
                               const std::string& what, const std::function<void(HWND)>& beforeOpen = nullptr)
{
    return ChooseInDialogs(click, {names}, limitMs, what, beforeOpen) == 1;
}
