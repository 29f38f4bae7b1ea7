#!/usr/bin/env bash
# A missing album is an error, never an empty album; a missing session is
# never added; an album whose sessions went missing can still be listed,
# checked and mended.
source "$(dirname "$0")/test_lib.sh"
cd "$work"
"$CLI" new s.LX2 -n 1 >/dev/null
"$CLI" new t.LX2 -n 2 >/dev/null

# Every command that reads an album fails on a missing one, and sends nothing.
commands=(
    "album my_tpyo.LA2"
    "album my_tpyo.LA2 --check"
    "album my_tpyo.LA2 --list"
    "album my_tpyo.LA2 --remove 1"
    "include my_tpyo.LA2"
    "upload-sessions my_tpyo.LA2 --area utility --wire wire.bin"
    "upload-sessions my_tpyo.LA2 --area primary --wire wire.bin"
)
for c in "${commands[@]}"; do
    read -ra words <<<"$c"
    for answer in "" --yes; do
        # shellcheck disable=SC2086
        timeout 20 "$CLI" $answer "${words[@]}" >out 2>err
        check "$answer $c exits 2" 2 $?
        check "$answer $c: the error names the album" "$work/my_tpyo.LA2: File not found" "$(cat err)"
        [ ! -e wire.bin ] || { echo "FAIL: $answer $c sent $(od -An -tx1 wire.bin | head -1)"; fail=1; rm -f wire.bin; }
        [ ! -e my_tpyo.LA2 ] || { echo "FAIL: $c made the album"; fail=1; rm -f my_tpyo.LA2; }
    done
done

# Only --add makes an album, and only of sessions that are there.
"$CLI" album A.LA2 --add nosuch.LX2 >/dev/null 2>err; check "adding a missing session exits 2" 2 $?
check "the missing session is named" "$work/nosuch.LX2: File not found" "$(cat err)"
[ ! -e A.LA2 ]; check "no album made for a missing session" 0 $?
"$CLI" album A.LA2 --add s.LX2 t.LX2 nosuch.LX2 >/dev/null 2>&1; check "one missing of three exits 2" 2 $?
[ ! -e A.LA2 ]; check "nothing added when one is missing" 0 $?
"$CLI" album A.LA2 --add s.LX2 t.LX2 >/dev/null; check "album --add makes the album" 0 $?
"$CLI" album A.LA2 --add nosuch.LX2 >/dev/null 2>&1; check "adding a missing session to an album exits 2" 2 $?
check "the album keeps its two lines" 2 "$(wc -l <A.LA2)"

# An entry goes missing: listing and checking name it; --remove mends it.
cp A.LA2 B.LA2
mv s.LX2 gone.LX2
"$CLI" album A.LA2 --list >out 2>err; check "--list of an album with a missing entry exits 0" 0 $?
grep -q "^1	s.LX2	.*(missing)" out; check "--list marks entry 1 missing" 0 $?
grep -q "^2	t.LX2	$work/t.LX2$" out; check "--list shows entry 2" 0 $?
grep -q "A.LA2: entry 1: .*s.LX2" err; check "--list names the missing entry" 0 $?
"$CLI" album A.LA2 --check >/dev/null 2>err; check "--check with a missing entry exits 2" 2 $?
grep -q "entry 1: .*s.LX2" err; check "--check names the missing entry" 0 $?
"$CLI" album A.LA2 --add t.LX2 >/dev/null 2>&1; check "adding beside a missing entry exits 2" 2 $?
check "the missing entry is not dropped" 2 "$(wc -l <A.LA2)"
"$CLI" include A.LA2 >/dev/null 2>&1; check "include with a missing entry exits 2" 2 $?
"$CLI" upload-sessions A.LA2 --area primary --wire wire.bin >/dev/null 2>&1; check "upload with a missing entry exits 2" 2 $?
[ ! -e wire.bin ]; check "upload with a missing entry sends nothing" 0 $?
"$CLI" album A.LA2 --remove 1 >out 2>err; check "--remove of the missing entry exits 0" 0 $?
check "one line left" "$work/t.LX2"$'\r' "$(cat A.LA2)"
# Removing another entry keeps the missing one's line as it stands.
"$CLI" album B.LA2 --remove 2 >/dev/null 2>&1; check "--remove beside a missing entry exits 0" 0 $?
check "the missing entry's line stays" "$work/s.LX2"$'\r' "$(cat B.LA2)"

# --check flags a session that cannot be used.
printf 'abc' >bad.LX2
printf '%s\r\n%s\r\n' "$work/t.LX2" "$work/bad.LX2" >C.LA2
"$CLI" album C.LA2 --check >/dev/null 2>err; check "--check of an unusable session exits 2" 2 $?
grep -q "bad.LX2 has improper format and will not be used!" err; check "--check names it" 0 $?

exit $fail
