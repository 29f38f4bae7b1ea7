#!/usr/bin/env bash
# The table commands of lumivex-cli: insert, delete, copy, cut, paste, global.
source "$(dirname "$0")/test_lib.sh"
size() { stat -c %s "$1"; }
segnums() { "$CLI" dump "$1" | grep -o '"SegNum":[0-9]*' | cut -d: -f2 | tr '\n' ' '; }

"$CLI" new "$work/s.LX2" -n 3 >/dev/null
"$CLI" set "$work/s.LX2" 1 FinFreq1=10 >/dev/null
"$CLI" set "$work/s.LX2" 2 StartFreq1=4 >/dev/null

"$CLI" insert "$work/s.LX2" 2 >/dev/null; check "insert exits 0" 0 $?
check "insert adds a record" 180 "$(size "$work/s.LX2")"
check "records numbered after insert" "1 2 3 4 " "$(segnums "$work/s.LX2")"
case "$("$CLI" dump "$work/s.LX2")" in
  *'{"SegNum":2,"StartFreq1":10.0,'*'"FinFreq1":4.0,'*) ;;
  *) echo "FAIL: inserted segment does not lead from 10 Hz to 4 Hz"; fail=1;;
esac
"$CLI" insert "$work/s.LX2" 9 2>"$work/err"; check "insert beyond the table is a usage error" 1 $?

before=$(md5sum <"$work/s.LX2")
"$CLI" delete "$work/s.LX2" 1 2>"$work/err"; check "delete without --yes does nothing" 3 $?
grep -q "Do you really want to delete this segment?" "$work/err"; check "delete asks" 0 $?
check "file unchanged after No" "$before" "$(md5sum <"$work/s.LX2")"
"$CLI" --yes delete "$work/s.LX2" 1 >/dev/null 2>&1; check "delete --yes exits 0" 0 $?
check "delete removes a record" 135 "$(size "$work/s.LX2")"
check "records numbered after delete" "1 2 3 " "$(segnums "$work/s.LX2")"

"$CLI" new "$work/one.LX2" -n 1 >/dev/null
before=$(md5sum <"$work/one.LX2")
"$CLI" --yes delete "$work/one.LX2" 1 2>"$work/err"; check "deleting the only segment is refused" 3 $?
check "refusal prints the file, title and text on one line, no answered question" "$work/one.LX2: Deletion error (2)! Can not cut all the segments" "$(cat "$work/err")"
check "refused file unchanged" "$before" "$(md5sum <"$work/one.LX2")"

"$CLI" copy "$work/s.LX2" 1 2 >/dev/null; check "copy exits 0" 0 $?
check "clipboard in the app folder" 90 "$(size "$work/app/Temp.clp")"
# A later call pastes it into another session.
"$CLI" paste "$work/one.LX2" 1 >/dev/null; check "paste exits 0" 0 $?
check "paste into another file" 135 "$(size "$work/one.LX2")"
check "records numbered after paste" "1 2 3 " "$(segnums "$work/one.LX2")"

"$CLI" cut "$work/s.LX2" 2 3 >/dev/null; check "cut exits 0" 0 $?
check "cut removes the range" 45 "$(size "$work/s.LX2")"
check "cut fills the clipboard" 90 "$(size "$work/app/Temp.clp")"

"$CLI" new "$work/big.LX2" -n 499 >/dev/null
"$CLI" paste "$work/big.LX2" 1 2>"$work/err"; check "paste over 500 is refused" 3 $?
check "paste limit message" "$work/big.LX2: Cannot Paste so many segments Maximum number of segmnets =  500" "$(cat "$work/err")"
check "refused paste leaves the file" 22455 "$(size "$work/big.LX2")"

rm -f "$work/app/Temp.clp"
"$CLI" paste "$work/s.LX2" 1 2>/dev/null; check "paste of an empty clipboard" 3 $?

"$CLI" new "$work/g.LX2" -n 4 >/dev/null
"$CLI" global "$work/g.LX2" 2 3 FinBrite1=7 SegTime=0:30.0 sync=1 >/dev/null; check "global exits 0" 0 $?
dump=$("$CLI" dump "$work/g.LX2")
check "global reaches the range only" "15 7 7 15 " \
  "$(echo "$dump" | grep -o '"FinBrite1":[0-9]*' | cut -d: -f2 | tr '\n' ' ')"
check "global time" '" 0:20.0" "0:30.0 " "0:30.0 " " 0:20.0" ' \
  "$(echo "$dump" | grep -o '"SegTime":"[^"]*"' | cut -d: -f2- | tr '\n' ' ')"
"$CLI" global "$work/g.LX2" 1 4 lf.soft_on=0 >/dev/null
case "$("$CLI" dump "$work/g.LX2")" in
  *'{"SegNum":1,'*'"Codes":[200,40,40,255,255,51,240,104,3,1,20,20]},{"SegNum":2'*) ;;
  *) echo "FAIL: soft on did not stay on segment 1"; fail=1;;
esac
"$CLI" set "$work/g.LX2" 4 FinBrite2=3 >/dev/null
case "$("$CLI" dump "$work/g.LX2")" in *'"FinBrite2":3,'*) ;; *) echo "FAIL: set of a brightness"; fail=1;; esac
"$CLI" global "$work/g.LX2" 1 2 FinBrite1=2.5 2>/dev/null; check "a brightness with a fraction is a usage error" 1 $?
"$CLI" global "$work/g.LX2" 1 2 bogus=1 2>/dev/null; check "unknown name is a usage error" 1 $?
"$CLI" global "$work/g.LX2" 3 2 sync=1 2>/dev/null; check "FIRST after LAST is a usage error" 1 $?
"$CLI" global --help | grep -q "table=1..4"; check "global --help" 0 $?

exit $fail
