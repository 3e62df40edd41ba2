#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: the release
# build, then the whole suite again with AddressSanitizer and
# UndefinedBehaviorSanitizer in every object.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh cmake make g++ libc6-dev pkg-config libssl-dev libgtest-dev libbenchmark-dev python3

jobs=$(nproc)
for variant in release sanitize; do
  build=build-tests-$variant
  options=(-DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCHMARKS=ON)
  [ "$variant" = sanitize ] && options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_SANITIZE=ON)
  echo "== $variant build"
  cmake -S . -B "$build" "${options[@]}" -DQUORVANE_TESTS=ON >/dev/null
  cmake --build "$build" -j"$jobs" >/dev/null
  (cd "$build" && ctest --output-on-failure --timeout 600)
done
