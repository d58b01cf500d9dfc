#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build on a scratch copy of the corpus the repository keeps.
#   scripts/fuzz.sh BUILD_DIR smoke        each target for a few seconds (make test)
#   scripts/fuzz.sh BUILD_DIR long [RUNS]  each target to RUNS executions (default 10 M), capped in time
# Prints one line per target with its executions; exits non-zero when a target finds a fault.
set -euo pipefail
build="$(cd "$1" && pwd)"
mode="${2:-smoke}"
runs="${3:-10000000}"
root="$(cd "$(dirname "$0")/.." && pwd)"
scratch="$(mktemp -d /tmp/bf-fuzz-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

# Libraries' one-time allocations are not the targets' leaks.
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
status=0
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="$scratch/$name"
  mkdir -p "$corpus"
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$corpus/"
  if [ "$mode" = smoke ]; then
    limits=(-max_total_time="${BF_FUZZ_SECONDS:-4}")
  else
    limits=(-runs="$runs" -max_total_time="${BF_FUZZ_MAX_SECONDS:-1800}")
  fi
  log="$scratch/$name.log"
  if (cd "$scratch" && "$target" "${limits[@]}" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
        "$corpus" >"$log" 2>&1); then
    execs="$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')"
    echo "$name: ${execs:-?} executions, no fault"
  else
    echo "$name: FAULT" >&2
    tail -40 "$log" >&2
    status=1
  fi
done
exit $status
