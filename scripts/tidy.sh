#!/usr/bin/env bash
# Builds everything into build-tidy/ (or the folder given in BUILD_DIR) with clang-tidy run on every
# C++ file as it compiles, with the checks of .clang-tidy. A finding fails the build and names the
# file, the line and the check. The compiler's objects come from ccache when another build made them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
command -v clang-tidy-16 >/dev/null || { echo "clang-tidy-16 is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
build="${BUILD_DIR:-$root/build-tidy}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/build.ninja" ]; then
    (cd "$root" && cmake --preset tidy -B "$build" "${launcher[@]}")
fi
cmake --build "$build" --parallel "$(nproc)"
