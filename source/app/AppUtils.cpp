/*
 * Free helpers for the application's windows. They turn an encoder h:m:s text into milliseconds,
 * split texts into string lists, build the open dialog's filter, check file names, measure and
 * delete empty files, and run the shell's folder browser and the integer-entry window. The name
 * check and its message work as a pair: FileNameFault finds the fault, and ReportInvalidFileName
 * looks that fault up in a table to pick the warning's text. BrowseForFolder passes the starting
 * path to BrowseCallbackProc through the dialog's lParam, and the callback selects it once the
 * dialog is initialised.
 */
#include "AppUtils.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "EnterValueWnd.h"
#include "FileUtils.h"
#include "MultiLanguages.h"
#include "OrvUtils.h"
#include "Strings.h"

// --- time texts (the rest are in TimeText.cpp) ---

int64_t DurationToMilliseconds(const std::string& text)
{
    const TStringList parts = SplitString(text, ':');
    // A part that does not parse counts as 0, and parts after the third are ignored. For example,
    // "00:01:23.45" passes 0, 1 and 23.45 on.
    if (parts.Count() < 3) return 0;
    return HMSToMilliseconds(StrToIntDef(parts[0], 0), StrToIntDef(parts[1], 0), StrToFloatDef(parts[2], 0.0));
}

// --- texts and file names ---

TStringList SplitString(const std::string& text, char delimiter)
{
    TStringList pieces;
    for (const std::string& piece : SplitText(text, delimiter)) pieces.Add(piece);
    return pieces;
}

std::string BuildFilterString(const TStringList& list)
{
    std::string filter;
    for (int i = 0; i < list.Count(); ++i) {
        const std::string name = list.Names(i);
        // For example, the line "Video=*.avi;*.mp4" adds "Video|*.avi;*.mp4|".
        filter += name + "|" + list.Values(name) + "|";
    }
    // The All Files entry ends the filter, so no bar follows its pattern.
    return filter + IDS_FILEINFORMATION_LABEL_AllFile + "|*.*";
}

bool ContainsAnyChar(const std::string& text, const std::string& chars)
{
    // An empty set of characters gives false without a search.
    return !chars.empty() && FindFirstCharacter(text, chars) != std::string::npos;
}

namespace {

// "." and ".." are the folder and its parent, and the system drops the dots at a name's end: a name of
// dots alone is no file's own name.
bool IsOnlyDots(const std::string& name) { return name.find_first_not_of('.') == std::string::npos; }

// What the user is told of each fault.
const struct {
    TFileNameFault Fault;
    const std::string* Text;
} FileNameFaultTexts[] = {
    {TFileNameFault::Invalid, &IDS_PROFILE_MESSAGEBOX_InvalidFileName},
    {TFileNameFault::DeviceName, &IDS_MESSAGEBOX_DeviceFileName},
    {TFileNameFault::PathTooLong, &IDS_MESSAGEBOX_NameMakesPathTooLong},
};

}  // namespace

TFileNameFault FileNameFault(const std::string& name)
{
    // An empty name also lands here: find_first_not_of finds nothing in it, so IsOnlyDots is true.
    if (IsOnlyDots(name) || ContainsAnyChar(name, "\\/:*?\"<>|")) return TFileNameFault::Invalid;
    // Windows opens a device instead of a file under these names: writing "CON.mpo" fails, and
    // "NUL.txt" swallows what is written.
    if (IsReservedDeviceName(name)) return TFileNameFault::DeviceName;
    return TFileNameFault::None;
}

bool IsValidFileName(const std::string& name) { return FileNameFault(name) == TFileNameFault::None; }

int ReportInvalidFileName(TFileNameFault fault)
{
    const std::string* text = &IDS_PROFILE_MESSAGEBOX_InvalidFileName;
    // The text falls back to the plain invalid-name message for None or any fault missing from the
    // table.
    for (const auto& t : FileNameFaultTexts)
        if (t.Fault == fault) text = t.Text;
    return CustomMessageDlg(*text, IDS_PROFILE_MESSAGEBOX_InvalidFileNameTitle, mtWarning, {IDS_OK, IDS_Cancel},
                            Buttons({mbOK, mbCancel}));
}

std::string ReplaceFileName(const std::string& path, const std::string& newName)
{
    return ExtractFilePath(path) + newName + ExtractFileExt(path);
}

int64_t GetFileSize64(const std::string& path)
{
    WIN32_FIND_DATAA data;
    // FindFirstFileA takes wildcards, so only the first match's data is read, and the search
    // handle is closed at once.
    const HANDLE search = FindFirstFileA(path.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return -1;
    FindClose(search);
    // The two 32-bit halves are joined. For example, high 1 and low 0 give 4294967296.
    return int64_t((uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

bool DeleteFileIfEmpty(const std::string& fileName)
{
    // A missing file, or a lookup that gives -1, leaves the file in place and returns false.
    if (!FileExists(fileName) || GetFileSize64(fileName) != 0) return false;
    return DeleteFileA(fileName.c_str()) != 0;
}

// --- the shell's folder browser ---

int CALLBACK BrowseCallbackProc(HWND window, UINT message, LPARAM param, LPARAM data)
{
    if (message == BFFM_INITIALIZED) {
        // Data is the path text that BrowseForFolder put into lParam, and TRUE marks it as a path
        // rather than an item list, so the dialog opens with that folder selected.
        SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
    } else if (message == BFFM_SELCHANGED) {
        char path[MAX_PATH] = "";
        // Items with no file-system path fail here, and their text is cleared.
        if (!SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(param), path)) path[0] = '\0';
        SendMessageA(window, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(path));
        // OK is disabled for those items, so only a folder with a real path can be chosen.
        if (path[0] == '\0') SendMessageA(window, BFFM_ENABLEOK, 0, FALSE);
    }
    return 0;
}

bool BrowseForFolder(HWND ownerWindow, std::string& path, const std::string& title, const std::string& root,
                     uint32_t flags)
{
    IMalloc* allocator = nullptr;
    // The shell's allocator frees the display buffer and every item list the shell hands back.
    if (FAILED(SHGetMalloc(&allocator)) || !allocator) return false;
    char* displayName = static_cast<char*>(allocator->Alloc(MAX_PATH));
    bool picked = false;
    if (displayName) {
        LPITEMIDLIST rootList = nullptr;
        if (!root.empty()) {
            IShellFolder* desktop = nullptr;
            if (SUCCEEDED(SHGetDesktopFolder(&desktop)) && desktop) {
                // Root's length plus one wide character is enough, since each ANSI byte gives at
                // most one wide character, and the extra one holds the terminator.
                std::wstring wide(root.size() + 1, L'\0');
                const int n = MultiByteToWideChar(CP_ACP, 0, root.c_str(), -1, &wide[0], int(wide.size()));
                // If parsing fails, rootList stays null and the browser starts at the desktop.
                if (n > 0) desktop->ParseDisplayName(ownerWindow, nullptr, &wide[0], nullptr, &rootList, nullptr);
                desktop->Release();
            }
        }
        BROWSEINFOA info = {};
        info.hwndOwner = ownerWindow;
        info.pidlRoot = rootList;
        info.pszDisplayName = displayName;
        info.lpszTitle = title.c_str();
        info.ulFlags = flags;
        info.lpfn = BrowseCallbackProc;
        // The pointer stays valid while the dialog runs, because path is only reassigned after it
        // returns.
        info.lParam = reinterpret_cast<LPARAM>(path.c_str());
        LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
        if (chosen) {
            // The chosen folder's path is written into the display buffer before its item list is
            // freed.
            SHGetPathFromIDListA(chosen, displayName);
            allocator->Free(chosen);
            path = displayName;
            picked = true;
        }
        if (rootList) allocator->Free(rootList);
        allocator->Free(displayName);
    }
    allocator->Release();
    return picked;
}

int32_t InputIntegerDialog(TCustomForm* owner, const std::string& caption, const std::string& prompt, int32_t min,
                           int32_t max, int32_t def) {
  // The window is destroyed when the function returns, whatever path it takes out.
  std::unique_ptr<TfrmEnterValue> window(new TfrmEnterValue(owner));
  if (owner) {
    // For example, an owner at left 100 and width 600 with a window 200 wide gives left 100 + 200
    // = 300.
    window->SetLeft(owner->GetLeft() + (owner->GetWidth() - window->GetWidth()) / 2);
    window->SetTop(owner->GetTop() + (owner->GetHeight() - window->GetHeight()) / 2);
  }
  window->SetCaption(caption);
  window->lblDisplayMessage->SetCaption(prompt);
  window->FMinValue = min;
  window->FMaxValue = max;
  window->ShowModal();
  int32_t value = def;
  int errorPos = 0;
  // Def comes back when the window was cancelled or when its text does not convert to an integer.
  if (window->FAccepted && ConvertIntegerText(window->txtValue->GetCaption(), value, errorPos)) return value;
  return def;
}
