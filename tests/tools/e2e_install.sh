#!/usr/bin/env bash
# The build installed and packaged as a user gets it: `cmake --install` into a
# temporary DESTDIR, then the installed orvanetool converts a small extract
# with its default style and renders the map, from a folder outside the source
# tree; the installed demo-root maker lays out a device root; `cpack -G DEB`
# makes a package whose contents and dependencies are checked (never installed).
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
if ! command -v dpkg-deb >/dev/null || ! command -v dpkg-shlibdeps >/dev/null; then
  echo "SKIP: no dpkg-deb or dpkg-shlibdeps (scripts/orvane test installs dpkg-dev)"
  exit 77
fi
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack -G DEB failed: $(cat "$work/cpack.log")"
deb=$(ls "$work/package"/orvane_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no orvane_*.deb: $(cat "$work/cpack.log")"
[ "$(dpkg-deb -f "$deb" Package)" = orvane ] || fail "the package is not named orvane"
[ "orvanetool $(dpkg-deb -f "$deb" Version)" = "$("$tool" --version)" ] || fail "package and program versions differ"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-unifont libqt6widgets6 libqt6core5compat6 libgdal libgps; do
  case "$depends" in *"$needed"*) ;; *) fail "Depends lacks $needed: $depends" ;; esac
done
# gpsd's client library at run time only, not its development files.
case "$depends" in *libgps-dev*) fail "Depends names libgps-dev: $depends" ;; esac
dpkg-deb -c "$deb" >"$work/contents"
for f in ./usr/bin/orvane ./usr/bin/orvanetool ./usr/share/orvane/res/osm-style.json \
         ./usr/share/orvane/scripts/make-demo-root ./usr/share/doc/orvane/ODbL-1.0.txt; do
  grep -q " $f\$" "$work/contents" || fail "the package lacks $f"
done
# The packaged (stripped) tool works as well, its drawing module included.
dpkg-deb -x "$deb" "$work/unpacked"
(cd "$elsewhere" && "$work/unpacked/usr/bin/orvanetool" convert city.osm --out packaged.mapdata) >/dev/null 2>&1 ||
  fail "the packaged orvanetool convert failed"
(cd "$elsewhere" && "$work/unpacked/usr/bin/orvanetool" render packaged.mapdata --out packaged.png) >"$work/render.out" 2>&1 ||
  fail "the packaged orvanetool render failed: $(cat "$work/render.out")"
echo "e2e install: 1 passed, 0 failed"
