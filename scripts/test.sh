#!/usr/bin/env bash
# Set up, build with sanitizers and warnings as errors, and run every test;
# then run every fuzz target for a short, bounded time on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci

scripts/fuzz_smoke.sh
