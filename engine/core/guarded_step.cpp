/*
 * Turns exceptions from guarded calls into error log lines, with the exception's own message when
 * it derives from std::exception and a fixed text otherwise.
 */
#include "engine/core/guarded_step.hpp"

#include <exception>

#include "engine/core/log.hpp"

namespace engine {

void LogStepFailure(const Component& c, const char* step) {
    try {
        // Rethrows the exception being handled so its type can be matched here; with none in
        // flight, this ends in std::terminate.
        throw;
    } catch (const std::exception& e) {
        Log::Error(c.TypeName() + "." + step + " on '" + c.gameObject().Path() + "' failed: " + e.what());
    } catch (...) {
        Log::Error(c.TypeName() + "." + step + " on '" + c.gameObject().Path() +
                   "' failed with an unknown error");
    }
}

void RunLogged(const std::function<void()>& call, const char* what) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " failed with an unknown error");
    }
}

}  // namespace engine
