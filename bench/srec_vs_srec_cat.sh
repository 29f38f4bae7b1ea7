#!/usr/bin/env bash
# Whole-process time of `lumivex-cli srec` on a full device image beside
# srec_cat turning the same file into a binary. Uses hyperfine when it is
# installed, else a timed loop.
# usage: bench/srec_vs_srec_cat.sh BUILD_DIR [RUNS]
set -eu
build="$1"
runs="${2:-50}"
cli="$build/src/cli/lumivex-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 32768 /dev/urandom >"$work/image.bin"
srec_cat "$work/image.bin" -binary -offset 0x8000 -o "$work/image.sx" -motorola -obs=32 \
  -disable=data-count -execution-start-address=0x8000
mkdir -p "$work/app"
ours="$cli --app-dir $work/app srec $work/image.sx"
theirs="srec_cat $work/image.sx -motorola -o $work/image.out -binary"
if command -v hyperfine >/dev/null; then
    hyperfine -N --warmup 5 --runs "$runs" "$ours" "$theirs"
    exit 0
fi
timed() { # label, command
    local start end
    $2 >/dev/null
    start=$(date +%s%N)
    for _ in $(seq "$runs"); do $2 >/dev/null; done
    end=$(date +%s%N)
    printf '%-12s %8.2f ms per run (%d runs)\n' "$1" "$(echo "($end - $start) / $runs / 1000000" | bc -l)" "$runs"
}
timed "lumivex-cli" "$ours"
timed "srec_cat" "$theirs"
