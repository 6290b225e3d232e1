#!/usr/bin/env bash
# Formats every C++ file of the project with Debian's clang-format and the project's .clang-format:
#   scripts/format.sh           rewrite the files that differ
#   scripts/format.sh --check   change nothing; name every file that differs and fail if there is one
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/scripts/deps.sh"

command -v clang-format >/dev/null || { echo "clang-format is not installed (scripts/deps.sh installs it)" >&2; exit 1; }

check=0
case "${1-}" in
"") ;;
--check) check=1 ;;
*)
    echo "usage: $0 [--check]" >&2
    exit 2
    ;;
esac

mapfile -d '' files < <(find src tests tools bench fuzz -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "no C++ files found under $root" >&2; exit 1; }

differ=0
for f in "${files[@]}"; do
    if ! clang-format --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then
        differ=$((differ + 1))
        if [ $check -eq 1 ]; then
            echo "not formatted: $f"
        else
            clang-format --style=file -i "$f"
            echo "formatted: $f"
        fi
    fi
done
if [ $check -eq 1 ] && [ $differ -gt 0 ]; then
    echo "$differ of ${#files[@]} files differ from .clang-format: run scripts/format.sh" >&2
    exit 1
fi
echo "${#files[@]} files checked, $differ $([ $check -eq 1 ] && echo differ || echo reformatted)"
