#!/usr/bin/env bash
# Prints, one a line, the build targets of the tests that CTest lists in a
# configured build folder; CTest's own selection options narrow the list:
#   test-targets.sh <build-folder> [-L label] [-LE label] ...
# A test program named by its path in the build folder is its own target
# (each test executable is named for its target); a test program that is
# not built yet is listed by the test discovery as <target>_NOT_BUILT, and
# tests of that kind carry their labels only once they are built. Tests run
# by a command of the system (cmake, bash) name no target.
set -euo pipefail
build="$(cd "${1:?usage: test-targets.sh <build-folder> [ctest options]}" && pwd)"
shift
ctest --test-dir "$build" -N -V "$@" | awk -v build="$build/" '
  /^ *Test +#[0-9]+: / {
    name = $3
    if (name ~ /_NOT_BUILT$/) { sub(/_NOT_BUILT$/, "", name); print name }
  }
  /^[0-9]+: Test command: / {
    exe = $4
    gsub(/"/, "", exe)
    if (index(exe, build) == 1) { n = split(exe, parts, "/"); print parts[n] }
  }' | sort -u
