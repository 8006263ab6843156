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

  // The data folder on IndexedDB (web/browser_storage.hpp): mounted, read in, then committed back
  // by a worker of its own whenever a store syncs the folder. The database keeps IDBFS's form (one
  // entry per path: timestamp, mode, contents), so folders stored by earlier builds read in.
  vt_storage_mount__deps: ['$FS', '$IDBFS', '$MEMFS', '$PATH', '$stringToNewUTF8'],
  vt_storage_mount__proxy: 'sync',
  vt_storage_mount: (folderPtr, settledPtr, durablePtr) => {
    const folder = UTF8ToString(folderPtr);
    Module.vtStorage = null;
    let mount;
    try {
      FS.mkdirTree(folder);
      mount = FS.mount(IDBFS, {}, folder).mount;
    } catch (e) {
      Module.vtStorage = `cannot mount the data folder: ${e}`;
      return;
    }
    // Every write or truncation gives the file a new version, so a commit takes only what changed.
    const file = MEMFS.ops_table.file;
    const write = file.stream.write;
    file.stream.write = (stream, ...rest) => {
      stream.node.vtVersion = (stream.node.vtVersion || 0) + 1;
      return write(stream, ...rest);
    };
    const setattr = file.node.setattr;
    file.node.setattr = (node, attr) => {
      if (attr.size !== undefined) node.vtVersion = (node.vtVersion || 0) + 1;
      return setattr(node, attr);
    };
    const store = {
      folder,
      worker: null,
      requested: 0, // the last commit handed to the worker
      confirmed: new Map(), // path -> [node, version] as IndexedDB holds it
      pending: new Map(), // commit -> what it writes, applied to `confirmed` once it completes
      pageRequested: 0, // the page thread's commits so far
      pageWaiting: [], // [page commit, commit] not yet stored
      pageStored: 0,
    };
    const nodes = () => {
      const found = new Map();
      const folders = [folder];
      while (folders.length) {
        const dir = folders.pop();
        for (const name of FS.readdir(dir)) {
          if (name === '.' || name === '..') continue;
          const path = PATH.join2(dir, name);
          const node = FS.lookupPath(path).node;
          found.set(path, node);
          if (FS.isDir(node.mode)) folders.push(path);
        }
      }
      return found;
    };
    store.nodes = nodes;
    FS.syncfs(true, (error) => {
      if (error) {
        Module.vtStorage = `the browser keeps no data for this page (${error})`;
        return;
      }
      for (const [path, node] of nodes()) store.confirmed.set(path, [node, node.vtVersion || 0]);
      const worker = new Worker(URL.createObjectURL(new Blob([`(${storageWorker})()`], { type: 'text/javascript' })));
      worker.postMessage({ name: mount.mountpoint, memory: wasmMemory, settled: settledPtr, durable: durablePtr });
      worker.onmessage = (e) => {
        const { commit, ok, why } = e.data;
        const done = store.pending.get(commit);
        store.pending.delete(commit);
        if (!ok) {
          store.tell(() => Module._vt_storage_refused(stringToNewUTF8(why)));
          return;
        }
        for (const [path, node, version] of done.puts) store.confirmed.set(path, [node, version]);
        for (const path of done.deletes) store.confirmed.delete(path);
        let stored = store.pageStored;
        while (store.pageWaiting.length && store.pageWaiting[0][1] <= commit) stored = store.pageWaiting.shift()[0];
        store.report(stored);
      };
      store.worker = worker;
      Module.vtStorage = '';
    });
    // Tells the game, unless its run is over (a commit may be answered after the page's game ended).
    store.tell = (call) => {
      try {
        call();
      } catch (e) {}
    };
    store.report = (stored) => {
      if (stored <= store.pageStored) return;
      store.pageStored = stored;
      store.tell(() => Module._vt_storage_stored(stored));
    };
    Module.vtStore = store;

    // The worker: one IndexedDB transaction per commit, in order, each answered in the shared
    // counters the committing threads wait on and to the page.
    function storageWorker() {
      let heap, settledAt, durableAt, db;
      let queue = Promise.resolve();
      const answer = (commit, ok, why) => {
        const view = new Int32Array(heap.buffer);
        if (ok) Atomics.store(view, durableAt, commit);
        Atomics.store(view, settledAt, commit);
        Atomics.notify(view, settledAt);
        postMessage({ commit, ok, why });
      };
      const write = (m) =>
        new Promise((resolve) => {
          const finish = (ok, why) => {
            answer(m.commit, ok, why);
            resolve();
          };
          try {
            const t = db.transaction(['FILE_DATA'], 'readwrite', { durability: 'strict' });
            const files = t.objectStore('FILE_DATA');
            for (const [path, entry] of m.puts) files.put(entry, path);
            for (const path of m.deletes) files.delete(path);
            t.oncomplete = () => finish(true);
            t.onabort = () => finish(false, String(t.error || 'aborted'));
          } catch (e) {
            finish(false, String(e));
          }
        });
      onmessage = (e) => {
        const m = e.data;
        if (m.memory) {
          heap = m.memory;
          settledAt = m.settled >> 2;
          durableAt = m.durable >> 2;
          db = new Promise((resolve, reject) => {
            const request = indexedDB.open(m.name, 21);
            request.onsuccess = () => resolve(request.result);
            request.onerror = () => reject(request.error);
          });
          queue = db.then((opened) => {
            db = opened;
          });
          return;
        }
        queue = queue.then(
          () => write(m),
          (e) => answer(m.commit, false, `cannot open IndexedDB: ${e}`),
        );
      };
    }
  },

  vt_storage_problem__deps: ['$stringToNewUTF8'],
  vt_storage_problem__proxy: 'sync',
  vt_storage_problem: () => (Module.vtStorage === null || Module.vtStorage === undefined ? 0 : stringToNewUTF8(Module.vtStorage)),

  // Hands the folder's changes since what IndexedDB confirmed to the worker (web/browser_storage.hpp).
  vt_storage_commit__deps: ['$FS', '$MEMFS'],
  vt_storage_commit__proxy: 'sync',
  vt_storage_commit: (fromPageThread) => {
    const store = Module.vtStore;
    if (!store || !store.worker) return 0;
    const now = store.nodes();
    const puts = [];
    const entries = [];
    for (const [path, node] of now) {
      const version = node.vtVersion || 0;
      const held = store.confirmed.get(path);
      if (held && held[0] === node && held[1] === version) continue;
      puts.push([path, node, version]);
      const entry = { timestamp: new Date(node.timestamp), mode: node.mode };
      if (FS.isFile(node.mode)) entry.contents = MEMFS.getFileDataAsTypedArray(node).slice();
      entries.push([path, entry]);
    }
    const deletes = [...store.confirmed.keys()].filter((path) => !now.has(path));
    let commit = 0;
    if (puts.length || deletes.length) {
      commit = ++store.requested;
      store.pending.set(commit, { puts, deletes });
      store.worker.postMessage({ commit, puts: entries, deletes });
    } else if (store.pending.size) {
      commit = store.requested;
    }
    if (fromPageThread) {
      const page = ++store.pageRequested;
      if (commit) {
        store.pageWaiting.push([page, commit]);
      } else {
        // The folder as it is is stored already, and with it every commit before.
        store.pageWaiting.length = 0;
        queueMicrotask(() => store.report(page));
      }
    }
    return commit;
  },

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
