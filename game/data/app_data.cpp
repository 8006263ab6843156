#include "game/data/app_data.hpp"

namespace Varnexa {

AppSetting AppSetting::Defaults() {
    AppSetting setting;
    setting.removead = false;
    setting.vibrate = true;
    setting.sound = true;
    setting.rated = false;
    setting.music = true;
    setting.infinity = false;
    setting.flash = true;
    setting.effect = true;
    setting.ratenumber = 2;
    return setting;
}

AppData AppData::Defaults() {
    AppData data;
    data.appSetting = AppSetting::Defaults();
    data.notifi_default = true;
    data.timeplay = std::string();
    data.activeGun = std::vector<std::string>();
    return data;
}

}  // namespace Varnexa
