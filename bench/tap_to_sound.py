#!/usr/bin/env python3
"""Tap-to-sound latency of the window measured from outside the app, beside the app's own figure.

The app runs in a window on an X display with SDL's disk audio driver writing its mix into a named
pipe. This script opens the rifle's screen through the app's script, then presses and releases the
mouse over the weapon with the XTest extension at irregular moments (so that presses land at every
point of a frame), and times each press to the first buffer of the mix that is loud, read from the
pipe. The app's own figure (SDL's event timestamp to the first mix of the sound) is printed by
--latency-report at quit. What this cannot see: the time from the mix to a speaker, and the disk
driver's pacing of buffers, which stands in for a sound card's.

  bench/tap_to_sound.py [path/to/volleytone] [TAPS=60]
Needs DISPLAY (Xvfb works) and libXtst; prints the median and 95th percentile of both measures.
"""
import ctypes
import os
import random
import select
import struct
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
APP = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/release/app/volleytone")
TAPS = int(sys.argv[2]) if len(sys.argv) > 2 else 60
BUFFER_BYTES = 256 * 2 * 2  # 256 frames of 16-bit stereo, the app's mixer buffer
SAMPLES_A_BUFFER = 256 * 2
DELAY_MS = 5  # the disk driver's pause after each buffer, set below
BUFFER_SECONDS = 0.0051  # the driver's pace: a buffer every 5.1 ms (its pause and its write)
LOUD = 2000  # a sample this far from silence is the shot


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, int(round(share * len(ordered) + 0.5)) - 1))]


def main():
    if not os.environ.get("DISPLAY"):
        sys.exit("tap_to_sound: no DISPLAY")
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
    with open(script, "w") as f:
        f.write("wait 8\nwheel //ScrollView -4\nframes 2\ntap //Content/talon\nwait 2\n")
        f.write("tap //ToggleSingle\nwait %d\nquit\n" % (TAPS // 2 + 15))
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=pipe, SDL_DISKAUDIODELAY=str(DELAY_MS))
    app = subprocess.Popen([APP, "--script", script, "--latency-report", "--ads-fill", "none", "--data-dir",
                            os.path.join(work, "data")], env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    loud_at = []  # monotonic times of the first loud buffer after each quiet stretch
    stop = threading.Event()

    def read_mix():
        fd = os.open(pipe, os.O_RDONLY)
        previous = 0  # the last buffer's loudest sample
        pending = b""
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
                    # SDL's disk driver writes through stdio, which passes its buffers on four at a
                    # time: this one was handed over as many buffer periods before the read as
                    # follow it.
                    loud_at.append(now - (buffers - 1 - k) * BUFFER_SECONDS)
                previous = peak
            pending = pending[buffers * BUFFER_BYTES:]
        os.close(fd)

    reader = threading.Thread(target=read_mix, daemon=True)
    reader.start()

    # The window: centred on the screen, found by its title.
    time.sleep(11)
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
    out, _ = app.communicate(timeout=120)
    stop.set()
    outside = []
    for press in pressed_at:
        after = [t for t in loud_at if press <= t < press + 0.2]
        if after:
            outside.append((after[0] - press) * 1000)
    print("app's own measure:", next((l for l in out.splitlines() if "latency" in l), "none printed"))
    if outside:
        print("from outside: %d of %d taps heard, median %.1f ms, p95 %.1f ms" %
              (len(outside), TAPS, percentile(outside, 0.5), percentile(outside, 0.95)))
    else:
        print("from outside: no tap was heard")


if __name__ == "__main__":
    main()
