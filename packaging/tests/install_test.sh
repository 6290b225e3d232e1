#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop and a packager see there:
# every file in its place, icons of the size their folder names, a valid desktop entry and
# AppStream file that point at the installed program and icon, manual pages that render cleanly,
# and an installed estimator that answers exactly as the build tree's does.
#
#   install_test.sh BUILD_DIR BUILD_TREE_ESTIMATOR BIN_DIR "EXPECTED FILES..."
# BIN_DIR and the expected files are relative to the filesystem root (usr/bin, etc/xdg/...).
set -uo pipefail

build=$1 estimator=$2 bindir=$3
read -r -a expected <<<"$4"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
mkdir -p "$tmp/home"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! DESTDIR=$root cmake --install "$build" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi

# Every file in its place, and nothing else under the program's names.
for f in "${expected[@]}"; do
    [ -f "$root/$f" ] || fail "not installed: /$f"
    case $f in "$bindir"/*) [ -x "$root/$f" ] || fail "not executable: /$f" ;; esac
done
while IFS= read -r f; do
    found=0
    for e in "${expected[@]}"; do [ "$f" = "$e" ] && found=1; done
    [ $found = 1 ] || fail "installed but not expected: /$f"
done < <(cd "$root" && find . -type f | sed 's|^\./||')

# The settings file goes where the program looks for the machine-wide one.
settings=$(printf '%s\n' "${expected[@]}" | grep '/mquil\.ini$')
if [ "$bindir" = usr/bin ] && [ "$settings" != etc/xdg/memquill/mquil.ini ]; then
    fail "for prefix /usr the settings file belongs in /etc/xdg/memquill, not /$settings"
fi

# A PNG icon is as large as its folder says: width and height are bytes 16..23 of the file.
for png in $(printf '%s\n' "${expected[@]}" | grep '/hicolor/[0-9]*x[0-9]*/apps/.*\.png$'); do
    size=$(basename "$(dirname "$(dirname "$png")")")
    read -r w h < <(od -An -tu1 -j16 -N8 "$root/$png" | awk '{print $3*256+$4, $7*256+$8}')
    [ "${w}x${h}" = "$size" ] || fail "/$png is ${w}x${h}"
done

for gz in $(printf '%s\n' "${expected[@]}" | grep '\.gz$'); do
    gzip -t "$root/$gz" 2>/dev/null || fail "not a gzip file: /$gz"
done

# Manual pages render without a warning from groff.
for page in $(printf '%s\n' "${expected[@]}" | grep '/man1/.*\.1\.gz$'); do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$root/$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "/$page: $warnings"
done

# The desktop entry and the AppStream file are valid and point at what was installed.
desktop=$(printf '%s\n' "${expected[@]}" | grep '/applications/.*\.desktop$')
if [ -n "$desktop" ]; then
    desktop-file-validate "$root/$desktop" || fail "desktop-file-validate /$desktop"
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root/$desktop")
    icon_name=$(sed -n 's/^Icon=//p' "$root/$desktop")
    [ -x "$root/$bindir/$exec_name" ] || fail "Exec=$exec_name is not an installed program"
    [ -f "$(dirname "$root/$desktop")/../icons/hicolor/scalable/apps/$icon_name.svg" ] \
        || fail "Icon=$icon_name has no installed scalable icon"
fi
metainfo=$(printf '%s\n' "${expected[@]}" | grep '/metainfo/.*\.metainfo\.xml$')
if [ -n "$metainfo" ]; then
    appstreamcli validate --no-net "$root/$metainfo" >"$tmp/appstream.log" 2>&1 \
        || { cat "$tmp/appstream.log" >&2; fail "appstreamcli validate /$metainfo"; }
    id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$root/$metainfo")
    [ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "/$metainfo is not named after its id $id"
    launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$root/$metainfo")
    [ "$launchable" = "$(basename "$desktop")" ] || fail "launchable $launchable is not the installed desktop entry"
fi

# The installed estimator, run with nothing of the build around it, answers as the build tree's.
installed=$root/$bindir/memquill-estimate
run_clean() { env -i PATH=/usr/bin:/bin HOME="$tmp/home" LC_ALL=C "$@"; }
args=(--edition 3 --raw-mb 2048 --mirror)
want=$("$estimator" "${args[@]}") || fail "build tree's estimator failed"
got=$(run_clean "$installed" "${args[@]}") || fail "installed estimator failed"
[ -n "$want" ] && [ "$got" = "$want" ] || fail "installed estimator printed:
$got
the build tree's printed:
$want"

# ... and reads the installed settings file as its machine-wide one.
want=$(MEMQUILL_WINDOWS_DIR="$tmp/empty" MEMQUILL_SYSTEM_DIR="$(dirname "$0")/../../data" \
       "$estimator" "${args[@]}" --report detailed) || fail "build tree's report failed"
got=$(run_clean MEMQUILL_SYSTEM_DIR="$root/$(dirname "$settings")" "$installed" "${args[@]}" --report detailed) \
    || fail "installed estimator's report with the installed settings file failed"
[ -n "$want" ] && [ "$got" = "$want" ] || fail "installed report differs from the build tree's"

[ $failures = 0 ] && echo "install into a DESTDIR: all in place"
exit $((failures > 0))
