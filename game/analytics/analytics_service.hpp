#pragma once
// The analytics service's own event call, for the few events sent straight to the service rather
// than through the dispatcher. Until a service is connected (`logEvent` unset) events go nowhere.
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"

namespace Varnexa {

class AnalyticsService {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    AnalyticsService() = delete;

    // The connected service's event call; unset: no service.
    static inline std::function<void(const std::string& name, const Params& params)> logEvent;

    // Sends event `name` with its text parameters. A failing service only costs the event: the
    // error is logged as a warning and the caller goes on.
    static void LogEvent(const std::string& name, const Params& params) {
        if (!logEvent) return;
        try {
            logEvent(name, params);
        } catch (const std::exception& e) {
            engine::Log::Warning("AnalyticsService: event '" + name + "' was not sent: " + e.what());
        }
    }
};

}  // namespace Varnexa
