#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# With --list, prints the packages one a line and installs nothing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config python3
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libgl-dev
    # the memory chart and the growth plot export as SVG drawings with Qt SVG
    qt6-svg-dev
    libfluidsynth-dev timgm6mb-soundfont
    xvfb xauth fonts-dejavu-core fonts-liberation2
    # the window title test reads what the X server was told with xwininfo and xprop
    x11-utils
    # installation and the Debian package: icon rendering, desktop checks, manual pages, cpack, lintian
    librsvg2-bin desktop-file-utils appstream man-db dpkg-dev file lintian
    # the estimator's --batch reads JSON Lines with RapidJSON (header-only); bench_batch compares it
    # with nlohmann/json (scripts/bench.sh)
    rapidjson-dev nlohmann-json3-dev
    # scripts/format.sh formats the C++ files, and CI checks them, with Debian's clang-format
    clang-format
    # scripts/tidy.sh (the tidy preset) runs clang-tidy on every file; version 16, as version 14
    # cannot read C++20 that the code uses (lambdas that capture structured bindings, and GCC 12's
    # std::source_location)
    clang-tidy-16
    # the fuzz targets (scripts/fuzz.sh): clang with libFuzzer and the sanitizer runtimes
    clang libclang-rt-14-dev
    # the printing tests read the printed PDF with pdftotext and pdffonts
    poppler-utils
    # the benchmarks measure with /usr/bin/time and count instructions with valgrind's callgrind;
    # measuring a folder is timed beside gdu
    time valgrind gdu
    # scripts/build.sh compiles through ccache, so that a second checkout or a fresh build folder
    # reuses the objects of the first
    ccache
    # Qt's own texts (file dialogs, standard buttons, key names) in the tool's other languages
    qt6-translations-l10n
    # the screen-reader test reads the windows through the accessibility bus, in a session bus of
    # its own
    at-spi2-core python3-pyatspi dbus-daemon dbus-session-bus-common
    # looking at the windows as a user sees them (README, "For developers"): a window manager under
    # Xvfb, keys and clicks from outside, and a screenshot of the screen
    openbox xdotool imagemagick
)

if [ "${1:-}" = --list ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Run as root or install sudo to add: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
