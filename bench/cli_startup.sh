#!/usr/bin/env bash
# Start-up cost of lumivex-cli, whole process, paired in one hyperfine run:
# `srec` of a full device image (0x8000..0xF61F) beside srec_cat making a
# binary of the same file, and `show` of a 500-segment session beside cat.
# Goals: srec no slower than srec_cat, show within 3 times cat; the script
# says whether they are met and exits 1 when not. hyperfine is installed
# (apt-get, as root or through sudo) when it is missing.
# The files live in a RAM folder (/dev/shm) unless BENCH_DIR names another:
# lumivex-cli replaces every file it writes durably (synced, renamed, folder
# synced) where srec_cat writes without a sync, so on a disk the comparison
# measures the disk's sync, not the start-up. BENCH_DIR=/tmp shows that cost.
# usage: [BENCH_DIR=DIR] bench/cli_startup.sh BUILD_DIR [RUNS]
set -eu
build=$(cd "$1" && pwd)
runs="${2:-200}"
cli="$build/src/cli/lumivex-cli"

install_missing() { # package...
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "$@"
}
missing=()
command -v hyperfine >/dev/null || missing+=(hyperfine)
command -v srec_cat >/dev/null || missing+=(srecord)
[ ${#missing[@]} -eq 0 ] || install_missing "${missing[@]}"

base="${BENCH_DIR:-/dev/shm}"
[ -w "$base" ] || base=/tmp
work=$(mktemp -d -p "$base")
trap 'rm -rf "$work"' EXIT
mkdir "$work/app"
# A full image: code from 0x8000 up to and including the 32-byte line at
# 0xF600 that ends the conversion, 32 bytes per line.
head -c $((0xF620 - 0x8000)) /dev/urandom >"$work/image.bin"
srec_cat "$work/image.bin" -binary -offset 0x8000 -o "$work/full.sx" -motorola -obs=32 \
    -disable=data-count -execution-start-address=0x8000
"$cli" --app-dir "$work/app" srec "$work/full.sx" >/dev/null
"$cli" --app-dir "$work/app" new "$work/s500.LX2" -n 500 >/dev/null

hyperfine -N --warmup 20 --runs "$runs" --export-json "$work/times.json" \
    -n "lumivex-cli srec" "$cli --app-dir $work/app srec $work/full.sx" \
    -n "srec_cat -binary" "srec_cat $work/full.sx -motorola -o $work/full.bin -binary" \
    -n "lumivex-cli show" "$cli --app-dir $work/app show $work/s500.LX2" \
    -n "cat" "cat $work/s500.LX2"

python3 - "$work/times.json" <<'PY'
import json, sys
mean = {r['command']: r['mean'] for r in json.load(open(sys.argv[1]))['results']}
goals = [('lumivex-cli srec', 'srec_cat -binary', 1.0), ('lumivex-cli show', 'cat', 3.0)]
met = True
for ours, theirs, most in goals:
    ratio = mean[ours] / mean[theirs]
    ok = ratio <= most
    met = met and ok
    print(f"{ours}: {ratio:.2f} x {theirs} (goal at most {most:.1f} x): {'met' if ok else 'NOT met'}")
sys.exit(0 if met else 1)
PY
