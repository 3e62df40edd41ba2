#!/usr/bin/env bash
# Installs what the tests need, runs the lint stage, builds, and runs every
# test, one CMake preset after another (CMakePresets.json), with configure's
# output and compiler warnings shown, and warnings fatal:
#   lint      the includes against ARCHITECTURE.md and clang-format first;
#             clang-tidy then runs beside the stages below, at the lowest
#             priority, on the processor time they leave idle (the serial
#             tests, the fuzzing minute, Wine), and its verdict is collected
#             at the end, or at the next stage once it has failed (scripts/lint.sh;
#             QUORVANE_SKIP_FORMAT_CHECK=1 skips the format check alone)
#   release   the program, its unit and end-to-end tests, the Debian package,
#             and each mode's passwords through rngtest and dieharder (the
#             battery, which then runs beside the stages that follow); the
#             build also links the scalar kernels' twin from its objects
#   scalar    the twin's tests, in the release build: the scalar kernels
#             through the dispatch of processor families without vectorised
#             ones, with the unit tests and every end-to-end test but
#             tests/terminal_test.py's, without the package checks, the
#             benchmark, and the tables no kernel takes part in (the keys',
#             the arguments', the unloadable locales' texts)
#   sanitize  the release tests with AddressSanitizer and
#             UndefinedBehaviorSanitizer, without the package checks, the
#             benchmark's short form and the battery; the test classes that
#             read the program's memory, preload a library or limit its
#             memory skip themselves
#   fuzz      a minute of fuzzing whole menu sessions (clang, libFuzzer)
#   windows   the Windows program cross-built with MinGW-w64, its tests
#             under Wine, and its zip
# Each stage's time is shown as it ends, and all of them with the total at
# the end.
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

# Commands run beside the stages: each in a session of its own (ended with
# the script), at a niceness, its output in a log shown when it is
# collected. A session is a group of its own for the scheduler too
# (autogroup): the group takes the niceness, or it would weigh as much as
# the stages' whole session.
mkdir -p build/beside
declare -A beside_pid=() beside_started=() beside_title=()
beside_start() { # NAME TITLE NICENESS COMMAND...
  local name=$1
  beside_title[$name]=$2
  shift 2
  rm -f "build/beside/$name.status"
  setsid bash -c '{ echo "$3" >/proc/self/autogroup; } 2>/dev/null; nice -n "$3" "${@:4}" >"$1" 2>&1
                  echo $? "$(date +%s)" >"$2"' beside "build/beside/$name.log" "build/beside/$name.status" "$@" \
    </dev/null &
  beside_pid[$name]=$!
  beside_started[$name]=$(date +%s)
}
end_beside() {
  local name
  for name in "${!beside_pid[@]}"; do kill -- "-${beside_pid[$name]}" 2>/dev/null || true; done
}
show_times() {
  stage_end
  printf '\n== the stages'"'"' times\n'
  printf '%s\n' "${times[@]}"
  printf '%6d s  in all\n' "$(($(date +%s) - command_started))"
}
# On a failure, the times until then too.
on_exit() {
  local status=$?
  end_beside
  if [ "$status" != 0 ] && [ -n "${command_started:-}" ]; then show_times || true; fi
}
trap on_exit EXIT
# Fails the command now if a command beside has failed already.
beside_check() {
  local name
  for name in "${!beside_pid[@]}"; do
    if [ -s "build/beside/$name.status" ] && [ "$(cut -d' ' -f1 "build/beside/$name.status")" != 0 ]; then
      beside_collect "$name"
    fi
  done
}
beside_collect() { # NAME: waits for it, shows its output, and fails on its failure
  local name=$1 pid=${beside_pid[$1]} status ended seconds
  unset "beside_pid[$name]"
  stage "${beside_title[$name]}: its verdict (it started beside the stages at $(date -d "@${beside_started[$name]}" +%T))"
  # Nothing else waits now: what is left of it runs at the usual niceness,
  # where the user may lower it again.
  { echo 0 >"/proc/$pid/autogroup"; } 2>/dev/null || true
  renice -n 0 -g "$pid" >/dev/null 2>&1 || true
  wait "$pid" || true
  cat "build/beside/$name.log"
  read -r status ended <"build/beside/$name.status" || status=1 ended=$(date +%s)
  seconds=$((ended - ${beside_started[$name]}))
  printf -- '-- %s: %d s beside the stages\n' "${beside_title[$name]}" "$seconds"
  times+=("$(printf '%6d s  %s, beside the stages' "$seconds" "${beside_title[$name]}")")
  if [ "$status" != 0 ]; then
    printf '\n== FAILED: %s\n' "${beside_title[$name]}" >&2
    exit 1
  fi
}

times=()
stage_name=
stage_started=
command_started=$(date +%s)
stage_end() {
  if [ -n "$stage_name" ]; then
    local seconds=$(($(date +%s) - stage_started))
    printf -- '-- %d s\n' "$seconds"
    times+=("$(printf '%6d s  %s' "$seconds" "$stage_name")")
  fi
  stage_name=
}
stage() {
  stage_end
  beside_check
  stage_name=$*
  stage_started=$(date +%s)
  printf '\n== %s\n' "$*"
}

stage "installing what the native builds, the tests and the lint stage need"
scripts/install-packages.sh cmake make g++ libc6-dev libsodium-dev pkgconf xkcdpass libgtest-dev libbenchmark-dev pwgen python3 \
  time strace dpkg-dev lintian man-db git diffoscope-minimal locales rng-tools5 dieharder clang clang-format clang-tidy zsh fish

stage "lint: the includes and the format, then clang-tidy beside the stages"
scripts/lint.sh --no-tidy
beside_start clang-tidy "lint: clang-tidy" 19 scripts/lint.sh --tidy-only

battery=(python3 tests/battery.py build/release/quorvane build/release/tests/quorvane_recover_bits)
for preset in "${presets[@]}"; do
  case $preset in
    scalar)
      # The scalar twin is built with release; its tests only.
      stage "scalar: test (the twin in build/release)"
      ctest --preset scalar
      continue ;;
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
    # One pipeline at a time, mostly one processor busy: beside the rest.
    beside_start battery "release: the passwords through rngtest and dieharder" 0 "${battery[@]}"
  fi
done
beside_collect battery
beside_collect clang-tidy
show_times
printf '\n== every stage passed: lint %s\n' "${presets[*]}"
