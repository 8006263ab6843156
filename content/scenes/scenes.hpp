#pragma once
// Scene builders: each creates its scene's objects in the world's active scene.
#include "engine/core/world.hpp"

namespace content {

// The first scene: the persistent root with GameMgr and Observer, and the scene singletons.
void BuildBootScene(engine::World& world);

}  // namespace content
