#!/usr/bin/env bash
# lumivex-cli beside other programs: two scripts sharing one program folder,
# a link planted where a scratch file might go, a session held by another
# program, and changes of many records killed half-way.
set -u
CLI="$1"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
export LUMIVEX_HOME="$work/app"
fail=0
check() { # description, expected, actual
    if [ "$2" != "$3" ]; then echo "FAIL: $1"; echo "  expected: $2"; echo "  actual:   $3"; fail=1; fi
}
freqs() { "$CLI" dump "$1" | grep -o '"StartFreq1":[0-9.]*' | cut -d: -f2 | sort -u | tr '\n' ' '; }

# ---- two scripts, one program folder -----------------------------------------
"$CLI" new "$work/A.LX2" -n 3 >/dev/null
"$CLI" new "$work/B.LX2" -n 3 >/dev/null
for s in 1 2 3; do
    "$CLI" set "$work/A.LX2" $s StartFreq1=1 >/dev/null
    "$CLI" set "$work/B.LX2" $s StartFreq1=2 >/dev/null
done
loop() { # session
    local rounds=0 bad=0
    while [ $rounds -lt 200 ]; do
        "$CLI" insert "$1" 2 >/dev/null 2>&1 || bad=$((bad + 1))
        "$CLI" --yes delete "$1" 2 >/dev/null 2>&1 || bad=$((bad + 1))
        rounds=$((rounds + 1))
    done
    echo $bad >"$1.bad"
}
loop "$work/A.LX2" & loop "$work/B.LX2" & wait
check "every command of loop A succeeded" 0 "$(cat "$work/A.LX2.bad")"
check "every command of loop B succeeded" 0 "$(cat "$work/B.LX2.bad")"
check "A holds only its own records" "1.0 " "$(freqs "$work/A.LX2")"
check "B holds only its own records" "2.0 " "$(freqs "$work/B.LX2")"
check "A keeps its length" 135 "$(stat -c %s "$work/A.LX2")"
check "B keeps its length" 135 "$(stat -c %s "$work/B.LX2")"
check "no scratch file left beside the sessions" "" "$(ls -A "$work" | grep -v -e '^A.LX2' -e '^B.LX2' -e '^app$')"

# ---- a link where a scratch file might go --------------------------------------
echo "keep me" >"$work/victim.txt"
ln -s "$work/victim.txt" "$work/A.LX2.part"
chmod 640 "$work/A.LX2"
"$CLI" --yes delete "$work/A.LX2" 1 >/dev/null 2>&1; check "delete beside a planted link exits 0" 0 $?
check "the link's target is untouched" "keep me" "$(cat "$work/victim.txt")"
[ -L "$work/A.LX2" ]; check "the session is not turned into a link" 1 $?
check "the session lost one record" 90 "$(stat -c %s "$work/A.LX2")"
check "the session keeps its permissions" 640 "$(stat -c %a "$work/A.LX2")"
rm -f "$work/A.LX2.part" "$work/victim.txt"

# ---- a session another program is changing ---------------------------------------
flock -o "$work/B.LX2" sleep 30 &
holder=$!
sleep 0.3
before=$(md5sum <"$work/B.LX2")
"$CLI" insert "$work/B.LX2" 1 >"$work/out" 2>"$work/err"; check "a held session is refused" 3 $?
check "the refusal names the session" "B.LX2 is open in another Lumivex program" "$(cat "$work/err")"
"$CLI" set "$work/B.LX2" 1 StartFreq1=5 >/dev/null 2>&1; check "set on a held session is refused" 3 $?
"$CLI" new "$work/B.LX2" -n 2 >/dev/null 2>&1; check "new over a held session is refused" 3 $?
check "the held session is unchanged" "$before" "$(md5sum <"$work/B.LX2")"
"$CLI" dump "$work/B.LX2" >/dev/null; check "reading a held session is allowed" 0 $?
kill $holder; wait $holder 2>/dev/null
"$CLI" insert "$work/B.LX2" 1 >/dev/null; check "once let go, the session can be changed" 0 $?

# ---- changes of many records killed half-way --------------------------------------
"$CLI" new "$work/old.LX2" -n 500 >/dev/null
cp "$work/old.LX2" "$work/new.LX2"
"$CLI" global "$work/new.LX2" 1 500 FinPitch=400 >/dev/null
cp "$work/old.LX2" "$work/rnd.LX2"
"$CLI" randomize "$work/rnd.LX2" 1 500 >/dev/null
mixed=0
for i in $(seq 1 150); do
    cp "$work/old.LX2" "$work/S.LX2"
    if [ $((i % 3)) -eq 0 ]; then
        "$CLI" randomize "$work/S.LX2" 1 500 >/dev/null 2>&1 & pid=$!; want="$work/rnd.LX2"
    else
        "$CLI" global "$work/S.LX2" 1 500 FinPitch=400 >/dev/null 2>&1 & pid=$!; want="$work/new.LX2"
    fi
    sleep "0.0$((RANDOM % 20))"
    kill -9 $pid 2>/dev/null; wait $pid 2>/dev/null
    if ! cmp -s "$work/S.LX2" "$work/old.LX2" && ! cmp -s "$work/S.LX2" "$want"; then
        mixed=$((mixed + 1))
    fi
done
check "every killed change left the old or the new session" 0 $mixed

exit $fail
