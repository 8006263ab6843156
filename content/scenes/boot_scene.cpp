#include "content/content.hpp"
#include "content/scenes/scenes.hpp"
#include "engine/audio/audio_clip.hpp"
#include "game/analytics/adjust_tokens.hpp"
#include "game/analytics/analytics_mgr.hpp"
#include "game/core/observer.hpp"
#include "game/data/data_api_controller.hpp"
#include "game/flow/game_mgr.hpp"
#include "game/sound/sound_mgr.hpp"
#include "game/tables/config_mgr.hpp"
#include "sdk/attribution/attribution_starter.hpp"

namespace content {

void BuildBootScene(engine::World& world) {
    // The bus comes first: GameMgr's start-up may already publish.
    engine::GameObject& observer = world.CreateObject("Observer");
    observer.AddComponent<Varnexa::Base::DesignPattern::Observer>();

    // The settings API: GameMgr's start-up loads the stored tree through it, and every later scene
    // reads the settings through it, so it survives scene loads.
    engine::GameObject& data = world.CreateObject("DataAPIController");
    data.AddComponent<Varnexa::DataAPIController>();
    world.DontDestroyOnLoad(data);

    // The weapon table, loaded by GameMgr's start-up from the built assets.
    engine::GameObject& config = world.CreateObject("ConfigMgr");
    config.AddComponent<Varnexa::ConfigMgr>().directory = content::kConfigFolder;
    world.DontDestroyOnLoad(config);

    // One-shot sounds of the whole app (button clicks, the weapons' own sources aside).
    engine::GameObject& sound = world.CreateObject("SoundMgr");
    sound.AddComponent<Varnexa::SoundMgr>()._audio_ButtonsClick =
        engine::AudioClip::Load("Sounds/button_click.wav");
    world.DontDestroyOnLoad(sound);

    // The attribution service starts itself with the app's token from the build's configuration.
    engine::GameObject& attribution = world.CreateObject("AttributionSdk");
    attribution.AddComponent<sdk::AttributionStarter>().appToken = Varnexa::AdjustTokens::Load().AppToken;
    world.DontDestroyOnLoad(attribution);

    // Analytics outlives the first scene: weapon openings and ad revenue come from every screen.
    engine::GameObject& analytics = world.CreateObject("AnalyticsMgr");
    using AnalyticType = Varnexa::AnalyticsMgr::AnalyticType;
    analytics.AddComponent<Varnexa::AnalyticsMgr>()._typeAnalytics = {
        AnalyticType::Firebase, AnalyticType::Adjust, AnalyticType::Engine};
    world.DontDestroyOnLoad(analytics);

    // The screens and their managers, before GameMgr: its start-up switches to the first view.
    BuildScreens(world);

    engine::GameObject& root = world.CreateObject("GameMgr");
    root.AddComponent<Varnexa::GameMgr>();
}

}  // namespace content
