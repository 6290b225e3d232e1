#!/usr/bin/env bash
# Builds the tool and starts it with the settings file shipped in data/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
build="${BUILD_DIR:-$root/build}"
export MEMQUILL_WINDOWS_DIR="$root/data"
if [ -x "$build/src/app/memquill" ]; then
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        echo "No display: starting the tool under Xvfb (xvfb-run). Use memquill-estimate for headless work." >&2
        exec xvfb-run -a "$build/src/app/memquill" "$@"
    fi
    exec "$build/src/app/memquill" "$@"
fi
echo "Example: edition 3 with 2048 MB mirrored, 250 clients, 50000 files" >&2
exec "$build/src/cli/memquill-estimate" --edition 3 --raw-mb 2048 --mirror --clients 250 --total-files 50000 "$@"
