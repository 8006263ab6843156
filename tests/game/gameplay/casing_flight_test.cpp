// Where a fired casing goes, as the player sees it: out of the ejection port, to the right and up,
// over the top of its arc and down to the floor below the gun, where it clinks once, bounces and
// is gone; the same path relative to the gun wherever the gun stands and however large it is drawn.
#include <string>
#include <vector>

#include "game/gameplay/bullet_effect.hpp"
#include "game/gameplay/gun_weapon.hpp"
#include "tests/game/gameplay/weapon_scene.hpp"

namespace Varnexa::testing {
namespace {

class CasingFlightTest : public WeaponScene {};

TEST_F(CasingFlightTest, BrassLeavesThePortToTheRightRisesFallsAndClinksOnLanding) {
    struct Case {
        const char* weapon;
        engine::Vector3 at;  // where the gun stands
        float scale;         // how large it is drawn
        const char* clink;   // the landing clips' common prefix
    } cases[] = {{"Weapons/viper9", {0, 0, 0}, 1, "casing_"},
                 {"Weapons/viper9", {2.5f, -3, 0}, 1.8f, "casing_"},
                 {"Weapons/breacher", {-1.5f, 2, 0}, 1.3f, "shell_drop_"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.weapon) + " drawn at " + std::to_string(c.scale));
        trace.str("");
        gameController->SetPosition(c.at);
        gameController->SetLocalScale({c.scale, c.scale, 1});
        GunWeapon& gun = Spawn<GunWeapon>(c.weapon);
        Frame();  // start: finds the socket
        const engine::Vector3 port = gun._SocketEjection->position();
        Tap();
        BulletEffect* casing = world.FindObjectOfType<BulletEffect>();
        ASSERT_NE(casing, nullptr) << "no casing in flight";
        std::vector<engine::Vector3> path;
        // The tap's second frame has already moved it once; the flight began on the frame before.
        const double longest = casing->LongestFlightSeconds(6.01) + 2 * kFrame;
        int frames = 0;
        while (casing->gameObject().activeSelf() && frames < 600) {
            path.push_back(casing->gameObject().position());
            Frame();
            ++frames;
        }
        ASSERT_GT(path.size(), 10u);
        EXPECT_LE(frames * kFrame, longest) << "back in the pool once it has settled";

        // It leaves at the port: one frame of flight from it, no further.
        const float u = c.scale;  // one unit of the gun's picture
        EXPECT_LT(std::hypot(path[0].x - port.x, path[0].y - port.y), 0.15f * u) << "starts at the port";
        // Right and up at first, always right, never back past the port.
        EXPECT_GT(path[5].x, path[0].x + 0.1f * u);
        EXPECT_GT(path[5].y, path[0].y + 0.1f * u);
        for (size_t i = 1; i < path.size(); ++i) EXPECT_GE(path[i].x, path[i - 1].x - 1e-4f) << "frame " << i;
        // Over the top of its arc and down under gravity, well below the port.
        size_t top = 0;
        for (size_t i = 1; i < path.size(); ++i) {
            if (path[i].y > path[top].y) top = i;
        }
        EXPECT_GT(top, 3u);
        EXPECT_LT(top, path.size() / 2);
        for (size_t i = top + 2; i < top + 12 && i < path.size(); ++i)
            EXPECT_LT(path[i].y - path[i - 1].y, path[i - 1].y - path[i - 2].y + 1e-4f)
                << "it speeds up as it falls";
        float lowest = path[0].y;
        for (const auto& p : path) lowest = std::min(lowest, p.y);
        EXPECT_NEAR(lowest, port.y - casing->_floorDrop * u, 0.05f * u)
            << "it lands on the floor below the gun";

        // One clink, from the casing itself, on the frame it lands.
        std::vector<nlohmann::json> clinks;
        for (const auto& e : Events("sound")) {
            if (e["clip"].get<std::string>().starts_with(c.clink)) clinks.push_back(e);
        }
        ASSERT_EQ(clinks.size(), 1u);
        size_t landed = 0;
        while (landed < path.size() && path[landed].y > port.y - casing->_floorDrop * u + 1e-3f) ++landed;
        ASSERT_LT(landed, path.size());
        int64_t shotFrame = SoundFrames(std::string("shot_") + (c.weapon + 8)).front();
        // path[0] is the frame after the shot's.
        EXPECT_EQ(clinks[0]["frame"].get<int64_t>() - shotFrame, static_cast<int64_t>(landed) + 1);
        gun.gameObject().SetActive(false);
        Frame();
    }
}

}  // namespace
}  // namespace Varnexa::testing
