/*
 * Keeps a list of callbacks per phase and runs a phase's list in order.
 */
#include "engine/core/frame_systems.hpp"

#include "engine/core/guarded_step.hpp"

namespace engine {

void FrameSystems::Add(SystemPhase phase, std::function<void()> system) {
    // The phase's enum value is its index into systems_.
    systems_[static_cast<int>(phase)].push_back(std::move(system));
}

void FrameSystems::Run(SystemPhase phase) {
    auto& list = systems_[static_cast<int>(phase)];
    for (size_t i = 0; i < list.size(); ++i) RunLogged(list[i], "Engine system");
}

}  // namespace engine
