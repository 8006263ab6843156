// Screenshots of the browser build in headless Chromium at 1080×2340 (360×780 at 3× pixels), with
// WebGL and with SDL's software renderer, of the screens whose picture must not change when the
// drawing does: the home list, the Viper 9's weapon screen, the same after a shot (once the
// magazine has been reloaded) and its info dialog. Each is taken once the page shows the same
// picture twice in a row, so what is still moving or being rasterised does not count.
// With --against DIR (another build's page folder) the same screenshots of that build are taken
// too and compared: pixels differing in any channel by more than 0, 1, 2 and 8 levels, per screen
// and renderer, and between the two renderers of the first build.
//   source ~/.cache/volleytone-web/web-env.sh && node bench/web/page_shots.mjs OUT_DIR [--page DIR] [--against DIR]
// The PNGs go to OUT_DIR (named BUILD-RENDERER-SCREEN.png, BUILD "page" or "against"); the last
// line is every comparison as one JSON object.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { decodePng } from '../../web/test/png_check.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const options = { out: null, page: path.join(root, 'build/web/app'), against: null };
try {
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; ++i) {
    const a = args[i];
    const value = () => {
      if (i + 1 >= args.length) throw new Error(`${a} needs a value`);
      return path.resolve(args[++i]);
    };
    if (a === '--page') options.page = value();
    else if (a === '--against') options.against = value();
    else if (!a.startsWith('--') && !options.out) options.out = path.resolve(a);
    else throw new Error(`unknown argument '${a}' (OUT_DIR, --page DIR, --against DIR)`);
  }
  if (!options.out) throw new Error('no OUT_DIR given for the screenshots');
  if (!process.env.VT_WEB_NODE_MODULES || !process.env.VT_CHROMIUM)
    throw new Error('VT_WEB_NODE_MODULES and VT_CHROMIUM are not set: source ~/.cache/volleytone-web/web-env.sh');
  for (const dir of [options.page, options.against].filter(Boolean)) {
    if (!fs.existsSync(path.join(dir, 'volleytone.wasm')))
      throw new Error(`no page in '${dir}' (no volleytone.wasm): build it with ./run --web or scripts/build-web`);
  }
} catch (e) {
  console.error(`page_shots: ${e.message}`);
  process.exit(2);
}
const require = createRequire(path.join(process.env.VT_WEB_NODE_MODULES, 'playwright-core', 'package.json'));
const { chromium } = require('playwright-core');
fs.mkdirSync(options.out, { recursive: true });

// Taps by where the native app puts the controls at this screen size (its trace of a headless
// run tapping them by name): the Viper 9 on the home list, its weapon, its info button.
const places = { viper: [180, 136.2], weapon: [180, 290.8], info: [271.7, 44.2] };
const renderers = [['webgl', ''], ['software', '&env=SDL_RENDER_DRIVER=software']];

const browser = await chromium.launch({
  executablePath: process.env.VT_CHROMIUM,
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});

// The page's picture once two screenshots in a row are the same (up to `seconds`).
async function settled(page, seconds = 20) {
  const deadline = Date.now() + seconds * 1000;
  let last = await page.screenshot();
  for (;;) {
    await page.waitForTimeout(250);
    const next = await page.screenshot();
    if (next.equals(last)) return next;
    if (Date.now() > deadline) throw new Error(`the picture did not settle within ${seconds} s`);
    last = next;
  }
}

async function shoot(name, dir) {
  const server = spawn('python3', [path.join(root, 'web/serve.py'), dir, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const address = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('the page server did not start within 30 s')), 30_000);
      server.stdout.on('data', (c) => {
        const m = String(c).match(/serving (http:\/\/\S+)/);
        if (m) clearTimeout(timer), resolve(m[1]);
      });
      server.on('exit', (code) => reject(new Error(`the page server stopped with ${code}`)));
    });
    for (const [renderer, query] of renderers) {
      const context = await browser.newContext({ viewport: { width: 360, height: 780 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
      const page = await context.newPage();
      const until = async (what, match) => {
        const deadline = Date.now() + 60_000;
        while (!(await page.evaluate(() => window.volleytone.events)).some(match)) {
          if (Date.now() > deadline) throw new Error(`${name} ${renderer}: no ${what} within 60 s`);
          await page.waitForTimeout(100);
        }
      };
      const save = async (screen) => fs.writeFileSync(path.join(options.out, `${name}-${renderer}-${screen}.png`), await settled(page));
      const view = (n) => (e) => e.event === 'view' && e.name === n && e.phase === 'shown';
      await page.goto(`${address}?arg=--trace&arg=-&arg=--ads-fill&arg=none${query}`);
      await until('home list', view('StartView'));
      await save('home');
      await page.touchscreen.tap(...places.viper);
      await until('weapon screen', view('PlayView'));
      await save('weapon');
      await page.touchscreen.tap(...places.weapon);
      await until('shot', (e) => e.event === 'topic' && e.name === 'OnFire');
      await save('after-shot');
      await page.touchscreen.tap(...places.info);
      await until('info dialog', (e) => e.event === 'dialog' && e.name === 'DialogInfor' && e.phase === 'shown');
      await save('dialog');
      await context.close();
    }
  } finally {
    server.kill();
  }
}

// Pixels of two screenshots differing in any channel by more than each tolerance.
function differing(a, b) {
  const x = decodePng(fs.readFileSync(a)), y = decodePng(fs.readFileSync(b));
  if (x.width !== y.width || x.height !== y.height) throw new Error(`${a} and ${b} differ in size`);
  const over = { 0: 0, 1: 0, 2: 0, 8: 0 };
  for (let i = 0; i < x.rgba.length; i += 4) {
    const d = Math.max(Math.abs(x.rgba[i] - y.rgba[i]), Math.abs(x.rgba[i + 1] - y.rgba[i + 1]), Math.abs(x.rgba[i + 2] - y.rgba[i + 2]));
    for (const t of [0, 1, 2, 8]) if (d > t) over[t]++;
  }
  return over;
}

const screens = ['home', 'weapon', 'after-shot', 'dialog'];
const compared = {};
await shoot('page', options.page);
if (options.against) await shoot('against', options.against);
await browser.close();
const shot = (build, renderer, screen) => path.join(options.out, `${build}-${renderer}-${screen}.png`);
for (const screen of screens) {
  const pairs = [['webgl vs software', shot('page', 'webgl', screen), shot('page', 'software', screen)]];
  if (options.against) for (const [r] of renderers) pairs.push([`${r} vs the other build`, shot('page', r, screen), shot('against', r, screen)]);
  for (const [what, a, b] of pairs) {
    const over = differing(a, b);
    (compared[screen] ||= {})[what] = over;
    console.log(`${screen}, ${what}: pixels differing by more than 0 / 1 / 2 / 8 levels: ${over[0]} / ${over[1]} / ${over[2]} / ${over[8]}`);
  }
}
console.log(JSON.stringify(compared));
