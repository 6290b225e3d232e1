#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ (or the
# folder given in BUILD_DIR) and runs every test there. Any report of either sanitizer fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="${BUILD_DIR:-$root/build-sanitize}"
if [ ! -f "$build/build.ninja" ]; then
    (cd "$root" && cmake --preset sanitize -B "$build")
fi
cmake --build "$build" --parallel "$(nproc)"
# Leaks inside the system's font and display libraries are theirs, not ours.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen LC_ALL=C
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 1200
