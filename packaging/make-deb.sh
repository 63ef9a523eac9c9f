#!/bin/sh
# Builds the Debian package from a built tree into OUT_DIR. The programs, the
# menu program ardel.exe and the sample text go to /usr/lib/tiempora, with
# tiempora.dta there a link to the conffile /etc/tiempora/tiempora.dta; the
# launchers and tiempora-dta to /usr/bin, the manual pages compressed, and the
# copyright and changelog to /usr/share/doc/tiempora. The version and the maintainer are the
# changelog's; the build must be of the same version.
set -eu

if [ "$#" -ne 2 ]; then
  echo "usage: $0 BUILD OUT_DIR" >&2
  exit 2
fi
build=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
umask 022
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
root=$stage/debian/tiempora

version=$(sed -n '1s/^tiempora (\([^)]*\)).*/\1/p' "$here/changelog")
maintainer=$(sed -n 's/^ -- \(.*>\)  .*/\1/p' "$here/changelog" | head -n 1)
built=$("$build/bin/tiempora" --version)
if [ "$built" != "tiempora $version" ]; then
  echo "$0: the changelog is for $version, the build is $built" >&2
  exit 1
fi

DESTDIR=$root "${CMAKE:-cmake}" --install "$build" --prefix /usr --strip >/dev/null
chmod 755 "$root"
gzip -9n "$root"/usr/share/man/man1/*.1
doc=$root/usr/share/doc/tiempora
mkdir -p "$doc"
cp "$here/copyright" "$doc/copyright"
gzip -9n <"$here/changelog" >"$doc/changelog.gz"

# The shared libraries the programs need, as dpkg-shlibdeps finds them; it
# wants a debian/control above the package's folder, and DEBIAN in it.
mkdir -p "$root/DEBIAN"
printf 'Source: tiempora\n\nPackage: tiempora\nArchitecture: any\n' >"$stage/debian/control"
depends=$(cd "$stage" && dpkg-shlibdeps -O -edebian/tiempora/usr/lib/tiempora/tiempora -edebian/tiempora/usr/lib/tiempora/pager \
  -edebian/tiempora/usr/lib/tiempora/ardel.exe \
  -edebian/tiempora/usr/bin/tiempora-dta | sed -n 's/^shlibs:Depends=//p')

(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/md5sums"
# The forms a user may edit: dpkg keeps an edited copy across upgrades.
(cd "$root" && find etc -type f | LC_ALL=C sort | sed 's|^|/|') >"$root/DEBIAN/conffiles"
chmod 644 "$root/DEBIAN/conffiles"
cat >"$root/DEBIAN/control" <<CONTROL
Package: tiempora
Version: $version
Architecture: $(dpkg --print-architecture)
Maintainer: $maintainer
Installed-Size: $(du -skc "$root/usr" "$root/etc" | tail -n 1 | cut -f 1)
Depends: $depends
Section: education
Priority: optional
Description: English equivalents of the Spanish verb tenses, on PC text screens
 tiempora shows the fifteen Spanish verb tenses on two introduction screens,
 then a menu of seventeen letters, A to Q, each showing the English
 equivalent forms of one tense, modelled on "to speak".
 .
 The package also holds its menu, which starts the viewer or the text pager
 on a sample text about Spanish verbs; the pager (tiempora-pager) shows a
 DOS text file one screen at a time, yellow on blue. tiempora-dta makes,
 dumps and checks the viewer's data file.
CONTROL
chmod 644 "$root/DEBIAN/control"

mkdir -p "$out"
dpkg-deb --root-owner-group --build "$root" "$out/tiempora_${version}_$(dpkg --print-architecture).deb"
