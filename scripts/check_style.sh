#!/usr/bin/env bash
# The code-style checks CI runs beside the tests:
#   1. clang-format: every tracked C++ file is formatted as .clang-format says
#      (nothing is rewritten; the files that differ are listed).
#   2. clang-tidy: the checks of .clang-tidy over every tracked source file of
#      the game, engine and front ends (tests, benchmarks and fuzz targets are
#      left to the compiler's warnings), in parallel, within a time budget.
# Usage: scripts/check_style.sh [build dir with compile_commands.json]
#   KB_TIDY_BUDGET  seconds clang-tidy may take in all (default 1200: about
#                   300 files at several seconds each, on a small machine)
#   KB_TIDY_JOBS    parallel clang-tidy processes (default: processors)
#   KB_TIDY=0       formatting only
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/ci}"
status=0

jobs="${KB_TIDY_JOBS:-$(nproc)}"
mapfile -t cxx < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc')
# A differing file is named on a line of its own (one short write, so the
# parallel checks never mix their lines).
mapfile -t unformatted < <(
    printf '%s\0' "${cxx[@]}" |
        xargs -0 -P "$jobs" -n 16 sh -c \
            'for f; do [ -f "$f" ] || continue
                 clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' _ |
        sort -u)
if [ "${#unformatted[@]}" -gt 0 ]; then
    echo "clang-format: ${#unformatted[@]} file(s) differ from .clang-format (run clang-format -i):"
    printf '  %s\n' "${unformatted[@]}"
    status=1
else
    echo "clang-format: ${#cxx[@]} files formatted"
fi

if [ "${KB_TIDY:-1}" = "0" ]; then exit "$status"; fi
if [ ! -f "$build/compile_commands.json" ]; then
    echo "clang-tidy: no $build/compile_commands.json (configure the build first)" >&2
    exit 1
fi
mapfile -t sources < <(git ls-files -- '*.cpp' ':!:tests/**' ':!:bench/**' ':!:fuzz/**')
budget="${KB_TIDY_BUDGET:-1200}"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
start=$SECONDS
# One file per process; a file whose checks fail prints its warnings.
set +e
printf '%s\n' "${sources[@]}" |
    timeout "$budget" xargs -P "$jobs" -n 1 \
        clang-tidy -p "$build" --quiet --warnings-as-errors='*' \
        --extra-arg=-Wno-unknown-warning-option >"$log" 2>&1
tidy=$?
set -e
if [ "$tidy" -eq 124 ]; then
    echo "clang-tidy: over its budget of ${budget} s (KB_TIDY_BUDGET); not finished" >&2
    status=1
elif [ "$tidy" -ne 0 ]; then
    grep -E "(warning|error):" "$log" | sort -u | head -200
    echo "clang-tidy: findings above (${#sources[@]} files, $((SECONDS - start)) s)"
    status=1
else
    echo "clang-tidy: ${#sources[@]} files clean in $((SECONDS - start)) s"
fi
exit "$status"
