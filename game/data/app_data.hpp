#pragma once
// The root record of the stored data tree: settings, a stored flag, the hour-of-day
// usage histogram as text and the lock keys of the unlocked weapons.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/reflect.hpp"
#include "game/data/app_setting.hpp"

namespace Varnexa {

// A plainly constructed record has the flag false and no settings record, text or list (each
// stored as JSON null); the values a new tree starts with are AppData::Defaults (SettingTable's).
// Field order is the stored document's order.
struct AppData {
    std::optional<AppSetting> appSetting;
    bool notifi_default = false;
    std::optional<std::string> timeplay;
    std::optional<std::vector<std::string>> activeGun;

    static constexpr auto Fields() {
        return std::tuple{engine::Field("appSetting", &AppData::appSetting),
                          engine::Field("notifi_default", &AppData::notifi_default),
                          engine::Field("timeplay", &AppData::timeplay),
                          engine::Field("activeGun", &AppData::activeGun)};
    }

    // The root of a newly created tree: default settings, the flag true, empty text and list.
    static AppData Defaults();

    bool operator==(const AppData&) const = default;
};

}  // namespace Varnexa
