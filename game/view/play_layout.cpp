/*
 * Works out sizes and places from plain numbers, with y growing upwards for weapons. FitBulletGrid
 * stands alone and tries row counts for the strip. The weapon path has two steps: DrawnBounds
 * walks an object tree and merges its pictures into one rectangle, and FitWeapon takes such a
 * rectangle, picks a scale and centre, and turns them into a position under the scaled holder.
 */
#include "game/view/play_layout.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite_renderer.hpp"

namespace Varnexa {

BulletGrid FitBulletGrid(int count, engine::Vector2 area, float iconAspect) {
    if (count <= 0 || !(area.x > 0) || !(area.y > 0) || !(iconAspect > 0)) return {};
    BulletGrid best;
    // More rows only pay while the cells they allow are taller; a few dozen tries at most.
    for (int rows = 1; rows <= count; ++rows) {
        // Rounds up, so a part-filled row still gets its place: 10 icons in 3 rows need 4 columns.
        int columns = (count + rows - 1) / rows;
        float height =
            std::min(area.y / static_cast<float>(rows), area.x / static_cast<float>(columns) / iconAspect);
        // Strictly taller, so a tie keeps fewer rows. For 20 icons of aspect 0.5 in 100 × 40, one
        // row gives height 10 and two rows give 20; three rows allow at most 13.3, which ends the
        // search.
        if (height > best.cellHeight) best = {columns, rows, height * iconAspect, height};
        if (area.y / static_cast<float>(rows) < best.cellHeight) break;
    }
    return best;
}

namespace {
void AddBounds(const engine::GameObject& object, engine::Vector2 origin, engine::Vector2 scale, bool& any,
               float& x0, float& y0, float& x1, float& y1) {
    const auto* sprite = object.GetComponent<engine::SpriteRenderer>();
    if (sprite && sprite->enabled() && sprite->pixelsPerUnit > 0) {
        if (std::optional<engine::Vector2> size = sprite->sprite.NaturalSize()) {
            float halfW = size->x / sprite->pixelsPerUnit * std::fabs(scale.x) / 2;
            float halfH = size->y / sprite->pixelsPerUnit * std::fabs(scale.y) / 2;
            // The first picture sets the rectangle outright; merging it with the starting zeros
            // would stretch the bounds to the origin.
            x0 = any ? std::min(x0, origin.x - halfW) : origin.x - halfW;
            y0 = any ? std::min(y0, origin.y - halfH) : origin.y - halfH;
            x1 = any ? std::max(x1, origin.x + halfW) : origin.x + halfW;
            y1 = any ? std::max(y1, origin.y + halfH) : origin.y + halfH;
            any = true;
        }
    }
    for (const engine::GameObject* child : object.children()) {
        if (!child->activeSelf()) continue;
        engine::Vector3 p = child->localPosition(), s = child->localScale();
        AddBounds(*child, {origin.x + p.x * scale.x, origin.y + p.y * scale.y},
                  {scale.x * s.x, scale.y * s.y}, any, x0, y0, x1, y1);
    }
}
}  // namespace

engine::Rect DrawnBounds(const engine::GameObject& root) {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    AddBounds(root, {0, 0}, {1, 1}, any, x0, y0, x1, y1);
    return any ? engine::Rect{x0, y0, x1 - x0, y1 - y0} : engine::Rect{};
}

namespace {
// The scale that frames `bounds` in `area` at no more than `most`, and where it puts its centre.
float FitScale(engine::Rect bounds, engine::Rect area, float most) {
    float scale = most;
    if (bounds.width > 0 && area.width > 0) scale = std::min(scale, area.width / bounds.width);
    if (bounds.height > 0 && area.height > 0) scale = std::min(scale, area.height / bounds.height);
    return scale;
}
bool Overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
}
}  // namespace

WeaponFit FitWeapon(engine::Rect bounds, engine::Rect area, float preferredScale, engine::Rect keepOut) {
    float most = preferredScale > 0 ? preferredScale : 1;
    float scale = FitScale(bounds, area, most);
    engine::Vector2 centre = area.Center(), own = bounds.Center();
    auto placed = [&bounds](float s, engine::Vector2 at) {
        return engine::Rect{at.x - bounds.width * s / 2, at.y - bounds.height * s / 2, bounds.width * s,
                            bounds.height * s};
    };
    if (keepOut.width > 0 && keepOut.height > 0 && Overlaps(placed(scale, centre), keepOut)) {
        engine::Rect drawn = placed(scale, centre);
        float lift = keepOut.YMax() - drawn.y;
        if (drawn.YMax() + lift <= area.YMax()) {
            centre.y += lift;
        } else {
            // The room above the control, and the band centred on the area clear of it.
            engine::Rect above{area.x, keepOut.YMax(), area.width, area.YMax() - keepOut.YMax()};
            // Distance from the centre to the control's near edge: centre 0 and a control from 2
            // to 4 give a band from -2 to 2. It is negative when the control spans the centre,
            // which rules the band out.
            float half = keepOut.Center().x >= centre.x ? keepOut.x - centre.x : centre.x - keepOut.XMax();
            engine::Rect band{centre.x - half, area.y, 2 * half, area.height};
            // FitScale ignores a side of zero or less, so without this check a missing strip of
            // room would score as if its height set no limit.
            float aboveScale = above.height > 0 ? FitScale(bounds, above, most) : 0;
            float bandScale = half > 0 ? FitScale(bounds, band, most) : 0;
            if (aboveScale >= bandScale && aboveScale > 0) {
                scale = aboveScale;
                centre = above.Center();
            } else if (bandScale > 0) {
                scale = bandScale;
            }
        }
    }
    // The holder's scale applies to this position too, hence the division. Scale 2, centre y 4 and
    // own y 1 give 2 - 1 = 1, and 2 × (1 + 1) = 4 lands on the centre.
    return {scale, {centre.x / scale - own.x, centre.y / scale - own.y, 0}};
}

}  // namespace Varnexa
