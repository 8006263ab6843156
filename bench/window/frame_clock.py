#!/usr/bin/env python3
"""The firing weapon screen's frames in the real window, timed from outside the app by the
preloaded frame clock (libvt_frame_clock.so, built beside the benchmarks), for one or more builds
played alternately under the same load (a Release build for figures).

Each run opens the rifle in a WINDOW-sized window (Xvfb when no DISPLAY is set, large enough for
it) and fires it single shot, a tap each 10 frames, with the renderer the app picks; the frames of
the last SHOTS-5 shots are kept. Printed per build, medians over runs of each run's median and
95th percentile: the frame's work (from its start to the end of its present: script turn, step,
drawing, present), the drawing, and the present, in ms and as a share of the 16.7 ms frame; and
the share of the window's pixels each present handed over.

  bench/window/frame_clock.py [--clock PATH] [--runs N] [--shots N] [--window WxH] APP [APP...]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "bench"))
import xvfb_display  # noqa: E402  (bench/, above this folder)
from census.malloc_census import count, sanitised  # noqa: E402  (the same checks as the census's)

FRAME_MS = 1000 / 60


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def play(app, clock, work, window, shots):
    script = os.path.join(work, "fire.script")
    with open(script, "w") as f:
        # The way to the rifle's screen, which is not measured, at ten times its pace.
        f.write("timescale 10\nwait 1\ntap //Content/talon\nwait 0.3\ntap //FireModes/ToggleSingle\nwait 0.1\n"
                "timescale 1\n")
        f.write("tap //WeaponArea\nframes 10\n" * shots + "quit\n")
    out = os.path.join(work, "frames.txt")
    if os.path.exists(out):
        os.remove(out)
    env = dict(os.environ, LD_PRELOAD=clock, VT_FRAME_CLOCK=out, SDL_AUDIODRIVER="disk",
               SDL_DISKAUDIOFILE="/dev/null")
    if sanitised(app):
        # The clock comes before the sanitiser's runtime in the library list; it allocates nothing.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    env.pop("SDL_RENDER_DRIVER", None)  # the renderer the app picks
    env.pop("SDL_VIDEODRIVER", None)  # the window itself is timed
    run = subprocess.run([app, "--window", window, "--script", script, "--ads-fill", "none", "--data-dir",
                          tempfile.mkdtemp(dir=work)], env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, timeout=600)
    if run.returncode != 0:
        sys.exit(f"frame_clock: the app failed ({run.returncode}): {run.stderr[-2000:]}")
    if not os.path.exists(out):
        sys.exit(f"frame_clock: the app wrote no frames (is {clock} the frame clock library?)")
    with open(out) as f:
        rows = [[float(v) for v in line.split()] for line in f]
    firing = rows[-10 * (shots - 5) - 2:-2]  # the last shots, not the quit
    shown = [r for r in firing if r[3] > 0 and r[1] > 0]
    return {
        "work": [r[3] - r[0] for r in shown],
        "draw": [r[2] - r[1] for r in shown],
        "present": [r[3] - r[2] for r in shown],
        "share": [r[4] for r in shown],
        "unshown": len(firing) - len(shown),
    }


def window_size(text):
    parts = text.split("x")
    if len(parts) != 2 or not all(p.isdigit() and 100 <= int(p) <= 8000 for p in parts):
        raise argparse.ArgumentTypeError(f"'{text}' is not WIDTHxHEIGHT (100 to 8000 pixels each)")
    return text


def main():
    parser = argparse.ArgumentParser(prog="frame_clock", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("apps", nargs="+", metavar="APP")
    parser.add_argument("--clock", default=os.path.join(ROOT, "build/release/bench/libvt_frame_clock.so"))
    parser.add_argument("--runs", type=count(1, 1000), default=3)
    parser.add_argument("--shots", type=count(6, 100000), default=40)
    parser.add_argument("--window", type=window_size, default="1080x2340")
    args = parser.parse_args()
    for app in args.apps:
        if not (os.path.isfile(app) and os.access(app, os.X_OK)):
            parser.error(f"argument APP: '{app}' is not an executable file (build it, or give its path)")
    if not os.path.isfile(args.clock):
        parser.error(f"argument --clock: no file '{args.clock}' (build the bench target vt_frame_clock)")
    width, height = (int(v) for v in args.window.split("x"))
    xvfb = xvfb_display.start("frame_clock", size=f"{width + 120}x{height + 160}")
    results = {app: [] for app in args.apps}
    loads = []
    try:
        with tempfile.TemporaryDirectory() as work:
            for _ in range(args.runs):
                for app in args.apps:
                    loads.append(os.getloadavg()[0])
                    results[app].append(play(app, os.path.abspath(args.clock), work, args.window, args.shots))
    finally:
        xvfb_display.stop(xvfb)
    print(f"firing weapon screen in a {args.window} window, {args.runs} runs each, alternating; "
          f"load average {min(loads):.1f}-{max(loads):.1f}")
    for app in args.apps:
        runs = results[app]
        print(app)
        for part in ("work", "draw", "present"):
            median = statistics.median(statistics.median(r[part]) for r in runs)
            p95 = statistics.median(percentile(r[part], 0.95) for r in runs)
            print(f"    {part:8s} median {median:6.2f} ms ({median / FRAME_MS:6.1%} of the frame), "
                  f"p95 {p95:6.2f} ms ({p95 / FRAME_MS:6.1%})")
        print("    share of the window handed over: median " +
              ", ".join(f"{statistics.median(r['share']):.0%}" for r in runs))
        print("    frames that showed nothing (dropped, or nothing changed): " +
              ", ".join(str(r["unshown"]) for r in runs))


if __name__ == "__main__":
    main()
