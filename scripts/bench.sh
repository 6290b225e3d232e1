#!/usr/bin/env bash
# Runs every benchmark, each pinned to one core (BENCH_CORE, default 0):
#   1. bench_core      one calculation; one detailed report build
#   2. bench_batch     parse + estimate + write per server with each JSON reader that was a
#                      candidate for --batch (built only when nlohmann/json is installed)
#   3. batch           memquill-estimate --batch over a generated file of SERVERS (default one
#                      million) servers, end to end; the file lives in /tmp for the run only
#   4. sweep           memquill-estimate --sweep over POINTS (default 2000000) values of an input,
#                      end to end, JSON rows to /dev/null
#   5. start-up        the windowed tool to its main window against two yardsticks under Xvfb:
#                      bench/minimal_qt (an empty window) and bench/minimal_widgets (a label and a
#                      button), RUNS (default 20) interleaved rounds: time to the first exposed main
#                      window, CPU used by then, wall time and peak memory (/usr/bin/time -v), and
#                      each as the median of its ratios to the minimal program of the same round
# Builds what it needs in Release (the "release" preset) in BUILD_DIR (default build-release/); the
# test build (build/) is RelWithDebInfo. The start-up part needs the windowed build (no
# -DMEMQUILL_GUI=OFF) and is skipped with a message without it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-release}"
core="${BENCH_CORE:-0}"
servers="${SERVERS:-1000000}"
points="${POINTS:-2000000}"
runs="${RUNS:-20}"
export LC_ALL=C

"$root/scripts/deps.sh"
if [ ! -f "$build/build.ninja" ]; then
    (cd "$root" && cmake --preset release -B "$build")
fi
available="$(ninja -C "$build" -t targets all 2>/dev/null | cut -d: -f1)"
has_target() { grep -qx "$1" <<<"$available"; }
targets=(bench_core memquill-estimate)
has_target bench_batch && targets+=(bench_batch)
cmake --build "$build" --target "${targets[@]}"
# The windowed part is built on its own: when it does not build, only the start-up part is skipped.
if has_target minimal_qt; then
    gui=(minimal_qt minimal_widgets startup_probe)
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
echo "== 5. start-up of the windowed tool against minimal Qt programs (goals: CPU 1.35x the empty window's, 25 MB more memory)"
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
measure() { # program, name -> appends "expose_ms cpu_ms wall_s rss_kb" to $workdir/name
    local start probe cpu
    start="$EPOCHREALTIME"
    /usr/bin/time -v -o "$workdir/time" timeout 60 taskset -c "$core" "$1" >"$workdir/out" 2>/dev/null || true
    probe="$(awk '/^startup-probe / { print $2 }' "$workdir/out")"
    cpu="$(awk '/^startup-probe / { print $3 }' "$workdir/out")"
    if [ -z "$probe" ]; then
        echo "$2: the main window was not shown (no probe output)" >&2
        return
    fi
    awk -v p="$probe" -v c="$cpu" -v s="$start" \
        -v w="$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); print t[n] + (n > 1 ? t[n - 1] * 60 : 0) }' "$workdir/time")" \
        -v m="$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$workdir/time")" \
        'BEGIN { printf "%.1f %.1f %.3f %d\n", (p - s * 1e6) / 1000, c / 1000, w, m }' >>"$workdir/$2"
}
programs=(minimal widgets memquill)
declare -A path=([minimal]="$minimal" [widgets]="$build/bench/minimal_widgets" [memquill]="$app")
for name in "${programs[@]}"; do measure "${path[$name]}" "$name"; done # a first run warms the file cache
for name in "${programs[@]}"; do : >"$workdir/$name"; done
# Interleaved rounds: each round runs every program once, so that a slow moment of the machine
# weighs on all of them alike.
for _ in $(seq "$runs"); do
    for name in "${programs[@]}"; do measure "${path[$name]}" "$name"; done
done
printf "%-10s %14s %14s %10s %18s\n" program "to expose (ms)" "CPU (ms)" "wall (s)" "peak memory (MB)"
for name in "${programs[@]}"; do
    [ -s "$workdir/$name" ] || continue
    printf "%-10s %14s %14s %10s %18s\n" "$name" \
        "$(cut -d' ' -f1 "$workdir/$name" | median)" \
        "$(cut -d' ' -f2 "$workdir/$name" | median)" \
        "$(cut -d' ' -f3 "$workdir/$name" | median)" \
        "$(cut -d' ' -f4 "$workdir/$name" | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1024 }')"
done
# The ratio of each round to the minimal program of the same round, and the median of those.
ratio() { # name, column
    paste -d' ' <(cut -d' ' -f"$2" "$workdir/$1") <(cut -d' ' -f"$2" "$workdir/minimal") |
        awk '$2 > 0 { print $1 / $2 }' | median
}
for name in widgets memquill; do
    [ -s "$workdir/$name" ] && [ -s "$workdir/minimal" ] || continue
    [ "$(wc -l <"$workdir/$name")" -eq "$(wc -l <"$workdir/minimal")" ] || continue
    printf "%s against the minimal program, median of %s interleaved rounds: CPU %.2fx, time to expose %.2fx\n" \
        "$name" "$runs" "$(ratio "$name" 2)" "$(ratio "$name" 1)"
done
