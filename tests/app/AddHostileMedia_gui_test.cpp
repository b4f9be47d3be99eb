// Damaged and hostile media files added one at a time as a user adds them: the Add button, the open
// dialog with the file's name typed in and Open pressed. Each file is listed or refused with the
// format message, and the main window answers after each; a file whose reading never returns fails
// the test instead of hanging it.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "ProgramWindowTest.h"
#include "Screenshot.h"
#include "ShownDialogs.h"
#include "Strings.h"

namespace {

// Far above what adding one small file takes where the program runs several times slower: only a
// read that does not return reaches it.
const DWORD AddLimitMs = 120000;

// One of each class of file that the 32-bit library got wrong, of the files the media tests keep: sizes
// it wrapped, and what the media fuzzer found (crashes on an audio profile, an edit list without its
// entries, a frame rate that divides by zero and a cut XML document; counts, seeks and loops that went
// on for ever or asked for gigabytes, which Debian's own library does too).
const char* const HostileFiles[] = {
    "media-regressions\\mp4-moov-7fffffff.mp4",       "media-regressions\\mp4-moov-first-c0000000.mp4",
    "media-regressions\\mp4-moov-fffffff0.mp4",       "media-regressions\\mp4-trak-80000000.mp4",
    "media-regressions\\mp4-mdat-80000100.mp4",       "media-regressions\\mp4-nested-2000.mp4",
    "media-regressions\\avi-movi-fffffff0.avi",       "media-regressions\\wav-data-ffffffff.wav",
    "media-regressions\\mkv-cluster-123456789ab.mkv", "media-regressions\\mp3-id3-256mb.mp3",
    "media-regressions\\mp4-iods-audio-profile-0.mp4", "media-library-faults\\3gp-sbgp-count-huge.3gp",
    "media-library-faults\\mkv-seek-circle-info.mkv", "media-library-faults\\flv-script-array-count-cut.flv",
    "media-regressions\\m4a-elst-entries-cut.m4a",   "media-library-faults\\avi-vprp-fields-ffffffff.avi",
    "media-library-faults\\mp4-trun-count-ffffffff.mp4", "media-library-faults\\ogg-vorbis-codebook-values-huge.ogg",
    "media-library-faults\\mkv-hevc-encoder-options-cut.mkv", "media-library-faults\\flv-frame-rate-negative.flv",
    "media-library-faults\\xml-end-tag-cut.dat",
};

std::string HostileFile(const char* name) {
  std::string path = std::string(ORV_TEST_DATA_DIR) + name;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

class AddHostileMedia : public ProgramWindowTest {};

}  // namespace

TEST_F(AddHostileMedia, EachFileIsListedOrRefusedAndTheWindowAnswersAfterIt) {
  ShowSkinned(main);
  const HWND window = main->Handle();
  for (const char* name : HostileFiles) {
    SCOPED_TRACE(name);
    const std::string path = HostileFile(name);
    const int listedBefore = main->lsvFileName->Count();
    const size_t promptsBefore = prompter.Prompts.size();

    // A person's hand types the name into the open dialog and presses Open; a read that never returns
    // ends the program with the file named.
    ASSERT_TRUE(ChooseInOpenDialog([&] { main->btnAdd->Click(); }, std::wstring(path.begin(), path.end()), AddLimitMs, path))
        << "the open dialog did not show";

    const bool listed = main->lsvFileName->Count() == listedBefore + 1;
    if (listed) {
      EXPECT_EQ(main->lsvFileName->Item(listedBefore)->GetCaption(), path);
      EXPECT_EQ(prompter.Prompts.size(), promptsBefore);
    } else {
      EXPECT_EQ(main->lsvFileName->Count(), listedBefore);
      ASSERT_EQ(prompter.Prompts.size(), promptsBefore + 1);
      EXPECT_EQ(prompter.Prompts.back().Text, Format(IDS_MESSAGEBOX_FormatError, {path}));
    }
    // The window answers another thread at once.
    std::atomic<bool> answered{false};
    std::thread asker([&] {
      DWORD_PTR result = 0;
      answered = SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, AddLimitMs, &result) != 0;
    });
    PumpMessagesUntil([&] { return answered.load(); });
    asker.join();
    EXPECT_TRUE(answered);
  }
  main->UpdateSummary();
  RedrawWhole(window);
  SaveScreenshot(window, std::string(ORV_BUILD_DIR) + "main_window_hostile_media.bmp");
}
