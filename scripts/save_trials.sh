#!/usr/bin/env bash
# Kills the game in the middle of saving, and runs it with files that cannot
# grow (as on a full disk), over and over, and checks after every round that
# the stored progress is whole and unchanged: nothing lost, nothing damaged.
# No root needed: a full disk is a per-file size limit (ulimit -f, with the
# signal it raises ignored, so writes fail the way they do on a full disk).
#
#   scripts/save_trials.sh [KILL_ROUNDS] [FULL_DISK_ROUNDS]
#
# KERBSIDE names the game binary (default: the ci, then the release build).
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-40}
fulls=${2:-20}
bin=${KERBSIDE:-}
for b in build/ci/app/kerbside build/release/app/kerbside; do
  [ -z "$bin" ] && [ -x "$b" ] && bin=$b
done
[ -x "$bin" ] || { echo "save_trials: no game binary (set KERBSIDE)"; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kb-save-trials.XXXXXX")
trap 'rm -rf "$work"' EXIT
data=$work/data
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

# Holding the back key saves the record in every frame; a tiny frame step
# makes that hundreds of saves a second.
cat >"$work/saving.json" <<'JSON'
{"actions": [{"at": 0.0, "do": "press", "button": "Back"}, {"at": 1000000, "do": "quit"}]}
JSON
cat >"$work/short.json" <<'JSON'
{"actions": [{"at": 0.0, "do": "press", "button": "Back"}, {"at": 0.3, "do": "quit"}]}
JSON

# Progress worth keeping: the default record with levels, stars, buses and coins earned.
python3 - "$work/earned.json" <<'PY'
import json, sys
d = json.load(open("content/data/default_prefs.json"))["prefs"]
d["goldCoins"] = 98765
for m in d["gamedata"]:
    n = len(m["levelUnlocked"])
    m["levelUnlocked"] = [i < max(1, n // 2) for i in range(n)]
    m["levelstar"] = [3 if i < n // 2 else 0 for i in range(n)]
    m["modeunlocked"] = True
d["vehiclesUnlocked"] = [True] * len(d["vehiclesUnlocked"])
open(sys.argv[1], "w").write(json.dumps(d))
PY

# The stored settings as the game reads them at its next start.
stored() {
  "$bin" --headless --data-dir "$data" --seconds 0.05 --dump-settings 2>&1 | tail -n 1
}
prefs_of() {
  python3 -c 'import json,sys; d=json.loads(sys.stdin.read()); print(d.get("Prefs","<none>")); print("aside" if "Prefs.setAside" in d else "")'
}

"$bin" --headless --data-dir "$data" --set "Prefs=string:@$work/earned.json" \
  --script "$work/short.json" --dt 0.01 >"$work/first.log" 2>&1
expected=$(stored | prefs_of)
case "$expected" in *'"goldCoins":98765'*) ;; *) echo "save_trials: the record was not stored"; exit 1 ;; esac

check() {
  local what=$1 got
  got=$(stored | prefs_of)
  if [ "$got" != "$expected" ]; then
    echo "save_trials: $what: the stored record changed"
    echo "  expected: $expected"
    echo "  got:      $got"
    exit 1
  fi
}

for ((i = 1; i <= kills; i++)); do
  "$bin" --headless --data-dir "$data" --script "$work/saving.json" --dt 0.001 \
    >"$work/run.log" 2>&1 &
  pid=$!
  # A different moment of the save each round: 0.2 s to 2 s after the start.
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.2 + (r % 1800) / 1000 }')"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check "kill $i"
done
echo "save_trials: $kills kills during saves, nothing lost"

db=$data/settings.sqlite3
for ((i = 1; i <= fulls; i++)); do
  # Room for a few more KiB in any file, then every write fails.
  room=$(( ($(stat -c %s "$db") + 1023) / 1024 + (i % 8) ))
  set +e
  ( trap '' XFSZ; ulimit -f "$room"; exec "$bin" --headless --data-dir "$data" \
      --script "$work/short.json" --dt 0.001 ) 2>&1 | tail -n 5 >"$work/full.log"
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    echo "save_trials: full disk $i: the game stopped with status $status"
    cat "$work/full.log"
    exit 1
  fi
  check "full disk $i"
done
echo "save_trials: $fulls runs on a full disk, nothing lost"
