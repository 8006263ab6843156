// The moving parts of the guns as a player sees them: each shot throws the part back and brings it
// home inside the fire interval, with the shot's sound on the frame of the tap; a pistol's slide
// stays back on the last round until the magazine is full again; the pump and the bolt are worked
// after the shot with their own sound; every gun draws its picture as a frame and a moving layer.
#include <filesystem>
#include <string>

#include "engine/assets/asset_store.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/gameplay/gun_weapon.hpp"
#include "game/gameplay/weapon_action.hpp"
#include "tests/game/gameplay/weapon_scene.hpp"

namespace Varnexa::testing {
namespace {

class WeaponActionTest : public WeaponScene {
protected:
    GunWeapon* gun = nullptr;
    WeaponAction* action = nullptr;
    void Show(const char* slug) {
        gun = &Spawn<GunWeapon>((std::string("Weapons/") + slug).c_str());
        action = gun->gameObject().GetComponent<WeaponAction>();
        ASSERT_NE(action, nullptr) << slug;
        Frame();  // start
    }
    // How far the part is from home, as a share of its travel.
    float Out() const {
        engine::Vector3 p = action->_part->localPosition();
        float travel = action->_travel.Length();
        return travel > 0 ? p.Length() / travel : 0;
    }
};

TEST_F(WeaponActionTest, EachShotCyclesThePartInsideTheFireIntervalWithoutDelayingTheShot) {
    struct Case {
        const char* slug;
        const char* clip;  // heard as the part starts back; null: none of its own
        int startsBy;      // frames after the shot by which the part has moved
    } cases[] = {{"viper9", nullptr, 2},         {"ranger", nullptr, 3}, {"hornet", nullptr, 2},
                 {"talon", nullptr, 2},          {"anvil", nullptr, 2},  {"breacher", "rack_shotgun", 10},
                 {"longshot", "bolt_sniper", 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slug);
        trace.str("");
        Show(c.slug);
        const std::string shot = std::string("shot_") + c.slug;
        EXPECT_EQ(Out(), 0) << "home before the shot";
        Press();
        ASSERT_EQ(SoundFrames(shot).size(), 1u) << "the shot sounds on the frame of the press";
        const int64_t fired = SoundFrames(shot)[0];
        Release();
        // The single-shot interval: the next tap may fire after it.
        const int interval = static_cast<int>(gun->_singleCmd._timeNextFire * 60);
        float most = 0;
        int movedAt = -1;
        for (int f = 2; f <= interval; ++f) {
            Frame();
            if (Out() > 0.05f && movedAt < 0) movedAt = f;
            most = std::max(most, Out());
        }
        EXPECT_GE(movedAt, 0) << "the part never moved";
        EXPECT_LE(movedAt, c.startsBy);
        EXPECT_GT(most, 0.6f) << "it travels most of its way";
        EXPECT_EQ(Out(), 0) << "home again within the fire interval";
        if (c.clip) {
            auto racks = SoundFrames(c.clip);
            ASSERT_EQ(racks.size(), 1u);
            EXPECT_GT(racks[0], fired) << "worked after the shot, not before";
        }
        gun->gameObject().SetActive(false);
    }
}

TEST_F(WeaponActionTest, APistolSlideLocksBackOnTheLastRoundUntilTheRefill) {
    Show("viper9");
    gun->_NumberAmor = 2;
    gun->NumberBullet = 2;
    Tap();
    Frames(12);
    EXPECT_EQ(Out(), 0) << "a round left: the slide goes home";
    Tap();
    Frames(12);
    EXPECT_EQ(gun->NumberBullet, 0);
    EXPECT_NEAR(Out(), 1, 1e-4) << "empty: the slide stays back";
    Frames(30);
    EXPECT_NEAR(Out(), 1, 1e-4);
    Frames(30);  // a second after the last shot the magazine is full
    EXPECT_EQ(gun->NumberBullet, 2);
    EXPECT_EQ(Out(), 0);
}

TEST_F(WeaponActionTest, EveryGunDrawsItsFrameAndItsMovingPartAsLayersOfItsPicture) {
    for (const char* slug : {"viper9", "falcon45", "ranger", "marauder", "hornet", "wasp", "talon", "kestrel",
                             "breacher", "striker", "longshot", "anvil"}) {
        SCOPED_TRACE(slug);
        Show(slug);
        const std::string picture = std::string("Sprites/Weapons/") + slug + ".svg";
        EXPECT_EQ(gun->gameObject().GetComponent<engine::SpriteRenderer>()->sprite.Path(),
                  picture + "#still-parts");
        EXPECT_EQ(action->_part->GetComponent<engine::SpriteRenderer>()->sprite.Path(),
                  picture + "#moving-parts");
        EXPECT_TRUE(action->_part->activeSelf());
        // A picture drawn without the layers shows whole, and nothing moves over it.
        action->OnPicture(engine::PictureRef("Sprites/Weapons/frag.svg"));
        EXPECT_EQ(gun->gameObject().GetComponent<engine::SpriteRenderer>()->sprite.Path(),
                  "Sprites/Weapons/frag.svg");
        EXPECT_FALSE(action->_part->activeSelf());
        gun->gameObject().SetActive(false);
    }
}

// A skin is the gun in other colours: put on, it keeps the gun's moving part.
TEST_F(WeaponActionTest, EverySkinMovesLikeItsGun) {
    int skins = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(engine::AssetStore::Resolve("Sprites/Weapons"))) {
        const std::string name = entry.path().filename().string();
        const size_t mark = name.find("_skin");
        if (mark == std::string::npos) continue;
        SCOPED_TRACE(name);
        ++skins;
        Show(name.substr(0, mark).c_str());
        const std::string picture = "Sprites/Weapons/" + name;
        action->OnPicture(engine::PictureRef(picture));
        EXPECT_EQ(gun->gameObject().GetComponent<engine::SpriteRenderer>()->sprite.Path(),
                  picture + "#still-parts");
        EXPECT_EQ(action->_part->GetComponent<engine::SpriteRenderer>()->sprite.Path(),
                  picture + "#moving-parts");
        EXPECT_TRUE(action->_part->activeSelf());
        gun->gameObject().SetActive(false);
    }
    EXPECT_GT(skins, 0);
}

}  // namespace
}  // namespace Varnexa::testing
