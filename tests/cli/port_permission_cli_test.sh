#!/usr/bin/env bash
# A port this user may not open: the command-line tool says why and what to do
# about it. Root is never refused, so as root the tool runs as "nobody".
# usage: port_permission_cli_test.sh LUMIVEX_CLI
set -uo pipefail
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
chmod 755 "$dir"
# A copy every user can run, whatever the build folder allows.
cp "$1" "$1"-device "$1"-print "$dir/"
mkdir -m 777 "$dir/app"
dev="$dir/ttyDenied"
: >"$dev"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chmod 600 "$dev"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod 000 "$dev"
fi

out="$(HOME="$dir/app" "${as_user[@]}" "$dir/lumivex-cli" --app-dir "$dir/app" \
  monitor --port "$dev" --seconds 1 2>&1)"
status=$?
failures=0
expect() {
  grep -qxF -- "$1" <<<"$out" || { echo "FAIL: no line '$1'"; failures=$((failures + 1)); }
}
[ "$status" -ne 0 ] || { echo "FAIL: exit status 0 for a port that did not open"; failures=$((failures + 1)); }
expect "$dev: ERROR! Permission denied Add your user to the 'dialout' group and log in again."
if [ "$failures" -ne 0 ]; then
  echo "--- output (status $status):"
  echo "$out"
  exit 1
fi
echo "port permission: ok"
