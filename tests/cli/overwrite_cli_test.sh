#!/usr/bin/env bash
# No command replaces a file it was not asked to edit without the overwrite
# question: the safe answer (no --yes) and --no leave the file as it was,
# name it and exit 3; --yes replaces it.
source "$(dirname "$0")/test_lib.sh"
cd "$work"

# Inputs: a session, an album of it, a sound table, S-records and a code file.
"$CLI" new s.LX2 -n 2 >/dev/null
"$CLI" album a.LA2 --add s.LX2 >/dev/null
"$CLI" sound t.snd >/dev/null
zeros=$(printf '0%.0s' $(seq 64))
ones=$(printf '1%.0s' $(seq 64))
printf 'S00600004844521B\r\nS1238000%s5C\r\nS123F600%sC6\r\nS9030000FC\r\n' "$zeros" "$ones" >code.sx
"$CLI" srec code.sx >/dev/null
cp app/code.lts code.lts
mkdir out

# name | the file that exists | the command, @ standing for that file
cases=(
    "new|kept.LX2|new @ -n 3"
    "sound|kept.snd|sound @"
    "print a PDF over a session|kept.LX2|print s.LX2 --pdf @"
    "srec code file|out/code.lts|srec code.sx --out-dir out"
    "include file|out/a.inc|include a.LA2 --out-dir out"
    "upload-sessions wire|kept.bin|upload-sessions a.LA2 --area utility --wire @"
    "upload-sound wire|kept.bin|upload-sound t.snd --wire @"
    "upload-code wire|kept.bin|upload-code code.lts --wire @"
)
for c in "${cases[@]}"; do
    IFS='|' read -r name target command <<<"$c"
    read -ra words <<<"${command//@/$target}"
    for answer in "" --no; do
        printf 'precious\n' >"$target"
        # shellcheck disable=SC2086
        timeout 20 "$CLI" $answer "${words[@]}" >/dev/null 2>err
        rc=$?
        [ $rc -eq 3 ] || { echo "FAIL: $name ${answer:-(no answer)}: exit $rc, expected 3"; fail=1; }
        printf 'precious\n' | cmp -s - "$target" || { echo "FAIL: $name ${answer:-(no answer)}: $target replaced"; fail=1; }
        grep -q "$target.*not overwritten" err || { echo "FAIL: $name: the file is not named: $(cat err)"; fail=1; }
        # The question is shown when no answer was given.
        [ -n "$answer" ] || grep -q "File already exists ! Do you wish to overwrite it?" err ||
            { echo "FAIL: $name: no question: $(cat err)"; fail=1; }
    done
    printf 'precious\n' >"$target"
    timeout 20 "$CLI" --yes "${words[@]}" >/dev/null 2>err
    rc=$?
    [ $rc -eq 0 ] || { echo "FAIL: $name --yes: exit $rc: $(cat err)"; fail=1; }
    ! printf 'precious\n' | cmp -s - "$target" || { echo "FAIL: $name --yes: $target not replaced"; fail=1; }
done

# The program's own files are replaced as the window replaces them.
"$CLI" srec code.sx >/dev/null || { echo "FAIL: srec into the program's folder asks"; fail=1; }
# A device is written to, not replaced.
"$CLI" upload-sound t.snd --wire /dev/null >/dev/null 2>&1 || { echo "FAIL: a wire device asks"; fail=1; }

exit $fail
