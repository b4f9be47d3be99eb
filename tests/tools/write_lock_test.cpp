// orvane-writelock, under which the encoder bridge runs every program of a conversion: the program it
// runs holds a write lock on the file for as long as it lives, which the program under Wine sees
// through its own shared lock on the file's first byte.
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

// The lock is the program's: held while it runs, gone as soon as it has ended, killed included.
TEST_F(WriteLock, LastsAsLongAsTheProgram) {
  const std::string File = Folder + "output.mp4";
  ASSERT_TRUE(WriteWholeFile(File, "written so far"));
  ASSERT_EQ(0u, SharedLockError(File));
  // The program's process id, once it runs in place of the lock program.
  const std::string Pid = Answer(RunUnixCommand(UnderLock(File, "sleep 600") + " </dev/null >/dev/null 2>&1 & p=$!; "
                                                "i=0; until [ \"$(cat /proc/$p/comm)\" = sleep ] || [ $i -ge 600 ]; do "
                                                "i=$((i+1)); sleep 0.1; done; echo $p"));
  ASSERT_NE("", Pid);
  EXPECT_EQ(DWORD(ERROR_LOCK_VIOLATION), SharedLockError(File));
  EXPECT_EQ("written so far", ReadWholeFile(File));

  const TUnixCommandResult Killed = RunUnixCommand("kill -KILL " + Pid + "; i=0; while [ -e /proc/" + Pid +
                                                   " ] && [ $i -lt 600 ]; do i=$((i+1)); sleep 0.1; done; [ ! -e /proc/" + Pid + " ]");
  ASSERT_TRUE(Killed.Finished && Killed.ExitCode == 0) << Killed.Output;
  EXPECT_EQ(0u, SharedLockError(File));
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
