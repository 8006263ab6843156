/*
 * Keeps the free squares of a page in one list per side, each list holding half the side of the
 * one before. Cells in use are not recorded here, so the caller's copy must come back unchanged.
 * Take searches from the fitting list towards larger cells and splits what it finds; Give goes the
 * other way, joining quarters until a sibling is missing.
 */
#include "engine/backends/sdl_draw/atlas_cells.hpp"

#include <algorithm>

namespace engine {

AtlasCells::AtlasCells(int pageSide, int largest, int smallest) : largest_(largest), smallest_(smallest) {
    // Sides from 256 down to 32 give four lists: 256, 128, 64 and 32.
    int levels = 1;
    while ((largest >> (levels - 1)) > smallest) ++levels;
    free_.resize(static_cast<size_t>(levels));
    // Handed out from the top left: the last cell in a list is the next one taken.
    for (int y = pageSide - largest; y >= 0; y -= largest) {
        for (int x = pageSide - largest; x >= 0; x -= largest) free_[0].push_back({x, y, largest});
    }
}

int AtlasCells::Level(int side) const {
    // With 256 down to 32, side 100 stops at level 1 (128), and side 10 at level 3, the smallest
    // cell.
    int level = 0;
    while ((largest_ >> (level + 1)) >= side && (largest_ >> (level + 1)) >= smallest_) ++level;
    return level;
}

AtlasCell AtlasCells::Take(int width, int height) {
    int need = std::max(width, height);
    if (width <= 0 || height <= 0 || need > largest_) return {};
    int wanted = Level(need);
    int level = wanted;
    while (level >= 0 && free_[static_cast<size_t>(level)].empty()) --level;
    if (level < 0) return {};
    AtlasCell cell = free_[static_cast<size_t>(level)].back();
    free_[static_cast<size_t>(level)].pop_back();
    // Split down to the size wanted, keeping the top left quarter each time.
    while (level < wanted) {
        int half = cell.side / 2;
        auto& quarters = free_[static_cast<size_t>(++level)];
        quarters.push_back({cell.x + half, cell.y + half, half});
        quarters.push_back({cell.x, cell.y + half, half});
        quarters.push_back({cell.x + half, cell.y, half});
        cell.side = half;
    }
    return cell;
}

void AtlasCells::Give(const AtlasCell& given) {
    AtlasCell cell = given;
    for (int level = Level(cell.side); level > 0; --level) {
        // The cell's three siblings, free too, join it into their parent.
        auto& cells = free_[static_cast<size_t>(level)];
        int parent = cell.side * 2;
        // Rounding down finds the parent's corner: a cell of side 32 at (96, 32) belongs to the 64
        // cell at (64, 0). This needs cells that start at multiples of their side.
        int px = cell.x / parent * parent, py = cell.y / parent * parent;
        auto sibling = [&](const AtlasCell& c) {
            return c.x / parent * parent == px && c.y / parent * parent == py;
        };
        if (std::count_if(cells.begin(), cells.end(), sibling) < 3) break;
        std::erase_if(cells, sibling);
        cell = {px, py, parent};
    }
    free_[static_cast<size_t>(Level(cell.side))].push_back(cell);
}

int AtlasCells::freeArea() const {
    int area = 0;
    for (const auto& cells : free_) {
        for (const AtlasCell& c : cells) area += c.side * c.side;
    }
    return area;
}

}  // namespace engine
