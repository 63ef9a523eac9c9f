#!/bin/sh
# Checks the Windows package in build/windows:
#   package_test.sh imports PACKAGE        the programs need only Windows's own DLLs, and
#                                          carry the manifest that lets them take long paths
#   package_test.sh zip PACKAGE            the zip holds the folder's files, byte for byte
#   package_test.sh dta PACKAGE WINE_ENV PREFIX SOURCE
#                                          tiempora-dta.exe compiles SOURCE to the shipped
#                                          tiempora.dta, replaces its OUT whole, and
#                                          refuses an OUT it must not replace
#   package_test.sh msi PACKAGE WINE_ENV PREFIX
#                                          the installer installs under Program Files with
#                                          a Start-menu entry, and uninstalls leaving nothing
set -eu
what=$1
package=$(cd "$2" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
files="ardel.exe tiempora.exe pager.exe tiempora-dta.exe tiempora.dta sample.txt README.txt"

case "$what" in
imports)
  for exe in "$package"/*.exe; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
    echo "$(basename "$exe"): $dlls"
    for dll in $dlls; do
      case "$dll" in
        KERNEL32.DLL | MSVCRT.DLL | USER32.DLL | SHELL32.DLL | ADVAPI32.DLL) ;;
        *) fail "$(basename "$exe") imports $dll, which Windows does not have" ;;
      esac
    done
    grep -q '<longPathAware[^>]*>true<' "$exe" || fail "$(basename "$exe") has no long-path manifest"
  done
  ;;
zip)
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  (cd "$scratch" && cmake -E tar xf "$package/tiempora-windows.zip")
  listed=$(cd "$scratch/tiempora" && ls | sort | tr '\n' ' ')
  wanted=$(cd "$package" && ls $files | sort | tr '\n' ' ')
  [ "$listed" = "$wanted" ] || fail "the zip holds $listed, the folder $wanted"
  for f in $files; do cmp "$package/$f" "$scratch/tiempora/$f" || fail "$f differs in the zip"; done
  # README.txt has Windows line ends.
  [ "$(head -c 200 "$package/README.txt" | tr -cd '\r' | wc -c)" -gt 0 ] || fail "README.txt has no CR LF"
  ;;
dta)
  wine_env=$3
  prefix=$4
  source=$5
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  cp "$package/tiempora-dta.exe" "$source" "$scratch/"
  cd "$scratch"
  dta() { "$wine_env" "$prefix" wine tiempora-dta.exe "$@" </dev/null; }
  name=$(printf 'd\303\255as.dta')  # días.dta
  for round in new replaced; do
    dta compile tiempora.txt "$name" || fail "compile to a $round $name failed"
    cmp "$package/tiempora.dta" "$name" || fail "the $round $name is not the shipped tiempora.dta"
  done
  [ -z "$(ls | grep -v -x -e tiempora-dta.exe -e tiempora.txt -e "$name")" ] || fail "files left beside OUT: $(ls)"
  dta check "$name" >/dev/null || fail "check found fault with the shipped forms"
  dta dump "$name" > dumped.txt || fail "dump failed"
  dta compile dumped.txt again.dta && cmp again.dta "$name" || fail "what dump wrote does not compile back to the same file"
  mkdir folder.dta
  chmod a-w again.dta
  if dta compile dumped.txt NUL 2>refused.txt; then fail "compile onto the device NUL was not refused"; fi
  grep -q "not a regular file; nothing written" refused.txt || fail "the refusal of NUL says: $(cat refused.txt)"
  # OUT the source itself, a folder, a read-only file.
  for out in dumped.txt folder.dta again.dta; do
    before=$(ls -l "$out" | md5sum)
    if dta compile dumped.txt "$out" 2>refused.txt; then fail "compile onto $out was not refused"; fi
    grep -q "nothing written" refused.txt || fail "the refusal of $out says: $(cat refused.txt)"
    [ "$before" = "$(ls -l "$out" | md5sum)" ] || fail "$out was changed"
  done
  ;;
msi)
  wine_env=$3
  prefix=$4
  installed="$prefix/drive_c/Program Files/Tiempora"
  "$wine_env" "$prefix" wine msiexec /i "$package/tiempora.msi" /qn || fail "msiexec /i failed"
  for f in $files; do cmp "$package/$f" "$installed/$f" || fail "$f not installed as it is"; done
  link=$(find "$prefix/drive_c" -name Tiempora.lnk | head -n 1)
  [ -n "$link" ] || fail "no Start-menu entry"
  grep -qa 'ardel.exe' "$link" || fail "the Start-menu entry does not start the menu"
  "$wine_env" "$prefix" wine msiexec /x "$package/tiempora.msi" /qn || fail "msiexec /x failed"
  [ ! -e "$installed" ] || fail "uninstalling left $installed"
  [ -z "$(find "$prefix/drive_c" -iname '*tiempora*' | head -n 1)" ] || fail "uninstalling left $(find "$prefix/drive_c" -iname '*tiempora*')"
  ;;
*) fail "unknown check $what" ;;
esac
echo "ok: $what"
