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
disk driver into /dev/null, so the audio thread runs as on a device. The way to the rifle's screen,
which is not counted, plays at ten times its pace.

  bench/census/malloc_census.py [--app PATH] [--census PATH] [--renderers opengl,picked] [--shots N]
                                [--frames N] [--warm-shots N]
Plays on DISPLAY, or on an Xvfb of its own when none is set. An app and census of the tests'
sanitised build work too (the sanitiser's heap is counted through its hook). Fails (exit 1) when a
play fails; refuses a bad argument by name (exit 2).
"""
import argparse
import collections
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import xvfb_display  # noqa: E402  (bench/, beside this folder)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The app's functions that are the script harness's (reading the script, finding a tap's object by
# its path), not the game's.
HARNESS = ("Script", "FindSuffix")
READING = ("Script::Parse", "Script::Load")
# Frames of these libraries are the allocator's own plumbing, not who asked.
PLUMBING = ("libc.so", "libstdc++.so", "libgcc_s.so", "ld-linux", "libasan.so", "libubsan.so")


def script(warm, shots, idle_frames):
    lines = ["timescale 10", "wait 1", "tap //Content/talon", "wait 0.3", "tap //FireModes/ToggleSingle", "wait 0.1",
             "timescale 1"]
    lines += ["tap //WeaponArea", "frames 10"] * (warm + shots)  # the warm shots, then the counted ones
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


def sanitised(app):
    """Whether the app carries AddressSanitizer's runtime (the tests' build)."""
    loaded = subprocess.run([app], env=dict(os.environ, LD_TRACE_LOADED_OBJECTS="1"), capture_output=True, text=True)
    return "libasan" in loaded.stdout


def play(args, work, renderer, shots, idle_frames):
    path = os.path.join(work, "play.script")
    with open(path, "w") as f:
        f.write(script(args.warm_shots, shots, idle_frames))
    census = os.path.join(work, "census.txt")
    if os.path.exists(census):
        os.remove(census)
    data = tempfile.mkdtemp(dir=work)
    env = dict(os.environ, LD_PRELOAD=args.census, VT_MALLOC_CENSUS=census, SDL_AUDIODRIVER="disk",
               SDL_DISKAUDIOFILE="/dev/null")
    if args.sanitised:
        # The census comes before the sanitiser's runtime in the library list, which is fine here:
        # it defines no allocator of its own in that build.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    env.pop("SDL_RENDER_DRIVER", None)
    env.pop("SDL_VIDEODRIVER", None)  # the window itself is counted
    if renderer != "picked":
        env["SDL_RENDER_DRIVER"] = renderer
    run = subprocess.run([args.app, "--script", path, "--data-dir", data, "--ads-fill", "none"], env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=600)
    if run.returncode != 0:
        sys.exit(f"malloc_census: the app failed ({run.returncode}): {run.stderr[-2000:]}")
    if not os.path.exists(census):
        sys.exit(f"malloc_census: the app wrote no census (is {args.census} the census library?)")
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
        if any(mark in self.names.get(o, "") for o in offsets for mark in READING):
            # The longer run's script has more lines: read once before play, not per shot.
            return app + " (script harness, reading the script)"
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


def count(least, most):
    def parse(text):
        if not text.isdigit() or not least <= int(text) <= most:
            raise argparse.ArgumentTypeError(f"'{text}' is not a whole number from {least} to {most}")
        return int(text)
    return parse


def renderers(text):
    names = text.split(",")
    for name in names:
        if name not in ("opengl", "picked"):
            raise argparse.ArgumentTypeError(f"'{name}' is neither opengl nor picked")
    return names


def main():
    parser = argparse.ArgumentParser(prog="malloc_census", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--app", default=os.path.join(ROOT, "build/release/app/volleytone"))
    parser.add_argument("--census", default=os.path.join(ROOT, "build/release/bench/libvt_malloc_census.so"))
    parser.add_argument("--renderers", type=renderers, default="opengl,picked")
    parser.add_argument("--shots", type=count(1, 100000), default=50)
    parser.add_argument("--frames", type=count(1, 1000000), default=300)
    parser.add_argument("--warm-shots", type=count(0, 100000), default=20)
    args = parser.parse_args()
    if not (os.path.isfile(args.app) and os.access(args.app, os.X_OK)):
        parser.error(f"argument --app: '{args.app}' is not an executable file (build it, or give its path)")
    if not os.path.isfile(args.census):
        parser.error(f"argument --census: no file '{args.census}' (build the bench target vt_malloc_census)")
    args.sanitised = sanitised(args.app)
    xvfb = xvfb_display.start("malloc_census")
    try:
        with tempfile.TemporaryDirectory() as work:
            namer = Namer(args.app)
            for renderer in args.renderers:
                n, f = args.shots, args.frames
                base = play(args, work, renderer, n, f)
                shots = play(args, work, renderer, 2 * n, f)
                frames = play(args, work, renderer, n, 2 * f)
                report(f"[{renderer}] warm shot (a tap each 10 frames, its sound mixed)", base, shots, n, namer)
                report(f"[{renderer}] idle frame, weapon screen", base, frames, f, namer)
    finally:
        xvfb_display.stop(xvfb)


if __name__ == "__main__":
    main()
