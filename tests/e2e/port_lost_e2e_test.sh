#!/usr/bin/env bash
# The device going away, and the user stopping, while lumivex-cli talks to
# lumivex-sim: every command ends within seconds with a non-zero exit and
# says why; and the sensor relay tells the frames it sent from those it
# dropped.
set -u
CLI="$1"
SIM="$2"
work=$(mktemp -d)
sims=()
clis=()
cleanup() {
    for p in "${clis[@]}" "${sims[@]}"; do kill -KILL "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
export LUMIVEX_HOME="$work/app"
cd "$work"
fail=0
check() { # description, expected, actual
    if [ "$2" != "$3" ]; then echo "FAIL: $1"; echo "  expected: $2"; echo "  actual:   $3"; fail=1; fi
}

# start_sim NAME [SIM OPTIONS...]: starts a simulator, sets PTY and SIM_PID.
start_sim() {
    local name="$1"; shift
    "$SIM" --log "$name.jsonl" --state "$name.state" "$@" >"$name.out" 2>"$name.err" &
    SIM_PID=$!
    sims+=($SIM_PID)
    for _ in $(seq 100); do [ -s "$name.out" ] && break; sleep 0.05; done
    PTY=$(head -1 "$name.out")
    [ -e "$PTY" ] || { echo "FAIL: simulator $name gave no port"; exit 1; }
}

# wait_for FILE-PATTERN SECONDS: until the frame log holds a line matching.
wait_for_frame() {
    for _ in $(seq $(($2 * 20))); do grep -q "$1" "$3" 2>/dev/null && return 0; sleep 0.05; done
    return 1
}

# ends_within PID SECONDS: waits for the command to end; sets RC and TOOK_MS.
# A command still running at the deadline is killed and fails the check.
ends_within() {
    local pid=$1 limit=$2 start now
    start=$(date +%s%N)
    while kill -0 "$pid" 2>/dev/null; do
        now=$(date +%s%N)
        if [ $(( (now - start) / 1000000 )) -gt $((limit * 1000)) ]; then
            kill -KILL "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
            RC=timeout
            return 1
        fi
        sleep 0.02
    done
    wait "$pid"; RC=$?
    TOOK_MS=$(( ($(date +%s%N) - start) / 1000000 ))
    return 0
}

# Six sessions of 100 records: 113 data packets, several seconds at rate 3.
"$CLI" new a.LX2 -n 100 >/dev/null
for i in 1 2 3 4 5 6; do cp a.LX2 s$i.LX2; done
"$CLI" album Big.LA2 --add s1.LX2 s2.LX2 s3.LX2 s4.LX2 s5.LX2 s6.LX2 >/dev/null
# A session whose first segment plays 30 s.
"$CLI" new r.LX2 -n 2 >/dev/null
"$CLI" set r.LX2 1 SegTime=0:30.0 >/dev/null

# ---- the simulator ends 2 s into an album upload --------------------------------
start_sim up --baud 19200
"$CLI" upload-sessions Big.LA2 --area primary --port "$PTY" --rate 3 >up.cli.out 2>up.cli.err &
cli=$!; clis+=($cli)
wait_for_frame '"data"' 10 up.jsonl || { echo "FAIL: the upload never started"; fail=1; }
sleep 2
kill "$SIM_PID"; wait "$SIM_PID" 2>/dev/null
ends_within $cli 10
check "upload ends when the device goes (exit)" 2 "$RC"
grep -q "UPLOAD TERMINATED!" up.cli.err || { echo "FAIL: upload: no UPLOAD TERMINATED!: $(cat up.cli.err)"; fail=1; }
grep -qF "$PTY" up.cli.err || { echo "FAIL: upload: the port is not named: $(cat up.cli.err)"; fail=1; }
grep -q '"end"' up.jsonl && { echo "FAIL: upload: the device got an End"; fail=1; }
echo "upload: ended ${TOOK_MS:-?} ms after the simulator"

# ---- the simulator ends during a real-time run ----------------------------------
start_sim run
"$CLI" run r.LX2 --port "$PTY" --no-repeat >run.cli.out 2>run.cli.err &
cli=$!; clis+=($cli)
wait_for_frame '"run"' 10 run.jsonl || { echo "FAIL: the run never started"; fail=1; }
sleep 0.5
kill "$SIM_PID"; wait "$SIM_PID" 2>/dev/null
ends_within $cli 10
check "run ends when the device goes (exit)" 2 "$RC"
grep -q "ERROR!" run.cli.err || { echo "FAIL: run: no message: $(cat run.cli.err)"; fail=1; }
grep -qF "$PTY" run.cli.err || { echo "FAIL: run: the port is not named: $(cat run.cli.err)"; fail=1; }
[ -e app/Segs2Run.tmp ] && { echo "FAIL: run: the run file was left behind"; fail=1; }
echo "run: ended ${TOOK_MS:-?} ms after the simulator"

# ---- Ctrl+C and SIGTERM stop an upload ------------------------------------------
for sig in INT TERM; do
    start_sim "stop$sig" --baud 19200
    "$CLI" upload-sessions Big.LA2 --area primary --port "$PTY" --rate 3 >stop.out 2>stop.err &
    cli=$!; clis+=($cli)
    wait_for_frame '"data"' 10 "stop$sig.jsonl" || { echo "FAIL: SIG$sig: the upload never started"; fail=1; }
    kill -$sig $cli
    ends_within $cli 5
    check "SIG$sig stops the upload (exit)" 130 "$RC"
    grep -q "The upload was stopped." stop.err || { echo "FAIL: SIG$sig: not reported: $(cat stop.err)"; fail=1; }
    sleep 0.3
    grep -q '"end"' "stop$sig.jsonl" && { echo "FAIL: SIG$sig: the device got an End"; fail=1; }
    kill "$SIM_PID"; wait "$SIM_PID" 2>/dev/null
done

# ---- the relay says which frames the full queue dropped --------------------------
# 500 frames a second against a link that sends 100 packets a second.
start_sim relay --sensor-every 2
timeout -k 5 20 "$CLI" monitor --port "$PTY" --relay --seconds 2 >relay.out 2>relay.err
check "monitor exits 0" 0 $?
sleep 0.3
relayed=$(grep -c ' (relayed)$' relay.out)
dropped=$(grep -c ' (dropped: send queue full)$' relay.out)
other=$(grep -vc ' (relayed)$\| (dropped: send queue full)$' relay.out)
check "every line says relayed or dropped" 0 "$other"
[ "$dropped" -gt 0 ] || { echo "FAIL: no frame was dropped at 500 frames/s ($relayed relayed)"; fail=1; }
check "the device got exactly the frames shown as relayed" "$relayed" "$(grep -c '"relay_summed"' relay.jsonl)"
grep -q "Relayed $relayed of $((relayed + dropped)) frames; $dropped were dropped" relay.err ||
    { echo "FAIL: relay summary: $(cat relay.err)"; fail=1; }

exit $fail
