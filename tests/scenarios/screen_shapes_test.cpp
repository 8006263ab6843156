// The weapon screen as a player sees it on three shapes of screen — a 9:19.5 phone, a 9:21 phone
// and a 3:4 tablet — checked in headless screenshots: the backdrop fills the whole screen (the
// camera's black never shows beside it) and the magazine strip shows one bullet per round.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/scenarios/app_run.hpp"
#include "tests/scenarios/png.hpp"

namespace scenario {
namespace {

struct Shape {
    const char* screen;
    int width, height;  // the screenshot: the rendering resolution, capped at 1080 wide
};

const Shape kShapes[] = {{"1080x2340", 1080, 2340}, {"1080x2520", 1080, 2520}, {"1536x2048", 1080, 1440}};

// The brass of a bullet icon's case and the copper of its tip, and nothing of the backdrop.
bool Brass(Rgb c) {
    return c.r > 130 && c.g > 60 && c.b < 150 && c.r - c.b > 60 && c.r >= c.g && c.g > c.b;
}

class ScreenShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenShapes, TheBackdropFillsTheScreenAndTheStripShowsEveryRound) {
    const Shape& shape = GetParam();
    TempDir dir;
    auto pistol = dir.path() / "pistol.png", rifle = dir.path() / "rifle.png";
    RunResult r = RunApp(
        dir.path(),
        "wait 7\n"
        "tap //Content/viper9\n"
        "wait 1.5\n"
        "screenshot " +
            pistol.string() + "\n" +
            "tap //BtnBack\n"
            "wait 1.5\n"
            // The list keeps clear of the banner's place, so on the tablet the rifle's row is
            // scrolled into view first, as a player would.
            "wheel //ScrollView/Viewport -2\n"
            "wait 0.5\n"
            "tap //Content/talon\n"
            "wait 1.5\n"
            "screenshot " +
            rifle.string() + "\n" + "quit\n",
        std::string("--screen ") + shape.screen + " --data-dir " + Quote((dir.path() / "data").string()));
    ASSERT_EQ(r.exitCode, 0) << r.errors;

    // Canvas units to pixels: the layout is 1080 x 1920 matched halfway between width and height.
    double unit = std::sqrt(shape.width / 1080.0 * shape.height / 1920.0);
    struct Case {
        const std::filesystem::path& file;
        int rounds;
    };
    for (Case c : {Case{pistol, 15}, Case{rifle, 30}}) {
        SCOPED_TRACE(c.file.filename().string());
        Png png(c.file);
        ASSERT_TRUE(png.ok());
        ASSERT_EQ(png.width(), shape.width);
        ASSERT_EQ(png.height(), shape.height);
        // The outermost columns, top to bottom: backdrop, never the camera's clear colour.
        int bare = 0;
        for (int y = 0; y < png.height(); ++y) {
            for (int x : {0, 1, png.width() - 2, png.width() - 1}) {
                Rgb p = png.At(x, y);
                bare += p.r + p.g + p.b == 0;
            }
        }
        EXPECT_EQ(bare, 0) << "black bands beside the backdrop";
        // The strip: a band 130 units tall, 300 below the top, 40 in from each side.
        int top = static_cast<int>(300 * unit), bottom = static_cast<int>(430 * unit);
        int side = static_cast<int>(40 * unit);
        // A bullet's tip and the bands of its case are one blob; bullets and rows stand apart.
        EXPECT_EQ(png.CountBlobs(side, top, png.width() - side, bottom, Brass, 20, 5), c.rounds);
        // And nothing of a bullet spills out of it.
        EXPECT_EQ(png.CountBlobs(0, bottom + 2, png.width(), bottom + static_cast<int>(20 * unit), Brass, 20),
                  0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::string("Screen") + info.param.screen;
                         });

}  // namespace
}  // namespace scenario
