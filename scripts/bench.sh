#!/usr/bin/env bash
# Runs every benchmark, each pinned to one core (BENCH_CORE, default 0):
#   1. bench_core      one calculation; one detailed report build
#   2. bench_batch     parse + estimate + write per server with each JSON reader that was a
#                      candidate for --batch (built only when nlohmann/json is installed)
#   3. batch           memquill-estimate --batch over a generated file of SERVERS (default one
#                      million) servers, end to end; the file lives in /tmp for the run only
#   4. sweep           memquill-estimate --sweep over POINTS (default 2000000) values of an input,
#                      end to end, JSON rows to /dev/null
#   5. start-up        the windowed tool to its main window against bench/minimal_qt, both under
#                      Xvfb, RUNS (default 7) runs each, side by side: time to the first exposed main
#                      window, wall time and peak memory (/usr/bin/time -v)
# Builds what it needs in BUILD_DIR (default build/). The start-up part needs the windowed build
# (no -DMEMQUILL_GUI=OFF) and is skipped with a message without it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
core="${BENCH_CORE:-0}"
servers="${SERVERS:-1000000}"
points="${POINTS:-2000000}"
runs="${RUNS:-7}"
export LC_ALL=C

"$root/scripts/deps.sh"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
available="$(ninja -C "$build" -t targets all 2>/dev/null | cut -d: -f1)"
has_target() { grep -qx "$1" <<<"$available"; }
targets=(bench_core memquill-estimate)
has_target bench_batch && targets+=(bench_batch)
cmake --build "$build" --target "${targets[@]}"
# The windowed part is built on its own: when it does not build, only the start-up part is skipped.
if has_target minimal_qt; then
    gui=(minimal_qt startup_probe)
    has_target memquill && gui+=(memquill)
    cmake --build "$build" --target "${gui[@]}" || echo "the windowed tool did not build: the start-up part will be skipped" >&2
fi

pin() { taskset -c "$core" "$@"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo
echo "== 1. bench_core (goals: 10 million calculations per second, a report in under 20 us)"
pin "$build/bench/bench_core" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

echo
echo "== 2. bench_batch: the JSON readers that were candidates for --batch"
if [ -x "$build/bench/bench_batch" ]; then
    pin "$build/bench/bench_batch" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
else
    echo "skipped: install nlohmann-json3-dev and reconfigure to compare the readers"
fi

echo
echo "== 3. batch: $servers servers end to end (goal: 300000 servers per second)"
data="$(mktemp /tmp/memquill-bench-servers.XXXXXX.jsonl)"
times="$(mktemp /tmp/memquill-bench-time.XXXXXX)"
trap 'rm -f "$data" "$times"' EXIT
python3 "$root/bench/make_servers.py" "$servers" >"$data"
echo "input: $(du -h "$data" | cut -f1) of JSON Lines; results go to /dev/null"
/usr/bin/time -f "%e %U %S %M" -o "$times" taskset -c "$core" "$build/src/cli/memquill-estimate" --batch "$data" >/dev/null
read -r wall user sys rss <"$times"
awk -v n="$servers" -v w="$wall" -v u="$user" -v s="$sys" -v m="$rss" 'BEGIN {
    printf "wall %.2f s (user %.2f s, system %.2f s), peak memory %.1f MB\n", w, u, s, m / 1024
    printf "%.0f servers per second (wall), %.0f per CPU second\n", n / w, n / (u + s) }'
rm -f "$data"

echo
echo "== 4. sweep: $points points end to end (goal: 2000000 points per second)"
# The files of a name space from 0 up, one file apart (at most 10 million): every point is
# calculated and written.
/usr/bin/time -f "%e %U %S %M" -o "$times" taskset -c "$core" "$build/src/cli/memquill-estimate" \
    --edition 3 --raw-mb 2048 --clients 250 --total-files 50000 --sweep "os2-files=0:$((points - 1))" >/dev/null
read -r wall user sys rss <"$times"
awk -v n="$points" -v w="$wall" -v u="$user" -v s="$sys" -v m="$rss" 'BEGIN {
    printf "wall %.2f s (user %.2f s, system %.2f s), peak memory %.1f MB\n", w, u, s, m / 1024
    printf "%.0f points per second (wall), %.0f per CPU second\n", n / w, n / (u + s) }'

echo
echo "== 5. start-up of the windowed tool against a minimal Qt program (goals: 1.5x its time, 25 MB more memory)"
app="$build/src/app/memquill"
minimal="$build/bench/minimal_qt"
if [ ! -x "$app" ]; then
    echo "skipped: $app is not built (the windowed tool is not there yet)"
    exit 0
fi
if [ ! -x "$minimal" ] || [ ! -f "$build/bench/plugins/generic/libstartup_probe.so" ]; then
    echo "skipped: bench/minimal_qt and the start-up probe need the windowed build (configure without -DMEMQUILL_GUI=OFF)"
    exit 0
fi
display=""
for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        display=$n
        break
    fi
done
[ -n "$display" ] || { echo "skipped: no free X display number for Xvfb"; exit 0; }
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
workdir="$(mktemp -d /tmp/memquill-bench-startup.XXXXXX)"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$workdir" "$data" "$times"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

# The probe (bench/startup_probe.cpp) is loaded by Qt into either program and prints the time its
# main window is first exposed, then quits it. The settings come from data/; the working folder has
# no music file.
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_PLUGIN_PATH="$build/bench/plugins"
export QT_QPA_GENERIC_PLUGINS=memquillstartupprobe MEMQUILL_STARTUP_PROBE=MainForm
export MEMQUILL_WINDOWS_DIR="$root/data"
cd "$workdir"
measure() { # program, name -> appends "ms wall_s rss_kb" to $workdir/name
    local start probe
    start="$EPOCHREALTIME"
    /usr/bin/time -v -o "$workdir/time" timeout 60 taskset -c "$core" "$1" >"$workdir/out" 2>/dev/null || true
    probe="$(awk '/^startup-probe / { print $2 }' "$workdir/out")"
    if [ -z "$probe" ]; then
        echo "$2: the main window was not shown (no probe output)" >&2
        return
    fi
    awk -v p="$probe" -v s="$start" \
        -v w="$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); print t[n] + (n > 1 ? t[n - 1] * 60 : 0) }' "$workdir/time")" \
        -v m="$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$workdir/time")" \
        'BEGIN { printf "%.1f %.3f %d\n", (p - s * 1e6) / 1000, w, m }' >>"$workdir/$2"
}
measure "$minimal" minimal # a first run of each warms the file cache
measure "$app" memquill
: >"$workdir/minimal"
: >"$workdir/memquill"
for _ in $(seq "$runs"); do
    measure "$minimal" minimal
    measure "$app" memquill
done
printf "%-12s %22s %16s %18s\n" program "to main window (ms)" "wall (s)" "peak memory (MB)"
for name in minimal memquill; do
    [ -s "$workdir/$name" ] || continue
    printf "%-12s %22s %16s %18s\n" "$name" \
        "$(cut -d' ' -f1 "$workdir/$name" | median)" \
        "$(cut -d' ' -f2 "$workdir/$name" | median)" \
        "$(cut -d' ' -f3 "$workdir/$name" | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1024 }')"
done
if [ -s "$workdir/minimal" ] && [ -s "$workdir/memquill" ]; then
    awk -v a="$(cut -d' ' -f1 "$workdir/memquill" | median)" -v b="$(cut -d' ' -f1 "$workdir/minimal" | median)" \
        -v ra="$(cut -d' ' -f3 "$workdir/memquill" | sort -n | tail -1)" \
        -v rb="$(cut -d' ' -f3 "$workdir/minimal" | sort -n | tail -1)" \
        'BEGIN { printf "medians over %s runs: memquill takes %.2fx the time of the minimal program and %.1f MB more memory\n", '"$runs"', a / b, (ra - rb) / 1024 }'
fi
