/*
 * Passes a write's result through and, on failure, logs a warning, remembering the names already
 * reported in the run's context.
 */
#include "game/data/refused_writes.hpp"

#include <functional>
#include <set>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/run_context.hpp"
#include "engine/prefs/prefs.hpp"

namespace Varnexa {

namespace {
// What this run has already said could not be stored.
struct ReportedThisRun {
    std::set<std::string, std::less<>> what;
};
}  // namespace

bool RefusedWrites::Report(bool stored, std::string_view what) {
    if (stored) return true;
    // With no run there is nowhere to remember names, so each refusal goes on to the warning.
    // Within one run, "NumberChangeGun" refused three times returns false three times but is
    // logged once.
    if (engine::RunContext* run = engine::RunContext::Current()) {
        auto& reported = run->Get<ReportedThisRun>().what;
        if (reported.find(what) != reported.end()) return false;
        reported.emplace(what);
    }
    const engine::PrefsStore& store = engine::Prefs::Store();
    std::string where = store.Persistent() ? std::string("\"").append(store.FilePath().string()).append("\"")
                                           : std::string("the memory-only store");
    engine::Log::Warning("settings: \"" + std::string(what) + "\" could not be stored in " + where +
                         " (see the error above); play goes on, and this run says so only once");
    return false;
}

}  // namespace Varnexa
