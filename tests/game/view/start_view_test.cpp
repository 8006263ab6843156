/*
 * Taps weapon rows on the home list and checks what opens, what is announced and what gets
 * unlocked. Setup shows the home screen and keeps its configuration, and the tests click a row's
 * button and step frames until the play screen has replaced the list. An ads double decides
 * whether a reward is earned and can hold interstitials back, while a bus observer collects the
 * announced weapon names. Counters and names in the game settings show that one opening was
 * counted once.
 */
#include "game/view/start_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/templates.hpp"
#include "game/analytics/config_param_play_mini_game.hpp"
#include "game/gameplay/gun_weapon.hpp"
#include "game/tables/config_mgr.hpp"
#include "game/view/mini_game_button.hpp"
#include "game/view/play_view.hpp"
#include "tests/game/view/view_scene.hpp"

namespace Varnexa {
namespace {

// Keeps the weapon name of every "levelstart".
class LevelStarts {
public:
    explicit LevelStarts(Base::DesignPattern::Observer& bus) {
        bus.AddObserver("levelstart",
                        Base::DesignPattern::Observer::CallBackObsever::Of(this, &LevelStarts::On));
    }
    std::vector<std::string> names;

private:
    // The cast gives null for a missing payload or one of another type. Such an event is still
    // recorded under a marker, so it fails a comparison of names instead of going unnoticed.
    void On(Base::DesignPattern::ObserverParam* data) {
        auto* played = dynamic_cast<ConfigParamPlayMiniGame*>(data);
        names.push_back(played ? played->nameGame : "<no payload>");
    }
};

class StartViewTest : public testing::ViewScene {
protected:
    ConfigMgr* config = nullptr;
    StartView* home = nullptr;

    // The base scene comes first, since showing the home screen needs its managers. A failed
    // assertion here keeps the test body from running with a null `home`.
    void SetUp() override {
        ViewScene::SetUp();
        config = &ShowHome();
        home = dynamic_cast<StartView*>(views->dictionary_View.at(ViewIndex::StartView).Get());
        ASSERT_NE(home, nullptr);
    }
    // Rows are found by object name, which is the weapon's slug. EXPECT is used because gtest's
    // ASSERT macros need a function that returns void.
    MiniGameButton& Row(const std::string& slug) {
        engine::GameObject* row = home->_parentButtonGame->FindChild(slug);
        EXPECT_NE(row, nullptr) << slug;
        return *row->GetComponent<MiniGameButton>();
    }
    // Null while another view is current, which is how the tests tell that no weapon has opened.
    PlayView* Play() { return dynamic_cast<PlayView*>(views->nowView()); }
    void BackHome() {
        // Switches through the view manager, not the play screen's Back button, and waits out the
        // transition.
        views->SwitchView(ViewIndex::StartView);
        Frames(20);
    }
};

TEST_F(StartViewTest, TheListHasOneRowPerWeaponInAscendingIdWithTitleIconAndMagazine) {
    const auto& records = config->_ConfigMiniGame()->GetAllRecord();
    engine::GameObject& list = *home->_parentButtonGame;
    ASSERT_EQ(list.childCount(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(records[i].Title());
        if (i > 0) {
            // Strictly less, so two records with the same id fail as well as a wrong order.
            EXPECT_LT(records[i - 1].Id(), records[i].Id());
        }
        auto& row = *list.GetChild(i)->GetComponent<MiniGameButton>();
        EXPECT_EQ(row._txtTitle->text, records[i].Title());
        EXPECT_EQ(row._imgIcon->sprite, records[i].Image().Path());
        // The expected magazine is read from the weapon's own template, so the row cannot drift
        // away from what the weapon really holds.
        Weapon* weapon = engine::Templates::Load(records[i].Prefab().Path())->GetComponent<Weapon>();
        int magazine = weapon->_NumberAmor;
        EXPECT_EQ(row.Bullet(), magazine);
        // Guns say what the number counts; bombs say what they are.
        EXPECT_EQ(row._txtBullet->text,
                  dynamic_cast<GunWeapon*>(weapon) ? std::to_string(magazine) + " rounds" : "Explosive");
        bool locked = records[i].IsLockWithReward();
        EXPECT_EQ(row._lock->activeSelf(), locked);
        // A locked weapon's picture is dimmed.
        EXPECT_EQ(row._imgIcon->color.r < 1, locked);
    }
}

TEST_F(StartViewTest, AnUnlockedWeaponOpensAfterTheInterstitialWithItsNameUnderscored) {
    LevelStarts starts(*bus);
    MiniGameButton& viper = Row("viper9");
    ASSERT_FALSE(viper.Reward());
    viper._btnMiniGame->onClick.Invoke();
    Frames(20);
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_EQ(ads->rewarded, 0);
    ASSERT_NE(Play(), nullptr);
    EXPECT_EQ(Play()->NameGun(), "Viper 9");
    // The screen shows the title with its space, while the announced name has an underscore in its
    // place.
    EXPECT_EQ(starts.names, std::vector<std::string>{"Viper_9"});
    EXPECT_EQ(GameSettingMgr::NumChangeGun(), 1);
}

TEST_F(StartViewTest, ASecondRowTappedWhileTheFirstWeaponOpensIsNotASecondOpening) {
    const ConfigMiniGameRecord* locked = config->_recordsLockGun.at(0);
    // Keeps what follows the last slash of the prefab path, which is the row's name:
    // "Weapons/viper9" would give "viper9".
    std::string lockedSlug = locked->Prefab().Path().substr(locked->Prefab().Path().rfind('/') + 1);
    // A reward is ready, so a tap on the locked row would unlock it if the tap were accepted.
    ads->rewardEarned = true;
    for (const std::string& second : {std::string("falcon45"), lockedSlug}) {
        SCOPED_TRACE(second);
        LevelStarts starts(*bus);
        // The count carries over between passes, so each one compares with its own starting value.
        int counted = GameSettingMgr::NumChangeGun();
        Row("viper9")._btnMiniGame->onClick.Invoke();
        Frames(2);  // the home list is still fading out
        Row(second)._btnMiniGame->onClick.Invoke();
        Frames(20);
        EXPECT_EQ(starts.names, std::vector<std::string>{"Viper_9"});
        EXPECT_EQ(GameSettingMgr::NameMiniGame(), "Viper 9");
        EXPECT_EQ(GameSettingMgr::NumChangeGun(), counted + 1);
        ASSERT_NE(Play(), nullptr);
        EXPECT_EQ(Play()->NameGun(), "Viper 9");
        // The second tap must be dropped before the reward step, or the player would spend a
        // reward on a weapon that does not open.
        EXPECT_TRUE(Row(lockedSlug).Reward()) << "unlocked by a tap on a list being left";
        BackHome();
    }
}

TEST_F(StartViewTest, TwoRowsTappedBehindAShowingInterstitialOpenOnlyTheFirst) {
    LevelStarts starts(*bus);
    // Keeps the ads on screen: their closing callbacks are collected, and both taps get as far as
    // an ad because no opening has begun.
    ads->holdInterstitials = true;
    Row("viper9")._btnMiniGame->onClick.Invoke();
    Row("falcon45")._btnMiniGame->onClick.Invoke();
    ASSERT_EQ(ads->shownInterstitials.size(), 2u);
    // Closed in the order of the taps. The first callback starts the opening, and the second must
    // then find one under way and do nothing.
    for (auto& closed : ads->shownInterstitials) closed();
    Frames(20);
    EXPECT_EQ(starts.names, std::vector<std::string>{"Viper_9"});
    EXPECT_EQ(GameSettingMgr::NumChangeGun(), 1);
    ASSERT_NE(Play(), nullptr);
    EXPECT_EQ(Play()->NameGun(), "Viper 9");
}

TEST_F(StartViewTest, ALockedWeaponWithoutARewardStaysLockedAndEarningItUnlocksAndOpensIt) {
    const ConfigMiniGameRecord* locked = config->_recordsLockGun.at(0);
    std::string slug = locked->Prefab().Path().substr(locked->Prefab().Path().rfind('/') + 1);
    MiniGameButton& row = Row(slug);
    ASSERT_TRUE(row.Reward());
    // Taken before anything is earned, to show that the unlock removes one gift candidate and the
    // refusal none.
    size_t candidates = config->_recordsLockGun.size();

    row._btnMiniGame->onClick.Invoke();  // no reward ready
    Frames(20);
    EXPECT_EQ(notice->_txt_MessageShow->text, "Reward video not ready. Try again later!");
    EXPECT_TRUE(row.Reward());
    EXPECT_TRUE(row._lock->activeSelf());
    EXPECT_EQ(Play(), nullptr);
    EXPECT_EQ(GameSettingMgr::NumChangeGun(), 0);

    ads->rewardEarned = true;
    row._btnMiniGame->onClick.Invoke();
    Frames(20);
    EXPECT_FALSE(row.Reward());
    EXPECT_FALSE(row._lock->activeSelf());
    EXPECT_EQ(row._imgIcon->color.r, 1) << "the picture is no longer dimmed";
    // `locked` points to the record itself and not into the candidate list, so it can still be
    // read after its entry has gone.
    EXPECT_TRUE(DataAPIController::Instance()->IsActiveGunWithName(LockKey(*locked)));
    EXPECT_EQ(config->_recordsLockGun.size(), candidates - 1);
    // The rewarded path opens the weapon without an interstitial on top.
    EXPECT_EQ(ads->interstitials, 0);
    ASSERT_NE(Play(), nullptr);
    EXPECT_EQ(GameSettingMgr::NumChangeGun(), 1);
}

TEST_F(StartViewTest, TakingTheGiftOpensThatWeaponUnderItsOwnName) {
    LevelStarts starts(*bus);
    const ConfigMiniGameRecord* locked = config->_recordsLockGun.at(0);
    // An old name is planted so that an announcement made before the name is updated would show up
    // as "Viper 9".
    GameSettingMgr::NameMiniGame("Viper 9");  // the last weapon opened
    // Taking the gift arrives as a topic named after the weapon's lock key, so publishing that
    // topic stands for the player's choice.
    bus->Notify(LockKey(*locked));
    Frames(20);
    ASSERT_NE(Play(), nullptr);
    std::string expected = locked->Title();
    std::replace(expected.begin(), expected.end(), ' ', '_');
    EXPECT_EQ(starts.names, std::vector<std::string>{expected});
    EXPECT_TRUE(DataAPIController::Instance()->IsActiveGunWithName(LockKey(*locked)));
}

TEST_F(StartViewTest, TheGiftIsOfferedOnTheFourthAndSixthShowingsOnlyAndNeverWithNoneLeft) {
    // Counts the gift dialog's setups since the trace began, so the values are running totals.
    auto offers = [&] {
        int n = 0;
        for (const auto& e : Events("dialog")) n += e["name"] == "DialogGiftWeapon" && e["phase"] == "setup";
        return n;
    };
    std::vector<int> seen{offers()};  // the first showing
    for (int showing = 2; showing <= 6; ++showing) {
        // Opening a weapon and coming home makes one more showing of the list.
        Row("viper9")._btnMiniGame->onClick.Invoke();
        Frames(20);
        BackHome();
        seen.push_back(offers());
    }
    // The running total rises at the fourth and sixth entries, which are the fourth and sixth
    // showings.
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 1, 1, 2}));
    // With no locked weapon left there is nothing to give, so the total must stay at 2.
    config->_recordsLockGun.clear();
    for (int showing = 7; showing <= 8; ++showing) {
        Row("viper9")._btnMiniGame->onClick.Invoke();
        Frames(20);
        BackHome();
    }
    EXPECT_EQ(offers(), 2);
}

}  // namespace
}  // namespace Varnexa
