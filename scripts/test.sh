#!/usr/bin/env bash
# Set up, build with sanitizers and warnings as errors, and run every test
# (the level table on an optimised build of its own); then run every fuzz
# target for a short, bounded time on its seed corpus; then check the code
# style.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci

# The level table (the autopilot through all 25 levels, one after another) on
# an optimised build: it checks the career's rules, which the sanitizers do
# not add to, and under them it is slower than the rest of the suite together.
cmake --preset career >/dev/null
cmake --build --preset career
ctest --preset career

scripts/fuzz_smoke.sh

# Code style, a step of its own so that a style finding is told apart from a
# failing test: clang-format over every tracked C++ file, clang-tidy over the
# sources in parallel within a time budget (scripts/check_style.sh).
scripts/check_style.sh build/ci
