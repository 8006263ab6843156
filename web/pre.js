// The page's side of the game, run before the game starts: the canvas, the game's options from
// the page's address, touches kept from turning into clicks, the accelerometer from devicemotion
// (asking iOS's permission on the first tap), the camera torch, and the page's own record of what
// the game says (window.volleytone, read by the tests).
/* global Module */
(() => {
  if (typeof window === 'undefined') return; // a worker: the page's thread set everything up
  const canvas = document.getElementById('canvas');
  Module.canvas = canvas;

  // The game's options: the data folder, plus `arg` values of the address (?arg=--ads-fill&arg=none).
  const query = new URLSearchParams(location.search);
  Module.arguments = ['--data-dir', '/data', ...query.getAll('arg')];

  // SDL settings from the address (?env=SDL_RENDER_DRIVER=software draws without the GPU).
  // (The asset package's loader has its own step in preRun already.)
  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    for (const pair of query.getAll('env')) {
      const at = pair.indexOf('=');
      if (at > 0 && typeof ENV !== 'undefined') ENV[pair.slice(0, at)] = pair.slice(at + 1);
    }
  });

  // What the game prints, and its trace when asked for (?arg=--trace&arg=-), kept for the tests.
  const page = (window.volleytone = { lines: [], errors: [], events: [], firstFrame: null });
  Module.print = (text) => {
    page.lines.push(text);
    if (text.startsWith('{')) {
      try {
        const event = JSON.parse(text);
        page.events.push(event);
        // The game's first frame shown, in the page's clock (from the navigation's start).
        if (event.event === 'startup' && page.firstFrame === null) page.firstFrame = performance.now();
      } catch (e) {}
    }
  };
  Module.printErr = (text) => {
    page.errors.push(text);
    console.warn(text);
  };

  // A tap is a touch, never also the mouse click the browser would make of it.
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    canvas.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  }
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // devicemotion, in g along the engine's axes: lying flat face up reads z = -1. Safari reports
  // the opposite signs of the other browsers.
  const apple = typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function';
  const sign = apple ? 1 : -1;
  const onMotion = (e) => {
    const a = e.accelerationIncludingGravity;
    if (!a || a.x === null || !Module._vt_device_motion) return;
    Module._vt_device_motion((sign * a.x) / 9.81, (sign * a.y) / 9.81, (sign * a.z) / 9.81);
  };
  let motionAsked = false;
  const firstTap = () => {
    if (motionAsked) return;
    motionAsked = true;
    if (apple) {
      DeviceMotionEvent.requestPermission()
        .then((answer) => {
          if (answer === 'granted') window.addEventListener('devicemotion', onMotion);
        })
        .catch(() => {});
    } else {
      window.addEventListener('devicemotion', onMotion);
    }
  };
  for (const type of ['touchend', 'mouseup', 'keydown']) window.addEventListener(type, firstTap, { once: true });

  // The torch: the rear camera's track with the `torch` constraint, where the browser has it.
  let torch = null; // a promise of the track, or of null where there is no torch
  Module.vtTorch = (on) => {
    if (!on && !torch) return;
    if (!torch) {
      const media = navigator.mediaDevices;
      torch = media && media.getUserMedia
        ? media
            .getUserMedia({ video: { facingMode: 'environment' } })
            .then((stream) => {
              const track = stream.getVideoTracks()[0];
              const can = track && track.getCapabilities ? track.getCapabilities() : {};
              if (can.torch) return track;
              stream.getTracks().forEach((t) => t.stop());
              return null;
            })
            .catch(() => null)
        : Promise.resolve(null);
    }
    torch.then((track) => track && track.applyConstraints({ advanced: [{ torch: on }] }).catch(() => {}));
  };

})();
