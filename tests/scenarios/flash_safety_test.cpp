// Flashes a player sees in ten seconds of automatic fire, counted in the rendered frames the way
// the general-flash rule of WCAG 2.3.1 counts them: a flash is a rise and a fall of relative
// luminance by 10 % of full scale or more, over more than a quarter of the screen at once. With
// "Reduce flashing" on, no second may hold more than three; with it off the screen flashes with
// every shot, as it always has.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/scenarios/app_run.hpp"
#include "tests/scenarios/png.hpp"

namespace scenario {
namespace {

constexpr int kFrames = 600;    // ten seconds at 60 frames a second
constexpr double kStep = 0.1;   // a transition: luminance moved this far from its last extreme
constexpr double kArea = 0.25;  // ... on more than this share of the screen

double Linear(int channel) {
    double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance from 8-bit sRGB; the channels' linear values are worked out once (a frame has
// 158,000 pixels and the test reads 1,200 frames).
class LuminanceTable {
public:
    LuminanceTable() {
        for (int c = 0; c < 256; ++c) linear_[static_cast<size_t>(c)] = Linear(c);
    }
    double operator()(const uint8_t* rgb) const {
        return 0.2126 * linear_[rgb[0]] + 0.7152 * linear_[rgb[1]] + 0.0722 * linear_[rgb[2]];
    }

private:
    std::array<double, 256> linear_{};
};

// Follows every pixel's luminance from frame to frame. A pixel makes a transition when it has moved
// kStep from its last extreme (up after going down, or down after going up); a frame is a screen
// transition when the pixels whose last transition went that way grow past kArea of the screen.
class FlashCounter {
public:
    // Frames at which a flash ended (its second, opposing screen transition).
    std::vector<int> flashes;

    void Add(const Png& frame, int index) {
        const size_t n = static_cast<size_t>(frame.width()) * static_cast<size_t>(frame.height());
        pixels_.resize(n);
        size_t up = 0, down = 0;
        Pixel* pixel = pixels_.data();
        for (int y = 0; y < frame.height(); ++y) {
            const uint8_t* rgba = frame.Row(y);
            for (int x = 0; x < frame.width(); ++x, ++pixel, rgba += 4) {
                pixel->See(luminance_(rgba));
                up += pixel->last > 0;
                down += pixel->last < 0;
            }
        }
        const double area = kArea * static_cast<double>(n);
        const int now = up > area && up >= down ? 1 : down > area ? -1 : screen_;
        if (now == screen_) return;
        screen_ = now;
        // Two opposing screen transitions make one flash.
        if (++transitions_ % 2 == 0) flashes.push_back(index);
    }
    // The most flashes that end within any one second.
    size_t MostInASecond() const {
        size_t most = 0;
        for (size_t i = 0; i < flashes.size(); ++i) {
            size_t j = i;
            while (j < flashes.size() && flashes[j] - flashes[i] < 60) ++j;
            most = std::max(most, j - i);
        }
        return most;
    }

private:
    struct Pixel {
        bool seen = false;
        int last = 0;              // +1 rose, -1 fell, 0 not yet moved
        double low = 0, high = 0;  // extremes since the last transition

        void See(double l) {
            if (!seen) {
                seen = true;
                low = high = l;
                return;
            }
            low = std::min(low, l);
            high = std::max(high, l);
            if (last <= 0 && l - low >= kStep) {
                last = 1;
                low = high = l;
            } else if (last >= 0 && high - l >= kStep) {
                last = -1;
                low = high = l;
            }
        }
    };
    LuminanceTable luminance_;
    std::vector<Pixel> pixels_;
    int screen_ = 0;
    int transitions_ = 0;
};

FlashCounter CountFlashes(bool reduce) {
    TempDir dir;
    const std::string setting = "//DialogSetting(Clone)/BaseDialogAnimation/";
    std::string script =
        "wait 7\n"
        "tap //StartView(Clone)/SafeArea/BtnSetting\n"
        "wait 1\n"
        "tap " +
        setting +
        "RowInfinity/BtnInfinity\n"
        "wait 0.5\n";
    if (reduce) script += "tap " + setting + "RowReduceFlash/BtnReduceFlash\nwait 0.5\n";
    script += "tap " + setting +
              "BtnExit\n"
              "wait 1\n"
              "tap //Content/talon\n"
              "wait 1.5\n"
              "tap //ToggleAuto\n"
              "wait 0.3\n"
              "press //WeaponArea\n";
    for (int i = 0; i < kFrames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%03d.png", i);
        script += "screenshot " + (dir.path() / name).string() + "\nframes 1\n";
    }
    script += "release\nquit\n";
    // A quarter of a phone's pixels: flashes are about shares of the screen, not its detail.
    RunResult r =
        RunApp(dir.path(), script, "--screen 270x585 --data-dir " + Quote((dir.path() / "data").string()));
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    size_t shots = 0;
    for (const auto& e : r.Events("sound")) shots += e.value("clip", "") == "shot_talon";
    EXPECT_GE(shots, 90u) << "ten seconds of automatic fire";
    FlashCounter counter;
    for (int i = 0; i < kFrames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%03d.png", i);
        Png frame(dir.path() / name);
        if (!frame.ok()) {
            ADD_FAILURE() << "no screenshot " << name;
            break;
        }
        counter.Add(frame, i);
    }
    std::printf("reduce flashing %s: %zu flashes in 10 s, at most %zu in one second\n", reduce ? "on" : "off",
                counter.flashes.size(), counter.MostInASecond());
    return counter;
}

TEST(FlashSafety, ReducedFlashingHoldsAutomaticFireToThreeFlashesASecondAndNormalFlashesEveryShot) {
    const FlashCounter normal = CountFlashes(false);
    EXPECT_GE(normal.MostInASecond(), 8u) << "the screen flashes with the shots while the option is off";
    const FlashCounter reduced = CountFlashes(true);
    EXPECT_LE(reduced.MostInASecond(), 3u);
}

}  // namespace
}  // namespace scenario
