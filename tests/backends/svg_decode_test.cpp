// SVG decoding: exact stretched rasters, declared sizes read without rasterising, and bad files
// or sizes beyond the limits as errors, never a crash or an unbounded allocation.
#include "engine/backends/sdl_draw/svg_decode.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace engine {
namespace {

// The bar is red for x 0 to 9 and blue for x 10 to 19, so sampling one pixel near each end shows
// whether a raster was stretched, cropped or mirrored.
const std::string kBar =
    "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='4'>"
    "<rect width='10' height='4' fill='#ff0000'/><rect x='10' width='10' height='4' fill='#0000ff'/></svg>";

// The two groups draw opposite halves, so a layer that was moved to the origin or scaled to fill
// the raster would put colour in the wrong half.
TEST(SvgDecode, ALayerIsDrawnAloneWhereItSitsInTheWholePicture) {
    const std::string layered =
        "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='4'>"
        "<g id='frame'><rect width='10' height='4' fill='#ff0000'/></g>"
        "<g id='action'><rect x='10' width='10' height='4' fill='#0000ff'/></g></svg>";
    // Pixels are 0xAARRGGBB, so 0 is a fully transparent pixel. An empty layer name asks for the
    // whole picture.
    struct Case {
        const char* layer;
        uint32_t left, right;
    } cases[] = {{"", 0xffff0000u, 0xff0000ffu}, {"frame", 0xffff0000u, 0}, {"action", 0, 0xff0000ffu}};
    for (const Case& c : cases) {
        DecodedPicture p = DecodeSvg(layered, 20, 4, c.layer);
        ASSERT_EQ(p.error, "") << c.layer;
        // Row 2, column 2 is index 42, inside the left rectangle; column 17 of the same row is
        // index 57, inside the right one. Both lie away from the seam at x 10, where antialiasing
        // could mix the colours.
        EXPECT_EQ(p.pixels[2 * 20 + 2], c.left) << c.layer;
        EXPECT_EQ(p.pixels[2 * 20 + 17], c.right) << c.layer;
    }
    EXPECT_NE(DecodeSvg(layered, 20, 4, "slide").error.find("no layer #slide"), std::string::npos);
}

// Every weapon picture with a moving part splits into it and the rest: both draw something, and
// together they cover what the whole picture covers (an id shared with a gradient would draw
// nothing).
TEST(SvgDecode, EveryLayeredWeaponPictureSplitsIntoItsStillAndMovingParts) {
    int layered = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VT_SOURCE_DIR) + "/assets/Sprites/Weapons")) {
        std::ifstream in(entry.path());
        const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The match is on the exact text with double quotes, so a file that writes the id another
        // way is skipped here; the count after the loop keeps such skips from emptying the test.
        if (svg.find("id=\"moving-parts\"") == std::string::npos) continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++layered;
        const SvgSize size = ReadSvgSize(svg);
        // All three rasters share this size, so index i is the same place in each of them and they
        // can be compared pixel by pixel.
        const int w = size.width / 4, h = size.height / 4;
        DecodedPicture whole = DecodeSvg(svg, w, h), still = DecodeSvg(svg, w, h, "still-parts"),
                       moving = DecodeSvg(svg, w, h, "moving-parts");
        // The joined text is empty just when both errors are, so one check covers the two layers.
        ASSERT_EQ(still.error + moving.error, "");
        size_t covered = 0, stillCovered = 0, movingCovered = 0, missed = 0;
        for (size_t i = 0; i < whole.pixels.size(); ++i) {
            // The shift binds tighter than the comparison, so this tests the alpha byte against
            // 128. Edge pixels that are half covered or less count as not drawn.
            const bool w0 = whole.pixels[i] >> 24 > 128, s0 = still.pixels[i] >> 24 > 128,
                       m0 = moving.pixels[i] >> 24 > 128;
            covered += w0;
            stillCovered += s0;
            movingCovered += m0;
            // A pixel is missed when the whole picture covers it and neither part does. Pixels
            // covered by both parts are allowed, since the parts may overlap.
            missed += w0 && !s0 && !m0;
        }
        // The counts are unsigned and the division rounds down: with 3000 covered pixels the still
        // parts need at least 1001, and at most 29 may be missed.
        EXPECT_GT(stillCovered, covered / 3) << "the still parts are most of the gun";
        EXPECT_GT(movingCovered, 0u) << "the moving part draws";
        EXPECT_LT(missed, covered / 100) << "nothing of the gun is left out";
    }
    // Without this floor the test would pass having compared nothing, for example if the ids were
    // renamed.
    EXPECT_GE(layered, 12);
}

// The 20x4 bar is asked for at 8x30, narrower and much taller. Keeping its proportions would fill
// fewer than 2 of the 30 rows, so coloured opposite corners prove that both axes scale
// independently.
TEST(SvgDecode, RastersAreStretchedToTheAskedSizeWithStraightAlpha) {
    DecodedPicture p = DecodeSvg(kBar, 8, 30);
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.pixels.size(), 8u * 30u);
    EXPECT_EQ(p.pixels[0], 0xffff0000u) << "top left is red";
    // Index 29 * 8 + 7 is 239, the last of the 240 pixels.
    EXPECT_EQ(p.pixels[29 * 8 + 7], 0xff0000ffu) << "bottom right is blue: the bar fills the raster";

    DecodedPicture faint = DecodeSvg(
        "<svg xmlns='http://www.w3.org/2000/svg' width='2' height='2'>"
        "<rect width='2' height='2' fill='#40c080' fill-opacity='0.5'/></svg>",
        2, 2);
    ASSERT_EQ(faint.error, "");
    uint32_t p0 = faint.pixels[0];
    // Half opacity is 127.5 of 255, so either rounding is accepted.
    EXPECT_NEAR(static_cast<int>(p0 >> 24), 128, 1);
    // Premultiplied red would be about 0x20, far outside the tolerance of 2, which leaves room for
    // rounding when alpha is divided back out.
    EXPECT_NEAR(static_cast<int>(p0 >> 16 & 0xff), 0x40, 2) << "colour is not premultiplied";
    EXPECT_NEAR(static_cast<int>(p0 >> 8 & 0xff), 0xc0, 2);
}

TEST(SvgDecode, DeclaredSizeIsReadWithoutRasterising) {
    struct Case {
        std::string svg;
        int width, height;
    };
    // A viewBox stands in for missing width and height, and 10.2 becomes 11 because fractions
    // round up. The 20000x20000 picture reports its size without error, since the raster limits
    // apply to decoding and not to reading.
    const Case cases[] = {
        {kBar, 20, 4},
        {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 30 15'/>", 30, 15},
        {"<svg xmlns='http://www.w3.org/2000/svg' width='20000' height='20000'><rect width='20000' "
         "height='20000'/></svg>",
         20000, 20000},
        {"<svg xmlns='http://www.w3.org/2000/svg' width='10.2' height='3'/>", 11, 3},
    };
    for (const Case& c : cases) {
        SvgSize size = ReadSvgSize(c.svg);
        EXPECT_EQ(size.error, "") << c.svg;
        EXPECT_EQ(size.width, c.width) << c.svg;
        EXPECT_EQ(size.height, c.height) << c.svg;
    }
}

TEST(SvgDecode, BadFilesAndSizesAreErrors) {
    struct Case {
        std::string svg;
        int width, height;
        const char* error;
    };
    const std::string huge =
        "<svg xmlns='http://www.w3.org/2000/svg' width='20000' height='20000'><rect width='9' "
        "height='9'/></svg>";
    // Each error is a part of the expected message. The rows with the huge picture declare a
    // usable size, so what fails there is the raster asked for: 8193x1 is few pixels but too long
    // a side, and 4097x4096 is one column more than the raster that must decode below.
    const Case cases[] = {
        {"", 10, 10, "not an SVG document"},
        {"\x89PNG\r\n\x1a\n", 10, 10, "not an SVG document"},
        {"<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect", 10, 10,
         "not an SVG document"},
        {"<svg xmlns='http://www.w3.org/2000/svg'/>", 10, 10, "declares no usable size"},
        {"<svg xmlns='http://www.w3.org/2000/svg' width='0' height='10'/>", 10, 10,
         "declares no usable size"},
        {"<svg xmlns='http://www.w3.org/2000/svg' width='1e30' height='10'/>", 10, 10,
         "declares no usable size"},
        {huge, 20000, 20000, "a raster of 20000x20000 pixels is outside the decoding limits"},
        {huge, 8193, 1, "outside the decoding limits"},
        {huge, 4097, 4096, "outside the decoding limits"},
        {huge, 0, 5, "outside the decoding limits"},
    };
    for (const Case& c : cases) {
        DecodedPicture p = DecodeSvg(c.svg, c.width, c.height);
        EXPECT_NE(p.error.find(c.error), std::string::npos) << c.svg << " gave: " << p.error;
        // A failed decode leaves no pixels, so a caller cannot draw a partial picture.
        EXPECT_TRUE(p.pixels.empty());
    }
    // This is 16,777,216 pixels, and it pins the limit from the accepted side.
    EXPECT_EQ(DecodeSvg(huge, 4096, 4096).error, "") << "the largest raster decodes";
}

}  // namespace
}  // namespace engine
