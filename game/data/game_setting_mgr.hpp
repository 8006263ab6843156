#pragma once
// The static settings facade: the stored settings (through DataAPIController), three
// values kept directly in the preferences store, and values that live only while the app runs.
// Never instantiated; main thread only. Getter `X()`, setter `X(value)`.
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
    static bool _Infinity();  // default false
    static void _Infinity(bool value);
    static bool _Effect();  // default true
    static void _Effect(bool value);
    static bool _Flash();  // default true
    static void _Flash(bool value);
    static bool _Sound();  // default true
    // Sets the master volume to 1 (true) or 0 (false), stores the flag, then publishes
    // "OnChangeSound" with no payload. With ApplyStoredSound, the only places the master volume changes.
    static void _Sound(bool value);
    // Sets the master volume from the stored flag (1 or 0) without storing or publishing anything:
    // start-up calls it once the stored settings are loaded, so a sound switched off stays off.
    static void ApplyStoredSound();
    static bool _Vibrate();  // default true
    static void _Vibrate(bool value);
    // Keeps the screen flash and the torch within 3 flashes in any second, for players sensitive
    // to flashing light.
    static bool _ReduceFlash();  // default false
    static void _ReduceFlash(bool value);
    static bool IsRemoveAd();  // default false; nothing in the system sets it
    static void IsRemoveAd(bool value);
    static bool IsRate();  // default false
    static void IsRate(bool value);
    static int RateNumber();  // default 2
    static void RateNumber(int value);

    // --- preference keys, read with their default and written directly ---
    static std::string _Banner_Type();  // "banner_type", default "max"
    static void _Banner_Type(const std::string& value);
    static int NumChangeGun();  // "NumberChangeGun", default 0
    static void NumChangeGun(int value);
    static int NumberShowInter();  // "NumberShowInter", default 0
    static void NumberShowInter(int value);

    // --- run-time only, at their defaults in every process ---
    static inline std::optional<std::string> NameMiniGame;  // absent until a weapon is opened
    static inline float TimePlayMiniGame = 0;
    static inline bool _IsShowAds = true;
    // Puts the run-time values back to their defaults (a new process's state).
    static void ResetRunTimeValues();
};

}  // namespace Varnexa
