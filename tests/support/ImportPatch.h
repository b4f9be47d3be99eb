// A system function of this program's import table replaced while the object lives (to count the
// program's own calls to it: the class library is linked into the test program, so its calls go
// through this table; the system's libraries call the function through their own).
#pragma once
#include <windows.h>

#include <cstring>

class TImportPatch {
public:
  // `dll` as the program imports it ("user32.dll", any case), `function` by name. A null replacement
  // replaces nothing (a case without the patch).
  TImportPatch(const char* dll, const char* function, void* replacement) {
    if (!replacement) return;
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress) return;
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
      if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
      auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
      auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
      for (; name->u1.AddressOfData; ++name, ++slot) {
        if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
        const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
        FSlot = reinterpret_cast<void**>(&slot->u1.Function);
        FOriginal = *FSlot;
        Write(replacement);
        return;
      }
    }
  }
  ~TImportPatch() {
    if (FSlot) Write(FOriginal);
  }
  TImportPatch(const TImportPatch&) = delete;
  TImportPatch& operator=(const TImportPatch&) = delete;

  // False when the program does not import the function (then nothing is replaced).
  bool Patched() const { return FSlot != nullptr; }
  void* Original() const { return FOriginal; }

private:
  void Write(void* address) {
    DWORD old;
    VirtualProtect(FSlot, sizeof(void*), PAGE_READWRITE, &old);
    *FSlot = address;
    VirtualProtect(FSlot, sizeof(void*), old, &old);
  }
  void** FSlot = nullptr;
  void* FOriginal = nullptr;
};
