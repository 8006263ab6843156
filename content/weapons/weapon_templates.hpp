#pragma once
// The weapon templates ("Weapons/<slug>"), their shot effects ("Effects/...") and the light
// accessories ("Accessory/Flashlight", "Accessory/Laser").

namespace content {

// Registers every weapon, effect and accessory template with the engine's template registry.
void RegisterWeaponTemplates();

}  // namespace content
