#!/usr/bin/env python3
"""Tap-to-sound latency of the window measured from outside the app, beside the app's own figure.

The app runs in a window on an X display with SDL's disk audio driver writing its mix into a named
pipe. This script opens the rifle's screen through the app's script, then presses and releases the
mouse over the weapon with the XTest extension at irregular moments (so that presses land at every
point of a frame), and times each press to the moment the first loud buffer of the mix was handed
to the driver. The app's own figure (SDL's event timestamp, in whole milliseconds, to the first mix
of the sound) is printed by --latency-report at quit; it cannot see the time a press waits in the X
connection while a frame runs, which this one includes.

How a buffer is timed: the driver writes each buffer through stdio, whose 4 KiB buffer passes
buffers on to the pipe only when the write of the next one finds it full. So a read of a batch
marks the moment the buffer after the batch was handed over; a buffer of the batch is timed
between the previous read's mark and this one's, by its place (the driver sleeps
SDL_DISKAUDIODELAY ms between buffers, standing in for a sound card's pace; a late buffer shifts
the buffers around it by its share only).
What this cannot see: the time from the hand-over to a speaker (a real device's own queue), and
the wait for the driver's next buffer is its pace, not a sound card's.

  bench/tap_to_sound.py [path/to/volleytone] [TAPS=60] [WINDOW=540x1170]
Plays on DISPLAY (a window larger than the screen is shrunk to fit it), or on an Xvfb of its own
when none is set; needs libXtst and xwininfo (Debian's libxtst6 and x11-utils). Prints the median
and 95th percentile of both measures and the driver's measured buffer period; fails (exit 1) when
the app fails or no tap is heard, and refuses a bad argument by name (exit 2).
"""
import ctypes
import os
import random
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

import xvfb_display

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUFFER_BYTES = 256 * 2 * 2  # 256 frames of 16-bit stereo, the app's mixer buffer
SAMPLES_A_BUFFER = 256 * 2
DELAY_MS = 5  # the disk driver's pause after each buffer (256 frames at 48 kHz last 5.3 ms)
LOUD = 2000  # a sample this far from silence is the shot


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, int(round(share * len(ordered) + 0.5)) - 1))]


def arguments():
    """(app, taps, window) from the command line; a bad one ends the script naming it (exit 2)."""
    args = sys.argv[1:]
    if len(args) > 3:
        refuse("takes at most 3 arguments (path/to/volleytone TAPS WINDOW), not %d" % len(args))
    app = args[0] if args else os.path.join(ROOT, "build/release/app/volleytone")
    if not (os.path.isfile(app) and os.access(app, os.X_OK)):
        refuse("the app '%s' is not an executable file (build it, or give its path)" % app)
    taps = args[1] if len(args) > 1 else "60"
    if not re.fullmatch(r"[0-9]+", taps) or not 1 <= int(taps) <= 1000:
        refuse("TAPS '%s' is not a whole number from 1 to 1000" % taps)
    window = args[2] if len(args) > 2 else "540x1170"
    if not re.fullmatch(r"[1-9][0-9]{1,4}x[1-9][0-9]{1,4}", window):
        refuse("WINDOW '%s' is not WIDTHxHEIGHT in points (540x1170)" % window)
    return app, int(taps), window


def refuse(problem):
    print("tap_to_sound: " + problem, file=sys.stderr)
    sys.exit(2)


def wait_for_trace(path, app, count, seconds):
    """Waits until the trace at `path` holds `count` pointer releases (the script's own taps)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if app.poll() is not None:
            sys.exit("tap_to_sound: the app ended (exit code %d) before the rifle's screen was open" % app.returncode)
        try:
            with open(path) as f:
                ups = sum(1 for line in f if '"event":"pointer","phase":"up"' in line)
        except FileNotFoundError:  # not made yet
            ups = 0
        if ups >= count:
            return
        time.sleep(0.05)
    sys.exit("tap_to_sound: the rifle's screen was not open within %d s" % seconds)


def main():
    global APP, TAPS, WINDOW
    APP, TAPS, WINDOW = arguments()
    xvfb = xvfb_display.start("tap_to_sound")
    try:
        play()
    finally:
        xvfb_display.stop(xvfb)


def play():
    x11 = ctypes.CDLL("libX11.so.6")
    xtst = ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("tap_to_sound: cannot open the display")

    work = tempfile.mkdtemp()
    pipe = os.path.join(work, "mix.raw")
    os.mkfifo(pipe)
    script = os.path.join(work, "open-rifle.script")
    trace = os.path.join(work, "trace.jsonl")
    with open(script, "w") as f:
        # The loading screen at ten times the pace (it is not measured), then the rifle in single
        # fire; the app plays on until this script has tapped and ends it with SIGTERM.
        f.write("timescale 10\nwait 1\ntimescale 1\nwheel //ScrollView -4\nframes 2\ntap //Content/talon\nwait 2\n")
        f.write("tap //ToggleSingle\nwait 86400\n")
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=pipe, SDL_DISKAUDIODELAY=str(DELAY_MS))
    env.pop("SDL_VIDEODRIVER", None)  # the window itself is measured
    app = subprocess.Popen([APP, "--window", WINDOW, "--script", script, "--latency-report", "--ads-fill", "none", "--data-dir",
                            os.path.join(work, "data"), "--trace", trace], env=env, stdout=subprocess.PIPE,
                           stderr=open(os.path.join(work, "errors.txt"), "w"), text=True)
    reads = []  # (monotonic time of a read, index of the last whole buffer it completed)
    loud = []  # (index of the first loud buffer after each quiet stretch, the read that brought it)
    stop = threading.Event()

    def read_mix():
        fd = os.open(pipe, os.O_RDONLY)
        previous = 0  # the last buffer's loudest sample
        pending = b""
        index = 0  # of the next whole buffer
        while not stop.is_set():
            ready, _, _ = select.select([fd], [], [], 0.5)
            if not ready:
                continue
            chunk = os.read(fd, 65536)
            if not chunk:
                break
            now = time.monotonic()
            pending += chunk
            buffers = len(pending) // BUFFER_BYTES
            for k in range(buffers):
                samples = struct.unpack("<%dh" % SAMPLES_A_BUFFER, pending[k * BUFFER_BYTES:(k + 1) * BUFFER_BYTES])
                peak = max(abs(v) for v in samples)
                # A shot starts where the mix jumps from near silence (or the last shot's tail).
                if peak > LOUD and peak > 3 * previous:
                    loud.append((index + k, len(reads)))
                previous = peak
            index += buffers
            reads.append((now, index - 1))
            pending = pending[buffers * BUFFER_BYTES:]
        os.close(fd)

    reader = threading.Thread(target=read_mix, daemon=True)
    reader.start()

    # The window, centred on the screen and found by its title, once the script's two taps are in.
    wait_for_trace(trace, app, 2, 60)
    geometry = subprocess.run(["xwininfo", "-name", "Volleytone"], capture_output=True, text=True).stdout
    fields = dict(line.strip().split(":", 1) for line in geometry.splitlines() if ":" in line)
    x = int(fields["Absolute upper-left X"]) + int(fields["Width"]) // 2
    y = int(fields["Absolute upper-left Y"]) + int(fields["Height"]) * 45 // 100
    pressed_at = []
    for _ in range(TAPS):
        time.sleep(0.4 + random.random() * 0.1)
        xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
        x11.XFlush(display)
        time.sleep(0.02)
        pressed_at.append(time.monotonic())
        xtst.XTestFakeButtonEvent(display, 1, 1, 0)
        x11.XFlush(display)
        time.sleep(0.03)
        xtst.XTestFakeButtonEvent(display, 1, 0, 0)
        x11.XFlush(display)
    # Every tap heard, or a second past the last for a late one; then the app stops (and reports).
    deadline = time.monotonic() + 1
    while len(loud) < TAPS and time.monotonic() < deadline:
        time.sleep(0.05)
    app.send_signal(signal.SIGTERM)
    out, _ = app.communicate(timeout=60)
    stop.set()
    if app.returncode != 0:
        with open(os.path.join(work, "errors.txt")) as f:
            sys.exit("tap_to_sound: the app ended with exit code %d: %s" % (app.returncode, f.read()[-2000:]))
    reader.join(timeout=5)
    if len(reads) < 2:
        sys.exit("tap_to_sound: the mix never reached the pipe")
    # A read of several buffers was let through by the write of the next one (see above).
    held = sorted(b - a for (_, a), (_, b) in zip(reads, reads[1:]))[len(reads) // 2] > 1
    marks = [(t, last + 1 if held else last) for t, last in reads]  # (moment, buffer handed over)
    period = (marks[-1][0] - marks[0][0]) / max(1, marks[-1][1] - marks[0][1])
    loud_at = []
    for i, r in loud:
        if r == 0:
            continue  # the first read has no mark before it
        (t0, m0), (t1, m1) = marks[r - 1], marks[r]
        loud_at.append(t0 + (t1 - t0) * (i - m0) / max(1, m1 - m0))
    outside = []
    for press in pressed_at:
        after = [t for t in loud_at if press <= t < press + 0.2]
        if after:
            outside.append((after[0] - press) * 1000)
    print("app's own measure:", next((l for l in out.splitlines() if "latency" in l), "none printed"))
    print("the driver's buffer period: %.2f ms (a sound starting at a random moment waits half of it for"
          " the next mix)" % (period * 1000))
    if outside:
        print("from outside: %d of %d taps heard, median %.1f ms, p95 %.1f ms" %
              (len(outside), TAPS, percentile(outside, 0.5), percentile(outside, 0.95)))
    else:
        sys.exit("tap_to_sound: from outside: none of %d taps was heard" % TAPS)


if __name__ == "__main__":
    main()
