#!/usr/bin/env bash
# The fuzzing step of CI: builds the libFuzzer targets (the `fuzz` preset,
# clang) and runs each one for a short, bounded time on its seed corpus, so a
# reader that crashes on its own seeds, or on what a few seconds of mutation
# find, fails the run. New inputs go to a scratch folder, never into the
# repository; the input of a crash is printed and kept in the build folder.
#
#   scripts/fuzz_smoke.sh [SECONDS_PER_TARGET] [TARGET...]
#
# Longer runs: FUZZ_JOBS=3 scripts/fuzz_smoke.sh 600 (at most FUZZ_JOBS at once).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
shift || true
jobs=${FUZZ_JOBS:-1}
build=${FUZZ_BUILD_DIR:-build/fuzz}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*/CMakeLists.txt; do targets+=("$(basename "$(dirname "$f")")"); done
fi

echo "== fuzz: building ${#targets[@]} targets (preset fuzz, $build)"
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kb-fuzz-smoke.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

run_one() {
  local t=$1 dir="$scratch/$1"
  mkdir -p "$dir/new" "$dir/crash"
  local dict=() d
  for d in fuzz/"$t"/*.dict; do [ -e "$d" ] && dict=(-dict="$d"); done
  # fuzz/<target>/options: flags of its own, one a line, each with the reason
  # in the target's CMakeLists.txt.
  [ -f "fuzz/$t/options" ] && while read -r o; do dict+=("$o"); done <"fuzz/$t/options"
  # -timeout: one input taking longer is a hang; -rss_limit_mb: a runaway allocation.
  # -seed: the same mutations in the same order on every run, so a short run
  # is the start of a longer one and a clean local run of N seconds vouches
  # for CI's shorter one (FUZZ_SEED=0 picks a fresh seed, for hunting).
  if "$build/fuzz/$t/fuzz_$t" -seed="${FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$dir/crash/" "${dict[@]}" \
      "$dir/new" "fuzz/$t/corpus" >"$dir/log" 2>&1; then
    local execs
    execs=$(grep -m1 'stat::number_of_executed_units' "$dir/log" | awk '{print $2}')
    echo "fuzz: $t: ${execs:-?} runs in ${seconds}s, no crash"
  else
    echo "fuzz: $t: FAILED"
    tail -n 60 "$dir/log"
    mkdir -p "$build/fuzz-artifacts/$t"
    for a in "$dir"/crash/*; do
      [ -e "$a" ] || continue
      cp "$a" "$build/fuzz-artifacts/$t/"
      echo "input (kept as $build/fuzz-artifacts/$t/$(basename "$a")):"
      od -c "$a" | head -n 20
    done
    return 1
  fi
}

echo "== fuzz: ${seconds}s per target, $jobs at a time"
failed=0
pids=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
if [ "$failed" -ne 0 ]; then
  echo "== fuzz: a target failed"
  exit 1
fi
echo "== fuzz: every target ran clean"
