#!/usr/bin/env bash
# Builds quorvane in build/program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh cmake make g++ libc6-dev libsodium-dev pkgconf xkcdpass
cmake -S . -B build/program -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF >/dev/null
cmake --build build/program -j"$(nproc)" >/dev/null
# A session with no locale at all (a fresh machine or container) is almost
# always a UTF-8 terminal; in the C locale the program would write GBK.
if [ -z "${LC_ALL:-}${LC_CTYPE:-}${LANG:-}" ]; then
  export LC_CTYPE=C.UTF-8
fi
exec build/program/quorvane
