// The `screenshot FILE` script command writes the drawn frame as a PNG, without a display.
#include "engine/backends/headless/screenshot_command.hpp"

#include <SDL_image.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/backends/headless/script.hpp"
#include "tests/backends/render_fixture.hpp"

namespace engine::testing {
namespace {

class ScreenshotCommandTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        RegisterScreenshotCommand();
    }
    // Runs `text` as a script to its end.
    void RunScript(const std::string& text) {
        ScriptRunner runner(world, Script::Parse(text, "shots.script"));
        while (runner.BeforeFrame()) world.Step(kFrame);
    }
    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The pixel at (x, y) of a PNG, origin top left.
    static Pixel PngPixel(const std::filesystem::path& file, int x, int y, int* width = nullptr) {
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        if (!loaded) return {};
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (width) *width = rgba->w;
        const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        Pixel pixel{p[0], p[1], p[2], p[3]};
        SDL_FreeSurface(rgba);
        return pixel;
    }
};

TEST_F(ScreenshotCommandTest, WritesTheFrameAsItStandsBetweenCommands) {
    MakeCamera(Color{0, 0, 1});
    GameObject& canvas = MakeCanvas("Canvas");
    Image& square = MakeImage("Square", canvas, {0, 0}, {20, 20}, Color{1, 0, 0});
    square.gameObject().SetActive(false);
    std::filesystem::path before = assets_ / "out" / "before.png", after = assets_ / "out" / "after.png";
    world.Step(kFrame);

    ScriptRunner runner(world, Script::Parse("screenshot " + before.string() + "\nframes 1\nscreenshot " +
                                                 after.string() + "\n",
                                             "shots.script"));
    ASSERT_TRUE(runner.BeforeFrame());  // the first shot, then a frame
    square.gameObject().SetActive(true);
    world.Step(kFrame);
    while (runner.BeforeFrame()) world.Step(kFrame);

    int width = 0;
    EXPECT_TRUE(Near(PngPixel(before, 50, 100, &width), Pixel{0, 0, 255, 255}));
    EXPECT_EQ(width, kWidth) << "the screenshot has the screen's size";
    EXPECT_TRUE(Near(PngPixel(after, 50, 100), Pixel{255, 0, 0, 255}));
    EXPECT_TRUE(Near(PngPixel(after, 5, 5), Pixel{0, 0, 255, 255}));
}

// The run keeps its screenshot frame for the pictures it made, yet every screenshot has the bytes of
// one drawn by a frame made for it: a picture drawn a pixel wider than in the last shot is
// rasterised at its new size, and a see-through fill over the screen is blended the same way.
TEST_F(ScreenshotCommandTest, EachScreenshotIsTheOneAFreshFrameWouldDraw) {
    MakeCamera(Color{0, 0, 1});
    GameObject& canvas = MakeCanvas("Canvas");
    Image& bar = MakeImage("Bar", canvas, {0, 0}, {41, 9}, Color{1, 1, 1}, "bar.svg");
    MakeImage("Veil", canvas, {0, 0}, {kWidth, kHeight}, Color{1, 1, 1, 0.3f});
    world.Step(kFrame);
    auto shot = [&](const char* name) { return assets_ / "out" / name; };
    ScriptRunner runner(world,
                        Script::Parse("screenshot " + shot("first.png").string() + "\nframes 1\nscreenshot " +
                                          shot("wider.png").string() + "\n",
                                      "shots.script"));
    auto fresh = [&](const char* name) {
        OffscreenFrame frame(kWidth, kHeight);
        frame.Draw(world);
        EXPECT_TRUE(frame.SavePng(shot(name)));
        return ReadFile(shot(name));
    };
    ASSERT_TRUE(runner.BeforeFrame());  // the first shot, then a frame
    const std::string first = fresh("fresh-first.png");
    bar.gameObject().GetComponent<RectTransform>()->SetSizeDelta({42, 9});
    world.Step(kFrame);
    while (runner.BeforeFrame()) world.Step(kFrame);
    EXPECT_TRUE(ReadFile(shot("first.png")) == first);
    EXPECT_TRUE(ReadFile(shot("wider.png")) == fresh("fresh-wider.png"));
    EXPECT_FALSE(first == ReadFile(shot("wider.png"))) << "the two scenes differ";
}

TEST_F(ScreenshotCommandTest, BadUseNamesTheLine) {
    EXPECT_THROW(Script::Parse("wait 1\nscreenshot\n", "a.script"), ScriptError);
    try {
        Script::Parse("screenshot a.png b.png\n", "a.script");
        FAIL() << "two files were taken";
    } catch (const ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("a.script:1"), std::string::npos) << e.what();
    }
    // A folder where the file should go cannot be written.
    std::filesystem::create_directories(assets_ / "taken.png");
    try {
        RunScript("screenshot " + (assets_ / "taken.png").string() + "\n");
        FAIL() << "writing over a folder succeeded";
    } catch (const ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("shots.script:1"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("taken.png"), std::string::npos) << e.what();
        EXPECT_EQ(e.line(), 1);
    }
}

TEST_F(ScreenshotCommandTest, TheBuiltInDemoScriptLoads) {
    Script demo = Script::Load(VT_SOURCE_DIR "/app/demo.script");
    int shots = 0;
    for (const ScriptLine& line : demo.lines()) shots += line.command == "screenshot";
    EXPECT_GE(shots, 2);
}

}  // namespace
}  // namespace engine::testing
