#!/bin/sh
# Runs `make test` on a fresh minimal Debian 12, as CI does: a clone of REF
# (a branch, a tag or HEAD, the default) in a debootstrap minbase root with
# only git and make added, as root, with no terminal and no standard input.
# Usage (as root): [JOBS=N] tools/fresh-machine.sh [REF] [WORK_DIR]
# WORK_DIR (default /var/tmp/tiempora-fresh) keeps the base root's tarball,
# so later runs skip debootstrap; remove it to start from scratch.
# CA_BUNDLE=FILE: certificates the root's node trusts besides its own, for a
# network whose HTTPS goes through a proxy with an authority of its own.
set -eu

ref=${1:-HEAD}
work=${2:-/var/tmp/tiempora-fresh}
mirror=${MIRROR:-http://deb.debian.org/debian}
repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
root=$work/root

[ "$(id -u)" -eq 0 ] || { echo "fresh-machine.sh: run it as root" >&2; exit 2; }
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap </dev/null

unmount() {
  for m in "$root/dev/shm" "$root/dev/pts" "$root/proc"; do
    if mountpoint -q "$m"; then umount -l "$m"; fi
  done
}
trap unmount EXIT
trap 'exit 130' INT TERM HUP

mkdir -p "$work"
if [ ! -f "$work/base.tar" ]; then
  rm -rf "$work/base"
  debootstrap --variant=minbase bookworm "$work/base" "$mirror"
  cp /etc/resolv.conf "$work/base/etc/resolv.conf"
  chroot "$work/base" sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq git make' </dev/null
  tar -C "$work/base" -cpf "$work/base.tar.part" . && mv "$work/base.tar.part" "$work/base.tar"
  rm -rf "$work/base"
fi

unmount
rm -rf "$root"
mkdir -p "$root"
tar -C "$root" -xpf "$work/base.tar"
commit=$(git -C "$repo" rev-parse --verify "$ref^{commit}")
git -C "$repo" bundle create "$root/root/repo.bundle" "$ref" 2>/dev/null
extra_ca=""
if [ -n "${CA_BUNDLE:-}" ]; then
  cp "$CA_BUNDLE" "$root/root/extra-ca.pem"
  extra_ca=NODE_EXTRA_CA_CERTS=/root/extra-ca.pem
fi
mount -t proc proc "$root/proc"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
mkdir -p "$root/dev/shm"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"  # the browser tests' chromium needs it

echo "make test on a fresh Debian 12, commit $commit"
setsid chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root CI=true \
  JOBS="${JOBS:-$(nproc)}" ${extra_ca:+"$extra_ca"} \
  /bin/sh -c "cd /root && git init -q repo && cd repo && git fetch -q ../repo.bundle $ref &&
              git checkout -q FETCH_HEAD && .ci/run" </dev/null
