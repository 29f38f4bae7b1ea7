#!/usr/bin/env bash
# Every C++ source is formatted with the repository's .clang-format:
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -u
root="$1"
cd "$root" || exit 1
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files '*.cpp' '*.h')
else
    files=$(find src tests bench fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null)
fi
unformatted=""
for f in $files; do
    [ -f "$f" ] || continue
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted="$unformatted $f"
done
if [ -n "$unformatted" ]; then
    echo "FAIL: not formatted with .clang-format:$unformatted"
    echo "  fix with: clang-format -i$unformatted"
    exit 1
fi
