// Native libFuzzer target of the media library: the same patched sources as "videoinfo.Dll", built for
// this machine by media_native.sh. It reads each input as the program's target does (opened by name,
// the complete report asked, closed), some hundred times faster than the 32-bit build under Wine, so
// that a long search covers more; what it finds is then read on the 32-bit build (README.md).
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "MediaInfo/MediaInfo.h"
#include "ZenLib/Ztring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static char path[64];
  static const bool ready = [] {
    MediaInfoLib::MediaInfo::Option_Static(__T("Complete"), __T(""));
    std::snprintf(path, sizeof path, "/tmp/orv-fuzz-media-%d.dat", int(getpid()));
    return true;
  }();
  (void)ready;
  FILE* input = std::fopen(path, "wb");
  if (!input) return 0;
  std::fwrite(data, 1, size, input);
  std::fclose(input);
  MediaInfoLib::MediaInfo file;
  file.Open(ZenLib::Ztring().From_Local(path));
  file.Inform();
  file.Close();
  return 0;
}
