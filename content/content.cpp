#include "content/content.hpp"

#include "content/scenes/scenes.hpp"
#include "content/weapons/weapon_templates.hpp"

namespace content {

void RegisterTemplates() { RegisterWeaponTemplates(); }

void RegisterScenes(engine::World& world) {
    world.RegisterScene(kFirstScene, BuildBootScene);
}

}  // namespace content
