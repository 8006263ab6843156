#pragma once
// Worker threads for the outside services' stand-ins, and the moment their results reach the game.
//
// The services do their slow work (disk, network) on worker threads; what they hand back to the
// game always arrives on the main thread, at one of two kinds of moment:
//   Live   as soon as the worker is done: the result is posted to the world's main-thread queue and
//          runs at the start of a later frame. The frame never waits for a worker.
//   Fixed  at the first frame at least `latency` seconds of the engine's real clock after the work
//          was started; that frame waits for the worker if it is still busy. Headless runs use
//          this, so what the trace shows of a completion depends on the virtual clock only, never
//          on thread timing (a headless frame is virtual: nobody watches it wait).
//
// Error style: the work and its continuations report their outcome through what they capture;
// an exception escaping `work` is caught and handed on as the job's failure text.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {
class World;
}

namespace sdk {

enum class CompletionMode { Live, Fixed };

class Workers {
public:
    // Results go to `world` (which must outlive this object); call on the main thread.
    explicit Workers(engine::World& world, CompletionMode mode = CompletionMode::Live,
                     double fixedLatencySeconds = 0.1);
    // Waits for every worker to end; continuations not yet delivered are dropped.
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Runs `work` on a new worker thread, then `done(failure)` on the main thread (failure is empty
    // unless `work` threw). Callable from any thread.
    void Run(std::function<void()> work, std::function<void(const std::string& failure)> done);
    // Runs `work`, then `after`, both on the same worker thread. In Fixed mode `after` starts at the
    // fixed moment while the main thread waits for it, so whatever it starts is started at that
    // frame. Callable from any thread.
    void RunThenOnWorker(std::function<void()> work, std::function<void()> after);

    // Runs `call` on the main thread: at once when called there, else like PostToMainThread.
    void RunOnMainThread(std::function<void()> call);
    // Runs `call` on the main thread at the start of a later frame, unless this object is gone by
    // then. Callable from any thread.
    void PostToMainThread(std::function<void()> call);

    CompletionMode mode() const { return mode_; }
    // True once this object is being destroyed: long work should end soon.
    const std::atomic<bool>& stopping() const { return stopping_; }

private:
    struct Job {
        std::mutex mutex;
        std::condition_variable changed;
        bool workDone = false;
        bool released = false;
        bool finished = false;
        std::string failure;
    };

    // Starts `body` on a tracked thread.
    void Start(std::function<void()> body);
    // In Fixed mode, `call` after the latency, on the main thread.
    void AtFixedMoment(std::function<void()> call);

    engine::World& world_;
    CompletionMode mode_;
    double latency_;
    std::thread::id mainThread_;
    std::mutex threadsMutex_;
    std::list<std::thread> threads_;
    // Shared with delivered continuations so they can tell this object is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::atomic<bool> stopping_{false};
    std::list<std::shared_ptr<Job>> jobs_;
};

}  // namespace sdk
