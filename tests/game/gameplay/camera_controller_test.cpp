// The camera kick of a shot: out to the kicked pose, back to rest, and a new shot restarting it
// cleanly from wherever the gun is.
#include "game/gameplay/camera_controller.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/quaternion.hpp"
#include "tests/game/gameplay/weapon_scene.hpp"

namespace Varnexa::testing {
namespace {

class CameraKickTest : public WeaponScene {
protected:
    CameraController* kick = nullptr;
    engine::GameObject* gun = nullptr;

    void SetUp() override {
        WeaponScene::SetUp();
        kick = CameraController::Instance();
        ASSERT_NE(kick, nullptr);
        gun = kick->_gun.Get();
        ASSERT_NE(gun, nullptr);
    }
    float FromKicked() const { return (gun->position() - kick->posEffect).Length(); }
    float FromRest() const { return (gun->position() - kick->posDefault).Length(); }
    // Degrees between the gun's rotation and the rotation of `euler`.
    float DegreesFrom(engine::Vector3 euler) const {
        float dot = std::fabs(engine::Quaternion::Dot(gun->rotation(), engine::Quaternion::Euler(euler)));
        return 2 * std::acos(std::min(1.0f, dot)) * 57.29578f;
    }
    // After a kick: the out move ends exactly on the kicked pose on its last frame (0.05 s, three
    // frames), and the return leaves the gun exactly at rest 0.12 s later.
    void ExpectAFullKick() {
        Frames(3);
        EXPECT_LT(FromKicked(), 1e-5f);
        EXPECT_LT(DegreesFrom(kick->eulerEffect), 0.01f);
        Frames(8);
        EXPECT_LT(FromRest(), 1e-5f);
        EXPECT_LT(DegreesFrom(kick->eulerDefault), 0.01f);
    }
};

TEST_F(CameraKickTest, AKickReachesTheKickedPoseThenSettlesAtRest) {
    kick->OnCameraShake();
    ExpectAFullKick();
}

TEST_F(CameraKickTest, ANewShotRestartsTheKickWithoutTheOldOneFightingIt) {
    // Shots fired while the previous kick is still on its way out or back.
    for (int framesBetween : {1, 2, 5, 8}) {
        SCOPED_TRACE("second shot " + std::to_string(framesBetween) + " frames after the first");
        kick->OnCameraShake();
        Frames(framesBetween);
        kick->OnCameraShake();
        ExpectAFullKick();
    }
}

}  // namespace
}  // namespace Varnexa::testing
