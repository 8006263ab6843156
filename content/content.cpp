/*
 * Hands the engine the builder functions of the app's dialogs, views, weapons and two scenes,
 * keyed by path or name, without building anything itself.
 */
#include "content/content.hpp"

#include "content/dialogs/dialogs.hpp"
#include "content/scenes/scenes.hpp"
#include "content/views/views.hpp"
#include "content/weapons/weapon_templates.hpp"

namespace content {

void RegisterTemplates() {
    RegisterWeaponTemplates();
    RegisterViewTemplates();
    RegisterDialogTemplates();
}

void RegisterScenes(engine::World& world) {
    world.RegisterScene(kFirstScene, BuildBootScene);
    world.RegisterScene(kMainScene, BuildMainScene);
}

}  // namespace content
