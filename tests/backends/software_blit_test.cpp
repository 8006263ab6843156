#include "engine/backends/sdl_draw/software_blit.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine {
namespace {

constexpr int kSize = 120;

struct Surface {
    SDL_Surface* s;
    explicit Surface(int w = kSize, int h = kSize, Uint32 format = SDL_PIXELFORMAT_ARGB8888)
        : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {}
    ~Surface() { SDL_FreeSurface(s); }
    Uint32& At(int x, int y) { return static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x]; }
};

// Channel difference of two ARGB8888 pixels, the largest of red, green and blue.
int Difference(Uint32 a, Uint32 b) {
    int d = 0;
    for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int(a >> shift & 0xff) - int(b >> shift & 0xff)));
    return d;
}

// A 40 x 20 picture: red left half, blue right half, a see-through top row.
void Paint(Surface& picture) {
    for (int y = 0; y < picture.s->h; ++y) {
        for (int x = 0; x < picture.s->w; ++x) {
            Uint32 colour = x < picture.s->w / 2 ? 0xffff0000 : 0xff0000ff;
            picture.At(x, y) = y == 0 ? (colour & 0x00ffffff) | 0x80000000 : colour;
        }
    }
}

// The centre of the pixels where `channel` (16 red, 0 blue) dominates.
SDL_FPoint Centre(Surface& frame, int shift) {
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            Uint32 p = frame.At(x, y);
            int c = p >> shift & 0xff, other = p >> (16 - shift) & 0xff;
            if (c > 160 && other < 90) sx += x, sy += y, n += 1;
        }
    }
    return n > 0 ? SDL_FPoint{float(sx / n), float(sy / n)} : SDL_FPoint{-1, -1};
}

// A turned copy lands where SDL's own turned copy puts the same picture, turned the same way and
// flipped the same way, with the same blending; only edge pixels differ (filtering and rounding).
TEST(SoftwareBlit, ATurnedCopyMatchesSdlsOwnTurnedCopy) {
    struct Case {
        double degrees;
        SDL_RendererFlip flip;
        SDL_FRect dst;
        Uint8 alpha;
    };
    const Case cases[] = {
        {0, SDL_FLIP_HORIZONTAL, {30, 40, 40, 20}, 255},   {17, SDL_FLIP_NONE, {30, 40, 40, 20}, 255},
        {-4, SDL_FLIP_NONE, {30.5f, 40.25f, 40, 20}, 255}, {90, SDL_FLIP_VERTICAL, {40, 50, 40, 20}, 255},
        {200, SDL_FLIP_NONE, {20, 30, 80, 40}, 128},  // scaled twice and half see-through
        {33, SDL_FLIP_NONE, {-15, 90, 40, 20}, 255},  // partly off the frame
    };
    Surface picture(40, 20);
    Paint(picture);
    for (const Case& c : cases) {
        SCOPED_TRACE("turned " + std::to_string(c.degrees) + ", flip " + std::to_string(c.flip));
        Surface bySdl, byUs;
        SDL_FillRect(bySdl.s, nullptr, 0xff406080);
        SDL_FillRect(byUs.s, nullptr, 0xff406080);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl.s);
        ASSERT_NE(renderer, nullptr);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture.s);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        SDL_SetTextureAlphaMod(texture, c.alpha);
        SDL_RenderCopyExF(renderer, texture, nullptr, &c.dst, c.degrees, nullptr, c.flip);
        SDL_RenderFlush(renderer);
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);

        TurnedCopy copy;
        copy.pixels = picture.s->pixels;
        copy.width = 40;
        copy.height = 20;
        copy.pitch = picture.s->pitch;
        copy.dst = c.dst;
        copy.degrees = c.degrees;
        copy.flipX = (c.flip & SDL_FLIP_HORIZONTAL) != 0;
        copy.flipY = (c.flip & SDL_FLIP_VERTICAL) != 0;
        copy.a = c.alpha;
        ASSERT_TRUE(DrawTurned(byUs.s, nullptr, copy));

        for (int shift : {16, 0}) {
            SDL_FPoint a = Centre(bySdl, shift), b = Centre(byUs, shift);
            EXPECT_NEAR(a.x, b.x, 1.0) << (shift ? "red" : "blue");
            EXPECT_NEAR(a.y, b.y, 1.0) << (shift ? "red" : "blue");
        }
        int differing = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x)
                differing += Difference(bySdl.At(x, y), byUs.At(x, y)) > 40 ? 1 : 0;
        }
        float area = c.dst.w * c.dst.h;
        EXPECT_LT(differing, area * 0.2f) << "more than the edges differ";
    }
}

// Visiting only the part of a picture that is not clear draws the same pixels as visiting all of it.
TEST(SoftwareBlit, ATurnedCopyOfOnlyThePictureThatShowsDrawsTheSame) {
    Surface picture(60, 30);
    SDL_FillRect(picture.s, nullptr, 0);
    SDL_Rect part{35, 4, 20, 12};
    SDL_FillRect(picture.s, &part, 0xffc08040);
    for (double degrees : {0.0, 3.5, -70.0, 180.0}) {
        SCOPED_TRACE(degrees);
        Surface all, only;
        SDL_FillRect(all.s, nullptr, 0xff203040);
        SDL_FillRect(only.s, nullptr, 0xff203040);
        TurnedCopy copy;
        copy.pixels = picture.s->pixels;
        copy.width = 60;
        copy.height = 30;
        copy.pitch = picture.s->pitch;
        copy.dst = {20.5f, 40, 72, 36};
        copy.degrees = degrees;
        copy.flipX = degrees < 0;
        ASSERT_TRUE(DrawTurned(all.s, nullptr, copy));
        copy.content = part;
        ASSERT_TRUE(DrawTurned(only.s, nullptr, copy));
        int differing = 0, drawn = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                differing += all.At(x, y) != only.At(x, y) ? 1 : 0;
                drawn += all.At(x, y) != 0xff203040 ? 1 : 0;
            }
        }
        EXPECT_GT(drawn, 100);
        EXPECT_EQ(differing, 0);
    }
}

// A pixel of a turned copy comes out the same however its row is cut by the clip (a window redraws
// parts of its output): picture, angles, flips, scales, tints and fades are varied, and the rows
// are cut at every offset, so each pixel is drawn both among its neighbours and alone at a cut.
TEST(SoftwareBlit, ATurnedCopysPixelsDoNotDependOnWhereTheClipCutsItsRows) {
    Surface picture(37, 23);
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x) {
            // Every alpha from clear to opaque, with colours that vary along both axes.
            Uint32 a = static_cast<Uint32>((x * 7 + y * 11) % 256);
            picture.At(x, y) = a << 24 | static_cast<Uint32>(x * 6) << 16 | static_cast<Uint32>(y * 11) << 8 |
                               static_cast<Uint32>((x * y) % 256);
        }
    }
    struct Case {
        double degrees;
        bool flipX, flipY;
        SDL_FRect dst;
        Uint8 r, g, b, a;
    } cases[] = {
        {7.5, false, false, {20.3f, 30.7f, 74, 46}, 255, 255, 255, 255},
        {-33, true, false, {15, 25, 60, 50}, 199, 121, 43, 255},
        {90, false, true, {30.5f, 20.5f, 37, 23}, 255, 255, 255, 180},
        {181.25, true, true, {10, 40, 95, 31}, 91, 203, 251, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        TurnedCopy copy;
        copy.pixels = picture.s->pixels;
        copy.width = 37;
        copy.height = 23;
        copy.pitch = picture.s->pitch;
        copy.dst = c.dst;
        copy.degrees = c.degrees;
        copy.flipX = c.flipX, copy.flipY = c.flipY;
        copy.r = c.r, copy.g = c.g, copy.b = c.b, copy.a = c.a;
        Surface whole;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x)
                whole.At(x, y) = 0xff000000u | static_cast<Uint32>(x * 2 << 8 | y * 2);
        }
        Surface backdrop;
        SDL_BlitSurface(whole.s, nullptr, backdrop.s, nullptr);
        ASSERT_TRUE(DrawTurned(whole.s, nullptr, copy));
        int differing = 0;
        for (int left = 0; left < 9; ++left) {
            for (int width : {1, 2, 3, 5, 7, 64}) {
                Surface cut;
                SDL_BlitSurface(backdrop.s, nullptr, cut.s, nullptr);
                SDL_Rect clip{10 + left, 0, width, kSize};
                ASSERT_TRUE(DrawTurned(cut.s, &clip, copy));
                for (int y = 0; y < kSize; ++y) {
                    for (int x = clip.x; x < clip.x + clip.w; ++x)
                        differing += cut.At(x, y) != whole.At(x, y) ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// An opaque copy overwrites exactly the pixels inside the frame and the clip, wherever it lies.
TEST(SoftwareBlit, AnOpaqueCopyIsClippedToTheFrameAndTheClip) {
    Surface picture(40, 20);
    Paint(picture);
    Surface frame;
    SDL_FillRect(frame.s, nullptr, 0xff000000);
    SDL_Rect clip{0, 0, 50, 200};
    ASSERT_TRUE(CopyOpaque(frame.s, &clip, picture.s->pixels, 40, 20, picture.s->pitch, -10, 110));
    EXPECT_EQ(frame.At(0, 111), picture.At(10, 1)) << "shifted by the part off the left";
    EXPECT_EQ(frame.At(29, 119), picture.At(39, 9)) << "cut at the bottom";
    EXPECT_EQ(frame.At(30, 111), 0xff000000u) << "past the picture";
    frame.At(0, 0) = 0xff000000;
    ASSERT_TRUE(CopyOpaque(frame.s, &clip, picture.s->pixels, 40, 20, picture.s->pitch, 40, 0));
    EXPECT_EQ(frame.At(49, 5), picture.At(9, 5));
    EXPECT_EQ(frame.At(50, 5), 0xff000000u) << "outside the clip";
}

// A scaled opaque copy matches SDL's own scaled copy (bilinear) of the same picture: blown up many
// times partly off the frame (a small raster standing in for a backdrop), shrunk, placed between
// pixels; it writes exactly the frame's pixels that the picture covers, within the clip.
TEST(SoftwareBlit, AScaledOpaqueCopyMatchesSdlsOwnScaledCopy) {
    struct Case {
        const char* what;
        SDL_FRect dst;
        int tolerance;  // levels
    };
    const Case cases[] = {
        {"blown up eight times, reaching past the frame", {-40, -60, 320, 240}, 4},
        {"shrunk to half", {10, 20, 20, 15}, 12},
        {"half again as large, between pixels", {30.5f, 40.25f, 60, 45}, 4},
    };
    // 40 x 30 of smooth ramps: a misplaced sample shows as a colour several levels off.
    Surface picture(40, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x)
            picture.At(x, y) = 0xff000000u | Uint32(x * 6) << 16 | Uint32(y * 8) << 8 | 0x40;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface bySdl, byUs;
        SDL_FillRect(bySdl.s, nullptr, 0x00000000);
        SDL_FillRect(byUs.s, nullptr, 0x00000000);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl.s);
        ASSERT_NE(renderer, nullptr);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture.s);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        SDL_RenderCopyF(renderer, texture, nullptr, &c.dst);
        SDL_RenderPresent(renderer);
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        std::vector<uint32_t> rows;
        ASSERT_TRUE(ScaleOpaque(byUs.s, nullptr, picture.s->pixels, 40, 30, picture.s->pitch, c.dst, rows));
        int worst = 0, covered = 0, coveredBySdl = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                Uint32 ours = byUs.At(x, y), theirs = bySdl.At(x, y);
                covered += ours >> 24 == 0xff;
                coveredBySdl += theirs >> 24 == 0xff;
                if (ours >> 24 == 0xff && theirs >> 24 == 0xff)
                    worst = std::max(worst, Difference(ours, theirs));
            }
        }
        EXPECT_LE(worst, c.tolerance);
        EXPECT_NEAR(covered, coveredBySdl, 2 * (c.dst.w + c.dst.h)) << "the same pixels, to an edge row";
    }
    Surface frame;
    SDL_FillRect(frame.s, nullptr, 0x00000000);
    SDL_Rect clip{0, 0, 50, 200};
    std::vector<uint32_t> rows;
    ASSERT_TRUE(
        ScaleOpaque(frame.s, &clip, picture.s->pixels, 40, 30, picture.s->pitch, {-40, -60, 320, 240}, rows));
    EXPECT_EQ(frame.At(49, 5) >> 24, 0xffu);
    EXPECT_EQ(frame.At(50, 5), 0u) << "outside the clip";
}

// A see-through copy blends as SDL's own blended copy does, to a level: soft edges, clear and opaque
// pixels, at full and faded alpha, clipped.
TEST(SoftwareBlit, ASeeThroughCopyBlendsAsSdlDoes) {
    Surface picture(37, 23);
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x)
            picture.At(x, y) = static_cast<Uint32>((x * 7) % 256) << 24 | (y * 11) << 16 | x * 5 << 8 | 200;
    }
    for (int x = 0; x < 8; ++x) picture.At(x, 3) = 0xff102030;  // a run of opaque pixels
    for (Uint8 alpha : {255, 160, 3}) {
        SCOPED_TRACE("alpha " + std::to_string(alpha));
        Surface bySdl, byUs;
        for (Surface* f : {&bySdl, &byUs}) {
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) f->At(x, y) = 0xff000000 | (x * 2) << 16 | y << 8 | 77;
            }
        }
        SDL_Rect clip{0, 0, 60, 200}, dst{45, 50, 37, 23};
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl.s);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture.s);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(texture, alpha);
        SDL_RenderSetClipRect(renderer, &clip);
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderFlush(renderer);
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        ASSERT_TRUE(BlendCopy(byUs.s, &clip, picture.s->pixels, 37, 23, picture.s->pitch, 45, 50, alpha));
        int worst = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x)
                worst = std::max(worst, Difference(bySdl.At(x, y), byUs.At(x, y)));
        }
        EXPECT_LE(worst, 3);
        EXPECT_EQ(byUs.At(60, 55), bySdl.At(60, 55)) << "outside the clip";
    }
}

// A see-through colour blends as SDL's own blended fill does, to a level, on either target layout.
TEST(SoftwareBlit, ASeeThroughColourBlendsAsSdlDoes) {
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        for (Uint8 alpha : {1, 90, 204, 254}) {
            SCOPED_TRACE("alpha " + std::to_string(alpha));
            Surface bySdl(kSize, kSize, format), byUs(kSize, kSize, format);
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x)
                    bySdl.At(x, y) = byUs.At(x, y) = 0xff000000 | (x * 2) << 16 | y << 8 | 77;
            }
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl.s);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, 255, 240, 16, alpha);
            SDL_Rect rect{5, 7, 101, 90};
            SDL_RenderFillRect(renderer, &rect);
            SDL_RenderFlush(renderer);
            SDL_DestroyRenderer(renderer);
            ASSERT_TRUE(BlendColour(byUs.s, rect, 0xfff010, alpha));
            int worst = 0;
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x)
                    worst = std::max(worst, Difference(bySdl.At(x, y), byUs.At(x, y)));
            }
            EXPECT_LE(worst, 2);
        }
    }
}

}  // namespace
}  // namespace engine
