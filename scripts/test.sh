#!/usr/bin/env bash
# Set up, build with sanitizers and warnings as errors, and run every test;
# then run every fuzz target for a short, bounded time on its seed corpus;
# then check the code style.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci

scripts/fuzz_smoke.sh

# Code style, a step of its own so that a style finding is told apart from a
# failing test: clang-format over every tracked C++ file, clang-tidy over the
# sources in parallel within a time budget (scripts/check_style.sh).
scripts/check_style.sh build/ci
