/*
 * Holds the program's path globals and its persisted options, and moves the options between the
 * Options record and the options INI file. InitGlobals must run first: it fixes ExeDir and derives
 * from it every INI, language, help, skin and profile path, using the language named in the config
 * INI. LoadOptions and SaveOptions then work on OptionsIniFile. LoadOptions sets the defaults,
 * writes them out when the file is missing, and reads each key back with the field's current value
 * as fallback, so a missing key never changes a field.
 */
#include "globals.h"

#include <clocale>

#include "FileUtils.h"
#include "IniFile.h"
#include "OrvUtils.h"
#include "Strings.h"

const char* const AppTitle = "Orvane";

std::string ExeDir;
std::string ConfigIniFile;
std::string OptionsIniFile;
std::string LangsDir;
std::string LanguageFile;
std::string HelpFile;
std::string SkinsDir;

TStringList FilterList;
TStringList AVSExtList;

TOptions Options;

namespace {

// Every option key is read and written under this one section.
const char* const kOptionsSection = "Orvaneoptions";
// The highest valid Priority; ReadChoice turns any larger stored number back into the current
// value.
const int kLastPriority = 3;  // 0 idle, 1 normal, 2 high, 3 realtime

// A number option of a byte field: its stored value when it names one of the choices 0..`last`, else
// `current` (a damaged or hand-edited file never selects a format, priority or action that is not there).
uint8_t ReadChoice(const TIniFile& ini, const char* key, int last, uint8_t current)
{
    // ReadInteger answers a missing key with `current`. For example, with `last` 3 and `current`
    // 1, a stored 2 gives 2, while a stored 7 or -1 gives 1.
    const int value = ini.ReadInteger(kOptionsSection, key, current);
    return value >= 0 && value <= last ? uint8_t(value) : current;
}

}  // namespace

void InitGlobals(const std::string& exeDir)
{
    // The encoder prints times and sizes with a point and profile files store them so.
    std::setlocale(LC_NUMERIC, "C");
    // An empty argument falls back to the running module's folder. The trailing backslash lets the
    // file names below be appended directly.
    ExeDir = AddTrailingBackslash(exeDir.empty() ? ExtractFilePath(ModuleFileName()) : exeDir);
    ConfigIniFile = ExeDir + "config.ini";
    OptionsIniFile = ExeDir + "options.ini";
    const TIniFile config(ConfigIniFile);
    LangsDir = AddTrailingBackslash(ExeDir + "langs");
    // Without a stored choice the English language file is used; the name is taken as relative to
    // LangsDir.
    const std::string languageName = config.ReadString("VideoAPP_Form", "LanguageFile", "English.ini");
    LanguageFile = LangsDir + languageName;
    // The language file's path less its last four characters (its ".ini").
    const size_t count = CharacterCount(LanguageFile);
    size_t keep = 0;
    // keep moves forward one character per turn, for count - 4 turns. A 20-character path gives 16
    // turns, dropping the last four characters. A path of four characters or fewer leaves keep at
    // 0, and the profile folder becomes just "_Profile\".
    for (size_t i = 0; i + 4 < count; ++i) keep = NextCharacter(LanguageFile, keep);
    // "_Profile\\" already ends in a backslash, so AddTrailingBackslash adds nothing here.
    Options.ProfileDir = AddTrailingBackslash(LanguageFile.substr(0, keep) + "_Profile\\");
    SkinsDir = AddTrailingBackslash(ExeDir + "skins");
    HelpFile = LangsDir + ExtractFileNameOnly(languageName) + "_help.chm";
}

void LoadOptions()
{
    // These defaults stand for any key the file lacks, since each read below falls back to the
    // field's current value.
    Options.OutputFormat = 0;
    Options.EncoderPath = "avcore.dll";
    Options.Priority = 1;
    Options.ShutdownFlag = 1;
    Options.DeleteFileAfterProcessing = false;
    Options.ShutdownWindowsWhenDone = false;
    Options.LastOutputOpenDir = GetShellFolder("Personal");
    Options.ShowWindow = true;
    Options.UseDirectShow = false;

    // A missing file is first written with the defaults, so afterwards it holds every key.
    if (!FileExists(OptionsIniFile)) SaveOptions();

    const TIniFile ini(OptionsIniFile);
    // With OutputFormatCount formats, only 0..OutputFormatCount-1 are accepted.
    Options.OutputFormat = ReadChoice(ini, "OutputFormat", OutputFormatCount - 1, Options.OutputFormat);
    Options.LastInputOpenDir = ini.ReadString(kOptionsSection, "LastInputOpenDir", Options.LastInputOpenDir);
    Options.LastOutputOpenDir = ini.ReadString(kOptionsSection, "LastOutputOpenDir", Options.LastOutputOpenDir);
    Options.Priority = ReadChoice(ini, "Priority", kLastPriority, Options.Priority);
    // ShutdownFlag accepts 0 up to saSuspend; anything else keeps the default.
    Options.ShutdownFlag = ReadChoice(ini, "ShutdownFlag", saSuspend, Options.ShutdownFlag);
    Options.DeleteFileAfterProcessing =
        ini.ReadBool(kOptionsSection, "DeleteFileAfterProcessing", Options.DeleteFileAfterProcessing);
    Options.ShutdownWindowsWhenDone =
        ini.ReadBool(kOptionsSection, "ShutdownWindowsWhenDone", Options.ShutdownWindowsWhenDone);
    Options.ShowWindow = ini.ReadBool(kOptionsSection, "ShowWindow", Options.ShowWindow);
    Options.UseDirectShow = ini.ReadBool(kOptionsSection, "UseDirectShow", Options.UseDirectShow);
}

void SaveOptions()
{
    TIniFile ini(OptionsIniFile);
    ini.WriteInteger(kOptionsSection, "OutputFormat", Options.OutputFormat);
    ini.WriteString(kOptionsSection, "LastInputOpenDir", Options.LastInputOpenDir);
    ini.WriteString(kOptionsSection, "LastOutputOpenDir", Options.LastOutputOpenDir);
    ini.WriteInteger(kOptionsSection, "Priority", Options.Priority);
    ini.WriteInteger(kOptionsSection, "ShutdownFlag", Options.ShutdownFlag);
    ini.WriteBool(kOptionsSection, "DeleteFileAfterProcessing", Options.DeleteFileAfterProcessing);
    ini.WriteBool(kOptionsSection, "ShutdownWindowsWhenDone", Options.ShutdownWindowsWhenDone);
    ini.WriteBool(kOptionsSection, "ShowWindow", Options.ShowWindow);
    ini.WriteBool(kOptionsSection, "UseDirectShow", Options.UseDirectShow);
}
