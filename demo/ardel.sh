#!/bin/sh
# A menu for trying the package, installed as ardel.exe in the demo folder:
# it stands where the package's own menu program sits, so both programs hand
# back to it. It runs them from its own folder, which holds them, the data
# file and the sample text. The choice typed is only ever compared, never run.
cd "$(dirname "$0")" || exit 1

if [ "$#" -eq 0 ]; then
  came="started directly"
elif [ "$#" -eq 1 ] && [ "$1" = ardel.exe ]; then
  came="back with the plain vector: ardel.exe ardel.exe"
elif [ "$#" -eq 2 ] && [ "$1" = ardel.exe ] && [ "$2" = two ]; then
  came="back with the section vector: ardel.exe ardel.exe two"
else
  came="started with $# other arguments"
fi

# The programs leave their last screen on the terminal, as in DOS: the menu
# draws itself on a clear one.
tput clear 2>/dev/null
echo
echo "SPANISH VERBS, demo menu ($came)"
echo
echo "  1  The tense forms (tiempora)"
echo "  2  Read the sample text (pager)"
echo "  q  Quit"
while :; do
  printf 'Your choice: '
  read -r choice || { echo; exit 0; }
  case $choice in
    1) exec ./tiempora ;;
    2) exec ./pager sample.txt ;;
    q | Q) exit 0 ;;
    *) echo "Type 1, 2 or q." ;;
  esac
done
