#!/usr/bin/env bash
# Installs what the tests need, runs the lint stage, builds, and runs every
# test, one CMake preset after another (CMakePresets.json), with configure's
# output and compiler warnings shown, and warnings fatal:
#   lint      the includes against ARCHITECTURE.md, clang-format, clang-tidy
#             (scripts/lint.sh; QUORVANE_SKIP_FORMAT_CHECK=1 skips the
#             format check alone)
#   release   the program, its unit and end-to-end tests, the Debian package,
#             and each mode's passwords through rngtest and dieharder
#   scalar    the scalar kernels through the dispatch of processor
#             families without vectorised ones: the unit tests and every
#             end-to-end test but tests/terminal_test.py's, without the
#             package checks and the benchmark
#   sanitize  the release tests with AddressSanitizer and
#             UndefinedBehaviorSanitizer, without the package checks, the
#             benchmark's short form and the battery; the test classes that
#             read the program's memory, preload a library or limit its
#             memory skip themselves
#   fuzz      a minute of fuzzing whole menu sessions (clang, libFuzzer)
#   windows   the Windows program cross-built with MinGW-w64, its tests
#             under Wine, and its zip
# Usage: scripts/test.sh [--native]   (--native: lint, release, scalar and
# sanitize only)
set -euo pipefail
cd "$(dirname "$0")/.."

presets=(release scalar sanitize fuzz windows)
case "${1:-}" in
  "") ;;
  --native) presets=(release scalar sanitize) ;;
  *) echo "usage: scripts/test.sh [--native]" >&2; exit 2 ;;
esac

stage() { printf '\n== %s\n' "$*"; }

stage "installing what the native builds, the tests and the lint stage need"
scripts/install-packages.sh cmake make g++ libc6-dev libsodium-dev pkgconf libgtest-dev libbenchmark-dev pwgen python3 \
  time dpkg-dev lintian man-db git diffoscope-minimal locales rng-tools5 dieharder clang clang-format clang-tidy

stage "lint"
scripts/lint.sh

for preset in "${presets[@]}"; do
  case $preset in
    fuzz)
      stage "installing libFuzzer"
      scripts/install-packages.sh clang libclang-rt-dev ;;
    windows)
      stage "installing MinGW-w64, GoogleTest's sources and Wine"
      scripts/install-packages.sh g++-mingw-w64-x86-64-posix googletest wine wine64 python3-pefile ;;
  esac
  stage "$preset: configure"
  cmake --preset "$preset"
  stage "$preset: build"
  cmake --build --preset "$preset"
  stage "$preset: test"
  ctest --preset "$preset"
  if [ "$preset" = release ]; then
    stage "release: the passwords through rngtest and dieharder"
    python3 tests/battery.py build/release/quorvane build/release/tests/quorvane_recover_bits
  fi
done
stage "every stage passed: lint ${presets[*]}"
