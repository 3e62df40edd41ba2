#!/usr/bin/env bash
# Builds quorvane in build/program and starts it with the arguments given:
# the menu without any, passwords with them. Its own progress goes to
# standard error, so that standard output is the program's alone:
# pass=$(scripts/run.sh 24).
set -euo pipefail
cd "$(dirname "$0")/.."
step() { printf 'run.sh: %s\n' "$*" >&2; }
step "checking the build tools (cmake, make, g++, libsodium, pkgconf, and xkcdpass for its word list)"
scripts/install-packages.sh cmake make g++ libc6-dev libsodium-dev pkgconf xkcdpass >&2
# Once configured, the build configures again by itself when it must.
if [ ! -f build/program/CMakeCache.txt ]; then
  step "configuring build/program"
  cmake -S . -B build/program -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF >&2
fi
step "building quorvane in build/program"
cmake --build build/program --target quorvane -j"$(nproc)" >&2
# A session with no locale at all (a fresh machine or container) is almost
# always a UTF-8 terminal; in the C locale the program would write GBK.
if [ -z "${LC_ALL:-}${LC_CTYPE:-}${LANG:-}" ]; then
  export LC_CTYPE=C.UTF-8
fi
step "starting build/program/quorvane"
exec build/program/quorvane "$@"
