#include "game/dialog/dialog_infor.hpp"

#include <gtest/gtest.h>

#include "engine/backends/sdl_draw/offscreen_frame.hpp"
#include "engine/backends/sdl_draw/sdl_renderer.hpp"
#include "engine/core/log.hpp"
#include "tests/game/dialog/dialog_scene.hpp"

namespace Varnexa {
namespace {

class DialogInforTest : public testing::DialogScene {
protected:
    // Shows the first weapon's facts and lets the dialog grow in.
    DialogInfor& ShowViperFacts() {
        dialogs->ShowDialog(
            DialogIndex::DialogInfor,
            std::make_shared<DialogInforParam>("Viper 9", engine::PictureRef("Sprites/Guns/viper9.svg"),
                                               "Belgium", "1990-present", "1987", "210 mm"));
        Frames(30);
        return Dialog<DialogInfor>(DialogIndex::DialogInfor);
    }
};

TEST_F(DialogInforTest, ShowsEveryFactOfTheRecordAndItsCloseButtonHidesIt) {
    auto& dialog = ShowViperFacts();
    EXPECT_EQ(dialog._title->text, "Viper 9");
    EXPECT_EQ(dialog._icon->sprite, "Sprites/Guns/viper9.svg");
    EXPECT_EQ(dialog._txtPlaceOfOrigin->text, "Belgium");
    EXPECT_EQ(dialog._txtInService->text, "1990-present");
    EXPECT_EQ(dialog._txtDesigned->text, "1987");
    EXPECT_EQ(dialog._txtLength->text, "210 mm");

    size_t clicks = Clicks();
    dialog._btnExit->onClick.Invoke();
    Frames(30);
    EXPECT_EQ(Phases("DialogInfor").back(), "hidden");
    EXPECT_FALSE(dialog.gameObject().activeSelf());
    EXPECT_EQ(Clicks(), clicks);  // the close button makes no click of its own
}

TEST_F(DialogInforTest, WithoutItsRecordTheFactsAreBlankAndTheFaultIsReported) {
    auto& dialog = ShowViperFacts();
    for (std::shared_ptr<DialogParam> bad :
         {std::shared_ptr<DialogParam>(), std::make_shared<DialogParam>()}) {
        SCOPED_TRACE(bad ? "another record" : "no record");
        engine::LogCapture log;
        dialog.OnSetup(bad);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "DialogInfor"));
        EXPECT_EQ(dialog._title->text, "");
        EXPECT_EQ(dialog._icon->sprite, "");
        EXPECT_EQ(dialog._txtPlaceOfOrigin->text, "");
        EXPECT_EQ(dialog._txtLength->text, "");
    }
}

// In the window the dialog grows in, so each of its texts changes size every frame and is shown
// scaled from an earlier rendering until its size holds. Once open, every text is drawn from a
// rendering at its own size: the window's frame matches a one-off drawing of the same moment,
// where each text is rendered exactly.
TEST_F(DialogInforTest, InTheWindowEveryTextIsSharpAFewFramesAfterTheDialogHasGrownIn) {
    constexpr int kWidth = 540, kHeight = 960;  // half the 1080 x 1920 screen
    engine::OffscreenFrame window(kWidth, kHeight, engine::OffscreenFrame::Pictures::AsInTheWindow);
    auto frame = [&] {
        Frame();
        window.Draw(world);
    };
    for (int i = 0; i < 5; ++i) frame();
    dialogs->ShowDialog(
        DialogIndex::DialogInfor,
        std::make_shared<DialogInforParam>("Viper 9", engine::PictureRef("Sprites/Guns/viper9.svg"),
                                           "Belgium", "1990-present", "1987", "210 mm"));
    for (int i = 0; i < 15; ++i) frame();  // the 0.25 s it grows in
    window.renderer().WaitForPictures();

    // A frame renders new texts for a few milliseconds of real time and leaves the rest to the
    // next frames, so how many frames the texts take depends on the machine: allow a second.
    // Pictures asked for at their final size are decoded on a worker, which a loaded machine can
    // hold back for longer than that: each frame waits for what the last one asked for.
    auto differingPixels = [&] {
        engine::OffscreenFrame exact(kWidth, kHeight);
        exact.Draw(world);
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                engine::Pixel a = window.At(x, y), b = exact.At(x, y);
                differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 12 ? 1 : 0;
            }
        }
        return differing;
    };
    int differing = 0;
    for (int i = 0; i < 60; ++i) {
        window.renderer().WaitForPictures();
        frame();
        differing = differingPixels();
        if (differing < 20) break;
    }
    EXPECT_LT(differing, 20) << "pixels drawn otherwise than a one-off drawing shows them";
}

}  // namespace
}  // namespace Varnexa
