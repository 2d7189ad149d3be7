#!/usr/bin/env bash
# Set up, build the release game and play it. Without a display it runs the
# headless demo instead and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target kerbside
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the headless demo (kerbside --headless --demo)."
  exec build/release/app/kerbside --headless --demo "$@"
fi
exec build/release/app/kerbside "$@"
