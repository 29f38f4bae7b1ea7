#!/usr/bin/env bash
# randomize and convert-old, as a script would use them.
source "$(dirname "$0")/test_lib.sh"
records() { # file, first record (0-based), count
    dd if="$1" bs=45 skip="$2" count="$3" status=none | od -An -tx1
}

# ---- randomize ---------------------------------------------------------------
"$CLI" new "$work/s.LX2" -n 6 >/dev/null
cp "$work/s.LX2" "$work/t.LX2"
cp "$work/s.LX2" "$work/orig.LX2"

"$CLI" randomize "$work/s.LX2" 2 4 >"$work/out"; check "randomize exits 0" 0 $?
check "default preferences file written" 66 "$(stat -c %s "$work/app/RndmPref.da2")"
grep -q "3 segments randomized, 0 special segments left unchanged" "$work/out"; check "summary line" 0 $?
check "record 1 untouched" "$(records "$work/orig.LX2" 0 1)" "$(records "$work/s.LX2" 0 1)"
check "records 5-6 untouched" "$(records "$work/orig.LX2" 4 2)" "$(records "$work/s.LX2" 4 2)"
if [ "$(records "$work/orig.LX2" 1 3)" = "$(records "$work/s.LX2" 1 3)" ]; then echo "FAIL: records 2-4 unchanged"; fail=1; fi
case "$("$CLI" dump "$work/s.LX2")" in
  *'"SegNum":2,"StartFreq1":19.4,"StartBrite1":10,"StartFreq2":8.2,"StartBrite2":5,"StartPitch":310,"FinFreq1":18.9,'*) ;;
  *) echo "FAIL: first draws of a run changed"; fail=1;;
esac

"$CLI" randomize "$work/t.LX2" 2 4 >/dev/null
cmp -s "$work/s.LX2" "$work/t.LX2"; check "a second run gives the same values" 0 $?

printf 'abc' >"$work/app/RndmPref.da2"
"$CLI" randomize "$work/t.LX2" 1 1 >/dev/null; check "randomize with a damaged preferences file" 0 $?
check "damaged preferences rewritten at 66 bytes" 66 "$(stat -c %s "$work/app/RndmPref.da2")"

"$CLI" randomize "$work/s.LX2" 5 9 2>/dev/null; check "range beyond the session is a usage error" 1 $?
"$CLI" randomize "$work/s.LX2" 3 2 2>/dev/null; check "FIRST after LAST is a usage error" 1 $?
"$CLI" randomize "$work/none.LX2" 1 1 2>/dev/null; check "missing file" 2 $?
"$CLI" randomize --help | grep -q "RndmPref.da2"; check "randomize --help" 0 $?

# ---- convert-old -------------------------------------------------------------
old="$work/old"
mkdir "$old"
head -c 70 /dev/zero >"$old/a.lmx"
head -c 36 /dev/zero >"$old/short.lmx"
printf '"C:\\Old\\ABC.lmx"\r\n"junk"\r\n' >"$old/old.LAL"

"$CLI" convert-old "$old" >"$work/out" 2>"$work/err"; check "a bad length stops by default" 3 $?
check "good session converted" 90 "$(stat -c %s "$old/a.Lx2")"
[ -e "$old/short.Lx2" ]; check "no file for the short session" 1 $?
grep -q "Session file will be skipped" "$work/err"; check "bad length message" 0 $?
grep -q "Converting file... 1/2 $old/a.lmx" "$work/out"; check "progress line" 0 $?
check "album converted" "$(printf 'C:\\Old\\ABC.Lx2\r\n')" "$(cat "$old/old.LA2")"
[ -e "$work/app/List2Conv.CLT" ]; check "list file deleted" 1 $?

"$CLI" --no convert-old "$old" --skip-bad >"$work/out" 2>"$work/err"; check "--no --skip-bad" 0 $?
grep -q "0 sessions converted, 0 albums converted, 3 skipped" "$work/out"; check "everything skipped" 0 $?
grep -q "File already exists !" "$work/err"; check "overwrite question" 0 $?

printf 'x%.0s' $(seq 45) >"$old/a.Lx2"
"$CLI" --yes convert-old "$old" >"$work/out" 2>/dev/null; check "--yes overwrites and skips bad files" 0 $?
check "existing output overwritten" 90 "$(stat -c %s "$old/a.Lx2")"

"$CLI" convert-old "$work/nowhere" >/dev/null 2>"$work/err"; check "missing folder" 2 $?
grep -q "ERROR!" "$work/err"; check "missing folder message" 0 $?
"$CLI" convert-old 2>/dev/null; check "DIR is required" 1 $?

exit $fail
