#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

// The last `dump` of `path`.
nlohmann::json Dump(const RunResult& r, const std::string& path) {
    nlohmann::json found;
    for (const auto& e : r.Events("dump")) {
        if (e["path"] == path) found = e;
    }
    return found;
}

// A player opens a gun that takes accessories, unfolds the light panel, mounts the flashlight,
// swaps it for the laser, then takes the laser off; the picked background replaces the backdrop.
TEST(Accessory, ALightPickedOnThePanelSitsOnItsRailAndComesOffWithTheRemovingButton) {
    TempDir dir;
    RunResult r = RunApp(dir.path(),
                         "wait 8\n"
                         "tap //Content/talon\n"
                         "wait 1\n"
                         "tap //LightDock/BtnFlash\n"
                         "wait 0.5\n"
                         "tap //FlashContent/Item(Clone)#1\n"
                         "frames 2\n"
                         "dump /GameController/Flashlight\n"
                         "dump /GameController/talon(Clone)/AccessoryLight/BotPointGunLight\n"
                         "tap //FlashContent/Item(Clone)#2\n"
                         "frames 2\n"
                         "dump /GameController/Laser\n"
                         "dump /GameController/talon(Clone)/AccessoryLight/TopPointGunLight\n"
                         "dump /GameController/Flashlight\n"
                         "tap //FlashContent/Item\n"
                         "frames 2\n"
                         "dump /GameController/Laser\n"
                         "tap //BackgroundDock/BtnBG\n"
                         "wait 0.5\n"
                         "tap //BackgroundContent/Item(Clone)#2\n"
                         "frames 2\n"
                         "dump /Background\n"
                         "quit\n",
                         "--seed 3 --data-dir " + Quote((dir.path() / "data").string()));
    ASSERT_EQ(r.exitCode, 0) << r.errors;

    auto dumps = r.Events("dump");
    ASSERT_EQ(dumps.size(), 7u);
    // The flashlight on the bottom rail.
    EXPECT_EQ(dumps[0]["path"], "/GameController/Flashlight");
    EXPECT_TRUE(dumps[0]["active"].get<bool>());
    EXPECT_EQ(dumps[0]["position"], dumps[1]["position"]);
    // Swapped for the laser on the top rail; the flashlight went back to the pool.
    EXPECT_TRUE(dumps[2]["active"].get<bool>());
    EXPECT_EQ(dumps[2]["position"], dumps[3]["position"]);
    EXPECT_NE(dumps[2]["position"], dumps[0]["position"]);
    EXPECT_FALSE(dumps[4]["active"].get<bool>());
    // The removing button took the laser off.
    EXPECT_EQ(dumps[5]["path"], "/GameController/Laser");
    EXPECT_FALSE(dumps[5]["active"].get<bool>());
    // The third background.
    EXPECT_EQ(Dump(r, "/Background").value("sprite", ""), "Sprites/Backgrounds/bg_3.svg");
    // Taps on the panels are not shots.
    for (const auto& e : r.Events("topic")) EXPECT_NE(e["name"], "OnFire");
}

// The weapon is framed larger than its template on a phone; a light mounted, swapped away and
// mounted again from the pool is drawn at the same size each time: the weapon's.
TEST(Accessory, ALightIsDrawnAtTheWeaponsSizeHoweverOftenItIsMounted) {
    TempDir dir;
    std::string mountFlashlight =
        "tap //FlashContent/Item(Clone)#1\n"
        "frames 2\n"
        "dump /GameController\n"
        "dump /GameController/Flashlight\n";
    RunResult r = RunApp(dir.path(),
                         "wait 8\n"
                         "tap //Content/talon\n"
                         "wait 1\n"
                         "tap //LightDock/BtnFlash\n"
                         "wait 0.5\n" +
                             mountFlashlight +
                             "tap //FlashContent/Item(Clone)#2\n"
                             "frames 2\n"
                             "tap //FlashContent/Item\n"
                             "frames 2\n" +
                             mountFlashlight + "tap //FlashContent/Item(Clone)#2\n" + "frames 2\n" +
                             mountFlashlight + "quit\n",
                         "--data-dir " + Quote((dir.path() / "data").string()));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    std::vector<float> drawn, framing;
    nlohmann::json holder;
    for (const auto& e : r.Events("dump")) {
        if (e["path"] == "/GameController") {
            holder = e;
            continue;
        }
        ASSERT_TRUE(e["active"].get<bool>()) << e;
        // The light is a child of the weapons' holder: drawn at its own scale times the holder's.
        drawn.push_back(e["scale"][0].get<float>() * holder["scale"][0].get<float>());
        framing.push_back(holder["scale"][0].get<float>());
    }
    ASSERT_EQ(drawn.size(), 3u);
    ASSERT_GT(std::abs(framing[0] - 1), 0.05f) << "the weapon is framed at its template's size";
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE("mount " + std::to_string(i + 1));
        EXPECT_NEAR(drawn[i], drawn[0], 1e-4);
        EXPECT_NEAR(drawn[i], framing[i], 1e-4);
    }
}

}  // namespace
}  // namespace scenario
