#!/usr/bin/env bash
# Builds quorvane in build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh cmake make g++ libc6-dev pkg-config libssl-dev
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
exec build/quorvane
