#!/usr/bin/env bash
# The fuzzing step of CI: builds the libFuzzer targets (the `fuzz` preset,
# clang) and runs each one on its seed corpus, so a reader that crashes on its
# own seeds, or on what a short run of mutations finds, fails the run. New
# inputs go to a scratch folder, never into the repository; the input of a
# crash is printed and kept in the build folder.
#
#   scripts/fuzz_smoke.sh [TARGET...]                  CI: a fixed count of inputs
#   scripts/fuzz_smoke.sh SECONDS [TARGET...]          hunting: a time per target
#
# CI runs each target for the count of inputs fuzz/smoke_runs.txt gives it,
# with seed 1: libFuzzer then tries the same inputs in the same order on every
# machine, fast or slow, so a clean run here vouches for CI's. (A time limit
# made CI's run depend on its machine's speed: a faster machine went past what
# had been tried here and found what no run here had.) The checkout's path is
# part of the binaries (the sanitizers' messages name the source files), and a
# path of another length moves what the fuzzer compares: to vouch for CI's
# run, run this in a clone at the path CI builds in.
# Hunting: FUZZ_SEED=0 FUZZ_JOBS=3 scripts/fuzz_smoke.sh 600 (a fresh seed,
# at most FUZZ_JOBS at once); a find there becomes a test and a fix.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
jobs=${FUZZ_JOBS:-1}
build=${FUZZ_BUILD_DIR:-build/fuzz}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*/CMakeLists.txt; do targets+=("$(basename "$(dirname "$f")")"); done
fi

echo "== fuzz: building ${#targets[@]} targets (preset fuzz, $build)"
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

# Each target runs with an emptied environment and without address
# randomisation. The fuzzer steers by the values the code compares, addresses
# among them, and by stack depths: with randomised addresses two runs with one
# seed part ways within a second, and the environment lies on the stack, so a
# checkout at another path (PWD) moves every stack address.
fixed=(env -i "PATH=$PATH")
if setarch "$(uname -m)" -R true 2>/dev/null; then
  fixed+=(setarch "$(uname -m)" -R)
else
  echo "== fuzz: cannot turn address randomisation off here; runs may differ from CI's"
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kb-fuzz-smoke.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The inputs a target gets in CI: its line in fuzz/smoke_runs.txt.
runs_of() {
  local n
  n=$(awk -v t="$1" '$1 == t { print $2 }' fuzz/smoke_runs.txt)
  if [ -z "$n" ]; then
    echo "fuzz: $1 has no line in fuzz/smoke_runs.txt" >&2
    exit 1
  fi
  echo "$n"
}

run_one() {
  local t=$1 dir="$scratch/$1" started=$SECONDS
  mkdir -p "$dir/new" "$dir/crash"
  local dict=() d
  for d in fuzz/"$t"/*.dict; do [ -e "$d" ] && dict=(-dict="$d"); done
  # fuzz/<target>/options: flags of its own, one a line, each with the reason
  # in the target's CMakeLists.txt.
  [ -f "fuzz/$t/options" ] && while read -r o; do dict+=("$o"); done <"fuzz/$t/options"
  # -timeout: one input taking longer is a hang; -rss_limit_mb: a runaway allocation.
  # -seed: the same mutations in the same order on every run (FUZZ_SEED=0
  # picks a fresh seed, for hunting). The seeds go in by name, sorted: read
  # as a folder they would come in the file system's order, which differs
  # between checkouts, and that order steers what is tried after them.
  local seeds
  seeds=$(find "fuzz/$t/corpus" -type f | LC_ALL=C sort | paste -sd, -)
  local budget
  if [ -n "$seconds" ]; then
    budget=(-max_total_time="$seconds")
  else
    # The count is what is checked; the time is only a guard for a machine
    # far slower than ours (stopping early tries a prefix of the same inputs).
    budget=(-runs="$(runs_of "$t")" -max_total_time=300)
  fi
  # -reload=0: by default the corpus folder is re-read every few seconds, a
  # step that depends on the clock.
  if "${fixed[@]}" "$build/fuzz/$t/fuzz_$t" -seed="${FUZZ_SEED:-1}" "${budget[@]}" -reload=0 \
      -timeout=20 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$dir/crash/" "${dict[@]}" \
      -seed_inputs="$seeds" "$dir/new" >"$dir/log" 2>&1; then
    local execs
    execs=$(grep -m1 'stat::number_of_executed_units' "$dir/log" | awk '{print $2}')
    echo "fuzz: $t: ${execs:-?} runs in $((SECONDS - started))s, no crash ($(grep -E '^#[0-9]+' "$dir/log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+'))"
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

if [ -n "$seconds" ]; then
  echo "== fuzz: ${seconds}s per target, seed ${FUZZ_SEED:-1}, $jobs at a time"
else
  for t in "${targets[@]}"; do runs_of "$t" >/dev/null; done
  echo "== fuzz: each target's count of inputs (fuzz/smoke_runs.txt), seed ${FUZZ_SEED:-1}, $jobs at a time"
fi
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
