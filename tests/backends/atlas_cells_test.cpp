// Handing out and taking back the cells of an atlas page.
#include "engine/backends/sdl_draw/atlas_cells.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace engine::testing {
namespace {

bool Overlap(const AtlasCell& a, const AtlasCell& b) {
    return a.x < b.x + b.side && b.x < a.x + a.side && a.y < b.y + b.side && b.y < a.y + a.side;
}

TEST(AtlasCells, APictureGetsTheSmallestCellThatHoldsItsLargerSideOrNoneWhenTooLarge) {
    struct Case {
        int width, height, side;
    };
    for (const Case& c : {Case{1, 1, 8}, Case{8, 8, 8}, Case{9, 2, 16}, Case{5, 17, 32}, Case{32, 32, 32},
                          Case{33, 1, 0}, Case{0, 4, 0}}) {
        AtlasCells cells(64, 32, 8);
        AtlasCell cell = cells.Take(c.width, c.height);
        EXPECT_EQ(cell.side, c.side) << c.width << " x " << c.height;
    }
}

// Mixed sizes until the page is full: every cell inside the page, none overlapping another, the
// area handed out and the area left adding up to the page; given back in any order, the page is
// whole again and its largest cells can all be taken once more.
TEST(AtlasCells, CellsNeverOverlapAndGivenBackJoinIntoTheirWhole) {
    AtlasCells cells(64, 32, 8);
    std::vector<AtlasCell> taken;
    int area = 0;
    for (int i = 0;; ++i) {
        int side = (i % 3 == 0) ? 30 : (i % 3 == 1) ? 12 : 5;
        AtlasCell cell = cells.Take(side, side);
        if (cell.side == 0) cell = cells.Take(5, 5);  // the large ones ran out first
        if (cell.side == 0) break;
        EXPECT_GE(cell.x, 0);
        EXPECT_GE(cell.y, 0);
        EXPECT_LE(cell.x + cell.side, 64);
        EXPECT_LE(cell.y + cell.side, 64);
        for (const AtlasCell& other : taken) EXPECT_FALSE(Overlap(cell, other)) << i;
        taken.push_back(cell);
        area += cell.side * cell.side;
        EXPECT_EQ(area + cells.freeArea(), 64 * 64);
        ASSERT_LT(i, 1000);
    }
    // Odd ones first, then the rest: joins must not depend on the order.
    for (size_t i = 1; i < taken.size(); i += 2) cells.Give(taken[i]);
    for (size_t i = 0; i < taken.size(); i += 2) cells.Give(taken[i]);
    EXPECT_EQ(cells.freeArea(), 64 * 64);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cells.Take(32, 32).side, 32) << "largest cell " << i;
    EXPECT_EQ(cells.Take(1, 1).side, 0);
}

}  // namespace
}  // namespace engine::testing
