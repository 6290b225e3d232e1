#!/usr/bin/env bash
# Runs every benchmark, each pinned to one core (BENCH_CORE, default 0):
#   1. bench_core      one calculation; one detailed report build
#   2. bench_batch     parse + estimate + write per server with each JSON reader that was a
#                      candidate for --batch (built only when nlohmann/json is installed)
#   3. batch           memquill-estimate --batch over a generated file of SERVERS (default one
#                      million) servers, end to end; the file lives in /tmp for the run only
#   4. sweep           memquill-estimate --sweep over POINTS (default 2000000) values of the total
#                      files, of the clients (a grid by raw capacity) and of the raw capacity (its
#                      whole range), end to end to /dev/null, JSON Lines and CSV, ROUNDS rounds:
#                      points per CPU and wall second, and instructions per point (callgrind);
#                      with OTHER_MEMQUILL both builds in the same rounds and their rows compared
#   5. start-up        the windowed tool against two yardsticks, bench/minimal_qt (an empty window)
#                      and bench/minimal_widgets (a label and a button), on each window system of
#                      STARTUP_SYSTEMS (default "offscreen xvfb openbox": Qt's offscreen platform,
#                      Xvfb alone and Xvfb with the openbox window manager), RUNS (default 20)
#                      interleaved rounds each: the time and the CPU used until the main window is
#                      first exposed and until the splash's first frame is painted, wall time and
#                      peak memory (/usr/bin/time -v); every figure as the median of its ratios to
#                      the yardsticks of the same round. Then, with valgrind installed, the
#                      instructions of each program to the same moments (callgrind, offscreen).
#   6. scan            measuring a folder (bench/bench_scan, the tool's walker) beside gdu, du -s,
#                      du --apparent-size -sb and find -type f | wc -l, and the C library's fts that
#                      the walker was chosen against, on a generated tree of SCAN_FILES (default one
#                      million) files in SCAN_FOLDERS (default ten thousand) folders in /tmp, warm
#                      cache: ROUNDS (default 5) interleaved rounds, the medians of wall and CPU time,
#                      the peak memory, and whether the count and bytes equal find's and du's. Its
#                      programs use both cores, so this part is not pinned; the load is shown.
#                      SCAN_TREE=FOLDER measures a tree that is there (made by bench/make_tree.py)
#                      and keeps it; the tree made here is removed at the end.
# PARTS picks parts by number (default "1 2 3 4 5 6"); the scan runs before the start-up, which
# ends the script. OTHER_MEMQUILL names a second build of the tool
# that runs in the same rounds as "other", for a before-and-after comparison.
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
systems="${STARTUP_SYSTEMS:-offscreen xvfb openbox}"
other="${OTHER_MEMQUILL:-}"
export LC_ALL=C
part() { [[ "$parts" == *" $1 "* ]]; }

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
if part 5 && has_target minimal_qt; then
    gui=(minimal_qt minimal_widgets startup_probe)
    has_target memquill && gui+=(memquill)
    cmake --build "$build" --target "${gui[@]}" || echo "the windowed tool did not build: the start-up part will be skipped" >&2
fi

pin() { taskset -c "$core" "$@"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print NR == 0 ? "-" : (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
scratch="$(mktemp -d /tmp/memquill-bench.XXXXXX)"
xpids=()
scan_tree="" scan_results=""
cleanup() {
    for pid in "${xpids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch" "$scan_results"
    if [ -n "$scan_tree" ]; then
        echo "removing $scan_tree"
        rm -rf "$scan_tree"
    fi
}
trap cleanup EXIT
times="$scratch/time"

if part 1; then
    echo
    echo "== 1. bench_core (goals: 10 million calculations per second, a report in under 20 us)"
    pin "$build/bench/bench_core" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
fi

if part 2; then
    echo
    echo "== 2. bench_batch: the JSON readers that were candidates for --batch"
    if [ -x "$build/bench/bench_batch" ]; then
        pin "$build/bench/bench_batch" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
    else
        echo "skipped: install nlohmann-json3-dev and reconfigure to compare the readers"
    fi
fi

if part 3; then
    echo
    echo "== 3. batch: $servers servers end to end (goal: 300000 servers per second)"
    data="$scratch/servers.jsonl"
    python3 "$root/bench/make_servers.py" "$servers" >"$data"
    echo "input: $(du -h "$data" | cut -f1) of JSON Lines; results go to /dev/null"
    /usr/bin/time -f "%e %U %S %M" -o "$times" taskset -c "$core" "$build/src/cli/memquill-estimate" --batch "$data" >/dev/null
    read -r wall user sys rss <"$times"
    awk -v n="$servers" -v w="$wall" -v u="$user" -v s="$sys" -v m="$rss" 'BEGIN {
        printf "wall %.2f s (user %.2f s, system %.2f s), peak memory %.1f MB\n", w, u, s, m / 1024
        printf "%.0f servers per second (wall), %.0f per CPU second\n", n / w, n / (u + s) }'
    rm -f "$data"
fi

if part 4; then
    echo
    echo "== 4. sweep: end to end to /dev/null (goal: 6000000 points per second, JSON Lines and CSV)"
    # Every point is calculated and written. The clients range holds 1000 values, so its sweep is the
    # inner input of a grid (2000 raw capacities by 1000 clients); the total files run one file
    # apart, the raw capacity one megabyte apart over its whole range. With OTHER_MEMQUILL the
    # other build runs each sweep in the same rounds (before and after in one run). ROUNDS rounds
    # (default 5): the median points per CPU second (user + system) and per wall second; then the
    # instructions per point (callgrind, a tenth of the points, with valgrind installed).
    sweep_builds=(memquill)
    declare -A sweep_path=([memquill]="$build/src/cli/memquill-estimate")
    if [ -n "$other" ]; then
        sweep_builds+=(other)
        sweep_path[other]="$other"
    fi
    sweep_names=(total-files clients raw-mb)
    files_to=$((points + 99 > 2000000 ? 2000000 : points + 99)) # the field holds at most 2000000
    declare -A sweep_args=(
        [total-files]="--edition 3 --raw-mb 2048 --clients 250 --sweep total-files=100:$files_to"
        [clients]="--edition 3 --total-files 50000 --sweep raw-mb=256:$((256 + points / 1000 - 1)) --sweep clients=1:1000"
        [raw-mb]="--edition 3 --clients 250 --total-files 50000 --sweep raw-mb=256:900000"
    )
    declare -A sweep_points=([total-files]="$((files_to - 99))" [clients]="$((points / 1000 * 1000))" [raw-mb]=899745)
    # The instructions per point: a smaller sweep less a sweep of its first point (the start-up);
    # the clients run over their 1000 values alone, which a build without grids can sweep too.
    declare -A sweep_small=(
        [total-files]="--edition 3 --raw-mb 2048 --clients 250 --sweep total-files=100:"
        [clients]="--edition 3 --raw-mb 2048 --total-files 50000 --sweep clients=1:"
        [raw-mb]="--edition 3 --clients 250 --total-files 50000 --sweep raw-mb=256:"
    )
    declare -A sweep_small_to=([total-files]="$((points / 10 + 99))" [clients]=1000 [raw-mb]=90255)
    declare -A sweep_small_from=([total-files]=100 [clients]=1 [raw-mb]=256)
    # A build without grids cannot sweep the clients over two million points.
    grid() { "$1" --edition 3 --sweep clients=1:2 --sweep raw-mb=256:257 >/dev/null 2>&1; }
    sweep_results="$scratch/sweep"
    mkdir -p "$sweep_results"
    echo "load before: $(uptime)"
    for _ in $(seq "$rounds"); do
        for name in "${sweep_names[@]}"; do
            for format in json csv; do
                for b in "${sweep_builds[@]}"; do
                    if [ "$name" = clients ] && ! grid "${sweep_path[$b]}"; then continue; fi
                    # shellcheck disable=SC2086 # the arguments are words
                    /usr/bin/time -f "%e %U %S" -o "$times" taskset -c "$core" "${sweep_path[$b]}" \
                        ${sweep_args[$name]} --format "$format" >/dev/null
                    read -r wall user sys <"$times"
                    awk -v n="${sweep_points[$name]}" -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN {
                        printf "%.0f %.0f\n", n / (u + s > 0 ? u + s : 0.01), n / (w > 0 ? w : 0.01) }' \
                        >>"$sweep_results/$b-$name-$format"
                done
            done
        done
    done
    echo "load after:  $(uptime)"
    has_callgrind=no
    command -v valgrind >/dev/null && has_callgrind=yes
    printf "%-12s %-5s %-9s %16s %17s %22s\n" sweep rows build "points/CPU s" "points/wall s" "instructions/point"
    for name in "${sweep_names[@]}"; do
        for format in json csv; do
            for b in "${sweep_builds[@]}"; do
                per_point="-"
                if [ "$has_callgrind" = yes ]; then
                    count() { # TO -> the instructions of the small sweep up to TO
                        # shellcheck disable=SC2086 # the arguments are words
                        valgrind --tool=callgrind --callgrind-out-file=/dev/null "${sweep_path[$b]}" \
                            ${sweep_small[$name]}"$1" --format "$format" 2>&1 >/dev/null |
                            awk '/Collected/ { print $NF }'
                    }
                    from="${sweep_small_from[$name]}" to="${sweep_small_to[$name]}"
                    per_point="$(awk -v a="$(count "$to")" -v b="$(count "$from")" -v n="$((to - from))" \
                        'BEGIN { printf "%.0f", (a - b) / n }')"
                fi
                shown="$b"
                [ "$b" = memquill ] && shown="this"
                printf "%-12s %-5s %-9s %16s %17s %22s\n" "$name" "$format" "$shown" \
                    "$(cut -d' ' -f1 "$sweep_results/$b-$name-$format" 2>/dev/null | median)" \
                    "$(cut -d' ' -f2 "$sweep_results/$b-$name-$format" 2>/dev/null | median)" "$per_point"
            done
        done
    done
    if [ -n "$other" ]; then
        if identity="$("$root/bench/sweep_identity.sh" "$other" "$build/src/cli/memquill-estimate" 2>/dev/null)"; then
            echo "rows of both builds: byte for byte the same in $(grep -c '^same' <<<"$identity") sweeps (bench/sweep_identity.sh)"
        else
            echo "rows of both builds DIFFER:"
            grep '^DIFFERENT' <<<"$identity"
        fi
    fi
fi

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

if part 6; then
    scan_part
fi

part 5 || exit 0
echo
echo "== 5. start-up of the windowed tool against two minimal Qt programs"
echo "   (goals: the main window's first expose at most 1.10x the label-and-button window's CPU; the"
echo "   splash's first frame at most 0.85x the label-and-button window's whole start-up)"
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
if [ -n "$other" ] && [ ! -x "$other" ]; then
    echo "OTHER_MEMQUILL=$other is not a program" >&2
    exit 2
fi

# The probe (bench/startup_probe.cpp) is loaded by Qt into each program and prints when the splash
# (if there is one) and the main window are first exposed and first painted, then quits the program.
# The settings come from data/; the working folder has no music file.
export QT_PLUGIN_PATH="$build/bench/plugins" QT_QPA_GENERIC_PLUGINS=memquillstartupprobe
export MEMQUILL_STARTUP_PROBE=SplashScreen,MainForm MEMQUILL_WINDOWS_DIR="$root/data"
programs=(minimal widgets memquill)
declare -A path=([minimal]="$minimal" [widgets]="$build/bench/minimal_widgets" [memquill]="$app")
if [ -n "$other" ]; then
    programs+=(other)
    path[other]="$other"
fi
cd "$scratch"

# Starts Xvfb on a free display (and openbox on it when asked) and exports DISPLAY.
start_x() { # with_openbox
    local display="" n
    for n in $(seq 90 120); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            display=$n
            break
        fi
    done
    [ -n "$display" ] || return 1
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xpids+=($!)
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
    export DISPLAY=":$display"
    if [ "$1" = yes ]; then
        openbox >/dev/null 2>&1 &
        xpids+=($!)
        # The window manager is ready once it has named itself on the root window.
        for _ in $(seq 50); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
            sleep 0.1
        done
    fi
}
stop_x() {
    for pid in "${xpids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${xpids[@]}"; do wait "$pid" 2>/dev/null || true; done
    xpids=()
}

# One run of a program; appends to $scratch/NAME a line
#   main-expose-ms main-cpu-ms wall-s rss-kb splash-frame-ms splash-frame-cpu-ms main-frame-ms main-frame-cpu-ms
# (times from the start of the run; the splash's fields are "-" for a program without a splash).
measure() { # program, name
    local start
    start="$EPOCHREALTIME"
    /usr/bin/time -v -o "$scratch/time" timeout 60 taskset -c "$core" "$1" >"$scratch/out" 2>/dev/null || true
    if ! grep -q '^startup-probe MainForm ' "$scratch/out"; then
        echo "$2: the main window was not shown (no probe output)" >&2
        return
    fi
    awk -v s="$start" \
        -v w="$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); print t[n] + (n > 1 ? t[n - 1] * 60 : 0) }' "$scratch/time")" \
        -v m="$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$scratch/time")" '
        $1 == "startup-probe" && $2 == "MainForm" { me = ($3 - s * 1e6) / 1000; mc = $4 / 1000; mf = ($5 - s * 1e6) / 1000; mfc = $6 / 1000 }
        $1 == "startup-probe" && $2 == "SplashScreen" { sf = sprintf("%.1f", ($5 - s * 1e6) / 1000); sc = sprintf("%.1f", $6 / 1000) }
        END { printf "%.1f %.1f %.3f %d %s %s %.1f %.1f\n", me, mc, w, m, sf == "" ? "-" : sf, sc == "" ? "-" : sc, mf, mfc }' \
        "$scratch/out" >>"$scratch/$2"
}

# The median over the rounds of column A of program X divided by column B of program Y.
ratio() { # x, column a, y, column b
    paste -d' ' <(cut -d' ' -f"$2" "$scratch/$1") <(cut -d' ' -f"$4" "$scratch/$3") |
        awk '$1 != "-" && $2 > 0 { print $1 / $2 }' | median
}

startup_rounds() { # window system
    local name platform=xcb
    [ "$1" = offscreen ] && platform=offscreen
    export QT_QPA_PLATFORM="$platform"
    for name in "${programs[@]}"; do measure "${path[$name]}" "$name"; done # a first run warms the file cache
    for name in "${programs[@]}"; do : >"$scratch/$name"; done
    # Interleaved rounds: each round runs every program once, so that a slow moment of the machine
    # weighs on all of them alike.
    for _ in $(seq "$runs"); do
        for name in "${programs[@]}"; do measure "${path[$name]}" "$name"; done
    done
    echo
    echo "-- $1, medians of $runs interleaved rounds"
    printf "%-9s %20s %22s %10s %12s %22s\n" program "main window expose" "its first frame" "wall (s)" \
        "peak memory" "splash's first frame"
    printf "%-9s %20s %22s %10s %12s %22s\n" "" "ms, CPU ms" "ms, CPU ms" "" "(MB)" "ms, CPU ms"
    for name in "${programs[@]}"; do
        [ -s "$scratch/$name" ] || continue
        printf "%-9s %20s %22s %10s %12s %22s\n" "$name" \
            "$(cut -d' ' -f1 "$scratch/$name" | median), $(cut -d' ' -f2 "$scratch/$name" | median)" \
            "$(cut -d' ' -f7 "$scratch/$name" | median), $(cut -d' ' -f8 "$scratch/$name" | median)" \
            "$(cut -d' ' -f3 "$scratch/$name" | median)" \
            "$(cut -d' ' -f4 "$scratch/$name" | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1024 }')" \
            "$(cut -d' ' -f5 "$scratch/$name" | grep -v -- - | median), $(cut -d' ' -f6 "$scratch/$name" | grep -v -- - | median)"
    done
    for name in "${programs[@]}"; do
        [ -s "$scratch/$name" ] && [ "$(wc -l <"$scratch/$name")" -eq "$runs" ] || {
            echo "($name did not show its main window in every round: no ratios)"
            return
        }
    done
    echo "ratios (CPU, time to expose), each the median of the rounds' ratios:"
    printf "  %-48s CPU %.2fx  time %.2fx\n" "widgets main window / empty window" \
        "$(ratio widgets 2 minimal 2)" "$(ratio widgets 1 minimal 1)"
    for name in memquill other; do
        [ -s "$scratch/$name" ] || continue
        printf "  %-48s CPU %.2fx  time %.2fx\n" "$name main window / empty window" \
            "$(ratio "$name" 2 minimal 2)" "$(ratio "$name" 1 minimal 1)"
        printf "  %-48s CPU %.2fx  time %.2fx   (goal: CPU 1.10x)\n" "$name main window / label-and-button window" \
            "$(ratio "$name" 2 widgets 2)" "$(ratio "$name" 1 widgets 1)"
        printf "  %-48s CPU %.2fx  time %.2fx   (goal: CPU 0.85x)\n" \
            "$name splash's first frame / label-and-button expose" "$(ratio "$name" 6 widgets 2)" \
            "$(ratio "$name" 5 widgets 1)"
        printf "  %-48s CPU %.2fx  time %.2fx\n" \
            "$name splash's first frame / label-and-button frame" "$(ratio "$name" 6 widgets 8)" \
            "$(ratio "$name" 5 widgets 7)"
    done
}

for system in $systems; do
    if [ "$system" = offscreen ]; then
        startup_rounds offscreen
    elif [ "$system" = xvfb ] || [ "$system" = openbox ]; then
        if ! start_x "$([ "$system" = openbox ] && echo yes || echo no)"; then
            echo "skipped $system: no free X display number for Xvfb"
            continue
        fi
        startup_rounds "$system"
        stop_x
    else
        echo "unknown window system $system (offscreen, xvfb or openbox)" >&2
    fi
done

# Instructions do not vary with the load of the machine as CPU time does: each program once under
# callgrind, offscreen, counted up to the probe's moments (the probe ends the run at the main window).
if ! command -v valgrind >/dev/null; then
    echo "instructions skipped: valgrind is not installed"
    exit 0
fi
echo
echo "-- instructions (callgrind, offscreen), millions"
export QT_QPA_PLATFORM=offscreen MEMQUILL_STARTUP_PROBE_EXIT=1
# The instructions of a program up to the main window's first expose and the splash's first frame:
# each dump of the probe holds the instructions since the dump before it.
count() { # program
    local total=0 main=- splash=- frame=- f what n
    rm -f "$scratch"/callgrind.*
    valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind.%p" "$1" >/dev/null 2>&1 || true
    for f in $(ls -v "$scratch"/callgrind.*.* 2>/dev/null); do
        what="$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")"
        n="$(awk '/^totals:/ { print $2 }' "$f")"
        total=$((total + n))
        [ "$what" = SplashScreen-frame ] && splash=$total
        [ "$what" = MainForm-expose ] && main=$total
        [ "$what" = MainForm-frame ] && frame=$total
    done
    echo "$main $splash $frame"
}
declare -A expose splash frame
for name in "${programs[@]}"; do
    read -r "expose[$name]" "splash[$name]" "frame[$name]" < <(count "${path[$name]}")
done
millions() { awk -v n="$1" 'BEGIN { print n == "-" ? n : sprintf("%.2f", n / 1e6) }'; }
printf "%-9s %22s %22s %24s\n" program "to main window expose" "to its first frame" "to splash's first frame"
for name in "${programs[@]}"; do
    printf "%-9s %22s %22s %24s\n" "$name" "$(millions "${expose[$name]}")" "$(millions "${frame[$name]}")" \
        "$(millions "${splash[$name]}")"
done
for name in memquill other; do
    [ -n "${expose[$name]:-}" ] || continue
    awk -v n="$name" -v m="${expose[$name]}" -v s="${splash[$name]}" -v w="${expose[widgets]}" \
        -v wf="${frame[widgets]}" -v e="${expose[minimal]}" 'BEGIN {
        printf "  %s main window / empty window %.2fx, / label-and-button window %.2fx (goal 1.10x)\n", n, m / e, m / w
        if (s != "-")
            printf "  %s splash first frame / label-and-button expose %.2fx (goal 0.85x), / its frame %.2fx\n", n, s / w, s / wf }'
done
