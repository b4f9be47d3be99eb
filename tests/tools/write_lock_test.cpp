// orvane-writelock, under which the encoder bridge runs every program of a conversion: the program it
// runs carries the writer's mark on the file for as long as it lives, a write lock on exactly the one
// byte at WriterMarkOffset, which the program under Wine sees through its own shared lock on that byte.
#include "EncoderRun.h"

#include <gtest/gtest.h>

namespace {

class WriteLock : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = MakeScratchFolder("orv-writelock-");
    ASSERT_NE("", Folder);
  }
  void TearDown() override { RemoveScratchFolder(Folder); }

  // The command that runs Program (shell words) under the lock program of the program folder with File.
  static std::string UnderLock(const std::string& File, const std::string& Program) {
    return ShellQuote(UnixPathOf(std::string(ORV_PROGRAM_DIR) + "orvane-writelock")) + " " +
           ShellQuote(UnixPathOf(File)) + " " + Program;
  }

  std::string Folder;
};

// The line a shell command printed, without its line end.
std::string Answer(const TUnixCommandResult& Run) {
  std::string Text = Run.Output;
  while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r')) Text.pop_back();
  return Text;
}

// The OFD locks on File as Linux lists them: "WRITE first last" for each, a line each.
std::string LinuxLocksOn(const std::string& File) {
  return Answer(RunUnixCommand("i=$(stat -c %i " + ShellQuote(UnixPathOf(File)) +
                               ") && awk -v i=\"$i\" '$2 == \"OFDLCK\" && $6 ~ (\":\" i \"$\") { print $4, $7, $8 }' /proc/locks"));
}

// The lock is the program's and is the mark alone: held on the mark's byte while the program runs, on no
// byte beside it (the file's first and the one after the mark: others' locks there are no mark), and gone
// as soon as the program has ended, killed included.
TEST_F(WriteLock, MarksExactlyOneByteForAsLongAsTheProgramLives) {
  const std::string File = Folder + "output.mp4";
  ASSERT_TRUE(WriteWholeFile(File, "written so far"));
  struct TByte {
    const char* Name;
    unsigned long long Offset;
    DWORD WhileRunning;
  } Bytes[] = {
      {"the mark", WriterMarkOffset, ERROR_LOCK_VIOLATION},
      {"the byte after the mark", WriterMarkOffset + 1, 0},
      {"the byte before the mark", WriterMarkOffset - 1, 0},
      {"the first byte", 0, 0},
  };
  for (const TByte& B : Bytes) EXPECT_EQ(0u, SharedLockError(File, B.Offset)) << B.Name << " before the program";
  // The program's process id, once it runs in place of the lock program.
  const std::string Pid = Answer(RunUnixCommand(UnderLock(File, "sleep 600") + " </dev/null >/dev/null 2>&1 & p=$!; "
                                                "i=0; until [ \"$(cat /proc/$p/comm)\" = sleep ] || [ $i -ge 600 ]; do "
                                                "i=$((i+1)); sleep 0.1; done; echo $p"));
  ASSERT_NE("", Pid);
  for (const TByte& B : Bytes) EXPECT_EQ(B.WhileRunning, SharedLockError(File, B.Offset)) << B.Name << " while it runs";
  // Linux's own view: one write lock, from the mark's byte to that same byte.
  const std::string Mark = std::to_string(WriterMarkOffset);
  EXPECT_EQ("WRITE " + Mark + " " + Mark, LinuxLocksOn(File));
  EXPECT_EQ("written so far", ReadWholeFile(File));

  const TUnixCommandResult Killed = RunUnixCommand("kill -KILL " + Pid + "; i=0; while [ -e /proc/" + Pid +
                                                   " ] && [ $i -lt 600 ]; do i=$((i+1)); sleep 0.1; done; [ ! -e /proc/" + Pid + " ]");
  ASSERT_TRUE(Killed.Finished && Killed.ExitCode == 0) << Killed.Output;
  for (const TByte& B : Bytes) EXPECT_EQ(0u, SharedLockError(File, B.Offset)) << B.Name << " once it was killed";
  EXPECT_EQ("", LinuxLocksOn(File));
}

// The program runs, with its arguments and its exit code, also where the file is missing (which it
// does not create) or cannot be locked (another holds its lock).
TEST_F(WriteLock, RunsTheProgramWhereThereIsNoLockToTake) {
  const std::string Missing = Folder + "missing.mp4";
  TUnixCommandResult Run = RunUnixCommand(UnderLock(Missing, "sh -c 'echo \"$1\"; exit 7' sh 'an argument'"));
  ASSERT_TRUE(Run.Finished);
  EXPECT_EQ(7, Run.ExitCode);
  EXPECT_EQ("an argument", Answer(Run));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Missing.c_str()));

  const std::string Held = Folder + "held.mp4";
  ASSERT_TRUE(WriteWholeFile(Held, ""));
  Run = RunUnixCommand(UnderLock(Held, UnderLock(Held, "sh -c 'echo inner; exit 7'")));
  ASSERT_TRUE(Run.Finished);
  EXPECT_EQ(7, Run.ExitCode);
  EXPECT_EQ("inner", Answer(Run));
}

}  // namespace
