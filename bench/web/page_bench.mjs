// The browser build's figures in headless Chromium at 1080×2340 (360×780 at 3× pixels): the first
// frame after navigation, frames per second on the weapon screen while firing automatically (WebGL,
// then SDL's software renderer), and tap-to-sound (the game's own sound_latency measure). Needs the
// page built (./run --web builds it; or scripts/build-web) and the web toolchain's variables:
//   source ~/.cache/volleytone-web/web-env.sh && node bench/web/page_bench.mjs [SECONDS]
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const seconds = Number(process.argv[2] || 5);
const require = createRequire(path.join(process.env.VT_WEB_NODE_MODULES, 'playwright-core', 'package.json'));
const { chromium } = require('playwright-core');

const server = spawn('python3', [path.join(root, 'web/serve.py'), path.join(root, 'build/web/app'), '--port', '0'], {
  stdio: ['ignore', 'pipe', 'inherit'],
});
const address = await new Promise((resolve) => {
  let text = '';
  server.stdout.on('data', (c) => {
    text += c;
    const m = text.match(/serving (http:\/\/\S+)/);
    if (m) resolve(m[1]);
  });
});
const browser = await chromium.launch({
  executablePath: process.env.VT_CHROMIUM,
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
});

// Taps by where the native app put them at this screen size (see web/test/web.test.mjs).
const places = { close: [323.2, 36.8], viper: [180, 136.2], weapon: [180, 290.8] };

async function measure(query) {
  const context = await browser.newContext({ viewport: { width: 360, height: 780 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const events = () => page.evaluate(() => window.volleytone.events);
  const until = async (match, retap) => {
    for (let i = 0; i < 600; ++i) {
      if ((await events()).some(match)) return;
      if (retap) await page.touchscreen.tap(...retap);
      await page.waitForTimeout(retap ? 1000 : 100);
    }
    throw new Error('timed out');
  };
  await page.goto(`${address}?arg=--trace&arg=-&arg=--ads-fill&arg=none${query}`);
  await until((e) => e.event === 'startup');
  const first = await page.evaluate(() => window.volleytone.firstFrame);
  await until((e) => e.event === 'view' && e.name === 'StartView' && e.phase === 'shown');
  await page.waitForTimeout(1000);
  await page.touchscreen.tap(...places.viper);
  await until((e) => e.event === 'view' && e.name === 'PlayView' && e.phase === 'shown');
  await page.waitForTimeout(1500);
  // Automatic fire: the fire-mode button for it, then a finger held on the weapon.
  const cdp = await context.newCDPSession(page);
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
  await page.touchscreen.tap(222.3, 651.2); // ToggleAuto, the third fire-mode button
  await page.waitForTimeout(300);
  await touch('touchStart', ...places.weapon);
  const fps = await page.evaluate(
    (s) =>
      new Promise((resolve) => {
        let frames = 0;
        const start = performance.now();
        const step = (now) => {
          frames++;
          if (now - start < s * 1000) requestAnimationFrame(step);
          else resolve(frames / ((now - start) / 1000));
        };
        requestAnimationFrame(step);
      }),
    seconds,
  );
  await touch('touchEnd');
  await page.waitForTimeout(500);
  const shots = (await events()).filter((e) => e.event === 'topic' && e.name === 'OnFire').length;
  const latencies = (await events()).filter((e) => e.event === 'sound_latency').map((e) => e.ms).sort((a, b) => a - b);
  const renderer = (await page.evaluate(() => window.volleytone.errors)).find((l) => l.includes(' renderer')) || '';
  await context.close();
  return { first, fps, shots, latencies, renderer };
}

for (const [name, query] of [['WebGL', ''], ['software', '&env=SDL_RENDER_DRIVER=software']]) {
  const r = await measure(query);
  const median = r.latencies.length ? r.latencies[Math.floor(r.latencies.length / 2)] : NaN;
  console.log(
    `${name}: first frame ${r.first.toFixed(0)} ms after navigation; ${r.fps.toFixed(1)} fps firing ` +
      `(${(1000 / r.fps / 16.7).toFixed(2)} of a 16.7 ms frame each), ${r.shots} shots; tap-to-sound median ` +
      `${median.toFixed(1)} ms over ${r.latencies.length} sounds; ${r.renderer.trim()}`,
  );
}
await browser.close();
server.kill();
