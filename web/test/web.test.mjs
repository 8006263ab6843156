// The browser build's tests, run by `./test --web` under node's test runner:
//  1. the headless runner built for node plays app/demo.script and the scripts beside this file,
//     and each trace equals the native app's byte for byte;
//  2. headless Chromium opens the page from the project's own server and a player's touches close
//     the launch ad, open a weapon and fire: the shot, its sound and the magazine strip's change are
//     seen, the weapon screen's pixels pass a check, a weapon unlocked by a rewarded ad is still
//     unlocked after a reload, and the page logs no error; without WebGL the software renderer
//     fills the canvas at its pixel size;
//  3. the page's benchmark runs as written (short mode) and gives every figure.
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
// bottom left).
function tapPlaces() {
  const script = path.join(scratch, 'places.script');
  fs.writeFileSync(
    script,
    [
      'wait 5.5',
      'tap //AdCanvas/FullScreenAd/Close',
      'wait 2',
      'tap //Content/viper9',
      'wait 2',
      'tap //WeaponArea',
      'wait 1',
      'tap //BtnBack',
      'wait 3',
      'tap //Content/wasp',
      'quit',
      '',
    ].join('\n'),
  );
  const { trace } = playHeadless(env('VT_NATIVE_APP'), [], script, 'places');
  const downs = trace
    .toString()
    .split('\n')
    .filter(Boolean)
    .map((l) => JSON.parse(l))
    .filter((e) => e.event === 'pointer' && e.phase === 'down');
  assert.equal(downs.length, 5, 'each control was tapped');
  const [close, viper, weapon, back, wasp] = downs.map((e) => ({ x: e.x / 3, y: (2340 - e.y) / 3 }));
  return { close, viper, weapon, back, wasp };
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
    address = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('the server did not start within 30 s')), 30_000);
      let text = '';
      server.stdout.on('data', (chunk) => {
        text += chunk;
        const m = text.match(/serving (http:\/\/\S+)/);
        if (m) {
          clearTimeout(timer);
          resolve(m[1]);
        }
      });
      server.on('exit', (code) => reject(new Error(`the server stopped with ${code}`)));
    });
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

  test('touches close the ad, open a weapon and fire; an unlock survives a reload; no errors', async () => {
    const places = tapPlaces();
    const context = await browser.newContext({
      viewport: { width: 360, height: 780 },
      deviceScaleFactor: 3,
      hasTouch: true,
      isMobile: true,
    });
    const watch = (p) => {
      p.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
      p.on('console', (m) => {
        if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
      });
    };
    const page = await context.newPage();
    watch(page);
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
    const ad = (format, phase) => (e) => e.event === 'ad' && e.format === format && e.phase === phase;
    const view = (name, phase) => (e) => e.event === 'view' && e.name === name && e.phase === phase;

    await page.goto(`${address}?arg=--trace&arg=-`);
    await waitFor('launch ad', ad('app_open', 'displayed'), 60);
    await waitFor('launch ad closed by a tap', ad('app_open', 'hidden'), 30, places.close);
    await waitFor('home list', view('StartView', 'shown'), 30);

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
    const stored = (await events()).filter((e) => e.event === 'prefs' && e.key === 'DataPlayer' && e.value.includes('6_Wasp PDW'));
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
});

// The page's benchmark (bench/web/page_bench.mjs) as its header says to run it, in its short mode:
// it must give every figure it names. How fast anything is, is not checked.
describe('the page benchmark', () => {
  const bench = path.join(root, 'bench/web/page_bench.mjs');
  const run = (args) =>
    spawnSync(process.execPath, [bench, ...args], { cwd: root, env: process.env, encoding: 'utf8', timeout: 300_000 });

  test('its short run gives every figure for WebGL and for the software renderer', () => {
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
    }
    number(figures.webgl.gl.draws, 'WebGL draws per frame');
    number(figures.webgl.gl.screens, 'WebGL screens drawn per frame');
    assert.equal(figures.software.gl, null, 'the software renderer uses no WebGL');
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
      [['--page', path.join(scratch, 'nowhere')], /no page in '.*nowhere'/],
    ]) {
      const r = run(args);
      assert.equal(r.status, 2, `${args.join(' ')}: ${r.stdout}${r.stderr}`);
      assert.match(r.stderr, said);
    }
  });
});
