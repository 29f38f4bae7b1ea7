#!/usr/bin/env bash
# The srec command of lumivex-cli, as a script would use it.
source "$(dirname "$0")/test_lib.sh"

zeros=$(printf '0%.0s' $(seq 64))
ones=$(printf '1%.0s' $(seq 64))
printf 'S00600004844521B\r\nS1238000%s5C\r\nS1238020%s3C\r\nS123F600%sC6\r\nS9030000FC\r\n' \
  "$zeros" "$zeros" "$ones" >"$work/code.v1.sx"

"$CLI" srec "$work/code.v1.sx" >"$work/out"; check "srec exits 0" 0 $?
check "code file in the program's folder" 142 "$(stat -c %s "$work/app/code.lts" 2>/dev/null)"
check "listing head" '"1 : 8000 :  1"' "$(head -n 1 "$work/app/code.ltd" | tr -d '\r')"
check "listing lines" 6 "$(wc -l <"$work/app/code.ltd")"
grep -q "2 records" "$work/out"; check "summary" 0 $?

mkdir "$work/out-dir"
"$CLI" srec "$work/code.v1.sx" --out-dir "$work/out-dir" >/dev/null; check "--out-dir exits 0" 0 $?
check "code file in --out-dir" 142 "$(stat -c %s "$work/out-dir/code.lts" 2>/dev/null)"

# An S9 before the end address: aborted, the earlier code file stays.
printf 'S00600004844521B\r\nS1238000%s5C\r\nS9030000FC\r\n' "$zeros" >"$work/code.sx"
"$CLI" srec "$work/code.sx" 2>"$work/err"; check "premature end exits 2" 2 $?
grep -q "Premature EOF encountered!" "$work/err"; check "premature end message" 0 $?
grep -q "Unexpected input! Conversion Aborted!" "$work/err"; check "abort line" 0 $?
check "earlier code file kept" 142 "$(stat -c %s "$work/app/code.lts")"

# A misaligned line is reported and skipped.
printf 'S00600004844521B\r\nS1238000%s5C\r\nS1058010013A\r\nS123F600%sC6\r\nS9030000FC\r\n' \
  "$zeros" "$ones" >"$work/mis.sx"
"$CLI" srec "$work/mis.sx" >/dev/null 2>"$work/err"; check "misaligned exits 0" 0 $?
grep -q "Address <8010> does not lie on a <MOD 32>" "$work/err"; check "misaligned notice" 0 $?

"$CLI" srec "$work/none.sx" 2>"$work/err"; check "missing file exits 2" 2 $?
grep -q "File not found" "$work/err"; check "missing file message" 0 $?
"$CLI" srec 2>/dev/null; check "no file is a usage error" 1 $?
"$CLI" srec --help | grep -q "0xF600"; check "help" 0 $?

exit $fail
