#!/usr/bin/env bash
# Builds the Debian package in build-deb/ (or the folder given in BUILD_DIR) and checks it with
# lintian. Extra arguments go to the first cmake configure. Prints the path of the .deb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="${BUILD_DIR:-$root/build-deb}"
if [ ! -f "$build/build.ninja" ]; then
    # Debian's hardening flags (fortified functions, stack protector, full RELRO with BIND_NOW).
    cd "$root"
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
        -DMEMQUILL_TESTS=OFF -DMEMQUILL_BENCH=OFF \
        -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@" >/dev/null
fi
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
if [ "$prefix" != /usr ]; then
    echo "$build is configured for prefix $prefix; a Debian package needs /usr" >&2
    exit 1
fi
cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/memquill_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/memquill_*.deb)
echo "Checking $deb with lintian" >&2
lintian --fail-on error,warning --display-info "$deb" >&2
echo "$deb"
