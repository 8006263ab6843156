// The browser build's SVG decoder, built natively: it draws every shipped picture as librsvg does
// (the desktop's decoder), and refuses what librsvg refuses with the same shared checks.
#include "engine/backends/sdl_draw/svg_decode_nanosvg.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/backends/sdl_draw/svg_decode.hpp"

namespace engine {
namespace {

// Pixels are compared by coverage (alpha above half), which is what a player sees of a sprite's
// outline; the two rasterisers antialias edges differently, so colours at edges may differ.
TEST(SvgDecodeNanosvg, EveryShippedPictureCoversWhatLibrsvgCovers) {
    int pictures = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(VT_SOURCE_DIR) + "/assets")) {
        if (entry.path().extension() != ".svg") continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const SvgSize size = ReadSvgSize(svg), ours = ReadSvgSizeNanosvg(svg);
        ASSERT_EQ(ours.error, "");
        EXPECT_EQ(ours.width, size.width);
        EXPECT_EQ(ours.height, size.height);
        // Stretched, so the shapes are scaled both ways as the game draws them.
        const int w = std::max(1, size.width / 2), h = std::max(1, size.height / 3);
        const DecodedPicture reference = DecodeSvg(svg, w, h), drawn = DecodeSvgNanosvg(svg, w, h);
        ASSERT_EQ(drawn.error, "");
        ASSERT_EQ(drawn.pixels.size(), reference.pixels.size());
        size_t differ = 0, covered = 0;
        for (size_t i = 0; i < drawn.pixels.size(); ++i) {
            const bool a = reference.pixels[i] >> 24 > 128, b = drawn.pixels[i] >> 24 > 128;
            covered += a;
            differ += a != b;
        }
        EXPECT_LE(differ, covered / 50 + 2 * static_cast<size_t>(w + h)) << differ << " of " << covered;
        ++pictures;
    }
    EXPECT_GT(pictures, 50);
}

TEST(SvgDecodeNanosvg, SizesBeyondTheLimitsAndUnusableDeclaredSizesAreTheSameErrorsAsLibrsvgs) {
    const std::string huge =
        "<svg xmlns='http://www.w3.org/2000/svg' width='20000' height='20000'><rect width='9' "
        "height='9'/></svg>";
    struct Case {
        std::string svg;
        int width, height;
    } cases[] = {
        {huge, 20000, 20000},
        {huge, 8193, 1},
        {huge, 4097, 4096},
        {huge, 0, 5},
        {huge, 5, -1},
        {"<svg xmlns='http://www.w3.org/2000/svg' width='0' height='10'/>", 10, 10},
        {"<svg xmlns='http://www.w3.org/2000/svg' width='1e30' height='10'/>", 10, 10},
    };
    for (const Case& c : cases) {
        const DecodedPicture reference = DecodeSvg(c.svg, c.width, c.height),
                             ours = DecodeSvgNanosvg(c.svg, c.width, c.height);
        EXPECT_NE(ours.error, "") << c.svg;
        EXPECT_EQ(ours.error, reference.error) << c.svg;
        EXPECT_TRUE(ours.pixels.empty());
        EXPECT_EQ(ReadSvgSizeNanosvg(c.svg).error, ReadSvgSize(c.svg).error) << c.svg;
    }
    EXPECT_EQ(DecodeSvgNanosvg(huge, 4096, 4096).error, "") << "the largest raster decodes";
}

}  // namespace
}  // namespace engine
