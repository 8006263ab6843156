#include "web/browser_storage.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/threading.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/trace/trace.hpp"

// From web/volleytone_lib.js, on the page's thread.
extern "C" void vt_storage_mount(const char* folder, std::atomic<int32_t>* settled,
                                 std::atomic<int32_t>* durable);
extern "C" char* vt_storage_problem();  // null while reading in; "" when kept; malloc'd
// Starts committing the folder's changes; returns the commit whose completion makes the folder as
// it is now durable (0: it already is).
extern "C" int vt_storage_commit(int fromPageThread);

namespace web {
namespace {

// The storage worker writes here (web/volleytone_lib.js): the last commit IndexedDB answered, and
// the last one it completed. Commits are answered in order.
std::atomic<int32_t> settled{0};
std::atomic<int32_t> durable{0};

constexpr auto kAnswerDeadline = std::chrono::seconds(10);

// True once IndexedDB has completed `commit` or a later one (a later commit carries the changes of
// every one before that IndexedDB has not confirmed).
bool WaitUntilStored(int32_t commit) {
    auto deadline = std::chrono::steady_clock::now() + kAnswerDeadline;
    for (;;) {
        int32_t answered = settled.load();
        if (answered >= commit) return durable.load() >= commit;
        if (std::chrono::steady_clock::now() > deadline) return false;
        emscripten_futex_wait(&settled, static_cast<uint32_t>(answered), 100);
    }
}

}  // namespace

// The POSIX calls, with the folder's sync committing the folder to the browser's storage.
class BrowserStorage::CommittingFileSystem : public engine::PrefsFileSystem {
public:
    int Fsync(int fd) override {
        struct stat status {};
        if (::fstat(fd, &status) != 0) return -1;
        // A file's bytes are in memory when written; the folder's sync commits them all together.
        // A file appended to in place (an event queue's) is never followed by a folder sync, so
        // its own sync commits; one written whole is committed by the folder's after its rename.
        if (!S_ISDIR(status.st_mode) && (::fcntl(fd, F_GETFL) & O_APPEND) == 0) return 0;
        bool pageThread = emscripten_is_main_runtime_thread();
        int32_t commit = vt_storage_commit(pageThread ? 1 : 0);
        // The page's thread never waits: the commit is acknowledged by a `stored` event.
        if (pageThread || commit == 0 || WaitUntilStored(commit)) return 0;
        errno = EIO;
        return -1;
    }
};

BrowserStorage::BrowserStorage(const std::filesystem::path& folder)
    : fs_(std::make_unique<CommittingFileSystem>()) {
    vt_storage_mount(folder.c_str(), &settled, &durable);
}

BrowserStorage::~BrowserStorage() = default;

bool BrowserStorage::Ready() {
    char* problem = vt_storage_problem();
    bool ready = problem != nullptr;
    if (ready && !*problem && !fsInUse_) fsInUse_.emplace(engine::PrefsFileSystem::UseAsDefault(fs_.get()));
    std::free(problem);
    return ready;
}

std::string BrowserStorage::Problem() const {
    char* text = vt_storage_problem();
    std::string problem = text ? text : "";
    std::free(text);
    return problem;
}

}  // namespace web

// Called by the page's storage code on the page's thread, between frames.
extern "C" {

// The page's first `commits` commits are in the browser's storage.
EMSCRIPTEN_KEEPALIVE void vt_storage_stored(int commits) {
    if (engine::Trace::On()) engine::Trace::Event("stored").Field("commits", static_cast<int64_t>(commits));
}

// IndexedDB refused a commit (`why`, malloc'd); the next commit carries its changes again.
EMSCRIPTEN_KEEPALIVE void vt_storage_refused(char* why) {
    engine::Log::Error(std::string("browser storage: a commit of the data folder failed (") + why +
                       "); the next one carries its changes again");
    std::free(why);
}
}
