#!/bin/sh
# The layout's rules, read from the sources' includes: the console's core
# includes no backend, a backend no other backend, and no program's folder
# another program's. Prints each include that breaks one; fails if any does.
# Usage: source_layout.sh SOURCE_ROOT
set -u
cd "$1" || exit 2
broken=0

# Folders whose sources (tests included) must not include the given folders.
# The core is console/ alone, without its subfolders.
while read -r folder depth forbidden; do
  [ -d "$folder" ] || continue
  files=$(find "$folder" -maxdepth "$depth" -type f \( -name '*.cc' -o -name '*.h' \))
  [ -n "$files" ] || continue
  for other in $forbidden; do
    # shellcheck disable=SC2086
    if found=$(grep -Hn "^#include \"$other/" $files); then
      printf '%s includes %s/:\n%s\n' "$folder" "$other" "$found"
      broken=1
    fi
  done
done <<'RULES'
console 1 console/terminal console/web console/windows
console/terminal 9 console/web console/windows
console/web 9 console/terminal console/windows
console/windows 9 console/terminal console/web
tiempora 9 pager dta menu
pager 9 tiempora dta menu
dta 9 tiempora pager menu
menu 9 tiempora pager dta
RULES
exit "$broken"
