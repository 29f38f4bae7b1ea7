#!/usr/bin/env bash
# The bash completion of lumivex-cli offers its commands and each command's
# options, as its help lists them.
# usage: completion_cli_test.sh LUMIVEX_CLI COMPLETION_SCRIPT
set -u
CLI="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LUMIVEX_HOME="$work/app"
fail=0
complete() { :; }  # the script's registration needs no interactive shell here
# shellcheck disable=SC1090
source "$2"
cd "$work"
touch Relax.LX2 Evening.LA2

# the words typed (the last one being completed) | a word offered | a word not offered
cases=(
    "|album|--yes"
    "sh|show|shwo"
    "up|upload-sessions|show"
    "-|--yes|show"
    "--yes de|delete|dump"
    "help up|upload-code|help"
    "album Evening.LA2 --|--check|--port"
    "upload-sessions Evening.LA2 --|--area|--check"
    "upload-sessions Evening.LA2 --area |utility|--port"
    "run Relax.LX2 --port |COM2|--area"
    "show Rel|Relax.LX2|Evening.LA2"
    "sound out.snd --|--load|--from"
)
for c in "${cases[@]}"; do
    IFS='|' read -r typed offered absent <<<"$c"
    read -ra words <<<"$typed"
    [[ "$typed" == *" " || -z "$typed" ]] && words+=("")
    COMP_WORDS=("$CLI" "${words[@]}")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _lumivex_cli
    printf '%s\n' "${COMPREPLY[@]}" >offers
    grep -qxF -- "$offered" offers || { echo "FAIL: '$typed' does not offer $offered: $(tr '\n' ' ' <offers)"; fail=1; }
    ! grep -qxF -- "$absent" offers || { echo "FAIL: '$typed' offers $absent"; fail=1; }
done
exit $fail
