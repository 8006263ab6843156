#pragma once
// The player's data folder in a browser page: the browser's IndexedDB through emscripten's IDBFS,
// read into the page's file system before the game starts and written back by itself after every
// change (IDBFS's autoPersist: a file closed, renamed or removed starts a write to IndexedDB).
//
// What a durable commit means here: a store's write returns once the page's own file system holds
// it, and IndexedDB holds it a few milliseconds later, when the write-back that the commit's rename
// started has finished. A tab killed in between keeps the commit before it, never a mix of the
// two (the write-back is one IndexedDB transaction of whole files). fsync cannot wait for
// IndexedDB on the page's thread, so on the web it promises no more than that.
//
// A browser that refuses IndexedDB (a private window in some browsers) leaves the folder in
// memory: its data lasts until the page closes, which Problem() says.
#include <filesystem>
#include <string>

namespace web {

class BrowserStorage {
public:
    // Mounts `folder` (its parent must exist) and starts reading it in from IndexedDB: the page's
    // thread cannot wait for the browser's storage, so it polls Ready() from its animation frames.
    explicit BrowserStorage(const std::filesystem::path& folder);
    BrowserStorage(const BrowserStorage&) = delete;
    BrowserStorage& operator=(const BrowserStorage&) = delete;

    // True once the folder has been read in, well or not.
    bool Ready() const;
    // Why the folder is not kept; empty when it is (valid once Ready).
    std::string Problem() const;
};

}  // namespace web
