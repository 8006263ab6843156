#pragma once
// The analytics event payloads. Plain records; of these the app itself raises only
// ConfigParamPlayMiniGame, the others are there for callers that send those events.
#include <string>

#include "game/analytics/config_param_play_mini_game.hpp"
#include "sdk/attribution/attribution_sdk.hpp"

namespace Varnexa {

using Base::DesignPattern::ObserverParam;

class ConfigParamReplayMiniGame : public ObserverParam {
public:
    std::string nameGame;
    std::string gameType;
    int32_t level = 0;
};

class ConfigParamContinueMiniGame : public ObserverParam {
public:
    std::string nameGame;
    int32_t level = 0;
};

class ConfigParamEndMiniGame : public ObserverParam {
public:
    std::string nameGame;
    float _time = 0;
};

class ConfigParamOutWhenPlayMiniGame : public ObserverParam {
public:
    std::string nameGame;
};

class ConfigParamOnCompleteLevel : public ObserverParam {
public:
    std::string nameGame;
    float timePlayLevel = 0;
    std::string stateComplete;
};

class ConfigParamUseReward : public ObserverParam {
public:
    std::string nameGame;
    std::string rewardType;
};

class ConfigParamCompleteWatchReward : public ObserverParam {
public:
    std::string nameGame;
    std::string rewardType;
};

class ConfigParamAdRevenue : public ObserverParam {
public:
    std::string source;
    double revenue = 0;
    std::string networkname;
    std::string adunitIdentifier;
    std::string placement;
};

class ConfigParamAdRevenueAppOpenAd : public ObserverParam {
public:
    sdk::AttributionAdRevenue adRevenue{""};
};

// What an ad click and an ad view report: the same fields under two record names.
class AdEventParam : public ObserverParam {
public:
    double revenue = 0;
    std::string moneyType;
    std::string ad_platform;
    std::string ad_source;
    std::string ad_unit_name;
    std::string ad_format;
};

class ConfigParamClickAds : public AdEventParam {};

class ConfigParamViewAds : public AdEventParam {};

}  // namespace Varnexa
