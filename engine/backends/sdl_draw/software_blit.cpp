/*
 * Draws 32-bit pictures and flat colour straight into the memory of an SDL surface: copying,
 * filtered scaling, alpha blending and turning. Each public function asks Writable about the
 * target first and returns false, with no pixel touched, when it can't do the job; true means
 * done, even if nothing was visible. The drawn area is cut to the surface, and to the clip where
 * one is given, before rows are walked by their byte pitch. Channel arithmetic runs on pairs
 * packed into one word through Lerp and Div255, or in 16-bit SSE2 lanes where available. No state
 * outlives a call except the scratch buffer that ScaleOpaque's caller owns.
 */
#include "engine/backends/sdl_draw/software_blit.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Masking a pixel with this keeps red and blue; shifting right by 8 first gets alpha and green.
// The empty byte above each channel gives a product room to grow without reaching its neighbour.
constexpr uint32_t kLanes = 0x00ff00ff;  // two 8-bit channels, each in 16 bits

// `a` to `b` by `f` / 256, both channel pairs of a pixel at once.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
    // The weights add up to 256, so a lane peaks at 255 * 256 = 65280 and can't carry into the
    // next. The fraction is dropped: 100 to 200 with f = 64 gives (100 * 192 + 200 * 64) >> 8 =
    // 125. f must stay within 0 to 256, or 256 - f wraps.
    uint32_t rb = ((a & kLanes) * (256 - f) + (b & kLanes) * f) >> 8 & kLanes;
    // This pair was shifted down before multiplying, so its results already sit in the upper byte
    // of each lane, where alpha and green belong. Masking replaces a shift down and back.
    uint32_t ag = (((a >> 8) & kLanes) * (256 - f) + ((b >> 8) & kLanes) * f) & ~kLanes;
    return rb | ag;
}

// Each 16-bit lane divided by 255, rounded.
inline uint32_t Div255(uint32_t lanes) {
    // For a lane v this is (v + 1 + (v >> 8)) >> 8, which avoids a division. The largest lane the
    // blends pass is 255 * 255 = 65025, giving 65280 >> 8 = 255. A lane of 65280 or more would
    // spill into its neighbour.
    return (lanes + 0x00010001 + ((lanes >> 8) & kLanes)) >> 8 & kLanes;
}

// The x range [from, to) of a row where lo <= f0 + x * df < hi, widened by a pixel each side.
inline void Span(double f0, double df, double lo, double hi, double& from, double& to) {
    if (std::fabs(df) < 1e-12) {
        // The value hardly changes along the row, so the whole row is either in or out. Being in
        // leaves the range as it came.
        if (f0 < lo || f0 >= hi) from = to = 0;
        return;
    }
    double a = (lo - f0) / df, b = (hi - f0) / df;
    // A falling value meets hi before lo, so the crossings swap. With f0 = 10, df = -2, lo = 0 and
    // hi = 6 they are 5 and 2, and the range becomes 1 to 6 before the incoming limits cut it.
    if (a > b) std::swap(a, b);
    from = std::max(from, std::floor(a) - 1);
    to = std::min(to, std::ceil(b) + 1);
}

bool Writable(const SDL_Surface* target) {
    // SDL requires such a surface to be locked before its pixels are touched, and nothing here
    // locks, so it is refused.
    if (!target || !target->pixels || SDL_MUSTLOCK(target)) return false;
    Uint32 format = target->format->format;
    // Both formats use four bytes per pixel with red, green and blue at the same bits, and differ
    // in whether the top byte means alpha. The loops depend on that layout, so a format can't be
    // added here alone.
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

}  // namespace

// The source must already have the target's pixel layout, with pitch in bytes, as rows are copied
// unconverted, top byte included. A null clip means the whole surface. A picture that lies outside
// or has no size counts as drawn.
bool CopyOpaque(SDL_Surface* target, const SDL_Rect* clip, const void* pixels, int width, int height,
                int pitch, int x, int y) {
    if (!Writable(target) || !pixels) return false;
    SDL_Rect area{0, 0, target->w, target->h}, picture{x, y, width, height}, drawn{};
    if (clip && !SDL_IntersectRect(&area, clip, &area)) return true;
    if (!SDL_IntersectRect(&area, &picture, &drawn)) return true;
    // Starts at the first visible texel: with x = -3, drawn.x is 0, so 3 texels, or 12 bytes, of
    // each row are skipped.
    const auto* src = static_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(drawn.y - y) * pitch +
                      static_cast<ptrdiff_t>(drawn.x - x) * 4;
    auto* dst = static_cast<uint8_t*>(target->pixels) + static_cast<ptrdiff_t>(drawn.y) * target->pitch +
                static_cast<ptrdiff_t>(drawn.x) * 4;
    for (int row = 0; row < drawn.h; ++row, src += pitch, dst += target->pitch) {
        std::memcpy(dst, src, static_cast<size_t>(drawn.w) * 4);
    }
    return true;
}

// Bilinear scaling in two passes: a source row is scaled across into a buffer, then two buffered
// rows are mixed into each output row. The old contents of rows don't matter; passing the same
// vector again saves allocations.
bool ScaleOpaque(SDL_Surface* target, const SDL_Rect* clip, const void* pixels, int width, int height,
                 int pitch, const SDL_FRect& dst, std::vector<uint32_t>& rows) {
    if (!Writable(target) || !pixels || width <= 0 || height <= 0) return false;
    if (dst.w <= 0 || dst.h <= 0) return true;
    SDL_Rect area{0, 0, target->w, target->h};
    if (clip && !SDL_IntersectRect(&area, clip, &area)) return true;
    // Rounding outward takes in pixels that dst covers only in part, and they are drawn at full
    // strength: a dst from 1.5 to 3.5 fills columns 1 to 3.
    int x0 = std::max(area.x, static_cast<int>(std::floor(dst.x)));
    int x1 = std::min(area.x + area.w, static_cast<int>(std::ceil(dst.x + dst.w)));
    int y0 = std::max(area.y, static_cast<int>(std::floor(dst.y)));
    int y1 = std::min(area.y + area.h, static_cast<int>(std::ceil(dst.y + dst.h)));
    if (x0 >= x1 || y0 >= y1) return true;
    const int n = x1 - x0;
    // Per output column: its left texel and the weight of the right one (of 256); then the two
    // source rows the current output row falls between, each scaled across.
    rows.resize(static_cast<size_t>(n) * 4);
    // Four runs of n entries share one allocation. These pointers last only as long as rows isn't
    // resized again.
    uint32_t* column = rows.data();
    uint32_t* weight = column + n;
    uint32_t* upper = weight + n;
    uint32_t* lower = upper + n;
    // An output pixel's centre in texels, less the half texel to the centres (as DrawTurned samples).
    const double sx = width / static_cast<double>(dst.w), sy = height / static_cast<double>(dst.h);
    for (int i = 0; i < n; ++i) {
        // Two texels stretched over four pixels from dst.x = 0 give sx = 0.5 and u = -0.25, 0.25,
        // 0.75, 1.25. After the clamps below, the left texels are 0, 0, 0, 1 and the weights 0,
        // 64, 192, 0.
        double u = (x0 + i + 0.5 - dst.x) * sx - 0.5;
        double fl = std::floor(u);
        int iu = static_cast<int>(fl);
        uint32_t k = static_cast<uint32_t>((u - fl) * 256.0);
        if (iu < 0) iu = 0, k = 0;
        // The last texel has no right neighbour. scaleRow relies on the zero weight here, as that
        // is what stops it reading line[width].
        if (iu >= width - 1) iu = width - 1, k = 0;
        column[i] = static_cast<uint32_t>(iu);
        weight[i] = k;
    }
    const auto* src = static_cast<const uint8_t*>(pixels);
    auto scaleRow = [&](int sourceRow, uint32_t* out) {
        const auto* line = reinterpret_cast<const uint32_t*>(src + static_cast<ptrdiff_t>(sourceRow) * pitch);
        for (int i = 0; i < n; ++i) {
            uint32_t iu = column[i];
            out[i] = weight[i] ? Lerp(line[iu], line[iu + 1], weight[i]) : line[iu];
        }
    };
    // Which source rows upper and lower hold now, with -1 for none yet. When enlarging,
    // neighbouring output rows often need the same pair, and then nothing is scaled again.
    int upperRow = -1, lowerRow = -1;
    for (int y = y0; y < y1; ++y) {
        double v = (y + 0.5 - dst.y) * sy - 0.5;
        double fl = std::floor(v);
        int iv = static_cast<int>(fl);
        uint32_t kv = static_cast<uint32_t>((v - fl) * 256.0);
        if (iv < 0) iv = 0, kv = 0;
        if (iv >= height - 1) iv = height - 1, kv = 0;
        int next = std::min(iv + 1, height - 1);
        if (upperRow != iv) {
            // One source row further down, the old lower row is the new upper one, so swapping
            // pointers saves scaling it twice. The row numbers must swap together with the
            // buffers.
            if (lowerRow == iv) {
                std::swap(upper, lower);
                std::swap(upperRow, lowerRow);
            } else {
                scaleRow(iv, upper);
                upperRow = iv;
            }
        }
        // With kv at 0 the lower row isn't read, so it isn't prepared; lower may then hold an
        // unrelated row.
        if (kv != 0 && lowerRow != next) {
            scaleRow(next, lower);
            lowerRow = next;
        }
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                static_cast<ptrdiff_t>(y) * target->pitch) +
                    x0;
        // Alpha is forced to 255 here as in the mixed case below, so the source's top byte never
        // reaches the target.
        if (kv == 0) {
            for (int i = 0; i < n; ++i) out[i] = upper[i] | 0xff000000u;
            continue;
        }
        int i = 0;
#if defined(__SSE2__)
        // upper + (lower - upper) * kv / 256 in 16-bit lanes: (upper * (256 - kv) + lower * kv) >> 8.
        const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
        const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - kv)),
                      take = _mm_set1_epi16(static_cast<short>(kv));
        auto half = [&](__m128i a, __m128i b) {
            // The sum can reach 65280, which fits 16 bits only as an unsigned value, hence the
            // logical shift; an arithmetic one would treat sums from 32768 up as negative.
            return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take)), 8);
        };
        for (; i + 4 <= n; i += 4) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
            __m128i lo = half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
            __m128i hi = half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
        }
#endif
        // Finishes the last pixels that don't fill a group of four, or the whole row without SSE2.
        // Lerp drops the fraction just as the lanes do, so both give the same values.
        for (; i < n; ++i) out[i] = Lerp(upper[i], lower[i], kv) | 0xff000000u;
    }
    return true;
}

// Source colours must not be multiplied by their alpha beforehand, as the blend does that itself.
// The alpha argument fades the picture on top of each pixel's own alpha.
bool BlendCopy(SDL_Surface* target, const SDL_Rect* clip, const void* pixels, int width, int height,
               int pitch, int x, int y, uint8_t alpha) {
    if (!Writable(target) || !pixels) return false;
    SDL_Rect area{0, 0, target->w, target->h}, picture{x, y, width, height}, drawn{};
    if (alpha == 0 || (clip && !SDL_IntersectRect(&area, clip, &area))) return true;
    if (!SDL_IntersectRect(&area, &picture, &drawn)) return true;
    const uint32_t mod = alpha;
    // One pixel: its alpha scaled, then each channel (d * (255 - a) + s * a) / 255, the alpha
    // channel taking s = 255; both products fit 16 bits together.
    auto blend = [mod](uint32_t s, uint32_t d) -> uint32_t {
        uint32_t a = s >> 24;
        // Scales with rounding: 128 at mod 128 gives (16384 + 127) / 255 = 64. A faint pixel can
        // drop to 0 here, so the tests for 0 and 255 have to follow.
        if (mod != 255) a = (a * mod + 127) / 255;
        if (a == 0) return d;
        if (a == 255) return s | 0xff000000u;
        uint32_t keep = 255 - a;
        // A channel of 200 over 100 at a = 128 gives 200 * 128 + 100 * 127 = 38300, which Div255
        // turns into 150.
        uint32_t rb = Div255((s & kLanes) * a + (d & kLanes) * keep);
        uint32_t ag = Div255((0x00ff0000u | (s >> 8 & 0xff)) * a + ((d >> 8) & kLanes) * keep);
        return rb | ag << 8;
    };
    for (int row = 0; row < drawn.h; ++row) {
        const auto* src = reinterpret_cast<const uint8_t*>(pixels) +
                          static_cast<ptrdiff_t>(drawn.y - y + row) * pitch +
                          static_cast<ptrdiff_t>(drawn.x - x) * 4;
        auto* dst = static_cast<uint8_t*>(target->pixels) +
                    static_cast<ptrdiff_t>(drawn.y + row) * target->pitch +
                    static_cast<ptrdiff_t>(drawn.x) * 4;
        int i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), all = _mm_set1_epi16(255), round = _mm_set1_epi16(128);
        const __m128i modV = _mm_set1_epi16(static_cast<short>(mod));
        // Pixels unpack as B, G, R, A, so their alphas are in lanes 3 and 7.
        const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
        auto half = [&](__m128i s, __m128i d) {
            // Each pixel's alpha in its four lanes.
            __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
            // The division by 255 is done with shifts: 128 at mod 128 gives v = 16512, then (16512
            // + 64) >> 8 = 64.
            if (mod != 255) {
                __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, modV), round);
                a = _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
            }
            // The alpha lanes become 255 only after a was copied out of them; in the other order
            // every pixel would count as opaque.
            s = _mm_or_si128(_mm_andnot_si128(alphaLanes, s), _mm_and_si128(alphaLanes, all));
            __m128i v = _mm_add_epi16(
                _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(all, a))), round);
            return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
        };
        for (; i + 4 <= drawn.w; i += 4) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
            // Four clear pixels leave the target as it is; four opaque ones at full alpha replace it.
            int opaque = _mm_movemask_epi8(
                _mm_cmpeq_epi8(_mm_or_si128(s, _mm_set1_epi32(0x00ffffff)), _mm_set1_epi32(-1)));
            if (mod == 255 && opaque == 0xffff) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), s);
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(
                    _mm_and_si128(s, _mm_set1_epi32(static_cast<int>(0xff000000u))), zero)) == 0xffff) {
                continue;
            }
            // Groups of mixed alphas take the full blend. A clear pixel among them still keeps its
            // value: for d = 100, v is 25628 and (25628 + 100) >> 8 = 100.
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
            __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
            __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; i < drawn.w; ++i) {
            uint32_t s, d;
            std::memcpy(&s, src + i * 4, 4);
            std::memcpy(&d, dst + i * 4, 4);
            d = blend(s, d);
            std::memcpy(dst + i * 4, &d, 4);
        }
    }
    return true;
}

// The top byte of rgb is ignored. There is no clip argument, so only the surface's edges cut rect.
// The colour's share is the same for every pixel and is worked out once, before the loops.
bool BlendColour(SDL_Surface* target, const SDL_Rect& rect, uint32_t rgb, uint8_t alpha) {
    if (!Writable(target)) return false;
    SDL_Rect area{0, 0, target->w, target->h}, drawn{};
    if (alpha == 0 || !SDL_IntersectRect(&area, &rect, &drawn)) return true;
    // Per channel: (d * (255 - alpha) + c * alpha) / 255, the alpha channel taking c = 255. Both
    // products fit 16 bits together, as the two weights add up to 255.
    const uint16_t keep = static_cast<uint16_t>(255 - alpha);
    // The 128 is the rounding term of the division in blend, added ahead of time. The largest sum
    // is 255 * 255 + 128 = 65153, still within uint16_t.
    const uint16_t add[4] = {static_cast<uint16_t>((rgb & 0xff) * alpha + 128),
                             static_cast<uint16_t>((rgb >> 8 & 0xff) * alpha + 128),
                             static_cast<uint16_t>((rgb >> 16 & 0xff) * alpha + 128),
                             static_cast<uint16_t>(255 * alpha + 128)};  // bytes B, G, R, A in memory
    auto blend = [&](uint8_t d, int channel) {
        uint16_t v = static_cast<uint16_t>(d * keep + add[channel]);
        // Divides by 255 with shifts: a channel of 255 at alpha 128 over 0 gives v = 32768, and
        // (32768 + 128) >> 8 = 128.
        return static_cast<uint8_t>((v + (v >> 8)) >> 8);
    };
    for (int y = drawn.y; y < drawn.y + drawn.h; ++y) {
        uint8_t* p = static_cast<uint8_t*>(target->pixels) + static_cast<ptrdiff_t>(y) * target->pitch +
                     static_cast<ptrdiff_t>(drawn.x) * 4;
        int i = 0;
#if defined(__SSE2__)
        const __m128i keepV = _mm_set1_epi16(static_cast<short>(keep));
        const __m128i addV =
            _mm_setr_epi16(static_cast<short>(add[0]), static_cast<short>(add[1]), static_cast<short>(add[2]),
                           static_cast<short>(add[3]), static_cast<short>(add[0]), static_cast<short>(add[1]),
                           static_cast<short>(add[2]), static_cast<short>(add[3]));
        const __m128i zero = _mm_setzero_si128();
        auto half = [&](__m128i bytes) {
            __m128i v = _mm_add_epi16(_mm_mullo_epi16(bytes, keepV), addV);
            return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
        };
        for (; i + 4 <= drawn.w; i += 4) {
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i * 4));
            __m128i lo = half(_mm_unpacklo_epi8(d, zero)), hi = half(_mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i * 4), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; i < drawn.w; ++i) {
            for (int c = 0; c < 4; ++c) p[i * 4 + c] = blend(p[i * 4 + c], c);
        }
    }
    return true;
}

// Works backwards: each output pixel within the turned bounds is mapped into the picture and
// sampled there, so turning leaves no holes. The turn is about the centre of dst.
bool DrawTurned(SDL_Surface* target, const SDL_Rect* clip, const TurnedCopy& copy) {
    if (!Writable(target) || !copy.pixels || copy.width <= 0 || copy.height <= 0) return false;
    if (copy.dst.w <= 0 || copy.dst.h <= 0 || copy.a == 0) return true;

    double rad = copy.degrees * M_PI / 180.0;
    double cs = std::cos(rad), sn = std::sin(rad);
    double cx = copy.dst.x + copy.dst.w / 2.0, cy = copy.dst.y + copy.dst.h / 2.0;
    double halfW = copy.dst.w / 2.0, halfH = copy.dst.h / 2.0;
    // The part of the picture that shows, and its turned bounds on the output: each corner in the
    // picture's own units about its centre (mirrored when flipped), turned clockwise.
    SDL_Rect content =
        copy.content.w > 0 && copy.content.h > 0 ? copy.content : SDL_Rect{0, 0, copy.width, copy.height};
    const double unitX = copy.dst.w / copy.width, unitY = copy.dst.h / copy.height;
    double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
    // Bit 0 of corner picks the right side and bit 1 the bottom. Flipping mirrors within the whole
    // picture: in a width of 10, content from 2 to 5 lands on 8 to 5, and min and max sort out the
    // order.
    for (int corner = 0; corner < 4; ++corner) {
        double u = content.x + ((corner & 1) ? content.w : 0), v = content.y + ((corner & 2) ? content.h : 0);
        if (copy.flipX) u = copy.width - u;
        if (copy.flipY) v = copy.height - v;
        double qx = u * unitX - halfW, qy = v * unitY - halfH;
        double px = cx + cs * qx - sn * qy, py = cy + sn * qx + cs * qy;
        left = std::min(left, px), right = std::max(right, px), top = std::min(top, py),
        bottom = std::max(bottom, py);
    }
    SDL_Rect area{0, 0, target->w, target->h};
    if (clip && !SDL_IntersectRect(&area, clip, &area)) return true;
    // The spare pixels allow for rounding. The box around a turned picture is partly empty, so
    // Span trims each row further.
    int x0 = std::max(area.x, static_cast<int>(std::floor(left)) - 2);
    int x1 = std::min(area.x + area.w, static_cast<int>(std::ceil(right)) + 2);
    int y0 = std::max(area.y, static_cast<int>(std::floor(top)) - 2);
    int y1 = std::min(area.y + area.h, static_cast<int>(std::ceil(bottom)) + 2);
    if (x0 >= x1 || y0 >= y1) return true;

    // An output pixel's centre, relative to the centre, turned back and scaled into the picture:
    // u = (cs*dx + sn*dy + halfW) * sx, v = (-sn*dx + cs*dy + halfH) * sy, mirrored when flipped;
    // sampled between texel centres, hence the half texel.
    double sx = copy.width / static_cast<double>(copy.dst.w),
           sy = copy.height / static_cast<double>(copy.dst.h);
    // The change in u and v for one output pixel right and one down. At 90 degrees cs is 0 and sn
    // is 1, so a step right moves only v, by -sy, and a step down moves only u, by sx.
    double dux = cs * sx, duy = sn * sx, dvx = -sn * sy, dvy = cs * sy;
    double uBase = halfW * sx, vBase = halfH * sy;
    // Mirroring replaces u by width - u, so the slopes change sign together with the base.
    if (copy.flipX) dux = -dux, duy = -duy, uBase = copy.width - uBase;
    if (copy.flipY) dvx = -dvx, dvy = -dvy, vBase = copy.height - vBase;

    const auto* src = static_cast<const uint8_t*>(copy.pixels);
    const uint32_t w = static_cast<uint32_t>(copy.width), h = static_cast<uint32_t>(copy.height);
    auto texel = [&](int32_t x, int32_t y) -> uint32_t {
        // The cast turns negative coordinates into huge ones, so one comparison covers both ends.
        // Texels outside count as clear, which fades the picture's edges.
        if (static_cast<uint32_t>(x) >= w || static_cast<uint32_t>(y) >= h) return 0;
        uint32_t p;
        std::memcpy(&p, src + static_cast<ptrdiff_t>(y) * copy.pitch + static_cast<ptrdiff_t>(x) * 4, 4);
        return p;
    };
    const bool tinted = copy.r != 255 || copy.g != 255 || copy.b != 255;
    const uint32_t alphaMod = copy.a;
    constexpr double kOne = 65536.0;

    for (int y = y0; y < y1; ++y) {
        double dy = y + 0.5 - cy, dx = x0 + 0.5 - cx;
        // Texel coordinates at x0, less the half texel to the centres.
        double u = dux * dx + duy * dy + uBase - 0.5, v = dvx * dx + dvy * dy + vBase - 0.5;
        double from = x0, to = x1;
        // u - x0 * dux is the value at column 0, which Span expects. The range begins at content.x
        // - 1 because sampling also reads the texel to the right, so a u just short of the content
        // still touches it.
        Span(u - x0 * dux, dux, content.x - 1, content.x + content.w, from, to);
        Span(v - x0 * dvx, dvx, content.y - 1, content.y + content.h, from, to);
        // Tested before the casts, as a row that misses the content can leave limits that no int
        // holds.
        if (from >= to) continue;
        int xa = static_cast<int>(from), xb = static_cast<int>(to);
        // Stepped in fixed point from the surface's first column, whichever part of the row is
        // visited, so a pixel samples the same place however the row is cut.
        auto stepU = static_cast<int64_t>(std::llround(dux * kOne)),
             stepV = static_cast<int64_t>(std::llround(dvx * kOne));
        // Rounding the step costs at most half a unit per column, so over 4096 columns the sample
        // drifts by at most 2048 / 65536, or 1/32 of a texel.
        int64_t fu = static_cast<int64_t>(std::floor((u - x0 * dux) * kOne)) + xa * stepU;
        int64_t fv = static_cast<int64_t>(std::floor((v - x0 * dvx) * kOne)) + xa * stepV;
        auto* row = reinterpret_cast<uint8_t*>(target->pixels) + static_cast<ptrdiff_t>(y) * target->pitch;
        for (int x = xa; x < xb; ++x, fu += stepU, fv += stepV) {
            // The bits from 16 up are the texel and the 8 below them the weight: 2.25 is held as
            // 147456, giving 2 and 64. The shift rounds down, so -0.25, held as -16384, gives -1
            // and 192.
            auto iu = static_cast<int32_t>(fu >> 16), iv = static_cast<int32_t>(fv >> 16);
            uint32_t ku = static_cast<uint32_t>(fu >> 8) & 0xff, kv = static_cast<uint32_t>(fv >> 8) & 0xff;
            uint32_t s;
            // The unsigned comparison also turns away negatives, and w - 1 and h - 1 leave room
            // for the right and lower neighbours, so the 8-byte reads stay within their rows. A
            // picture one texel wide or high takes the other branch.
            if (static_cast<uint32_t>(iu) < w - 1 && static_cast<uint32_t>(iv) < h - 1) {
                // Inside the picture: the four texels are two pairs side by side.
                const uint8_t* at =
                    src + static_cast<ptrdiff_t>(iv) * copy.pitch + static_cast<ptrdiff_t>(iu) * 4;
#if defined(__SSE2__)
                __m128i upper = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)),
                        lower = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + copy.pitch));
                __m128i quad = _mm_unpacklo_epi32(upper, lower);  // p00, p01, p10, p11
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(quad, 24), _mm_setzero_si128())) ==
                    0xffff) {
                    continue;  // clear all round
                }
                // Lerp's arithmetic in 16-bit lanes: across first (p00 to p10, p01 to p11), then down.
                const __m128i zero = _mm_setzero_si128();
                auto lerp = [](__m128i a, __m128i b, uint32_t f) {
                    return _mm_srli_epi16(
                        _mm_add_epi16(_mm_mullo_epi16(a, _mm_set1_epi16(static_cast<short>(256 - f))),
                                      _mm_mullo_epi16(b, _mm_set1_epi16(static_cast<short>(f)))),
                        8);
                };
                // The low half of quad holds the two left texels and the high half the two right
                // ones, so one lerp by ku handles both rows.
                __m128i across = lerp(_mm_unpacklo_epi8(quad, zero), _mm_unpackhi_epi8(quad, zero), ku);
                __m128i down = lerp(across, _mm_unpackhi_epi64(across, across), kv);
                s = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(down, down)));
#else
                uint64_t upper, lower;
                std::memcpy(&upper, at, 8);
                std::memcpy(&lower, at + copy.pitch, 8);
                uint32_t p00 = static_cast<uint32_t>(upper), p10 = static_cast<uint32_t>(upper >> 32);
                uint32_t p01 = static_cast<uint32_t>(lower), p11 = static_cast<uint32_t>(lower >> 32);
                if ((p00 | p10 | p01 | p11) >> 24 == 0) continue;  // clear all round
                s = Lerp(Lerp(p00, p10, ku), Lerp(p01, p11, ku), kv);
#endif
            } else {
                // At -1 or at the last texel some of the four are still inside the picture;
                // further out none are.
                if (iu < -1 || iv < -1 || iu >= copy.width || iv >= copy.height) continue;
                uint32_t p00 = texel(iu, iv), p10 = texel(iu + 1, iv), p01 = texel(iu, iv + 1),
                         p11 = texel(iu + 1, iv + 1);
                if ((p00 | p10 | p01 | p11) >> 24 == 0) continue;  // clear all round
                s = Lerp(Lerp(p00, p10, ku), Lerp(p01, p11, ku), kv);
            }
            // Taken before tinting, which rebuilds s without its top byte. From here on only the
            // colour bits of s are used.
            uint32_t sa = s >> 24;
            if (alphaMod != 255) sa = (sa * alphaMod + 127) / 255;
            if (sa == 0) continue;
            if (tinted) {
                uint32_t r = ((s >> 16 & 0xff) * copy.r + 127) / 255,
                         g = ((s >> 8 & 0xff) * copy.g + 127) / 255, b = ((s & 0xff) * copy.b + 127) / 255;
                s = r << 16 | g << 8 | b;
            }
            uint8_t* at = row + static_cast<ptrdiff_t>(x) * 4;
            uint32_t d;
            std::memcpy(&d, at, 4);
            uint32_t out;
            if (sa == 255) {
                out = 0xff000000u | (s & 0xffffff);
            } else {
                uint32_t keep = 255 - sa;
                uint32_t rb = Div255((s & kLanes) * sa + (d & kLanes) * keep);
                // The alpha lane takes 255 from the source: sa + da * (1 - sa).
                uint32_t ag = Div255((0x00ff0000u | (s >> 8 & 0xff)) * sa + ((d >> 8) & kLanes) * keep);
                // Div255 leaves green and alpha in the low byte of their lanes; the shift puts
                // them back beside red and blue.
                out = rb | ag << 8;
            }
            std::memcpy(at, &out, 4);
        }
    }
    return true;
}

}  // namespace engine
