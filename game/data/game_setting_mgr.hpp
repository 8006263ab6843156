#pragma once
// The static settings facade: the stored settings (through DataAPIController), three
// values kept directly in the preferences store, and values that live only while the app runs.
// Never instantiated; main thread only. Getter `X()`, setter `X(value)`. The defaults are
// SettingTable's (setting_table.hpp).
//
// Without a DataAPIController in the loaded scenes, or before its OnInit, the stored settings read
// as the defaults of a new tree and their setters throw
// std::logic_error: the design writes none before start-up has loaded the tree.
#include <optional>
#include <string>

namespace Varnexa {

class GameSettingMgr {
public:
    GameSettingMgr() = delete;

    // --- stored in the data tree (DataAPIController) ---
    static bool _Infinity();
    static void _Infinity(bool value);
    static bool _Effect();
    static void _Effect(bool value);
    static bool _Flash();
    static void _Flash(bool value);
    static bool _Sound();
    // Sets the master volume to 1 (true) or 0 (false), stores the flag, then publishes
    // "OnChangeSound" with no payload. With ApplyStoredSound, the only places the master volume changes.
    static void _Sound(bool value);
    // Sets the master volume from the stored flag (1 or 0) without storing or publishing anything:
    // start-up calls it once the stored settings are loaded, so a sound switched off stays off.
    static void ApplyStoredSound();
    static bool _Vibrate();
    static void _Vibrate(bool value);
    // Keeps the screen flash and the torch within 3 flashes in any second, for players sensitive
    // to flashing light.
    static bool _ReduceFlash();
    static void _ReduceFlash(bool value);
    static bool IsRemoveAd();  // nothing in the system sets it
    static void IsRemoveAd(bool value);
    static bool IsRate();
    static void IsRate(bool value);
    static int RateNumber();
    static void RateNumber(int value);

    // --- preference keys (SettingTable), read with their default and written directly ---
    static std::string _Banner_Type();
    static void _Banner_Type(const std::string& value);
    static int NumChangeGun();
    static void NumChangeGun(int value);
    static int NumberShowInter();
    static void NumberShowInter(int value);

    // --- run-time only: kept by the running world, so every run starts at the defaults ---
    // Read with no world running, they give the defaults; set with none, VT_CHECK fails.
    static std::optional<std::string> NameMiniGame();  // absent until a weapon is opened
    static void NameMiniGame(std::optional<std::string> value);
    static float TimePlayMiniGame();  // the game time in seconds when a weapon was opened
    static void TimePlayMiniGame(float value);
    static bool _IsShowAds();  // true; nothing in the system clears it
    static void _IsShowAds(bool value);
};

}  // namespace Varnexa
