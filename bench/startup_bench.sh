#!/usr/bin/env bash
# Start-up of the window from exec to its first presented frame, median of RUNS starts, for each
# renderer: the one the app picks (software where no GPU can be reached) and OpenGL by name. Three
# figures a start: exec to the first present, timed by a probe preloaded into the app
# (bench/startup/first_present_probe.cpp, built beside the app as libvt_first_present_probe.so)
# from the moment this script started it; the app's own `startup` event (counted from the kernel's
# start of the process, in 10 ms ticks); and the whole process from outside (exec to exit, with a
# script that quits after the first frame).
# Each start is measured with an empty data folder and with both event queues full (10,000 events
# each, as a device that has been offline for long keeps them); the libraries the loader maps
# before main are counted once.
# Needs a display; without DISPLAY it starts Xvfb (Debian's xvfb package) on a display it picks.
#   bench/startup_bench.sh [path/to/volleytone] [RUNS=10] [RENDERERS=picked,opengl]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
app="${1:-$root/build/release/app/volleytone}"
runs="${2:-10}"
renderers="${3:-picked,opengl}"
if [ ! -x "$app" ] || [ -d "$app" ]; then
    echo "startup_bench: the app '$app' is not an executable file (build it, or give its path)" >&2
    exit 2
fi
if ! [[ "$runs" =~ ^[0-9]+$ ]] || [ "$runs" -lt 1 ] || [ "$runs" -gt 1000 ]; then
    echo "startup_bench: RUNS '$runs' is not a whole number from 1 to 1000" >&2
    exit 2
fi
if ! [[ "$renderers" =~ ^(picked|opengl)(,(picked|opengl))*$ ]]; then
    echo "startup_bench: RENDERERS '$renderers' is not a list of picked and opengl (picked,opengl)" >&2
    exit 2
fi
work="$(mktemp -d)"
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null || { echo "startup_bench: no DISPLAY and no Xvfb (apt-get install xvfb)" >&2; exit 2; }
    # Xvfb picks a free display and writes its number once it takes connections.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 200); do [ -s "$work/display" ] && break; kill -0 "$xvfb" 2>/dev/null || break; sleep 0.05; done
    [ -s "$work/display" ] || { echo "startup_bench: Xvfb did not start within 10 s" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$work/display")"
fi
# The window itself is measured, whatever the caller's environment chose for SDL.
unset SDL_VIDEODRIVER
probe="$(dirname "$app")/../bench/libvt_first_present_probe.so"
if [ -f "$probe" ]; then
    preload=(LD_PRELOAD="$probe" VT_FIRST_PRESENT_FILE="$work/present")
    # A sanitised app (the tests' build) checks that its runtime comes first in the library list.
    if [[ "$(LD_TRACE_LOADED_OBJECTS=1 "$app")" == *libasan* ]]; then
        export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
    fi
else
    echo "startup_bench: no $probe (build the bench target vt_first_present_probe): exec to first present is not timed" >&2
    preload=(VT_STARTUP_BENCH=1)
fi
printf 'frames 1\nquit\n' >"$work/first-frame.script"

# Two full queues, in their stored form: a header, then one event a line.
mkdir -p "$work/full"
for queue in analytics attribution; do
    awk 'BEGIN {
        print "{\"queue\":1,\"install\":\"0123456789abcdef0123456789abcdef\",\"next_seq\":10001,\"dropped\":0}"
        for (i = 1; i <= 10000; i++)
            printf "{\"seq\":%d,\"local\":\"2026-05-01T18:30:00\",\"name\":\"levelstart\",\"params\":{\"level_name\":\"Viper_9\"}}\n", i
    }' >"$work/full/${queue}_queue.jsonl"
done
printf '%-34s %s\n' "libraries mapped at exec" "$(LD_TRACE_LOADED_OBJECTS=1 "$app" | wc -l)"

median() { sort -n | awk '{v[NR]=$1} END {if (NR % 2) print v[(NR+1)/2]; else printf "%.1f\n", (v[NR/2]+v[NR/2+1])/2}'; }

measure() {
    local label="$1" seed="$2"
    shift 2
    : >"$work/event" && : >"$work/outside" && : >"$work/first"
    for i in $(seq 0 "$runs"); do
        rm -rf "$work/data"
        if [ -n "$seed" ]; then cp -r "$seed" "$work/data"; fi
        # A start right after the last one would meet the X server still taking its window down.
        sleep 0.3
        local start end code=0
        rm -f "$work/present"
        start=$(date +%s%N)
        env "$@" "${preload[@]}" SDL_AUDIODRIVER=dummy "$app" --script "$work/first-frame.script" --trace "$work/trace" \
            --data-dir "$work/data" --ads-fill none >/dev/null 2>"$work/errors" || code=$?
        end=$(date +%s%N)
        if [ "$code" -ne 0 ]; then
            echo "startup_bench: $label: start $i: the app ended with exit code $code:" >&2
            tail -n 5 "$work/errors" >&2
            exit 1
        fi
        local seconds
        seconds="$(grep -o '"event":"startup"[^}]*' "$work/trace" | grep -o '"seconds":[0-9.e-]*' | cut -d: -f2)" || true
        if [ -z "$seconds" ]; then
            echo "startup_bench: $label: start $i: the trace has no startup event (no window was shown)" >&2
            exit 1
        fi
        [ "$i" -eq 0 ] && continue  # the first start warms the caches
        awk -v s="$seconds" 'BEGIN {printf "%.1f\n", s * 1000}' >>"$work/event"
        if [ -s "$work/present" ]; then
            awk -v p="$(cat "$work/present")" -v s="$start" 'BEGIN {printf "%.1f\n", (p - s) / 1e6}' >>"$work/first"
        fi
        echo $(((end - start) / 100000)) | awk '{printf "%.1f\n", $1 / 10}' >>"$work/outside"
    done
    local first="-"
    [ -s "$work/first" ] && first="$(median <"$work/first")"
    printf '%-36s exec to first present median %6s ms   startup event median %6s ms   exec to exit median %6s ms   (%d starts)\n' \
        "$label" "$first" "$(median <"$work/event")" "$(median <"$work/outside")" "$runs"
}

for renderer in ${renderers//,/ }; do
    if [ "$renderer" = picked ]; then
        measure "renderer the app picks" "" VT_STARTUP_BENCH=1
        measure "  the same, full queues" "$work/full" VT_STARTUP_BENCH=1
    else
        measure "OpenGL renderer (SDL_RENDER_DRIVER)" "" SDL_RENDER_DRIVER=opengl
        measure "  the same, full queues" "$work/full" SDL_RENDER_DRIVER=opengl
    fi
done
