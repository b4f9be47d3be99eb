/*
 * Provides a settings component that keeps its data either in an INI file or under a registry key,
 * depending on PathType. Its five properties are registered by name with the class description.
 * The enum and set properties line up position for position with the name tables below and with
 * the lookup arrays in IniFileName, AccessRights and RegistryKey. IniFile and RegistryKey each
 * open their store on first call and cache it. Release drops both caches, and the destructor calls
 * it.
 */
#include "FcRegIniFile.h"

#include <shlobj.h>

#include "Strings.h"

namespace {
using RI = TFcRegIniFile;
// Functions, not globals: the controller's class (FcFrameController.cpp) builds this class's description
// while this file's globals may not exist yet.
const std::vector<std::string>& PathTypeNames() {
  static const std::vector<std::string> n = {"ptIniFile", "ptRegistry"};
  return n;
}
const std::vector<std::string>& RegKeyNames() {
  // Seven roots, in the same order as the Roots array in RegistryKey, which FRegKey indexes
  // directly.
  static const std::vector<std::string> n = {"hkeyClassesRoot", "hkeyCurrentUser",     "hkeyLocalMachine",
                                             "hkeyUsers",       "hkeyPerformanceData", "hkeyCurrentConfig",
                                             "hkeyDynData"};
  return n;
}
const std::vector<std::string>& RegAccessNames() {
  // Ten flags. Bit i of the RegAccess set selects Rights[i] in AccessRights, so this order must
  // match that table.
  static const std::vector<std::string> n = {"keyQueryValue", "keySetValue", "keyCreateSubKey", "keyEnumerateSubKeys",
                                             "keyNotify",     "keyCreateLink", "keyRead",       "keyWrite",
                                             "keyExecute",    "keyAllAccess"};
  return n;
}
const std::vector<std::string>& SpecialFolderNames() {
  // sfNone comes first because IniFileName returns early for it, so its slot in the Folders table
  // is never read.
  static const std::vector<std::string> n = {"sfNone", "sfUserAppDataRoaming", "sfUserAppDataLocal",
                                             "sfUserDocuments", "sfProgramData"};
  return n;
}
}  // namespace

ORV_DEFINE_CLASS(TFcRegIniFile, TComponent, FactoryOf<TFcRegIniFile>(),
                 {StrProp<RI>("Path", &RI::GetPath, &RI::SetPath),
                  EnumProp<RI, TFcPathType>("PathType", PathTypeNames(), &RI::GetPathType, &RI::SetPathType),
                  EnumProp<RI, TFcRegKey>("RegKey", RegKeyNames(), &RI::GetRegKey, &RI::SetRegKey),
                  SetProp<RI>("RegAccess", RegAccessNames(), &RI::GetRegAccess, &RI::SetRegAccess),
                  EnumProp<RI, TFcSpecialFolder>("SpecialFolder", SpecialFolderNames(), &RI::GetSpecialFolder,
                                                 &RI::SetSpecialFolder)})

TFcRegIniFile::~TFcRegIniFile() { Release(); }

// Resets FKey after closing it, so the next RegistryKey call reopens the key instead of reusing a
// closed handle.
void TFcRegIniFile::Release() {
  FIniFile.reset();
  if (FKey) RegCloseKey(FKey);
  FKey = nullptr;
}

std::string TFcRegIniFile::IniFileName() const {
  static const int Folders[] = {0, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_PERSONAL, CSIDL_COMMON_APPDATA};
  // With no special folder, Path is used exactly as given.
  if (FSpecialFolder == sfNone) return FPath;
  char folder[MAX_PATH] = "";
  // If the shell cannot resolve the folder, the bare Path is used instead.
  if (FAILED(SHGetFolderPathA(nullptr, Folders[FSpecialFolder], nullptr, 0, folder))) return FPath;
  std::string name = folder;
  // Example: folder "<folder>" and Path "app.ini" give "<folder>\app.ini". A folder that already
  // ends in a backslash gets no second one.
  if (!name.empty() && !EndsWithCharacter(name, '\\')) name += '\\';
  return name + FPath;
}

TIniFile* TFcRegIniFile::IniFile() {
  if (FPathType != ptIniFile) return nullptr;
  // The file name is resolved only when the object is first created and cached here.
  if (!FIniFile) FIniFile.reset(new TIniFile(IniFileName()));
  return FIniFile.get();
}

REGSAM TFcRegIniFile::AccessRights() const {
  static const REGSAM Rights[] = {KEY_QUERY_VALUE, KEY_SET_VALUE, KEY_CREATE_SUB_KEY, KEY_ENUMERATE_SUB_KEYS,
                                  KEY_NOTIFY,      KEY_CREATE_LINK, KEY_READ,         KEY_WRITE,
                                  KEY_EXECUTE,     KEY_ALL_ACCESS};
  REGSAM rights = 0;
  // Example: keyQueryValue (bit 0) plus keySetValue (bit 1) gives KEY_QUERY_VALUE | KEY_SET_VALUE.
  // An empty set gives 0.
  for (int i = 0; i <= keyAllAccess; ++i)
    if (FRegAccess & (1u << i)) rights |= Rights[i];
  return rights;
}

HKEY TFcRegIniFile::RegistryKey() {
  if (FPathType != ptRegistry) return nullptr;
  if (!FKey) {
    static const HKEY Roots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,   HKEY_LOCAL_MACHINE, HKEY_USERS,
                                 HKEY_PERFORMANCE_DATA, HKEY_CURRENT_CONFIG, HKEY_DYN_DATA};
    // RegCreateKeyExA opens the key or creates it if missing. On failure FKey is cleared, so
    // callers get null and the next call tries again.
    if (RegCreateKeyExA(Roots[FRegKey], FPath.c_str(), 0, nullptr, 0, AccessRights(), nullptr, &FKey, nullptr) !=
        ERROR_SUCCESS)
      FKey = nullptr;
  }
  return FKey;
}
