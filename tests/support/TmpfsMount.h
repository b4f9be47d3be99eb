// A small file system of its own mounted on a test's folder (a tmpfs, on the Linux side), for what only
// a real disk shows: one that is full, one that turns writes away. Mounting needs root on Linux (as CI
// runs; there a folder's permissions do not stop writes); where it cannot be mounted, Why() says so
// and the test skips. It is unmounted when it goes.
#pragma once
#include <string>

#include "UnixShell.h"

class TTmpfsMount {
public:
  // Mounts on `folder` (a Windows path) with tmpfs's `options` ("size=64k", "size=64k,ro").
  TTmpfsMount(const std::string& folder, const std::string& options) : unixFolder_(UnixPathOf(folder)) {
    if (unixFolder_.empty()) return;
    const TUnixCommandResult mount =
        RunUnixCommand("mount -t tmpfs -o " + options + " orv-test " + ShellQuote(unixFolder_), 60000);
    mounted_ = mount.Finished && mount.ExitCode == 0;
    if (!mounted_) why_ = "no file system can be mounted on " + unixFolder_ + " (this needs root): " + mount.Output;
  }
  ~TTmpfsMount() {
    if (mounted_) RunUnixCommand("umount " + ShellQuote(unixFolder_), 60000);
  }
  TTmpfsMount(const TTmpfsMount&) = delete;
  TTmpfsMount& operator=(const TTmpfsMount&) = delete;

  // The folder's Linux path; empty when it has none (a fault of the test's own).
  const std::string& UnixFolder() const { return unixFolder_; }
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  // Mounts it again with other options ("remount,ro"); what the system said, when it refused.
  std::string Remount(const std::string& options) const {
    const TUnixCommandResult remount = RunUnixCommand("mount -o " + options + " " + ShellQuote(unixFolder_), 60000);
    return remount.Finished && remount.ExitCode == 0 ? std::string() : "refused: " + remount.Output;
  }

private:
  std::string unixFolder_, why_;
  bool mounted_ = false;
};
