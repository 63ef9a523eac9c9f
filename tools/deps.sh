#!/bin/sh
# Makes sure the Debian packages the build and the tests need are installed.
# As root it installs what is missing; otherwise it prints the command to run.
set -eu

packages="cmake g++ make pkg-config zlib1g-dev libncurses-dev libgtest-dev libgmock-dev libvterm-dev ncurses-term groff-base dpkg-dev locales tmux screen"
[ "$#" -gt 0 ] && packages="$packages $*"
# node and npm run xterm.js for the terminal tests; ones installed otherwise count.
command -v node >/dev/null 2>&1 || packages="$packages nodejs"
command -v npm >/dev/null 2>&1 || packages="$packages npm"

missing=""
for p in $packages; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$status" in
    *" installed") ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages:$missing" >&2
  echo "Install them as root (or with sudo):  apt-get install -y$missing" >&2
  exit 1
fi

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq </dev/null
apt-get install -y -qq $missing </dev/null
