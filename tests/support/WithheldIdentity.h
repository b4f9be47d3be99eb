// The system made to withhold part of what it knows a file by, for the program's own calls, while the
// object lives: the file index (0, as some network redirectors give every file) or the volume serial
// number (0, as Wine gives every file system without a device of its own). Through the program's import
// table (ImportPatch.h), so the class library linked into the test program sees it, as it would on such a
// share or disk.
#pragma once
#include <windows.h>

#include <memory>
#include <ostream>

#include "ImportPatch.h"

enum class TWithheld { Index, Serial };

inline const char* WithheldName(TWithheld what) { return what == TWithheld::Index ? "no file index" : "no volume serial number"; }
// As GoogleTest names a test's parameter.
inline void PrintTo(TWithheld what, std::ostream* os) { *os << WithheldName(what); }

class TWithheldIdentity {
public:
  explicit TWithheldIdentity(TWithheld what) {
    Withholding() = what;
    System() = reinterpret_cast<TGetInfo>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFileInformationByHandle")));
    patch_.reset(new TImportPatch("kernel32.dll", "GetFileInformationByHandle", reinterpret_cast<void*>(&Withheld)));
  }
  TWithheldIdentity(const TWithheldIdentity&) = delete;
  TWithheldIdentity& operator=(const TWithheldIdentity&) = delete;

  // False when the program does not import the function: then nothing is withheld.
  bool Patched() const { return System() && patch_->Patched(); }

private:
  using TGetInfo = BOOL(WINAPI*)(HANDLE, LPBY_HANDLE_FILE_INFORMATION);
  static TWithheld& Withholding() {
    static TWithheld what = TWithheld::Index;
    return what;
  }
  static TGetInfo& System() {
    static TGetInfo call = nullptr;
    return call;
  }
  static BOOL WINAPI Withheld(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info) {
    if (!System()(file, info)) return FALSE;
    if (Withholding() == TWithheld::Index) info->nFileIndexHigh = info->nFileIndexLow = 0;
    else info->dwVolumeSerialNumber = 0;
    return TRUE;
  }

  std::unique_ptr<TImportPatch> patch_;
};
