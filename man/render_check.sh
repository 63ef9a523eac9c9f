#!/bin/sh
# Renders a manual page as man does for a UTF-8 terminal, with every groff
# warning on; any message fails.
set -eu
messages=$(groff -man -Tutf8 -ww -z "$1" 2>&1)
if [ -n "$messages" ]; then
  printf '%s\n' "$messages"
  exit 1
fi
