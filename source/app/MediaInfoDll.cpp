/*
 * Loads the media information library at run time and routes every call through seven function
 * pointers that start as stubs, and fall back to them, answering as if nothing were known, so
 * callers never check whether the library is present. LoadMediaInfoDll binds all seven or none and
 * records a failure text and reason; LoadMediaInfoDllOnFirstUse instead defers the load until the
 * first TMediaInfoFile is built. TMediaInfoFile wraps one library handle, and each of its calls,
 * like the deferred load, runs under one process-wide lock. ReadMediaValues reads the fixed table
 * of values from one file, trying a second parameter name where the first gives nothing.
 */
#include "MediaInfoDll.h"

#include <windows.h>

#include "Errors.h"
#include "FileUtils.h"
#include "Strings.h"

// File name only; LoadMediaInfoDll joins it to the given folder or to the program's folder.
const char* const MediaInfoDllName = "videoinfo.Dll";

namespace {

// Stubs: what a library that knows nothing would answer.
void* __stdcall StubNew() { return nullptr; }
void __stdcall StubDelete(void*) {}
size_t __stdcall StubOpen(void*, const char*) { return 0; }
void __stdcall StubClose(void*) {}
const char* __stdcall StubInform(void*, size_t) { return ""; }
const char* __stdcall StubGet(void*, int, size_t, const char*, int, int) { return ""; }
const char* __stdcall StubOption(void*, const char*, const char*) { return ""; }

// Non-null exactly while the seven pointers are bound to this module.
HMODULE Library = nullptr;
std::string LoadError;
TMediaInfoDllFailure LoadFailure;
// Set by LoadMediaInfoDllOnFirstUse and consumed by the first TMediaInfoFile constructor.
bool LoadPending = false;

std::string ProgramFolder() {
  char Path[MAX_PATH];
  // Length is the count of characters written, so the string ends before the terminator.
  DWORD Length = GetModuleFileNameA(nullptr, Path, MAX_PATH);
  return ExtractFilePath(std::string(Path, Length));
}

// Used by the unload so that no pointer is left into a freed module.
void BindStubs() {
  MediaInfoA_New = StubNew;
  MediaInfoA_Delete = StubDelete;
  MediaInfoA_Open = StubOpen;
  MediaInfoA_Close = StubClose;
  MediaInfoA_Inform = StubInform;
  MediaInfoA_Get = StubGet;
  MediaInfoA_Option = StubOption;
}

// Converts a looked-up export to its typed pointer; the type given must match the export's real
// signature.
template <class T> T ProcAs(FARPROC Proc) { return reinterpret_cast<T>(reinterpret_cast<void*>(Proc)); }

// A null answer from the library becomes an empty string, since std::string cannot be built from
// null.
std::string Text(const char* Value) { return Value ? std::string(Value) : std::string(); }

// The library is not safe with two threads inside it at once, even on different handles: three threads
// reading files without this lock crashed in the heap within a few thousand files. Every call into it,
// and its loading on first use, holds the lock.
class TLibraryLock {
public:
  TLibraryLock() { EnterCriticalSection(&Section()); }
  ~TLibraryLock() { LeaveCriticalSection(&Section()); }
  TLibraryLock(const TLibraryLock&) = delete;
  TLibraryLock& operator=(const TLibraryLock&) = delete;

private:
  struct TSection {
    TSection() { InitializeCriticalSection(&Value); }
    CRITICAL_SECTION Value;  // initialised in place: a critical section must not be copied
  };
  // The function-local static is built on the first call, so the section is initialised before the
  // first lock wherever that lock is taken.
  static CRITICAL_SECTION& Section() {
    static TSection section;
    return section.Value;
  }
};

}  // namespace

// Calls made before any load reach the stubs and answer as an empty library would.
TMediaInfoA_New MediaInfoA_New = StubNew;
TMediaInfoA_Delete MediaInfoA_Delete = StubDelete;
TMediaInfoA_Open MediaInfoA_Open = StubOpen;
TMediaInfoA_Close MediaInfoA_Close = StubClose;
TMediaInfoA_Inform MediaInfoA_Inform = StubInform;
TMediaInfoA_Get MediaInfoA_Get = StubGet;
TMediaInfoA_Option MediaInfoA_Option = StubOption;

bool LoadMediaInfoDll(const std::string& Folder) {
  // A second load while one is bound does nothing and keeps the current pointers.
  if (Library) return true;
  std::string Dir = Folder.empty() ? ProgramFolder() : Folder;
  // Example: "C:\Tools" becomes "C:\Tools\"; an empty Dir stays empty, so the bare file name goes
  // to LoadLibraryA.
  if (!Dir.empty() && !EndsWithCharacter(Dir, '\\') && !EndsWithCharacter(Dir, '/')) Dir += '\\';
  std::string Path = Dir + MediaInfoDllName;

  // No "cannot find" or "bad image" dialog from the system: the caller reports it.
  UINT OldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE Module = LoadLibraryA(Path.c_str());
  // Taken right after LoadLibraryA, before any other call can change it.
  DWORD Error = GetLastError();
  SetErrorMode(OldMode);
  if (!Module) {
    LoadError = "The media information library \"" + Path + "\" could not be loaded (system error " +
                std::to_string(Error) + "). Media details will not be available.";
    LoadFailure = {Path, SystemReason(Error)};
    return false;
  }

  struct Binding {
    const char* Name;
    FARPROC* Target;
  };
  // All seven are looked up into locals first and the global pointers change only after every name
  // is found, so a library lacking one function leaves all the stubs in place.
  FARPROC Procs[7] = {};
  const Binding Bindings[] = {
      {"MediaInfoA_New", &Procs[0]},    {"MediaInfoA_Delete", &Procs[1]}, {"MediaInfoA_Open", &Procs[2]},
      {"MediaInfoA_Close", &Procs[3]},  {"MediaInfoA_Inform", &Procs[4]}, {"MediaInfoA_Get", &Procs[5]},
      {"MediaInfoA_Option", &Procs[6]},
  };
  for (const Binding& B : Bindings) {
    *B.Target = GetProcAddress(Module, B.Name);
    if (!*B.Target) {
      FreeLibrary(Module);
      LoadError = "The media information library \"" + Path + "\" has no function \"" + B.Name +
                  "\". Media details will not be available.";
      LoadFailure = {Path, SysErrorMessage(ERROR_PROC_NOT_FOUND) + " (" + B.Name + ")"};
      return false;
    }
  }
  MediaInfoA_New = ProcAs<TMediaInfoA_New>(Procs[0]);
  MediaInfoA_Delete = ProcAs<TMediaInfoA_Delete>(Procs[1]);
  MediaInfoA_Open = ProcAs<TMediaInfoA_Open>(Procs[2]);
  MediaInfoA_Close = ProcAs<TMediaInfoA_Close>(Procs[3]);
  MediaInfoA_Inform = ProcAs<TMediaInfoA_Inform>(Procs[4]);
  MediaInfoA_Get = ProcAs<TMediaInfoA_Get>(Procs[5]);
  MediaInfoA_Option = ProcAs<TMediaInfoA_Option>(Procs[6]);
  Library = Module;
  LoadError.clear();
  LoadFailure = TMediaInfoDllFailure();
  return true;
}

// The stubs are bound before the module is freed, and LoadPending is cleared so the next
// TMediaInfoFile does not load it again.
void UnloadMediaInfoDll() {
  LoadPending = false;
  BindStubs();
  if (Library) FreeLibrary(Library);
  Library = nullptr;
}

// Arms the deferred load only when nothing is loaded yet.
void LoadMediaInfoDllOnFirstUse() { LoadPending = !Library; }

bool MediaInfoDllLoaded() { return Library != nullptr; }

const std::string& MediaInfoDllError() { return LoadError; }

const TMediaInfoDllFailure& MediaInfoDllFailure() { return LoadFailure; }

TMediaInfoFile::TMediaInfoFile(const std::string& Path) {
  TLibraryLock lock;
  // LoadPending is cleared before the attempt, so a failed load is tried once, not again for every
  // file.
  if (LoadPending) {
    LoadPending = false;
    LoadMediaInfoDll();  // a failure leaves the stubs: the file is refused like any unreadable one
  }
  FHandle = MediaInfoA_New();
  // A nonzero answer from Open counts as opened; with the stubs New gives null and nothing is
  // opened.
  if (FHandle) FOpened = MediaInfoA_Open(FHandle, Path.c_str()) != 0;
}

TMediaInfoFile::~TMediaInfoFile() {
  // A null handle, from the stubs or a failed New, has nothing to close.
  if (!FHandle) return;
  TLibraryLock lock;
  MediaInfoA_Close(FHandle);
  // Closing alone keeps the handle's memory; every added file would leak it.
  MediaInfoA_Delete(FHandle);
}

std::string TMediaInfoFile::Get(TMediaStreamKind Kind, const std::string& Parameter) const {
  if (!FHandle) return std::string();
  TLibraryLock lock;
  // Stream number 0 is the first stream of that kind.
  return Text(MediaInfoA_Get(FHandle, Kind, 0, Parameter.c_str(), MediaInfoText, MediaInfoByName));
}

std::string TMediaInfoFile::CompleteReport() const {
  if (!FHandle) return std::string();
  TLibraryLock lock;
  // Asks for the complete form of the report before Inform produces it.
  MediaInfoA_Option(nullptr, "Complete", "");
  return Text(MediaInfoA_Inform(FHandle, 0));
}

const TMediaValueParam MediaValueParams[MediaValueCount] = {
    {"CompleteName", mskGeneral, "CompleteName", nullptr},
    {"FileSize", mskGeneral, "FileSize", nullptr},
    {"Format", mskGeneral, "Format", nullptr},
    {"PlayTime", mskGeneral, "PlayTime/String3", nullptr},
    {"AudioCount", mskGeneral, "AudioCount", nullptr},
    {"VideoCount", mskGeneral, "VideoCount", nullptr},
    {"VideoCodec", mskVideo, "Codec/String", "Format/String"},
    {"Width", mskVideo, "Width", nullptr},
    {"Height", mskVideo, "Height", nullptr},
    {"VideoBitrate", mskVideo, "Bitrate", "BitRate"},
    {"AspectRatio", mskVideo, "AspectRatio", nullptr},
    {"FrameRate", mskVideo, "FrameRate", nullptr},
    {"AudioCodec", mskAudio, "Codec/String", "Format/String"},
    {"AudioBitRate", mskAudio, "BitRate", nullptr},
    {"Channels", mskAudio, "Channel(s)", nullptr},
    {"SamplingRate", mskAudio, "SamplingRate", nullptr},
};

std::string ReadMediaValue(const TMediaInfoFile& File, const TMediaValueParam& Param) {
  std::string Value = File.Get(Param.Kind, Param.Parameter);
  // Example: VideoCodec asks for "Codec/String" and, when that is empty, for "Format/String";
  // FileSize has no second name and stays empty.
  if (Value.empty() && Param.Current) Value = File.Get(Param.Kind, Param.Current);
  return Value;
}

TMediaValues ReadMediaValues(const std::string& Path) {
  TMediaValues Values;
  // One handle serves every row; it is closed and deleted when File leaves scope after the loop.
  TMediaInfoFile File(Path);
  for (size_t I = 0; I < MediaValueCount; ++I) Values[I] = ReadMediaValue(File, MediaValueParams[I]);
  return Values;
}
