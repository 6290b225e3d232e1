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
#   6. scan            measuring a folder (bench/bench_scan, the tool's walker) beside gdu, du -s,
#                      du --apparent-size -sb and find -type f | wc -l, and the C library's fts that
#                      the walker was chosen against, on a generated tree of SCAN_FILES (default one
#                      million) files in SCAN_FOLDERS (default ten thousand) folders in /tmp, warm
#                      cache: ROUNDS (default 5) interleaved rounds, the medians of wall and CPU time,
#                      the peak memory, and whether the count and bytes equal find's and du's. Its
#                      programs use both cores, so this part is not pinned; the load is shown.
#                      SCAN_TREE=FOLDER measures a tree that is there (made by bench/make_tree.py)
#                      and keeps it; the tree made here is removed at the end.
# PARTS (default "1 2 3 4 5 6") chooses the parts: PARTS=6 scripts/bench.sh runs only the scan.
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
parts=" ${PARTS:-1 2 3 4 5 6} "
scan_files="${SCAN_FILES:-1000000}"
scan_folders="${SCAN_FOLDERS:-10000}"
rounds="${ROUNDS:-5}"
export LC_ALL=C
want() { [[ "$parts" == *" $1 "* ]]; }

# What the parts leave in /tmp and the X server of part 5 go when the script ends, however it ends.
data="" times="" workdir="" xvfb="" scan_tree="" scan_results=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$data" "$times" "$workdir" "$scan_results"
    if [ -n "$scan_tree" ]; then
        echo "removing $scan_tree"
        rm -rf "$scan_tree"
    fi
}
trap cleanup EXIT
times="$(mktemp /tmp/memquill-bench-time.XXXXXX)"

"$root/scripts/deps.sh"
if [ ! -f "$build/build.ninja" ]; then
    (cd "$root" && cmake --preset release -B "$build")
fi
available="$(ninja -C "$build" -t targets all 2>/dev/null | cut -d: -f1)"
has_target() { grep -qx "$1" <<<"$available"; }
targets=(bench_core memquill-estimate bench_scan)
has_target bench_batch && targets+=(bench_batch)
cmake --build "$build" --target "${targets[@]}"
# The windowed part is built on its own: when it does not build, only the start-up part is skipped.
if want 5 && has_target minimal_qt; then
    gui=(minimal_qt minimal_widgets startup_probe)
    has_target memquill && gui+=(memquill)
    cmake --build "$build" --target "${gui[@]}" || echo "the windowed tool did not build: the start-up part will be skipped" >&2
fi

pin() { taskset -c "$core" "$@"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

core_part() {
    echo
    echo "== 1. bench_core (goals: 10 million calculations per second, a report in under 20 us)"
    pin "$build/bench/bench_core" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
}

batch_reader_part() {
    echo
    echo "== 2. bench_batch: the JSON readers that were candidates for --batch"
    if [ -x "$build/bench/bench_batch" ]; then
        pin "$build/bench/bench_batch" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
    else
        echo "skipped: install nlohmann-json3-dev and reconfigure to compare the readers"
    fi
}

batch_part() {
    echo
    echo "== 3. batch: $servers servers end to end (goal: 300000 servers per second)"
    data="$(mktemp /tmp/memquill-bench-servers.XXXXXX.jsonl)"
    python3 "$root/bench/make_servers.py" "$servers" >"$data"
    echo "input: $(du -h "$data" | cut -f1) of JSON Lines; results go to /dev/null"
    /usr/bin/time -f "%e %U %S %M" -o "$times" taskset -c "$core" "$build/src/cli/memquill-estimate" --batch "$data" >/dev/null
    read -r wall user sys rss <"$times"
    awk -v n="$servers" -v w="$wall" -v u="$user" -v s="$sys" -v m="$rss" 'BEGIN {
        printf "wall %.2f s (user %.2f s, system %.2f s), peak memory %.1f MB\n", w, u, s, m / 1024
        printf "%.0f servers per second (wall), %.0f per CPU second\n", n / w, n / (u + s) }'
    rm -f "$data"
}

sweep_part() {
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
}

startup_part() {
    echo
    echo "== 5. start-up of the windowed tool against minimal Qt programs (goals: CPU 1.35x the empty window's, 25 MB more memory)"
    app="$build/src/app/memquill"
    minimal="$build/bench/minimal_qt"
    if [ ! -x "$app" ]; then
        echo "skipped: $app is not built (the windowed tool is not there yet)"
        return 0
    fi
    if [ ! -x "$minimal" ] || [ ! -f "$build/bench/plugins/generic/libstartup_probe.so" ]; then
        echo "skipped: bench/minimal_qt and the start-up probe need the windowed build (configure without -DMEMQUILL_GUI=OFF)"
        return 0
    fi
    display=""
    for n in $(seq 90 120); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            display=$n
            break
        fi
    done
    [ -n "$display" ] || { echo "skipped: no free X display number for Xvfb"; return 0; }
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    workdir="$(mktemp -d /tmp/memquill-bench-startup.XXXXXX)"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

    # The probe (bench/startup_probe.cpp) is loaded by Qt into either program and prints the time its
    # main window is first exposed, then quits it. The settings come from data/; the working folder has
    # no music file.
    # The variables are the function's own: the parts after it run without them.
    local DISPLAY QT_QPA_PLATFORM QT_PLUGIN_PATH QT_QPA_GENERIC_PLUGINS MEMQUILL_STARTUP_PROBE MEMQUILL_WINDOWS_DIR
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
}

scan_part() {
    echo
    echo "== 6. scan: measuring a folder of $scan_files files in $scan_folders folders (goals: as fast as gdu, at most half the time of du -s, under 32 MB, the count and bytes of find and du)"
    if ! command -v gdu >/dev/null; then
        echo "skipped: gdu is not installed (scripts/deps.sh installs it)"
        return 0
    fi
    local tree="${SCAN_TREE:-}"
    if [ -z "$tree" ]; then
        tree="$(mktemp -d /tmp/memquill-bench-tree.XXXXXX)"
        scan_tree="$tree" # removed at the end
        echo "making the tree in $tree"
        python3 "$root/bench/make_tree.py" "$tree" "$scan_files" "$scan_folders"
    fi
    local scan="$build/bench/bench_scan"

    # The same figures as find and du: each file once, however many names it has.
    local ours find_count find_bytes du_bytes
    ours="$("$scan" "$tree")"
    read -r find_count find_bytes < <(find "$tree" -type f -printf '%D %i %s\n' | sort -u |
        awk '{ n++; b += $3 } END { printf "%d %.0f\n", n, b }')
    du_bytes="$(find "$tree" -type f -print0 | du --files0-from=- --apparent-size -b -c | tail -1 | cut -f1)"
    local our_count our_bytes
    our_count="$(awk '$1 == "files" { print $2 }' <<<"$ours")"
    our_bytes="$(awk '$1 == "bytes" { print $2 }' <<<"$ours")"
    echo "files: $our_count measured, $find_count by find -type f (hard links once)"
    echo "bytes: $our_bytes measured, $find_bytes by find, $du_bytes by du --apparent-size -b"
    grep -E '^(folders|extra-links|symlinks|unread|average-kb) ' <<<"$ours" | paste -sd' '
    local same=no
    [ "$our_count" = "$find_count" ] && [ "$our_bytes" = "$find_bytes" ] && [ "$our_bytes" = "$du_bytes" ] && same=yes

    # Each program once to warm the cache, then interleaved rounds.
    local names=(memquill memquill-1 fts gdu du du-apparent find)
    declare -A shown=(
        [memquill]="bench_scan TREE" [memquill-1]="bench_scan --threads 1 TREE" [fts]="bench_scan --fts TREE"
        [gdu]="gdu -n -s -p TREE" [du]="du -s TREE" [du-apparent]="du --apparent-size -sb TREE"
        [find]="find TREE -type f | wc -l"
    )
    scan_results="$(mktemp -d /tmp/memquill-bench-scan.XXXXXX)"
    local results="$scan_results"
    run() { # name -> appends "wall cpu rss_kb" to $results/name
        local name="$1"
        case "$name" in
        "memquill") set -- "$scan" "$tree" ;;
        "memquill-1") set -- "$scan" --threads 1 "$tree" ;;
        "fts") set -- "$scan" --fts "$tree" ;;
        "gdu") set -- gdu -n -s -p "$tree" ;;
        "du") set -- du -s "$tree" ;;
        "du-apparent") set -- du --apparent-size -sb "$tree" ;;
        "find") set -- find "$tree" -type f ;;
        esac
        # Every program's output goes to wc -l, which is not timed.
        /usr/bin/time -f "%e %U %S %M" -o "$times" "$@" | wc -l >/dev/null
        awk '{ printf "%s %.2f %d\n", $1, $2 + $3, $4 }' "$times" >>"$results/$name"
    }
    for name in "${names[@]}"; do run "$name"; done
    for name in "${names[@]}"; do : >"$results/$name"; done
    echo "load before: $(uptime)"
    for _ in $(seq "$rounds"); do
        for name in "${names[@]}"; do run "$name"; done
    done
    echo "load after:  $(uptime)"
    # Cores: the CPU time over the wall time, how much of the machine a program had. On a busy
    # machine the two walking threads may get no more than one core between them.
    printf "%-12s %10s %10s %6s %18s   %s\n" program "wall (s)" "CPU (s)" cores "peak memory (MB)" command
    for name in "${names[@]}"; do
        printf "%-12s %10s %10s %6s %18s   %s\n" "$name" \
            "$(cut -d' ' -f1 "$results/$name" | median)" \
            "$(cut -d' ' -f2 "$results/$name" | median)" \
            "$(awk '$1 > 0 { print $2 / $1 }' "$results/$name" | median | awk '{ printf "%.2f", $1 }')" \
            "$(cut -d' ' -f3 "$results/$name" | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1024 }')" \
            "${shown[$name]}"
    done
    # The ratio of each round's wall time to another program's in the same round, and the median.
    ratio() { # name, other
        paste -d' ' <(cut -d' ' -f1 "$results/$1") <(cut -d' ' -f1 "$results/$2") | awk '$2 > 0 { print $1 / $2 }' | median
    }
    local to_gdu to_du rss
    to_gdu="$(ratio memquill gdu)"
    to_du="$(ratio memquill du)"
    rss="$(cut -d' ' -f3 "$results/memquill" | sort -n | tail -1)"
    echo "medians of $rounds interleaved rounds: memquill takes ${to_gdu}x the time of gdu, ${to_du}x of du -s;" \
        "one thread $(ratio memquill-1 fts)x of fts, two threads $(ratio memquill memquill-1)x of one"
    awk -v g="$to_gdu" -v d="$to_du" -v m="$rss" -v s="$same" 'BEGIN {
        printf "goals: as fast as gdu %s, half of du -s %s, under 32 MB %s, the same count and bytes %s\n",
            (g <= 1 ? "met" : "MISSED"), (d <= 0.5 ? "met" : "MISSED"), (m < 32 * 1024 ? "met" : "MISSED"),
            (s == "yes" ? "met" : "MISSED") }'
}

want 1 && core_part
want 2 && batch_reader_part
want 3 && batch_part
want 4 && sweep_part
want 5 && startup_part
want 6 && scan_part
exit 0
