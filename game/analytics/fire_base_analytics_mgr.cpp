/*
 * Turns game and ad events into log calls on the analytics SDK, and pulls remote config once the
 * SDK reports its dependencies available. Initilize has to run first: its check sets the shared
 * readiness flag on a worker thread and then starts the fetch, whose continuations activate the
 * config and store the banner type on the main thread. The event methods build name and value
 * pairs and hand them to the SDK, either through Log or directly. The service is looked up afresh
 * for each event, so one that is gone shows up as an exception from Sdk(), which some methods
 * swallow and others let through.
 */
#include "game/analytics/fire_base_analytics_mgr.hpp"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/core/run_context.hpp"
#include "game/core/delayed_actions.hpp"
#include "game/core/game_events_config.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "sdk/analytics/analytics_sdk.hpp"

namespace Varnexa {

using Base::DesignPattern::GameEventsConfig;
using Base::DesignPattern::ObserverParam;

namespace {

constexpr const char* kBannerTypeKey = "banner_type";

// The SDK the backend logs to; its absence is an SDK failure, dropped or passed on by the caller.
sdk::AnalyticsSdk& Sdk() {
    sdk::AnalyticsSdk* service = sdk::AnalyticsSdk::Current();
    if (!service) throw std::runtime_error("no analytics service");
    return *service;
}

// The remote-config steps run as free functions: their continuations outlive no object.
void OnConfigActivated() {
    sdk::RemoteConfig& config = Sdk().remoteConfig();
    const engine::LocalDateTime t = config.Info().fetchTime;
    char when[32];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    engine::Log::Info(std::string("Remote data loaded and ready (last fetch time ") + when + ").");
    try {
        std::optional<std::string> bannerType = config.GetValue(kBannerTypeKey);
        // A missing or empty remote value leaves the setting alone, so a blank entry cannot wipe a
        // usable banner type.
        if (bannerType && !bannerType->empty()) GameSettingMgr::_Banner_Type(*bannerType);
    } catch (...) {
        // The stored banner type keeps its last value.
    }
}

// Handles a finished fetch by the status the service recorded, not by the task itself. Only
// Success leads to activation; Failure and Pending keep the config that is already active.
void OnFetched(const sdk::AsyncTask& fetchTask) {
    if (!fetchTask.IsCompleted()) return;
    sdk::AnalyticsSdk* service = sdk::AnalyticsSdk::Current();
    if (!service) return;
    sdk::ConfigInfo info = service->remoteConfig().Info();
    switch (info.lastFetchStatus) {
        case sdk::LastFetchStatus::Success:
            service->remoteConfig().ActivateAsync().ContinueWithOnMainThread([](const sdk::AsyncTask&) {
                // The service may have gone between the activation request and this continuation;
                // without the check, Sdk() would throw inside the continuation.
                if (sdk::AnalyticsSdk::Current()) OnConfigActivated();
            });
            break;
        case sdk::LastFetchStatus::Failure:
            // The reason is read and kept by the service; no retry this run.
            (void)info.failureReason;
            break;
        case sdk::LastFetchStatus::Pending:
            break;
    }
}

sdk::AsyncTask StartFetch() {
    sdk::AsyncTask task = Sdk().remoteConfig().FetchAsync(0);
    // The handler is attached before the task is returned, so a caller of FetchDataAsync need not
    // pass the task to FetchComplete; doing so would handle the same fetch a second time.
    task.ContinueWithOnMainThread([](const sdk::AsyncTask& done) { OnFetched(done); });
    return task;
}

void Log(const std::string& name, std::initializer_list<sdk::AnalyticsParameter> parameters) {
    // The span only views the braced list's temporary array, which lives until the calling
    // expression ends, so it is good for this call and must not be kept.
    Sdk().LogEvent(name, std::span<const sdk::AnalyticsParameter>(parameters.begin(), parameters.size()));
}

}  // namespace

// Works in whole cents so that rounding carries into the integer part: 9.999 gives 1000 cents and
// "10.00". The value 0.125 is 12.5 cents, rounds to 13 and gives "00.13".
std::string FireBaseAnalyticsMgr::FormatSuccess(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // From 2^24 on a float has no fraction, and its whole value may not fit the cents below.
    if (std::fabs(value) >= 0x1p24f) {
        // The largest float has 39 integer digits, so sign, ".00" and terminator still fit in 64
        // characters.
        char whole[64];
        std::snprintf(whole, sizeof whole, "%.0f.00", static_cast<double>(value));
        return whole;
    }
    // Half away from zero, as the pattern rounds.
    long long cents = std::llround(std::fabs(static_cast<double>(value)) * 100.0);
    char text[48];
    // The sign is printed separately because cents holds the magnitude. A negative value that
    // rounds to nothing loses its sign: -0.004 gives "00.00", not "-00.00".
    std::snprintf(text, sizeof text, "%s%02lld.%02lld", value < 0 && cents != 0 ? "-" : "", cents / 100,
                  cents % 100);
    return text;
}

std::shared_ptr<std::atomic<bool>> FireBaseAnalyticsMgr::Readiness::Flag() {
    struct RunFlag {
        std::shared_ptr<std::atomic<bool>> ready = std::make_shared<std::atomic<bool>>(false);
    };
    return engine::RunState<RunFlag>().ready;
}

void FireBaseAnalyticsMgr::Initilize() {
    sdk::AnalyticsSdk* service = sdk::AnalyticsSdk::Current();
    if (!service) {
        engine::Log::Warning("FireBaseAnalyticsMgr: no analytics service; its events are dropped");
        return;
    }
    // The flag is fetched here, while the capture is built on the main thread, because Flag()
    // reads the current run's state and must not be called from the worker.
    service->CheckAndFixDependenciesAsync([ready = Readiness::Flag()](sdk::DependencyStatus status) {
        // On the check's worker thread.
        if (status != sdk::DependencyStatus::Available) return;
        // Set before the fetch starts, so events are accepted even when remote config cannot be
        // fetched.
        ready->store(true);
        try {
            StartFetch();
        } catch (...) {
            // No service any more: nothing to fetch.
        }
    });
}

sdk::AsyncTask FireBaseAnalyticsMgr::FetchDataAsync() {
    return StartFetch();
}

void FireBaseAnalyticsMgr::FetchComplete(const sdk::AsyncTask& fetchTask) {
    OnFetched(fetchTask);
}

void FireBaseAnalyticsMgr::OnSendAnalytics(const std::string& analyticsName, ObserverParam* dataSend) {
    // Readiness is tested at publish time; an event that comes earlier is dropped, not queued for
    // later.
    if (!IsInitFirebaseComplete) return;
    try {
        if (analyticsName == GameEventsConfig::OnPlayMiniGame) {
            // A null payload passes this test and ends in a delayed action that logs nothing. The
            // test also makes the static_cast below valid, since a payload of another type has
            // already thrown.
            if (dataSend && !dynamic_cast<ConfigParamPlayMiniGame*>(dataSend))
                throw std::invalid_argument("levelstart needs a ConfigParamPlayMiniGame");
            DelayedActions* game = DelayedActions::Instance();
            if (!game) throw std::runtime_error("no GameMgr to wait on");
            // The payload lives only during the publish: the name is copied now.
            std::optional<std::string> nameGame;
            if (dataSend) nameGame = static_cast<ConfigParamPlayMiniGame*>(dataSend)->nameGame;
            // The action captures the name and not this object or the payload. It runs after this
            // method has returned, beyond the reach of the outer try, and so needs its own.
            game->OnDeLayActionWithCoroutine(0.5f, [nameGame] {
                if (!nameGame) return;
                try {
                    Log(kEventLevelStart, {{kParameterLevelName, *nameGame}});
                } catch (...) {
                    // Dropped like every analytics failure.
                }
            });
        } else if (analyticsName == GameEventsConfig::OnEndMiniGame) {
            // dynamic_cast of a null pointer gives null, so here an absent payload is rejected
            // together with a wrong type, unlike in the levelstart branch.
            auto* end = dynamic_cast<ConfigParamEndMiniGame*>(dataSend);
            if (!end) throw std::invalid_argument("levelend needs a ConfigParamEndMiniGame");
            Log(kEventLevelEnd,
                {{kParameterLevelName, end->nameGame}, {kParameterSuccess, FormatSuccess(end->_time)}});
        }
    } catch (...) {
        // Analytics never costs the app anything.
    }
}

void FireBaseAnalyticsMgr::OnAdRevenue(const AdInforParam& adInfo) {
    try {
        Log("ad_impression", {{"ad_platform", "applovin_max_sdk"},
                              {"ad_source", adInfo.NetworkName},
                              {"ad_unit_name", adInfo.AdUnitIdentifier},
                              {"ad_format", adInfo.AdFormat},
                              {"value", adInfo.Revenue},
                              {"currency", adInfo.CurrentcyCode}});
    } catch (...) {
    }
}

void FireBaseAnalyticsMgr::OnTrackingEvent(const std::string& eventName,
                                           const std::vector<std::string>& paramValue) {
    try {
        // An odd count drops the whole event, not just the unpaired name: {"a", "1", "b"} logs
        // nothing, while {"a", "1", "b", "2"} logs two parameters, read at i = 0 and i = 2.
        if (paramValue.size() % 2 != 0)
            throw std::invalid_argument("'" + eventName + "' has a parameter name without a value");
        std::vector<sdk::AnalyticsParameter> parameters;
        parameters.reserve(paramValue.size() / 2);
        for (size_t i = 0; i + 1 < paramValue.size(); i += 2)
            parameters.emplace_back(paramValue[i], paramValue[i + 1]);
        Sdk().LogEvent(eventName, parameters);
    } catch (...) {
    }
}

void FireBaseAnalyticsMgr::Analytics_SendEvent_ClickAds(const ConfigParamClickAds& param) {
    try {
        Log("ad_click", {{"ad_platform", param.ad_platform},
                         {"ad_source", param.ad_source},
                         {"ad_unit_name", param.ad_unit_name},
                         {"ad_format", param.ad_format},
                         {"value", param.revenue},
                         {"currency", "USD"}});
    } catch (...) {
    }
}

// Logs the same event as the levelend branch of OnSendAnalytics, but without a try: once ready, a
// missing service throws to the caller.
void FireBaseAnalyticsMgr::Analytics_SendEvent_LevelTimePlay(const std::string& levelName, float time) {
    if (!IsInitFirebaseComplete) return;
    Log(kEventLevelEnd, {{kParameterLevelName, levelName}, {kParameterSuccess, FormatSuccess(time)}});
}

void FireBaseAnalyticsMgr::Analytics_SendEvent_TypePlay(const std::string& levelName,
                                                        const std::string& type) {
    if (!IsInitFirebaseComplete) return;
    Log(kEventSelectContent, {{kParameterLevelName, levelName}, {kParameterContentType, type}});
}

void FireBaseAnalyticsMgr::Analytics_SendEvent_AdRevenue(const void*) {}

void FireBaseAnalyticsMgr::Analytics_SendEvent_Custom(const std::string& data) {
    // Before readiness this returns silently, so a caller sees an exception only from a send that
    // was really attempted.
    if (!IsInitFirebaseComplete) return;
    Sdk().LogEvent(data);
}

void FireBaseAnalyticsMgr::Analytics_SendEvent_RewardType(const std::string& eventName,
                                                          const std::string& typePlay,
                                                          const std::string& gameTypeId) {
    if (!IsInitFirebaseComplete) return;
    Log(eventName, {{eventName, eventName}, {"TypePlay", typePlay}, {"GameTypeID", gameTypeId}});
}

}  // namespace Varnexa
