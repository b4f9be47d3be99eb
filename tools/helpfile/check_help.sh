#!/usr/bin/env bash
# check_help.sh CHMLS SOURCE_DIR CHM: the compiled help file holds every file of its project unchanged,
# its title and start page, and every contents entry, index entry and link of its pages names one of
# its files.
set -euo pipefail
chmls=$1 src=$2 chm=$3
fail=0
problem() { echo "help: $*" >&2; fail=1; }

[ -s "$chm" ] || { echo "help: $chm was not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project=$(ls "$src"/*.hhp)

# The files the project lists, in its [FILES] section.
mapfile -t files < <(sed -n '/^\[FILES\]/,/^\[/{/^\[/d;/^[[:space:]]*$/d;s/\r$//;p}' "$project")
[ ${#files[@]} -ge 2 ] || problem "the project lists no pages"
for f in "${files[@]}"; do
  "$chmls" extract "$chm" "/$f" "$work/$f" >/dev/null 2>&1 || true
  if [ ! -f "$work/$f" ]; then problem "$f is missing"; continue; fi
  cmp -s "$src/$f" "$work/$f" || problem "$f differs from its source"
done

# Title and start page, as the viewer reads them.
"$chmls" extract "$chm" /#SYSTEM "$work/system" >/dev/null 2>&1 || true
title=$(sed -n 's/^Title=//p' "$project" | tr -d '\r')
start=$(sed -n 's/^Default topic=//p' "$project" | tr -d '\r')
grep -aqF "$title" "$work/system" 2>/dev/null || problem "the title \"$title\" is not in the file's system data"
grep -aqF "$start" "$work/system" 2>/dev/null || problem "the start page $start is not in the file's system data"

# Every target named by the contents, the index and the pages' links is one of the files.
listed=" ${files[*]} "
for page in "$src"/*.hhc "$src"/*.hhk "$src"/*.html; do
  name=$(basename "$page")
  case "$name" in *.hhc|*.hhk) ;; *) [[ "$listed" == *" $name "* ]] || problem "$name is not in the project" ;; esac
  grep -q '<title>' "$page" || [[ "$name" != *.html ]] || problem "$name has no title"
  while read -r target; do
    target=${target%%#*}
    [ -z "$target" ] && continue
    [[ "$listed" == *" $target "* ]] || problem "$name names $target, which the file does not hold"
  done < <(grep -oiE '(href|value)="[^"]+\.(html|css)[^"]*"' "$page" | sed -E 's/^[^"]*"//; s/"$//')
done

[ $fail = 0 ] && echo "help: ${#files[@]} files checked in $(basename "$chm")"
exit $fail
