#include "game/dialog/dialog_infor.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "tests/game/dialog/dialog_scene.hpp"

namespace Varnexa {
namespace {

class DialogInforTest : public testing::DialogScene {};

TEST_F(DialogInforTest, ShowsEveryFactOfTheRecordAndItsCloseButtonHidesIt) {
    dialogs->ShowDialog(
        DialogIndex::DialogInfor,
        std::make_shared<DialogInforParam>("Viper 9", engine::PictureRef("Sprites/Guns/viper9.svg"),
                                           "Belgium", "1990-present", "1987", "210 mm"));
    Frames(30);
    auto& dialog = Dialog<DialogInfor>(DialogIndex::DialogInfor);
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
    dialogs->ShowDialog(
        DialogIndex::DialogInfor,
        std::make_shared<DialogInforParam>("Viper 9", engine::PictureRef("Sprites/Guns/viper9.svg"),
                                           "Belgium", "1990-present", "1987", "210 mm"));
    Frames(30);
    auto& dialog = Dialog<DialogInfor>(DialogIndex::DialogInfor);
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

}  // namespace
}  // namespace Varnexa
