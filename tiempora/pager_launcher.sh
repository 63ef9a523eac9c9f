#!/bin/sh
# Starts the package's pager on FILE in its package folder, where it finds
# the menu program it hands back to. FILE is named relative to where the
# command was typed, so a relative one is made absolute first; it is only ever
# passed on as one argument, never read by the shell. A FILE that cannot be
# read is said here, on the shell's terminal: the pager would say it and then
# hand off to the menu, whose screen would cover the message.
here=$(dirname "$(readlink -f "$0")")

# A name as it may be shown: bytes outside printable ASCII as "?". Only
# printf's %s ever writes it: an echo would read its backslashes.
shown() { printf '%s' "$1" | LC_ALL=C tr -c '[:print:]' '?'; }

if [ "$#" -eq 0 ]; then
  echo "usage: tiempora-pager FILE" >&2
  exit 2
fi
case $1 in
  --help | --version) ;;
  *)
    case $1 in
      /*) file=$1 ;;
      *) file=$PWD/$1 ;;
    esac
    reason=""
    if [ -d "$file" ]; then
      reason="is a directory"
    elif [ ! -e "$file" ]; then
      reason="no such file"
    elif [ ! -r "$file" ]; then
      reason="permission denied"
    fi
    if [ -n "$reason" ]; then
      printf "tiempora-pager: can't read %s: %s\n" "$(shown "$1")" "$reason" >&2
      exit 1
    fi
    shift
    set -- "$file" "$@"
    ;;
esac
cd -P -- "$here/../lib/tiempora" || exit 1
exec ./pager "$@"
