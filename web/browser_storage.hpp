#pragma once
// The player's data folder in a browser page, on the origin's private file system (OPFS, through
// emscripten's WasmFS): each write and fsync there goes to the browser's storage before the call
// returns, so a store's durable commit means what it means on a desktop disk, and a tab that is
// killed keeps every write a store acknowledged. A page served from neither localhost nor HTTPS
// has no such storage: then the folder lives in memory and its data lasts until the page closes,
// which Problem() says.
#include <atomic>
#include <filesystem>
#include <string>

namespace web {

class BrowserStorage {
public:
    // Starts mounting `folder` (its parent must exist) on a thread of its own: the page's thread
    // cannot wait for the browser's storage, so it polls Ready() from its animation frames.
    explicit BrowserStorage(std::filesystem::path folder);
    BrowserStorage(const BrowserStorage&) = delete;
    BrowserStorage& operator=(const BrowserStorage&) = delete;

    // True once the mount is done, well or not.
    bool Ready() const { return ready_.load(); }
    // Why the folder is not durable; empty when it is (valid once Ready).
    const std::string& Problem() const { return problem_; }

private:
    std::filesystem::path folder_;
    std::string problem_;
    std::atomic<bool> ready_{false};
};

}  // namespace web
