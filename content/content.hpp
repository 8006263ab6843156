#pragma once
// The app's authored content: scenes and templates, registered with the engine by name and path.
#include "engine/core/world.hpp"

namespace content {

// The scene the app opens first: it carries the persistent root (GameMgr, Observer, the managers).
inline constexpr const char* kFirstScene = "0.Boot";

// Registers every template of the app with the engine's template registry (idempotent).
void RegisterTemplates();
// Registers every scene of the app with `world`.
void RegisterScenes(engine::World& world);

}  // namespace content
