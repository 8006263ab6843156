/*
 * Runs callbacks after a delay on one of two clocks: a coroutine on this component for scaled game
 * time, or a world timer for real time. The timer path reports its outcome through an
 * engine::Task, and the fire-and-forget variant adds a continuation that logs a failure. Instance
 * finds the component these calls are made on.
 */
#include "game/core/delayed_actions.hpp"

#include <exception>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"

namespace Varnexa {

namespace {
engine::Ref<DelayedActions> cached;
}

DelayedActions* DelayedActions::Instance() {
    if (DelayedActions* live = cached.Get()) return live;
    // Reached when nothing is cached or the cached component is destroyed. A search that finds
    // nothing stores null, so the next call searches again.
    cached = engine::Ref<DelayedActions>(
        engine::World::HasCurrent() ? engine::World::Current().FindObjectOfType<DelayedActions>() : nullptr);
    return cached.Get();
}

void DelayedActions::OnDeLayActionWithCoroutine(float time, Action callback) {
    StartCoroutine(DelayActionWithCoroutine(time, std::move(callback)));
}

engine::Routine DelayedActions::DelayActionWithCoroutine(float time, Action callback) {
    co_await engine::WaitForSeconds(time);
    if (callback) callback();
}

engine::Task DelayedActions::TaskDelayAction(float timeDelay, Action actionCallBack) {
    engine::Task task;
    // A timer of the engine's real clock stands in for a sleeping worker: it runs on the main
    // thread at a moment fixed by the frame clock, so headless runs stay deterministic.
    gameObject().world().AfterRealtime(timeDelay, [task, actionCallBack = std::move(actionCallBack)] {
        // Complete is reached only if the callback returns normally, and an empty callback still
        // completes the task after the delay.
        try {
            if (actionCallBack) actionCallBack();
            task.Complete();
        } catch (...) {
            task.Fail(std::current_exception());
        }
    });
    return task;
}

void DelayedActions::OnDelayActionWithAsync(float timeDelay, Action callBack) {
    TaskDelayAction(timeDelay, std::move(callBack)).ContinueWith([](const engine::Task& task) {
        if (!task.IsFaulted()) return;
        try {
            // Rethrowing is how the stored exception_ptr gives its message back.
            std::rethrow_exception(task.Exception());
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Delayed action failed: ") + e.what());
        } catch (...) {
            engine::Log::Error("Delayed action failed with an unknown error");
        }
    });
}

}  // namespace Varnexa
