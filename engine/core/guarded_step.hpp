#pragma once
// Calls into code the engine does not own (a component's step, a timer, a system) go through
// these, so an exception thrown there is logged at error level and the frame goes on.
#include <functional>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

// Logs the exception being handled as the failure of `c`'s `step`; only inside a catch block.
void LogStepFailure(const Component& c, const char* step);

// Runs `f`, a call into `c` for its `step` ("Update", "OnEnable", ...); a failure is logged as
// "<Type>.<step> on '<path>' failed: <what>". Small enough to inline into the frame loop's walks.
template <typename F>
void GuardStep(Component& c, const char* step, F&& f) {
    try {
        f();
    } catch (...) {
        LogStepFailure(c, step);
    }
}

// Runs `call`; a failure is logged as "<what> failed: <reason>".
void RunLogged(const std::function<void()>& call, const char* what);

}  // namespace engine
