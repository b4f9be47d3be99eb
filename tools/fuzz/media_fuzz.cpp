// Fuzz target: media files read through the media-information library ("videoinfo.Dll" of the program
// folder) the way the program reads an added file: opened, the sixteen values of its file-list entry
// asked, the report of the File Information window asked, closed. The library reads files only by
// name, so each input is written to a file first. A read that never returns is a finding too: the suite
// and run_long.sh give this target a limit per input (-timeout).
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "MediaInfoDll.h"

namespace {

// One file of the process's own in the temporary folder, rewritten for every input.
class TInputMediaFile {
public:
  TInputMediaFile() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    Path = std::string(temp) + "orv-fuzz-media-" + std::to_string(GetCurrentProcessId()) + ".dat";
  }
  ~TInputMediaFile() { DeleteFileA(Path.c_str()); }

  void Write(const uint8_t* data, size_t size) const {
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }

  std::string Path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool loaded = LoadMediaInfoDll(ORV_PROGRAM_DIR);
  if (!loaded) {
    // Without the library every input would pass untested.
    std::fprintf(stderr, "==fuzz== %s\n", MediaInfoDllError().c_str());
    std::exit(2);
  }
  static const TInputMediaFile input;
  input.Write(data, size);
  TMediaInfoFile file(input.Path);
  for (const TMediaValueParam& param : MediaValueParams) ReadMediaValue(file, param);
  file.CompleteReport();
  return 0;
}
