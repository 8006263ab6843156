// Reading Chromium's screenshots (8-bit RGB or RGBA PNG) and the weapon screen's pixel checks.
import zlib from 'node:zlib';

// { width, height, rgba } from PNG bytes; throws on a form a screenshot never takes.
export function decodePng(bytes) {
  const signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
  if (!bytes.subarray(0, 8).equals(signature)) throw new Error('not a PNG');
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      channels = { 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace) throw new Error('an unexpected PNG form');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgba = Buffer.alloc(width * height * 4);
  const line = Buffer.alloc(stride), previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      let p = a;
      if (filter === 0) p = 0;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (row[i] + p) & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 4; ++k) rgba[(y * width + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
    }
    line.copy(previous);
  }
  return { width, height, rgba };
}

const pixel = (img, x, y) => img.rgba.subarray((y * img.width + x) * 4, (y * img.width + x) * 4 + 3);
// The magazine strip's band, below the top bar and the weapon's name.
const stripRows = (img) => [Math.round(img.height * 0.12), Math.round(img.height * 0.22)];

// What is wrong with a screenshot of the weapon screen, as a player would see it: [] when nothing.
// The backdrop reaches the top and both sides (no black band), the picture is no flat fill, and
// the strip shows brass rounds.
export function weaponScreenProblems(img) {
  const problems = [];
  const dark = (x, y) => {
    const [r, g, b] = pixel(img, x, y);
    return r + g + b < 24;
  };
  const share = (xs, ys) => {
    let n = 0, all = 0;
    for (const y of ys) for (const x of xs) (all++, dark(x, y) && n++);
    return n / all;
  };
  const range = (from, to, step) => Array.from({ length: Math.ceil((to - from) / step) }, (_, i) => from + i * step);
  const rows = range(0, Math.round(img.height * 0.85), 7);
  if (share(range(0, Math.round(img.width * 0.03), 1), rows) > 0.5) problems.push('a black band on the left');
  if (share(range(Math.round(img.width * 0.97), img.width, 1), rows) > 0.5) problems.push('a black band on the right');
  if (share(range(0, img.width, 5), range(0, Math.round(img.height * 0.02), 1)) > 0.5) problems.push('a black band at the top');
  const colours = new Set();
  for (let y = 0; y < img.height; y += 13) for (let x = 0; x < img.width; x += 13) colours.add(pixel(img, x, y).join());
  if (colours.size < 200) problems.push(`only ${colours.size} colours: a flat or empty picture`);
  const [top, bottom] = stripRows(img);
  let brass = 0, all = 0;
  for (let y = top; y < bottom; y += 2) {
    for (let x = 0; x < img.width; x += 2) {
      const [r, g, b] = pixel(img, x, y);
      all++;
      if (r > 170 && g > 110 && b < 130 && r > b + 60) brass++;
    }
  }
  if (brass / all < 0.01) problems.push(`the magazine strip shows no rounds (${brass} brass pixels of ${all})`);
  return problems;
}

// The rounds the magazine strip shows: the most separate brass runs along any row of its band.
export function roundsInStrip(img) {
  const [top, bottom] = stripRows(img);
  let most = 0;
  for (let y = top; y < bottom; ++y) {
    let runs = 0, run = 0;
    for (let x = 0; x <= img.width; ++x) {
      const [r, g, b] = x < img.width ? pixel(img, x, y) : [0, 0, 0];
      if (r > 170 && g > 110 && b < 130 && r > b + 60) {
        run++;
      } else {
        if (run >= 6) runs++;
        run = 0;
      }
    }
    most = Math.max(most, runs);
  }
  return most;
}
