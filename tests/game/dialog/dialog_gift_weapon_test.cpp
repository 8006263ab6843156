/*
 * Checks the dialog that offers a locked weapon in return for watching an ad. Offer shows the
 * dialog for an entry of the locked list and waits until it has popped in. The dialog then counts
 * down and asks for the ad through a replaceable hook, which the fixture scripts. A reward takes
 * the entry off the list, stores its key as active and opens the weapon; cancelling or getting no
 * reward leaves all three alone. The tests follow this through the list, the stored data, the
 * current view, the analytics events and the log.
 */
#include "game/dialog/dialog_gift_weapon.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/view/play_view.hpp"
#include "tests/game/dialog/dialog_scene.hpp"

namespace Varnexa {
namespace {

class DialogGiftWeaponTest : public testing::DialogScene {
protected:
    int adRequests = 0;
    bool earn = false;  // the scripted ad's outcome: earned, or closed before the reward

    void SetUp() override {
        DialogScene::SetUp();
        // Answers at once: with `earn` set it calls onComplete, otherwise it returns without
        // calling it, as for an ad closed early. It captures the fixture, so it must not be called
        // after the test has ended.
        DialogGiftWeapon::showRewardedInterstitial = [this](Action onComplete) {
            ++adRequests;
            if (earn && onComplete) onComplete();
        };
    }
    // Offers the locked weapon at `index` and steps until the dialog has popped in.
    DialogGiftWeapon& Offer(int32_t index) {
        // `index` is a position in the locked list as it stands now; at() throws if there is no
        // such entry.
        const ConfigMiniGameRecord& record = *config->_recordsLockGun.at(static_cast<size_t>(index));
        auto param = std::make_shared<DialogGiftWeaponParam>();
        param->keyLock = LockKey(record);
        param->nameGun = record.Title();
        param->iconGun = record.Image();
        param->index = index;
        dialogs->ShowDialog(DialogIndex::DialogGiftWeapon, param);
        DialogGiftWeapon& gift = Dialog<DialogGiftWeapon>(DialogIndex::DialogGiftWeapon);
        while (Phases("DialogGiftWeapon").back() != "shown") Frame();
        return gift;
    }
    // Returns a copy, so a test can keep the list from before and compare it, entry by entry and
    // in order, with the later one.
    std::vector<const ConfigMiniGameRecord*> Locked() const { return config->_recordsLockGun; }
    // Null unless the current view is the play view, which is how the tests see that no weapon was
    // opened.
    PlayView* Play() { return dynamic_cast<PlayView*>(views->nowView()); }
};

TEST_F(DialogGiftWeaponTest, TheOfferIsShownAndCountsDownFromFiveToZeroASecondEach) {
    ASSERT_GE(config->_recordsLockGun.size(), 2u);
    const ConfigMiniGameRecord& offered = *config->_recordsLockGun[1];
    DialogGiftWeapon& gift = Offer(1);
    EXPECT_EQ(gift._txtTitleGun->text, offered.Title());
    EXPECT_EQ(gift._imgGun->sprite, offered.Image().Path());
    EXPECT_EQ(gift.keyLock, LockKey(offered));
    EXPECT_EQ(gift._indexRemove, 1);
    EXPECT_EQ(analytics, std::vector<std::string>{"reward_intertitials:status=show_init,"});

    // The first reading is taken as the pop-in ends, when 5s has already given way to 4s. One
    // reading a second follows: 0s is reached after 240 frames and still stands at 300, when the
    // ad is requested.
    std::vector<std::string> counts{gift._txtCount->text};
    for (int second = 0; second < 5; ++second) {
        Frames(60);
        counts.push_back(gift._txtCount->text);
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"4s", "3s", "2s", "1s", "0s", "0s"}));
    EXPECT_EQ(adRequests, 1);  // 5 s after the pop-in
    EXPECT_EQ(analytics.back(), "reward_intertitials:status=show_start,");
    Frames(30);
    EXPECT_EQ(Phases("DialogGiftWeapon").back(), "hidden");
}

TEST_F(DialogGiftWeaponTest, ALaterOfferReadsFiveSecondsWhileItPopsIn) {
    DialogGiftWeapon& gift = Offer(0);
    // 130 frames hold two whole seconds, so the text goes from 4s to 2s before the cancel stops
    // it.
    Frames(130);
    gift._btnCancel->onClick.Invoke();
    Frames(30);
    ASSERT_EQ(gift._txtCount->text, "2s");  // where the first offer was cancelled

    auto param = std::make_shared<DialogGiftWeaponParam>();
    param->keyLock = LockKey(*config->_recordsLockGun[0]);
    param->index = 0;
    dialogs->ShowDialog(DialogIndex::DialogGiftWeapon, param);
    while (Phases("DialogGiftWeapon").back() != "shown") {
        // Checked on each frame of the pop-in, so the 2s left from the first offer may not show
        // even briefly.
        EXPECT_EQ(gift._txtCount->text, "5s");
        Frame();
    }
    EXPECT_EQ(gift._txtCount->text, "4s");
    EXPECT_EQ(adRequests, 0);
}

TEST_F(DialogGiftWeaponTest, CancellingDuringTheCountdownRequestsNoAdAndUnlocksNothing) {
    auto before = Locked();
    DialogGiftWeapon& gift = Offer(0);
    std::string key = gift.keyLock;
    Frames(120);
    gift._btnCancel->onClick.Invoke();
    // Ten seconds, well past the point where the countdown would have requested the ad.
    Frames(600);
    EXPECT_EQ(adRequests, 0);
    // The show_start event goes with the ad request, so a cancelled offer leaves only show_init.
    EXPECT_EQ(analytics, std::vector<std::string>{"reward_intertitials:status=show_init,"});
    EXPECT_EQ(Locked(), before);
    EXPECT_FALSE(DataAPIController::Instance()->IsActiveGunWithName(key));
    EXPECT_EQ(Play(), nullptr);
    EXPECT_EQ(Phases("DialogGiftWeapon").back(), "hidden");
}

TEST_F(DialogGiftWeaponTest, EarningRemovesTheOfferedEntryStoresTheKeyAndOpensThatWeapon) {
    ASSERT_GE(config->_recordsLockGun.size(), 3u);
    auto before = Locked();
    earn = true;
    // Position 1 of at least three has a neighbour on both sides, so removing the wrong entry
    // would show.
    DialogGiftWeapon& gift = Offer(1);
    std::string key = gift.keyLock;
    // The five seconds of the countdown, then half a second for the dialog to close.
    Frames(5 * 60 + 30);
    ASSERT_EQ(adRequests, 1);
    auto expected = before;
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(Locked(), expected);
    EXPECT_TRUE(DataAPIController::Instance()->IsActiveGunWithName(key));
    ASSERT_NE(Play(), nullptr);
    // Compared with the list from before: after the removal, position 1 holds a different weapon.
    EXPECT_EQ(Play()->NameGun(), before[1]->Title());
    EXPECT_EQ(Phases("DialogGiftWeapon").back(), "hidden");
}

TEST_F(DialogGiftWeaponTest, WithoutARewardTheDialogStillClosesAndNothingIsUnlocked) {
    struct Case {
        const char* name;
        bool adNetwork;  // false: no ad network at all (nothing is ever ready)
    };
    // The order matters: the second case clears the hook for the rest of the test. `adRequests`
    // runs over both cases, so the total of 1 at the end comes from the first alone.
    for (const Case& c : {Case{"ad closed before the reward", true}, Case{"no ad network", false}}) {
        SCOPED_TRACE(c.name);
        if (!c.adNetwork) DialogGiftWeapon::showRewardedInterstitial = nullptr;
        auto before = Locked();
        engine::LogCapture log;
        DialogGiftWeapon& gift = Offer(0);
        std::string key = gift.keyLock;
        Frames(5 * 60 + 30);
        EXPECT_EQ(Phases("DialogGiftWeapon").back(), "hidden");
        EXPECT_EQ(Locked(), before);
        EXPECT_FALSE(DataAPIController::Instance()->IsActiveGunWithName(key));
        EXPECT_EQ(Play(), nullptr);
        if (!c.adNetwork) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Rewarded interstitial ad is not ready yet."));
        }
    }
    EXPECT_EQ(adRequests, 1);
}

TEST_F(DialogGiftWeaponTest, AnOfferedPositionTheListNoLongerHasRemovesNothingButStillUnlocks) {
    earn = true;
    DialogGiftWeapon& gift = Offer(0);
    std::string key = gift.keyLock;
    // The nearest positions outside the list on either side: with n entries, 0 to n-1 are valid.
    // No pass removes anything, so n holds for both.
    for (int32_t bad : {-1, static_cast<int32_t>(config->_recordsLockGun.size())}) {
        SCOPED_TRACE(bad);
        gift._indexRemove = bad;
        auto before = Locked();
        engine::LogCapture log;
        // Called directly, without the countdown or the ad, so that only the handling of the
        // reward is tested.
        gift.OnCompleteEarn();
        EXPECT_EQ(Locked(), before);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "position " + std::to_string(bad)));
    }
    EXPECT_TRUE(DataAPIController::Instance()->IsActiveGunWithName(key));
}

TEST_F(DialogGiftWeaponTest, ARecordOfAnotherKindIsReportedAndLeavesNothingToEarn) {
    DialogGiftWeapon& gift = Offer(0);
    auto before = Locked();
    engine::LogCapture log;
    // The base record carries no weapon, so OnSetup must also clear the key and position left by
    // the offer above.
    gift.OnSetup(std::make_shared<DialogParam>());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "DialogGiftWeapon"));
    EXPECT_EQ(gift.keyLock, "");
    EXPECT_EQ(gift._indexRemove, -1);
    testing::TopicCounter empty(*bus, "");
    // With the key cleared, earning must neither touch the list nor send anything on the empty
    // topic.
    gift.OnCompleteEarn();
    EXPECT_EQ(Locked(), before);
    EXPECT_EQ(empty.count, 0);
}

}  // namespace
}  // namespace Varnexa
