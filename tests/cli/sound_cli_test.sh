#!/usr/bin/env bash
# The sound command of lumivex-cli, as a script would use it.
source "$(dirname "$0")/test_lib.sh"

"$CLI" sound "$work/d.snd" >"$work/out"; check "defaults exit 0" 0 $?
check "a table file is one record" 269 "$(stat -c %s "$work/d.snd")"
check "summary and 16 value lines" 17 "$(wc -l <"$work/out")"
check "value lines" 16 "$(grep -c '^   Dc\.B  ' "$work/out")"
# The stored table is the printed one.
printed=$(tail -n 16 "$work/out" | sed 's/^   Dc\.B  //; s/ //g' | tr ',' '\n' | tr '\n' ' ')
stored=$(od -An -v -tu1 -j13 "$work/d.snd" | tr -s ' \n' ' ' | sed 's/^ //')
check "file holds the printed values" "$printed" "$stored"

"$CLI" sound "$work/sq.snd" --amp 100,0,0,0 --phase 0,64,0,255 --shape square,sine,triangle,sawtooth --inc 3 >"$work/out"
check "square exits 0" 0 $?
check "a lone square has two values" 2 "$(tail -n 16 "$work/out" | sed 's/^   Dc\.B  //' | tr ',' '\n' | tr -d ' ' | sort -u | wc -l)"
check "settings stored at their offsets" "100 0 0 0 0 64 0 255 2 0 1 3" \
  "$(od -An -v -tu1 -j1 -N12 "$work/sq.snd" | tr -s ' ' | sed 's/^ //')"
test -f "$work/app/SoundTable3.inc"; check "--inc 3 writes SoundTable3.inc" 0 $?
check "include file ends with one more line end" "$(printf '\r\n\r\n' | od -An -c)" "$(tail -c 4 "$work/app/SoundTable3.inc" | od -An -c)"

"$CLI" sound "$work/from.snd" --load "$work/sq.snd" --cycles 2 >/dev/null
check "--load takes the stored components" "100 0 0 0 0 64 0 255 2 0 1 3" \
  "$(od -An -v -tu1 -j1 -N12 "$work/from.snd" | tr -s ' ' | sed 's/^ //')"

"$CLI" sound "$work/z.snd" --amp 0,0,0,0 2>"$work/err"; check "all zero is refused" 3 $?
grep -q "All Amplitude values are set to zero" "$work/err"; check "all zero message" 0 $?
test -e "$work/z.snd"; check "nothing saved when refused" 1 $?

"$CLI" sound "$work/c.snd" --cycles 0 --factor -3 | head -n 1 | grep -q "Number of root cycles 1"
check "cycles below 1 count as 1" 0 $?

printf 'short' >"$work/bad.snd"
"$CLI" sound "$work/x.snd" --load "$work/bad.snd" 2>"$work/err"; check "bad --load exits 2" 2 $?
grep -q "bad.snd is not a sound table file." "$work/err"; check "bad --load message" 0 $?
"$CLI" sound "$work/x.snd" --amp 1,2,3 2>/dev/null; check "three amplitudes is a usage error" 1 $?
"$CLI" sound "$work/x.snd" --shape sine,sine,sine,saw 2>/dev/null; check "unknown shape" 1 $?
"$CLI" sound "$work/x.snd" --phase 0,0,0,256 2>/dev/null; check "phase 256 is a usage error" 1 $?
"$CLI" sound "$work/x.snd" --inc 5 2>/dev/null; check "--inc 5 is a usage error" 1 $?
"$CLI" sound --help | grep -q -- "--cycles C"; check "help" 0 $?

exit $fail
