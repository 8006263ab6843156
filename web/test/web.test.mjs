// The browser build's tests, run by `./test --web` under node's test runner:
//  1. the headless runner built for node plays app/demo.script and the scripts beside this file,
//     and each trace equals the native app's byte for byte;
//  2. headless Chromium opens the page from the project's own server and a player's touches close
//     the launch ad, open a weapon and fire: the shot, its sound and the magazine strip's change are
//     seen, the weapon screen's pixels pass a check, a weapon unlocked by a rewarded ad is still
//     unlocked after a reload, and the page logs no error; without WebGL the software renderer
//     fills the canvas at its pixel size; what the page acknowledged as stored (a preferences
//     commit, an analytics event its queue handed to the uploader) outlives a killed tab, and a
//     write the browser's storage refuses is reported, kept, and stored once it takes writes;
//     taps, the back key and shakes under an interstitial and a rewarded ad reach nothing beneath
//     them, and each works once the ad is closed;
//  3. the page's benchmark runs as written (short mode) and gives every figure, and its screenshot
//     script shoots every screen with both renderers, which draw them alike.
// Environment: VT_NATIVE_APP, VT_NODE_APP (the two builds), VT_WEB_PAGE (the page's folder),
// VT_CHROMIUM, VT_WEB_NODE_MODULES (where playwright-core is).
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { decodePng, roundsInStrip, weaponScreenProblems } from './png_check.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const env = (name) => {
  const value = process.env[name];
  assert.ok(value, `${name} is not set (./test --web sets it)`);
  return value;
};
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'volleytone-web-'));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));

// Runs an app build headless on a script in a fresh folder; returns the folder and its trace.
function playHeadless(command, args, script, name) {
  const dir = path.join(scratch, name);
  fs.mkdirSync(dir, { recursive: true });
  const run = spawnSync(command, [...args, '--headless', '--script', script, '--trace', 'trace.jsonl', '--data-dir', 'data'], {
    cwd: dir,
    env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
    encoding: 'utf8',
    timeout: 300_000,
  });
  assert.equal(run.status, 0, `${name} stopped with ${run.status}: ${run.stderr}`);
  return { dir, trace: fs.readFileSync(path.join(dir, 'trace.jsonl')) };
}

const scripts = [
  path.join(root, 'app/demo.script'),
  ...fs.readdirSync(path.join(here, 'scripts')).filter((f) => f.endsWith('.script')).sort().map((f) => path.join(here, 'scripts', f)),
];

describe('the headless runner under node', () => {
  for (const script of scripts) {
    test(`${path.basename(script)} gives the native trace byte for byte`, () => {
      const name = path.basename(script, '.script');
      const native = playHeadless(env('VT_NATIVE_APP'), [], script, `native-${name}`);
      const web = playHeadless(process.execPath, [env('VT_NODE_APP')], script, `node-${name}`);
      assert.ok(native.trace.length > 1000, 'the native trace holds the run');
      if (!native.trace.equals(web.trace)) {
        const a = native.trace.toString().split('\n');
        const b = web.trace.toString().split('\n');
        const line = a.findIndex((l, i) => l !== b[i]);
        assert.fail(`traces differ from line ${line + 1}:\n native: ${a[line]}\n node:   ${b[line]}`);
      }
      // The screenshots the script takes are made too.
      const pngs = (dir) => fs.readdirSync(dir).filter((f) => f.endsWith('.png')).sort();
      assert.deepEqual(pngs(web.dir), pngs(native.dir));
    });
  }
});

// Where the player's taps land at 1080×2340, as the native app places them: a headless run taps
// the same controls by name, and its trace says where each tap went (screen pixels, origin
// bottom left). `taps` holds [name, seconds to wait before, object path] of each; the script
// starts with `lines`. Gives each name its place in page points.
function placesOf(taps, lines = []) {
  const script = path.join(scratch, 'places.script');
  fs.writeFileSync(script, [...lines, ...taps.flatMap(([, wait, target]) => [`wait ${wait}`, `tap ${target}`]), 'quit', ''].join('\n'));
  const { trace } = playHeadless(env('VT_NATIVE_APP'), [], script, 'places');
  const downs = trace
    .toString()
    .split('\n')
    .filter(Boolean)
    .map((l) => JSON.parse(l))
    .filter((e) => e.event === 'pointer' && e.phase === 'down');
  assert.equal(downs.length, taps.length, 'each control was tapped');
  return Object.fromEntries(taps.map(([name], i) => [name, { x: downs[i].x / 3, y: (2340 - downs[i].y) / 3 }]));
}

function tapPlaces() {
  return placesOf([
    ['close', 5.5, '//AdCanvas/FullScreenAd/Close'],
    ['viper', 2, '//Content/viper9'],
    ['weapon', 2, '//WeaponArea'],
    ['back', 1, '//BtnBack'],
    ['wasp', 3, '//Content/wasp'],
  ]);
}

// The address a server process prints when it listens ("serving http://…/"), waited for up to
// `seconds`; fails naming `what` and the end of what it said when it stops or does not print it.
function addressOf(child, seconds, what) {
  let said = '';
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${what} gave no address within ${seconds} s:\n${said.slice(-2000)}`)), seconds * 1000);
    child.stdout.on('data', (chunk) => {
      said += chunk;
      const m = said.match(/serving (http:\/\/\S+)/);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`${what} stopped with ${code} before serving:\n${said.slice(-2000)}`));
    });
  });
}

describe('the page in headless Chromium', () => {
  let server;
  let browser;
  let address;
  const problems = [];

  before(async () => {
    server = spawn('python3', [path.join(root, 'web/serve.py'), env('VT_WEB_PAGE'), '--port', '0'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    address = await addressOf(server, 30, 'the server');
    const require = createRequire(path.join(env('VT_WEB_NODE_MODULES'), 'playwright-core', 'package.json'));
    const { chromium } = require('playwright-core');
    browser = await chromium.launch({
      executablePath: env('VT_CHROMIUM'),
      headless: true,
      args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
    });
  });
  after(async () => {
    await browser?.close();
    server?.kill();
  });

  // A player on `page`: its trace events so far, and a wait for one.
  const player = (page) => {
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
    });
    const events = () => page.evaluate(() => window.volleytone.events);
    // Waits (up to `seconds`) for a trace event matching `match`, tapping `retap` meanwhile if given.
    const waitFor = async (what, match, seconds, retap) => {
      const deadline = Date.now() + seconds * 1000;
      for (;;) {
        const found = (await events()).filter(match);
        if (found.length) return found;
        if (Date.now() > deadline) {
          const errors = await page.evaluate(() => window.volleytone.errors.slice(-20).join('\n'));
          assert.fail(`no ${what} within ${seconds} s; the game said:\n${errors}`);
        }
        if (retap) await page.touchscreen.tap(retap.x, retap.y);
        await page.waitForTimeout(retap ? 1000 : 100);
      }
    };
    return { events, waitFor };
  };
  const phone = () =>
    browser.newContext({ viewport: { width: 360, height: 780 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const ad = (format, phase) => (e) => e.event === 'ad' && e.format === format && e.phase === phase;
  const view = (name, phase) => (e) => e.event === 'view' && e.name === name && e.phase === phase;
  const waspUnlocked = (e) => e.event === 'prefs' && e.key === 'DataPlayer' && e.value.includes('6_Wasp PDW');

  // Opens the page with the trace on, closes the launch ad and waits for the home list.
  const openHome = async (page, waitFor, places) => {
    await page.goto(`${address}?arg=--trace&arg=-`);
    await waitFor('launch ad', ad('app_open', 'displayed'), 60);
    await waitFor('launch ad closed by a tap', ad('app_open', 'hidden'), 30, places.close);
    await waitFor('home list', view('StartView', 'shown'), 30);
  };

  // The tab of `page` as the test holds it through the browser's devtools: `frozen(what,
  // expression)` waits (up to a minute) for the debugger statement the page's init script reaches
  // and gives `expression` (JSON) evaluated where the page stopped; `kill()` crashes the tab's
  // renderer, as the system killing the tab would.
  const holdTab = async (context, page) => {
    const devtools = await context.newCDPSession(page);
    await devtools.send('Debugger.enable');
    const paused = new Promise((resolve) => devtools.once('Debugger.paused', resolve));
    const frozen = async (what, expression) => {
      let timer;
      const stop = await Promise.race([
        paused,
        new Promise((_, reject) => {
          timer = setTimeout(() => reject(new Error(`${what} within 60 s`)), 60_000);
        }),
      ]).finally(() => clearTimeout(timer));
      const seen = await devtools.send('Debugger.evaluateOnCallFrame', { callFrameId: stop.callFrames[0].callFrameId, expression });
      return JSON.parse(seen.result.value);
    };
    const kill = async () => {
      const crashed = new Promise((resolve) => page.once('crash', resolve));
      devtools.send('Page.crash').catch(() => {});
      await crashed;
    };
    return { frozen, kill };
  };

  test('touches close the ad, open a weapon and fire; an unlock survives a reload; no errors', async () => {
    const places = tapPlaces();
    const context = await phone();
    const page = await context.newPage();
    const { events, waitFor } = player(page);

    await openHome(page, waitFor, places);

    await page.touchscreen.tap(places.viper.x, places.viper.y);
    await waitFor('weapon screen', view('PlayView', 'shown'), 30);
    await page.waitForTimeout(1500); // the weapon's pictures are rasterised on a worker
    const before = decodePng(await page.screenshot());
    assert.deepEqual([before.width, before.height], [1080, 2340]);
    assert.deepEqual(weaponScreenProblems(before), []);

    const firedBefore = (await events()).filter((e) => e.event === 'topic' && e.name === 'OnFire').length;
    await page.touchscreen.tap(places.weapon.x, places.weapon.y);
    await waitFor('shot', (e) => e.event === 'topic' && e.name === 'OnFire', 10);
    await waitFor('shot sound', (e) => e.event === 'sound' && e.clip.startsWith('shot_'), 10);
    assert.equal((await events()).filter((e) => e.event === 'topic' && e.name === 'OnFire').length, firedBefore + 1);
    await page.waitForTimeout(500);
    const afterShot = decodePng(await page.screenshot());
    const rounds = roundsInStrip(before);
    assert.ok(rounds > 1, `the strip shows the magazine (${rounds} rounds)`);
    assert.equal(roundsInStrip(afterShot), rounds - 1, 'the magazine strip shows one round fewer');

    // A locked weapon unlocked by watching its rewarded ad, stored, and open at once after a reload.
    await page.touchscreen.tap(places.back.x, places.back.y);
    await waitFor('home list again', (e) => view('StartView', 'setup')(e) && e.frame > 0, 30);
    await page.waitForTimeout(1500);
    await page.touchscreen.tap(places.wasp.x, places.wasp.y);
    await waitFor('rewarded ad', ad('reward', 'displayed'), 30);
    await waitFor('reward', ad('reward', 'reward'), 30);
    const stored = (await events()).filter(waspUnlocked);
    assert.ok(stored.length > 0, 'the unlock is stored');
    await waitFor('rewarded ad closed by a tap', ad('reward', 'hidden'), 30, places.close);

    await page.reload();
    await waitFor('launch ad after the reload', ad('app_open', 'displayed'), 60);
    await waitFor('launch ad closed', ad('app_open', 'hidden'), 30, places.close);
    await waitFor('home list after the reload', view('StartView', 'shown'), 30);
    await page.waitForTimeout(1000);
    await page.touchscreen.tap(places.wasp.x, places.wasp.y);
    await waitFor('the unlocked weapon open at once', view('PlayView', 'shown'), 30);
    assert.equal((await events()).filter(ad('reward', 'show')).length, 0, 'no rewarded ad this time');

    await context.close();
    assert.deepEqual(problems, []);
  });

  // Runs in the page first and keeps, in window.__heard, the first `length` samples (channel 0) of
  // the page's sound from the first one that is not silence after 0.1 s of it. Through the ring
  // player: what plays, as a listener worklet on every node that plays into the destination hears
  // it. With `sdlOnly` the page's own script finds no AudioWorkletNode, so SDL's own browser audio
  // plays: what SDL's mixing hands its ScriptProcessorNode, read as each buffer is filled (with a
  // listener worklet beside it, that node was seen to lose buffers here).
  function listenToTheSpeaker({ sdlOnly, length }) {
    const Worklet = window.AudioWorkletNode;
    window.__heard = [];
    let silent = 0;
    let kept = null;
    const feed = (samples) => {
      for (const v of samples) {
        if (kept) {
          kept.push(v);
          if (kept.length === length) window.__heard.push(kept), (kept = null);
        } else if (v !== 0 && silent >= 4410) {
          kept = [v];
        }
        silent = v === 0 ? silent + 1 : 0;
      }
    };
    if (sdlOnly) {
      delete window.AudioWorkletNode;
      const make = AudioContext.prototype.createScriptProcessor;
      AudioContext.prototype.createScriptProcessor = function (...a) {
        const node = make.apply(this, a);
        Object.defineProperty(node, 'onaudioprocess', {
          set: (fill) => node.addEventListener('audioprocess', (e) => (fill(e), feed(e.outputBuffer.getChannelData(0)))),
        });
        return node;
      };
      return;
    }
    const source = `registerProcessor('test-listener', class extends AudioWorkletProcessor {
      process(inputs) {
        this.port.postMessage((inputs[0] && inputs[0][0]) || new Float32Array(128));
        return true;
      }
    });`;
    const connect = AudioNode.prototype.connect;
    const listeners = new Map();
    AudioNode.prototype.connect = function (target, ...rest) {
      const result = connect.call(this, target, ...rest);
      if (this.__test || !(target instanceof AudioDestinationNode)) return result;
      const context = this.context;
      if (!listeners.has(context)) {
        const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
        listeners.set(
          context,
          context.audioWorklet.addModule(url).then(() => {
            const node = new Worklet(context, 'test-listener');
            node.__test = true;
            node.port.onmessage = (m) => feed(m.data);
            connect.call(node, context.destination);
            return node;
          }),
        );
      }
      listeners.get(context).then((listener) => connect.call(this, listener));
      return result;
    };
  }

  test('a shot sounds through the page\'s ring player, sample for sample as through SDL\'s own browser audio', async () => {
    const places = tapPlaces();
    const heard = {};
    for (const sdlOnly of [false, true]) {
      const context = await phone();
      await context.addInitScript(listenToTheSpeaker, { sdlOnly, length: 4096 });
      const page = await context.newPage();
      const { waitFor } = player(page);
      await page.goto(`${address}?arg=--trace&arg=-&arg=--ads-fill&arg=none`);
      await waitFor('home list', view('StartView', 'shown'), 60);
      await page.waitForTimeout(1000);
      await page.touchscreen.tap(places.viper.x, places.viper.y);
      await waitFor('weapon screen', view('PlayView', 'shown'), 30);
      await page.waitForTimeout(1500); // the list's button click has died away
      await page.evaluate(() => (window.__heard.length = 0));
      await page.touchscreen.tap(places.weapon.x, places.weapon.y);
      await waitFor('shot sound', (e) => e.event === 'sound' && e.clip.startsWith('shot_'), 10);
      const deadline = Date.now() + 10_000;
      while (!(await page.evaluate(() => window.__heard.length)) && Date.now() < deadline) await page.waitForTimeout(100);
      const [samples] = await page.evaluate(() => window.__heard);
      const ringPlayer = await page.evaluate(() => !!Module.vtAudio);
      heard[sdlOnly ? 'sdl' : 'ring'] = { samples, ringPlayer };
      await context.close();
    }
    assert.equal(heard.ring.ringPlayer, true, 'the ring player plays the page\'s sound');
    assert.equal(heard.sdl.ringPlayer, false, 'without AudioWorkletNode SDL\'s own audio plays');
    for (const [path, { samples }] of Object.entries(heard)) {
      assert.ok(samples, `the shot was heard (${path})`);
      assert.ok(Math.max(...samples.map(Math.abs)) > 0.1, `the shot is loud (${path})`);
    }
    // A quantum the ring player found short (its pump was late on a busy machine) plays silence
    // and delays the rest: the samples that sound must be SDL's own, in order.
    const sounding = (samples) => samples.filter((v) => v !== 0);
    const ring = sounding(heard.ring.samples);
    const sdl = sounding(heard.sdl.samples);
    const compared = Math.min(ring.length, sdl.length);
    assert.ok(compared > 3000, `${ring.length} samples of the shot through the ring and ${sdl.length} through SDL are not silence`);
    const differ = ring.slice(0, compared).findIndex((v, i) => v !== sdl[i]);
    assert.equal(differ, -1, `sounding sample ${differ}: ${ring[differ]} through the ring, ${sdl[differ]} through SDL`);
    assert.deepEqual(problems, []);
  });

  test('without WebGL (SDL\'s software renderer) the weapon screen fills every pixel of the canvas', async () => {
    const places = tapPlaces();
    const context = await browser.newContext({ viewport: { width: 360, height: 780 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    const page = await context.newPage();
    const seen = [];
    page.on('pageerror', (e) => seen.push(`page error: ${e.message}`));
    const events = () => page.evaluate(() => window.volleytone.events);
    const waitFor = async (what, match, seconds) => {
      const deadline = Date.now() + seconds * 1000;
      while (!(await events()).some(match)) {
        if (Date.now() > deadline) assert.fail(`no ${what} within ${seconds} s`);
        await page.waitForTimeout(100);
      }
    };
    const view = (name) => (e) => e.event === 'view' && e.name === name && e.phase === 'shown';
    await page.goto(`${address}?arg=--trace&arg=-&arg=--ads-fill&arg=none&env=SDL_RENDER_DRIVER=software`);
    await waitFor('home list', view('StartView'), 60);
    await page.waitForTimeout(1000);
    await page.touchscreen.tap(places.viper.x, places.viper.y);
    await waitFor('weapon screen', view('PlayView'), 30);
    await page.waitForTimeout(1500);
    const said = await page.evaluate(() => window.volleytone.errors.join('\n'));
    assert.match(said, /window 1080x2340 pixels, software renderer/);
    const shot = decodePng(await page.screenshot());
    assert.deepEqual(weaponScreenProblems(shot), []);
    assert.ok(roundsInStrip(shot) > 1, 'the magazine strip is drawn');
    await context.close();
    assert.deepEqual(seen, []);
  });
  test('a stored unlock outlives a tab killed right after the page acknowledged it', { timeout: 300_000 }, async () => {
    const places = tapPlaces();
    const context = await phone();
    // The page freezes (in the debugger) at the `stored` event that acknowledges the commit of
    // the unlock, so nothing the page would do after it can help: the tab is killed there.
    await context.addInitScript(() => {
      let target = 0;
      const watch = (e) => {
        if (!target && e.event === 'prefs' && e.key === 'DataPlayer' && String(e.value).includes('6_Wasp PDW')) {
          // The unlock's commit is the page thread's next one.
          target = Module.vtStore.pageRequested + 1;
        } else if (target && e.event === 'stored' && e.commits >= target) {
          debugger; // eslint-disable-line no-debugger
        }
      };
      let record;
      Object.defineProperty(window, 'volleytone', {
        configurable: true,
        get: () => record,
        set: (value) => {
          record = value;
          const push = value.events.push;
          value.events.push = function (...events) {
            const n = push.apply(this, events);
            events.forEach(watch);
            return n;
          };
        },
      });
    });
    const page = await context.newPage();
    const { waitFor } = player(page);
    const tab = await holdTab(context, page);
    await openHome(page, waitFor, places);
    await page.waitForTimeout(1000);
    // From here the page may freeze at any moment: nothing is asked of it until it has.
    await page.touchscreen.tap(places.wasp.x, places.wasp.y);
    const events = await tab.frozen('the unlock was not acknowledged', 'JSON.stringify(window.volleytone.events)');
    assert.ok(events.some(ad('reward', 'reward')), 'the rewarded ad paid out');
    assert.ok(events.some(waspUnlocked), 'the unlock was stored');
    await tab.kill();

    const again = await context.newPage();
    const next = player(again);
    await openHome(again, next.waitFor, places);
    await again.waitForTimeout(1000);
    await again.touchscreen.tap(places.wasp.x, places.wasp.y);
    await next.waitFor('the unlocked weapon open at once', view('PlayView', 'shown'), 30);
    assert.equal((await next.events()).filter(ad('reward', 'show')).length, 0, 'no rewarded ad this time');
    await context.close();
    assert.deepEqual(problems, []);
  });

  // An analytics collector stood in for inside the page, at an address where nothing listens. Each
  // upload is kept in window.vtUploads and then: 'answer' answers it 200; 'hold' never answers, so
  // nothing leaves the queue; 'freeze' also freezes the page in the debugger at the first one.
  const collector = 'http://127.0.0.1:9/collect';
  const standInCollector = (page, mode) =>
    page.addInitScript(
      ([url, mode]) => {
        const fetched = window.fetch;
        window.vtUploads = [];
        window.fetch = function (resource, init) {
          if (!String(resource).startsWith(url)) return fetched.apply(this, arguments);
          const upload = JSON.parse(new TextDecoder().decode(init.body));
          window.vtUploads.push(upload);
          if (mode === 'freeze') debugger; // eslint-disable-line no-debugger
          return mode === 'answer' ? Promise.resolve(new Response('{}', { status: 200 })) : new Promise(() => {});
        };
      },
      [collector, mode],
    );
  // Each uploaded event as "install seq name".
  const uploadedEvents = (uploads) => uploads.flatMap((u) => u.events.map((e) => `${u.install} ${e.seq} ${e.name}`));
  // Opens the page with no ads and the stand-in collector, and waits for the home list.
  const openQuietHome = async (page, waitFor) => {
    await page.goto(`${address}?arg=--trace&arg=-&arg=--ads-fill&arg=none&arg=--analytics-url&arg=${encodeURIComponent(collector)}`);
    await waitFor('home list', view('StartView', 'shown'), 60);
    await page.waitForTimeout(1000);
  };
  // Polls `read` (up to `seconds`) until it gives something truthy; fails saying `what`.
  const poll = async (page, what, seconds, read) => {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      const value = await read();
      if (value) return value;
      if (Date.now() > deadline) assert.fail(`${typeof what === 'function' ? await what() : what} within ${seconds} s`);
      await page.waitForTimeout(100);
    }
  };
  // The events a fresh page of `context` uploads within a minute that satisfy `enough`.
  const uploadedByTheNextPage = async (context, what, enough) => {
    const next = await context.newPage();
    await standInCollector(next, 'answer');
    await openQuietHome(next, player(next).waitFor);
    let seen = [];
    await poll(next, () => `the next page uploaded ${seen.join(', ') || 'nothing'}, not ${what},`, 60, async () => {
      seen = uploadedEvents(await next.evaluate(() => window.vtUploads));
      return enough(seen);
    });
    return seen;
  };

  test('an analytics event outlives a tab killed as soon as its queue handed it to the uploader', { timeout: 300_000 }, async () => {
    // A queue hands an event to its uploader only once its write has returned: the page freezes at
    // that upload, so nothing the page would do after it can help, and the tab is killed there.
    const places = tapPlaces();
    const context = await phone();
    const page = await context.newPage();
    await standInCollector(page, 'freeze');
    const { waitFor } = player(page);
    const tab = await holdTab(context, page);
    await openQuietHome(page, waitFor);
    // From here the page may freeze at any moment: nothing is asked of it until it has.
    await page.touchscreen.tap(places.viper.x, places.viper.y);
    const events = uploadedEvents([await tab.frozen('nothing was uploaded', 'JSON.stringify(upload)')]);
    assert.ok(events.some((e) => e.endsWith(' level_start')), `the weapon's opening is uploaded (${events.join(', ')})`);
    await tab.kill();

    await uploadedByTheNextPage(context, events.join(', '), (seen) => events.every((e) => seen.includes(e)));
    await context.close();
    assert.deepEqual(problems, []);
  });

  test('a write the browser\'s storage refuses is reported, kept, and stored once it takes writes again', { timeout: 300_000 }, async () => {
    const places = tapPlaces();
    const context = await phone();
    // The storage worker's transactions fail as on a full quota (IndexedDB refuses them before
    // they start) while the test says so through a channel of the page's origin.
    await context.addInitScript(() => {
      const Made = Blob;
      function refusals() {
        let refuse = false;
        const channel = new BroadcastChannel('volleytone-test-storage');
        channel.onmessage = (e) => {
          refuse = e.data.refuse;
          channel.postMessage({ refusing: refuse });
        };
        const transaction = IDBDatabase.prototype.transaction;
        IDBDatabase.prototype.transaction = function (...args) {
          if (refuse) throw new DOMException('the test allows this page no storage', 'QuotaExceededError');
          return transaction.apply(this, args);
        };
      }
      window.Blob = function (parts, options) {
        if (parts && typeof parts[0] === 'string' && parts[0].includes('FILE_DATA')) parts = [`(${refusals})();`, ...parts];
        return new Made(parts, options);
      };
      window.Blob.prototype = Made.prototype;
    });
    const page = await context.newPage();
    await standInCollector(page, 'hold');
    const tab = await holdTab(context, page);
    const refusing = (refuse) =>
      page.evaluate(
        (refuse) =>
          new Promise((resolve) => {
            const channel = new BroadcastChannel('volleytone-test-storage');
            channel.onmessage = (e) => {
              if (e.data.refusing !== refuse) return;
              channel.close();
              resolve();
            };
            channel.postMessage({ refuse });
          }),
        refuse,
      );
    const { events, waitFor } = player(page);
    const said = () => page.evaluate(() => window.volleytone.errors.join('\n'));
    const count = async (match) => (await events()).filter(match).length;
    const levelStart = (e) => e.event === 'analytics' && e.name === 'level_start';
    const stored = (e) => e.event === 'stored';
    const saying = (pattern, what) => poll(page, async () => `${what}; the game said:\n${await said()}\n`, 30, async () => pattern.test(await said()));
    await openQuietHome(page, waitFor);

    // A weapon opened while the storage takes writes (its event goes to the held upload), then
    // again while it refuses them.
    await page.touchscreen.tap(places.viper.x, places.viper.y);
    const [first] = await poll(page, 'no upload', 30, async () => (await page.evaluate(() => window.vtUploads)).length && page.evaluate(() => window.vtUploads));
    const install = first.install;
    await page.touchscreen.tap(places.back.x, places.back.y);
    await waitFor('home list again', (e) => view('StartView', 'shown')(e) && e.frame > 0, 30);
    await page.waitForTimeout(1500);
    const storedBefore = await count(stored);
    await refusing(true);
    await page.touchscreen.tap(places.viper.x, places.viper.y);
    await saying(/Event queue '[^']*analytics_queue\.jsonl' cannot be written/, 'the refused queue write was not reported');
    assert.equal(await count(levelStart), 2);
    assert.match(await said(), /browser storage: a commit of the data folder failed \(QuotaExceededError: the test allows this page no storage\)/);
    assert.equal(await count(stored), storedBefore, 'nothing refused is acknowledged as stored');

    // Taking writes again, the queue's retry stores the event it kept, and with it the page's own
    // refused change (the weapon count), whose commit is acknowledged then.
    await refusing(false);
    await saying(/Event queue '[^']*analytics_queue\.jsonl' is written again/, 'the queue did not write again');
    await poll(page, 'the refused page commit was never acknowledged', 30, async () => (await count(stored)) > storedBefore);
    await tab.kill();

    // Both openings are in the queue the next page reads, each once, under the install stored.
    const seen = await uploadedByTheNextPage(context, 'both openings', (seen) => seen.filter((e) => e.endsWith(' level_start')).length >= 2);
    const openings = seen.filter((e) => e.endsWith(' level_start'));
    assert.equal(openings.length, 2, `each opening once: ${openings.join(', ')}`);
    assert.ok(openings.every((e) => e.startsWith(`${install} `)), `under the stored install ${install}: ${openings.join(', ')}`);
    await context.close();
    assert.deepEqual(problems, []);
  });

  // A tap's step runs in the touch's own task: a full-screen ad must hold that step's input as it
  // holds a frame's. An interstitial over the home list (the launch ad would hold it back for two
  // minutes: a seed whose launch ad does not fill in time is taken, another if it did after all),
  // then a rewarded ad over the weapon firing on a shake, closed by a tap with another right behind.
  test('taps, the back key and shakes under an interstitial and a rewarded ad reach nothing beneath, and each works once it closes', { timeout: 300_000 }, async () => {
    const places = placesOf(
      [
        ['viper', 6.5, '//Content/viper9'],
        ['shake', 1.5, '//ToggleShake'],
        ['skin', 0.5, '//SkinDock/Options/Skin#1'],
        ['close', 3.5, '//AdCanvas/FullScreenAd/Close'],
        ['weapon', 1, '//WeaponArea'],
      ],
      ['ads fill inter no', 'ads fill app_open no'],
    );
    // devicemotion as Chromium reports it (m/s², the opposite signs of the engine's g): a 3 g jolt
    // along x for two animation frames, then lying flat again.
    const jolt = (page) =>
      page.evaluate(async () => {
        const motion = (x) => window.dispatchEvent(new DeviceMotionEvent('devicemotion', { accelerationIncludingGravity: { x, y: 0, z: 9.81 } }));
        const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
        motion(-3 * 9.81);
        await frame();
        await frame();
        motion(0);
      });
    // Taps at `points`, one after another within one task of the page (so between the same two
    // animation frames), each by a finger of its own.
    const tapsTogether = (page, points) =>
      page.evaluate((points) => {
        const canvas = document.getElementById('canvas');
        points.forEach(({ x, y }, i) => {
          const touch = new Touch({ identifier: i + 1, target: canvas, clientX: x, clientY: y, pageX: x, pageY: y });
          const send = (type, touches) =>
            canvas.dispatchEvent(new TouchEvent(type, { touches, targetTouches: touches, changedTouches: [touch], bubbles: true, cancelable: true }));
          send('touchstart', [touch]);
          send('touchend', []);
        });
      }, points);
    const fired = (e) => e.event === 'topic' && e.name === 'OnFire';
    const beneath = (e) => fired(e) || e.event === 'view' || (e.event === 'sound' && e.clip.startsWith('shot_'));
    const press = (e) => e.event === 'pointer' && e.phase === 'down';
    for (const seed of [52, 141, 17, 7]) {
      const context = await phone();
      const page = await context.newPage();
      const { events, waitFor } = player(page);
      // The index of the first event from `from` on matching `match`, waited for (doing `meanwhile`
      // each second, when given).
      const after = async (from, what, match, seconds = 30, meanwhile) => {
        let next = Date.now();
        const found = await poll(page, `no ${what}`, seconds, async () => {
          const i = (await events()).slice(from).findIndex(match);
          if (i >= 0) return [from + i];
          if (meanwhile && Date.now() >= next) {
            next = Date.now() + 1000;
            await meanwhile();
          }
          return false;
        });
        return found[0];
      };
      const count = async (from, to, match) => (await events()).slice(from, to).filter(match).length;
      const at = async () => (await events()).length;
      // Taps on the weapon's place, the back key, the S key and the phone shaken, while the ad
      // shown at `shown` is up; then its close button, tapped until it closes (with `behind`, each
      // time with a tap on the weapon right behind, as quick as a second finger).
      const underAd = async (format, shown, behind) => {
        for (let i = 0; i < 6; i++) {
          await page.touchscreen.tap(places.weapon.x, places.weapon.y);
          await page.keyboard.press(i % 2 ? 's' : 'Escape');
          await jolt(page);
        }
        const hidden = await after(shown, `${format} ad closed by a tap`, ad(format, 'hidden'), 30, () =>
          behind ? tapsTogether(page, [places.close, places.weapon]) : page.touchscreen.tap(places.close.x, places.close.y),
        );
        assert.ok((await count(shown, hidden, press)) >= 6, `the taps under the ${format} ad reached the game's input`);
        assert.deepEqual((await events()).slice(shown, hidden).filter(beneath), [], `nothing under the ${format} ad reached the game`);
        return hidden;
      };

      await page.goto(`${address}?arg=--trace&arg=-&arg=--seed&arg=${seed}`);
      await waitFor('home list', view('StartView', 'shown'), 60);
      await waitFor('interstitial loaded', ad('inter', 'loaded'), 30);
      if ((await events()).some(ad('app_open', 'displayed'))) {
        await context.close();
        continue;
      }
      await page.waitForTimeout(1000);
      let from = await at();
      await page.touchscreen.tap(places.viper.x, places.viper.y);
      const shown = await after(from, 'interstitial on screen', (e) => ad('inter', 'displayed')(e) || ad('inter', 'display_failed')(e));
      if ((await events())[shown].phase !== 'displayed') {
        await context.close();
        continue;
      }
      const hidden = await underAd('inter', shown);
      await after(hidden, 'weapon screen once the interstitial closed', view('PlayView', 'shown'));
      assert.equal(await count(hidden, undefined, view('PlayView', 'show')), 1, 'the weapon screen opened once');
      await page.waitForTimeout(1000);
      from = await at();
      await page.touchscreen.tap(places.weapon.x, places.weapon.y);
      await after(from, 'shot after the interstitial', fired);
      await page.touchscreen.tap(places.shake.x, places.shake.y);
      await after(from, 'shake fire', (e) => e.event === 'topic' && e.name === 'OnShakeChange');
      assert.equal(await count(from, undefined, fired), 1, 'a tap after the interstitial fired once');

      // A rewarded ad over the weapon firing on a shake (a show that fails to display, as the fill
      // model lets one in fifty do, is tried again once the next ad has loaded).
      let reward;
      for (let tries = 0; !reward && tries < 3; tries++) {
        await waitFor('rewarded ad loaded', ad('reward', 'loaded'), 30);
        from = await at();
        await page.touchscreen.tap(places.skin.x, places.skin.y);
        const i = await after(from, 'rewarded ad on screen', (e) => ad('reward', 'displayed')(e) || ad('reward', 'display_failed')(e));
        if ((await events())[i].phase === 'displayed') reward = i;
        else await after(i, 'rewarded ad loaded again', ad('reward', 'loaded'));
      }
      assert.ok(reward, 'a rewarded ad was displayed');
      const closed = await underAd('reward', reward, true);
      from = await at();
      await jolt(page);
      await after(from, 'shot by a shake after the rewarded ad', fired);
      await page.keyboard.press('Escape');
      await after(from, 'weapon screen left by the back key', view('PlayView', 'hide'));
      assert.equal(await count(closed, from, (e) => e.event === 'view'), 0, 'the rewarded ad closed over the weapon screen');
      assert.equal(await count(closed, from, press), 1, 'the tap behind the closing one reached the game, once');
      assert.equal(await count(from, undefined, fired), 1, 'a shake after the rewarded ad fired once');
      await context.close();
      assert.deepEqual(problems, []);
      return;
    }
    assert.fail('every seed tried showed a launch ad or failed to display the interstitial');
  });
});

// The page's benchmark (bench/web/page_bench.mjs) as its header says to run it, in its short mode:
// it must give every figure it names. How fast anything is, is not checked.
describe('the page benchmark', () => {
  const bench = path.join(root, 'bench/web/page_bench.mjs');
  const run = (args) =>
    spawnSync(process.execPath, [bench, ...args], { cwd: root, env: process.env, encoding: 'utf8', timeout: 300_000 });

  test('its short run gives every figure for WebGL, for the software renderer and for the bare floor page', () => {
    const r = run(['--short']);
    assert.equal(r.status, 0, `page_bench stopped with ${r.status}: ${r.stderr}`);
    const lines = r.stdout.trim().split('\n');
    const figures = JSON.parse(lines[lines.length - 1]);
    const number = (v, what) => assert.ok(Number.isFinite(v) && v > 0, `${what} is a figure (${v})`);
    for (const [name, renderer] of [['webgl', /1080x2340 pixels, opengles2/], ['software', /1080x2340 pixels, software/]]) {
      const f = figures[name];
      assert.match(f.renderer, renderer);
      number(f.firstFrameMs, `${name} first frame`);
      number(f.fps, `${name} frames per second`);
      number(f.shots, `${name} shots while firing`);
      number(f.tapToSound.sounds, `${name} sounds heard after taps`);
      number(f.tapToSound.medianMs, `${name} tap-to-sound median`);
      number(f.tapToSound.p95Ms, `${name} tap-to-sound p95`);
      number(f.stepMs.median, `${name} step per frame`);
      number(f.cpuMsPerFrame.gpu, `${name} GPU process CPU per frame`);
      number(f.cpuMsPerFrame.page, `${name} page CPU per frame`);
      assert.ok(Number.isFinite(f.cpuMsPerFrame.swiftshader), `${name} SwiftShader's CPU per frame is a figure`);
      number(f.profile.frames, `${name} frames in the trace`);
      number(f.profile.gpuMainBusyMs, `${name} GPU main thread per frame`);
      number(f.profile.readbackWaitMs, `${name} readback wait per frame`);
      number(f.profile.displayDrawMs, `${name} display compositor per frame`);
      number(f.profile.pageAnimationFrameMs, `${name} animation frame per frame`);
      // Tap-to-sound in parts, heard at the speaker, through the page's ring player.
      assert.equal(f.tapToSound.path, 'AudioWorklet ring', `${name} sound path`);
      number(f.tapToSound.heard, `${name} sounds heard at the speaker`);
      for (const part of ['delivery', 'toStep', 'toOutput', 'total']) number(f.tapToSound.parts[part], `${name} tap-to-sound ${part}`);
      assert.ok(Number.isFinite(f.tapToSound.parts.toMix), `${name} tap-to-sound toMix is a figure`);
      number(f.tapToSound.reportedLatencyMs, `${name} the audio context's reported latency`);
      assert.ok(Number.isInteger(f.firingUnderruns), `${name} quanta short while firing (${f.firingUnderruns})`);
      // Where the first frame's time went, each a moment after the one before.
      const parts = ['html', 'wasmReady', 'dependenciesMet', 'runtimeStart', 'mainStart', 'firstLine', 'firstFrame'];
      parts.forEach((part) => number(f.firstFrameParts[part], `${name} first frame: ${part}`));
      parts.slice(1).forEach((part, i) => assert.ok(f.firstFrameParts[part] >= f.firstFrameParts[parts[i]], `${name}: ${parts[i]} before ${part}`));
    }
    number(figures.webgl.profile.webglCommandsMs, 'WebGL commands per frame');
    number(figures.webgl.gl.draws, 'WebGL draws per frame');
    number(figures.webgl.gl.screens, 'WebGL screens drawn per frame');
    assert.equal(figures.software.gl, null, 'the software renderer uses no WebGL');
    const floors = ['floor', 'floorBatched', 'backdropAndFlash', 'backdropOnly', 'clearOnly'];
    assert.deepEqual(Object.keys(figures.floor), floors);
    for (const name of floors) {
      number(figures.floor[name].fps, `${name} frames per second`);
      number(figures.floor[name].cpuMsPerFrame.gpu, `${name} GPU process CPU per frame`);
      number(figures.floor[name].cpuMsPerFrame.swiftshader, `${name} SwiftShader's CPU per frame`);
    }
    for (const file of ['volleytone.wasm', 'volleytone.js', 'volleytone.data']) {
      const { raw, gzip } = figures.sizes[file];
      number(gzip, `${file} gzipped`);
      assert.ok(raw > gzip, `${file}: ${raw} bytes raw, ${gzip} gzipped`);
    }
  });

  test('a bad argument is refused by name before anything starts', () => {
    for (const [args, said] of [
      [['--runs', '0'], /--runs must be a whole number of at least 1, not '0'/],
      [['--taps'], /--taps needs a value/],
      [['--fast'], /unknown argument '--fast'/],
      [['--no-firing', '--taps', '-1'], /--taps must be a whole number of at least 1, not '-1'/],
      [['--only', 'webgl,canvas'], /--only takes webgl, software and floor, not 'canvas'/],
      [['--page', path.join(scratch, 'nowhere')], /no page in '.*nowhere'/],
    ]) {
      const r = run(args);
      assert.equal(r.status, 2, `${args.join(' ')}: ${r.stdout}${r.stderr}`);
      assert.match(r.stderr, said);
    }
  });
});

// The page's screenshot script (bench/web/page_shots.mjs) as its header says to run it: every screen
// is written for both renderers at the canvas's size, and the two renderers draw the weapon screen,
// the same after a shot and the info dialog alike (the home list's texts are rasterised apart).
describe('the page screenshots', () => {
  const script = path.join(root, 'bench/web/page_shots.mjs');
  const run = (args) =>
    spawnSync(process.execPath, [script, ...args], { cwd: root, env: process.env, encoding: 'utf8', timeout: 300_000 });

  test('every screen is shot with WebGL and the software renderer, which draw it alike', () => {
    const out = path.join(scratch, 'shots');
    const r = run([out]);
    assert.equal(r.status, 0, `page_shots stopped with ${r.status}: ${r.stderr}`);
    const lines = r.stdout.trim().split('\n');
    const compared = JSON.parse(lines[lines.length - 1]);
    for (const screen of ['home', 'weapon', 'after-shot', 'dialog']) {
      for (const renderer of ['webgl', 'software']) {
        const png = decodePng(fs.readFileSync(path.join(out, `page-${renderer}-${screen}.png`)));
        assert.deepEqual([png.width, png.height], [1080, 2340], `${renderer} ${screen}`);
      }
      const over = compared[screen]['webgl vs software'];
      for (const t of ['0', '1', '2', '8']) assert.ok(Number.isInteger(over[t]), `${screen}: a count over ${t} levels`);
      if (screen !== 'home') assert.equal(over['8'], 0, `${screen}: no pixel more than 8 levels apart`);
    }
  });

  test('a bad argument is refused by name', () => {
    for (const [args, said] of [
      [[], /no OUT_DIR given/],
      [[scratch, '--fast'], /unknown argument '--fast'/],
      [[scratch, '--against', path.join(scratch, 'nowhere')], /no page in '.*nowhere'/],
    ]) {
      const r = run(args);
      assert.equal(r.status, 2, `${args.join(' ')}: ${r.stdout}${r.stderr}`);
      assert.match(r.stderr, said);
    }
  });
});

// The command the README gives for playing in a browser, run as written (on a free port): it builds
// what is missing, prints the address, serves the page with the headers the game's threads need,
// and stops cleanly on Ctrl-C.
describe('./run --web', () => {
  test('serves the page and the game with the cross-origin isolation headers, then stops on Ctrl-C', { timeout: 3_600_000 }, async () => {
    const readme = fs.readFileSync(path.join(root, 'README.md'), 'utf8');
    assert.ok(readme.includes('./run --web [--bind ADDRESS] [--port PORT]'), 'the README gives the command');
    // Its own process group, so Ctrl-C reaches whatever it runs at the moment, as from a terminal.
    const run = spawn(path.join(root, 'run'), ['--web', '--port', '0'], {
      cwd: root,
      stdio: ['ignore', 'pipe', 'pipe'],
      detached: true,
    });
    const ctrlC = (signal) => {
      try {
        process.kill(-run.pid, signal);
      } catch {}
    };
    let complaints = '';
    run.stderr.on('data', (chunk) => {
      complaints += chunk;
    });
    const exited = new Promise((resolve) => run.on('exit', (code, signal) => resolve({ code, signal })));
    try {
      // Building from nothing takes minutes; the address line ends the wait as soon as it comes.
      const address = await addressOf(run, 3000, './run --web').catch((e) => {
        throw new Error(`${e.message}\n${complaints.slice(-3000)}`);
      });
      assert.match(address, /^http:\/\/127\.0\.0\.1:[1-9][0-9]*\/$/);
      const files = [
        ['', 'text/html', (body) => body.toString().includes('<script src="volleytone.js">')],
        ['volleytone.js', 'text/javascript', (body) => body.length > 10_000],
        ['volleytone.wasm', 'application/wasm', (body) => body.subarray(0, 4).equals(Buffer.from('\0asm', 'binary'))],
        ['volleytone.data', 'application/octet-stream', (body) => body.length > 100_000],
      ];
      for (const [name, type, looksRight] of files) {
        const answer = await fetch(address + name);
        assert.equal(answer.status, 200, name);
        assert.equal(answer.headers.get('content-type')?.split(';')[0], type, name);
        assert.equal(answer.headers.get('cross-origin-opener-policy'), 'same-origin', name);
        assert.equal(answer.headers.get('cross-origin-embedder-policy'), 'require-corp', name);
        assert.equal(answer.headers.get('cross-origin-resource-policy'), 'same-origin', name);
        assert.ok(looksRight(Buffer.from(await answer.arrayBuffer())), `${name} is what the page needs`);
      }
      assert.equal((await fetch(address + 'no-such-file')).status, 404);
    } finally {
      ctrlC('SIGINT');
    }
    let timer;
    const end = await Promise.race([
      exited,
      new Promise((resolve) => {
        timer = setTimeout(() => resolve({ code: 'still running 30 s after Ctrl-C' }), 30_000);
      }),
    ]).finally(() => clearTimeout(timer));
    if (end.code === 'still running 30 s after Ctrl-C') ctrlC('SIGKILL');
    assert.deepEqual(end, { code: 0, signal: null }, complaints.slice(-2000));
    assert.doesNotMatch(complaints, /Traceback/);
  });
});
