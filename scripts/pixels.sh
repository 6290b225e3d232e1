#!/bin/sh
# Pictures of every window state that the layout test looks at, in every shipped language, and a
# pixel comparison of two such sets:
#   scripts/pixels.sh take BUILD_DIR OUT_DIR    save the pictures of the build in BUILD_DIR
#   scripts/pixels.sh compare DIR_A DIR_B       name every picture that differs or is missing
set -eu

mode=${1-}
if [ "$mode" = take ]; then
    [ $# -eq 3 ] || { echo "usage: $0 take BUILD_DIR OUT_DIR" >&2; exit 2; }
    mkdir -p "$3"
    out=$(cd "$3" && pwd)
    MEMQUILL_PIXEL_DIR="$out" QT_QPA_PLATFORM=offscreen LC_ALL=C \
        "$2/tests/app/test_app" --gtest_filter='ShippedLanguages/Layout.*'
elif [ "$mode" = compare ]; then
    [ $# -eq 3 ] || { echo "usage: $0 compare DIR_A DIR_B" >&2; exit 2; }
    # Qt writes the same picture as the same bytes, so equal files are equal pixels.
    total=0 faults=0
    for f in $( (cd "$2" && find . -name '*.png'; cd "$3" && find . -name '*.png') | sort -u); do
        total=$((total + 1))
        if [ ! -f "$2/$f" ] || [ ! -f "$3/$f" ]; then
            echo "$f: missing in one of the two sets"
            faults=$((faults + 1))
        elif ! cmp -s "$2/$f" "$3/$f"; then
            echo "$f: pixels differ"
            faults=$((faults + 1))
        fi
    done
    [ "$total" -gt 0 ] || { echo "no pictures in $2 or $3" >&2; exit 1; }
    echo "$total pictures compared, $faults differ"
    [ "$faults" -eq 0 ]
else
    echo "usage: $0 take BUILD_DIR OUT_DIR | compare DIR_A DIR_B" >&2
    exit 2
fi
