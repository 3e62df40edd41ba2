#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test, one CMake
# preset after another (CMakePresets.json), with compiler warnings shown
# and fatal:
#   release   the program, its unit and end-to-end tests, the Debian package,
#             and each mode's passwords through rngtest and dieharder
#   sanitize  the same tests with AddressSanitizer and UndefinedBehaviorSanitizer
#   fuzz      a minute of fuzzing whole menu sessions (clang, libFuzzer)
#   windows   the Windows program cross-built with MinGW-w64, its tests
#             under Wine, and its zip
# Usage: scripts/test.sh [--native]   (--native: release and sanitize only)
set -euo pipefail
cd "$(dirname "$0")/.."

presets=(release sanitize fuzz windows)
case "${1:-}" in
  "") ;;
  --native) presets=(release sanitize) ;;
  *) echo "usage: scripts/test.sh [--native]" >&2; exit 2 ;;
esac

stage() { printf '\n== %s\n' "$*"; }

stage "installing what the native builds and tests need"
scripts/install-packages.sh cmake make g++ libc6-dev libsodium-dev pkgconf libgtest-dev libbenchmark-dev pwgen python3 \
  time dpkg-dev lintian man-db git diffoscope-minimal locales rng-tools5 dieharder

for preset in "${presets[@]}"; do
  case $preset in
    fuzz)
      stage "installing clang and libFuzzer"
      scripts/install-packages.sh clang libclang-rt-14-dev ;;
    windows)
      stage "installing MinGW-w64, GoogleTest's sources and Wine"
      scripts/install-packages.sh g++-mingw-w64-x86-64-posix googletest wine wine64 python3-pefile ;;
  esac
  stage "$preset: configure"
  cmake --preset "$preset" >/dev/null
  stage "$preset: build"
  cmake --build --preset "$preset"
  stage "$preset: test"
  ctest --preset "$preset"
  if [ "$preset" = release ]; then
    stage "release: the passwords through rngtest and dieharder"
    python3 tests/battery.py build/release/quorvane build/release/tests/quorvane_recover_bits
  fi
done
stage "every preset passed: ${presets[*]}"
