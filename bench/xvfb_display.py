"""The bench scripts' own X server (Xvfb) for when no display is named: Xvfb picks a free display
and writes its number once it takes connections, so no two scripts race for the same one."""
import os
import select
import subprocess
import sys
import time


def start(script, seconds=10, size="1280x1024"):
    """Starts Xvfb (a screen of `size` pixels) and points DISPLAY at it, unless DISPLAY is set
    already; returns the process (None when it was set) for stop(). Exits naming `script` when Xvfb
    is missing or silent."""
    if os.environ.get("DISPLAY"):
        return None
    ready, written = os.pipe()
    try:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(written), "-screen", "0", size + "x24", "-nolisten", "tcp"],
                                pass_fds=(written,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except FileNotFoundError:
        sys.exit(f"{script}: no DISPLAY and no Xvfb (apt-get install xvfb)")
    finally:
        os.close(written)
    number = b""
    deadline = time.monotonic() + seconds
    while not number.endswith(b"\n"):
        left = deadline - time.monotonic()
        chunk = os.read(ready, 16) if left > 0 and select.select([ready], [], [], left)[0] else b""
        if not chunk:
            os.close(ready)
            stop(xvfb)
            sys.exit(f"{script}: Xvfb named no display within {seconds} s")
        number += chunk
    os.close(ready)
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    return xvfb


def stop(xvfb):
    if xvfb and xvfb.poll() is None:
        xvfb.terminate()
        try:
            xvfb.wait(timeout=10)
        except subprocess.TimeoutExpired:
            xvfb.kill()
            xvfb.wait()
