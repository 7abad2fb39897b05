#!/usr/bin/env bash
# The Debian package: built from a build folder with cpack into a scratch
# folder, its contents and declared dependencies checked, then unpacked into a
# scratch root (dpkg -x, no package database touched) whose own zampo-host
# shows its help, finds the unpacked plug-in and runs the demo plant.
# Usage: tst_package.sh BUILD_FOLDER
set -euo pipefail
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps readelf; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/zampo-pacote.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack did not build the package"; }
debs=("$work"/out/zampo-rastreabilidade_*_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one zampo-rastreabilidade_<version>_<arch>.deb, found: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Contents, in the usual places.
triplet=$(gcc -dumpmachine 2>/dev/null || echo x86_64-linux-gnu)
dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
for path in ./usr/bin/zampo-host \
            "./usr/lib/$triplet/zampo/libzampo_rastreabilidade.so" \
            ./usr/share/zampo/schema/README.md \
            ./usr/share/zampo/schema/sqlite/ZAMPO_PEC.sql \
            ./usr/share/zampo/schema/postgres/functions.sql \
            ./usr/share/zampo/schema/upgrades/2.sql \
            ./usr/share/zampo/zampo.conf.example \
            ./usr/share/doc/zampo-rastreabilidade/README.md; do
  grep -qxF "$path" "$work/contents" || { cat "$work/contents"; fail "$path is not in the package"; }
done
! grep -E '\.(o|a|cpp|h)$|CMakeFiles|/tests?/' "$work/contents" || fail "build or test files in the package"

# Declared dependencies: the linked libraries and the SQL drivers loaded by name,
# each a package this machine knows.
fields=$(dpkg-deb -f "$deb" Package Version Architecture Depends)
echo "$fields"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6sql6-sqlite libqt6sql6-psql \
              libqt6serialport6 libcups2 libssl3 libsqlite3-0; do
  echo "$depends" | tr ',' '\n' | sed 's/^ *//' | grep -qE "^$needed( |$)" || fail "Depends lacks $needed"
done
echo "$depends" | tr ',|' '\n\n' | sed -E 's/^ *//; s/ .*//' | sort -u | while read -r name; do
  [ -z "$name" ] || dpkg-query -W "$name" >/dev/null 2>&1 || fail "Depends names an unknown package: $name"
done

# Unpacked into a scratch root: the installed files alone run the demo plant.
root="$work/root"
dpkg -x "$deb" "$root"
host="$root/usr/bin/zampo-host"
plugin="$root/usr/lib/$triplet/zampo/libzampo_rastreabilidade.so"
for binary in "$host" "$plugin"; do
  ! readelf -d "$binary" | grep -E 'R(UN)?PATH' | grep -qF "$build" || fail "$binary still points into the build folder"
done
"$host" --help >"$work/help" || fail "zampo-host --help failed"
grep -q -- '--upgrade-db' "$work/help" || fail "--help does not list --upgrade-db"
grep -qxF "Plug-in: $plugin" "$work/help" || { cat "$work/help"; fail "zampo-host does not find the unpacked plug-in"; }
QT_QPA_PLATFORM=offscreen "$host" --db "$work/planta" --create-demo --company 1 --quit-after 300 \
  >"$work/demo.log" 2>&1 || { cat "$work/demo.log"; fail "the unpacked zampo-host did not run the demo plant"; }
[ -f "$work/planta/zampo.sqlite" ] || fail "no demo plant in $work/planta"
"$host" --check-db --db "$work/planta" >"$work/check.log" 2>&1 || { cat "$work/check.log"; fail "the demo plant does not check clean"; }
echo "package checked: $(basename "$deb")"
