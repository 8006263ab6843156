#include "game/data/game_setting_mgr.hpp"

#include "engine/audio/audio_listener.hpp"
#include "engine/prefs/prefs.hpp"
#include "game/core/game_events_config.hpp"
#include "game/core/observer.hpp"
#include "game/data/data_api_controller.hpp"

namespace Varnexa {

namespace {

using Base::DesignPattern::GameEventsConfig;
using Base::DesignPattern::Observer;

constexpr const char* kBannerType = "banner_type";
constexpr const char* kNumberChangeGun = "NumberChangeGun";
constexpr const char* kNumberShowInter = "NumberShowInter";

// The loaded settings API, or null (the tree's defaults are read instead).
DataAPIController* Loaded() {
    DataAPIController* api = DataAPIController::Instance();
    return api && api->IsReady() ? api : nullptr;
}

// The settings API for a write; throws when there is none to write to.
DataAPIController& ForWrite() {
    DataAPIController* api = DataAPIController::Instance();
    if (!api) throw std::logic_error("GameSettingMgr: no DataAPIController to store the setting in");
    return *api;  // its setters refuse when OnInit has not run
}

}  // namespace

bool GameSettingMgr::_Infinity() {
    DataAPIController* api = Loaded();
    return api ? api->Infinity() : false;
}
void GameSettingMgr::_Infinity(bool value) {
    ForWrite().Infinity(value);
}

bool GameSettingMgr::_Effect() {
    DataAPIController* api = Loaded();
    return api ? api->Effect() : true;
}
void GameSettingMgr::_Effect(bool value) {
    ForWrite().Effect(value);
}

bool GameSettingMgr::_Flash() {
    DataAPIController* api = Loaded();
    return api ? api->Flash() : true;
}
void GameSettingMgr::_Flash(bool value) {
    ForWrite().Flash(value);
}

bool GameSettingMgr::_Sound() {
    DataAPIController* api = Loaded();
    return api ? api->Sound() : true;
}
void GameSettingMgr::_Sound(bool value) {
    engine::AudioListener::SetVolume(value ? 1.0f : 0.0f);
    ForWrite().Sound(value);
    if (Observer* bus = Observer::Instance()) bus->Notify(GameEventsConfig::OnChangeSound);
}

void GameSettingMgr::ApplyStoredSound() {
    engine::AudioListener::SetVolume(_Sound() ? 1.0f : 0.0f);
}

bool GameSettingMgr::_Vibrate() {
    DataAPIController* api = Loaded();
    return api ? api->Vibrate() : true;
}
void GameSettingMgr::_Vibrate(bool value) {
    ForWrite().Vibrate(value);
}

bool GameSettingMgr::_ReduceFlash() {
    DataAPIController* api = Loaded();
    return api ? api->ReduceFlash() : false;
}
void GameSettingMgr::_ReduceFlash(bool value) {
    ForWrite().ReduceFlash(value);
}

bool GameSettingMgr::IsRemoveAd() {
    DataAPIController* api = Loaded();
    return api ? api->RemoveAds() : false;
}
void GameSettingMgr::IsRemoveAd(bool value) {
    ForWrite().RemoveAds(value);
}

bool GameSettingMgr::IsRate() {
    DataAPIController* api = Loaded();
    return api ? api->Rate() : false;
}
void GameSettingMgr::IsRate(bool value) {
    ForWrite().Rate(value);
}

int GameSettingMgr::RateNumber() {
    DataAPIController* api = Loaded();
    return api ? api->RateNumber() : 2;
}
void GameSettingMgr::RateNumber(int value) {
    ForWrite().RateNumber(value);
}

std::string GameSettingMgr::_Banner_Type() {
    return engine::Prefs::GetString(kBannerType, "max");
}
void GameSettingMgr::_Banner_Type(const std::string& value) {
    engine::Prefs::SetString(kBannerType, value);
}

int GameSettingMgr::NumChangeGun() {
    return engine::Prefs::GetInt(kNumberChangeGun, 0);
}
void GameSettingMgr::NumChangeGun(int value) {
    engine::Prefs::SetInt(kNumberChangeGun, value);
}

int GameSettingMgr::NumberShowInter() {
    return engine::Prefs::GetInt(kNumberShowInter, 0);
}
void GameSettingMgr::NumberShowInter(int value) {
    engine::Prefs::SetInt(kNumberShowInter, value);
}

void GameSettingMgr::ResetRunTimeValues() {
    NameMiniGame.reset();
    TimePlayMiniGame = 0;
    _IsShowAds = true;
}

}  // namespace Varnexa
