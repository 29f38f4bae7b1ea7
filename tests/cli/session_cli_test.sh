#!/usr/bin/env bash
# The session commands of lumivex-cli, as a script would use them.
source "$(dirname "$0")/test_lib.sh"

"$CLI" new "$work/s.LX2" -n 2 >/dev/null; check "new exits 0" 0 $?
check "new writes 2 records" 90 "$(stat -c %s "$work/s.LX2")"

"$CLI" new "$work/x.LX2" -n 0 2>"$work/err"; check "new -n 0 is refused" 3 $?
grep -q "You must insert at least one segment in the sesson." "$work/err"; check "refusal message" 0 $?
"$CLI" new "$work/x.LX2" -n 501 2>"$work/err"; check "new -n 501 is refused" 3 $?
grep -q "in a session is 500." "$work/err"; check "maximum message" 0 $?
"$CLI" new "$work/y.LX2" -n 2.5 >/dev/null; check "new 2.5" 90 "$(stat -c %s "$work/y.LX2")"

dump=$("$CLI" dump "$work/s.LX2")
check "dump of a new session" \
  '{"segments":[{"SegNum":1,"StartFreq1":8.0,"StartBrite1":15,"StartFreq2":4.0,"StartBrite2":15,"StartPitch":150,"FinFreq1":8.0,"FinBrite1":15,"FinFreq2":4.0,"FinBrite2":15,"FinPitch":150,"SegTime":" 0:20.0","Codes":[200,40,40,255,255,51,240,104,3,1,20,20]},{"SegNum":2,"StartFreq1":8.0,"StartBrite1":15,"StartFreq2":4.0,"StartBrite2":15,"StartPitch":150,"FinFreq1":8.0,"FinBrite1":15,"FinFreq2":4.0,"FinBrite2":15,"FinPitch":150,"SegTime":" 0:20.0","Codes":[200,40,40,255,255,51,240,212,3,1,20,20]}],"total_time":"00:00:40"}' \
  "$dump"

"$CLI" set "$work/s.LX2" 1 StartFreq1=12.5 SegTime=1:30.0 FinPitch=307 dual_bb=1 table=3 >/dev/null
check "set exits 0" 0 $?
dump=$("$CLI" dump "$work/s.LX2")
case "$dump" in *'"SegNum":1,"StartFreq1":12.5,'*'"FinPitch":300,"SegTime":"1:30.0 ","Codes":[225,62,40,255,255,115,'*) ;; *) echo "FAIL: set did not land: $dump"; fail=1;; esac
case "$dump" in *'"total_time":"00:01:50"'*) ;; *) echo "FAIL: total after set: $dump"; fail=1;; esac

"$CLI" set "$work/s.LX2" 1 StartFreq1=99 >/dev/null
case "$("$CLI" dump "$work/s.LX2")" in *'"StartFreq1":50.0,'*) ;; *) echo "FAIL: typed frequency not clamped"; fail=1;; esac

"$CLI" set "$work/s.LX2" 1 bogus=1 2>/dev/null; check "unknown name is a usage error" 1 $?
"$CLI" set "$work/s.LX2" 9 StartFreq1=3 2>/dev/null; check "missing segment is a usage error" 1 $?

printf 'abc' >"$work/bad.LX2"
"$CLI" dump "$work/bad.LX2" 2>"$work/err"; check "bad length exits 2" 2 $?
grep -q "Improper file structure or file corrupt." "$work/err"; check "bad length message" 0 $?
"$CLI" dump "$work/none.LX2" 2>/dev/null; check "missing file exits 2" 2 $?

"$CLI" show "$work/s.LX2" | grep -q "  50 "; check "show lists the row" 0 $?
"$CLI" save "$work/s.LX2" >/dev/null; check "save exits 0" 0 $?
"$CLI" set --help | grep -q "dual_bb"; check "set --help names the boxes" 0 $?
"$CLI" nosuch 2>/dev/null; check "unknown command" 1 $?

exit $fail
