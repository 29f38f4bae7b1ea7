#!/usr/bin/env bash
# The album, include, upload-sessions and upload-code commands of lumivex-cli,
# as a script would use them; uploads go to a wire file (the exact bytes).
source "$(dirname "$0")/test_lib.sh"
hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }
cd "$work"

"$CLI" new s.LX2 -n 1 >/dev/null

# ---- album: create, edit, measure ----------------------------------------------
out=$("$CLI" album My.LA2 --add s.LX2); check "album exits 0" 0 $?
check "album prints its size" "My.LA2: 1 session, raw image size 19 bytes of 19968" "$(echo "$out" | tail -1)"
check "album file: full paths, CR LF" "$work/s.LX2"$'\r' "$(cat My.LA2)"
"$CLI" album My.LA2 --add s.LX2 s.LX2 >/dev/null; check "add two more" 0 $?
check "three lines" 3 "$(wc -l <My.LA2)"
"$CLI" album My.LA2 --remove 2 --remove 3 >/dev/null; check "remove exits 0" 0 $?
check "one line left" 1 "$(wc -l <My.LA2)"
"$CLI" album My.LA2 --remove 5 >/dev/null 2>&1; check "remove past the end exits 3" 3 $?
"$CLI" album new.la2 --add s.LX2 >/dev/null 2>"$work/err"; check "reserved name exits 3" 3 $?
grep -q "< New.LA2 > is a reserved file name." err; check "reserved name message" 0 $?
[ ! -e new.la2 ]; check "reserved album not written" 0 $?

# A bare name resolves in the album's folder; --check only reads the album,
# a change writes it back with the full path.
printf 's.LX2\r\n' >Bare.LA2
"$CLI" album Bare.LA2 --check >/dev/null; check "check exits 0" 0 $?
check "check leaves the album as it is" "s.LX2"$'\r' "$(cat Bare.LA2)"
"$CLI" album Bare.LA2 --add s.LX2 >/dev/null; check "add to a bare-name album exits 0" 0 $?
check "bare name written back" "$work/s.LX2"$'\r' "$(head -1 Bare.LA2)"
# A missing session stops the load and leaves the album alone.
printf '/gone/x.LX2\r\n' >Gone.LA2
"$CLI" album Gone.LA2 --check >/dev/null 2>err; check "missing session exits 2" 2 $?
grep -q "was not found. Please select" err; check "missing session text" 0 $?
check "album with the missing session unchanged" "/gone/x.LX2"$'\r' "$(cat Gone.LA2)"
[ ! -e /gone/x.LX2 ]; check "missing session not created" 0 $?
printf '\r\n' >Empty.LA2
"$CLI" album Empty.LA2 --check >/dev/null 2>err; check "empty line exits 2" 2 $?
grep -q "Load Album Error #1" err; check "empty line message" 0 $?

# Too much for the device: 1700 records (sessions written elsewhere may be that long).
python3 -c "open('big.LX2','wb').write(open('s.LX2','rb').read() * 1700)"
"$CLI" album Big.LA2 --add big.LX2 >/dev/null 2>err; check "too large exits 3" 3 $?
grep -q "Session data occupies too much space!" err; check "space message" 0 $?
[ ! -e Big.LA2 ]; check "too large album not saved" 0 $?

# ---- include ----------------------------------------------------------------------
"$CLI" include My.LA2 >/dev/null; check "include exits 0" 0 $?
check "include file head" "TopSeshnNum	Equ	1"$'\r' "$(head -1 app/My.inc)"
check "include record line" "	Dc.B	200,40,40,255,255,51,240,252,3,1,20,20"$'\r' "$(tail -1 app/My.inc)"
mkdir out
"$CLI" include My.LA2 --out-dir out >/dev/null; check "include --out-dir" 0 $?
cmp -s out/My.inc app/My.inc; check "same include file" 0 $?

# ---- upload-sessions: the exact bytes -------------------------------------------
"$CLI" upload-sessions My.LA2 --area primary --wire wire.bin >/dev/null; check "upload exits 0" 0 $?
ff=$(printf 'ff%.0s' $(seq 45))
want="a38a13""a38a00800001ad""a38a01""0100808005""0014""c82828ffff33f0fc03011414""$ff""347c""a38a0500010133"
check "primary upload on the wire" "$want" "$(hex wire.bin)"

: >Nothing.LA2  # an album that lists no sessions
"$CLI" --no upload-sessions Nothing.LA2 --area utility --wire none.bin >/dev/null 2>err
check "erase declined exits 3" 3 $?
check "erase declined sends nothing" "" "$(hex none.bin 2>/dev/null)"
"$CLI" --yes upload-sessions Nothing.LA2 --area utility --wire erase.bin >/dev/null 2>&1; check "erase exits 0" 0 $?
check "erase image" "a38a13a38a00cd80027aa38a01$(printf 'ff%.0s' $(seq 64))40eea38a01$(printf 'ff%.0s' $(seq 64))40eea38a0500020134" "$(hex erase.bin)"
"$CLI" upload-sessions My.LA2 --area primary --port /dev/lumivex-none >/dev/null 2>err
check "closed port exits 2" 2 $?
grep -q "Nothing was sent to the Lumivex unit." err; check "closed port message" 0 $?
"$CLI" upload-sessions My.LA2 --area primary >/dev/null 2>&1; check "no target is a usage error" 1 $?
"$CLI" upload-sessions My.LA2 --area both --wire x.bin >/dev/null 2>&1; check "bad area is a usage error" 1 $?

# ---- upload-code ---------------------------------------------------------------------
python3 - <<'PY'
import struct
recs = [(1, 0x8000, 0x11), (3, 0xCE00, 0x33), (7, 0xF580, 0x77), (8, 0xF600, 0xFF)]
with open('fw.lts', 'wb') as f:
    for sec, addr, fill in recs:
        f.write(struct.pack('<hi', sec, addr) + bytes([fill]) * 64 + b'\0')
PY
"$CLI" upload-code fw.lts --no-code --wire code.bin >out.txt; check "upload-code exits 0" 0 $?
check "two sections sent" "Sent 2 sections in 2 data packets." "$(cat out.txt)"
python3 - code.bin <<'PY' || fail=1
import sys
b = open(sys.argv[1], 'rb').read()
frames, i = [], 0
sizes = {0x13: 3, 0x00: 7, 0x01: 69, 0x05: 7, 0x0B: 9}
while i < len(b):
    n = sizes[b[i + 2]]
    frames.append(b[i:i + n]); i += n
cmds = [f[2] for f in frames]
ok = cmds == [0x13, 0x00, 0x01, 0x05, 0x0B, 0x00, 0x01, 0x05]
ok = ok and frames[1][3:5] == b'\x80\x00' and frames[5][3:5] == b'\xf5\x80'
ok = ok and frames[2][3:67] == b'\x11' * 64 and frames[6][3:67] == b'\x77' * 64
for f in frames[1:]:
    ok = ok and sum(f[:-2]) & 0xFFFF == f[-2] * 256 + f[-1]
if not ok: print('FAIL: code upload frames', [f.hex() for f in frames])
sys.exit(0 if ok else 1)
PY
head -c 142 fw.lts >cut.lts
"$CLI" upload-code cut.lts --wire cut.bin >/dev/null 2>err; check "no end record exits 2" 2 $?
grep -q "cut.lts has no end record" err; check "no end record message" 0 $?
[ ! -s cut.bin ]; check "refused code file sends nothing" 0 $?
"$CLI" upload-code fw --no-sessions --no-code --no-prefs --wire none.bin >/dev/null 2>&1
check "nothing checked exits 3" 3 $?
"$CLI" upload-code --help | grep -q -- "--no-prefs"; check "help" 0 $?

exit $fail
