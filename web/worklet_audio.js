// The page's sound player, set up before the game starts: an AudioContext asked for the smallest
// output buffer the device has, and a ring player on the browser's audio thread (an AudioWorklet)
// that plays what the game's mixer puts in a ring of samples in the shared memory
// (engine/backends/web/worklet_audio_device.hpp). The game waits for it (a run dependency). Where
// the page cannot have it (no AudioWorklet, no shared memory), Module.vtAudio stays unset and SDL's
// own browser audio plays instead.
/* global Module, wasmMemory, addRunDependency, removeRunDependency, err */
(() => {
  if (typeof window === 'undefined') return; // a worker: the page's thread plays the sound
  if (typeof AudioWorkletNode === 'undefined' || !window.crossOriginIsolated) return;

  // Runs in the AudioWorkletGlobalScope, from its source text: copies the ring into each render
  // quantum, counts a quantum it finds short, and wakes the mixer's pump as the ring drains.
  function ringPlayer() {
    class RingPlayer extends AudioWorkletProcessor {
      constructor(options) {
        super();
        const o = options.processorOptions;
        this.ring = new Int32Array(o.memory.buffer, o.ring, 4); // written, read, underruns, refillAt
        this.samples = new Float32Array(o.memory.buffer, o.samples, o.capacity * o.channels);
        this.mask = o.capacity - 1;
        this.channels = o.channels;
        this.playing = true;
        this.port.onmessage = () => (this.playing = false);
      }

      process(inputs, outputs) {
        const out = outputs[0];
        const frames = out[0].length;
        const ring = this.ring;
        const written = Atomics.load(ring, 0);
        const read = Atomics.load(ring, 1);
        const have = Math.max(0, Math.min(frames, (written - read) | 0));
        const step = this.channels;
        for (let c = 0; c < out.length; ++c) {
          const channel = out[c];
          const from = Math.min(c, step - 1);
          for (let i = 0; i < have; ++i) channel[i] = this.samples[((read + i) & this.mask) * step + from];
          channel.fill(0, have);
        }
        if (have < frames && written !== 0) Atomics.add(ring, 2, 1);
        const left = (written - read - have) | 0;
        Atomics.store(ring, 1, (read + have) | 0);
        if (left <= Atomics.load(ring, 3)) Atomics.notify(ring, 1);
        return this.playing;
      }
    }
    registerProcessor('volleytone-ring-player', RingPlayer);
  }

  // Made while the page's files download, once this script has started fetching them: making the
  // page's first AudioContext can take the browser tens of milliseconds, which would otherwise fall
  // between the download and the first frame. The game's main() waits for the player's module.
  setTimeout(() => {
    let context;
    try {
      // 0: the device's smallest buffer. The ring, not this buffer, is what a late mixer eats into.
      context = new AudioContext({ latencyHint: 0 });
    } catch (e) {
      return;
    }
    // A page may start sound only after a gesture: the context resumes at the first one.
    const gestures = ['touchstart', 'touchend', 'mousedown', 'pointerup', 'keydown'];
    const resume = () => context.state === 'suspended' && context.resume().catch(() => {});
    for (const type of gestures) window.addEventListener(type, resume, true);
    context.addEventListener('statechange', () => {
      if (context.state !== 'running') return;
      for (const type of gestures) window.removeEventListener(type, resume, true);
    });

    addRunDependency('volleytone-audio');
    const source = URL.createObjectURL(new Blob([`(${ringPlayer})();`], { type: 'text/javascript' }));
    context.audioWorklet
      .addModule(source)
      .then(() => {
        let node = null;
        Module.vtAudio = {
          context,
          // Plays the ring at {ring, samples, capacity, channels} (addresses in the wasm memory).
          start(ring) {
            node = new AudioWorkletNode(context, 'volleytone-ring-player', {
              numberOfInputs: 0,
              numberOfOutputs: 1,
              outputChannelCount: [ring.channels],
              processorOptions: { memory: wasmMemory, ...ring },
            });
            node.connect(context.destination);
            const counters = new Int32Array(wasmMemory.buffer, ring.ring, 4);
            // For measuring: frames queued now, and quanta found short so far.
            Module.vtAudio.ringState = () => ({
              queued: (Atomics.load(counters, 0) - Atomics.load(counters, 1)) | 0,
              underruns: Atomics.load(counters, 2),
            });
            return true;
          },
          stop() {
            if (node) node.port.postMessage('stop'), node.disconnect();
            node = null;
            delete Module.vtAudio;
            context.close().catch(() => {});
          },
        };
      })
      .catch((e) => {
        err(`[info] the page's sound player did not start (${e.message}): SDL's own browser audio plays`);
        context.close().catch(() => {});
      })
      .finally(() => {
        URL.revokeObjectURL(source);
        removeRunDependency('volleytone-audio');
      });
  }, 0);
})();
