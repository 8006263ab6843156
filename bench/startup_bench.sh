#!/usr/bin/env bash
# Start-up of the window from exec to its first presented frame, median of RUNS starts, for each
# renderer: the one the app picks (software where no GPU can be reached) and OpenGL by name. Two
# figures a start: the app's own `startup` event (counted from the kernel's start of the process)
# and the whole process from outside (exec to exit, with a script that quits after the first frame).
# Each start is measured with an empty data folder and with both event queues full (10,000 events
# each, as a device that has been offline for long keeps them); the libraries the loader maps
# before main are counted once.
# Needs a display; without DISPLAY it starts Xvfb (Debian's xvfb package) on a free display.
#   bench/startup_bench.sh [path/to/volleytone] [RUNS=10]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
app="${1:-$root/build/release/app/volleytone}"
runs="${2:-10}"
work="$(mktemp -d)"
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null || { echo "startup_bench: no DISPLAY and no Xvfb (apt-get install xvfb)" >&2; exit 2; }
    for n in $(seq 90 120); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=":$n"
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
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
    : >"$work/event" && : >"$work/outside"
    for i in $(seq 0 "$runs"); do
        rm -rf "$work/data"
        if [ -n "$seed" ]; then cp -r "$seed" "$work/data"; fi
        local start end
        start=$(date +%s%N)
        env "$@" SDL_AUDIODRIVER=dummy "$app" --script "$work/first-frame.script" --trace "$work/trace" \
            --data-dir "$work/data" --ads-fill none >/dev/null 2>&1
        end=$(date +%s%N)
        [ "$i" -eq 0 ] && continue  # the first start warms the caches
        grep -o '"event":"startup"[^}]*' "$work/trace" | grep -o '"seconds":[0-9.e-]*' | cut -d: -f2 |
            awk '{printf "%.1f\n", $1 * 1000}' >>"$work/event"
        echo $(((end - start) / 100000)) | awk '{printf "%.1f\n", $1 / 10}' >>"$work/outside"
    done
    printf '%-34s startup event median %6s ms   exec to exit median %6s ms   (%d starts)\n' "$label" \
        "$(median <"$work/event")" "$(median <"$work/outside")" "$runs"
}

measure "renderer the app picks" "" VT_STARTUP_BENCH=1
measure "  the same, full queues" "$work/full" VT_STARTUP_BENCH=1
measure "OpenGL renderer (SDL_RENDER_DRIVER)" "" SDL_RENDER_DRIVER=opengl
measure "  the same, full queues" "$work/full" SDL_RENDER_DRIVER=opengl
