#!/usr/bin/env bash
# Fuzzes for a while from a copy of the seed corpus and reports how many
# inputs ran. Fails only on a finding (a crash, a property violated, a
# timeout or running out of memory), never on a rate.
# Usage: fuzz-for.sh FUZZER SEED-CORPUS WORK-CORPUS SECONDS
set -euo pipefail
fuzzer=$1 seeds=$2 corpus=$3 seconds=$4
rm -rf "$corpus" && cp -r "$seeds" "$corpus"
log=$corpus.log
if ! (cd "$(dirname "$corpus")" && "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$corpus" 2>"$log"); then
  tail -n 40 "$log"
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log"
