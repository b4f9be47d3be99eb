#!/usr/bin/env bash
# clear_times.sh CHMLS CHM: clears the two times at which chmcmd says it compiled a help file (the
# header's and the one in its system data, which no viewer reads), so that two builds of the same pages
# give the same bytes. Both lie outside the file's compressed part.
set -euo pipefail
chmls=$1 chm=$2
u16() { od -An -tu2 -j "$1" -N2 "$chm" | tr -d ' '; }
u32() { od -An -tu4 -j "$1" -N4 "$chm" | tr -d ' '; }
u64() { od -An -tu8 -j "$1" -N8 "$chm" | tr -d ' '; }
zeros() { head -c "$2" /dev/zero | dd of="$chm" bs=1 seek="$1" conv=notrunc status=none; }

# The header: "ITSF", its version (3), its time at 0x10, where its content section 0 begins at 0x58.
[ "$(head -c4 "$chm")" = ITSF ] && [ "$(u32 4)" = 3 ] || { echo "$chm: not a help file of version 3" >&2; exit 1; }
zeros 16 4
section0=$(u64 88)
# The system data (#SYSTEM, in section 0): a version, then entries of a code, a length and the data;
# code 10 is the time.
read -r offset size < <("$chmls" -p list "$chm" 2>/dev/null | awk '$1 == 0 && $4 == "/#SYSTEM" { print $2, $3 }')
[ -n "${size:-}" ] || { echo "$chm: no system data in section 0" >&2; exit 1; }
at=$((section0 + offset + 4))
end=$((section0 + offset + size))
while [ "$at" -lt "$end" ]; do
  code=$(u16 "$at")
  length=$(u16 $((at + 2)))
  [ "$code" != 10 ] || zeros $((at + 4)) "$length"
  at=$((at + 4 + length))
done
