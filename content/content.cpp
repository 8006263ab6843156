#include "content/content.hpp"

#include "content/scenes/scenes.hpp"

namespace content {

void RegisterTemplates() {}

void RegisterScenes(engine::World& world) {
    world.RegisterScene(kFirstScene, BuildBootScene);
}

}  // namespace content
