#!/usr/bin/env bash
# The device link end to end: lumivex-cli drives the real serial port code
# against lumivex-sim on a pseudo-terminal.
set -u
CLI="$1"
SIM="$2"
work=$(mktemp -d)
sims=()
cleanup() {
    for p in "${sims[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
export LUMIVEX_HOME="$work/app"
fail=0
check() { # description, expected, actual
    if [ "$2" != "$3" ]; then echo "FAIL: $1"; echo "  expected: $2"; echo "  actual:   $3"; fail=1; fi
}

# wait_for SECONDS COMMAND...: polls until the command succeeds; false at the deadline.
# Frames reach a simulator's log a little after the tool has sent them.
wait_for() {
    local deadline=$((SECONDS + $1)); shift
    until "$@"; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.05
    done
}
# kinds LOG: the kinds of the frames logged so far, in order, on one line.
kinds() {
    python3 -c 'import json,sys; print(" ".join(json.loads(l)["kind"] for l in open(sys.argv[1]) if l.strip()))' "$1" 2>/dev/null
}
# logged LOG N [KIND]: at least N frames (of that kind) are logged.
logged() {
    local k; k=$(kinds "$1")
    if [ -n "${3:-}" ]; then
        [ "$(printf '%s\n' $k | grep -cx "$3")" -ge "$2" ]
    else
        [ "$(printf '%s\n' $k | grep -c .)" -ge "$2" ]
    fi
}

# start_sim NAME [SIM OPTIONS...]: starts a simulator and sets PTY.
start_sim() {
    local name="$1"; shift
    "$SIM" --log "$work/$name.jsonl" --state "$work/$name.state" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    sims+=($!)
    wait_for 10 test -s "$work/$name.out"
    PTY=$(head -1 "$work/$name.out")
    [ -e "$PTY" ] || { echo "FAIL: simulator $name gave no port"; exit 1; }
}

# A small session: a 0.5 s segment, a Supplemental Command segment, a 1.0 s segment.
"$CLI" new "$work/s.LX2" -n 3 >/dev/null
"$CLI" set "$work/s.LX2" 1 SegTime=0:00.5 >/dev/null
"$CLI" set "$work/s.LX2" 3 SegTime=0:01.0 >/dev/null
python3 - "$work/s.LX2" <<'PY'
import sys
p = sys.argv[1]
b = bytearray(open(p, 'rb').read())
r = 45
b[r + 26:r + 33] = b'SpclSeg'
b[r + 33:r + 45] = bytes([0xBF, 0xA9, 0, 0, 0, 0, 200, 0, 0, 0x61, 0, 0])
open(p, 'wb').write(bytes(b))
PY
before=$(md5sum <"$work/s.LX2")

# ---- a run arrives frame by frame, valid, in order, one per tick ----------------
start_sim run
out=$(timeout 20 "$CLI" run "$work/s.LX2" --port "$PTY" --no-repeat); rc=$?
check "run exits 0" 0 $rc
check "run prints the segments" "$(printf 'Running Segment -1\nRunning Segment -2\nRunning Segment -3')" "$out"
check "session file untouched by the run" "$before" "$(md5sum <"$work/s.LX2")"
wait_for 10 logged "$work/run.jsonl" 6; check "the run's frames all logged" 0 $?
python3 - "$work/run.jsonl" "$work/s.LX2" <<'PY' || fail=1
import json, sys
frames = [json.loads(l) for l in open(sys.argv[1])]
recs = open(sys.argv[2], 'rb').read()
codes = [list(recs[i * 45 + 33:i * 45 + 45]) for i in range(3)]
kinds = [f['kind'] for f in frames]
ok = True
def need(cond, what):
    global ok
    if not cond:
        print('FAIL:', what); ok = False
need(kinds == ['stop', 'run', 'run', 'run', 'stop', 'stop'], 'frame order %s' % kinds)
need(all(f['check'] is True for f in frames), 'every check word valid')
runs = [f for f in frames if f['kind'] == 'run']
if len(runs) == 3:
    first = list(codes[0]); first[9] |= 0x80      # the first record of the pass is marked
    need(runs[0]['payload'] == first, 'record 1 as prepared and marked: %s vs %s' % (runs[0]['payload'], first))
    need(runs[1]['payload'] == codes[1], 'the Supplemental record as stored')
    need(runs[2]['payload'] == codes[2], 'record 3 as prepared')
    t = [f['t'] for f in runs]
    need(450 <= t[1] - t[0] <= 700, 'segment 1 plays 0.5 s (%d ms)' % (t[1] - t[0]))
    need(5 <= t[2] - t[1] <= 150, 'the Supplemental record takes one tick (%d ms)' % (t[2] - t[1]))
gaps = [b['t'] - a['t'] for a, b in zip(frames, frames[1:])]
need(all(g >= 1 for g in gaps), 'never two frames in one tick: gaps %s' % gaps)
sys.exit(0 if ok else 1)
PY

# ---- Ctrl+C cancels a repeating run: Stop, port closed ---------------------------
start_sim cancel
timeout 20 "$CLI" run "$work/s.LX2" --port "$PTY" --delay 0 >"$work/cancel.txt" &
cli=$!
# Cancelled once it repeats: a second pass has begun.
wait_for 20 logged "$work/cancel.jsonl" 4 run; check "the run repeats" 0 $?
kill -INT $cli
wait $cli; rc=$?
check "cancelled run exits 130" 130 $rc
grep -q '^Cancelled$' "$work/cancel.txt"; check "cancel reported" 0 $?
last_is_stop() { [ "$(kinds "$work/cancel.jsonl" | awk '{print $NF}')" = stop ]; }
wait_for 10 last_is_stop
check "last frame after cancel is a Stop" stop "$(kinds "$work/cancel.jsonl" | awk '{print $NF}')"

# ---- Ctrl+C ends a watch without a time limit: the closing Stop, exit 130 ----------
start_sim watch
timeout 20 "$CLI" monitor --port "$PTY" >/dev/null &
cli=$!
sleep 1
kill -INT $cli
wait $cli; rc=$?
check "interrupted monitor exits 130" 130 $rc
sleep 0.2
check "last frame after the watch is a Stop" '"stop"' "$(tail -1 "$work/watch.jsonl" | python3 -c 'import json,sys; print(json.dumps(json.load(sys.stdin)["kind"]))')"

# ---- sensor frames reach the sensor view and are relayed when asked ---------------
cat >"$work/sensor.script" <<'S'
900 summed 1 258 7
20 summed 4 500
20 bad 2 999
20 summed 0 11
20 summed 3 33
20 summed 3 34
S
cat >"$work/plain.script" <<'S'
900 plain 4660
20 plain 1
20 plain 2
S
start_sim sensor --sensor-script "$work/sensor.script"
out=$(timeout 20 "$CLI" monitor --port "$PTY" --relay --seconds 2); rc=$?
check "monitor exits 0" 0 $rc
check "sensor view lines" "$(printf 'EDR 1: 258 (relayed)\nEDR 2: 500 (relayed)\nTemp 1: 11 (relayed)\nTemp 2: 33 (relayed)')" "$out"
wait_for 10 logged "$work/sensor.jsonl" 4 relay_summed
python3 - "$work/sensor.jsonl" <<'PY' || fail=1
import json, sys
frames = [json.loads(l) for l in open(sys.argv[1])]
relays = [f for f in frames if f['kind'].startswith('relay')]
def summed(ch, v1, v2=0):
    f = [0xA3, 0x9A, 35 + ch, v1 >> 8, v1 & 255, v2 >> 8, v2 & 255]
    s = sum(f)
    return f + [s >> 8, s & 255]
want = [summed(1, 258, 7), summed(4, 500), summed(0, 11), summed(3, 33)]
got = [f['payload'] for f in relays]
if got != want:
    print('FAIL: relayed frames', got); sys.exit(1)
PY
start_sim quiet --sensor-script "$work/plain.script"
out=$(timeout 20 "$CLI" monitor --port "$PTY" --seconds 2)
check "plain frames, low byte first" "$(printf 'EDR 1: 4660\nEDR 1: 1')" "$out"
sleep 0.2
check "no relay unless asked" 0 "$(grep -c relay "$work/quiet.jsonl")"

# ---- the special-segment sends ----------------------------------------------------
start_sim send
"$CLI" send-ss "$work/s.LX2" 2 --port "$PTY" --default >/dev/null; check "send-ss exits 0" 0 $?
"$CLI" send-ss "$work/s.LX2" 1 --port "$PTY" 2>/dev/null; check "send-ss of a regular segment is refused" 3 $?
wait_for 10 logged "$work/send.jsonl" 3
check "special values kept as default" "[191, 169, 0, 0, 0, 0, 200, 0, 0, 97, 0, 0]" \
  "$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["special_default"])' "$work/send.state")"
check "send-ss frames" "stop special_default stop" \
  "$(python3 -c 'import json,sys; print(" ".join(json.loads(l)["kind"] for l in open(sys.argv[1])))' "$work/send.jsonl")"

# ---- a port that cannot be opened says so -----------------------------------------
"$CLI" send-ss "$work/s.LX2" 2 --port "$work/no-such-port" 2>"$work/err"; rc=$?
check "unopenable port exits 2" 2 $rc
grep -q "ERROR!" "$work/err"; check "the port error is shown" 0 $?

exit $fail
