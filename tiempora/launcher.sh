#!/bin/sh
# Starts the tense-forms viewer in its package folder, where it reads
# tiempora.dta and finds the menu program it hands back to.
here=$(dirname "$(readlink -f "$0")")
cd "$here/../lib/tiempora" || exit 1
exec ./tiempora
