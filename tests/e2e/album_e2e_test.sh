#!/usr/bin/env bash
# Album and code uploads end to end: lumivex-cli drives the real serial port
# code against lumivex-sim on a pseudo-terminal, and the simulator's decoded
# session areas and code sections are compared with what was sent.
set -u
CLI="$1"
SIM="$2"
work=$(mktemp -d)
sim=""
cleanup() {
    [ -n "$sim" ] && { kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null; }
    rm -rf "$work"
}
trap cleanup EXIT
export LUMIVEX_HOME="$work/app"
fail=0
check() { # description, expected, actual
    if [ "$2" != "$3" ]; then echo "FAIL: $1"; echo "  expected: $2"; echo "  actual:   $3"; fail=1; fi
}
cd "$work"

"$SIM" --baud 19200 --log sim.jsonl --state sim.state >sim.out 2>sim.err &
sim=$!
for _ in $(seq 50); do [ -s sim.out ] && break; sleep 0.05; done
PTY=$(head -1 sim.out)
[ -e "$PTY" ] || { echo "FAIL: simulator gave no port"; exit 1; }

# Two sessions; the second carries a Supplemental Command segment.
"$CLI" new a.LX2 -n 3 >/dev/null
"$CLI" set a.LX2 2 SegTime=1:30.0 >/dev/null
"$CLI" new b.LX2 -n 2 >/dev/null
python3 - <<'PY'
b = bytearray(open('b.LX2', 'rb').read())
b[45 + 26:45 + 33] = b'SpclSeg'
b[45 + 33:45 + 45] = bytes([0xBF, 0xA9, 0, 0, 0, 0, 200, 0, 0, 0x61, 0, 0])
open('b.LX2', 'wb').write(bytes(b))
PY
"$CLI" album Two.LA2 --add a.LX2 b.LX2 >/dev/null

timeout 60 "$CLI" upload-sessions Two.LA2 --area primary --port "$PTY" >/dev/null
check "primary upload exits 0" 0 $?
timeout 60 "$CLI" upload-sessions Two.LA2 --area utility --port "$PTY" --rate 2 >/dev/null
check "utility upload exits 0" 0 $?

# Code: sections 3 to 7, one record each (section 4 two), sessions left out.
python3 - <<'PY'
import struct
recs = [(1, 0x8000), (3, 0xCE00), (4, 0xDD80), (4, 0xDDC0), (5, 0xDE00), (6, 0xF500), (7, 0xF580), (8, 0xF600)]
with open('fw.lts', 'wb') as f:
    for i, (sec, addr) in enumerate(recs):
        f.write(struct.pack('<hi', sec, addr) + bytes([(i * 7 + k) & 0xFF for k in range(64)]) + b'\0')
PY
timeout 60 "$CLI" upload-code fw.lts --no-sessions --port "$PTY" >/dev/null
check "code upload exits 0" 0 $?
sleep 0.3

python3 - <<'PY' || fail=1
import json, struct
state = json.load(open('sim.state'))
ok = True
def need(cond, what):
    global ok
    if not cond:
        print('FAIL:', what); ok = False

def codes(path):
    b = open(path, 'rb').read()
    return [list(b[i + 33:i + 45]) for i in range(0, len(b), 45)]

def seconds(recs):
    return sum((r[0] << (2 * (r[6] & 3))) // 10 for r in recs if r[9] & 0x60 == 0)

need(state['upload_errors'] == [], 'no upload errors: %s' % state['upload_errors'])
want = [codes('a.LX2'), codes('b.LX2')]
for area, base in (('primary', 0x8000), ('utility', None)):
    img = state[area]
    if img is None:
        need(False, '%s area decoded' % area); continue
    need(img['count'] == 2, '%s: two sessions' % area)
    got = [s['records'] for s in img['sessions']]
    need(got == want, '%s: the prepared code bytes of the session files' % area)
    need([s['total_seconds'] for s in img['sessions']] == [seconds(w) for w in want], '%s: total times' % area)
    if base is not None:
        need(img['base'] == base, '%s base' % area)
    else:
        need(img['base'] + img['size'] == 0xCE00, 'utility image ends at 0xCE00')
        need(img['trailer'] == [img['size'], img['base']], 'utility trailer')
# The last record of each session carries the last-segment bit, the others not.
need(want[0][2][7] & 0x80 and not want[0][0][7] & 0x80, 'last-segment bit only on the last record')

recs = open('fw.lts', 'rb').read()
data = {}
for i in range(0, len(recs), 71):
    sec, addr = struct.unpack('<hi', recs[i:i + 6])
    data[addr] = list(recs[i + 6:i + 70])
sections = {c['address']: c['bytes'] for c in state['code']}
need(sorted(sections) == [0xCE00, 0xDD80, 0xDE00, 0xF500, 0xF580], 'code sections at %s' % [hex(a) for a in sorted(sections)])
need(sections.get(0xCE00) == data[0xCE00], 'section 3 bytes')
need(sections.get(0xDD80) == data[0xDD80] + data[0xDDC0], 'section 4 bytes')
for a in (0xDE00, 0xF500, 0xF580):
    need(sections.get(a) == data[a], 'section at %x' % a)
kinds = [json.loads(l)['kind'] for l in open('sim.jsonl')]
need(kinds.count('unlock') == 4, 'an unlock before sections 3, 5, 6 and 7: %d' % kinds.count('unlock'))
import sys
sys.exit(0 if ok else 1)
PY
exit $fail
