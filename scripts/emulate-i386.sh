#!/usr/bin/env bash
# emulate-i386.sh COMMAND...: runs COMMAND with every 32-bit Linux program (Wine's 32-bit side) run by
# qemu's i386 emulator, as on machines whose kernel cannot run 32-bit code, also on one that can.
# It uses a private user and mount namespace with a binfmt_misc of its own (Linux 6.7 or later), so
# nothing changes for the rest of the machine. As root, after scripts/setup.sh has installed qemu-user;
# for example, to check the test run as an emulating machine runs it:
#   scripts/emulate-i386.sh .ci/run
# Inside, the setup finds every package installed and installs nothing; /tmp/orvane-i386-probe then
# runs through the emulator.
set -euo pipefail
emulator=/usr/bin/qemu-i386
[ -x $emulator ] || { echo "emulate-i386: $emulator is missing (scripts/setup.sh installs it)" >&2; exit 1; }
exec unshare --user --map-root-user --mount --propagation private bash -c '
set -e
mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
printf "%s" ":qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$emulator"':F" \
  > /proc/sys/fs/binfmt_misc/register
exec "$@"' emulate-i386 "$@"
