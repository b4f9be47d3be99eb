#include "DecodeFaults.h"

#include <gtest/gtest.h>

// The note of a repeated sound timestamp is left out for MPEG program streams only; every other line of
// the decoder's words stays a fault.
TEST(DecodeFaults, OnlyAProgramStreamsRepeatedSoundTimestampIsNoFault) {
  const std::string repeat =
      "[null @ 0x55ced125d280] Application provided invalid, non monotonically increasing dts to muxer in stream 1: "
      "125952 >= 125952\n";
  const std::string broken = "[mpeg2video @ 0x5601] ac-tex damaged at 3 7\n";
  const struct {
    const char* file;
    std::string said, faults;
  } cases[] = {
      {"out\\clip.mpg", repeat, ""},
      {"out\\CLIP.VOB", repeat, ""},
      {"out\\clip.mpg", repeat + broken, broken},
      {"out\\clip.mpg", broken, broken},
      {"out\\clip.mp4", repeat, repeat},
      {"out\\clip.avi", "", ""},
      {"out\\mpg.avi", repeat, repeat},
  };
  for (const auto& c : cases) EXPECT_EQ(c.faults, DecodeFaults(c.said, c.file)) << c.file << ": " << c.said;
}
