# The common start of the command-line tool's tests, sourced by each with the
# tool's path as its first argument: a scratch folder (removed at exit) that
# is also the program's folder, and check() that counts the failures in $fail.
set -u
CLI="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LUMIVEX_HOME="$work/app"
fail=0
check() { # description, expected, actual
    if [ "$2" != "$3" ]; then echo "FAIL: $1"; echo "  expected: $2"; echo "  actual:   $3"; fail=1; fi
}
