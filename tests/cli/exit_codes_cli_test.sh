#!/usr/bin/env bash
# Exit codes that tell the truth: a segment number outside the session is a
# usage error, work done with sessions left out has its own status (4), and
# nothing is dropped silently.
source "$(dirname "$0")/test_lib.sh"
cd "$work"
"$CLI" new s.LX2 -n 3 >/dev/null

# ---- a segment number outside the session: exit 1, the number and file named ----
commands=(
    "set s.LX2 9 StartFreq1=3"
    "insert s.LX2 9"
    "--yes delete s.LX2 9"
    "copy s.LX2 1 9"
    "cut s.LX2 0 2"
    "paste s.LX2 9"
    "global s.LX2 2 9 StartFreq1=3"
    "randomize s.LX2 2 9"
    "insert-bf s.LX2 9"
    "insert-ss s.LX2 4"
    "send-bf s.LX2 9 --port /dev/null"
    "send-ss s.LX2 9 --port /dev/null"
)
before=$(md5sum <s.LX2)
for c in "${commands[@]}"; do
    read -ra words <<<"$c"
    timeout 20 "$CLI" "${words[@]}" >/dev/null 2>err
    check "$c exits 1" 1 $?
    grep -q "segment [0-9] is not in s.LX2 (1..3)" err || { echo "FAIL: $c: $(cat err)"; fail=1; }
done
check "the session is untouched" "$before" "$(md5sum <s.LX2)"

# ---- sessions left out of an upload or include file: exit 4, named ---------------
printf 'abc' >bad.LX2
printf '%s\r\n%s\r\n' "$work/s.LX2" "$work/bad.LX2" >Mixed.LA2
printf '%s\r\n' "$work/bad.LX2" >AllBad.LA2
# command | album | expected exit
cases=(
    "include Mixed.LA2|4"
    "upload-sessions Mixed.LA2 --area primary --wire mixed.bin|4"
    "include AllBad.LA2|2"
    "upload-sessions AllBad.LA2 --area utility --wire allbad.bin|2"
)
for c in "${cases[@]}"; do
    IFS='|' read -r command want <<<"$c"
    read -ra words <<<"$command"
    timeout 20 "$CLI" "${words[@]}" >out 2>err
    check "$command exits $want" "$want" $?
    grep -q "bad.LX2 has improper format" err || { echo "FAIL: $command: unusable session not named: $(cat err)"; fail=1; }
    grep -qE "sessions? left out" err || { echo "FAIL: $command: left out not said: $(cat err)"; fail=1; }
done
check "the include file holds the usable session" "TopSeshnNum	Equ	1"$'\r' "$(head -1 app/Mixed.inc)"

# ---- upload-sound sends four tables: a fifth file is refused, not dropped --------
"$CLI" sound t.snd >/dev/null
"$CLI" upload-sound t.snd t.snd t.snd t.snd t.snd --wire five.bin >/dev/null 2>err
check "five sound tables exit 1" 1 $?
grep -q "at most 4 sound tables, not 5" err; check "five sound tables: said why" 0 $?
[ ! -e five.bin ]; check "five sound tables: nothing sent" 0 $?

# ---- the statuses are documented --------------------------------------------------
"$CLI" --help >help.txt
grep -q "4 done with items" help.txt; check "--help lists status 4" 0 $?
grep -q "130 interrupted" help.txt; check "--help lists status 130" 0 $?

exit $fail
