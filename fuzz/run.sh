#!/usr/bin/env bash
# Runs every fuzz program in FOLDER (fuzz_<name>, built by `make fuzz`) for SECONDS each, on a copy of
# its seed corpus and its saved failures, so the repository's corpus stays small. A failing input is
# copied into fuzz/regressions/<name>/ for `make test` to replay, and the run fails. The mutations
# follow a fixed seed (FUZZ_SEED, default 1), so a run repeats an earlier run's first steps: a longer run
# that passed vouches for every shorter one with the same seed, and CI runs a checked prefix. Give
# FUZZ_SEED=0 for a fresh random seed when hunting.
# Usage: fuzz/run.sh FOLDER SECONDS [NAME...]
set -euo pipefail
bin=$1
seconds=$2
shift 2
seed=${FUZZ_SEED:-1}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/corvo-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in "$here"/targets/*.cpp; do names+=("$(basename "$f" .cpp)"); done
fi

failed=()
for name in "${names[@]}"; do
  corpus=$work/$name
  mkdir -p "$corpus" "$work/$name-crash"
  cp "$here/corpus/$name"/* "$here/regressions/$name"/* "$corpus"/ 2>/dev/null || true
  echo "== fuzz_$name for ${seconds}s"
  start=$(date +%s)
  if ! "$bin/fuzz_$name" -seed="$seed" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/$name-crash/" "$corpus" >"$work/$name.log" 2>&1; then
    failed+=("$name")
    tail -40 "$work/$name.log"
    mkdir -p "$here/regressions/$name"
    for a in "$work/$name-crash"/*; do
      [ -f "$a" ] || continue
      keep=$here/regressions/$name/$(basename "$a")
      cp "$a" "$keep"
      echo "kept the failing input as $keep"
    done
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$work/$name.log" | tail -1 || true
  echo "   $(( $(date +%s) - start ))s"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
