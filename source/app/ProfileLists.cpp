/*
 * Maps each output format to its own profile folder and builds from it that format's search
 * pattern, profile path and extension. ProfileFolders is the one table the other routines read.
 * CreateProfileDirs must run first, since ProfileFolderPath reads the Options fields it sets.
 * LoadProfileLists joins them: folders first, then one fill call per format in
 * ProfileListFillOrder, an order unlike the table's.
 */
#include "ProfileLists.h"

#include "Errors.h"
#include "FileUtils.h"
#include "MessageText.h"
#include "MultiLanguages.h"
#include "Strings.h"

const std::vector<TProfileFolder>& ProfileFolders()
{
    // Built once on first call; its order (10 before 8, 9 last) is the order the folders are
    // created in, not the formats' numeric order.
    static const std::vector<TProfileFolder> folders = {
        {0, "avi", &TOptions::AVIProfileDir},  {1, "mp4", &TOptions::MP4ProfileDir},
        {2, "3gp", &TOptions::TGPProfileDir},  {3, "mpg", &TOptions::MPEGProfileDir},
        {4, "mov", &TOptions::MovProfileDir},  {5, "wmv", &TOptions::WmvProfileDir},
        {6, "rm", &TOptions::RmProfileDir},    {7, "swf", &TOptions::SwfProfileDir},
        {10, "aac", &TOptions::AacProfileDir}, {8, "vob", &TOptions::VobProfileDir},
        {11, "ac3", &TOptions::Ac3ProfileDir}, {12, "mp2", &TOptions::Mp2ProfileDir},
        {13, "mp3", &TOptions::Mp3ProfileDir}, {14, "amr", &TOptions::AmrProfileDir},
        {15, "wav", &TOptions::WavProfileDir}, {9, "asf", &TOptions::AsfProfileDir},
    };
    return folders;
}

const TProfileFolder& ProfileFolderOf(TOutputFormat format)
{
    // A linear search over sixteen entries; a number with no entry throws rather than yielding
    // some default folder.
    for (const TProfileFolder& folder : ProfileFolders())
        if (folder.Format == format) return folder;
    throw Exception("Unknown output format " + std::to_string(int(format)));
}

const std::vector<TOutputFormat>& ProfileListFillOrder()
{
    // AVI, MP4, 3GP, MPEG, MOV, WMV, RM, SWF, AAC, AC3, MP2, AMR, WAV, MP3, VOB, ASF.
    static const std::vector<TOutputFormat> order = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 14, 15, 13, 8, 9};
    return order;
}

// "mp4", "mpg", "mp2" and "mp3" all give "mpo"; their profiles stay apart only because each format
// has its own folder.
std::string ProfileExt(const std::string& shortName) { return shortName.substr(0, 2) + "o"; }

std::string ProfileFolderPath(TOutputFormat format) { return Options.*ProfileFolderOf(format).Folder; }

std::string ProfilePattern(TOutputFormat format)
{
    return ProfileFolderPath(format) + "*." + ProfileExt(ProfileFolderOf(format).ShortName);
}

std::string ProfileFilePath(TOutputFormat format, const std::string& name)
{
    return ProfileFolderPath(format) + name + "." + ProfileExt(ProfileFolderOf(format).ShortName);
}

bool ProfilePathFits(TOutputFormat format, const std::string& name)
{
    const std::string path = ProfileFilePath(format, name);
    return FullPathLength(path) <= MaxAnsiPathLength && ExtractFileName(path).size() < MAX_PATH;
}

bool CreateProfileDirs()
{
    // All sixteen fields are set before any folder is created, so every format has its path even
    // when a later creation fails.
    for (const TProfileFolder& folder : ProfileFolders())
        Options.*folder.Folder = Options.ProfileDir + folder.ShortName + "\\";
    for (const TProfileFolder& folder : ProfileFolders())
        if (!ForceDirectories(Options.*folder.Folder)) return false;
    return true;
}

std::vector<std::string> ListProfileNames(const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    // A pattern that matches nothing and a folder that does not exist both give an empty list
    // here.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = data.cFileName;
        if (name == "." || name == "..") continue;
        // Example: "Default.avo" is listed as "Default".
        names.push_back(ChangeFileExt(name, ""));
    } while (FindNextFileA(search, &data));
    FindClose(search);
    return names;
}

int ProfileIndexToSelect(const std::vector<std::string>& names, const std::string& select)
{
    // An empty list selects nothing even when `select` is empty; otherwise an empty `select` means
    // the first entry.
    if (names.empty()) return -1;
    if (select.empty()) return 0;
    for (size_t i = 0; i < names.size(); ++i)
        if (SameFilePath(names[i], select)) return int(i);
    return -1;
}

TProfileListActions& ProfileListActions()
{
    // Kept in a static, so a field a test has replaced stays in force for every later call.
    static TProfileListActions actions = {
        [](HWND owner, const std::string& text, const std::string& caption) {
            SystemMessageBox(owner, text, caption, MB_OK | MB_ICONWARNING);
        },
        [] { PostQuitMessage(0); },
    };
    return actions;
}

bool LoadProfileLists(HWND owner, const std::function<void(TOutputFormat format, const std::string& pattern)>& fill)
{
    if (!CreateProfileDirs()) {
        ProfileListActions().ShowWarning(owner, IDS_MESSAGEBOX_CreateDirError, IDS_MESSAGEBOX_Error);
        // PostQuitMessage only queues the quit, so control comes back here and the function still
        // returns false normally.
        ProfileListActions().TerminateApplication();
        return false;
    }
    for (TOutputFormat format : ProfileListFillOrder()) fill(format, ProfilePattern(format));
    return true;
}
