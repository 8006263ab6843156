#!/usr/bin/env python3
"""Plays the real window's input under full-screen ads, with the simulated networks at their
default fill (the launch ad aside), through an Xvfb of its own and the XTest extension, and checks
the trace: while a rewarded ad and then an interstitial are up, clicks on the weapon, the back key
(the phone's, XF86Back, and Escape) and shakes (S) reach nothing beneath them (no shot, sound or
view change), and once each ad is closed (by a click on its close button, by the back key) the
game answers each of them once; a press held on the weapon while the back key closes an ad fires
nothing until the next press.

Clicks come at irregular moments, so some land while a frame is being drawn: the window abandons
that frame and starts the next at once, and the ad's hold on the game's input must cover both.
An ad's close button is clicked with a press on the weapon right behind the release, as quick as a
second finger, so both reach the window together: the release closes the ad and the press is the
weapon's, once.

Every wait is for a trace line (or the window) with a deadline; the pauses between the XTest
events are a player's pace, not waits for the app.

  tests/scenarios/window_under_ad.py path/to/volleytone
Prints "window under ads: ..." lines; exits 1 naming what did not hold, 2 on a bad argument.
"""
import ctypes
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "bench"))
import xvfb_display  # noqa: E402

WINDOW = (540, 1170)
# The controls the player clicks, tapped by name in a headless run that says where each went.
CONTROLS = ["//Content/viper9", "//ToggleShake", "//ToggleAuto", "//SkinDock/Options/Skin#1",
            "//AdCanvas/FullScreenAd/Close", "//WeaponArea", "//BtnBack"]
UNDER_AD_CLICKS = 8
SEED = random.randrange(1000)  # of the app's random numbers, the ads' answers among them


class DisplayFailed(Exception):
    """An ad failed to display, as the fill model lets one in fifty do: the run starts again."""


def fail(problem):
    sys.exit("window_under_ad (seed %d): %s" % (SEED, problem))


def places(app, work):
    """Where each control sits, as shares of the screen from its top left."""
    script = os.path.join(work, "places.script")
    waits = ["wait 6.5", "wait 1.5", "wait 0.5", "wait 0.5", "wait 3.5", "wait 1", "wait 1"]
    with open(script, "w") as f:
        f.write("ads fill inter no\nads fill app_open no\n")
        for control, wait in zip(CONTROLS, waits):
            f.write(wait + "\ntap " + control + "\n")
        f.write("wait 1\nquit\n")
    trace = os.path.join(work, "places.jsonl")
    run = subprocess.run([app, "--headless", "--seed", "0", "--script", script, "--trace", trace,
                          "--data-dir", os.path.join(work, "places-data")], capture_output=True, text=True,
                         env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"), timeout=300)
    if run.returncode != 0:
        fail("the headless run placing the controls failed (%d): %s" % (run.returncode, run.stderr[-2000:]))
    downs = [e for e in map(json.loads, open(trace)) if e["event"] == "pointer" and e["phase"] == "down"]
    if len(downs) != len(CONTROLS):
        fail("the headless run tapped %d of the %d controls" % (len(downs), len(CONTROLS)))
    return {c.split("/")[-1]: (e["x"] / 1080, 1 - e["y"] / 2340) for c, e in zip(CONTROLS, downs)}


class Trace:
    """The app's trace as it grows."""

    def __init__(self, path, app):
        self.path, self.app, self.events, self.offset = path, app, [], 0

    def read(self):
        try:
            with open(self.path) as f:
                f.seek(self.offset)
                text = f.read()
        except FileNotFoundError:
            return self.events
        whole = text[: text.rfind("\n") + 1]
        self.offset += len(whole.encode())
        self.events += [json.loads(line) for line in whole.splitlines() if line]
        return self.events

    def wait(self, what, match, seconds=30, after=0, retry=None):
        """The first event from index `after` on matching `match`, waited for up to `seconds`;
        `retry()` is called each half second meanwhile when given."""
        deadline = time.monotonic() + seconds
        next_retry = time.monotonic()
        while True:
            for i in range(after, len(self.read())):
                if match(self.events[i]):
                    return i
            if self.app.poll() is not None:
                fail("the app ended (exit code %d) waiting for %s" % (self.app.returncode, what))
            if time.monotonic() > deadline:
                fail("no %s within %d s" % (what, seconds))
            if retry and time.monotonic() >= next_retry:
                retry()
                next_retry = time.monotonic() + 0.5
            time.sleep(0.01)


def ad(fmt, phase):
    return lambda e: e["event"] == "ad" and e.get("format") == fmt and e.get("phase") == phase


def view(name, phase):
    return lambda e: e["event"] == "view" and e["name"] == name and e["phase"] == phase


def pointer(phase):
    return lambda e: e["event"] == "pointer" and e["phase"] == phase


def topic(name):
    return lambda e: e["event"] == "topic" and e["name"] == name


def fired(e):
    return e["event"] == "topic" and e["name"] == "OnFire"


def reaches_game(e):
    """What input reaching the game beneath an ad would make."""
    return fired(e) or e["event"] == "view" or (e["event"] == "sound" and e["clip"].startswith("shot_"))


class Player:
    def __init__(self, places, trace):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            fail("cannot open the display")
        self.places, self.trace = places, trace
        self.origin = None

    def find_window(self):
        geometry = subprocess.run(["xwininfo", "-name", "Volleytone"], capture_output=True, text=True).stdout
        fields = dict(line.strip().split(":", 1) for line in geometry.splitlines() if ":" in line)
        self.origin = (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]))
        self.size = (int(fields["Width"]), int(fields["Height"]))

    def button(self, down, control=None):
        """The left button pressed (over `control`, when given) or released."""
        if control:
            sx, sy = self.places[control]
            x, y = self.origin[0] + int(sx * self.size[0]), self.origin[1] + int(sy * self.size[1])
            self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1 if down else 0, 0)
        self.x11.XFlush(self.display)

    def press(self, control):
        """Presses over `control`; returns the index of the press's trace event."""
        seen = len(self.trace.read())
        self.button(True, control)
        return self.trace.wait("press on " + control, pointer("down"), after=seen)

    def release(self, pressed):
        """Releases the button pressed at trace index `pressed`; returns the release's index."""
        self.button(False)
        return self.trace.wait("release", pointer("up"), after=pressed)

    def click(self, control):
        """Presses and releases over `control`; returns the index of the press's trace event once
        the trace has both edges. The release comes a player's 20-50 ms after the press was sent
        (the press may wait in the X connection while a frame is drawn)."""
        seen = len(self.trace.read())
        self.button(True, control)
        time.sleep(0.02 + random.random() * 0.03)
        self.button(False)
        down = self.trace.wait("press of a click on " + control, pointer("down"), after=seen)
        self.trace.wait("release of a click on " + control, pointer("up"), after=down)
        return down

    def key(self, name):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        if not code:
            fail("the X server's keyboard has no key %s" % name)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.02)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)

    def under_ad(self, fmt, shown, back, key_each=None):
        """The back key (`back`), then clicks on the weapon at irregular moments (each followed by
        `key_each`), until the ad of `fmt` shown at trace index `shown` is closed; returns the
        indices of the clicks' presses."""
        self.key(back)
        presses = []
        for _ in range(UNDER_AD_CLICKS):
            if any(ad(fmt, "hidden")(e) for e in self.trace.read()[shown:]):
                break  # the back key came once the ad could close
            time.sleep(random.random() * 0.05)
            presses.append(self.click("WeaponArea"))
            if key_each:
                self.key(key_each)
        return presses


def show(trace, fmt, action):
    """Does `action` once an ad of `fmt` has loaded; returns the index of its `displayed` event."""
    start = len(trace.read())
    last = max([i for i, e in enumerate(trace.events) if ad(fmt, "displayed")(e)], default=0)
    trace.wait(fmt + " ad loaded", ad(fmt, "loaded"), after=last)
    action()
    i = trace.wait(fmt + " ad on screen", lambda e: ad(fmt, "displayed")(e) or ad(fmt, "display_failed")(e),
                   after=start)
    if trace.events[i]["phase"] != "displayed":
        raise DisplayFailed(fmt)
    return i


def nothing_beneath(trace, shown, hidden, what):
    leaked = [e for e in trace.events[shown:hidden] if reaches_game(e)]
    if leaked:
        fail("%s reached the game beneath the ad: %s" % (what, leaked[0]))


def count_after(trace, start, end, match):
    return sum(1 for e in trace.events[start:end] if match(e))


def play(app, work, spots):
    script = os.path.join(work, "window.script")
    with open(script, "w") as f:
        # The launch ad would hold interstitials back for two minutes; the loading screen at ten
        # times its pace; the weapon opened from the script, on the app's own clock, before the
        # first interstitial can have loaded (it would show over the list); then the player, by
        # XTest, until SIGTERM.
        f.write("ads fill app_open no\ntimescale 10\nwait 0.8\ntimescale 1\ntap //Content/viper9\nwait 86400\n")
    trace_path = os.path.join(work, "trace.jsonl")
    if os.path.exists(trace_path):
        os.remove(trace_path)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    errors = open(os.path.join(work, "errors.txt"), "w")
    app_run = subprocess.Popen([app, "--window", "%dx%d" % WINDOW, "--script", script, "--trace", trace_path,
                                "--seed", str(SEED), "--data-dir", os.path.join(work, "data-%d" % SEED)],
                               env=env, stdout=subprocess.DEVNULL, stderr=errors)
    try:
        trace = Trace(trace_path, app_run)
        player = Player(spots, trace)
        trace.wait("weapon screen", view("PlayView", "shown"), 60)
        if any(ad("inter", "displayed")(e) for e in trace.events):
            fail("an interstitial showed before the weapon screen opened")
        player.find_window()

        # A rewarded ad over the weapon in single fire: clicks and the phone's back key (SDL's
        # AC_Back) under it; then its close button clicked with a press on the weapon right behind
        # the release, as quick as a second finger, until it closes: the press fires, once.
        shown = show(trace, "reward", lambda: player.click("Skin#1"))
        presses = player.under_ad("reward", shown, "XF86Back")

        def close_with_a_press_behind():
            player.button(True, "Close")
            time.sleep(0.03)
            player.button(False)
            player.button(True, "WeaponArea")
            time.sleep(0.03)
            player.button(False)

        hidden = trace.wait("rewarded ad closed by its close button", ad("reward", "hidden"), after=shown,
                            retry=close_with_a_press_behind)
        nothing_beneath(trace, shown, hidden, "a click or the back key")
        shot = trace.wait("shot by the press behind the closing click", fired, after=hidden)
        player.click("ToggleShake")
        toggled = trace.wait("shake fire", topic("OnShakeChange"), after=shot)
        clicks = 1 + sum(1 for p in presses if p > hidden)  # one, unless the back key closed the ad early
        if count_after(trace, hidden, toggled, fired) != clicks:
            fail("%d presses after the rewarded ad fired %d shots" % (clicks, count_after(trace, hidden, toggled, fired)))
        if count_after(trace, hidden, toggled, lambda e: e["event"] == "view"):
            fail("the click that closed the rewarded ad also reached the weapon screen")
        print("window under ads: rewarded ad: %d clicks and back keys under it reached nothing; its close button"
              " closed it with a press right behind, which fired once" % UNDER_AD_CLICKS)

        # An interstitial on leaving the weapon screen, the weapon firing on a shake: shakes, clicks
        # and the back key under it, its close button closing it once it is up.
        # (Shaken again while the weapon's rate of fire holds the shake back.)
        trace.wait("shot by a shake", fired, after=len(trace.read()), retry=lambda: player.key("s"))
        shown = show(trace, "inter", lambda: player.click("BtnBack"))
        player.under_ad("inter", shown, "Escape", "s")
        hidden = trace.wait("interstitial closed by its close button", ad("inter", "hidden"), after=shown,
                            retry=lambda: player.click("Close"))
        nothing_beneath(trace, shown, hidden, "a click, a shake or the back key")
        home = trace.wait("home list after the interstitial", view("StartView", "shown"), after=hidden)
        leaving = count_after(trace, shown, home, view("PlayView", "hide"))
        if leaving != 1:
            fail("the weapon screen was left %d times behind the interstitial" % leaving)
        player.click("viper9")
        opened = trace.wait("weapon screen again", view("PlayView", "shown"), after=home)
        player.click("ToggleShake")
        trace.wait("shake fire again", topic("OnShakeChange"), after=opened)
        shaken = len(trace.read())
        player.key("s")
        trace.wait("shot by a shake after the interstitial", fired, after=shaken)
        player.click("ToggleAuto")
        automatic = trace.wait("automatic fire", topic("OnAutoChange"), after=shaken)
        if count_after(trace, shaken, automatic, fired) != 1:
            fail("one shake after the interstitial fired %d shots" % count_after(trace, shaken, automatic, fired))
        print("window under ads: interstitial: %d clicks, shakes and back keys under it reached nothing; closed"
              " by its close button, the weapon screen was left once; a shake after it fired once" % UNDER_AD_CLICKS)

        # A press held on the weapon in automatic fire while the phone's back key closes a rewarded
        # ad: the phone gave that touch to the ad, so it fires nothing until the next press.
        shown = show(trace, "reward", lambda: player.click("Skin#1"))
        held = player.press("WeaponArea")
        hidden = trace.wait("rewarded ad closed under a held press", ad("reward", "hidden"), after=shown,
                            retry=lambda: player.key("XF86Back"))
        time.sleep(0.3)  # held on a while, as a player would
        released = player.release(held)
        if count_after(trace, shown, released, fired):
            fail("a press held from under the rewarded ad fired once it closed")
        player.click("WeaponArea")
        trace.wait("automatic fire after the rewarded ad", fired, after=released)
        player.key("Escape")
        trace.wait("the weapon screen left by the back key", view("PlayView", "hide"), after=released)
        print("window under ads: a press held while the rewarded ad closed fired nothing; the next one fired;"
              " the back key left the weapon screen")
    finally:
        if app_run.poll() is None:
            app_run.terminate()
        code = app_run.wait(timeout=60)
        errors.close()
    if code != 0:
        with open(os.path.join(work, "errors.txt")) as f:
            fail("the app ended with exit code %d: %s" % (code, f.read()[-2000:]))


def main():
    global SEED
    if len(sys.argv) != 2:
        print("window_under_ad: takes the app's path", file=sys.stderr)
        sys.exit(2)
    app = sys.argv[1]
    if not (os.path.isfile(app) and os.access(app, os.X_OK)):
        print("window_under_ad: the app '%s' is not an executable file" % app, file=sys.stderr)
        sys.exit(2)
    work = tempfile.mkdtemp()
    xvfb = xvfb_display.start("window_under_ad", size="1280x1280")
    try:
        spots = places(app, work)
        for attempt in range(3):
            try:
                play(app, work, spots)
                return
            except DisplayFailed as failed:
                print("window under ads: a %s ad failed to display (seed %d), as the fill model lets one in fifty"
                      " do; again with another seed" % (failed, SEED))
                SEED = (SEED + 1) % 1000
        fail("ads failed to display in three runs")
    finally:
        xvfb_display.stop(xvfb)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
