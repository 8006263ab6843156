// SVG decoding: exact stretched rasters, declared sizes read without rasterising, and bad files
// or sizes beyond the limits as errors, never a crash or an unbounded allocation.
#include "engine/backends/sdl_draw/svg_decode.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

const std::string kBar =
    "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='4'>"
    "<rect width='10' height='4' fill='#ff0000'/><rect x='10' width='10' height='4' fill='#0000ff'/></svg>";

TEST(SvgDecode, RastersAreStretchedToTheAskedSizeWithStraightAlpha) {
    DecodedPicture p = DecodeSvg(kBar, 8, 30);
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.pixels.size(), 8u * 30u);
    EXPECT_EQ(p.pixels[0], 0xffff0000u) << "top left is red";
    EXPECT_EQ(p.pixels[29 * 8 + 7], 0xff0000ffu) << "bottom right is blue: the bar fills the raster";

    DecodedPicture faint = DecodeSvg(
        "<svg xmlns='http://www.w3.org/2000/svg' width='2' height='2'>"
        "<rect width='2' height='2' fill='#40c080' fill-opacity='0.5'/></svg>",
        2, 2);
    ASSERT_EQ(faint.error, "");
    uint32_t p0 = faint.pixels[0];
    EXPECT_NEAR(static_cast<int>(p0 >> 24), 128, 1);
    EXPECT_NEAR(static_cast<int>(p0 >> 16 & 0xff), 0x40, 2) << "colour is not premultiplied";
    EXPECT_NEAR(static_cast<int>(p0 >> 8 & 0xff), 0xc0, 2);
}

TEST(SvgDecode, DeclaredSizeIsReadWithoutRasterising) {
    struct Case {
        std::string svg;
        int width, height;
    };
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
        EXPECT_TRUE(p.pixels.empty());
    }
    EXPECT_EQ(DecodeSvg(huge, 4096, 4096).error, "") << "the largest raster decodes";
}

}  // namespace
}  // namespace engine
