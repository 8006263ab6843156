/*
 * Runs work on a thread of its own and brings the outcome back to the world's main thread. Live
 * mode posts it when the work ends; Fixed mode pairs a main-thread timer with the worker through a
 * shared `Job`, whose flags let either side arrive first. Posted and timed calls check `alive_`
 * before running; the destructor clears it, wakes waiting workers and joins them.
 */
#include "sdk/common/workers.hpp"

#include <exception>
#include <utility>

#include "engine/core/world.hpp"

namespace sdk {

namespace {
std::string FailureOf(const std::function<void()>& work) {
    try {
        work();
        return {};
    } catch (const std::exception& e) {
        // An empty string means success, so an exception without text is given one.
        return e.what()[0] ? e.what() : "unknown failure";
    } catch (...) {
        return "unknown failure";
    }
}
}  // namespace

Workers::Workers(engine::World& world, CompletionMode mode, double fixedLatencySeconds)
    : world_(world), mode_(mode), latency_(fixedLatencySeconds), mainThread_(std::this_thread::get_id()) {}

Workers::~Workers() {
    *alive_ = false;
    std::list<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(threadsMutex_);
        stopping_ = true;
        for (auto& job : jobs_) {
            // Locking after `stopping_` is set means a worker is either asleep and gets the wake,
            // or has yet to test its condition and sees the flag.
            std::lock_guard<std::mutex> jobLock(job->mutex);
            job->changed.notify_all();
        }
        threads.swap(threads_);
    }
    // Joined without `threadsMutex_`, since a worker still running may call `Start`, which needs
    // it.
    for (std::thread& t : threads) t.join();
}

void Workers::Start(std::function<void()> body) {
    std::lock_guard<std::mutex> lock(threadsMutex_);
    if (stopping_) return;
    threads_.emplace_back(std::move(body));
}

void Workers::RunOnMainThread(std::function<void()> call) {
    if (std::this_thread::get_id() == mainThread_) {
        call();
        return;
    }
    PostToMainThread(std::move(call));
}

void Workers::PostToMainThread(std::function<void()> call) {
    std::weak_ptr<bool> alive = alive_;
    world_.PostToMainThread([alive, call = std::move(call)] {
        if (auto a = alive.lock(); a && *a) call();
    });
}

void Workers::AtFixedMoment(std::function<void()> call) {
    std::weak_ptr<bool> alive = alive_;
    RunOnMainThread([this, alive, call = std::move(call)]() mutable {
        // The timer is set on the main thread, so for a call from a worker the latency counts from
        // when the posted call runs.
        world_.AfterRealtime(latency_, [alive, call = std::move(call)] {
            if (auto a = alive.lock(); a && *a) call();
        });
    });
}

void Workers::Run(std::function<void()> work, std::function<void(const std::string&)> done) {
    auto job = std::make_shared<Job>();
    {
        std::lock_guard<std::mutex> lock(threadsMutex_);
        if (stopping_) return;
        jobs_.push_back(job);
    }
    std::weak_ptr<bool> alive = alive_;
    if (mode_ == CompletionMode::Live) {
        Start([this, job, alive, work = std::move(work), done = std::move(done)]() mutable {
            std::string failure = FailureOf(work);
            world_.PostToMainThread([alive, failure, done = std::move(done)] {
                if (auto a = alive.lock(); a && *a) done(failure);
            });
        });
        return;
    }
    Start([job, work = std::move(work)] {
        std::string failure = FailureOf(work);
        std::lock_guard<std::mutex> lock(job->mutex);
        job->failure = std::move(failure);
        job->workDone = true;
        job->changed.notify_all();
    });
    AtFixedMoment([job, done = std::move(done)] {
        std::string failure;
        {
            std::unique_lock<std::mutex> lock(job->mutex);
            // Work already done passes straight through; otherwise the main thread sleeps here.
            // `FailureOf` catches what the work throws, so `workDone` is set either way.
            job->changed.wait(lock, [&] { return job->workDone; });
            failure = job->failure;
        }
        done(failure);
    });
}

void Workers::RunThenOnWorker(std::function<void()> work, std::function<void()> after) {
    if (mode_ == CompletionMode::Live) {
        Start([work = std::move(work), after = std::move(after)] {
            // `after` runs even when `work` threw; the wrapper keeps the exception from ending the
            // program, and its text is dropped.
            FailureOf(work);
            FailureOf(after);
        });
        return;
    }
    auto job = std::make_shared<Job>();
    {
        std::lock_guard<std::mutex> lock(threadsMutex_);
        if (stopping_) return;
        jobs_.push_back(job);
    }
    Start([this, job, work = std::move(work), after = std::move(after)] {
        FailureOf(work);
        {
            std::unique_lock<std::mutex> lock(job->mutex);
            job->changed.wait(lock, [&] { return job->released || stopping_; });
            // Woken by the destructor before the fixed moment came, so `after` is dropped.
            if (!job->released) return;
        }
        FailureOf(after);
        std::lock_guard<std::mutex> lock(job->mutex);
        job->finished = true;
        job->changed.notify_all();
    });
    AtFixedMoment([job] {
        std::unique_lock<std::mutex> lock(job->mutex);
        job->released = true;
        job->changed.notify_all();
        // Waiting gives up the mutex so the worker can go on. `after` must not itself wait for the
        // main thread, which is held here until `finished` is set.
        job->changed.wait(lock, [&] { return job->finished; });
    });
}

}  // namespace sdk
