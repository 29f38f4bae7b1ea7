#!/usr/bin/env bash
# Errors name the file, port or option they are about, and the program's
# texts come on one line.
source "$(dirname "$0")/test_lib.sh"
export QT_QPA_PLATFORM=offscreen
cd "$work"

"$CLI" new s.LX2 -n 2 >/dev/null
"$CLI" sound t.snd >/dev/null
printf 'abc' >bad.LX2
mkdir folder.LX2
zeros=$(printf '0%.0s' $(seq 64))
printf 'S00600004844521B\r\nS1238000%s5C\r\nS5030000FC\r\n' "$zeros" >bad.sx

# command | exit | the first line of stderr (usage errors add a usage line and a hint)
cases=(
    "srec missing.sx|2|missing.sx: File not found"
    "srec bad.sx|2|bad.sx:3: Error reading SX file Unexpected input! Conversion Aborted! Unknown line type encountered!"
    "show folder.LX2|2|folder.LX2: Is a directory"
    "show bad.LX2|2|bad.LX2: File read ERROR! Improper file structure or file corrupt. Use 'NEW FILE' as a starting file."
    "dump missing.LX2|2|missing.LX2: File not found"
    "monitor --port /dev/nonexistent --seconds 1|2|/dev/nonexistent: ERROR! No such file or directory"
    "monitor --port COM9 --seconds 1|1|lumivex-cli monitor: --port COM9: no such slot; use COM1..COM4 or a device path"
    "upload-sound t.snd --wire /nonexistent/w.bin|2|/nonexistent/w.bin: ERROR! File not found"
    "print s.LX2 --printer nosuch|2|--printer nosuch: no such printer"
    "show s.LX2 --bogus|1|lumivex-cli show: unknown option '--bogus'"
    "dump s.LX2 extra.LX2|1|lumivex-cli dump: unexpected argument 'extra.LX2'"
)
for c in "${cases[@]}"; do
    IFS='|' read -r command want line <<<"$c"
    read -ra words <<<"$command"
    timeout 20 "$CLI" "${words[@]}" >/dev/null 2>err
    rc=$?
    grep -v '^QStandardPaths' err >msg
    [ "$rc" = "$want" ] || { echo "FAIL: $command: exit $rc, expected $want"; fail=1; }
    [ "$(head -1 msg)" = "$line" ] || { echo "FAIL: $command"; echo "  expected: $line"; echo "  actual:   $(cat msg)"; fail=1; }
    if [ "$want" != 1 ] && [ "$(wc -l <msg)" != 1 ]; then
        echo "FAIL: $command: more than one line: $(cat msg)"; fail=1
    fi
done

exit $fail
