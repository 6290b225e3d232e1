#!/usr/bin/env bash
# Under a real X server, the title of every window is its caption exactly as the texts give it:
# nothing (such as the application's name) is put after it. Reads the names the window system was
# given (_NET_WM_NAME) for the main window, the about box and an error box at start.
#
#   window_titles_test.sh PROGRAM SETTINGS_DIR
set -uo pipefail
app=$1 settings=$2
tmp=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

display=""
for n in $(seq 150 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }
# -noreset: without it the server resets when its last client goes, and a program started during
# the reset cannot connect (the error-box run below comes right after the first run is ended).
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" LC_ALL=C
# In the sanitizer build: the system's libxkbcommon-x11 hands strndup a name without a terminating
# zero, which AddressSanitizer's strict string checks report; every other check stays on.
[ -z "${ASAN_OPTIONS:-}" ] || export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

# The names of the top-level windows on screen, one a line.
names() {
    xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | while read -r id; do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        xprop -id "$id" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
    done
}
# Waits until a window of this name is on screen; then prints every name.
wait_for() {
    local shown
    for _ in $(seq 200); do
        shown=$(names)
        if grep -qxF "$1" <<<"$shown"; then printf '%s\n' "$shown"; return 0; fi
        sleep 0.1
    done
    printf '%s\n' "$shown"
    return 1
}

cd "$tmp" || exit 1
MEMQUILL_WINDOWS_DIR="$settings" "$app" >/dev/null 2>&1 &
pids+=($!)
if shown=$(wait_for 'About \"Memquill\"'); then
    grep -qxF 'Memquill' <<<"$shown" || fail "the main window's title is not \"Memquill\": $(tr '\n' '|' <<<"$shown")"
else
    fail "the about box did not come up; windows: $(tr '\n' '|' <<<"$shown")"
fi
kill "${pids[-1]}" 2>/dev/null

# Without a settings file the tool ends with an error box, titled with the program's name only.
mkdir -p "$tmp/empty"
MEMQUILL_WINDOWS_DIR="$tmp/empty" MEMQUILL_SYSTEM_DIR="$tmp/empty" XDG_CONFIG_DIRS="$tmp/empty" \
    "$app" >/dev/null 2>&1 &
pids+=($!)
shown=$(wait_for 'memquill') || fail "the error box is not titled \"memquill\"; windows: $(tr '\n' '|' <<<"$shown")"

[ $failures = 0 ] && echo "window titles under X: as their captions give them"
exit $((failures > 0))
