#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The build installed and packaged as a user gets it: `cmake --install` into a
# temporary DESTDIR, then the installed orvanetool converts a small extract
# with its default style and renders the map, from a folder outside the source
# tree; the installed demo-root maker lays out a device root. Then, in the
# normal tree, the Debian package of debian/ is built, checked with lintian,
# unpacked into a temporary root and its programs run (never installed).
set -euo pipefail

build=${ORVANE_BUILD_DIR:?ORVANE_BUILD_DIR names the build tree (set by ctest)}
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane install.XXXXXX") # a blank in the path on purpose
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# --- install -----------------------------------------------------------------
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"
prefix="$stage/usr"
for f in bin/orvane bin/orvanetool \
         share/orvane/res/osm-style.json share/orvane/res/naturalearth-style.json \
         share/orvane/res/menubar.png share/orvane/res/sp.png \
         share/orvane/data/beijing-haidian-pku-tsinghua.osm \
         share/orvane/scripts/make-demo-root share/orvane/scripts/make-demo-maps \
         share/doc/orvane/README.md share/doc/orvane/README.data.md share/doc/orvane/ODbL-1.0.txt; do
  [ -f "$prefix/$f" ] || fail "the install lacks $f"
done
[ -x "$prefix/bin/orvanetool" ] && [ -x "$prefix/share/orvane/scripts/make-demo-root" ] || fail "programs not executable"
# The man pages, where the build made them (help2man present).
for page in orvane orvanetool; do
  [ ! -f "$build/man/$page.1" ] || [ -f "$prefix/share/man/man1/$page.1" ] || fail "the install lacks the man page $page.1"
done

# A private runtime folder keeps the toolkit quiet.
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

# --- the installed tool, away from the source tree ----------------------------
# An extract with a way that runs far out of its box; the default style knows
# highways and the declared box is the map's area.
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"
cat >"$elsewhere/city.osm" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6" generator="test">
 <bounds minlat="40.0000000" minlon="116.3000000" maxlat="40.0100000" maxlon="116.3100000"/>
 <node id="1" version="1" lat="40.0020000" lon="116.3020000"/>
 <node id="2" version="1" lat="40.0080000" lon="116.3080000"/>
 <node id="3" version="1" lat="40.0080000" lon="116.5000000"/>
 <way id="10" version="1"><nd ref="1"/><nd ref="2"/><nd ref="3"/>
  <tag k="highway" v="primary"/><tag k="name" v="Zhongguancun Street"/></way>
</osm>
EOF
tool="$prefix/bin/orvanetool"
(cd "$elsewhere" && "$tool" convert city.osm --out city.mapdata) >"$work/convert.out" 2>&1 ||
  fail "the installed orvanetool convert failed: $(cat "$work/convert.out")"
grep -q "area: 116.3000000 to 116.3100000 E, 40.0000000 to 40.0100000 N, declared by the source" "$work/convert.out" ||
  fail "the summary does not name the declared area: $(cat "$work/convert.out")"
(cd "$elsewhere" && "$tool" render city.mapdata --out city.png) >"$work/render.out" 2>&1 ||
  fail "the installed orvanetool render failed: $(cat "$work/render.out")"
[ "$(head -c 8 "$elsewhere/city.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "render wrote no PNG"
"$tool" --version | grep -qx "orvanetool [0-9.]*" || fail "orvanetool --version: $("$tool" --version 2>&1)"

# --- the installed demo-root maker --------------------------------------------
# No download in a test: an apt-get stand-in first on PATH refuses, so the East
# Asia map is skipped and the Beijing map comes from the installed extract.
mkdir -p "$work/stand-ins"
printf '#!/bin/sh\necho "apt-get stand-in: no downloads in tests" >&2\nexit 100\n' >"$work/stand-ins/apt-get"
chmod +x "$work/stand-ins/apt-get"
root="$work/device root"
(cd "$elsewhere" && PATH="$work/stand-ins:$PATH" XDG_CACHE_HOME="$work/cache" \
  "$prefix/share/orvane/scripts/make-demo-root" "$root") >"$work/demo.out" 2>&1 ||
  fail "the installed make-demo-root failed: $(cat "$work/demo.out")"
[ -f "$root/diska/.system/QTDownLoad/orvane/res/menubar.png" ] || fail "make-demo-root placed no pictures"
[ -f "$root/diska/MyPrograms/beijing.mapdata" ] || fail "make-demo-root built no Beijing map: $(cat "$work/demo.out")"
[ -x "$root/diska/.system/QTDownLoad/orvane/bluez/bin/rfcomm" ] && [ -x "$root/stand-in-path/insmod" ] ||
  fail "make-demo-root placed no simulated receiver"

# --- the Debian package -------------------------------------------------------
# dpkg-buildpackage builds the package as from a clean clone: a copy of the
# committed tree (with the uncommitted changes of tracked files) in a folder
# of this build tree, which also takes the package and dpkg's other outputs
# (written beside the source). It builds the project once more, so only the
# normal tree runs it (ORVANE_PACKAGE_TEST=1); its fixed place lets ccache
# reuse the compilations of the last run.
[ "${ORVANE_PACKAGE_TEST:-0}" = 1 ] || { echo "e2e install: 1 passed (the package is checked in the normal tree)"; exit 0; }
for needed in dpkg-buildpackage dh lintian git; do
  command -v "$needed" >/dev/null ||
    { echo "SKIP: no $needed (scripts/orvane test installs dpkg-dev, debhelper and lintian)"; exit 77; }
done
source=${ORVANE_SOURCE_DIR:?ORVANE_SOURCE_DIR names the source tree (set by ctest)}
[ -e "$source/.git" ] || { echo "SKIP: $source is not a git checkout: no clean copy to package"; exit 77; }
pkg="$build/package-test"
rm -rf "$pkg"
mkdir -p "$pkg/src"
snapshot=$(git -C "$source" stash create)
git -C "$source" archive "${snapshot:-HEAD}" | tar -x -C "$pkg/src"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 6 ] || jobs=6
(cd "$pkg/src" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -b -us -uc) >"$pkg/build.log" 2>&1 ||
  fail "dpkg-buildpackage failed: $(tail -n 40 "$pkg/build.log")"
deb=$(ls "$pkg"/orvane_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "dpkg-buildpackage made no orvane_*.deb"

# Every error or warning fails; info and pedantic tags that remain are
# overridden in debian/orvane.lintian-overrides, each with its reason. Shown
# as O: lines, those tags prove that lintian ran its checks. Its exit status 2
# is the error tags reported below; any other failure is lintian's own.
lintian_status=0
# (Its scratch files in the test's own folder: some would outlive it in /tmp.)
mkdir -p "$work/lintian-tmp"
TMPDIR="$work/lintian-tmp" lintian -I --pedantic --show-overrides "$pkg"/orvane_*.changes >"$pkg/lintian.out" 2>&1 ||
  lintian_status=$?
case $lintian_status in 0 | 2) ;; *) fail "lintian could not run (exit status $lintian_status): $(cat "$pkg/lintian.out")" ;; esac
grep -q '^O: ' "$pkg/lintian.out" || fail "lintian printed none of the overridden tags: $(cat "$pkg/lintian.out")"
if grep -q '^[EW]: ' "$pkg/lintian.out"; then
  fail "lintian: $(grep '^[EW]: ' "$pkg/lintian.out")"
fi
grep -q '^[IPX]: ' "$pkg/lintian.out" && fail "lintian tags not overridden: $(cat "$pkg/lintian.out")"

[ "$(dpkg-deb -f "$deb" Package)" = orvane ] || fail "the package is not named orvane"
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-unifont python3 libqt6widgets6 libqt6core5compat6 libgdal libgps; do
  case "$depends" in *"$needed"*) ;; *) fail "Depends lacks $needed: $depends" ;; esac
done
# gpsd's client library at run time only, not its development files.
case "$depends" in *libgps-dev*) fail "Depends names libgps-dev: $depends" ;; esac

# The programs as installed, from a temporary root.
unpacked="$work/unpacked"
dpkg -x "$deb" "$unpacked"
usr="$unpacked/usr"
for program in orvane orvanetool; do
  [ "$("$usr/bin/$program" --version)" = "$program $version" ] || fail "package and $program versions differ"
done
for page in orvane orvanetool; do
  [ -f "$usr/share/man/man1/$page.1.gz" ] || fail "the package lacks the man page $page.1"
done
commands=$("$usr/bin/orvanetool" --help | sed -n '/^commands:/,$s/^  \([a-z-]*\) .*/\1/p')
[ -n "$commands" ] || fail "orvanetool --help lists no commands"
for command in $commands; do
  zcat "$usr/share/man/man1/orvanetool.1.gz" | grep -q "^\.SH \"ORVANETOOL ${command^^}\"" ||
    fail "orvanetool.1 has no section for $command"
done
(cd "$elsewhere" && "$usr/bin/orvanetool" convert "$usr/share/orvane/data/beijing-haidian-pku-tsinghua.osm" \
  --out packaged.mapdata) >"$work/convert.out" 2>&1 ||
  fail "the packaged orvanetool convert of the packaged extract failed: $(cat "$work/convert.out")"
(cd "$elsewhere" && "$usr/bin/orvanetool" render packaged.mapdata --out packaged.png) >"$work/render.out" 2>&1 ||
  fail "the packaged orvanetool render failed: $(cat "$work/render.out")"
[ "$(head -c 8 "$elsewhere/packaged.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "render wrote no PNG"

# Every script the package ships runs with an interpreter that the package
# depends on (by the interpreter's name or its file's package), or that an
# essential package gives.
while IFS= read -r -d '' file; do
  head -c 2 "$file" | grep -q '^#!' || continue
  read -r interpreter argument <<<"$(head -n 1 "$file" | cut -c3-)"
  [ "$interpreter" = /usr/bin/env ] && interpreter=$argument
  name=$(basename "$interpreter")
  owner=$(dpkg -S "/usr/bin/$name" "/bin/$name" 2>/dev/null | grep -v '^diversion ' | head -n 1 | cut -d: -f1) || true
  [ -n "$owner" ] || fail "${file#"$unpacked"}: no package gives its interpreter $name"
  [ "$(dpkg-query -W -f='${Essential}' "$owner")" = yes ] && continue
  listed=no
  for wanted in "$name" "$owner"; do
    case ", $depends," in *", $wanted,"* | *", $wanted "*) listed=yes ;; esac
  done
  [ "$listed" = yes ] || fail "${file#"$unpacked"}: its interpreter $name ($owner) is not in Depends: $depends"
done < <(find "$unpacked" -type f -perm -u+x -print0)
# The package stays for a look; its 200 MB build tree goes (kept after a failure).
rm -rf "$pkg/src"
echo "e2e install: 2 passed, 0 failed (lintian: $(wc -l <"$pkg/lintian.out") lines, none an error or warning)"
