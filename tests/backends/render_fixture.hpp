#pragma once
// A fresh world on a 100 x 200 screen with its own asset folder of plain test pictures, drawn
// onto an offscreen frame.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "engine/assets/asset_store.hpp"
#include "engine/backends/sdl_draw/offscreen_frame.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace engine::testing {

class RenderTest : public WorldTest {
protected:
    static constexpr int kWidth = 100, kHeight = 200;

    RenderTest() : RenderTest(MakeAssetFolder()) {}
    explicit RenderTest(std::filesystem::path assets)
        : WorldTest(RunSetup().WithAssetRoot(assets).WithScreen(kWidth, kHeight, {0, 0, kWidth, kHeight})),
          assets_(std::move(assets)) {}
    static std::filesystem::path MakeAssetFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vt-render-XXXXXX").string();
        return mkdtemp(pattern.data());
    }

    void SetUp() override {
        // A white square, and a bar whose left half is red and right half blue.
        WriteAsset("white.svg",
                   "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                   "<rect width='10' height='10' fill='#ffffff'/></svg>");
        WriteAsset("bar.svg",
                   "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='4'>"
                   "<rect width='10' height='4' fill='#ff0000'/><rect x='10' width='10' height='4' "
                   "fill='#0000ff'/></svg>");
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }

    // The setup of the fixture's run (its assets, its screen), for a world a test makes of its own.
    RunSetup RunLikeThis() const { return RunSetup().WithAssetRoot(assets_).WithScreen(kWidth, kHeight); }

    void WriteAsset(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((assets_ / path).parent_path());
        std::ofstream(assets_ / path, std::ios::binary) << text;
    }

    // A main camera at the origin showing `halfHeight` world units above and below the centre.
    Camera& MakeCamera(Color background, float halfHeight = 1) {
        return MakeCameraIn(world, background, halfHeight);
    }
    static Camera& MakeCameraIn(World& in, Color background, float halfHeight = 1) {
        GameObject& o = in.CreateObject("Main Camera");
        o.SetTag("MainCamera");
        o.SetPosition({0, 0, -10});
        Camera& camera = o.AddComponent<Camera>();
        camera.backgroundColor = background;
        camera.orthographicSize = halfHeight;
        return camera;
    }

    GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject& o = world.CreateObject(name);
        o.AddComponent<RectTransform>();
        o.AddComponent<Canvas>().sortingOrder = sortingOrder;
        return o;
    }
    // A rectangle centred `center` pixels from its parent's centre.
    GameObject& MakeRect(const std::string& name, GameObject& parent, Vector2 center, Vector2 size) {
        GameObject& o = world.CreateObject(name, &parent);
        auto& r = o.AddComponent<RectTransform>();
        r.SetAnchoredPosition(center);
        r.SetSizeDelta(size);
        return o;
    }
    Image& MakeImage(const std::string& name, GameObject& parent, Vector2 center, Vector2 size, Color color,
                     std::string sprite = "") {
        Image& image = MakeRect(name, parent, center, size).AddComponent<Image>();
        image.color = color;
        image.sprite = std::move(sprite);
        return image;
    }

    // Draws the world as it stands onto a fresh frame of the given size.
    OffscreenFrame& Draw(int width = kWidth, int height = kHeight) {
        if (!frame_ || frame_->width() != width || frame_->height() != height) {
            frame_ = std::make_unique<OffscreenFrame>(width, height);
        }
        frame_->Draw(world);
        return *frame_;
    }

    static Pixel Rgb(const Color& c) {
        auto channel = [](float v) { return static_cast<uint8_t>(v * 255 + 0.5f); };
        return {channel(c.r), channel(c.g), channel(c.b), 255};
    }

    std::filesystem::path assets_;
    std::unique_ptr<OffscreenFrame> frame_;
};

// Pixels are compared with a little slack for filtering and rounding.
inline ::testing::AssertionResult Near(Pixel actual, Pixel expected, int slack = 3) {
    auto off = [&](uint8_t a, uint8_t b) {
        return std::abs(static_cast<int>(a) - static_cast<int>(b)) > slack;
    };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
        return ::testing::AssertionFailure()
               << "pixel (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ") is not ("
               << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ")";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace engine::testing
