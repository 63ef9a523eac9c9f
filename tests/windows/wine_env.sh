#!/bin/sh
# Runs a command with this build's own wine: its prefix under the build
# folder, no display, no debug output, a home of its own (CI may have none),
# and no prompts to fetch wine's Mono or Gecko.
#   wine_env.sh PREFIX COMMAND [ARGUMENT...]
#   wine_env.sh PREFIX --make     makes the prefix, unless it is there
set -eu
prefix=$1
shift
# Names reach wine as UTF-8 whatever the caller's locale.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" HOME="$prefix.home" LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
if [ "$1" = --make ]; then
  [ -f "$prefix/system.reg" ] && exit 0
  wineboot -i >/dev/null 2>&1
  exec wineserver -w
fi
exec "$@"
