#pragma once
// The stored settings in one table: each one's name, where it is kept and the value it has when
// nothing is stored. A new tree's settings (AppSetting::Defaults, AppData::Defaults), the paths
// DataAPIController reads and writes, and what GameSettingMgr answers before the tree is loaded
// all come from here, so each default is written once.
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/data/app_data.hpp"
#include "game/data/data_path.hpp"

namespace Varnexa {

// A value of the stored data tree: the member `member` of `Record` at `path`.
template <typename Record, typename T>
struct TreeSetting {
    using Value = T;
    std::string_view name;  // the member's name in the stored document
    const char* path;
    T Record::*member;
    T defaultValue;  // in a newly created tree
};

// A value kept under a preferences key of its own, read with `defaultValue` when the key is missing.
template <typename T>
struct KeySetting {
    using Value = T;
    const char* key;
    T defaultValue;
};

struct SettingTable {
    // The settings record, in its fields' order (the stored document's order).
    static constexpr TreeSetting<AppSetting, bool> RemoveAds{"removead", DataPath::RemoveAds,
                                                             &AppSetting::removead, false};
    static constexpr TreeSetting<AppSetting, bool> Vibrate{"vibrate", DataPath::Vibrate, &AppSetting::vibrate,
                                                           true};
    static constexpr TreeSetting<AppSetting, bool> Sound{"sound", DataPath::Sound, &AppSetting::sound, true};
    static constexpr TreeSetting<AppSetting, bool> Rate{"rated", DataPath::Rate, &AppSetting::rated, false};
    // Stored, never read or written by a path.
    static constexpr TreeSetting<AppSetting, bool> Music{"music", "appSetting/music", &AppSetting::music,
                                                         true};
    static constexpr TreeSetting<AppSetting, bool> Infinity{"infinity", DataPath::Infinity,
                                                            &AppSetting::infinity, false};
    static constexpr TreeSetting<AppSetting, bool> Flash{"flash", DataPath::Flash, &AppSetting::flash, true};
    static constexpr TreeSetting<AppSetting, bool> Effect{"effect", DataPath::Effect, &AppSetting::effect,
                                                          true};
    static constexpr TreeSetting<AppSetting, int32_t> RateNumber{"ratenumber", DataPath::RateNumber,
                                                                 &AppSetting::ratenumber, 2};
    static constexpr auto kAppSetting =
        std::tuple{RemoveAds, Vibrate, Sound, Rate, Music, Infinity, Flash, Effect, RateNumber};

    // The root record's flag.
    static constexpr TreeSetting<AppData, bool> NotiDefault{"notifi_default", DataPath::NotiDefault,
                                                            &AppData::notifi_default, true};

    // Kept beside the tree, directly in the preferences store.
    static constexpr KeySetting<bool> ReduceFlash{DataPath::ReduceFlashKey, false};  // stored as 1 or 0
    static constexpr KeySetting<std::string_view> BannerType{"banner_type", "max"};
    static constexpr KeySetting<int32_t> NumberChangeGun{"NumberChangeGun", 0};
    static constexpr KeySetting<int32_t> NumberShowInter{"NumberShowInter", 0};
};

}  // namespace Varnexa
