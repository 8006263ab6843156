#pragma once
// The app's authored content: scenes and templates, registered with the engine by name and path.
// Content is what an editor would have authored, written as builder code on the game's classes.
//
// Errors: a mistake in content is a programmer error. A builder assumes the templates, components
// and assets it names exist; one that does not throws (from the engine) or is logged at error
// level when that template or scene is first built, so the scenario suite finds it before a
// player could. Nothing here reads outside input.
#include "engine/core/world.hpp"

namespace content {

// The scene the app opens first: it carries the persistent root (GameMgr, Observer, the managers).
inline constexpr const char* kFirstScene = "0.Boot";
// The asset folder of the weapon table; start-up cannot finish without the table in it.
inline constexpr const char* kConfigFolder = "Config";
inline constexpr const char* kWeaponTable = "Config/ConfigMiniGame";

// Registers every template of the app with the engine's template registry (idempotent).
void RegisterTemplates();
// Registers every scene of the app with `world`.
void RegisterScenes(engine::World& world);

}  // namespace content
