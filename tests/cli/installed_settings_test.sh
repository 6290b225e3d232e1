#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and runs the installed estimator's --report with
# XDG_CONFIG_DIRS pointing into it and an empty home folder: the machine-wide settings file is found
# in the folder the installation put it in, behind a folder of XDG_CONFIG_DIRS that has none.
#
#   installed_settings_test.sh BUILD_DIR SYSCONFDIR BINDIR     (the last two absolute, as configured)
set -euo pipefail
build=$1 sysconfdir=$2 bindir=$3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
mkdir -p "$tmp/home" "$tmp/empty-xdg"
if ! DESTDIR=$root cmake --install "$build" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi
[ -f "$root$sysconfdir/xdg/memquill/mquil.ini" ] || { echo "FAIL: no $sysconfdir/xdg/memquill/mquil.ini" >&2; exit 1; }

status=0
env -i PATH=/usr/bin:/bin LC_ALL=C HOME="$tmp/home" XDG_CONFIG_DIRS="$tmp/empty-xdg:$root$sysconfdir/xdg" \
    "$root$bindir/memquill-estimate" --edition 3 --raw-mb 2048 --report normal >"$tmp/out" 2>"$tmp/err" || status=$?
if [ "$status" != 0 ] || [ -s "$tmp/err" ]; then
    echo "FAIL: the installed estimator's --report ended with $status:" >&2
    cat "$tmp/err" >&2
    exit 1
fi
if [ ! -s "$tmp/out" ] || grep -q ERROR "$tmp/out"; then
    echo "FAIL: the report does not read the installed settings file:" >&2
    cat "$tmp/out" >&2
    exit 1
fi
echo "the installed estimator found $sysconfdir/xdg/memquill/mquil.ini through XDG_CONFIG_DIRS"
