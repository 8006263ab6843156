#pragma once
// Square cells of one atlas page, handed out and taken back: the page is a grid of the largest
// cells, each split in four as often as a smaller picture needs (a quadtree buddy scheme), and four
// free quarters join again into their whole. A picture takes the smallest cell whose side, a power
// of two, holds its larger side; nothing else ever lies in that cell.
#include <vector>

namespace engine {

struct AtlasCell {
    int x = 0, y = 0, side = 0;  // side 0: no cell
};

class AtlasCells {
public:
    // A page of `pageSide` pixels a side, cut into cells of `largest` down to `smallest` (powers of
    // two, smallest <= largest <= pageSide).
    AtlasCells(int pageSide, int largest, int smallest);

    // A free cell at least `width` x `height`, or none (side 0) when the picture is larger than the
    // largest cell or every cell that could hold it is taken.
    AtlasCell Take(int width, int height);
    // Gives back a cell Take handed out.
    void Give(const AtlasCell& cell);

    int largest() const { return largest_; }
    int freeArea() const;

private:
    // Free cells by size, largest first: free_[k] holds cells of side largest_ >> k.
    int Level(int side) const;
    int largest_, smallest_;
    std::vector<std::vector<AtlasCell>> free_;
};

}  // namespace engine
