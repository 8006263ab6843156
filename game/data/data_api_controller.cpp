/*
 * Maps typed settings calls onto paths in one stored data tree and keeps two values beside it as
 * members, the infinity flag and the parsed histogram. OnInit has to run first: it fills the tree,
 * then both members, then calls back. After that, tree-backed properties go through Tree(), which
 * throws while nothing is loaded, and a write notifies listeners and saves before it returns.
 * ReduceFlash takes another route, straight to its own preferences key, so it needs no tree.
 */
#include "game/data/data_api_controller.hpp"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/prefs/prefs.hpp"
#include "game/data/data_path.hpp"
#include "game/data/refused_writes.hpp"
#include "game/data/setting_table.hpp"

namespace Varnexa {

namespace {

// Earlier builds kept the reduce-flashing setting as a member "reduceflash" of the stored settings
// record. Takes its value over to the setting's own key, unless that key is already set (then the
// key is newer), and says whether the stored document carries the member and so must be written
// again without it. A member that is not a bool is only dropped.
bool TakeOverStoredReduceFlash() {
    if (!engine::Prefs::HasKey(DataPath::DataKey)) return false;
    // With exceptions switched off, broken text parses to a discarded value, which the is_object
    // test below turns away.
    nlohmann::json document =
        nlohmann::json::parse(engine::Prefs::GetString(DataPath::DataKey), nullptr, false);
    if (!document.is_object()) return false;  // unreadable: CreateData replaces it anyway
    auto setting = document.find(DataPath::AppSetting);
    if (setting == document.end() || !setting->is_object()) return false;
    auto member = setting->find("reduceflash");
    if (member == setting->end()) return false;
    // With "reduceflash": true stored and no separate key, the key becomes 1; if the key already
    // holds 0, it stays 0.
    if (member->is_boolean() && !engine::Prefs::HasKey(SettingTable::ReduceFlash.key)) {
        RefusedWrites::Report(
            engine::Prefs::SetInt(SettingTable::ReduceFlash.key, member->get<bool>() ? 1 : 0),
            SettingTable::ReduceFlash.key);
    }
    return true;
}

}  // namespace

// The old member must be read before anything saves, because a save writes the document without it
// and the value would be lost.
void DataAPIController::OnInit(const Action& callBack) {
    model = std::make_shared<DataBaseModel>();
    bool dropOldMember = TakeOverStoredReduceFlash();
    // Capturing `callBack` by reference works because CreateData runs this lambda before it
    // returns, whether the tree was loaded or newly made.
    model->CreateData([this, &callBack, dropOldMember] {
        // The tree has no such member, so a save writes the document as peers and older builds read it.
        if (dropOldMember) model->SaveData();
        std::string text = model->ReadData<std::string>(DataPath::TimePlay);
        // Empty text counts as blank too, since all_of is true for an empty range. The unsigned
        // char parameter keeps isspace defined for bytes above 127.
        bool blank = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
        _timePlay = blank ? TimePlayHistogram() : TimePlayHistogram::Parse(text);
        infinity = Read(SettingTable::Infinity);
        if (callBack) callBack();
    });
}

DataBaseModel& DataAPIController::Tree() const {
    if (!IsReady()) throw std::logic_error("DataAPIController: the stored settings are used before OnInit");
    return *model;
}

// T comes from the table row, so a caller cannot ask for a setting as the wrong type.
template <typename Record, typename T>
T DataAPIController::Read(const TreeSetting<Record, T>& setting) const {
    return Tree().ReadData<T>(setting.path);
}

// For a path such as "appSetting/sound", listeners of "appSetting" run first, then those of the
// full path, and then the whole document is saved.
template <typename Record, typename T>
void DataAPIController::Write(const TreeSetting<Record, T>& setting, T value) {
    Tree().UpdateData(setting.path, value);
}

bool DataAPIController::Sound() const {
    return Read(SettingTable::Sound);
}
void DataAPIController::Sound(bool value) {
    Write(SettingTable::Sound, value);
}
bool DataAPIController::Flash() const {
    return Read(SettingTable::Flash);
}
void DataAPIController::Flash(bool value) {
    Write(SettingTable::Flash, value);
}
bool DataAPIController::Effect() const {
    return Read(SettingTable::Effect);
}
void DataAPIController::Effect(bool value) {
    Write(SettingTable::Effect, value);
}
bool DataAPIController::RemoveAds() const {
    return Read(SettingTable::RemoveAds);
}
void DataAPIController::RemoveAds(bool value) {
    Write(SettingTable::RemoveAds, value);
}
bool DataAPIController::Vibrate() const {
    return Read(SettingTable::Vibrate);
}
void DataAPIController::Vibrate(bool value) {
    Write(SettingTable::Vibrate, value);
}
// Kept as an integer: a missing key gives the table's default, and any value but 0 reads as true.
bool DataAPIController::ReduceFlash() const {
    constexpr const auto& setting = SettingTable::ReduceFlash;
    return engine::Prefs::GetInt(setting.key, setting.defaultValue ? 1 : 0) != 0;
}
void DataAPIController::ReduceFlash(bool value) {
    RefusedWrites::Report(engine::Prefs::SetInt(SettingTable::ReduceFlash.key, value ? 1 : 0),
                          SettingTable::ReduceFlash.key);
}
bool DataAPIController::Rate() const {
    return Read(SettingTable::Rate);
}
void DataAPIController::Rate(bool value) {
    Write(SettingTable::Rate, value);
}
int DataAPIController::RateNumber() const {
    return Read(SettingTable::RateNumber);
}
// T is deduced from both the row and the value, so the two types must match exactly; the braces
// reject a narrowing conversion at compile time.
void DataAPIController::RateNumber(int value) {
    Write(SettingTable::RateNumber, int32_t{value});
}
bool DataAPIController::NotiDefault() const {
    return Read(SettingTable::NotiDefault);
}
void DataAPIController::NotiDefault(bool value) {
    Write(SettingTable::NotiDefault, value);
}

AppSetting DataAPIController::_AppSetting() const {
    return Tree().ReadData<AppSetting>(DataPath::AppSetting);
}
// Replaces the whole record in one write, so the path notified is "appSetting" alone, not the path
// of each field inside it.
void DataAPIController::_AppSetting(const AppSetting& value) {
    Tree().UpdateData(DataPath::AppSetting, value);
}

std::vector<std::string> DataAPIController::GunNameActive() const {
    return Tree().ReadData<std::vector<std::string>>(DataPath::GunActive);
}
void DataAPIController::GunNameActive(const std::vector<std::string>& value) {
    Tree().UpdateData(DataPath::GunActive, value);
}

// The cached flag changes before the write, so a listener that calls Infinity() during the write
// already gets the new value.
void DataAPIController::Infinity(bool value) {
    infinity = value;
    Write(SettingTable::Infinity, value);
}

void DataAPIController::TimePlay(TimePlayHistogram value) {
    _timePlay = std::move(value);
    OnUpdateTimePlay();
}

// The tree holds the histogram only as text, so changes made through the TimePlay() reference
// reach it only when this runs.
void DataAPIController::OnUpdateTimePlay() {
    Tree().UpdateData(DataPath::TimePlay, _timePlay.ToText());
}

bool DataAPIController::IsActiveGunWithName(std::string_view nameGun) const {
    std::vector<std::string> active = GunNameActive();
    return std::find(active.begin(), active.end(), nameGun) != active.end();
}

// The check covers a quit before OnInit, when `model` is still null.
void DataAPIController::OnApplicationQuit() {
    if (IsReady()) model->SaveData();
}

}  // namespace Varnexa
