#!/usr/bin/env bash
# The core's folders form layers: each includes only folders below it, so
# none of them depends on itself through another.
#   platform -> session -> editing -> link -> album;  sound on platform;  print on editing
set -u
core="$1"
fail=0
declare -A allowed=(
    [platform]=""
    [session]="platform"
    [editing]="platform session"
    [link]="platform session"
    [album]="platform session editing link"
    [sound]="platform"
    [print]="platform session editing"
)
for folder in "${!allowed[@]}"; do
    for used in $(grep -rhoE '#include "[a-z]+/' "$core/$folder" | sed 's/#include "//; s/\///' | sort -u); do
        [ "$used" = "$folder" ] && continue
        case " ${allowed[$folder]} " in
            *" $used "*) ;;
            *) echo "FAIL: $folder includes $used:"; grep -rn "#include \"$used/" "$core/$folder"; fail=1 ;;
        esac
    done
done
exit $fail
