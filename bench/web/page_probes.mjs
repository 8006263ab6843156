// What page_bench.mjs watches inside the page, in the page's own clock (performance.now(), the same
// clock as an event's timeStamp), and how it reads it back.
//
// watchTaps runs in the page before anything else and keeps, for each touch:
//  - when the browser took it (the touchstart's timeStamp) and when the page's listeners ran;
//  - when the game's step fired (its OnFire trace line) and what the game measured itself
//    (sound_latency: its input's tick to the first mix holding the sound, plus the audio context's
//    reported base and output latency);
//  - when the first loud sample after a quiet spell left for the speaker: a listener worklet on
//    every node that plays into an audio context's destination hears the samples as they are
//    rendered, and the context's output timestamp turns a rendered frame into the page's clock.
// watchLoad keeps when the page's files arrived, when the wasm was compiled, when the runtime and
// main() started, when the game printed its first line and when its first frame was shown.

export function watchTaps() {
  const taps = (window.__vtTaps = { touches: [], fired: [], latencies: [], onsets: [], contexts: [] });
  window.addEventListener('touchstart', (e) => taps.touches.push({ input: e.timeStamp, handled: performance.now() }), true);

  // The game's trace lines, as the page's script records them (web/pre.js sets window.volleytone).
  let record;
  Object.defineProperty(window, 'volleytone', {
    configurable: true,
    get: () => record,
    set: (value) => {
      record = value;
      const push = value.events.push;
      value.events.push = function (...events) {
        const now = performance.now();
        for (const e of events) {
          if (e.event === 'topic' && e.name === 'OnFire') taps.fired.push(now);
          if (e.event === 'sound_latency' && /^(shot_|empty_click)/.test(e.clip)) taps.latencies.push({ at: now, ms: e.ms });
        }
        return push.apply(this, events);
      };
    },
  });

  // Loud: above 0.05 of full scale, after at least 20 ms below it.
  const listenerSource = `registerProcessor('bench-listener', class extends AudioWorkletProcessor {
    constructor() { super(); this.quiet = 0; }
    process(inputs) {
      const channel = inputs[0] && inputs[0][0];
      if (!channel) { this.quiet += 128; return true; }
      for (let i = 0; i < channel.length; ++i) {
        if (Math.abs(channel[i]) > 0.05) {
          if (this.quiet >= sampleRate * 0.02) this.port.postMessage(currentFrame + i);
          this.quiet = 0;
        } else {
          this.quiet++;
        }
      }
      return true;
    }
  });`;
  const listeners = new Map();
  const connect = AudioNode.prototype.connect;
  const listenerOf = (context) => {
    if (!listeners.has(context)) {
      const url = URL.createObjectURL(new Blob([listenerSource], { type: 'text/javascript' }));
      listeners.set(
        context,
        context.audioWorklet.addModule(url).then(() => {
          const node = new AudioWorkletNode(context, 'bench-listener', { numberOfOutputs: 1 });
          node.__bench = true;
          node.port.onmessage = (m) => {
            const stamp = context.getOutputTimestamp();
            taps.onsets.push(stamp.performanceTime + (m.data / context.sampleRate - stamp.contextTime) * 1000);
          };
          connect.call(node, context.destination); // pulled with the rest; it plays silence
          taps.contexts.push(context);
          return node;
        }),
      );
    }
    return listeners.get(context);
  };
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (!this.__bench && target instanceof AudioDestinationNode) listenerOf(this.context).then((l) => connect.call(this, l));
    return result;
  };
}

// What watchTaps kept, read after the taps: per tap, the parts of tap-to-sound in milliseconds.
export async function tapParts(page) {
  const t = await page.evaluate(() => {
    const c = window.__vtTaps.contexts[0];
    const player = window.Module && Module.vtAudio;
    return {
      ...window.__vtTaps,
      contexts: undefined,
      reported: c ? ((c.baseLatency || 0) + (c.outputLatency || 0)) * 1000 : NaN,
      rate: c ? c.sampleRate : NaN,
      path: player ? 'AudioWorklet ring' : c ? 'ScriptProcessorNode' : 'none',
      ring: player && player.ringState ? player.ringState() : null,
    };
  });
  const parts = [];
  for (const [i, touch] of t.touches.entries()) {
    const next = t.touches[i + 1] ? t.touches[i + 1].handled : Infinity;
    const fired = t.fired.find((at) => at >= touch.handled && at < next);
    const latency = t.latencies.find((l) => l.at >= touch.handled && l.at < next);
    if (fired === undefined || !latency) continue;
    // The shot's own onset: its casing lands 0.85 s later.
    const out = t.onsets.find((at) => at >= fired && at < fired + 500);
    // The game's tick of the input is the page's listener's task; its mix, that plus what it measured.
    const mixed = touch.handled + latency.ms - t.reported;
    parts.push({
      delivery: touch.handled - touch.input,
      toStep: fired - touch.handled,
      toMix: mixed - fired,
      toOutput: out === undefined ? NaN : out - mixed,
      total: out === undefined ? NaN : out - touch.input,
      game: latency.ms,
    });
  }
  return { parts, reported: t.reported, rate: t.rate, path: t.path, ring: t.ring };
}

export function watchLoad() {
  const load = (window.__vtLoad = {});
  const mark = (name) => (load[name] ??= performance.now());
  for (const name of ['instantiateStreaming', 'instantiate', 'compile', 'compileStreaming']) {
    const original = WebAssembly[name];
    if (!original) continue;
    WebAssembly[name] = function (...a) {
      mark('wasmCompileStart');
      return original.apply(this, a).then((r) => (mark('wasmReady'), r));
    };
  }
  // The page's inline script defines Module; its hooks are watched as it is set.
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (value) => {
      if (value === module) return; // the runtime sets it again to itself
      module = value;
      const monitor = value.monitorRunDependencies;
      value.monitorRunDependencies = (left) => {
        if (left === 0) mark('dependenciesMet');
        return monitor && monitor(left);
      };
      value.onRuntimeInitialized = () => mark('mainStart');
      value.preRun = [() => mark('runtimeStart'), ...(value.preRun || [])];
      // The game's first line out (web/pre.js sets both printers later).
      for (const key of ['print', 'printErr']) {
        let printer = value[key];
        Object.defineProperty(value, key, {
          configurable: true,
          get: () => printer && ((...a) => (mark('firstLine'), printer(...a))),
          set: (f) => (printer = f),
        });
      }
    },
  });
}

// What watchLoad kept, once the first frame was shown: milliseconds from the navigation's start.
export async function loadParts(page, firstFrame) {
  return page.evaluate((firstFrame) => {
    const l = window.__vtLoad;
    const ofFile = (name) => performance.getEntriesByType('resource').find((r) => r.name.endsWith(name));
    const file = (name) => {
      const r = ofFile(name);
      return r ? { start: r.startTime, end: r.responseEnd } : null;
    };
    const nav = performance.getEntriesByType('navigation')[0];
    return {
      html: nav ? nav.responseEnd : NaN,
      js: file('volleytone.js'),
      wasm: file('volleytone.wasm'),
      data: file('volleytone.data'),
      wasmCompileStart: l.wasmCompileStart,
      wasmReady: l.wasmReady,
      dependenciesMet: l.dependenciesMet,
      runtimeStart: l.runtimeStart,
      mainStart: l.mainStart,
      firstLine: l.firstLine,
      firstFrame,
    };
  }, firstFrame);
}
