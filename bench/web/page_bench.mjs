// The browser build's figures in headless Chromium at 1080×2340 (360×780 at 3× pixels), for WebGL
// and for SDL's software renderer:
//  - the first frame after navigation (the game's `startup` event, in the page's clock), and where
//    its time went: the page's files arriving, the wasm compiled, the runtime and main() started,
//    the game's first line (the data folder is open), the first frame shown (page_probes.mjs);
//  - frames per second on the weapon screen while firing automatically; the page's own step per
//    frame (its animation-frame callbacks: the game's world, drawing calls and present); what each
//    frame costs the browser in CPU time: its GPU process (which draws WebGL and composites the
//    page; with SwiftShader it draws on the CPU too) and the page's process (wasm and its workers);
//  - what a WebGL frame asks of the GPU: draw calls, the area drawn in screens (1 = every pixel
//    once), texture uploads;
//  - where a firing frame's time goes, from a Chromium trace of a second of it (see profile());
//  - tap-to-sound over taps on a single-fire weapon, median and 95th percentile: the game's own
//    sound_latency measure, and from the touch's timeStamp to the first loud sample's output time,
//    in parts (the browser's delivery of the touch, to the game's step that fires, to the mix
//    holding the sound, to its output) with the audio context's reported latency, the path the
//    sound takes and the quanta its ring player found short (page_probes.mjs);
//  - the page's file sizes, raw and gzipped;
//  - the floor: the same browser's frame rate and GPU-process CPU for a bare WebGL page of the same
//    size that draws the least a firing frame does (floor_page.html: an opaque backdrop, a shot's
//    flash, 20 small pictures), and for parts of it, so that the game's figures can be read as
//    what it adds to what any page drawing that picture would cost.
// Needs the page built (./run --web builds it; or scripts/build-web) and the web toolchain's variables:
//   source ~/.cache/volleytone-web/web-env.sh && node bench/web/page_bench.mjs [SECONDS] [options]
// SECONDS of firing per run (default 5). Options: --page DIR (the page's folder, default
// build/web/app, e.g. another tree's build to compare against), --runs N (page loads per renderer,
// figures are medians; default 3), --taps N (default 30, 1.5 s apart), --only LIST (of webgl,
// software and floor; default all three), --no-firing (the game's first frame and taps only),
// --short (1 s, 1 run, 3 taps: checks that every figure comes out). The last line is every figure
// as one JSON object.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

import { loadParts, tapParts, watchLoad, watchTaps } from './page_probes.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

function parseArguments(args) {
  const o = { seconds: 5, page: path.join(root, 'build/web/app'), runs: 3, taps: 30, only: ['webgl', 'software', 'floor'], firing: true };
  for (let i = 0; i < args.length; ++i) {
    const a = args[i];
    const value = () => {
      if (i + 1 >= args.length) throw new Error(`${a} needs a value`);
      return args[++i];
    };
    const count = (name, text) => {
      const n = Number(text);
      if (!Number.isInteger(n) || n < 1) throw new Error(`${name} must be a whole number of at least 1, not '${text}'`);
      return n;
    };
    if (a === '--page') o.page = path.resolve(value());
    else if (a === '--runs') o.runs = count(a, value());
    else if (a === '--taps') o.taps = count(a, value());
    else if (a === '--short') Object.assign(o, { seconds: 1, runs: 1, taps: 3 });
    else if (a === '--only') {
      o.only = value().split(',');
      const unknown = o.only.find((w) => !['webgl', 'software', 'floor'].includes(w));
      if (unknown !== undefined) throw new Error(`--only takes webgl, software and floor, not '${unknown}'`);
    }
    else if (a === '--no-firing') o.firing = false;
    else if (/^\d+(\.\d+)?$/.test(a) && Number(a) > 0) o.seconds = Number(a);
    else throw new Error(`unknown argument '${a}' (SECONDS, --page DIR, --runs N, --taps N, --only LIST, --no-firing, --short)`);
  }
  return o;
}

let options;
try {
  options = parseArguments(process.argv.slice(2));
  if (!process.env.VT_WEB_NODE_MODULES || !process.env.VT_CHROMIUM)
    throw new Error('VT_WEB_NODE_MODULES and VT_CHROMIUM are not set: source ~/.cache/volleytone-web/web-env.sh');
  if (!fs.existsSync(path.join(options.page, 'volleytone.wasm')))
    throw new Error(`no page in '${options.page}' (no volleytone.wasm): build it with ./run --web or scripts/build-web`);
} catch (e) {
  console.error(`page_bench: ${e.message}`);
  process.exit(2);
}
const require = createRequire(path.join(process.env.VT_WEB_NODE_MODULES, 'playwright-core', 'package.json'));
const { chromium } = require('playwright-core');

// CPU time (ms) used so far by the browser's processes under this one, by kind: 'gpu', 'page'
// (renderer processes) and 'browser'; 'swiftshader' is the part of the GPU process's that its
// SwiftShader workers (threads named Thread<NN>) used, drawing on the CPU. Read from /proc; null
// where there is none.
function browserCpu() {
  const used = { gpu: 0, swiftshader: 0, page: 0, browser: 0 };
  if (!fs.existsSync('/proc/self/stat')) return null;
  const parentOf = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      parentOf.set(pid, stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    } catch {} // gone meanwhile
  }
  const ours = new Set([String(process.pid)]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const [pid, parent] of parentOf) {
      if (ours.has(parent) && !ours.has(pid)) ours.add(pid), (grew = true);
    }
  }
  const msPerTick = 10; // USER_HZ is 100 on Linux
  for (const pid of ours) {
    try {
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!command.includes('chrom')) continue;
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const kind = command.includes('--type=gpu-process') ? 'gpu' : command.includes('--type=renderer') ? 'page' : 'browser';
      used[kind] += (Number(fields[11]) + Number(fields[12])) * msPerTick;
      if (kind !== 'gpu') continue;
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        try {
          if (!/^Thread<\d+>$/.test(fs.readFileSync(`/proc/${pid}/task/${tid}/comm`, 'utf8').trim())) continue;
          const t = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
          const tf = t.slice(t.lastIndexOf(')') + 2).split(' ');
          used.swiftshader += (Number(tf[11]) + Number(tf[12])) * msPerTick;
        } catch {}
      }
    } catch {}
  }
  return used;
}

// Runs in the page before anything else. While window.__vtGl.timing is set, it times the page's
// animation-frame callbacks (the game's step: world, drawing calls, present) per frame; while
// window.__vtGl.on is set, it counts what WebGL is asked per frame (draws, the area they cover
// from their vertices' bounds, uploads).
function countWebGl() {
  const gl = (window.__vtGl = { on: false, frames: [], frame: null, timing: false, stepMs: [], step: 0 });
  const fresh = () => ({ draws: 0, screens: 0, uploads: 0, uploadBytes: 0, blendSwitches: 0 });
  gl.frame = fresh();
  const animationFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    animationFrame((now) => {
      const start = performance.now();
      try {
        callback(now);
      } finally {
        gl.step += performance.now() - start;
      }
    });
  const tick = () => {
    if (gl.on) gl.frames.push(gl.frame);
    if (gl.timing) gl.stepMs.push(gl.step);
    gl.frame = fresh();
    gl.step = 0;
    animationFrame(tick);
  };
  animationFrame(tick);
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    const c = getContext.call(this, type, attributes);
    if (!c || !String(type).startsWith('webgl') || c.__vtCounted) return c;
    c.__vtCounted = true;
    const vertices = new Map(); // buffer -> a copy of its bytes
    let bound = null;
    let position = null; // attribute 0's layout: SDL binds its position there
    const copy = (data, offset, length) => {
      if (typeof data === 'number') return new ArrayBuffer(data);
      const view = ArrayBuffer.isView(data);
      let bytes = view ? new Uint8Array(data.buffer, data.byteOffset, data.byteLength) : new Uint8Array(data);
      if (offset !== undefined) {
        const size = view ? data.BYTES_PER_ELEMENT : 1;
        bytes = bytes.subarray(offset * size, length ? (offset + length) * size : undefined);
      }
      return bytes.slice().buffer;
    };
    const before = (name, f) => {
      const original = c[name].bind(c);
      c[name] = (...a) => {
        if (gl.on) f(...a);
        return original(...a);
      };
    };
    const always = (name, f) => {
      const original = c[name].bind(c);
      c[name] = (...a) => (f(...a), original(...a));
    };
    always('bindBuffer', (target, b) => target === c.ARRAY_BUFFER && (bound = b));
    always('bufferData', (target, data, usage, offset, length) => {
      if (target === c.ARRAY_BUFFER) vertices.set(bound, copy(data, offset, length));
    });
    always('bufferSubData', (target, at, data, offset, length) => {
      const into = vertices.get(bound);
      if (target !== c.ARRAY_BUFFER || !into) return;
      const bytes = new Uint8Array(copy(data, offset, length));
      new Uint8Array(into).set(bytes.subarray(0, Math.max(0, into.byteLength - at)), at);
    });
    always('vertexAttribPointer', (index, size, type, normalised, stride, offset) => {
      if (index === 0) position = { stride: stride || size * 4, offset, buffer: bound };
    });
    const covered = (first, count) => {
      const bytes = position && vertices.get(position.buffer);
      if (!bytes) return 0;
      const v = new DataView(bytes);
      let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
      for (let i = first; i < first + count; ++i) {
        const at = position.offset + i * position.stride;
        if (at + 8 > bytes.byteLength) break;
        const x = v.getFloat32(at, true), y = v.getFloat32(at + 4, true);
        x0 = Math.min(x0, x), x1 = Math.max(x1, x), y0 = Math.min(y0, y), y1 = Math.max(y1, y);
      }
      const w = c.drawingBufferWidth, h = c.drawingBufferHeight;
      const width = Math.min(w, x1) - Math.max(0, x0), height = Math.min(h, y1) - Math.max(0, y0);
      return width > 0 && height > 0 ? (width * height) / (w * h) : 0;
    };
    before('drawArrays', (mode, first, count) => {
      gl.frame.draws++;
      gl.frame.screens += covered(first, count);
    });
    before('drawElements', () => gl.frame.draws++);
    for (const name of ['texImage2D', 'texSubImage2D']) {
      before(name, (...a) => {
        gl.frame.uploads++;
        const [w, h] = name === 'texImage2D' ? [a[3], a[4]] : [a[4], a[5]];
        if (typeof w === 'number' && typeof h === 'number') gl.frame.uploadBytes += w * h * 4;
      });
    }
    for (const name of ['enable', 'disable']) before(name, (what) => what === c.BLEND && gl.frame.blendSwitches++);
    return c;
  };
}

const median = (values) => {
  const s = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  return s.length ? s[Math.floor((s.length - 1) / 2)] : NaN;
};
const percentile = (values, share) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.ceil(share * s.length) - 1)] : NaN;
};

const server = spawn('python3', [path.join(root, 'web/serve.py'), options.page, '--port', '0'], {
  stdio: ['ignore', 'pipe', 'inherit'],
});
const address = await new Promise((resolve, reject) => {
  const timer = setTimeout(() => reject(new Error('the page server did not start within 30 s')), 30_000);
  let text = '';
  server.stdout.on('data', (c) => {
    text += c;
    const m = text.match(/serving (http:\/\/\S+)/);
    if (m) clearTimeout(timer), resolve(m[1]);
  });
  server.on('exit', (code) => reject(new Error(`the page server stopped with ${code}`)));
});
const browser = await chromium.launch({
  executablePath: process.env.VT_CHROMIUM,
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
});

// Frames per second over `seconds` of the page's animation frames, and the browser's CPU time
// before and after them.
async function frameSpan(page, seconds) {
  const cpuBefore = browserCpu();
  const [fps, frames] = await page.evaluate(
    (s) =>
      new Promise((resolve) => {
        let frames = 0;
        const start = performance.now();
        const step = (now) => {
          frames++;
          if (now - start < s * 1000) requestAnimationFrame(step);
          else resolve([frames / ((now - start) / 1000), frames]);
        };
        requestAnimationFrame(step);
      }),
    seconds,
  );
  return { fps, frames, cpuBefore, cpuAfter: browserCpu() };
}

// Where a frame's time goes in the browser, from a Chromium trace of `seconds`: per frame the
// compositor put out, the busy time of the GPU process's main thread and, within it, the wait for
// the drawing to finish that reading each frame back (headless Chromium's output) ends in, which
// is where SwiftShader's rasterising shows on that thread; the page's WebGL commands there; the
// display compositor's drawing; and the page's animation-frame work.
async function profile(page, seconds) {
  const categories = ['toplevel', 'gpu', 'gpu.angle', 'viz', 'cc', 'devtools.timeline'];
  await browser.startTracing(page, { categories });
  await page.waitForTimeout(seconds * 1000);
  const trace = JSON.parse(await browser.stopTracing());
  const events = Array.isArray(trace) ? trace : trace.traceEvents;
  const threads = new Map(); // pid:tid -> name
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') threads.set(`${e.pid}:${e.tid}`, e.args.name);
  // The time covered by the named events on the named thread, nested ones counted once.
  const busy = (thread, name) => {
    const spans = events
      .filter((e) => e.ph === 'X' && e.name === name && threads.get(`${e.pid}:${e.tid}`) === thread)
      .map((e) => [e.ts, e.ts + (e.dur || 0)])
      .sort((a, b) => a[0] - b[0]);
    let total = 0, end = -Infinity;
    for (const [from, to] of spans) {
      if (to <= end) continue;
      total += to - Math.max(from, end);
      end = to;
    }
    return total / 1000;
  };
  const frames = events.filter((e) => e.ph === 'X' && e.name === 'Display::DrawAndSwap').length;
  const perFrame = (ms) => (frames ? ms / frames : NaN);
  return {
    frames,
    gpuMainBusyMs: perFrame(busy('CrGpuMain', 'ThreadControllerImpl::RunTask')),
    readbackWaitMs: perFrame(busy('CrGpuMain', 'ContextVk::finishImpl')),
    webglCommandsMs: perFrame(busy('CrGpuMain', 'WebGL')),
    displayDrawMs: perFrame(busy('VizCompositorThread', 'Display::DrawAndSwap')),
    pageAnimationFrameMs: perFrame(busy('CrRendererMain', 'FireAnimationFrame')),
  };
}

// Taps by where the native app put them at this screen size (see web/test/web.test.mjs).
const places = { viper: [180, 136.2], weapon: [180, 290.8], auto: [222.3, 651.2] };

// One page load: the first frame, `taps` single shots (the weapon opens in single fire), then
// automatic fire for `seconds` (frames per second, CPU per frame) and a second of it counted.
async function measure(query, taps) {
  const context = await browser.newContext({ viewport: { width: 360, height: 780 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  await context.addInitScript(countWebGl);
  await context.addInitScript(watchTaps);
  await context.addInitScript(watchLoad);
  const page = await context.newPage();
  const events = () => page.evaluate(() => window.volleytone.events);
  const until = async (what, match, seconds = 60) => {
    const deadline = Date.now() + seconds * 1000;
    while (!(await events()).some(match)) {
      if (Date.now() > deadline) throw new Error(`no ${what} within ${seconds} s`);
      await page.waitForTimeout(100);
    }
  };
  await page.goto(`${address}?arg=--trace&arg=-&arg=--ads-fill&arg=none${query}`);
  await until('first frame', (e) => e.event === 'startup');
  const first = await page.evaluate(() => window.volleytone.firstFrame);
  const load = await loadParts(page, first);
  await until('home list', (e) => e.event === 'view' && e.name === 'StartView' && e.phase === 'shown');
  await page.waitForTimeout(1000);
  await page.touchscreen.tap(...places.viper);
  await until('weapon screen', (e) => e.event === 'view' && e.name === 'PlayView' && e.phase === 'shown');
  await page.waitForTimeout(1500);

  // A tap on the weapon fires (or clicks on an empty magazine); other sounds are not its answer.
  const sounds = async () =>
    (await events()).filter((e) => e.event === 'sound_latency' && /^(shot_|empty_click)/.test(e.clip)).map((e) => e.ms);
  const heard = (await sounds()).length;
  // 1.5 s apart: each shot's sound, and its casing's landing 0.85 s later, have died away before
  // the next (its onset is heard).
  for (let i = 0; i < taps; ++i) {
    await page.touchscreen.tap(...places.weapon);
    await page.waitForTimeout(1500);
  }
  const deadline = Date.now() + 10_000;
  while ((await sounds()).length - heard < taps && Date.now() < deadline) await page.waitForTimeout(100);
  const latencies = (await sounds()).slice(heard);
  const heardParts = taps ? await tapParts(page) : null;
  const renderer = ((await page.evaluate(() => window.volleytone.errors)).find((l) => l.includes(' renderer')) || '')
    .replace(/^\[info\]\s*/, '')
    .trim();
  if (!options.firing) {
    await context.close();
    return { first, load, latencies, heardParts, renderer, fps: NaN, shots: NaN, cpu: {}, step: {}, gl: null, traced: {}, firingUnderruns: NaN };
  }
  // Quanta the page's ring player found short (none where SDL's own audio plays).
  const underruns = () => page.evaluate(() => (Module.vtAudio && Module.vtAudio.ringState ? Module.vtAudio.ringState().underruns : NaN));

  // Automatic fire: the fire-mode button for it, then a finger held on the weapon.
  const cdp = await context.newCDPSession(page);
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
  await page.touchscreen.tap(...places.auto);
  await page.waitForTimeout(300);
  const shotsBefore = (await events()).filter((e) => e.event === 'topic' && e.name === 'OnFire').length;
  await touch('touchStart', ...places.weapon);
  await page.waitForTimeout(300);
  await page.evaluate(() => (window.__vtGl.timing = true));
  const underrunsBefore = await underruns();
  const { fps, frames, cpuBefore, cpuAfter } = await frameSpan(page, options.seconds);
  const firingUnderruns = (await underruns()) - underrunsBefore;
  const stepMs = await page.evaluate(() => ((window.__vtGl.timing = false), window.__vtGl.stepMs));
  await page.evaluate(() => (window.__vtGl.on = true));
  await page.waitForTimeout(1000);
  const counted = await page.evaluate(() => ((window.__vtGl.on = false), window.__vtGl.frames));
  const traced = await profile(page, 1);
  await touch('touchEnd');
  await page.waitForTimeout(300);
  const shots = (await events()).filter((e) => e.event === 'topic' && e.name === 'OnFire').length - shotsBefore;
  await context.close();

  const cpu = {};
  if (cpuBefore && cpuAfter) for (const k of Object.keys(cpuAfter)) cpu[k] = (cpuAfter[k] - cpuBefore[k]) / frames;
  const perFrame = (k) => (counted.length ? counted.reduce((s, f) => s + f[k], 0) / counted.length : NaN);
  const gl = counted.some((f) => f.draws > 0)
    ? { draws: perFrame('draws'), screens: perFrame('screens'), uploads: perFrame('uploads'), uploadBytes: perFrame('uploadBytes'), blendSwitches: perFrame('blendSwitches') }
    : null;
  const step = { medianMs: median(stepMs), p95Ms: percentile(stepMs, 0.95) };
  return { first, load, fps, shots, cpu, step, gl, traced, latencies, heardParts, renderer, firingUnderruns };
}

// One load of the floor page with `query`: frames per second and CPU per frame over `seconds`.
async function measureFloor(query) {
  const context = await browser.newContext({ viewport: { width: 360, height: 780 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.goto(`${floorPage}?${query}`);
  const deadline = Date.now() + 30_000;
  for (;;) {
    const state = await page.evaluate(() => window.floor);
    if (state.error) throw new Error(`the floor page: ${state.error}`);
    if (state.frames >= 30) break;
    if (Date.now() > deadline) throw new Error(`the floor page drew ${state.frames} frames in 30 s`);
    await page.waitForTimeout(100);
  }
  const { fps, frames, cpuBefore, cpuAfter } = await frameSpan(page, options.seconds);
  await context.close();
  const cpu = {};
  if (cpuBefore && cpuAfter) for (const k of Object.keys(cpuAfter)) cpu[k] = (cpuAfter[k] - cpuBefore[k]) / frames;
  return { fps, cpu };
}
const floorPage = pathToFileURL(path.join(root, 'bench/web/floor_page.html')).href;

const figures = { seconds: options.seconds, runs: options.runs, page: options.page };
const fixed = (v, digits = 1) => (Number.isFinite(v) ? v.toFixed(digits) : 'n/a');
const games = [['webgl', ''], ['software', '&env=SDL_RENDER_DRIVER=software']];
for (const [name, query] of games.filter(([n]) => options.only.includes(n))) {
  const runs = [];
  for (let i = 0; i < options.runs; ++i) runs.push(await measure(query, i === 0 ? options.taps : 0));
  const latencies = runs[0].latencies;
  const m = (f) => median(runs.map(f));
  const r = {
    renderer: runs[0].renderer,
    firstFrameMs: m((x) => x.first),
    fps: m((x) => x.fps),
    fpsRuns: runs.map((x) => +x.fps.toFixed(1)),
    shots: m((x) => x.shots),
    stepMs: { median: m((x) => x.step.medianMs), p95: m((x) => x.step.p95Ms) },
    cpuMsPerFrame: { gpu: m((x) => x.cpu.gpu), swiftshader: m((x) => x.cpu.swiftshader), page: m((x) => x.cpu.page), browser: m((x) => x.cpu.browser) },
    gl: runs[0].gl && { draws: m((x) => x.gl.draws), screens: m((x) => x.gl.screens), uploads: m((x) => x.gl.uploads), uploadBytes: m((x) => x.gl.uploadBytes), blendSwitches: m((x) => x.gl.blendSwitches) },
    tapToSound: { taps: options.taps, sounds: latencies.length, medianMs: median(latencies), p95Ms: percentile(latencies, 0.95) },
    profile: Object.fromEntries(Object.keys(runs[0].traced).map((k) => [k, m((x) => x.traced[k])])),
    // Milliseconds from the navigation's start, medians over the runs.
    firstFrameParts: Object.fromEntries(
      ['html', 'js', 'wasm', 'data', 'wasmCompileStart', 'wasmReady', 'dependenciesMet', 'runtimeStart', 'mainStart', 'firstLine', 'firstFrame'].map(
        (k) => [k, m((x) => (x.load[k] && typeof x.load[k] === 'object' ? x.load[k].end : x.load[k]))],
      ),
    ),
    firingUnderruns: m((x) => x.firingUnderruns),
  };
  const heard = runs[0].heardParts;
  if (heard) {
    const part = (k) => median(heard.parts.map((p) => p[k]));
    r.tapToSound.heard = heard.parts.filter((p) => Number.isFinite(p.total)).length;
    r.tapToSound.path = heard.path;
    r.tapToSound.sampleRate = heard.rate;
    r.tapToSound.reportedLatencyMs = heard.reported;
    r.tapToSound.ring = heard.ring;
    r.tapToSound.parts = Object.fromEntries(['delivery', 'toStep', 'toMix', 'toOutput', 'total'].map((k) => [k, part(k)]));
    r.tapToSound.totalP95Ms = percentile(heard.parts.map((p) => p.total).filter(Number.isFinite), 0.95);
  }
  figures[name] = r;
  const c = r.cpuMsPerFrame;
  console.log(
    `${name}: ${r.renderer}\n` +
      `  first frame ${fixed(r.firstFrameMs, 0)} ms after navigation; firing ${fixed(r.fps)} fps (${fixed(1000 / r.fps / 16.7, 2)} of a ` +
      `16.7 ms frame each; runs ${r.fpsRuns.join(', ')}), ${r.shots} shots in ${options.seconds} s\n` +
      `  the page's step (animation-frame callbacks) per frame: median ${fixed(r.stepMs.median, 2)} ms, p95 ${fixed(r.stepMs.p95, 2)} ms\n` +
      `  CPU per frame: GPU process ${fixed(c.gpu)} ms (${fixed(c.swiftshader)} of it SwiftShader's workers), page ${fixed(c.page)} ms, browser ${fixed(c.browser)} ms\n` +
      (r.gl
        ? `  WebGL per frame: ${fixed(r.gl.draws)} draws covering ${fixed(r.gl.screens, 2)} screens, ${fixed(r.gl.uploads, 2)} texture uploads ` +
          `(${fixed(r.gl.uploadBytes / 1024)} KiB), ${fixed(r.gl.blendSwitches)} blend switches\n`
        : '') +
      `  traced, per frame shown (${r.profile.frames} in 1 s): GPU process main thread busy ${fixed(r.profile.gpuMainBusyMs)} ms, ` +
      `${fixed(r.profile.readbackWaitMs)} of it waiting for the drawing to finish to read the frame back, ` +
      `${fixed(r.profile.webglCommandsMs)} the page's WebGL commands; display compositor ${fixed(r.profile.displayDrawMs)} ms; ` +
      `the page's animation frame ${fixed(r.profile.pageAnimationFrameMs)} ms\n` +
      `  tap-to-sound over ${latencies.length} of ${options.taps} taps: median ${fixed(r.tapToSound.medianMs)} ms, p95 ${fixed(r.tapToSound.p95Ms)} ms` +
      (heard
        ? `\n  touch to output (${r.tapToSound.heard} heard, ${heard.path}, ${heard.rate} Hz): median ${fixed(r.tapToSound.parts.total)} ms, ` +
          `p95 ${fixed(r.tapToSound.totalP95Ms)} ms = delivery ${fixed(r.tapToSound.parts.delivery)} + to the step ${fixed(r.tapToSound.parts.toStep)} + ` +
          `to the mix ${fixed(r.tapToSound.parts.toMix)} + to output ${fixed(r.tapToSound.parts.toOutput)} (the context reports ${fixed(heard.reported)})` +
          (heard.ring ? `; ring ${heard.ring.queued} frames queued, ${heard.ring.underruns} quanta short` : '')
        : '') +
      `\n  first frame's parts (ms from navigation): ` +
      Object.entries(r.firstFrameParts)
        .map(([k, v]) => `${k} ${fixed(v, 0)}`)
        .join(', ') +
      (Number.isFinite(r.firingUnderruns) ? `\n  while firing the ring player found ${r.firingUnderruns} quanta short` : ''),
  );
}

// The floor: what this browser gives for the least a firing frame must draw, with no game (see
// floor_page.html), and for parts of it, so that the game's figures can be read against them.
const floors = [
  ['floor', 'backdrop=1&flash=1&quads=20', "an opaque picture over the canvas, a shot's flash over it and 20 small blended pictures, a draw each"],
  ['floorBatched', 'backdrop=1&flash=1&quads=20&batch=1', 'the same, the 20 small ones in one draw'],
  ['backdropAndFlash', 'backdrop=1&flash=1&quads=0', 'only the opaque picture and the flash'],
  ['backdropOnly', 'backdrop=1&quads=0', 'only the opaque picture'],
  ['clearOnly', 'backdrop=0&quads=0&clear=1', 'only a clear'],
];
if (options.only.includes('floor')) {
  figures.floor = {};
  for (const [name, query, what] of floors) {
    const runs = [];
    for (let i = 0; i < options.runs; ++i) runs.push(await measureFloor(query));
    const m = (f) => median(runs.map(f));
    const r = {
      query,
      fps: m((x) => x.fps),
      fpsRuns: runs.map((x) => +x.fps.toFixed(1)),
      cpuMsPerFrame: { gpu: m((x) => x.cpu.gpu), swiftshader: m((x) => x.cpu.swiftshader), page: m((x) => x.cpu.page) },
    };
    figures.floor[name] = r;
    console.log(
      `floor ${name} (${what}): ${fixed(r.fps)} fps (runs ${r.fpsRuns.join(', ')}); CPU per frame: GPU process ${fixed(r.cpuMsPerFrame.gpu)} ms ` +
        `(${fixed(r.cpuMsPerFrame.swiftshader)} SwiftShader's), page ${fixed(r.cpuMsPerFrame.page)} ms`,
    );
  }
}
await browser.close();
server.kill();

figures.sizes = {};
for (const file of ['volleytone.wasm', 'volleytone.js', 'volleytone.data']) {
  const bytes = fs.readFileSync(path.join(options.page, file));
  figures.sizes[file] = { raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  console.log(`${file}: ${bytes.length} bytes, ${figures.sizes[file].gzip} gzipped`);
}
console.log(JSON.stringify(figures));
