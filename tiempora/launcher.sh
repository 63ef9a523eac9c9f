#!/bin/sh
# Starts the tense-forms viewer in its package folder, where it reads
# tiempora.dta and finds the menu program it hands back to, with the
# arguments it was given (--help and --version print and end).
here=$(dirname "$(readlink -f "$0")")
cd -P -- "$here/../lib/tiempora" || exit 1
exec ./tiempora "$@"
