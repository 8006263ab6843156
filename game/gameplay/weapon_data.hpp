#pragma once
// What the info dialog says about a weapon (UTF-8 text).
#include <string>

namespace Varnexa {

struct WeaponData {
    // Display name; also the key under which the play view keeps the weapon's object.
    std::string NameWeapon;
    std::string PlaceOfOrigin;
    std::string InService;
    std::string Designed;
    std::string Length;
};

}  // namespace Varnexa
