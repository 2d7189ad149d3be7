#!/usr/bin/env bash
# Kills the game while it saves, and runs it with files that cannot grow (as on
# a full disk), round after round, and checks after every round that the stored
# progress is whole: the record of the round before or the one of this round,
# never a mix, never damaged, never lost. No root needed: a full disk is a
# per-file size limit (ulimit -f, with the signal it raises ignored, so writes
# fail the way they do on a full disk).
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

# Each round stores a record of its own as the game starts (a committed write
# of a new text), and then the game saves it again in every frame the back key
# is held (from its splash on).
cat >"$work/saving.json" <<'JSON'
{"actions": [{"at": 0.0, "do": "press", "button": "Back"}, {"at": 1000000, "do": "quit"}]}
JSON
cat >"$work/short.json" <<'JSON'
{"actions": [{"at": 0.0, "do": "press", "button": "Back"}, {"at": 0.5, "do": "quit"}]}
JSON

# Progress worth keeping, different in every round: levels, stars, buses, coins.
record() {
  python3 - "$1" "$work/record.json" <<'PY'
import json, sys
n = int(sys.argv[1])
d = json.load(open("content/data/default_prefs.json"))["prefs"]
d["goldCoins"] = 10000 + n
d["playerName"] = "driver" * (n % 40)
for m in d["gamedata"]:
    k = len(m["levelUnlocked"])
    m["levelUnlocked"] = [i <= n % k for i in range(k)]
    m["levelstar"] = [3 if i <= n % k else 0 for i in range(k)]
    m["modeunlocked"] = True
d["vehiclesUnlocked"] = [True] * len(d["vehiclesUnlocked"])
open(sys.argv[2], "w").write(json.dumps(d))
keep = ("goldCoins", "playerName", "gamedata", "vehiclesUnlocked")
print(json.dumps({k: d[k] for k in keep}, sort_keys=True))
PY
}

# The stored record as the game reads it at its next start: the progress in it,
# in a form to compare.
stored() {
  "$bin" --headless --data-dir "$data" --seconds 0.05 --dump-settings 2>&1 | tail -n 1 |
    python3 -c 'import json,sys
d = json.loads(sys.stdin.read())
if "Prefs.setAside" in d: print("set aside: " + d["Prefs.setAside"][:80]); sys.exit()
p = d.get("Prefs")
keep = ("goldCoins", "playerName", "gamedata", "vehiclesUnlocked")
print(json.dumps({k: json.loads(p).get(k) for k in keep}, sort_keys=True) if p else "<none>")'
  if ls "$data" | grep -q damaged; then echo "damaged file"; fi
}

# Round 0: a record stored and read back.
previous=$(record 0)
"$bin" --headless --data-dir "$data" --set "Prefs=string:@$work/record.json" \
  --script "$work/short.json" --dt 0.02 >"$work/first.log" 2>&1
[ "$(stored)" = "$previous" ] || { echo "save_trials: the first record was not stored"; exit 1; }

# After a round: the record before it or its own, whole.
check() {
  local what=$1 current=$2 got
  got=$(stored)
  if [ "$got" != "$previous" ] && [ "$got" != "$current" ]; then
    echo "save_trials: $what: the stored record is neither the last one nor the new one"
    echo "  got: ${got:0:300}"
    exit 1
  fi
  [ "$got" = "$current" ] && kept_new=$((kept_new + 1))
  previous=$got
}

kept_new=0
for ((i = 1; i <= kills; i++)); do
  current=$(record "$i")
  "$bin" --headless --data-dir "$data" --set "Prefs=string:@$work/record.json" \
    --script "$work/saving.json" --dt 0.02 >"$work/run.log" 2>&1 &
  pid=$!
  # A different moment each round: from the first writes at start to the saves after.
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.01 + (r % 1500) / 1000 }')"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check "kill $i" "$current"
done
echo "save_trials: $kills kills while saving ($kept_new had the new record stored), nothing lost or damaged"

db=$data/settings.sqlite3
refused=0
kept_new=0
for ((i = 1; i <= fulls; i++)); do
  current=$(record $((1000 + i)))
  # From 4 to 40 KiB of room in any file, a different amount each round: below
  # the database's shared-memory index (32 KiB) nothing can be written at all,
  # above it the new record may or may not fit in the log.
  room=$(( 4 + (i % 10) * 4 ))
  set +e
  ( trap '' XFSZ; ulimit -f "$room"; exec "$bin" --headless --data-dir "$data" \
      --set "Prefs=string:@$work/record.json" --script "$work/short.json" --dt 0.02 ) \
    >"$work/full.log" 2>&1
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    echo "save_trials: full disk $i: the game stopped with status $status"
    tail -n 20 "$work/full.log"
    exit 1
  fi
  grep -qE "Could not store|failed|cannot be written" "$work/full.log" && refused=$((refused + 1))
  check "full disk $i" "$current"
done
echo "save_trials: $fulls runs on a full disk ($refused with writes refused, $kept_new had the new record stored), nothing lost or damaged"
