#pragma once
// The settings API: a scene singleton that owns the stored data tree, loads it at
// start-up, exposes each stored value as a typed property (getter `X()`, setter `X(value)`), keeps
// the hour-of-day usage histogram and saves the tree when the application quits.
//
// Every setter writes its path through DataBaseModel::UpdateData with no callback, so the path's
// listeners run and the tree is saved. Getters and setters need the tree: before OnInit they
// throw std::logic_error (the design makes no such calls; GameSettingMgr reads defaults instead).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/actions.hpp"
#include "game/core/singleton.hpp"
#include "game/data/app_setting.hpp"
#include "game/data/data_base_model.hpp"
#include "game/data/setting_table.hpp"
#include "game/data/time_play_histogram.hpp"

namespace Varnexa {

class DataAPIController : public Base::DesignPattern::SingletonBehaviour<DataAPIController> {
public:
    // Creates the model, loads or creates the stored tree, reads the histogram from "timeplay",
    // caches the infinite-ammunition flag, then calls `callBack` if present; all before returning.
    void OnInit(const Action& callBack);
    // True once OnInit has loaded the tree.
    bool IsReady() const { return model != nullptr && model->appData() != nullptr; }
    // The data tree (null before OnInit).
    DataBaseModel* Model() const { return model.get(); }

    bool Sound() const;
    void Sound(bool value);
    bool Flash() const;
    void Flash(bool value);
    bool Effect() const;
    void Effect(bool value);
    bool RemoveAds() const;
    void RemoveAds(bool value);
    bool Vibrate() const;
    void Vibrate(bool value);
    // Screen flash and torch kept to a few flashes a second. Stored under a preferences key of its
    // own, not in the data tree, so the tree's document stays the one other readers know; works
    // before OnInit too.
    bool ReduceFlash() const;
    void ReduceFlash(bool value);
    bool Rate() const;
    void Rate(bool value);
    int RateNumber() const;
    void RateNumber(int value);
    bool NotiDefault() const;
    void NotiDefault(bool value);
    // The settings record (a copy; write a changed one back through the setter).
    AppSetting _AppSetting() const;
    void _AppSetting(const AppSetting& value);
    // The lock keys of the unlocked weapons (a copy: add a key, then assign the list back).
    std::vector<std::string> GunNameActive() const;
    void GunNameActive(const std::vector<std::string>& value);

    // The flag cached at OnInit or at the last set through this property; the getter reads no tree.
    bool Infinity() const { return infinity; }
    void Infinity(bool value);

    // The live histogram (not a copy): start-up counts the current hour in it.
    TimePlayHistogram& TimePlay() { return _timePlay; }
    // Stores `value` as the histogram and writes its text to "timeplay" (which saves).
    void TimePlay(TimePlayHistogram value);

    // True when the unlocked list holds exactly `nameGun` (case-sensitive).
    bool IsActiveGunWithName(std::string_view nameGun) const;

protected:
    // Saves the tree once more (nothing when OnInit never ran).
    void OnApplicationQuit() override;

private:
    DataBaseModel& Tree() const;
    // The setting's path in the tree, read or written as its own type.
    template <typename Record, typename T>
    T Read(const TreeSetting<Record, T>& setting) const;
    template <typename Record, typename T>
    void Write(const TreeSetting<Record, T>& setting, T value);
    void OnUpdateTimePlay();

    // Shared so that a copy of this component (a scene copy) does not lose its tree.
    std::shared_ptr<DataBaseModel> model;
    bool infinity = false;
    TimePlayHistogram _timePlay;
};

}  // namespace Varnexa
