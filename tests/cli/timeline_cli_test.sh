#!/usr/bin/env bash
# timeline: the session's picture as SVG and PNG, painted by the print helper;
# an existing picture replaced only on --yes.
source "$(dirname "$0")/test_lib.sh"
command -v xmllint >/dev/null || { echo "FAIL: xmllint is missing (Debian package libxml2-utils)"; exit 1; }
cd "$work" || exit 1

# 1 R, 2-3 BF, 4 R (flickers), 5 SS, 6 R.
"$CLI" new S.LX2 -n 4 >/dev/null
"$CLI" insert-bf S.LX2 2 >/dev/null
"$CLI" insert-ss S.LX2 5 >/dev/null
"$CLI" set S.LX2 4 StartFreq1=18 FinFreq1=18 >/dev/null

out=$("$CLI" timeline S.LX2 --svg t.svg 2>/dev/null)
check "svg: exit 0" 0 $?
check "svg: summary" "t.svg: 1600 x 533, 6 segments, 3 warnings" "$out"
xmllint --noout t.svg || { echo "FAIL: t.svg is not well-formed XML"; fail=1; }
check "svg: the session's name as title" "S.LX2" "$(xmllint --xpath 'string(//*[local-name()="title"])' t.svg)"
for text in "Ch 1 Hz" "Ch 2 Hz" "Ch 1 Brt" "Ch 2 Brt" "Pitch" ">BF<" ">SS<" "0:00"; do
    grep -qF -- "$text" t.svg || { echo "FAIL: t.svg does not show $text"; fail=1; }
done

out=$("$CLI" timeline S.LX2 --png t.png --width 900 2>/dev/null)
check "png: exit 0" 0 $?
check "png: signature" "89504e470d0a1a0a" "$(head -c 8 t.png | od -An -tx1 | tr -d ' \n')"
# Width and height from the IHDR chunk.
check "png: size" "00000384 0000012c" "$(od -An -tx1 -j16 -N8 t.png | tr -d ' \n' | sed 's/^\(.\{8\}\)/\1 /')"

# An existing picture: the question's safe answer keeps it (exit 3).
printf 'keep' >old.png
"$CLI" timeline S.LX2 --png old.png 2>/dev/null >/dev/null
check "existing file without --yes: exit 3" 3 $?
check "existing file without --yes: untouched" "keep" "$(cat old.png)"
"$CLI" --yes timeline S.LX2 --png old.png 2>/dev/null >/dev/null
check "existing file with --yes: exit 0" 0 $?
check "existing file with --yes: replaced" "89504e47" "$(head -c 4 old.png | od -An -tx1 | tr -d ' \n')"

# A file that is no session: exit 2, no picture.
printf 'junk' >Bad.LX2
"$CLI" timeline Bad.LX2 --svg bad.svg 2>/dev/null
check "bad session: exit 2" 2 $?
[ ! -e bad.svg ] || { echo "FAIL: a picture of a bad session was written"; fail=1; }

for args in "S.LX2" "S.LX2 --svg a.svg --png a.png" "--svg a.svg" "S.LX2 --png a.png --width 10" \
    "S.LX2 --png a.png --width x" "S.LX2 T.LX2 --svg a.svg"; do
    # shellcheck disable=SC2086
    "$CLI" timeline $args 2>/dev/null >/dev/null
    check "usage error: timeline $args" 1 $?
done
[ ! -e a.svg ] && [ ! -e a.png ] || { echo "FAIL: a usage error wrote a picture"; fail=1; }
exit $fail
