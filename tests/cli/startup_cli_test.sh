#!/usr/bin/env bash
# What each program loads at start: lumivex-cli no toolkit at all, its device
# helper Qt Core and Qt SerialPort only, and only the print helper the
# printing libraries. A command that only touches files starts as a plain
# program does; the device and print commands still work through the helpers.
set -u
CLI="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LUMIVEX_HOME="$work/app" QT_QPA_PLATFORM=offscreen
fail=0
qt_of() { ldd "$1" | grep -o 'libQt6[A-Za-z]*' | sort -u | tr '\n' ' ' | sed 's/ $//'; }

# program | the Qt libraries it may load
cases=(
    "$CLI|"
    "$CLI-device|libQt6Core libQt6SerialPort"
)
for c in "${cases[@]}"; do
    IFS='|' read -r program want <<<"$c"
    got=$(qt_of "$program")
    [ "$got" = "$want" ] || { echo "FAIL: $(basename "$program") loads '$got', not '$want'"; fail=1; }
done
qt_of "$CLI-print" | grep -q libQt6PrintSupport || { echo "FAIL: the print helper has no printing"; fail=1; }

cd "$work"
"$CLI" new s.LX2 -n 2 >/dev/null
"$CLI" sound t.snd >/dev/null
# The commands handed to a helper behave as the tool's own: output, exit
# status, answers and the program folder pass through.
"$CLI" print s.LX2 --pdf s.pdf >out 2>/dev/null || { echo "FAIL: print --pdf through the helper"; fail=1; }
grep -q "^s.pdf: 1 page" out || { echo "FAIL: print helper output: $(cat out)"; fail=1; }
"$CLI" print s.LX2 --pdf s.pdf >/dev/null 2>err; rc=$?
[ $rc -eq 3 ] || { echo "FAIL: the print helper did not take the safe answer: exit $rc"; fail=1; }
"$CLI" --yes print s.LX2 --pdf s.pdf >/dev/null 2>&1 || { echo "FAIL: --yes did not reach the print helper"; fail=1; }
"$CLI" upload-sound t.snd --wire w.bin >out 2>&1 || { echo "FAIL: upload through the device helper: $(cat out)"; fail=1; }
"$CLI" upload-sessions none.LA2 --area utility --wire w2.bin >/dev/null 2>&1
[ $? -eq 2 ] || { echo "FAIL: the device helper's exit status is not passed on"; fail=1; }
exit $fail
