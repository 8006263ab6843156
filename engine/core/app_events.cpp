/*
 * Passes focus changes and quit to the components, each handler run through GuardStep, and keeps
 * the resulting flags.
 */
#include "engine/core/app_events.hpp"

#include "engine/core/guarded_step.hpp"
#include "engine/trace/trace.hpp"

namespace engine {

void AppEvents::ReportFocus(bool focused, const std::vector<Component*>& components) {
    if (Trace::On()) Trace::Event("focus").Field("focused", focused);
    focused_ = focused;
    // Indexing against the current size keeps the loop valid if a handler makes the vector grow.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (!c->destroyQueued_ && c->enableApplied_)
            GuardStep(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
    }
}

void AppEvents::Quit(const std::vector<Component*>& components) {
    if (quitDone_) return;
    // Set before the handlers run, so one that calls Quit again returns at once.
    quitDone_ = true;
    quitRequested_ = true;
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (!c->destroyQueued_ && c->awoken_)
            GuardStep(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    }
    if (Trace::On()) Trace::Event("quit");
}

}  // namespace engine
