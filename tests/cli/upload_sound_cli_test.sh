#!/usr/bin/env bash
# upload-sound as a dry run: the exact frames of a sound send.
source "$(dirname "$0")/test_lib.sh"
cd "$work"
"$CLI" sound a.snd >/dev/null && "$CLI" sound b.snd --shape square,square,square,square >/dev/null || fail=1
"$CLI" upload-sound a.snd b.snd --wire out.bin >/dev/null || { echo "FAIL: upload-sound exit $?"; fail=1; }
hex=$(od -An -tx1 -v out.bin | tr -d ' \n')
# Start, then the address 0xCE00, then data packets of 64 table bytes each
case "$hex" in a38a13a38a00ce00*) ;; *) echo "FAIL: frames start $hex"; fail=1;; esac
# the first table's 256 bytes follow in the first four data packets
table=$(od -An -tx1 -v -j13 -N256 a.snd | tr -d ' \n')
first=$(echo "$hex" | cut -c1-2000)
case "$first" in *"${table:0:64}"*) ;; *) echo "FAIL: first table bytes not sent"; fail=1;; esac
"$CLI" upload-sound --wire none.bin 2>err; rc=$?
[ $rc -eq 3 ] || { echo "FAIL: empty list exit $rc"; fail=1; }
grep -q "No sound tables have been selected." err || { echo "FAIL: empty list message"; fail=1; }
printf 'short' > bad.snd
"$CLI" upload-sound bad.snd --wire bad.bin 2>/dev/null; rc=$?
[ $rc -eq 2 ] || { echo "FAIL: bad file exit $rc"; fail=1; }
exit $fail
