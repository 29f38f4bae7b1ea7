#!/usr/bin/env bash
# Files that are only read are opened for reading: every reading command works
# on sessions and albums the user may not write; a changing command fails
# naming the file. Root may write anything, so as root the tool runs as
# "nobody".
set -u
CLI="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
chmod 755 "$dir"
cp "$CLI" "$CLI"-device "$CLI"-print "$dir/"
mkdir -m 777 "$dir/app"
export QT_QPA_PLATFORM=offscreen
fail=0
cd "$dir"

# The session, an album and a sound table, then made read-only for everyone.
./lumivex-cli --app-dir app new s.LX2 -n 3 >/dev/null
./lumivex-cli --app-dir app insert-ss s.LX2 2 >/dev/null
./lumivex-cli --app-dir app album A.LA2 --add s.LX2 >/dev/null
chmod 444 s.LX2 A.LA2
chmod 555 "$dir"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
run() { HOME="$dir/app" timeout 20 "${as_user[@]}" "$dir/lumivex-cli" --app-dir "$dir/app" "$@"; }
before=$(md5sum s.LX2 A.LA2)

reading=(
    "show s.LX2"
    "dump s.LX2"
    "print s.LX2 --text"
    "print s.LX2 --pdf app/s.pdf"
    "copy s.LX2 1 2"
    "album A.LA2 --check"
    "album A.LA2 --list"
    "include A.LA2"
    "upload-sessions A.LA2 --area primary --wire app/w.bin"
)
for c in "${reading[@]}"; do
    read -ra words <<<"$c"
    run "${words[@]}" >out 2>err
    rc=$?
    [ $rc -eq 0 ] || { echo "FAIL: $c on a read-only session: exit $rc: $(cat err)"; fail=1; }
done
[ -s app/w.bin ] || { echo "FAIL: the read-only album was not uploaded"; fail=1; }

changing=(
    "set s.LX2 1 StartFreq1=3"
    "save s.LX2"
    "--yes delete s.LX2 1"
)
for c in "${changing[@]}"; do
    read -ra words <<<"$c"
    run "${words[@]}" >out 2>err
    rc=$?
    [ $rc -eq 2 ] || { echo "FAIL: $c on a read-only session: exit $rc, expected 2"; fail=1; }
    grep -q "s.LX2.*Permission denied" err || { echo "FAIL: $c: not named: $(cat err)"; fail=1; }
done
[ "$(md5sum s.LX2 A.LA2)" = "$before" ] || { echo "FAIL: a read-only file changed"; fail=1; }
chmod 755 "$dir"
exit $fail
