#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every ```sh block of README.md runs as written, in order, each in a fresh
# bash with -e and pipefail, from the root of a copy of the source tree whose
# build/release is this build tree and build/bin its programs (as after
# `scripts/orvane test`), with HOME in a temporary folder. A block that must
# not run here (it sets up the machine, opens a window, installs system-wide
# or builds the project again) has the line `<!-- not runnable: REASON -->`
# directly before its fence.
set -euo pipefail

# The blocks run the programs as a user would, straight from build/bin: a
# cross tree's cannot run there without binfmt_misc.
if [ -n "${ORVANE_EMULATED_RUN:-}" ]; then
  echo "skipped under user-mode emulation: the README's blocks run build/bin's programs directly"
  exit 77
fi

source=${ORVANE_SOURCE_DIR:?ORVANE_SOURCE_DIR names the source tree (set by ctest)}
build=${ORVANE_BUILD_DIR:?ORVANE_BUILD_DIR names the build tree (set by ctest)}
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane readme.XXXXXX") # a blank in the path on purpose
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The blocks: blocks/N.sh for each runnable one (N its fence's line), and the
# reasons of those left out.
mkdir "$work/blocks"
awk -v dir="$work/blocks" '
  /^```sh[[:space:]]*$/ && !inside {
    inside = 1; start = NR
    if (previous ~ /^<!-- not runnable: [^ ].* -->$/) { skip = 1; print "skipped (line " NR "): " substr(previous, 20, length(previous) - 23) }
    else if (previous ~ /^<!-- *not runnable/) { print "malformed marker before line " NR ": " previous; bad = 1 }
    else { skip = 0; file = sprintf("%s/%05d.sh", dir, NR); printf "" > file }
    next
  }
  /^```/ && inside { inside = 0; if (!skip) close(file); previous = $0; next }
  inside && !skip { print > file }
  !inside && previous ~ /^<!-- *not runnable/ { print "a marker not directly before a sh block, line " NR - 1 ": " previous; bad = 1 }
  { previous = $0 }
  END { if (inside) { print "an unclosed block at line " start; bad = 1 } exit bad }
' "$source/README.md" >"$work/blocks.txt" || fail "README.md: $(cat "$work/blocks.txt")"
cat "$work/blocks.txt"
ls "$work/blocks"/*.sh >/dev/null 2>&1 || fail "README.md has no runnable sh block"

# The tree as a fresh clone after the set-up commands has it.
clone="$work/clone"
mkdir -p "$clone/build"
for entry in "$source"/* "$source"/.[!.]*; do
  case "$(basename "$entry")" in build | build-* | .git) continue ;; esac
  cp -a "$entry" "$clone/"
done
ln -s "$build" "$clone/build/release"
ln -s release/bin "$clone/build/bin"
# The blocks' temporary files (mktemp) go with the test's work folder.
mkdir -p "$work/home" "$work/runtime" "$work/tmp"
chmod 0700 "$work/runtime"

passed=0
for block in "$work/blocks"/*.sh; do
  line=$((10#$(basename "$block" .sh)))
  if ! (cd "$clone" && HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen \
        timeout 300 bash -euo pipefail "$block") >"$work/out" 2>&1; then
    fail "the sh block at README.md line $line failed:
$(cat "$block")
--- its output:
$(tail -n 40 "$work/out")"
  fi
  passed=$((passed + 1))
done
echo "e2e readme: $passed blocks passed, $(grep -c '^skipped' "$work/blocks.txt" || true) marked not runnable"
