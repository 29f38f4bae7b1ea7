#!/usr/bin/env bash
# Uploads as dry runs (--wire): every transfer ends, and one that cannot be
# written whole says so and fails.
set -u
CLI="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LUMIVEX_HOME="$work/app"
fail=0
cd "$work"

# A code file whose first record is the second part of the first code section
# (section 4), then the end record.
python3 - <<'PY'
import struct
with open('s4.lts', 'wb') as f:
    f.write(struct.pack('<hi', 4, 0xDD80) + bytes(range(64)) + b'\0')
    f.write(struct.pack('<hi', 8, 0xF600) + bytes(65))
PY
timeout 20 "$CLI" upload-code s4.lts --wire s4.bin >out 2>err; rc=$?
[ $rc -eq 0 ] || { echo "FAIL: section-4 code upload exit $rc (124: it never ended)"; cat err; fail=1; }
grep -q "Sent 1 section in 1 data packet." out || { echo "FAIL: section-4 report: $(cat out)"; fail=1; }
hex=$(od -An -tx1 -v s4.bin | tr -d ' \n')
# Start, Address 0xDD80, one Data packet of bytes 0..63, End with a count of 1.
data=$(python3 -c 'd=list(range(64)); s=0xA3+0x8A+1+sum(d); print(bytes([0xA3,0x8A,1]+d+[s>>8,s&255]).hex())')
want="a38a13a38a00dd80$(printf '%04x' $((0xA3 + 0x8A + 0xDD + 0x80)))${data}a38a050001$(printf '%04x' $((0xA3 + 0x8A + 5 + 1)))"
[ "$hex" = "$want" ] || { echo "FAIL: section-4 frames"; echo "  expected: $want"; echo "  actual:   $hex"; fail=1; }

# A wire file that fills the disk ends the transfer like a port that is gone.
if [ -w /dev/full ]; then
    "$CLI" new a.LX2 -n 20 >/dev/null && "$CLI" album A.LA2 --add a.LX2 >/dev/null || fail=1
    timeout 20 "$CLI" upload-sessions A.LA2 --area primary --wire /dev/full >out 2>err; rc=$?
    [ $rc -eq 2 ] || { echo "FAIL: full disk exit $rc"; fail=1; }
    grep -q "UPLOAD TERMINATED!" err || { echo "FAIL: full disk message: $(cat err)"; fail=1; }
    grep -q "/dev/full: No space left on device" err || { echo "FAIL: full disk names the file: $(cat err)"; fail=1; }
    [ -s out ] && { echo "FAIL: full disk reported as sent: $(cat out)"; fail=1; }
fi
exit $fail
