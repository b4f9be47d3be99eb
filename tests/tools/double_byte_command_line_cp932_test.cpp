// The encoder bridge reads its command line as the C runtime does under code page 932: the two bytes of
// a character stay together, so a second byte that is that of "\" escapes no quote after it.
// ctest runs this program under code page 932 (the "_cp932" of its name).
#include "BridgeCommand.h"

#include <gtest/gtest.h>

#include "CodePage932.h"
#include "SystemSplit.h"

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

// A command line made for a Windows program keeps each argument whole under code page 932 too: a
// character whose second byte is that of "\\" is no backslash before a quote or at an argument's end.
TEST(WindowsCommandLine, KeepsTheTwoBytesOfACharacterWhole) {
  ASSERT_NO_FATAL_FAILURE(cp932::ExpectCodePage932());
  const TArgs Cases[] = {
      {"C:\\" + So + "\\ffmpeg.exe", "-i", "C:\\" + So + " " + Hyo + "\\" + So, "D:\\" + So},
      {So + "\"" + Hyo, "a " + So, So + "\\"},
  };
  for (const TArgs& Args : Cases) {
    const std::string Line = WindowsCommandLine(Args);
    EXPECT_EQ(Args, SplitCommandLine(Line)) << Line;
    EXPECT_EQ(Args, SystemSplit(Line)) << Line;
  }
}
