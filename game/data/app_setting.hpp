#pragma once
// The user's settings record of the stored data tree, at path "appSetting".
#include <cstdint>
#include <tuple>

#include "engine/core/reflect.hpp"

namespace Varnexa {

// A plainly constructed record has every flag false and the number 0; the values a new tree
// starts with are SettingTable's (setting_table.hpp). Field order is the stored document's order.
struct AppSetting {
    bool removead = false;
    bool vibrate = false;
    bool sound = false;
    bool rated = false;
    bool music = false;  // stored, never addressed by a path
    bool infinity = false;
    bool flash = false;
    bool effect = false;
    int32_t ratenumber = 0;

    static constexpr auto Fields() {
        return std::tuple{engine::Field("removead", &AppSetting::removead),
                          engine::Field("vibrate", &AppSetting::vibrate),
                          engine::Field("sound", &AppSetting::sound),
                          engine::Field("rated", &AppSetting::rated),
                          engine::Field("music", &AppSetting::music),
                          engine::Field("infinity", &AppSetting::infinity),
                          engine::Field("flash", &AppSetting::flash),
                          engine::Field("effect", &AppSetting::effect),
                          engine::Field("ratenumber", &AppSetting::ratenumber)};
    }

    // The settings of a newly created tree: every field at its SettingTable default.
    static AppSetting Defaults();

    bool operator==(const AppSetting&) const = default;
};

}  // namespace Varnexa
