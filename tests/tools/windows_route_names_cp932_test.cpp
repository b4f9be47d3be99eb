// Names in a double-byte code page through the encoder bridge's Windows route: the Windows encoder opens
// and writes files whose names hold characters whose second byte is that of "\", in each step of a run,
// and the console names them as the program gave them. ctest runs this program under code page 932.
#include "BridgeCommand.h"
#include "CodePage932.h"
#include "DefaultProfiles.h"
#include "EncoderRun.h"
#include "FileUtils.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

using cp932::Hyo;
using cp932::So;

// One step (AVI), two (AMR: ffmpeg decodes, the AMR encoder writes the output) and three (3GP: ffmpeg
// muxes what the AMR encoder made).
TEST(WindowsRouteNames, DoubleByteNamesConvertInEveryStep) {
  ASSERT_NO_FATAL_FAILURE(cp932::ExpectCodePage932());
  const std::string Program = ORV_WINDOWS_PROGRAM_DIR;
  ASSERT_TRUE(FileExists(Program + WindowsEncoderFolder + "\\" + WindowsFFmpeg));
  const std::string Scratch = MakeScratchFolder("orv-windows-names-");
  const std::string Folder = Scratch + So + Hyo + "\\";
  ASSERT_TRUE(CreateDirectoryA(Folder.c_str(), nullptr));
  const std::string Plain = Scratch + "clip.avi", Source = Folder + Hyo + " " + So + ".avi";
  ASSERT_EQ("", MakeTestClip(Plain));
  ASSERT_TRUE(MoveFileA(Plain.c_str(), Source.c_str()));
  for (const int Format : {0, 14, 2}) {
    const TFormatCase& F = DefaultProfileFormats[Format];
    SCOPED_TRACE(F.Ext);
    const std::string Output = Folder + So + "\\" + Hyo + F.Ext;
    CreateDirectoryA((Folder + So).c_str(), nullptr);
    WriteWholeFile(Output, "");
    std::string Log;
    ASSERT_EQ(0, RunEncoder(EncoderCommandLine(Source, DefaultProfileOptions(F, Scratch), Output, Program), Log)) << Log;
    EXPECT_NE(std::string::npos, Log.find("from '" + Source + "'")) << Log;
    EXPECT_NE(std::string::npos, Log.find("to '" + Output + "'")) << Log;
    ExpectStreamsOf(F, Output);
  }
  RemoveScratchFolder(Folder + So + "\\");
  RemoveScratchFolder(Folder);
  RemoveScratchFolder(Scratch);
}

}  // namespace
