/*
 * Routes each setting to the place that keeps it. Getters backed by DataAPIController go through
 * Passed, which asks the loaded controller or falls back to the table's default, while their
 * setters go through ForWrite, which needs a controller to exist. The banner type and the two
 * counters skip the controller and use the preferences store directly, handing each write's result
 * to RefusedWrites. The mini-game values and the ads flag live in the run context, read through
 * RunValues and changed through Keep.
 */
#include "game/data/game_setting_mgr.hpp"

#include <stdexcept>

#include "engine/audio/audio_listener.hpp"
#include "engine/core/check.hpp"
#include "engine/core/run_context.hpp"
#include "engine/prefs/prefs.hpp"
#include "game/core/game_events_config.hpp"
#include "game/core/observer.hpp"
#include "game/data/data_api_controller.hpp"
#include "game/data/refused_writes.hpp"
#include "game/data/setting_table.hpp"

namespace Varnexa {

namespace {

using Base::DesignPattern::GameEventsConfig;
using Base::DesignPattern::Observer;

// The loaded settings API, or null (the tree's defaults are read instead).
DataAPIController* Loaded() {
    DataAPIController* api = DataAPIController::Instance();
    return api && api->IsReady() ? api : nullptr;
}

// The loaded API's value through `get`, or the setting's default when there is none.
template <typename Setting, typename T>
T Passed(const Setting& setting, T (DataAPIController::*get)() const) {
    // `get` takes no arguments and is const, so naming an overloaded member such as
    // DataAPIController::Infinity picks its getter. Only defaultValue is used from the setting, so
    // tree and key settings both fit: RateNumber reads 2 until the controller is ready.
    DataAPIController* api = Loaded();
    return api ? (api->*get)() : setting.defaultValue;
}

// The settings API for a write; throws when there is none to write to.
DataAPIController& ForWrite() {
    DataAPIController* api = DataAPIController::Instance();
    if (!api) throw std::logic_error("GameSettingMgr: no DataAPIController to store the setting in");
    return *api;  // its setters refuse when OnInit has not run
}

// The values that live only while the app runs, kept in the running world's context so that a
// fresh world starts at their defaults.
struct RunTimeValues {
    std::optional<std::string> nameMiniGame;  // absent until a weapon is opened
    float timePlayMiniGame = 0;
    bool isShowAds = true;
};

// The run's values; without a world, a copy at the defaults (read-only, see Keep).
const RunTimeValues& RunValues() {
    // One shared object serves every read made with no world; the const return keeps callers from
    // changing it.
    static const RunTimeValues defaults;
    engine::RunContext* run = engine::RunContext::Current();
    return run ? run->Get<RunTimeValues>() : defaults;
}

// The run's values, to change one.
RunTimeValues& Keep(const char* what) {
    engine::RunContext* run = engine::RunContext::Current();
    // `what` serves only this message. The check must come before `run` is dereferenced; there is
    // no fallback as in RunValues, because a write to shared defaults would outlive the run.
    VT_CHECK(run, std::string("GameSettingMgr: ") + what + " is set with no world running to keep it");
    return run->Get<RunTimeValues>();
}

}  // namespace

bool GameSettingMgr::_Infinity() {
    return Passed(SettingTable::Infinity, &DataAPIController::Infinity);
}
void GameSettingMgr::_Infinity(bool value) {
    ForWrite().Infinity(value);
}

bool GameSettingMgr::_Effect() {
    return Passed(SettingTable::Effect, &DataAPIController::Effect);
}
void GameSettingMgr::_Effect(bool value) {
    ForWrite().Effect(value);
}

bool GameSettingMgr::_Flash() {
    return Passed(SettingTable::Flash, &DataAPIController::Flash);
}
void GameSettingMgr::_Flash(bool value) {
    ForWrite().Flash(value);
}

bool GameSettingMgr::_Sound() {
    return Passed(SettingTable::Sound, &DataAPIController::Sound);
}
void GameSettingMgr::_Sound(bool value) {
    engine::AudioListener::SetVolume(value ? 1.0f : 0.0f);
    ForWrite().Sound(value);
    // The notification comes last, so a listener that reads _Sound() or the master volume finds
    // the new state. With no Observer the value is still applied and stored.
    if (Observer* bus = Observer::Instance()) bus->Notify(GameEventsConfig::OnChangeSound);
}

void GameSettingMgr::ApplyStoredSound() {
    // Before the controller is ready _Sound() gives the default, true, so a call made too early
    // sets the volume to 1 even when the stored flag is off.
    engine::AudioListener::SetVolume(_Sound() ? 1.0f : 0.0f);
}

bool GameSettingMgr::_Vibrate() {
    return Passed(SettingTable::Vibrate, &DataAPIController::Vibrate);
}
void GameSettingMgr::_Vibrate(bool value) {
    ForWrite().Vibrate(value);
}

bool GameSettingMgr::_ReduceFlash() {
    // Although kept under its own preferences key, the flag is read through the controller, so a
    // stored 1 counts only once the controller is ready; until then this gives false.
    return Passed(SettingTable::ReduceFlash, &DataAPIController::ReduceFlash);
}
void GameSettingMgr::_ReduceFlash(bool value) {
    ForWrite().ReduceFlash(value);
}

bool GameSettingMgr::IsRemoveAd() {
    return Passed(SettingTable::RemoveAds, &DataAPIController::RemoveAds);
}
void GameSettingMgr::IsRemoveAd(bool value) {
    ForWrite().RemoveAds(value);
}

bool GameSettingMgr::IsRate() {
    return Passed(SettingTable::Rate, &DataAPIController::Rate);
}
void GameSettingMgr::IsRate(bool value) {
    ForWrite().Rate(value);
}

int GameSettingMgr::RateNumber() {
    return Passed(SettingTable::RateNumber, &DataAPIController::RateNumber);
}
void GameSettingMgr::RateNumber(int value) {
    ForWrite().RateNumber(value);
}

std::string GameSettingMgr::_Banner_Type() {
    // Bound to the table's static entry, so key and default stay together: with nothing stored
    // under "banner_type" the getter returns "max".
    constexpr const auto& setting = SettingTable::BannerType;
    return engine::Prefs::GetString(setting.key, setting.defaultValue);
}
void GameSettingMgr::_Banner_Type(const std::string& value) {
    // Report's result is dropped: the setter returns normally after a refused write, and the
    // caller gets no sign of it.
    RefusedWrites::Report(engine::Prefs::SetString(SettingTable::BannerType.key, value),
                          SettingTable::BannerType.key);
}

int GameSettingMgr::NumChangeGun() {
    constexpr const auto& setting = SettingTable::NumberChangeGun;
    return engine::Prefs::GetInt(setting.key, setting.defaultValue);
}
void GameSettingMgr::NumChangeGun(int value) {
    RefusedWrites::Report(engine::Prefs::SetInt(SettingTable::NumberChangeGun.key, value),
                          SettingTable::NumberChangeGun.key);
}

int GameSettingMgr::NumberShowInter() {
    constexpr const auto& setting = SettingTable::NumberShowInter;
    return engine::Prefs::GetInt(setting.key, setting.defaultValue);
}
void GameSettingMgr::NumberShowInter(int value) {
    RefusedWrites::Report(engine::Prefs::SetInt(SettingTable::NumberShowInter.key, value),
                          SettingTable::NumberShowInter.key);
}

std::optional<std::string> GameSettingMgr::NameMiniGame() {
    return RunValues().nameMiniGame;
}
// Passing std::nullopt makes the name absent again.
void GameSettingMgr::NameMiniGame(std::optional<std::string> value) {
    Keep("NameMiniGame").nameMiniGame = std::move(value);
}

float GameSettingMgr::TimePlayMiniGame() {
    return RunValues().timePlayMiniGame;
}
void GameSettingMgr::TimePlayMiniGame(float value) {
    Keep("TimePlayMiniGame").timePlayMiniGame = value;
}

bool GameSettingMgr::_IsShowAds() {
    return RunValues().isShowAds;
}
void GameSettingMgr::_IsShowAds(bool value) {
    Keep("_IsShowAds").isShowAds = value;
}

}  // namespace Varnexa
