// What the encoder says and what the program says of a run's end, through the main window with the encoder
// of the program folder for Windows (and, for a full disk, Linux's ffmpeg behind the bridge too): a
// source's tags never speak for the encoder, a disk that fills is named in the system's words, and a full
// temporary folder keeps no conversion from its end.
#include "EncoderThroughTheWindow.h"

namespace {

TEST_F(WindowsEncoder, ASourcesTagsSayNothingOfTheRun) { ExpectASourcesTagsSayNothingOfTheRun(); }
TEST_F(LinuxEncoder, DISABLED_ASourcesTagsSayNothingOfTheRun) { ExpectASourcesTagsSayNothingOfTheRun(); }

TEST_F(WindowsEncoder, AFullDiskIsSaidInTheSystemsWords) { ExpectAFullDiskIsSaidInTheSystemsWords(); }
TEST_F(LinuxEncoder, AFullDiskIsSaidInTheSystemsWords) { ExpectAFullDiskIsSaidInTheSystemsWords(); }

TEST_F(WindowsEncoder, AFullTemporaryFolderLeavesConversionsWhole) { ExpectAFullTemporaryFolderLeavesConversionsWhole(); }
TEST_F(LinuxEncoder, AFullTemporaryFolderLeavesConversionsWhole) { ExpectAFullTemporaryFolderLeavesConversionsWhole(); }

}  // namespace
