#!/usr/bin/env bash
# The reviewer's tools, each fatal on a finding; run by scripts/test.sh
# first, and on its own after the packages are in (scripts/test.sh installs
# them):
#   includes      every #include "…" of the program's parts against the
#                 table in ARCHITECTURE.md (scripts/check_includes.py)
#   format        every C++ file as clang-format writes it (.clang-format);
#                 QUORVANE_SKIP_FORMAT_CHECK=1 skips this check alone
#   clang-tidy    every file the Linux builds compile (.clang-tidy), from the
#                 lint preset's compile_commands.json
# To format the tree: git ls-files '*.cpp' '*.h' | xargs clang-format -i
# Usage: scripts/lint.sh [--no-tidy | --tidy-only]   (scripts/test.sh runs
# the first two checks, then clang-tidy on its own beside the builds)
set -euo pipefail
cd "$(dirname "$0")/.."

stage() { printf '\n== lint: %s\n' "$*"; }

includes_and_format() {
  stage "includes against ARCHITECTURE.md"
  python3 scripts/check_includes.py

  if [ "${QUORVANE_SKIP_FORMAT_CHECK:-0}" = 1 ]; then
    stage "format: skipped (QUORVANE_SKIP_FORMAT_CHECK=1)"
  else
    stage "format (clang-format $(clang-format --version | grep -o '[0-9][0-9.]*' | head -1))"
    if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
      echo "lint: files differ from .clang-format's style; format them with" >&2
      echo "  git ls-files '*.cpp' '*.h' | xargs clang-format -i" >&2
      exit 1
    fi
  fi
}

tidy() {
  stage "clang-tidy: configure"
  cmake --preset lint
  stage "clang-tidy (two files at a time)"
  # Every file but the Windows ones; the _dispatch_other kernels' dispatch, which
  # this processor's build leaves out, takes the flags of its neighbours.
  if ! git ls-files -z '*.cpp' | grep -zv '_windows' |
      xargs -0 -P 2 -n 4 clang-tidy -p build/lint --quiet 2> >(grep -vE '^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter=|^Use -system-headers' >&2); then
    echo "lint: clang-tidy found the above (.clang-tidy)" >&2
    exit 1
  fi
}

case "${1:-}" in
  "") includes_and_format; tidy ;;
  --no-tidy) includes_and_format ;;
  --tidy-only) tidy ;;
  *) echo "usage: scripts/lint.sh [--no-tidy | --tidy-only]" >&2; exit 2 ;;
esac
stage "passed"
