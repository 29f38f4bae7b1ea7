#!/usr/bin/env bash
# The conventions of a careful command-line tool, across the three programs.
# usage: conventions_cli_test.sh LUMIVEX_CLI LUMIVEX_SIM LUMIVEX
source "$(dirname "$0")/test_lib.sh"
SIM="$2"
GUI="$3"
export QT_QPA_PLATFORM=offscreen
cd "$work"

# ---- --version and --help of every program -----------------------------------------
for program in "$CLI" "$SIM" "$GUI"; do
    name=$(basename "$program")
    out=$(timeout 20 "$program" --version 2>/dev/null); rc=$?
    check "$name --version exits 0" 0 $rc
    case "$out" in "$name "[0-9]*) ;; *) echo "FAIL: $name --version: '$out'"; fail=1;; esac
    timeout 20 "$program" --help >out 2>err; rc=$?
    check "$name --help exits 0" 0 $rc
    grep -q "usage: $name" out || { echo "FAIL: $name --help not on stdout"; fail=1; }
    check "$name --help writes nothing on stderr" "" "$(grep -v '^QStandardPaths' err)"
done

# ---- help CMD, an unknown command ---------------------------------------------------
check "help CMD is CMD --help" "$("$CLI" show --help)" "$("$CLI" help show)"
"$CLI" shwo s.LX2 >out 2>err; check "unknown command exits 1" 1 $?
check "unknown command: one line on stderr with a hint" \
    "lumivex-cli: unknown command 'shwo' (did you mean 'show'?); 'lumivex-cli --help' lists the commands" \
    "$(cat err)"
check "unknown command: nothing on stdout" "" "$(cat out)"

# ---- answers: -y, -n, --yes with --no ---------------------------------------------------
"$CLI" new s.LX2 -n 3 >/dev/null; check "new's own -n stays the count" 135 "$(stat -c %s s.LX2)"
"$CLI" -n delete s.LX2 1 >/dev/null 2>&1; check "-n answers No" 3 $?
"$CLI" -y delete s.LX2 1 >/dev/null 2>err; check "-y answers Yes" 0 $?
check "--yes prints no question" "" "$(cat err)"
check "the segment went" 90 "$(stat -c %s s.LX2)"
"$CLI" --yes --no delete s.LX2 1 >/dev/null 2>err; check "--yes with --no exits 1" 1 $?
check "--yes with --no: said why" "lumivex-cli: --yes and --no exclude each other" "$(cat err)"
check "--yes with --no changes nothing" 90 "$(stat -c %s s.LX2)"

# ---- --opt=value is --opt value ---------------------------------------------------------
check "--opt=value" "$("$CLI" --yes sound a.snd --amp 100,0,0,0 --cycles 2)" \
    "$("$CLI" --yes sound a.snd --amp=100,0,0,0 --cycles=2)"
"$CLI" album A.LA2 --add=s.LX2 >/dev/null; check "--add=SESSION" 0 $?
"$CLI" album A.LA2 --check=yes >/dev/null 2>err; check "a flag takes no value" 1 $?
grep -q -- "--check takes no value" err; check "a flag with a value: said why" 0 $?

# ---- one form for ranges: FIRST LAST ----------------------------------------------------
# command | exit | text on stderr
cases=(
    "run s.LX2 1 2|1|--port DEV is required"
    "run s.LX2 --from 1 --to 2 --port /dev/null|1|unknown option '--from'"
    "run s.LX2 2 1 --port /dev/null|1|FIRST <= LAST"
    "run s.LX2 1 5 --port /dev/null|1|segment 5 is not in s.LX2 (1..2)"
    "sound b.snd --from a.snd|1|unexpected argument '--from'"
)
for c in "${cases[@]}"; do
    IFS='|' read -r command want text <<<"$c"
    read -ra words <<<"$command"
    timeout 20 "$CLI" "${words[@]}" >/dev/null 2>err
    check "$command exits $want" "$want" $?
    grep -qF -- "$text" err || { echo "FAIL: $command: '$text' not in: $(cat err)"; fail=1; }
done

# ---- values changed to fit the device are reported, too high or too low --------------
"$CLI" new v.LX2 -n 2 >/dev/null
# arguments | the line on stderr ("" when the value stands)
cases=(
    "set v.LX2 1 StartFreq1=999|StartFreq1 999 → 50, the highest"
    "set v.LX2 1 StartFreq1=-5|StartFreq1 -5 → .5, the lowest"
    "set v.LX2 1 StartFreq1=12.5|"
    "set v.LX2 1 FinPitch=307|FinPitch 307 → 300"
    "set v.LX2 1 SegTime=99999|SegTime 99999 → 20:00.0, the highest"
    "global v.LX2 1 2 StartBrite1=-1|StartBrite1 -1 → 0, the lowest"
    "insert-bf v.LX2 1 edr1.sens=100|edr1.sens 100 → 106"
    "sound c.snd --cycles 1000000|--cycles 1000000 → 32767, the highest"
    "sound c.snd --cycles -3|--cycles -3 → 1, the lowest"
)
for c in "${cases[@]}"; do
    IFS='|' read -r command line <<<"$c"
    read -ra words <<<"$command"
    "$CLI" --yes "${words[@]}" >/dev/null 2>err
    check "$command exits 0" 0 $?
    check "$command reports" "$line" "$(cat err)"
done

# ---- the progress bar (drawn on a terminal only) ends its line before the summary ----
if command -v script >/dev/null; then
    "$CLI" new p.LX2 -n 200 >/dev/null && "$CLI" album P.LA2 --add p.LX2 >/dev/null
    script -qec "'$CLI' upload-sessions P.LA2 --area utility --wire p.bin" /dev/null >tty.txt
    grep -q "Uploading" tty.txt; check "a bar on the terminal" 0 $?
    tr -d '\r' <tty.txt | grep -q '^Sent 1 session in'; check "the summary starts its own line" 0 $?
fi

# ---- print --size beyond use is refused, not an empty PDF ------------------------------
"$CLI" print v.LX2 --size 99999 --pdf big.pdf >/dev/null 2>err; check "--size 99999 exits 1" 1 $?
[ ! -e big.pdf ]; check "no PDF for --size 99999" 0 $?
"$CLI" print v.LX2 --size 0 --pdf big.pdf >/dev/null 2>err0; check "--size 0 exits 1" 1 $?
check "too high and too low refused alike" "$(sed 's/99999/X/' err | head -1)" "$(sed "s/'0'/'X'/" err0 | head -1)"

# ---- dump: a value that is no number is null ----------------------------------------------
"$CLI" new nan.LX2 -n 1 >/dev/null
printf '\x00\x00\xc0\x7f' | dd of=nan.LX2 bs=1 seek=2 conv=notrunc 2>/dev/null
"$CLI" dump nan.LX2 | grep -q '"StartFreq1":null,'; check "NaN dumps as null" 0 $?

# ---- no scratch file is left in the program's folder --------------------------------------
"$CLI" new w.LX2 -n 2 >/dev/null
for c in "copy w.LX2 1 1" "paste w.LX2 1" "insert w.LX2 1"; do
    read -ra words <<<"$c"
    "$CLI" "${words[@]}" >/dev/null; check "$c exits 0" 0 $?
done
check "after copy, paste and insert only the clipboard stays" "Temp.clp" "$(ls app | tr '\n' ' ' | sed 's/ $//')"

exit $fail
