#pragma once
// How the simulated networks answer: per kind of ad, how often a load fills, how long it takes,
// how often a show fails, and what an impression pays. Read from the data asset "Config/AdFill";
// the defaults fill most of the time, so a plain run shows ads.
#include <optional>
#include <string>
#include <tuple>

#include "engine/core/reflect.hpp"
#include "sdk/ads/ad_kind.hpp"

namespace sdk::ads {

struct UnitFill {
    double fillRate = 0.9;          // chance a load fills, 0-1
    double loadLatencyMin = 0.5;    // seconds of real time from the load to its answer
    double loadLatencyMax = 2.0;    //   (drawn evenly between the two)
    double displayFailRate = 0.02;  // chance a show of a loaded ad fails, 0-1
    double revenue = 0.002;         // what one impression pays, in USD

    static constexpr auto Fields() {
        return std::tuple{engine::Field("fillRate", &UnitFill::fillRate),
                          engine::Field("loadLatencyMin", &UnitFill::loadLatencyMin),
                          engine::Field("loadLatencyMax", &UnitFill::loadLatencyMax),
                          engine::Field("displayFailRate", &UnitFill::displayFailRate),
                          engine::Field("revenue", &UnitFill::revenue)};
    }
};

struct AdFill {
    double initLatency = 0.3;        // seconds an SDK takes to initialise
    double closeAfterSeconds = 3;    // a full-screen ad's close button appears after this
    double rewardAfterSeconds = 10;  // a rewarded ad grants its reward after this
    UnitFill app_open{0.9, 0.5, 1.5, 0.02, 0.004};
    UnitFill inter{0.9, 0.5, 2.0, 0.02, 0.003};
    UnitFill reward{0.9, 0.5, 2.0, 0.02, 0.012};
    UnitFill banner{0.95, 0.3, 1.0, 0, 0.0004};
    UnitFill reward_inter{0.9, 0.5, 2.0, 0.02, 0.01};

    const UnitFill& Of(AdKind kind) const;
    // The longest time the model may give, in seconds.
    static constexpr double kMaxSeconds = 3600;
    // The first problem with the values (a rate outside 0-1, a time outside 0-kMaxSeconds, a
    // minimum latency above its maximum), or none.
    std::optional<std::string> Problem() const;

    static constexpr auto Fields() {
        return std::tuple{engine::Field("initLatency", &AdFill::initLatency),
                          engine::Field("closeAfterSeconds", &AdFill::closeAfterSeconds),
                          engine::Field("rewardAfterSeconds", &AdFill::rewardAfterSeconds),
                          engine::Field("app_open", &AdFill::app_open),
                          engine::Field("inter", &AdFill::inter),
                          engine::Field("reward", &AdFill::reward),
                          engine::Field("banner", &AdFill::banner),
                          engine::Field("reward_inter", &AdFill::reward_inter)};
    }
};

}  // namespace sdk::ads
