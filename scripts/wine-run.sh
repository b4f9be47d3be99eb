#!/bin/sh
# Runs one Windows program of the build under Wine, in the prefix the caller chose (the build tree's).
# A window test (ORV_WINDOW_TEST=1) runs in a slot of its own (scripts/wine-session.sh): the one ctest
# handed it through its resource groups, or else slot 0, taken under a lock so that window tests run one
# at a time when ctest is not given the slots.
#
# Every process the program starts, Windows or Linux, holds our standard output and error as its own,
# and ctest waits for those streams to close, not only for the program to end. Wine leaves a console
# host running for good when a console program it made one for is ended while it starts; such a
# process would keep ctest waiting until its time limit although the test has ended. So once the
# program has ended, whatever still holds our streams was left behind by it: it is ended, and named.
export WINEDEBUG="${WINEDEBUG:--all}"
lock=
if [ "${ORV_WINDOW_TEST:-}" = 1 ] && [ -n "${WINEPREFIX:-}" ]; then
  slots="$(dirname "$WINEPREFIX")/slots"
  slot=$(printf '%s' "${CTEST_RESOURCE_GROUP_0_DISPLAY:-}" | sed -n 's/^id:\([0-9]*\),.*/\1/p')
  if [ -n "$slot" ] && [ -f "$slots/$slot.env" ]; then
    . "$slots/$slot.env"
  elif [ -f "$slots/0.env" ]; then
    . "$slots/0.env"
    lock="$slots/0.lock"
  fi
fi

# Whatever the program starts inherits this mark in its environment, Windows program or Linux one; a
# process without it is not the program's (the one that started this script, a compiler beside it).
ORV_WINE_RUN="$$-$(date +%s%N)"
export ORV_WINE_RUN

# The pipes behind our standard output and error ("pipe:[N]"); a file or terminal is nobody's to wait on.
streams=
for fd in 1 2; do
  target=$(readlink "/proc/$$/fd/$fd" 2>/dev/null) || continue
  case $target in pipe:*) [ "$target" = "$streams" ] || streams="$streams${streams:+ }$target" ;; esac
done

# The processes the program left that hold one of our streams open for writing: those that bear the
# mark. Not the reader (ctest), nor a wineserver, which holds the streams of Windows handles for the
# whole session. Its own helpers write nothing to our streams, so they are none of them.
writers() {
  # find's patterns are globs: the brackets of "pipe:[N]" are taken as they are.
  set -- $(printf '%s\n' $streams | sed 's/[][]/\\&/g; s/^/-o -lname /')
  shift
  find /proc/[0-9]*/fd -maxdepth 1 \( "$@" \) | while IFS=/ read -r _ _ pid _ fd; do
    grep -qzx "ORV_WINE_RUN=$ORV_WINE_RUN" "/proc/$pid/environ" || continue
    flags=$(sed -n 's/^flags:[[:space:]]*//p' "/proc/$pid/fdinfo/$fd")
    [ -n "$flags" ] && [ $((0$flags & 3)) -ne 0 ] || continue
    case $(cat "/proc/$pid/comm") in wineserver*|'') continue ;; esac
    echo "$pid"
  done | sort -un
} 2>/dev/null

# Ends what the program left holding our streams, naming each. A process that is ending already (a
# child the test ended just before it did) is given ten seconds to go by itself.
end_leftovers() { # end_leftovers PROGRAM
  [ -n "$streams" ] || return 0
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    left=$(writers)
    [ -n "$left" ] || return 0
    sleep 1
  done
  for pid in $left; do
    echo "wine-run: ended what $1 left running: $(tr '\0' ' ' 2>/dev/null < "/proc/$pid/cmdline")" >&2
    kill -KILL "$pid" 2>/dev/null
  done
}

if [ -n "$lock" ]; then
  flock "$lock" wine "$@"
else
  wine "$@"
fi
code=$?
end_leftovers "$1"
exit "$code"
