/*
 * Renders text to textures with SDL_ttf and keeps them, keyed by font, size, wrap width, alignment
 * and text. Get returns a kept texture or renders one; in steady mode it may instead return
 * another size's texture with scaled dimensions, to avoid rendering sizes that change each frame
 * and to spread the work. FitOnOneLine measures with the same fonts and remembers its answers.
 * EndFrame must be called once a frame: it resets the render budget, advances the frame counter
 * and frees textures long unused.
 */
#include "engine/backends/sdl_draw/text_cache.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/assets/asset_store.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace {

// Frames a rendered text may go unused before it is freed (counters change every frame).
constexpr int64_t kTextIdleFrames = 120;
constexpr int kMaxPixelSize = 1000;

bool MentionsBold(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("bold") != std::string::npos;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, bool steady) : renderer_(renderer), steady_(steady) {
    misses_.reserve(64);
    // TTF_Init counts its callers, so every cache may init and quit.
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) Log::Error(std::string("text drawing is off: cannot start SDL_ttf: ") + TTF_GetError());
}

// Fonts must close before TTF_Quit shuts the library down, and the textures belong to the
// renderer, so the cache has to go before the renderer does. Fonts that failed to open are kept as
// null and skipped.
TextCache::~TextCache() {
    for (auto& [key, entry] : texts_) SDL_DestroyTexture(entry.rendered.texture);
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    if (ttfReady_) TTF_Quit();
}

// Turns a font name into a file and remembers the answer, so the file system is asked and the
// warning logged once per name. A name mentioning bold falls back to the bold face without a
// warning.
std::string TextCache::FontFile(std::string_view font) {
    if (font.empty()) return kRegularFont;
    auto it = fontFiles_.find(std::string(font));
    if (it != fontFiles_.end()) return it->second;
    std::string file;
    try {
        std::filesystem::path resolved = AssetStore::Resolve(font);
        if (std::filesystem::is_regular_file(resolved)) file = resolved.string();
    } catch (const AssetPathError&) {
    }
    if (file.empty()) {
        file = MentionsBold(font) ? kBoldFont : kRegularFont;
        if (!MentionsBold(font)) {
            Log::Warning("font \"" + std::string(font) + "\" is not an asset; drawing with " + file);
        }
    }
    fontFiles_[std::string(font)] = file;
    return file;
}

TTF_Font* TextCache::Font(std::string_view font, int pixelSize) {
    std::string file = FontFile(font);
    auto key = std::make_pair(file, pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* opened = TTF_OpenFont(file.c_str(), pixelSize);
    if (!opened) {
        // Reported once per face: later sizes of a missing file fail quietly.
        bool reported = std::any_of(fonts_.begin(), fonts_.end(),
                                    [&](const auto& entry) { return entry.first.first == file; });
        if (!reported) Log::Error("font " + file + ": cannot open: " + TTF_GetError());
    }
    // A failed open is stored as null, so later calls do not try the file again. It is stored
    // after the check above, which would otherwise find this very entry and report nothing.
    fonts_[key] = opened;
    return opened;
}

TextCache::Rendered TextCache::Get(std::string_view font, int pixelSize, std::string_view text, int wrapWidth,
                                   Align align) {
    if (!ttfReady_ || text.empty() || pixelSize <= 0) return {};
    // Clamped before the key is built, so sizes 1500 and 1000 share one entry. A negative wrap
    // width becomes 0, as the cast to Uint32 below would make it huge; 0 breaks only at newlines.
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    wrapWidth = std::max(wrapWidth, 0);
    // key_ is a member so that its storage is reused and a hit need not allocate. The separators
    // keep numbers apart: 1 then 23 must not read like 12 then 3.
    key_.clear();
    key_.append(font).append(1, '\x1f');
    for (int number : {pixelSize, wrapWidth, static_cast<int>(align)}) {
        char digits[16];
        int n = std::snprintf(digits, sizeof digits, "%d\x1f", number);
        key_.append(digits, static_cast<size_t>(n));
    }
    key_.append(text);
    auto it = texts_.find(key_);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.rendered;
    }
    // The family leaves out size and wrap width, so StandIn can find the same text rendered at
    // another size.
    family_.clear();
    family_.append(font).append(1, '\x1f').append(1, static_cast<char>('0' + static_cast<int>(align)));
    family_.append(1, '\x1f').append(text);
    if (steady_ && !Settled()) {
        if (Rendered standIn = StandIn(pixelSize); standIn.texture) return standIn;
    }
    // A window renders new texts for about kRenderMillisecondsAFrame (at least one) and leaves the
    // rest to the next frames, so that a screen full of new texts never holds one frame long.
    const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    // Until its turn comes, a text is shown from a rendering at another size where there is one.
    if (steady_ && renderedThisFrame_ > 0 &&
        static_cast<double>(renderTicks_) > kRenderMillisecondsAFrame * ticksPerMs)
        return StandIn(pixelSize);
    const Uint64 start = SDL_GetPerformanceCounter();
    // The entry is made before anything can fail, so a text that cannot be rendered is found next
    // time as an empty result instead of being tried every frame. StandIn passes over such
    // entries.
    Entry& entry = texts_[key_];
    entry.lastUsed = frame_;
    entry.family = family_;
    entry.pixelSize = pixelSize;
    TTF_Font* face = Font(font, pixelSize);
    if (!face) return {};
    // Alignment is a setting of the font, shared by every text at this face and size, so it is set
    // before each rendering.
    TTF_SetFontWrappedAlign(face, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                           : TTF_WRAPPED_ALIGN_RIGHT);
    std::string owned(text);
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(face, owned.c_str(), SDL_Color{255, 255, 255, 255},
                                                          static_cast<Uint32>(wrapWidth));
    if (!surface) return {};
    ++renderCount_;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    entry.rendered = {texture, surface->w, surface->h};
    SDL_FreeSurface(surface);
    ++renderedThisFrame_;
    renderTicks_ += SDL_GetPerformanceCounter() - start;
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return entry.rendered;
}

// True once this exact key was also missed in an earlier frame. A text growing from size 20 to 21
// to 22 on successive frames has a new key each time and never settles until the size holds still.
// Only hashes are kept; a collision could merely change when a text is rendered.
bool TextCache::Settled() {
    size_t hash = std::hash<std::string>{}(key_);
    for (auto& [missed, frame] : misses_) {
        if (missed == hash) return frame < frame_;
    }
    misses_.emplace_back(hash, frame_);
    return false;
}

// Picks the rendering of the current family_ closest in size, so Get must have set family_ first.
// The result keeps that texture with scaled dimensions: 100x24 at size 20 becomes 150x36 for size
// 30.
TextCache::Rendered TextCache::StandIn(int pixelSize) {
    Entry* nearest = nullptr;
    for (auto& [key, entry] : texts_) {
        if (!entry.rendered.texture || entry.family != family_) continue;
        if (!nearest || std::abs(entry.pixelSize - pixelSize) < std::abs(nearest->pixelSize - pixelSize))
            nearest = &entry;
    }
    if (!nearest || nearest->pixelSize <= 0) return {};
    // Marks it as used, or the sweep in EndFrame could free a texture still being shown.
    nearest->lastUsed = frame_;
    double scale = static_cast<double>(pixelSize) / nearest->pixelSize;
    return {nearest->rendered.texture, static_cast<int>(std::lround(nearest->rendered.width * scale)),
            static_cast<int>(std::lround(nearest->rendered.height * scale))};
}

int TextCache::FitOnOneLine(std::string_view font, int pixelSize, int minSize, std::string_view text,
                            int width) {
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs its bounds in order.
    minSize = std::clamp(minSize, 1, std::max(pixelSize, 1));
    if (!ttfReady_ || text.empty() || pixelSize <= minSize || width <= 0) return pixelSize;
    key_.clear();
    key_.append(font).append(1, '\x1f');
    for (int number : {pixelSize, minSize, width}) {
        char digits[16];
        int n = std::snprintf(digits, sizeof digits, "%d\x1f", number);
        key_.append(digits, static_cast<size_t>(n));
    }
    key_.append(text);
    if (auto it = fits_.find(key_); it != fits_.end()) return it->second;
    std::string owned(text);
    // Returns 0 when the font or the measuring fails, which counts as fitting, so the size is then
    // left as it was asked.
    auto lineWidth = [&](int size) {
        int w = 0, h = 0;
        TTF_Font* face = Font(font, size);
        return face && TTF_SizeUTF8(face, owned.c_str(), &w, &h) == 0 ? w : 0;
    };
    int size = pixelSize;
    // A text 500 wide at size 40 with room for 300 starts at 40 * 300 / 500 = 24 and steps down if
    // still too wide. The search stops at minSize even if the text does not fit there, so callers
    // cannot take the result as a promise.
    if (int w = lineWidth(size); w > width) {
        // Widths grow about linearly with the size: start there and step down to what fits.
        size = std::max(minSize, std::min(pixelSize - 1, pixelSize * width / w));
        while (size > minSize && lineWidth(size) > width) --size;
    }
    fits_.emplace(key_, size);
    return size;
}

void TextCache::EndFrame() {
    renderedThisFrame_ = 0;
    renderTicks_ = 0;
    // A text not asked for again the next frame is no longer drawn at that size.
    std::erase_if(misses_, [&](const auto& miss) { return miss.second < frame_; });
    // Advanced after the misses are pruned: those noted this frame survive into the next, where
    // Settled sees them as older.
    ++frame_;
    if (frame_ % 30 != 0) return;
    // Swept every 30 frames only, so a texture is freed 121 to 150 frames after its last use.
    std::erase_if(texts_, [&](auto& item) {
        if (frame_ - item.second.lastUsed <= kTextIdleFrames) return false;
        SDL_DestroyTexture(item.second.rendered.texture);
        return true;
    });
}

}  // namespace engine
