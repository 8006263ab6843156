#pragma once
// The weapon screen's layout arithmetic: how the magazine strip fits a whole magazine into its
// area, how much room a weapon's pictures take, and the scale and place that frame a weapon in the
// open play area. Pure functions, so each screen shape can be checked without drawing.
#include "engine/core/game_object.hpp"
#include "engine/math/rect.hpp"
#include "engine/math/vector.hpp"

namespace Varnexa {

// `count` icons in `columns` × `rows` cells of cellWidth × cellHeight (the area's units), filled
// row by row from the top left.
struct BulletGrid {
    int columns = 0, rows = 0;
    float cellWidth = 0, cellHeight = 0;
};

// The grid with the tallest cells that holds `count` icons of width ÷ height `iconAspect` inside
// `area` (width × height, any unit). A count or area of zero gives an empty grid.
BulletGrid FitBulletGrid(int count, engine::Vector2 area, float iconAspect);

// The rectangle covered by the pictures of `root` and its active descendants, in world units at
// `root`'s own position and scale 1 (rotations are ignored: weapons are drawn level). Pictures whose
// size cannot be read are left out; width 0 when nothing is drawn.
engine::Rect DrawnBounds(const engine::GameObject& root);

// Where a weapon goes: a uniform `scale` for its holder and the weapon's local position under the
// scaled holder (the holder itself stays at the origin, where the camera kick moves it from).
struct WeaponFit {
    float scale = 1;
    engine::Vector3 localPosition;
};

// Frames `bounds` (as DrawnBounds gives them) centred in `area` (world units, holder at the
// origin) at `preferredScale`, shrunk where the weapon would not fit inside the area. A control
// standing in the area (`keepOut`, width 0 for none) is kept clear: the weapon moves up the least
// that clears it, or, where the room above it is too short, takes the larger of the room above it
// and the band of the area's width centred clear of it.
WeaponFit FitWeapon(engine::Rect bounds, engine::Rect area, float preferredScale, engine::Rect keepOut = {});

}  // namespace Varnexa
