#pragma once
// A play scene for weapon tests: the bus, GameMgr, the pool, a main camera with the kick, the
// weapon templates, a captured trace and input fed frame by frame at 60 frames per second.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content/weapons/weapon_templates.hpp"
#include "engine/assets/asset_store.hpp"
#include "engine/core/templates.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/render/camera.hpp"
#include "engine/trace/trace.hpp"
#include "game/core/observer.hpp"
#include "game/core/pooling_object.hpp"
#include "game/data/data_api_controller.hpp"
#include "game/data/data_trigger.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "game/flow/game_mgr.hpp"
#include "game/gameplay/camera_controller.hpp"

namespace Varnexa::testing {

class WeaponScene : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    engine::World world{engine::RunSetup()
                            .WithAssetRoot(std::string(VT_BINARY_DIR) + "/assets")
                            .WithSeed(7)
                            .WithScreen(1080, 1920)};
    engine::PrefsStore store = engine::PrefsStore::MemoryOnly();
    engine::UseScope<engine::PrefsStore> storeInUse = engine::Prefs::Use(&store);
    std::stringstream trace;
    Base::DesignPattern::Observer* bus = nullptr;
    engine::GameObject* gameController = nullptr;
    // On once the scene is set up, so the trace holds what the test does.
    std::optional<engine::UseScope<std::ostream>> traceInUse;

    void SetUp() override {
        content::RegisterWeaponTemplates();

        bus = &world.CreateObject("Observer").AddComponent<Base::DesignPattern::Observer>();
        world.CreateObject("DataAPIController").AddComponent<DataAPIController>().OnInit(nullptr);
        SetSettings(false, true, true, true);
        world.CreateObject("GameMgr").AddComponent<GameMgr>();
        world.CreateObject("PoolingObject").AddComponent<Base::DesignPattern::PoolingObject>();
        engine::GameObject& camera = world.CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.SetPosition({0, 0, -10});
        camera.AddComponent<engine::Camera>().orthographicSize = 5;
        gameController = &world.CreateObject("GameController");
        gameController->SetTag("GameController");
        auto& kick = camera.AddComponent<CameraController>();
        kick._gun = engine::Ref<engine::GameObject>(gameController);
        kick.posEffect = {-0.1f, 0.05f, 0};
        kick.eulerEffect = {0, 0, 4};
        traceInUse.emplace(engine::Trace::Use(&trace));
    }

    static void SetSettings(bool infinity, bool effect, bool flash, bool vibrate) {
        GameSettingMgr::_Infinity(infinity);
        GameSettingMgr::_Effect(effect);
        GameSettingMgr::_Flash(flash);
        GameSettingMgr::_Vibrate(vibrate);
    }

    // A copy of the weapon template at `path` under the GameController, shown.
    template <typename W>
    W& Spawn(const char* path) {
        engine::Ref<engine::GameObject> prefab = engine::Templates::Load(path);
        EXPECT_TRUE(prefab) << path;
        engine::GameObject& copy = world.Instantiate(*prefab, gameController);
        copy.SetLocalPosition({0, 0, 0});
        W* weapon = copy.GetComponent<W>();
        EXPECT_NE(weapon, nullptr) << path;
        return *weapon;
    }

    // One frame: input edges cleared, then stepped.
    void Frame() {
        engine::Input::BeginFrame();
        world.Step(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // A press at the screen centre on the next frame and a release on the frame after.
    void Tap(engine::Vector2 at = {540, 960}) {
        engine::Input::BeginFrame();
        engine::Input::PointerDown(at);
        world.Step(kFrame);
        engine::Input::BeginFrame();
        engine::Input::PointerUp(at);
        world.Step(kFrame);
    }
    void Press(engine::Vector2 at = {540, 960}) {
        engine::Input::BeginFrame();
        engine::Input::PointerDown(at);
        world.Step(kFrame);
    }
    void Release(engine::Vector2 at = {540, 960}) {
        engine::Input::BeginFrame();
        engine::Input::PointerUp(at);
        world.Step(kFrame);
    }

    // Every trace event named `event`, in order.
    std::vector<nlohmann::json> Events(const std::string& event) const {
        std::vector<nlohmann::json> out;
        std::istringstream lines(trace.str());
        for (std::string line; std::getline(lines, line);) {
            auto json = nlohmann::json::parse(line);
            if (json["event"] == event) out.push_back(json);
        }
        return out;
    }
    // Frames of the `sound` events of `clip`.
    std::vector<int64_t> SoundFrames(const std::string& clip) const {
        std::vector<int64_t> frames;
        for (const auto& e : Events("sound")) {
            if (e["clip"] == clip) frames.push_back(e["frame"].get<int64_t>());
        }
        return frames;
    }
    int64_t Now() const { return world.clock().frameCount; }
};

// Counts deliveries of one topic.
class TopicCounter {
public:
    TopicCounter(Base::DesignPattern::Observer& bus, const char* topic) : bus_(bus), topic_(topic) {
        bus_.AddObserver(topic_, Base::DesignPattern::Observer::CallBackObsever::Of(this, &TopicCounter::On));
    }
    ~TopicCounter() {
        bus_.RemoveObserver(topic_,
                            Base::DesignPattern::Observer::CallBackObsever::Of(this, &TopicCounter::On));
    }
    int count = 0;

private:
    void On(Base::DesignPattern::ObserverParam*) { ++count; }
    Base::DesignPattern::Observer& bus_;
    const char* topic_;
};

}  // namespace Varnexa::testing
