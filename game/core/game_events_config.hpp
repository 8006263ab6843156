/*
 * Gives publishers, subscribers and the analytics backends one spelling for each topic. Observer
 * looks topics up by their text and creates an unknown one silently, so a misspelled literal would
 * reach nobody and raise no error. Keep the texts distinct, since two constants with equal text
 * would share one handler list.
 */
#pragma once
// Topic names of the event bus; several double as analytics event names.

namespace Varnexa::Base::DesignPattern {

struct GameEventsConfig {
    // The Firebase backend compares event names with this constant and OnEndMiniGame; the other
    // names fall through its OnSendAnalytics without a log call.
    static constexpr const char* OnPlayMiniGame = "levelstart";
    static constexpr const char* OnClickAds = "click_ads";
    static constexpr const char* OnViewAds = "view_ads";
    static constexpr const char* OnPlayNextLevelMiniGame = "nextlevel";
    static constexpr const char* OnReplayMiniGame = "levelreplay";
    // The text differs from the constant's name, so code using a literal must match "levelup".
    static constexpr const char* OnContinueMiniGame = "levelup";
    static constexpr const char* OnEndMiniGame = "levelend";
    static constexpr const char* OnOutWhenPlayMiniGame = "OnOutWhenPlayMiniGame";
    static constexpr const char* OnUserBackGame = "OnUserBackGame";
    static constexpr const char* OnCompleteLevelMiniGame = "OnCompleteLevelMiniGame";
    static constexpr const char* OnUseReward = "OnUseReward";
    static constexpr const char* OnUserCompleteWatchReward = "OnUserCompleteWatchReward";
    static constexpr const char* OnAdRevenue = "OnAdRevenue";
    static constexpr const char* OnAdRevenueAppOpenAd = "OnAdRevenueAppOpenAd";
    static constexpr const char* OnChangeBG = "OnChangeBG";
    static constexpr const char* OnChangeSound = "OnChangeSound";
    static constexpr const char* OnChangeVibrate = "OnChangeVibrate";
    static constexpr const char* OnChangeDifficulty = "OnChangeDifficulty";
    static constexpr const char* OnBackHomeMenu = "OnBackHomeMenu";
    static constexpr const char* OnShowInterComplete = "OnShowInterComplete";
};

}  // namespace Varnexa::Base::DesignPattern
