#pragma once
// The data paths into the stored data tree, and the preferences key of its document.

namespace Varnexa {

struct DataPath {
    static constexpr const char* DataKey = "DataPlayer";
    // Where stored text under DataKey that could not be read is kept when a new tree replaces it.
    static constexpr const char* UnreadableKey = "DataPlayer.unreadable";
    static constexpr const char* AppSetting = "appSetting";
    static constexpr const char* GunActive = "activeGun";
    static constexpr const char* Sound = "appSetting/sound";
    static constexpr const char* Infinity = "appSetting/infinity";
    static constexpr const char* Effect = "appSetting/effect";
    static constexpr const char* Flash = "appSetting/flash";
    static constexpr const char* RemoveAds = "appSetting/removead";
    static constexpr const char* Vibrate = "appSetting/vibrate";
    static constexpr const char* Rate = "appSetting/rated";
    static constexpr const char* RateNumber = "appSetting/ratenumber";
    static constexpr const char* NotiDefault = "notifi_default";
    static constexpr const char* TimePlay = "timeplay";
    // The reduce-flashing setting's own preferences key (int, 1 for on): not part of the tree.
    static constexpr const char* ReduceFlashKey = "reduce_flash";
};

}  // namespace Varnexa
