#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ and runs them all, printing every figure beside its floor
# from the same run as a ratio. Run by hand, never by CI: timings never fail anything.
#
#   bench/run.sh            everything (about 10 minutes on 2 cores)
#
# Settings (environment):
#   BENCH_REPETITIONS=10    repetitions of each Google Benchmark figure (the median is kept)
#   BENCH_MIN_TIME=0.2      seconds of measured time per repetition
#   BENCH_STARTUP_RUNS=21   start-ups of each program under Xvfb (the median is kept)
#   BENCH_CALLGRIND=1       0 skips the instruction counts under callgrind
#   BENCH_SECTIONS="data window memory startup callgrind"   the parts to run
#   BENCH_JOBS=$(nproc)     parallel jobs of the build
#
# The whole report is also written to build-bench/bench-report.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deps.sh"
velmarin_install test
velmarin_install_list libx11-dev valgrind
build=$root/build-bench
reps=${BENCH_REPETITIONS:-10}
minTime=${BENCH_MIN_TIME:-0.2}
startupRuns=${BENCH_STARTUP_RUNS:-21}
sections=${BENCH_SECTIONS:-data window memory startup callgrind}
[ "${BENCH_CALLGRIND:-1}" = 0 ] && sections=${sections//callgrind/}

want() { [[ " $sections " == *" $1 "* ]]; }

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMARIN_BENCH=ON -DVELMARIN_TESTS=OFF \
    -DVELMARIN_WERROR=ON >/dev/null
cmake --build "$build" -j"${BENCH_JOBS:-$(nproc)}" >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

report=$build/bench-report.txt
exec > >(tee "$report") 2>&1

echo "Velmarin benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?')"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "command: bench/run.sh (BENCH_REPETITIONS=$reps BENCH_MIN_TIME=$minTime BENCH_STARTUP_RUNS=$startupRuns)"

gbench=(--benchmark_repetitions="$reps" --benchmark_min_time="$minTime"
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
    --benchmark_counters_tabular=true --benchmark_color=false)

if want data; then
    echo; echo "#### Data layer (bench_data)"
    "$build/bench/bench_data" "${gbench[@]}"
fi

if want window; then
    echo; echo "#### Window (bench_window, QT_QPA_PLATFORM=offscreen)"
    QT_QPA_PLATFORM=offscreen "$build/bench/bench_window" "${gbench[@]}"
fi

if want memory; then
    echo; echo "#### Memory of a loaded list (bench_memory)"
    "$build/bench/bench_memory" 5
fi

median() { sort -n | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "nan"}'; }

if want startup; then
    echo; echo "#### Start-up under Xvfb, and the program's peak memory"
    if ! command -v Xvfb >/dev/null || [ ! -x "$build/bench/bench_mapwait" ]; then
        echo "skipped: needs Xvfb and bench_mapwait (libx11-dev)"
    else
        display=57
        while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
            display=$((display + 1))
        done
        Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        pids+=($!)
        export DISPLAY=":$display"
        for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
        wm=none
        if command -v openbox >/dev/null; then
            openbox --sm-disable >/dev/null 2>&1 &
            pids+=($!)
            wm=openbox
            sleep 1
        fi
        export XDG_RUNTIME_DIR=$work/runtime
        mkdir -m 700 "$XDG_RUNTIME_DIR"
        "$build/bench/bench_fixture" "$work/contacts-1000.vmr" 1000
        "$build/bench/bench_fixture" "$work/contacts-32767.vmr" 32767
        cases=(empty text nofile small large)
        declare -A label=(
            [empty]="empty borderless window (floor)"
            [text]="the same, a label fitted to its text (floor 2)"
            [nofile]="velmarin, no file (floor)"
            [small]="velmarin, 1000-record file"
            [large]="velmarin, 32767-record file")
        declare -A command=(
            [empty]="$build/bench/bench_emptywindow"
            [text]="$build/bench/bench_emptywindow --text"
            [nofile]="$build/velmarin"
            [small]="$build/velmarin $work/contacts-1000.vmr"
            [large]="$build/velmarin $work/contacts-32767.vmr")
        # One start of each in turn, so that other work on the machine falls on all alike.
        for run in $(seq "$startupRuns"); do
            for c in "${cases[@]}"; do
                # shellcheck disable=SC2086
                if out=$("$build/bench/bench_mapwait" Velmarin 20000 300 -- ${command[$c]}); then
                    echo "${out% *}" >>"$work/ms-$c"
                    echo "${out#* }" >>"$work/kib-$c"
                else
                    echo "run $run of $c failed"
                fi
            done
        done
        echo "Xvfb :$display, window manager: $wm; each start from process start until a window"
        echo "titled Velmarin is viewable (bench_mapwait); median of $startupRuns runs; milliseconds"
        declare -A ms kib
        for c in "${cases[@]}"; do
            ms[$c]=$(median <"$work/ms-$c")
            kib[$c]=$(median <"$work/kib-$c")
        done
        printf '%-46s %7s %7s %7s %7s %7s %8s %7s  %s\n' case median min max /empty /text /no-file target verdict
        for c in "${cases[@]}"; do
            read -r lo hi < <(sort -n "$work/ms-$c" | awk 'NR == 1 {lo = $1} {hi = $1} END {print lo, hi}')
            target=- verdict=-
            if [ "$c" = large ]; then
                target=1.30
                verdict=$(awk -v a="${ms[$c]}" -v e="${ms[empty]}" 'BEGIN {print (a / e <= 1.3) ? "met" : "MISSED"}')
            fi
            awk -v l="${label[$c]}" -v m="${ms[$c]}" -v lo="$lo" -v hi="$hi" -v e="${ms[empty]}" \
                -v x="${ms[text]}" -v n="${ms[nofile]}" -v t="$target" -v v="$verdict" \
                'BEGIN {printf "%-46s %7.1f %7.1f %7.1f %7.2f %7.2f %8.2f %7s  %s\n", l, m, lo, hi, m / e, m / x, m / n, t, v}'
        done
        awk -v s="${ms[small]}" -v l="${ms[large]}" -v n="${ms[nofile]}" 'BEGIN {
            printf "growth 1000 -> 32767 records: %.2f times the start-up; above the start without a file: %.1f ms -> %.1f ms\n", l / s, s - n, l - n }'
        echo
        echo "Peak resident size of each program (the kernel's maximum RSS of the child), median, KiB"
        listKiB=$((32767 * 540 / 1024))
        printf '%-46s %10s %12s %10s %8s %8s  %s\n' case "peak KiB" "above no-file" /list target /budget verdict
        for c in "${cases[@]}"; do
            awk -v l="${label[$c]}" -v k="${kib[$c]}" -v n="${kib[nofile]}" -v list="$listKiB" -v c="$c" 'BEGIN {
                above = k - n
                if (c == "large") {
                    r = above / list
                    printf "%-46s %10d %12d %10.3f %8s %8.3f  %s\n", l, k, above, r, "1.50", r / 1.5, (r <= 1.5) ? "met" : "MISSED"
                } else if (c == "small") {
                    printf "%-46s %10d %12d %10.3f %8s %8s  %s\n", l, k, above, above / (1000 * 540 / 1024), "-", "-", "-"
                } else {
                    printf "%-46s %10d %12s %10s %8s %8s  %s\n", l, k, "-", "-", "-", "-", "-"
                }
            }'
        done
        echo "(the list's own size: 32767 x 540 bytes = $listKiB KiB)"
    fi
fi

if want callgrind; then
    echo; echo "#### Instruction counts under callgrind (repeatable; the same figures and floors)"
    if ! command -v valgrind >/dev/null; then
        echo "skipped: valgrind is not installed"
    else
        for program in bench_data bench_window; do
            dumps=$work/callgrind-$program
            mkdir -p "$dumps"
            BENCH_CALLGRIND_DIR=$dumps QT_QPA_PLATFORM=offscreen \
                valgrind --tool=callgrind --collect-atstart=no \
                --callgrind-out-file="$dumps/callgrind.out" \
                "$build/bench/$program" --benchmark_min_time=0.01 --benchmark_color=false \
                2>"$dumps/valgrind.log" | sed -n '/^== /,$p'
        done
    fi
fi
