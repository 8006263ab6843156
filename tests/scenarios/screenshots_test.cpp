// Screenshots of the app run headless, read back as images: the loading screen over its backdrop
// with its text, then the home view after the switch.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/scenarios/app_run.hpp"
#include "tests/scenarios/png.hpp"

namespace {

using scenario::Near;
using scenario::Png;
using scenario::Rgb;
using scenario::RunApp;
using scenario::TempDir;

// The layout is authored for a 1080 x 1920 canvas matched halfway between width and height, so
// on the default 1080 x 2340 screen one canvas unit is sqrt(2340 / 1920) pixels.
const double kUnit = std::sqrt(2340.0 / 1920.0);
constexpr unsigned kLoadingBackdrop = 0x101215, kHomeBackground = 0x1b1f24;

// Rows of a band `height` canvas units tall centred `fromCentre` units below the screen's centre.
std::pair<int, int> BandBelowCentre(double fromCentre, double height) {
    double centre = 1170 + fromCentre * kUnit;
    return {static_cast<int>(centre - height / 2 * kUnit), static_cast<int>(centre + height / 2 * kUnit)};
}

TEST(Screenshots, LoadingScreenThenHomeViewDrawnHeadless) {
    TempDir dir;
    auto loading = dir.path() / "loading.png", home = dir.path() / "home.png";
    std::string script =
        "wait 1\nscreenshot " + loading.string() + "\nwait 7\nscreenshot " + home.string() + "\nquit\n";
    auto r = RunApp(dir.path(), script, "--data-dir " + scenario::Quote((dir.path() / "data").string()));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.Events("screenshot").size(), 2u);
    bool loadingShown = false;
    for (const auto& e : r.Events("loading")) loadingShown = loadingShown || e.value("phase", "") == "show";
    ASSERT_TRUE(loadingShown) << "start-up never showed the loading screen, so there is nothing to check";

    Png first(loading), second(home);
    ASSERT_TRUE(first.ok() && second.ok());
    ASSERT_EQ(first.width(), 1080);
    ASSERT_EQ(first.height(), 2340);

    // The loading screen: its backdrop in every corner, text ink in the band of "Loading..."
    // (800 x 120 units, 360 below the centre) and plain backdrop just under it.
    for (auto [x, y] : {std::pair{2, 2}, {1077, 2}, {2, 2337}, {1077, 2337}}) {
        EXPECT_TRUE(Near(first.At(x, y), kLoadingBackdrop)) << "corner " << x << "," << y;
    }
    auto [textTop, textBottom] = BandBelowCentre(360, 120);
    EXPECT_GT(first.CountDiffering(140, textTop, 940, textBottom, {0x10, 0x12, 0x15}, 40), 500)
        << "no text where the loading text is";
    auto [underTop, underBottom] = BandBelowCentre(500, 100);
    EXPECT_EQ(first.CountDiffering(0, underTop, 1080, underBottom, {0x10, 0x12, 0x15}, 6), 0);

    // The home view: its own background, the title's ink near the top, and most of the frame
    // changed from the loading screen.
    EXPECT_TRUE(Near(second.At(2, 1200), kHomeBackground));
    EXPECT_GT(second.CountDiffering(90, static_cast<int>(60 * kUnit), 990, static_cast<int>(180 * kUnit),
                                    {0x1b, 0x1f, 0x24}, 40),
              500)
        << "no title text at the top of the home view";
    int changed = 0;
    for (int y = 0; y < 2340; y += 10) {
        for (int x = 0; x < 1080; x += 10) {
            Rgb a = first.At(x, y), b = second.At(x, y);
            changed += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    }
    EXPECT_GT(changed, 108 * 234 / 2) << "the frame hardly changed after the view switch";
}

}  // namespace
