#pragma once
// The ad configuration data asset ("AdConfig"): the interstitial spacing, the mediation SDK key
// and the ad unit ids. Only the Android set is used at run time, on every platform.
#include <cstdint>
#include <string>
#include <tuple>

#include "engine/core/reflect.hpp"

namespace Varnexa {

class AdConfig {
public:
    // Where the editor keeps the two ad SDKs' settings assets; nothing reads them at run time.
    static constexpr const char* MobileAdsSettingsResDir = "Assets/MobileAds/Resources";
    static constexpr const char* MobileAdsSettingsFile = "MobileAdsSettings";
    static constexpr const char* AppLovinSettingsFile = "MediationSettings";

    bool IsContainAdmob = false;
    int32_t AdTimeDelay = 30;  // seconds between interstitials
    std::string MediationSDKKey;
    std::string AdmobSDKKey_Android;
    std::string AdmobSDKKey_IOS;
    std::string Android_Banner;
    std::string Android_Inter;
    std::string Android_Reward;
    std::string Android_AppOpenAds;
    std::string IOS_Banner;
    std::string IOS_Inter;
    std::string IOS_Reward;
    std::string IOS_AppOpenAds;

    int32_t AdDelay() const { return AdTimeDelay; }
    const std::string& AndroidBanner() const { return Android_Banner; }
    const std::string& AndroidInter() const { return Android_Inter; }
    const std::string& AndroidReward() const { return Android_Reward; }
    const std::string& AndroidAppOpenAds() const { return Android_AppOpenAds; }
    const std::string& IOSBanner() const { return IOS_Banner; }
    const std::string& IOSInter() const { return IOS_Inter; }
    const std::string& IOSReward() const { return IOS_Reward; }
    const std::string& IOSAppOpenAds() const { return IOS_AppOpenAds; }

    // Writes the SDK key and the Android ad unit ids into the five targets, whatever the platform.
    void OnChangeAdsConfig(std::string& _banner, std::string& _inter, std::string& _reward,
                           std::string& _appopen, std::string& _key) const {
        _key = MediationSDKKey;
        _banner = Android_Banner;
        _inter = Android_Inter;
        _reward = Android_Reward;
        _appopen = Android_AppOpenAds;
    }

    static constexpr auto Fields() {
        return std::tuple{engine::Field("IsContainAdmob", &AdConfig::IsContainAdmob),
                          engine::Field("AdTimeDelay", &AdConfig::AdTimeDelay),
                          engine::Field("MediationSDKKey", &AdConfig::MediationSDKKey),
                          engine::Field("AdmobSDKKey_Android", &AdConfig::AdmobSDKKey_Android),
                          engine::Field("AdmobSDKKey_IOS", &AdConfig::AdmobSDKKey_IOS),
                          engine::Field("Android_Banner", &AdConfig::Android_Banner),
                          engine::Field("Android_Inter", &AdConfig::Android_Inter),
                          engine::Field("Android_Reward", &AdConfig::Android_Reward),
                          engine::Field("Android_AppOpenAds", &AdConfig::Android_AppOpenAds),
                          engine::Field("IOS_Banner", &AdConfig::IOS_Banner),
                          engine::Field("IOS_Inter", &AdConfig::IOS_Inter),
                          engine::Field("IOS_Reward", &AdConfig::IOS_Reward),
                          engine::Field("IOS_AppOpenAds", &AdConfig::IOS_AppOpenAds)};
    }
};

}  // namespace Varnexa
