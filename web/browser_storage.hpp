#pragma once
// The player's data folder in a browser page: a folder of the page's own (in-memory) file system,
// read in from the browser's IndexedDB before the game starts and committed back to it whenever a
// store syncs the folder (the last step of every durable write, engine/prefs/durable_file.hpp).
//
// What a durable commit means here. The folder sync (or the sync of a file opened for appending,
// which no folder sync follows) takes the folder's changes since the last commit IndexedDB
// confirmed (whole files, deletions included) and hands them to a worker of the page, which
// writes them in one IndexedDB transaction with strict durability. So IndexedDB holds
// the folder as it was at one commit or another, never a mix of two.
//  - A store on a worker thread (the event queues) waits in its sync until that transaction is
//    complete: its write returns once the browser's storage holds it, as on a desktop disk after
//    fsync. A refused transaction, or no answer within 10 s, fails the sync (EIO), so the write
//    reports failure like a failed fsync.
//  - The page's own thread draws the game's frames and never waits for the browser's storage: its
//    sync returns at once, and the page acknowledges its commits in order with a trace event
//    {"event":"stored","commits":n} once the browser's storage holds the first n of them. A tab
//    killed after the event keeps those commits; one killed before keeps an earlier one. A refused
//    transaction is logged as an error; the next commit carries its changes again.
//
// A browser that refuses IndexedDB (a private window in some browsers) leaves the folder in
// memory: its data lasts until the page closes, which Problem() says, and syncs commit nothing.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/use_scope.hpp"
#include "engine/prefs/prefs_file_system.hpp"

namespace web {

class BrowserStorage {
public:
    // Mounts `folder` (its parent must exist) and starts reading it in from IndexedDB: the page's
    // thread cannot wait for the browser's storage, so it polls Ready() from its animation frames.
    explicit BrowserStorage(const std::filesystem::path& folder);
    ~BrowserStorage();
    BrowserStorage(const BrowserStorage&) = delete;
    BrowserStorage& operator=(const BrowserStorage&) = delete;

    // True once the folder has been read in, well or not. Once it is read in well, the stores
    // opened from then on commit through this storage.
    bool Ready();
    // Why the folder is not kept; empty when it is (valid once Ready).
    std::string Problem() const;

private:
    class CommittingFileSystem;
    std::unique_ptr<CommittingFileSystem> fs_;
    std::optional<engine::UseScope<engine::PrefsFileSystem>> fsInUse_;
};

}  // namespace web
