/*
 * Compares two frames' drawings in order and gathers where they differ, as a few rectangles or as
 * bands of rows. Between BeginFrame and Shown, Add fills the current list; Changed walks it
 * against the shown one, and RowsToRedraw builds its bands from that result. Shown makes the
 * current list the reference and empties the other, so both questions must be asked before it. The
 * lists they return are members, overwritten by the next call.
 */
#include "engine/backends/sdl_draw/frame_damage.hpp"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {

// How far ahead the matching looks for where two frames' drawings agree again: a casing or a text
// that appears or goes leaves the drawings after it matched.
constexpr size_t kLookAhead = 8;

}  // namespace

bool FrameDamage::Record::operator==(const Record& o) const {
    return picture == o.picture && sourceX == o.sourceX && sourceY == o.sourceY && sourceW == o.sourceW &&
           sourceH == o.sourceH && x == o.x && y == o.y && w == o.w && h == o.h && degrees == o.degrees &&
           flip == o.flip && colour == o.colour && clipX == o.clipX && clipY == o.clipY && clipW == o.clipW &&
           clipH == o.clipH && reach.x == o.reach.x && reach.y == o.reach.y && reach.w == o.reach.w &&
           reach.h == o.reach.h;
}

FrameDamage::FrameDamage() {
    // Room for a busy frame, so the lists never grow in the middle of play.
    current_.reserve(512);
    shown_.reserve(512);
    // Touch adds a rectangle before it checks the limit, so a list briefly holds one more than
    // kMaxRectangles.
    changed_.reserve(kMaxRectangles + 1);
    drawnUnshown_.reserve(kMaxRectangles + 1);
    rows_.reserve(kMaxRectangles);
    bands_.reserve(kMaxRectangles);
}

uint64_t FrameDamage::Serial(SDL_Texture* texture) {
    // Counting starts at 1 because 0 means no texture, and also a texture whose user data is not
    // set yet. The address itself would not do: a new texture may get that of a freed one.
    static std::atomic<uint64_t> next{1};
    if (!texture) return 0;
    auto serial = reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(texture));
    if (serial == 0) {
        serial = static_cast<uintptr_t>(next.fetch_add(1));
        SDL_SetTextureUserData(texture, reinterpret_cast<void*>(serial));
    }
    return serial;
}

void FrameDamage::BeginFrame(int width, int height) {
    current_.clear();
    width_ = width;
    height_ = height;
}

void FrameDamage::Add(const Record& record) {
    current_.push_back(record);
}

void FrameDamage::Drawn(const std::vector<SDL_Rect>& rows) {
    for (const SDL_Rect& r : rows) Touch(drawnUnshown_, r);
}

void FrameDamage::Shown() {
    drawnUnshown_.clear();
    // Swapping hands the memory of both lists on, so neither has to be allocated again for the
    // next frame.
    shown_.swap(current_);
    current_.clear();
    shownWidth_ = width_;
    shownHeight_ = height_;
    haveShown_ = true;
}

void FrameDamage::Forget() {
    haveShown_ = false;
    drawnUnshown_.clear();
}

void FrameDamage::Touch(std::vector<SDL_Rect>& into, const SDL_Rect& reach) const {
    SDL_Rect output{0, 0, width_, height_}, r{};
    if (!SDL_IntersectRect(&reach, &output, &r)) return;
    // Overlapping rectangles become one, so no pixel is handed over twice.
    for (size_t k = 0; k < into.size();) {
        if (SDL_HasIntersection(&into[k], &r)) {
            SDL_UnionRect(&into[k], &r, &r);
            into.erase(into.begin() + static_cast<ptrdiff_t>(k));
            // The union may reach rectangles already passed over, so the search starts again from
            // the first.
            k = 0;
        } else {
            ++k;
        }
    }
    into.push_back(r);
    // The ninth separate rectangle collapses the list into one bounding box, which may cover
    // unchanged pixels but misses no changed one.
    if (into.size() > kMaxRectangles) {
        SDL_Rect all = into[0];
        for (const SDL_Rect& c : into) SDL_UnionRect(&all, &c, &all);
        into.assign(1, all);
    }
}

const std::vector<SDL_Rect>& FrameDamage::Changed() {
    changed_.clear();
    if (!haveShown_ || width_ != shownWidth_ || height_ != shownHeight_) {
        if (width_ > 0 && height_ > 0) changed_.push_back({0, 0, width_, height_});
        return changed_;
    }
    const size_t olds = shown_.size(), news = current_.size();
    size_t i = 0, j = 0;
    while (i < olds || j < news) {
        if (i < olds && j < news && shown_[i] == current_[j]) {
            ++i, ++j;
            continue;
        }
        // Drawings left out of this frame, or added to it, before the two agree again.
        size_t leftOut = 0, added = 0;
        for (size_t k = 1; k <= kLookAhead && !leftOut && !added; ++k) {
            // Old A B C against new A C: at B, the old drawing one further on equals C, so only
            // B's area counts as changed. If both directions match at the same distance, the left
            // out one is taken; the added one is found later in the walk.
            if (j < news && i + k < olds && shown_[i + k] == current_[j]) leftOut = k;
            if (i < olds && j + k < news && shown_[i] == current_[j + k]) added = k;
        }
        if (leftOut) {
            for (size_t k = 0; k < leftOut; ++k) Touch(changed_, shown_[i + k].reach);
            i += leftOut;
        } else if (added) {
            for (size_t k = 0; k < added; ++k) Touch(changed_, current_[j + k].reach);
            j += added;
        } else {
            // No agreement within kLookAhead, or one list has ended: whatever stands at either
            // position counts as changed, and the walk moves on.
            if (i < olds) Touch(changed_, shown_[i++].reach);
            if (j < news) Touch(changed_, current_[j++].reach);
        }
    }
    for (const SDL_Rect& r : drawnUnshown_) Touch(changed_, r);
    return changed_;
}

void FrameDamage::JoinBands() {
    std::sort(bands_.begin(), bands_.end(), [](const Rows& a, const Rows& b) { return a.top < b.top; });
    size_t kept = 0;
    for (const Rows& band : bands_) {
        // With 48 joined rows, bands 0-100 and 140-200 become 0-200, while 0-100 and 149-200 stay
        // apart. Sorting by top first means that only the last band kept needs comparing.
        if (kept > 0 && band.top <= bands_[kept - 1].bottom + kJoinedRows) {
            bands_[kept - 1].bottom = std::max(bands_[kept - 1].bottom, band.bottom);
        } else {
            bands_[kept++] = band;
        }
    }
    bands_.resize(kept);
}

const std::vector<SDL_Rect>& FrameDamage::RowsToRedraw() {
    bands_.clear();
    for (const SDL_Rect& r : Changed()) bands_.push_back({r.y, r.y + r.h});
    JoinBands();
    // Widening one band can make it cut another drawing: until none is cut.
    for (bool widened = !bands_.empty(); widened;) {
        widened = false;
        for (const Record& r : current_) {
            if (r.splitsByRows || r.reach.w <= 0 || r.reach.h <= 0) continue;
            // Clipped first, so that a drawing hanging over the edge cannot widen a band past the
            // output.
            int top = std::max(0, r.reach.y), bottom = std::min(height_, r.reach.y + r.reach.h);
            for (Rows& band : bands_) {
                // Only a drawing that overlaps the band and also sticks out of it is cut: 120-180
                // widens band 100-150 to 100-180, while 110-140 leaves it alone.
                if (top < band.bottom && bottom > band.top && (top < band.top || bottom > band.bottom)) {
                    band.top = std::min(band.top, top);
                    band.bottom = std::max(band.bottom, bottom);
                    widened = true;
                }
            }
        }
        // Widened bands may now overlap, and would have their shared rows drawn twice.
        if (widened) JoinBands();
    }
    rows_.clear();
    for (const Rows& band : bands_) rows_.push_back({0, band.top, width_, band.bottom - band.top});
    return rows_;
}

}  // namespace engine
