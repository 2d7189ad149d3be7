#!/bin/bash
# Frame rates of the window on the screens the low-end targets name: the
# night level with its traffic driven by the autopilot, the menu and the
# garage, at 1280x720 under Xvfb, at the quality the device check picks (the
# run starts from the first scene, as a player's does; --scene would skip the
# check and keep the highest quality).
#
# usage: bench/render/frame_rates.sh [-c CORES] [-n ROUNDS] [-s SECONDS] BINARY [BINARY2]
#   CORES    the processors the game may use (taskset list, default 12,13)
#   ROUNDS   runs of each screen per binary (default 3)
#   SECONDS  length of a run (default 30; the splash and loading take the first 12 or so)
# With two binaries the runs alternate (A, B, A, B, ...) so a change in the
# machine's load falls on both alike. Each run's line is the window's own
# summary (median frame time after its warm-up); the last lines are the
# medians of those medians.
#
# What must stay true: every run starts from the same stored settings (the
# privacy notice answered once, nothing else), so runs differ only in the
# binary and the machine's load; nothing is left behind outside the temporary
# folder.
set -euo pipefail

cores=12,13
rounds=3
seconds=30
while getopts "c:n:s:" opt; do
    case $opt in
        c) cores=$OPTARG ;;
        n) rounds=$OPTARG ;;
        s) seconds=$OPTARG ;;
        *) sed -n '2,20p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -lt 1 ]; then
    sed -n '2,20p' "$0"
    exit 2
fi
bins=("$@")
for b in "${bins[@]}"; do
    [ -x "$b" ] || { echo "not an executable: $b" >&2; exit 2; }
done
content=$(cd "$(dirname "$0")/../.." && pwd)/content
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stored settings every run starts from: the privacy notice answered.
cat >"$work/agree.json" <<'EOF'
{"actions": [
  {"at": 0.5, "do": "wait", "path": "Canvas/PrivacyPolicy/Window/PrivacyYes", "for": 30},
  {"at": 0.5, "do": "call", "path": "Canvas/PrivacyPolicy/Window/PrivacyYes", "op": "Press"}
]}
EOF
# The garage: its button pressed once the menu is up (the splash and the
# interface's preparation take about twelve seconds).
cat >"$work/garage.json" <<'EOF'
{"actions": [
  {"at": 14.0, "do": "call", "path": "Canvas/MainMenu/Buttons/Vehicles", "op": "Press"}
]}
EOF
mkdir "$work/seed"
"${bins[0]}" --headless --content "$content" --data-dir "$work/seed" --seconds 4 --ads nofill \
    --script "$work/agree.json" >"$work/seed.log" 2>&1 || true

run() {  # binary screen -> the median frame time in ms
    local bin=$1 screen=$2 data
    data=$(mktemp -d "$work/data.XXXX")
    cp -r "$work/seed/." "$data/"
    local args=()
    case $screen in
        night) args=(--play 0:2 --autopilot) ;;
        menu) args=() ;;
        garage) args=(--script "$work/garage.json") ;;
    esac
    xvfb-run -a -s "-screen 0 1280x720x24" taskset -c "$cores" "$bin" --content "$content" \
        --data-dir "$data" --fps --seconds "$seconds" --ads nofill "${args[@]}" \
        >"$data.log" 2>&1 || true
    rm -rf "$data"
    grep -o "median [0-9.]* ms" "$data.log" | tail -1 | cut -d' ' -f2
}

declare -A results
for screen in night menu garage; do
    for ((r = 1; r <= rounds; ++r)); do
        for i in "${!bins[@]}"; do
            ms=$(run "${bins[$i]}" "$screen")
            echo "$screen binary $((i + 1)) run $r: ${ms:-no summary} ms"
            results[$screen,$i]+="${ms:-} "
        done
    done
done
for screen in night menu garage; do
    for i in "${!bins[@]}"; do
        python3 - "$screen" "$((i + 1))" "$cores" ${results[$screen,$i]} <<'EOF'
import statistics, sys
screen, binary, cores, *ms = sys.argv[1:]
ms = [float(m) for m in ms]
if ms:
    m = statistics.median(ms)
    print(f"{screen:7s} binary {binary} on cores {cores}: median {m:.2f} ms ({1000 / m:.1f} fps) of {len(ms)} runs")
else:
    print(f"{screen:7s} binary {binary} on cores {cores}: no run gave a summary")
EOF
    done
done
