#!/usr/bin/env python3
"""Allocations of the window's paths, counted from outside the app by the preloaded census
(libvt_malloc_census.so, built beside the benchmarks in a build without sanitisers).

Each measure plays the same script twice in the real app under a display (Xvfb when none is set),
once with N of the counted thing and once with 2N; what grows between the two runs, per thread and
per call site, divided by N, is what one more costs once warm:
  - a warm shot (single fire, a tap each 10 frames, sound on the audio thread included),
  - an idle frame of the weapon screen,
for each renderer asked: "opengl" (SDL_RENDER_DRIVER=opengl: Mesa over X) and "picked" (the one
the app picks, SDL's software renderer drawing straight into the X framebuffer where no GPU is
reachable; SDL_RENDER_DRIVER=software alone would present through OpenGL). Sound is mixed by SDL's
disk driver into /dev/null, so the audio thread runs as on a device.

  bench/census/malloc_census.py [--app PATH] [--census PATH] [--renderers opengl,picked] [--shots N]
"""
import argparse
import collections
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The app's functions that are the script harness's (reading the script, finding a tap's object by
# its path), not the game's.
HARNESS = ("Script", "FindSuffix")
# Frames of these libraries are the allocator's own plumbing, not who asked.
PLUMBING = ("libc.so", "libstdc++.so", "libgcc_s.so", "ld-linux")


def start_display():
    if os.environ.get("DISPLAY"):
        return None
    for n in range(90, 130):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            break
    xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while not os.path.exists(f"/tmp/.X11-unix/X{n}"):
        if time.monotonic() > deadline or xvfb.poll() is not None:
            sys.exit("malloc_census: Xvfb did not start")
        time.sleep(0.05)
    os.environ["DISPLAY"] = f":{n}"
    return xvfb


def script(shots, idle_frames):
    lines = ["wait 8", "tap //Content/talon", "wait 1.5", "tap //FireModes/ToggleSingle", "wait 0.5"]
    lines += ["tap //WeaponArea", "frames 10"] * (20 + shots)  # 20 warm shots, then the counted ones
    lines += ["frames %d" % (60 + idle_frames), "quit"]
    return "\n".join(lines) + "\n"


def read_census(path):
    """{(thread, site): count}, site = the frames from who asked on ("main" is the main thread; other
    threads by the name they gave themselves, else the binary's)."""
    counts = collections.Counter()
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            frames = [x for x in fields[2:] if not x.startswith(PLUMBING)]
            counts[(fields[1], tuple(frames))] += int(fields[0])
    return counts


def play(args, work, renderer, shots, idle_frames):
    path = os.path.join(work, "play.script")
    with open(path, "w") as f:
        f.write(script(shots, idle_frames))
    census = os.path.join(work, "census.txt")
    data = tempfile.mkdtemp(dir=work)
    env = dict(os.environ, LD_PRELOAD=args.census, VT_MALLOC_CENSUS=census, SDL_AUDIODRIVER="disk",
               SDL_DISKAUDIOFILE="/dev/null")
    env.pop("SDL_RENDER_DRIVER", None)
    if renderer != "picked":
        env["SDL_RENDER_DRIVER"] = renderer
    run = subprocess.run([args.app, "--script", path, "--data-dir", data, "--ads-fill", "none"], env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=600)
    if run.returncode != 0:
        sys.exit(f"malloc_census: the app failed ({run.returncode}): {run.stderr[-2000:]}")
    return read_census(census)


def library_of(site):
    return site[0].split("(")[0].split("+")[0] if site else "?"


class Namer:
    """Names the app's own frames (addr2line), to tell the script harness (which resolves a tap's
    object path and reads the script; a player's tap goes through neither) from the game."""

    def __init__(self, app):
        self.app = app
        self.names = {}

    def asker(self, site):
        library = library_of(site)
        app = os.path.basename(self.app)
        if library != app:
            return library
        offsets = [f.split("+")[-1] for f in site if library_of([f]) == app]
        missing = [o for o in offsets if o not in self.names]
        if missing:
            out = subprocess.run(["addr2line", "-f", "-C", "-e", self.app] + missing, capture_output=True,
                                 text=True).stdout.splitlines()[0::2]
            self.names.update(zip(missing, out))
        if any(mark in self.names.get(o, "") for o in offsets for mark in HARNESS):
            return app + " (script harness)"
        return app + " (" + self.names.get(offsets[0], "?").split("(")[0] + ")"


def report(title, small, large, per, namer):
    grown = collections.Counter()
    for key in set(small) | set(large):
        d = large.get(key, 0) - small.get(key, 0)
        if d > 0:
            grown[key] = d
    by_thread = collections.Counter()
    by_library = collections.Counter()
    for (thread, site), d in grown.items():
        by_thread[thread] += d
        by_library[(thread, namer.asker(site))] += d
    total = sum(grown.values())
    print(f"{title}: {total / per:.3f} allocations each (growth over {per})")
    threads = collections.Counter()
    for (thread, _), count in large.items():
        threads[thread] += count
    for thread, count in threads.most_common():
        print(f"    thread {thread:16s} {by_thread.get(thread, 0) / per:8.3f} each   ({count} in the whole longer run)")
    for (thread, library), d in by_library.most_common(14):
        print(f"    {thread:16s} asked by {library:50s} {d / per:8.3f}")
    for (thread, site), d in grown.most_common(8):
        print(f"    {d / per:8.3f}  {thread}: " + " <- ".join(site[:4]))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--app", default=os.path.join(ROOT, "build/release/app/volleytone"))
    parser.add_argument("--census", default=os.path.join(ROOT, "build/release/bench/libvt_malloc_census.so"))
    parser.add_argument("--renderers", default="opengl,picked")
    parser.add_argument("--shots", type=int, default=50)
    parser.add_argument("--frames", type=int, default=300)
    args = parser.parse_args()
    for path in (args.app, args.census):
        if not os.path.exists(path):
            sys.exit(f"malloc_census: no {path} (build the Release tree without sanitisers)")
    xvfb = start_display()
    try:
        with tempfile.TemporaryDirectory() as work:
            namer = Namer(args.app)
            for renderer in args.renderers.split(","):
                n, f = args.shots, args.frames
                base = play(args, work, renderer, n, f)
                shots = play(args, work, renderer, 2 * n, f)
                frames = play(args, work, renderer, n, 2 * f)
                report(f"[{renderer}] warm shot (a tap each 10 frames, its sound mixed)", base, shots, n, namer)
                report(f"[{renderer}] idle frame, weapon screen", base, frames, f, namer)
    finally:
        if xvfb:
            xvfb.terminate()


if __name__ == "__main__":
    main()
