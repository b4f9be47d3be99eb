// The encoder bridge reads its command line as the C runtime does under code page 932: the two bytes of
// a character stay together, so a second byte that is that of "\" escapes no quote after it.
// ctest runs this program under code page 932 (the "_cp932" of its name).
#include "BridgeCommand.h"

#include <gtest/gtest.h>

#include "CodePage932.h"

using cp932::Hyo;
using cp932::So;

TEST(SplitCommandLine, KeepsTheTwoBytesOfACharacterTogether) {
  ASSERT_NO_FATAL_FAILURE(cp932::ExpectCodePage932());
  struct Case {
    std::string Line;
    TArgs Expected;
  } Cases[] = {
      {"avcore.dll -i \"C:\\in\\" + So + "\" -y", {"avcore.dll", "-i", "C:\\in\\" + So, "-y"}},
      {"-i \"C:\\" + So + Hyo + "\\" + Hyo + ".avi\" \"D:\\" + So + "\"", {"-i", "C:\\" + So + Hyo + "\\" + Hyo + ".avi", "D:\\" + So}},
      {"C:\\" + So + "\\\\\"x y\"", {"C:\\" + So + "\\x y"}},
      {So + " " + Hyo, {So, Hyo}},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Expected, SplitCommandLine(C.Line)) << C.Line;
}
