#pragma once
// Scene builders: each creates its scene's objects in the world's active scene.
#include "engine/core/world.hpp"

namespace content {

// The first scene: the persistent root with GameMgr and Observer, and the scene singletons.
void BuildBootScene(engine::World& world);
// The first scene's screen framework: the canvas for views and dialogs, the loading screen, the
// event system and the managers (ViewMgr, DialogManager, LoadingSceneMgr, AdMgr), all surviving
// scene loads. Built before GameMgr, whose start-up uses them at once.
void BuildScreens(engine::World& world);

// The main scene, loaded once start-up has its tables.
inline constexpr const char* kMainScene = "1.Main";
void BuildMainScene(engine::World& world);

}  // namespace content
