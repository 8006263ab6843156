#pragma once
// The backend for the analytics service that also serves remote config (the analytics SDK
// stand-in, sdk/analytics). It waits for the SDK's dependency check, then fetches and activates
// remote config and copies "banner_type" into the stored settings (the ad adapters read it on the
// next run). Named events and the gated operations are dropped until the check has reported the
// service available.
//
// Errors: every logging path swallows its errors except the four gated Analytics_SendEvent_*
// operations below marked "errors reach the caller".
#include <atomic>
#include <memory>
#include <string>

#include "game/analytics/config_params.hpp"
#include "game/analytics/i_analytics.hpp"
#include "sdk/common/async_task.hpp"

namespace Varnexa {

class FireBaseAnalyticsMgr : public IAnalytics {
public:
    // Whether this run's dependency check has reported the service available. The flag is the
    // run's own, so a fresh world starts without it; the check's worker thread sets it through
    // the shared flag Initilize hands it, which outlives the run if the answer comes late. Read
    // on the main thread (a reader that still sees false drops one event).
    class Readiness {
    public:
        explicit operator bool() const { return Flag()->load(); }
        Readiness& operator=(bool ready) {
            Flag()->store(ready);
            return *this;
        }
        // The current run's flag, for a thread that sets it later. Main thread only.
        static std::shared_ptr<std::atomic<bool>> Flag();
    };
    static inline Readiness IsInitFirebaseComplete;

    // Starts the dependency check; on "available" it sets IsInitFirebaseComplete and fetches
    // remote config (from the check's worker thread).
    void Initilize() override;
    // "levelstart" (a ConfigParamPlayMiniGame): level_start 0.5 s of game time later;
    // "levelend" (a ConfigParamEndMiniGame): level_end now. Others: nothing.
    void OnSendAnalytics(const std::string& analyticsName,
                         Base::DesignPattern::ObserverParam* dataSend) override;
    void OnTrackingEvent(const std::string& eventName, const std::vector<std::string>& paramValue) override;
    // "ad_impression" with its six parameters; not gated by readiness.
    void OnAdRevenue(const AdInforParam& adInfo) override;

    // Remote config, always asking the source (cache expiry 0); FetchComplete follows on the main thread.
    sdk::AsyncTask FetchDataAsync();
    void FetchComplete(const sdk::AsyncTask& fetchTask);

    // "ad_click"; not gated, errors dropped.
    void Analytics_SendEvent_ClickAds(const ConfigParamClickAds& param);
    // Gated; errors reach the caller.
    void Analytics_SendEvent_LevelTimePlay(const std::string& levelName, float time);
    void Analytics_SendEvent_TypePlay(const std::string& levelName, const std::string& type);
    void Analytics_SendEvent_AdRevenue(const void* data);  // does nothing
    void Analytics_SendEvent_Custom(const std::string& data);
    void Analytics_SendEvent_RewardType(const std::string& eventName, const std::string& typePlay,
                                        const std::string& gameTypeId);

    // `value` in the pattern "00.00": at least two integer digits, exactly two decimals (7.25 → "07.25").
    static std::string FormatSuccess(float value);
    // The service's predefined names.
    static constexpr const char* kEventLevelStart = "level_start";
    static constexpr const char* kEventLevelEnd = "level_end";
    static constexpr const char* kEventSelectContent = "select_content";
    static constexpr const char* kParameterLevelName = "level_name";
    static constexpr const char* kParameterSuccess = "success";
    static constexpr const char* kParameterContentType = "content_type";
};

}  // namespace Varnexa
