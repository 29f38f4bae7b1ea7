#!/usr/bin/env bash
# Makes a program's manual page from its own help, so the two never disagree:
# the overview of --help, and for lumivex-cli every command's help after it.
# usage: make_man_page.sh PROGRAM NAME VERSION DATE SUMMARY SEE_ALSO OUT
set -euo pipefail
program="$1" name="$2" version="$3" date="$4" summary="$5" see_also="$6" out="$7"

# Help text as roff that prints as written: backslashes and minus signs
# escaped, and no line taken for a request.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^[.']/\\\\\\&&/"; }
# The help has no display to ask for.
help() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$program" "$@" 2>/dev/null; }

overview="$(help --help)"
{
  echo ".TH $(echo "$name" | tr '[:lower:]' '[:upper:]') 1 \"$date\" \"$name $version\" \"User Commands\""
  echo ".SH NAME"
  echo "$name \\- $summary"
  echo ".SH DESCRIPTION"
  echo ".nf"
  roff <<<"$overview"
  echo ".fi"
  # A tool with commands lists them under "Commands:", one "  NAME ..." line each.
  commands="$(sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z0-9-]*\).*/\1/p' <<<"$overview")"
  if [ -n "$commands" ]; then
    echo ".SH COMMANDS"
    for command in $commands; do
      echo ".SS $(roff <<<"$command")"
      echo ".nf"
      help help "$command" | roff
      echo ".fi"
    done
  fi
  echo ".SH \"SEE ALSO\""
  echo "$see_also"
} >"$out.tmp"
mv "$out.tmp" "$out"
