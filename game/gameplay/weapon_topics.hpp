#pragma once
// The bus topics weapons follow and publish, spelled once: the play view's constants of the same
// names are these.

namespace Varnexa::WeaponTopics {

inline constexpr const char* OnSingleChange = "OnSingleChange";
inline constexpr const char* OnBurstChange = "OnBurstChange";
inline constexpr const char* OnAutoChange = "OnAutoChange";
inline constexpr const char* OnShakeChange = "OnShakeChange";
// Each shot and explosion, while infinite ammunition is off.
inline constexpr const char* OnFire = "OnFire";
// Each shot and explosion, while the flash setting is on.
inline constexpr const char* OnFlash = "OnFlash";

}  // namespace Varnexa::WeaponTopics
