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
    changed_.reserve(kMaxRectangles + 1);
}

uint64_t FrameDamage::Serial(SDL_Texture* texture) {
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

void FrameDamage::Shown() {
    shown_.swap(current_);
    current_.clear();
    shownWidth_ = width_;
    shownHeight_ = height_;
    haveShown_ = true;
}

void FrameDamage::Forget() {
    haveShown_ = false;
}

void FrameDamage::Touch(const SDL_Rect& reach) {
    SDL_Rect output{0, 0, width_, height_}, r{};
    if (!SDL_IntersectRect(&reach, &output, &r)) return;
    // Overlapping rectangles become one, so no pixel is handed over twice.
    for (size_t k = 0; k < changed_.size();) {
        if (SDL_HasIntersection(&changed_[k], &r)) {
            SDL_UnionRect(&changed_[k], &r, &r);
            changed_.erase(changed_.begin() + static_cast<ptrdiff_t>(k));
            k = 0;
        } else {
            ++k;
        }
    }
    changed_.push_back(r);
    if (changed_.size() > kMaxRectangles) {
        SDL_Rect all = changed_[0];
        for (const SDL_Rect& c : changed_) SDL_UnionRect(&all, &c, &all);
        changed_.assign(1, all);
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
            if (j < news && i + k < olds && shown_[i + k] == current_[j]) leftOut = k;
            if (i < olds && j + k < news && shown_[i] == current_[j + k]) added = k;
        }
        if (leftOut) {
            for (size_t k = 0; k < leftOut; ++k) Touch(shown_[i + k].reach);
            i += leftOut;
        } else if (added) {
            for (size_t k = 0; k < added; ++k) Touch(current_[j + k].reach);
            j += added;
        } else {
            if (i < olds) Touch(shown_[i++].reach);
            if (j < news) Touch(current_[j++].reach);
        }
    }
    return changed_;
}

}  // namespace engine
