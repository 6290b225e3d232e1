#!/usr/bin/env bash
# The libFuzzer targets of fuzz/, built with clang into build-fuzz/ (or the folder in BUILD_DIR).
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   runs each target (default: all) for SECONDS (default 30),
#                                           one after the other
#   scripts/fuzz.sh --merge [TARGET...]     folds what the runs found into fuzz/corpus
#
# fuzz/corpus/<target> is the kept corpus: the seeds and every input an earlier run found that
# reached code no other input reaches. A run starts from it but never writes into it: it grows a
# copy in the build folder's fuzz-corpus/<target>, which stays there from run to run. --merge adds
# to fuzz/corpus/<target> the inputs of that copy that bring coverage the kept corpus lacks
# (libFuzzer's -merge=1), and nothing else, so the kept corpus stays small.
#
# A run fails when any target finds a crash, a leak, a broken property or a timeout; the input that
# did it is kept in the build folder's fuzz-artifacts/ and named in the output.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage() {
    echo "usage: $0 [SECONDS] [TARGET...] | $0 --merge [TARGET...]" >&2
    exit 2
}
merge=false
seconds=30
if [ "${1:-}" = "--merge" ]; then
    merge=true
    shift
elif [ $# -gt 0 ] && [[ "$1" != fuzz_* ]]; then
    case "$1" in
        '' | *[!0-9]*) usage ;;
    esac
    seconds="$1"
    shift
fi

all=(fuzz_ini fuzz_numbers fuzz_pages fuzz_report fuzz_estimator fuzz_server_file)
targets=("$@")
[ ${#targets[@]} -ne 0 ] || targets=("${all[@]}")
for target in "${targets[@]}"; do
    [[ " ${all[*]} " == *" $target "* ]] || { echo "unknown target: $target" >&2; usage; }
done

# The longest input each target is given. A settings file: the shipped one is 35 KB; 16 KiB holds
# many sections, keys and values past the 1023-byte cut. A page definition lives in the settings
# file too. The report target turns at most about 3 KB into labels and figures; the figures need a
# few dozen bytes. The estimator: a command line, a sizing file or a batch of a few dozen servers of
# a few hundred bytes each. A server file: a few hundred bytes, and values up to the 1023 bytes a
# file value holds.
declare -A maxLen=(
    [fuzz_ini]=16384
    [fuzz_numbers]=256
    [fuzz_pages]=16384
    [fuzz_report]=4096
    [fuzz_estimator]=8192
    [fuzz_server_file]=4096
)

"$root/scripts/deps.sh"
build="${BUILD_DIR:-$root/build-fuzz}"
if [ ! -f "$build/build.ninja" ]; then
    (cd "$root" && cmake --preset fuzz -B "$build")
fi
cmake --build "$build" --parallel "$(nproc)" --target memquill_fuzz

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

# The grown copy: every kept input that is not in it yet.
growCopy() {
    local target="$1" corpus="$build/fuzz-corpus/$1" input
    mkdir -p "$corpus"
    for input in "$root/fuzz/corpus/$target/"*; do
        [ -e "$corpus/$(basename "$input")" ] || cp "$input" "$corpus/"
    done
}

if $merge; then
    for target in "${targets[@]}"; do
        growCopy "$target"
        kept="$root/fuzz/corpus/$target"
        before="$(find "$kept" -type f | wc -l)"
        log="$build/fuzz-artifacts/$target.merge.log"
        mkdir -p "$build/fuzz-artifacts"
        "$build/fuzz/$target" -merge=1 -timeout=10 -rss_limit_mb=2048 -max_len="${maxLen[$target]}" \
            "$kept" "$build/fuzz-corpus/$target" >"$log" 2>&1 || {
            echo "$target: the merge failed, see $log" >&2
            exit 1
        }
        echo "$target: $(find "$build/fuzz-corpus/$target" -type f | wc -l) grown inputs, kept $before -> $(find "$kept" -type f | wc -l)"
    done
    exit 0
fi

failed=()
summary=()
for target in "${targets[@]}"; do
    growCopy "$target"
    corpus="$build/fuzz-corpus/$target"
    artifacts="$build/fuzz-artifacts/$target"
    mkdir -p "$artifacts"
    log="$build/fuzz-artifacts/$target.log"
    echo "=== $target: ${seconds}s"
    status=0
    (cd "$artifacts" && "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len="${maxLen[$target]}" -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus") \
        >"$log" 2>&1 || status=$?
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    [ -n "$runs" ] || runs="$(sed -n 's/^#\([0-9]*\).*DONE.*/\1/p' "$log" | tail -n 1)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
    if [ "$status" -ne 0 ]; then
        failed+=("$target")
        summary+=("$target: FAILED after ${runs:-?} executions (exit $status)")
        grep -E "property broken|runtime error|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|SUMMARY|Test unit written" \
            "$log" | head -n 20 || true
        echo "full log: $log"
    else
        summary+=("$target: ${runs:-?} executions (${rate:-?}/s), clean, $(find "$corpus" -type f | wc -l) inputs in $corpus")
    fi
done

echo "=== executions per target"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -ne 0 ]; then
    echo "failed: ${failed[*]}" >&2
    exit 1
fi
