#!/bin/sh
# mediainfo-answers.sh DIR FILE...: asks Debian's mediainfo for every "Kind;Parameter" line of
# DIR/params.txt about every FILE (a path, or a name in DIR), and appends each answer to
# DIR/expected.txt as "name|Kind;Parameter|value" (no line where the file has no such stream).
set -e
dir=$1
shift
tr -d '\r' < "$dir/params.txt" > "$dir/params.lf"
# One mediainfo run per file and stream kind; each answer is marked with its parameter.
for file in "$@"; do
  case "$file" in /*) path=$file ;; *) path=$dir/$file ;; esac
  name=${file##*/}
  for kind in General Video Audio; do
    inform="$kind;"
    while IFS= read -r line; do
      [ "${line%%;*}" = "$kind" ] || continue
      inform="$inform@@${line#*;}=%${line#*;}%\\n"
    done < "$dir/params.lf"
    [ "$inform" = "$kind;" ] && continue
    mediainfo --Inform="$inform" "$path" | tr -d '\r' | sed -n "s/^@@\([^=]*\)=\(.*\)$/$name|$kind;\1|\2/p" >> "$dir/expected.txt"
  done
done
