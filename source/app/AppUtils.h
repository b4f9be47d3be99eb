// Free routines shared by the application's windows: time texts, the open dialog's filter, file-name
// checks, file sizes, the folder browser and small text helpers of the conversion driver.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "StringList.h"
#include "TimeText.h"  // the time texts of profiles live with the engine

// --- time texts ---
// The encoder's h:m:s with decimal seconds ("00:01:23.45"); 0 for a text with fewer than three parts.
int64_t DurationToMilliseconds(const std::string& text);

// --- texts and file names ---
// The pieces between the delimiters; a trailing delimiter gives an empty last piece.
TStringList SplitString(const std::string& text, char delimiter);
// "name|pattern|" per name=pattern line, then the All Files entry: "...|All Files|*.*".
std::string BuildFilterString(const TStringList& list);
bool ContainsAnyChar(const std::string& text, const std::string& chars);
// Why a name cannot be a file's own: Invalid for an empty name, one of dots alone or one holding any of
// \ / : * ? " < > |; DeviceName for a device's name (IsReservedDeviceName: CON, PRN, AUX, NUL, COM1-COM9,
// LPT1-LPT9, in any case, with or without an extension); else None. The one check of every file name the
// user gives: profiles, the name window, the saved file information.
// PathTooLong: a plain name that would make its file's path longer than the system takes (FileNameFault
// never gives it; the caller that knows the folder does).
enum class TFileNameFault { None, Invalid, DeviceName, PathTooLong };
TFileNameFault FileNameFault(const std::string& name);
bool IsValidFileName(const std::string& name);  // FileNameFault gives None
// Tells the user why a name was refused, a warning with OK and Cancel: IDS_MESSAGEBOX_DeviceFileName for a
// device's name, which holds none of the characters a name cannot hold, IDS_MESSAGEBOX_NameMakesPathTooLong
// for a name too long for its folder; for any other fault IDS_PROFILE_MESSAGEBOX_InvalidFileName, which
// names those characters. Returns the answer, mrOk or mrCancel.
int ReportInvalidFileName(TFileNameFault fault);

class TCustomForm;
// Asks for an integer in Min .. Max in the value-entry window, centred on Owner, with its own caption and
// prompt; the edit starts empty. Returns the accepted value, or Default when the user cancelled.
int32_t InputIntegerDialog(TCustomForm* owner, const std::string& caption, const std::string& prompt, int32_t min,
                           int32_t max, int32_t def);
// Same folder and extension, new base name.
std::string ReplaceFileName(const std::string& path, const std::string& newName);
// Size of the first entry matching Path (a pattern or a folder matches too); -1 when none does.
int64_t GetFileSize64(const std::string& path);
// Deletes FileName when it exists and is empty; true when it was deleted.
bool DeleteFileIfEmpty(const std::string& fileName);

// --- the shell's folder browser ---
// Starts at Path (selected through BrowseCallbackProc); Root empty means the desktop. True and Path set to
// the chosen folder when the user picked one.
bool BrowseForFolder(HWND ownerWindow, std::string& path, const std::string& title, const std::string& root,
                     uint32_t flags);
int CALLBACK BrowseCallbackProc(HWND window, UINT message, LPARAM param, LPARAM data);
