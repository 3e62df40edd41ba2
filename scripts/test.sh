#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: the release
# build, the whole suite again with AddressSanitizer and
# UndefinedBehaviorSanitizer in every object, a minute of fuzzing the menu
# loop, then the Windows program, cross-built with MinGW-w64 and run under
# Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh cmake make g++ libc6-dev pkg-config libssl-dev libgtest-dev libbenchmark-dev python3 \
  dpkg-dev lintian man-db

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

echo "== Debian package"
(cd build-tests-release && rm -f ./*.deb && cpack -G DEB >/dev/null)
/usr/bin/python3 tests/package_test.py deb build-tests-release/quorvane_2.0_amd64.deb

scripts/install-packages.sh clang libclang-rt-14-dev
echo "== fuzzing the menu loop for 60 seconds"
build=build-tests-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_FUZZ=ON \
  -DQUORVANE_TESTS=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target quorvane_menu_fuzzer >/dev/null
rm -rf "$build/corpus" && cp -r fuzz/corpus "$build/corpus"
(cd "$build" && ./quorvane_menu_fuzzer -max_total_time=60 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  corpus 2>fuzz.log) || { tail -n 40 "$build/fuzz.log"; exit 1; }
grep -E '^(Done|stat::number_of_executed_units)' "$build/fuzz.log"

scripts/install-packages.sh g++-mingw-w64-x86-64-posix googletest wine wine64 python3-pefile
echo "== windows build"
build=build-tests-windows
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=toolchains/x86_64-w64-mingw32-posix.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=ON >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
echo "== Windows zip"
(cd "$build" && rm -f ./*.zip && cpack -G ZIP >/dev/null)
/usr/bin/python3 tests/package_test.py zip "$build/quorvane-2.0-windows-x64.zip"
(cd "$build" && ctest --output-on-failure --timeout 900)
