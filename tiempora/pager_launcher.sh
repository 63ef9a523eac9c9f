#!/bin/sh
# Starts the package's pager on FILE in its package folder, where it finds
# the menu program it hands back to. FILE is named relative to where the
# command was typed, so a relative one is made absolute first; it is only ever
# passed on as one argument, never read by the shell.
here=$(dirname "$(readlink -f "$0")")
if [ "$#" -gt 0 ]; then
  case $1 in
    --help | --version | /* | '') ;;
    *) file=$PWD/$1; shift; set -- "$file" "$@" ;;
  esac
fi
cd -P -- "$here/../lib/tiempora" || exit 1
exec ./pager "$@"
