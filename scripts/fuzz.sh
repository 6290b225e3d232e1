#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ (or the folder given in BUILD_DIR) with clang and runs
# each for SECONDS (default 30), one after the other, on a copy of its seed corpus in the build
# folder. Fails when any target finds a crash, a leak or a timeout; the input that did it is kept in
# the build folder's fuzz-artifacts/ and named in the output.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
case "$seconds" in
    '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;;
esac
"$root/scripts/deps.sh"
build="${BUILD_DIR:-$root/build-fuzz}"
if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMEMQUILL_FUZZ=ON -DMEMQUILL_GUI=OFF -DMEMQUILL_TESTS=OFF -DMEMQUILL_BENCH=OFF
fi
cmake --build "$build" --parallel "$(nproc)" --target memquill_fuzz

# The longest input each target is given: enough for a settings file of several sections, a page
# definition or a batch of lines; the figures need a few dozen bytes.
declare -A maxLen=(
    [fuzz_ini]=16384
    [fuzz_numbers]=256
    [fuzz_pages]=8192
    [fuzz_report]=4096
    [fuzz_estimator]=8192
)
targets=(fuzz_ini fuzz_numbers fuzz_pages fuzz_report fuzz_estimator)

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
failed=()
summary=()
for target in "${targets[@]}"; do
    # The seeds stay as they are in fuzz/corpus: the run grows a copy of them.
    corpus="$build/fuzz-corpus/$target"
    artifacts="$build/fuzz-artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    for seed in "$root/fuzz/corpus/$target/"*; do
        [ -e "$corpus/$(basename "$seed")" ] || cp "$seed" "$corpus/"
    done
    log="$build/fuzz-artifacts/$target.log"
    echo "=== $target: ${seconds}s"
    status=0
    (cd "$artifacts" && "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len="${maxLen[$target]}" -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus") \
        >"$log" 2>&1 || status=$?
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    [ -n "$runs" ] || runs="$(sed -n 's/^#\([0-9]*\).*DONE.*/\1/p' "$log" | tail -n 1)"
    if [ "$status" -ne 0 ]; then
        failed+=("$target")
        summary+=("$target: FAILED after ${runs:-?} executions (exit $status)")
        grep -E "property broken|runtime error|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|SUMMARY|Test unit written" \
            "$log" | head -n 20 || true
        echo "full log: $log"
    else
        summary+=("$target: ${runs:-?} executions, clean")
    fi
done

echo "=== executions per target"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -ne 0 ]; then
    echo "failed: ${failed[*]}" >&2
    exit 1
fi
