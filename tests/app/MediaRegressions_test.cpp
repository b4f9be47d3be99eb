// Hostile media files through the program's own reading path: the sixteen values of the file list
// (ReadMediaValues) and the report of the File Information window (TMediaInfoFile::CompleteReport), on
// the 32-bit library. Every file must come back. Those of data/media-regressions (sizes that claim
// gigabytes, boxes nested two thousand deep, what the media fuzzer found that 64-bit builds read) come
// back with what Debian's 64-bit mediainfo says of the same file: a size that a 32-bit build wraps or
// cuts short shows as a read that never returns or as different values. Those of
// data/media-library-faults hang Debian's own library too, so there is no answer to compare with: they
// come back with their name and size.
#include "MediaInfoDll.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "MediaAnswers.h"
#include "UnixShell.h"

namespace {

// Far more than a read of these small files takes even with Wine's 32-bit side emulated: only a read
// that does not return reaches it.
const DWORD ReadLimitMs = 120000;

std::string DataFolder(const char* name) {
  std::string dir = ORV_TEST_DATA_DIR;
  while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir + "\\" + name + "\\";
}
std::string RegressionFolder() { return DataFolder("media-regressions"); }
std::string FaultFolder() { return DataFolder("media-library-faults"); }

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((folder + "*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

struct TReading {
  TMediaValues Values;
  std::string Report;
};

// Reads Path as the program does, on a thread of its own. A read still running after the limit ends the
// test program: the library is stuck inside with its lock held, and nothing after it could run.
TReading ReadWithinLimit(const std::string& path) {
  TReading result;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    result.Values = ReadMediaValues(path);
    TMediaInfoFile file(path);
    result.Report = file.CompleteReport();
    done = true;
  });
  const DWORD start = GetTickCount();
  while (!done && GetTickCount() - start < ReadLimitMs) Sleep(20);
  if (!done) {
    std::fprintf(stderr, "%s: the read did not return within %lu s\n", path.c_str(), ReadLimitMs / 1000);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
  }
  reader.join();
  return result;
}

class MediaRegressions : public ::testing::Test {
protected:
  static std::vector<std::string> Files;
  static TMediaAnswers Answers;  // what Debian's mediainfo says of the files
  static std::string Scratch, SetupError;

  static void SetUpTestSuite() {
    Files = FilesIn(RegressionFolder());
    Scratch = MakeScratchFolder("orv-regressions-");
    std::string files;
    for (const std::string& f : Files) files += " " + ShellQuote(UnixPathOf(RegressionFolder() + f));
    SetupError = Answers.Ask(Scratch, "mediainfo-answers.sh", files.substr(1));
  }
  static void TearDownTestSuite() {
    UnloadMediaInfoDll();
    RemoveScratchFolder(Scratch);
  }
  void SetUp() override {
    ASSERT_EQ("", SetupError);
    ASSERT_TRUE(LoadMediaInfoDll(ORV_PROGRAM_DIR)) << MediaInfoDllError();
  }

};
std::vector<std::string> MediaRegressions::Files;
TMediaAnswers MediaRegressions::Answers;
std::string MediaRegressions::Scratch, MediaRegressions::SetupError;

TEST_F(MediaRegressions, EveryFileIsReadAsTheSixtyFourBitLibraryReadsIt) {
  // The files the sizes of the MP4, AVI, WAV, Matroska and ID3 readers are tried with, and the edit lists
  // that claim entries they do not hold, at least.
  ASSERT_GE(Files.size(), 45u);
  for (const std::string& file : Files) {
    SCOPED_TRACE(file);
    const TReading reading = ReadWithinLimit(RegressionFolder() + file);
    // Every file has a general part, so mediainfo always gives its size.
    ASSERT_FALSE(Answers.Answer(file, mskGeneral, "FileSize").empty());
    for (size_t i = 0; i < MediaValueCount; ++i)
      EXPECT_EQ(Answers.Value(file, MediaValueParams[i], RegressionFolder() + file), reading.Values[i]) << MediaValueParams[i].Field;
    EXPECT_NE(std::string::npos, reading.Report.find(file));
  }
}

TEST_F(MediaRegressions, FilesThatHangTheLibraryEverywhereAreReadToTheEnd) {
  const std::vector<std::string> files = FilesIn(FaultFolder());
  // What the media fuzzer found (MP4 entry counts, Matroska seek heads that lead in circles, FLV arrays,
  // Vorbis codebooks, H.264 and HEVC encoders' options, a frame rate that divides by zero, a cut XML
  // document) and the counts of billions in MP4 runs, AVI, WAV and ASF.
  ASSERT_GE(files.size(), 17u);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string path = FaultFolder() + file;
    const TReading reading = ReadWithinLimit(path);
    EXPECT_EQ(path, reading.Values[0]);  // CompleteName
    EXPECT_EQ(std::to_string(ReadWholeFile(path).size()), reading.Values[1]);  // FileSize
    EXPECT_NE(std::string::npos, reading.Report.find(file));
  }
}

}  // namespace
