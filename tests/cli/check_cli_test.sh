#!/usr/bin/env bash
# check: one line a warning, the limits from the options or the program's own
# settings, and the exit status that says what was found.
source "$(dirname "$0")/test_lib.sh"
cd "$work" || exit 1

# Relax: 8 Hz, then 18 Hz at full brightness, then 8 Hz again.
"$CLI" new Calm.LX2 -n 3 >/dev/null
"$CLI" new Relax.LX2 -n 3 >/dev/null
"$CLI" set Relax.LX2 2 StartFreq1=18 FinFreq1=18 >/dev/null
"$CLI" new Pair.LX2 -n 2 >/dev/null
"$CLI" insert-bf Pair.LX2 1 >/dev/null  # a Biofeedback pair first
FLICKER="Relax.LX2:2: Channel 1 flickers at 18.0 Hz at brightness 15 (band 15–25 Hz)"
STEP_IN="Relax.LX2:2: Channel 1 frequency jumps by 10.0 Hz from segment 1 (8.0 to 18.0 Hz, limit 4 Hz)"
STEP_OUT="Relax.LX2:3: Channel 1 frequency jumps by 10.0 Hz from segment 2 (18.0 to 8.0 Hz, limit 4 Hz)"

out=$("$CLI" check Relax.LX2)
check "warnings: exit 4" 4 $?
check "one line a warning, FILE:SEGMENT: text" "$FLICKER
$STEP_IN
$STEP_OUT" "$out"

out=$("$CLI" check Calm.LX2)
check "a clean session: exit 0" 0 $?
check "a clean session: no output" "" "$out"

out=$("$CLI" check Pair.LX2)
check "consistency" "Pair.LX2:1: The session starts with a special segment (Biofeedback control)" "$out"

# The options move the limits: the band past 18 Hz, the step up to 10 Hz.
out=$("$CLI" check Relax.LX2 --band 19-25 --step-hz 10)
check "limits from the options: exit 0" 0 $?
check "limits from the options: no output" "" "$out"
out=$("$CLI" check Relax.LX2 --brightness 15 --step-hz 9.9 --step-brightness 0 --step-pitch 0)
check "limits at the values" "$FLICKER
${STEP_IN/limit 4/limit 9.9}
${STEP_OUT/limit 4/limit 9.9}" "$out"

# Without options, the limits kept in the program's settings file.
mkdir -p app
printf 'flicker_band_low_hz=19\r\nstep_frequency_hz=12\r\n' >app/Lumivex.cfg
out=$("$CLI" check Relax.LX2)
check "limits from the settings: exit 0" 0 $?
out=$("$CLI" check Relax.LX2 --band 15-25)
check "an option over the settings" "$FLICKER" "$out"
rm app/Lumivex.cfg

# An unreadable file: exit 2, the others still checked.
printf 'junk' >Bad.LX2
out=$("$CLI" check Bad.LX2 Calm.LX2 Relax.LX2 Missing.LX2 2>"$work/err")
check "unreadable: exit 2" 2 $?
check "unreadable: the readable ones checked" "$FLICKER
$STEP_IN
$STEP_OUT" "$out"
grep -q "^Bad.LX2: " "$work/err" || { echo "FAIL: Bad.LX2 not named on stderr"; fail=1; }
grep -q "^Missing.LX2: " "$work/err" || { echo "FAIL: Missing.LX2 not named on stderr"; fail=1; }

# Usage errors: exit 1, nothing checked.
for args in "" "Relax.LX2 --band 25-15" "Relax.LX2 --band 15" "Relax.LX2 --brightness 16" \
    "Relax.LX2 --step-hz x" "Relax.LX2 --step-pitch -1" "Relax.LX2 --loud"; do
    # shellcheck disable=SC2086
    out=$("$CLI" check $args 2>/dev/null)
    check "usage error: check $args" "1:" "$?:$out"
done
exit $fail
