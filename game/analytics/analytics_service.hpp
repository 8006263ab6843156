#pragma once
// The analytics service's own event call, for the few events sent straight to the service rather
// than through the dispatcher. Events go to the analytics SDK in use (sdk::AnalyticsSdk); with
// none, nowhere. `logEvent`, when set, takes them instead (tests watch events through it).
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/run_value.hpp"
#include "sdk/analytics/analytics_sdk.hpp"

namespace Varnexa {

class AnalyticsService {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    AnalyticsService() = delete;

    // Replaces the SDK as the receiver of this run's events; unset: the SDK in use.
    static inline engine::RunValue<std::function<void(const std::string& name, const Params& params)>>
        logEvent;

    // Sends event `name` with its text parameters. A failing service only costs the event: the
    // error is logged as a warning and the caller goes on.
    static void LogEvent(const std::string& name, const Params& params) {
        try {
            if (const auto& receiver = logEvent.get()) {
                receiver(name, params);
            } else if (sdk::AnalyticsSdk* service = sdk::AnalyticsSdk::Current()) {
                std::vector<sdk::AnalyticsParameter> parameters;
                parameters.reserve(params.size());
                for (const auto& [key, value] : params) parameters.emplace_back(key, value);
                service->LogEvent(name, parameters);
            }
        } catch (const std::exception& e) {
            engine::Log::Warning("AnalyticsService: event '" + name + "' was not sent: " + e.what());
        }
    }
};

}  // namespace Varnexa
