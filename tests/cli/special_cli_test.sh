#!/usr/bin/env bash
# insert-bf, insert-ss and the decoded special segments in dump.
source "$(dirname "$0")/test_lib.sh"
has() { # description, pattern, text
    case "$3" in *"$2"*) ;; *) echo "FAIL: $1"; echo "  missing: $2"; echo "  in: $3"; fail=1;; esac
}

"$CLI" new "$work/s.LX2" -n 3 >/dev/null

# A BF segment before segment 2, from the built-in defaults (no settings file).
"$CLI" insert-bf "$work/s.LX2" 2 lfo1.sensor=EDR1 lfo1.start=12.3 lfo1.finish=0.5 edr1.sens=100 \
    pitch.sensor=HB2 pitch.finish=255 volume.start=3 sync=0 table=2 >"$work/out"
check "insert-bf exits 0" 0 $?
has "insert-bf reports" "5 segments, current segment 4" "$(cat "$work/out")"
check "no settings file is written" no "$([ -e "$work/app/Lumivex.In2" ] && echo yes || echo no)"
dump=$("$CLI" dump "$work/s.LX2")
has "first record holds block bytes 0-11" '"SegTime":"BF Seg1","Codes":[0,61,2,95,243,98,108,65,11,35,60,25],' "$dump"
has "decoded LFO #1" '"bf":{"lfo1":{"sensor":"EDR 1","start":12.3,"finish":0.5}' "$dump"
has "decoded pitch" '"pitch":{"sensor":"HB 2","start":100,"finish":250}' "$dump"
has "decoded volume" '"volume":{"sensor":"none","start":3,"finish":15}' "$dump"
has "decoded sensitivity" '"edr1":{"code":7,"value":' "$dump"
has "decoded extras" '"sync":0,"snd_mod":1,"dual_lfo":1,"dual_bb":1,"table":2}' "$dump"
has "second record" '"SegTime":"BF Seg2","Codes":[0,97,1,2,2,87,60,71,0,64,243,255]}' "$dump"

# The table rules refuse a BF next to a BF, with their message.
before=$(md5sum <"$work/s.LX2")
"$CLI" insert-bf "$work/s.LX2" 3 2>"$work/err"
check "BF before BF is refused" 3 $?
check "refusal title" "$work/s.LX2: Insertion error (2)!" "$(head -1 "$work/err" | cut -d'!' -f1)!"
has "refusal text" "between two Biofeedback control" "$(cat "$work/err")"
"$CLI" insert-bf "$work/s.LX2" 4 2>/dev/null
check "BF after BF is refused" 3 $?
check "refusals leave the file alone" "$before" "$(md5sum <"$work/s.LX2")"

# An SS directly before the BF, from settings whose special values differ.
mkdir -p "$work/app"
"$CLI" --app-dir "$work/app" insert-ss "$work/s.LX2" 2 volume=200 ratio=1 mono=1 lfo1=off >/dev/null
check "insert-ss exits 0" 0 $?
dump=$("$CLI" dump "$work/s.LX2")
has "SS record" '"SegTime":"SpclSeg","Codes":[0,0,0,0,0,0,200,0,2,109,0,0],"ss":{"lfo1":{"on":0,"value":7.83}' "$dump"
has "SS decoded" '"volume":{"on":1,"value":200},"brightness":{"on":0,"value":0},"ratio":{"on":1,"value":1.33},"mono":1}' "$dump"
"$CLI" insert-ss "$work/s.LX2" 2 2>"$work/err"
check "SS before SS is refused" 3 $?
check "SS refusal title" "$work/s.LX2: Insertion error (3)!" "$(head -1 "$work/err" | cut -d'!' -f1)!"
has "SS refusal text" "between two Supplementary Command" "$(cat "$work/err")"

# Settings of the program's folder give the defaults: LFO #1 checked at 7.83.
"$CLI" new "$work/t.LX2" -n 2 >/dev/null
"$CLI" insert-ss "$work/t.LX2" 1 pitch=273.2 >/dev/null
has "coded LFO #1 and pitch" '"SegTime":"SpclSeg","Codes":[191,169,0,0,152,138,0,0,0,96,0,0]' "$("$CLI" dump "$work/t.LX2")"
has "device values" '"lfo1":{"on":1,"value":7.83,"device":7.830078125}' "$("$CLI" dump "$work/t.LX2")"

# Usage errors and bad files.
"$CLI" insert-bf "$work/s.LX2" 2 lfo1.colour=1 2>/dev/null; check "unknown name" 1 $?
"$CLI" insert-bf "$work/s.LX2" 2 lfo1.sensor=EDR9 2>/dev/null; check "unknown sensor" 1 $?
"$CLI" insert-ss "$work/s.LX2" 2 volume=loud 2>/dev/null; check "bad value" 1 $?
"$CLI" insert-ss "$work/s.LX2" 99 2>/dev/null; check "segment out of the table is a usage error" 1 $?
printf 'abc' >"$work/bad.LX2"
"$CLI" insert-ss "$work/bad.LX2" 1 2>/dev/null; check "bad file" 2 $?
"$CLI" insert-bf --help | grep -q "edr1 edr2 hb1 hb2"; check "insert-bf --help lists sensitivities" 0 $?
"$CLI" insert-ss --help | grep -q "ratio"; check "insert-ss --help lists the ratio" 0 $?

exit $fail
