#include "content/scenes/scenes.hpp"
#include "game/design_pattern/observer.hpp"
#include "game/manager/game_mgr.hpp"

namespace content {

void BuildBootScene(engine::World& world) {
    // The bus comes first: GameMgr's start-up may already publish.
    engine::GameObject& observer = world.CreateObject("Observer");
    observer.AddComponent<Varnexa::Base::DesignPattern::Observer>();

    // The screens and their managers, before GameMgr: its start-up switches to the first view.
    BuildScreens(world);

    engine::GameObject& root = world.CreateObject("GameMgr");
    root.AddComponent<Varnexa::GameMgr>();
}

}  // namespace content
