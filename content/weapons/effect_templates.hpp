#pragma once
// Builders of the pooled shot effects and the light accessories. Pooled templates must have
// names unique among pooled templates: the pool keys copies by name.
#include "engine/core/game_object.hpp"

namespace content {

inline constexpr const char* kMuzzleFlashSmall = "Effects/MuzzleFlashSmall";
inline constexpr const char* kMuzzleFlash = "Effects/MuzzleFlash";
inline constexpr const char* kMuzzleFlashLarge = "Effects/MuzzleFlashLarge";
inline constexpr const char* kCasing = "Effects/Casing";
inline constexpr const char* kShellCasing = "Effects/ShellCasing";
inline constexpr const char* kPhysicsCasing = "Effects/PhysicsCasing";
inline constexpr const char* kExplosion = "Effects/Explosion";
inline constexpr const char* kFlashlight = "Accessory/Flashlight";
inline constexpr const char* kLaser = "Accessory/Laser";

// Registers the effect and accessory templates above.
void RegisterEffectTemplates();

// Adds a sprite renderer showing `picture` drawn `widthUnits` wide (its file is `pixelWidth` wide).
void AddPicture(engine::GameObject& object, const char* picture, float pixelWidth, float widthUnits,
                int sortingOrder);

}  // namespace content
