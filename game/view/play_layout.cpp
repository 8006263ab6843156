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
        int columns = (count + rows - 1) / rows;
        float height =
            std::min(area.y / static_cast<float>(rows), area.x / static_cast<float>(columns) / iconAspect);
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

WeaponFit FitWeapon(engine::Rect bounds, engine::Rect area, float preferredScale) {
    float scale = preferredScale > 0 ? preferredScale : 1;
    if (bounds.width > 0 && area.width > 0) scale = std::min(scale, area.width / bounds.width);
    if (bounds.height > 0 && area.height > 0) scale = std::min(scale, area.height / bounds.height);
    engine::Vector2 centre = area.Center(), own = bounds.Center();
    return {scale, {centre.x / scale - own.x, centre.y / scale - own.y, 0}};
}

}  // namespace Varnexa
