// The game's calls into the page: HTTP through fetch(), the data folder's storage, vibration and
// the camera torch. Each runs on the page's own thread (`__proxy`), whichever thread calls it.
addToLibrary({
  // Fills the FetchState at `state` (sdk/common/http_client_fetch.cpp) and wakes the waiting worker.
  vt_fetch_start__proxy: 'async',
  vt_fetch_start: (state, urlPtr, typePtr, bodyPtr, bodyLength, maxBytes, keepPrefix, timeoutSeconds) => {
    const s = state >> 2;
    const url = UTF8ToString(urlPtr);
    const type = typePtr ? UTF8ToString(typePtr) : null;
    const body = type ? HEAPU8.slice(bodyPtr, bodyPtr + bodyLength) : null;
    const control = new AbortController();
    Module.vtFetches ??= new Map();
    Module.vtFetches.set(state, control);
    const timer = setTimeout(() => control.abort('timeout'), timeoutSeconds * 1000);
    const finish = (status, bytes, error, tooLong) => {
      clearTimeout(timer);
      Module.vtFetches.delete(state);
      if (bytes) {
        const p = _malloc(bytes.length || 1);
        HEAPU8.set(bytes, p);
        HEAP32[s + 4] = p;
        HEAP32[s + 5] = bytes.length;
      }
      if (error) {
        const n = lengthBytesUTF8(error) + 1;
        const p = _malloc(n);
        stringToUTF8(error, p, n);
        HEAP32[s + 6] = p;
      }
      HEAP32[s + 1] = status;
      HEAP32[s + 2] = tooLong ? 1 : 0;
      Atomics.store(HEAP32, s, 1);
      Atomics.notify(HEAP32, s);
    };
    (async () => {
      try {
        const init = { method: type ? 'POST' : 'GET', signal: control.signal, credentials: 'omit' };
        if (type) {
          init.headers = { 'Content-Type': type };
          init.body = body;
        }
        const answer = await fetch(url, init);
        const reader = answer.body.getReader();
        const chunks = [];
        let length = 0;
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          if (length + value.length > maxBytes) {
            control.abort('too long');
            if (!keepPrefix) {
              finish(0, null, `the answer is longer than ${maxBytes} bytes`, true);
              return;
            }
            // The first maxBytes are kept and the rest is not read; the status stands.
            chunks.push(value.subarray(0, maxBytes - length));
            length = maxBytes;
            break;
          }
          length += value.length;
          chunks.push(value);
        }
        const all = new Uint8Array(length);
        let at = 0;
        for (const c of chunks) {
          all.set(c, at);
          at += c.length;
        }
        finish(answer.status, all, null, false);
      } catch (e) {
        let why = `no answer: ${e.message}`;
        if (control.signal.aborted) {
          why = control.signal.reason === 'timeout' ? 'the transfer timed out' : 'the transfer was aborted';
        }
        finish(0, null, why, false);
      }
    })();
  },

  vt_fetch_abort__proxy: 'async',
  vt_fetch_abort: (state) => {
    Module.vtFetches?.get(state)?.abort('abort');
  },

  // The data folder on IndexedDB (web/browser_storage.hpp): mounted, then read in.
  vt_storage_mount__deps: ['$FS', '$IDBFS'],
  vt_storage_mount__proxy: 'sync',
  vt_storage_mount: (folderPtr) => {
    const folder = UTF8ToString(folderPtr);
    Module.vtStorage = null;
    try {
      FS.mkdirTree(folder);
      FS.mount(IDBFS, { autoPersist: true }, folder);
    } catch (e) {
      Module.vtStorage = `cannot mount the data folder: ${e}`;
      return;
    }
    FS.syncfs(true, (error) => {
      Module.vtStorage = error ? `the browser keeps no data for this page (${error})` : '';
    });
  },

  vt_storage_problem__deps: ['$stringToNewUTF8'],
  vt_storage_problem__proxy: 'sync',
  vt_storage_problem: () => (Module.vtStorage === null || Module.vtStorage === undefined ? 0 : stringToNewUTF8(Module.vtStorage)),

  // One buzz of `ms` milliseconds where the browser can vibrate; nothing (and no error) elsewhere.
  // Its dependencies are SDL's: its audio resumes the page's audio context on the first tap
  // through them, and the build leaves them out unless something names them.
  vt_vibrate__deps: ['$autoResumeAudioContext', '$dynCall'],
  vt_vibrate__proxy: 'async',
  vt_vibrate: (ms) => {
    try {
      if (typeof navigator !== 'undefined' && navigator.vibrate) navigator.vibrate(ms);
    } catch (e) {}
  },

  // The rear camera's torch, where the browser offers the constraint; otherwise nothing, quietly.
  vt_torch__proxy: 'async',
  vt_torch: (on) => {
    if (typeof Module.vtTorch === 'function') Module.vtTorch(!!on);
  },
});
