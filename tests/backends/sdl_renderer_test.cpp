// The drawing of a world: clear colour, sprites through the camera, then the interface in order,
// tinted, faded and clipped.
#include "engine/backends/sdl_draw/sdl_renderer.hpp"

#include "engine/core/log.hpp"
#include "engine/render/particle_burst.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/event_system.hpp"
#include "tests/backends/render_fixture.hpp"

namespace engine::testing {
namespace {

constexpr Color kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1}, kGrey{0.2f, 0.3f, 0.4f};

class SdlRendererTest : public RenderTest {};

TEST_F(SdlRendererTest, ClearsToTheMainCameraColourOrBlackWithout) {
    EXPECT_TRUE(Near(Draw().At(0, 0), Rgb(Color::Black())));
    MakeCamera(kGrey);
    OffscreenFrame& frame = Draw();
    for (auto [x, y] : {std::pair{0, 0}, {99, 199}, {50, 100}}) EXPECT_TRUE(Near(frame.At(x, y), Rgb(kGrey)));
}

SpriteRenderer& MakeSprite(World& world, const std::string& name, Vector3 at, Color tint, int order,
                           const char* picture = "white.svg") {
    GameObject& o = world.CreateObject(name);
    o.SetPosition(at);
    auto& sprite = o.AddComponent<SpriteRenderer>();
    sprite.sprite = PictureRef(picture);
    sprite.color = tint;
    sprite.sortingOrder = order;
    return sprite;
}

TEST_F(SdlRendererTest, SpritesDrawBySortingOrderThenHierarchyOrder) {
    struct Case {
        int firstOrder, secondOrder;
        Color expected;
    };
    for (const Case& c : {Case{1, 0, kRed}, Case{0, 1, kBlue}, Case{0, 0, kBlue}, Case{-3, -5, kRed}}) {
        World fresh(RunLikeThis());
        MakeCameraIn(fresh, Color::Black());
        MakeSprite(fresh, "First", {0, 0, 0}, kRed, c.firstOrder);
        MakeSprite(fresh, "Second", {0, 0, 0}, kBlue, c.secondOrder);
        OffscreenFrame frame(kWidth, kHeight);
        frame.Draw(fresh);
        EXPECT_TRUE(Near(frame.At(50, 100), Rgb(c.expected)))
            << "orders " << c.firstOrder << " and " << c.secondOrder;
        EXPECT_TRUE(Near(frame.At(50, 60), Rgb(Color::Black()))) << "the 10-pixel square stays small";
    }
}

TEST_F(SdlRendererTest, AFrameOvertakenWhileDrawnIsLeftUnfinishedAndTheNextIsWhole) {
    MakeCamera(Color::Black());
    MakeSprite(world, "Left", {-0.2f, 0, 0}, kRed, 0);
    MakeSprite(world, "Right", {0.2f, 0, 0}, kBlue, 1);
    MakeImage("Panel", MakeCanvas("Canvas"), {0, 60}, {20, 20}, kGreen);
    OffscreenFrame frame(kWidth, kHeight);
    // Asked before the first sprite and before each one after: the third time says a press waits.
    int asked = 0, overtakenAt = 3;
    frame.renderer().SetOvertaken([&] { return ++asked == overtakenAt; }, 0);
    EXPECT_FALSE(frame.Draw(world)) << "the frame says it was left unfinished";
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(Near(frame.At(30, 100), Rgb(kRed))) << "what came before the check is drawn";
    EXPECT_TRUE(Near(frame.At(70, 100), Rgb(Color::Black()))) << "what came after it is not";
    EXPECT_TRUE(Near(frame.At(50, 40), Rgb(Color::Black()))) << "nor the interface";

    asked = 0, overtakenAt = -1;
    EXPECT_TRUE(frame.Draw(world));
    EXPECT_TRUE(Near(frame.At(70, 100), Rgb(kBlue)));
    EXPECT_TRUE(Near(frame.At(50, 40), Rgb(kGreen)));
    EXPECT_EQ(asked, 4) << "before the sprites, before each of them, before the interface's one graphic";

    // Not asked more often than the interval allows: once, as the frame starts.
    frame.renderer().SetOvertaken([&] { return ++asked == overtakenAt; }, 3600);
    asked = 0;
    EXPECT_TRUE(frame.Draw(world));
    EXPECT_EQ(asked, 1);
}

TEST_F(SdlRendererTest, SpritesFollowPositionScaleRotationFlipAndCamera) {
    // The bar is 20 x 4 picture pixels, red on its left half: at 100 pixels per unit and scale 2
    // it covers 40 x 8 screen pixels. World (0.1, 0.5) is image pixel (60, 50) for a level camera.
    struct Case {
        const char* name;
        Vector3 at;
        float degrees;
        bool flipX;
        float cameraDegrees;
        Vector2 redAt, blueAt;
    };
    const Case cases[] = {
        {"level", {0.1f, 0.5f, 0}, 0, false, 0, {45, 50}, {75, 50}},
        {"flipped", {0.1f, 0.5f, 0}, 0, true, 0, {75, 50}, {45, 50}},
        {"turned anticlockwise", {0.1f, 0.5f, 0}, 90, false, 0, {60, 65}, {60, 35}},
        {"camera turned with it", {0, 0, 0}, 90, false, 90, {35, 100}, {65, 100}},
        {"camera turned alone", {0, 0, 0}, 0, false, 90, {50, 85}, {50, 115}},
    };
    for (const Case& c : cases) {
        World fresh(RunLikeThis());
        MakeCameraIn(fresh, Color::Black()).gameObject().SetEulerAngles({0, 0, c.cameraDegrees});
        SpriteRenderer& bar = MakeSprite(fresh, "Bar", c.at, Color::White(), 0, "bar.svg");
        bar.flipX = c.flipX;
        bar.gameObject().SetLocalScale({2, 2, 1});
        bar.gameObject().SetEulerAngles({0, 0, c.degrees});
        OffscreenFrame frame(kWidth, kHeight);
        frame.Draw(fresh);
        auto at = [&](Vector2 p) { return frame.At(static_cast<int>(p.x), static_cast<int>(p.y)); };
        EXPECT_TRUE(Near(at(c.redAt), Rgb(kRed), 40)) << c.name;
        EXPECT_TRUE(Near(at(c.blueAt), Rgb(kBlue), 40)) << c.name;
        EXPECT_TRUE(Near(frame.At(20, 150), Rgb(Color::Black()))) << c.name;
    }
}

TEST_F(SdlRendererTest, InterfaceDrawsOverSpritesInSiblingAndCanvasOrder) {
    MakeCamera(Color::Black());
    MakeSprite(world, "Backdrop", {0, 0, 0}, kGreen, 100);
    GameObject& front = MakeCanvas("Front", 1);
    GameObject& back = MakeCanvas("Back", 0);
    Image& red = MakeImage("Red", front, {0, 0}, {40, 40}, kRed);
    MakeImage("Blue", front, {10, 0}, {40, 40}, kBlue);
    MakeImage("BackGrey", back, {0, 0}, {100, 200}, kGrey);

    OffscreenFrame& frame = Draw();
    EXPECT_TRUE(Near(frame.At(50, 100), Rgb(kBlue))) << "a later sibling is in front";
    EXPECT_TRUE(Near(frame.At(35, 100), Rgb(kRed)));
    EXPECT_TRUE(Near(frame.At(5, 5), Rgb(kGrey))) << "the back canvas covers the sprite";

    red.gameObject().SetAsLastSibling();
    EXPECT_TRUE(Near(Draw().At(50, 100), Rgb(kRed)));
}

TEST_F(SdlRendererTest, TintAndGroupOpacityMultiply) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& group = MakeRect("Group", canvas, {0, 0}, {100, 200});
    auto& fade = group.AddComponent<CanvasGroup>();
    MakeImage("Tinted", group, {0, 50}, {40, 40}, kGreen, "white.svg");
    MakeImage("Plain", group, {0, -50}, {40, 40}, Color::White());

    fade.alpha = 1;
    OffscreenFrame& frame = Draw();
    EXPECT_TRUE(Near(frame.At(50, 50), Rgb(kGreen))) << "a white picture takes the tint";
    EXPECT_TRUE(Near(frame.At(50, 150), Rgb(Color::White())));

    fade.alpha = 0.5f;
    Draw();
    EXPECT_TRUE(Near(frame.At(50, 50), Pixel{0, 128, 0, 255}));
    EXPECT_TRUE(Near(frame.At(50, 150), Pixel{128, 128, 128, 255}));

    fade.alpha = 0;
    Draw();
    EXPECT_TRUE(Near(frame.At(50, 150), Rgb(Color::Black())));
}

TEST_F(SdlRendererTest, RectMaskClipsWhatIsBelowIt) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& viewport = MakeRect("Viewport", canvas, {0, 0}, {40, 40});
    auto& mask = viewport.AddComponent<RectMask>();
    MakeImage("Content", viewport, {0, 0}, {100, 200}, kRed);

    OffscreenFrame& frame = Draw();
    EXPECT_TRUE(Near(frame.At(50, 100), Rgb(kRed)));
    EXPECT_TRUE(Near(frame.At(50, 75), Rgb(Color::Black()))) << "above the viewport";
    EXPECT_TRUE(Near(frame.At(25, 100), Rgb(Color::Black()))) << "left of the viewport";

    mask.SetEnabled(false);
    EXPECT_TRUE(Near(Draw().At(50, 75), Rgb(kRed)));
}

TEST_F(SdlRendererTest, OutputOfAnotherSizeScalesTheScreen) {
    GameObject& canvas = MakeCanvas("Canvas");
    MakeImage("Corner", canvas, {-40, -90}, {20, 20}, kBlue);  // bottom left 20 x 20 pixels
    OffscreenFrame& frame = Draw(2 * kWidth, 2 * kHeight);
    EXPECT_TRUE(Near(frame.At(20, 2 * kHeight - 20), Rgb(kBlue)));
    EXPECT_TRUE(Near(frame.At(50, 2 * kHeight - 50), Rgb(Color::Black())));
}

// Bright pixels of the frame in columns [x0, x1) and rows [y0, y1), and their mean column.
struct Ink {
    int count = 0;
    double meanX = 0;
};
Ink InkIn(const OffscreenFrame& frame, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (frame.At(x, y).r > 128) {
                ++ink.count;
                ink.meanX += x;
            }
        }
    }
    if (ink.count) ink.meanX /= ink.count;
    return ink;
}

TEST_F(SdlRendererTest, TextDrawsInsideItsRectangleAtItsAlignment) {
    GameObject& canvas = MakeCanvas("Canvas");
    Text& text = MakeRect("Label", canvas, {0, 0}, {90, 40}).AddComponent<Text>();  // x 5..95, y 80..120
    text.text = "Hi";
    text.fontSize = 20;

    struct Case {
        TextAnchor anchor;
        bool left;
    };
    for (Case c : {Case{TextAnchor::UpperLeft, true}, Case{TextAnchor::MiddleRight, false},
                   Case{TextAnchor::LowerCenter, false}}) {
        text.alignment = c.anchor;
        OffscreenFrame& frame = Draw();
        Ink inside = InkIn(frame, 5, 80, 95, 120);
        EXPECT_GT(inside.count, 20);
        EXPECT_EQ(InkIn(frame, 0, 0, kWidth, 78).count + InkIn(frame, 0, 122, kWidth, kHeight).count, 0);
        if (c.left) {
            EXPECT_LT(inside.meanX, 35);
        } else {
            EXPECT_GT(inside.meanX, 45);
        }
    }
    text.color = kBlue;
    Ink red = InkIn(Draw(), 5, 80, 95, 120);
    EXPECT_EQ(red.count, 0) << "blue text has no red in it";
}

// Text outside every canvas is laid out in its object's units and drawn through the camera, over
// the sprite it sits on and under sprites of a higher order.
TEST_F(SdlRendererTest, TextInTheWorldDrawsThroughTheCameraOverItsSprite) {
    MakeCamera(Color::Black());  // 100 pixels per world unit, world (0, 0) at image (50, 100)
    SpriteRenderer& board = MakeSprite(world, "Board", {0.2f, 0.5f, 0}, kBlue, 10);
    board.gameObject().SetLocalScale({9, 4, 1});  // 90 x 40 pixels around image (70, 50)
    GameObject& label = world.CreateObject("Label", &board.gameObject());
    label.SetLocalScale({0.01f / 9, 0.01f / 4, 1});  // back to 0.01 world units per text unit
    auto& rect = label.AddComponent<RectTransform>();
    rect.SetSizeDelta({90, 40});
    Text& text = label.AddComponent<Text>();
    text.text = "12:34";
    text.fontSize = 24;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = kRed;

    OffscreenFrame& frame = Draw();
    Ink inside = InkIn(frame, 25, 30, 115, 70);
    EXPECT_GT(inside.count, 40) << "no digits on the board";
    EXPECT_NEAR(inside.meanX, 70, 6);
    EXPECT_EQ(InkIn(frame, 0, 75, kWidth, kHeight).count, 0) << "the text left its rectangle";
    EXPECT_TRUE(Near(frame.At(27, 32), Rgb(kBlue))) << "the board is drawn under its text";

    text.text = "1";
    EXPECT_LT(InkIn(Draw(), 25, 30, 115, 70).count, inside.count) << "the digits follow the text";
    MakeSprite(world, "Cover", {0.2f, 0.5f, 0}, kGreen, 11).gameObject().SetLocalScale({9, 4, 1});
    EXPECT_EQ(InkIn(Draw(), 25, 30, 115, 70).count, 0) << "a higher order covers the text";
}

TEST_F(SdlRendererTest, ABestFitTextShrinksOntoOneLineInsteadOfWrapping) {
    GameObject& canvas = MakeCanvas("Canvas");
    // A 90 x 80 rectangle (x 5..95, y 60..140) and a text far wider than it at size 20.
    Text& text = MakeRect("Label", canvas, {0, 0}, {90, 80}).AddComponent<Text>();
    text.text = "Marauder Revolver";
    text.fontSize = 20;
    text.alignment = TextAnchor::UpperLeft;
    auto rows = [](OffscreenFrame& frame) {
        int top = -1, bottom = -1;
        for (int y = 0; y < kHeight; ++y) {
            if (InkIn(frame, 0, y, kWidth, y + 1).count == 0) continue;
            if (top < 0) top = y;
            bottom = y;
        }
        return bottom - top + 1;
    };
    int wrapped = rows(Draw());
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 4;
    OffscreenFrame& frame = Draw();
    int fitted = rows(frame);
    EXPECT_GT(wrapped, 30) << "at its own size the text wraps onto more lines";
    EXPECT_LT(fitted, 16) << "one line of a smaller size";
    EXPECT_EQ(InkIn(frame, 0, 0, 4, kHeight).count + InkIn(frame, 96, 0, kWidth, kHeight).count, 0)
        << "the line stays inside its rectangle's width";
}

TEST_F(SdlRendererTest, ParticlesDrawWhereTheyAre) {
    MakeCamera(Color::Black());
    GameObject& o = world.CreateObject("Burst");
    auto& burst = o.AddComponent<ParticleBurst>();
    burst.minSpeed = burst.maxSpeed = 0;
    burst.gravity = 0;
    burst.minSize = burst.maxSize = 0.2f;  // 20 pixels
    burst.startColor = burst.endColor = kGreen;
    burst.sprite = PictureRef("white.svg");
    burst.Play();
    ASSERT_TRUE(burst.isPlaying());
    EXPECT_TRUE(Near(Draw().At(50, 100), Rgb(kGreen)));
    burst.Clear();
    EXPECT_TRUE(Near(Draw().At(50, 100), Rgb(Color::Black())));
}

TEST_F(SdlRendererTest, MissingPictureIsReportedOnceAndDrawsNothing) {
    GameObject& canvas = MakeCanvas("Canvas");
    MakeImage("Broken", canvas, {0, 0}, {40, 40}, Color::White(), "Sprites/nowhere.svg");
    LogCapture log;
    Draw();
    OffscreenFrame& frame = Draw();
    EXPECT_TRUE(Near(frame.At(50, 100), Rgb(Color::Black())));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Sprites/nowhere.svg"));
}

TEST_F(SdlRendererTest, BadPicturesAreReportedOnceAndDrawNothingBesideGoodOnes) {
    struct Case {
        const char* file;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"cut.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect",
         "not an SVG document"},
        {"sizeless.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect width='9' height='9'/></svg>",
         "declares no usable size"},
        {"binary.svg", std::string("\0\xff\xfe<svg", 7), "not an SVG document"},
        {"svg.png", "<svg xmlns='http://www.w3.org/2000/svg' width='20000' height='20000'/>",
         "not a PNG picture"},
        {"huge.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\x01\0\0\0\x01\0\0", 24),
         "a PNG of 65536x65536 pixels is outside the decoding limits"},
    };
    GameObject& canvas = MakeCanvas("Canvas");
    for (const Case& c : cases) {
        WriteAsset(c.file, c.bytes);
        MakeImage(c.file, canvas, {0, 0}, {40, 40}, Color::White(), c.file);
    }
    MakeImage("Good", canvas, {0, 60}, {20, 20}, kGreen, "white.svg");
    LogCapture log;
    Draw();
    OffscreenFrame& frame = Draw();
    EXPECT_TRUE(Near(frame.At(50, 100), Rgb(Color::Black())));
    EXPECT_TRUE(Near(frame.At(50, 40), Rgb(kGreen)));
    EXPECT_EQ(log.Count(LogLevel::Error), std::size(cases));
    for (const Case& c : cases) EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.file;
}

TEST_F(SdlRendererTest, APictureDeclaringAHugeSizeIsRasterisedOnlyAtTheSizeItIsDrawn) {
    WriteAsset("huge.svg",
               "<svg xmlns='http://www.w3.org/2000/svg' width='20000' height='20000'>"
               "<rect width='20000' height='20000' fill='#00ff00'/></svg>");
    GameObject& canvas = MakeCanvas("Canvas");
    MakeImage("Huge", canvas, {0, 0}, {40, 40}, Color::White(), "huge.svg");
    LogCapture log;
    OffscreenFrame& frame = Draw();
    EXPECT_TRUE(Near(frame.At(50, 100), Rgb(kGreen)));
    EXPECT_EQ(frame.renderer().stats().rasters, 1) << "one 40 x 40 raster, not one at 20000 x 20000";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SdlRendererTest, PicturesAreRasterisedOncePerSize) {
    GameObject& canvas = MakeCanvas("Canvas");
    for (int i = 0; i < 5; ++i)
        MakeImage("Same", canvas, {0, -80.0f + 40 * i}, {30, 30}, Color::White(), "white.svg");
    OffscreenFrame& frame = Draw();
    int64_t first = frame.renderer().stats().rasters;
    EXPECT_EQ(frame.renderer().stats().graphics, 5);
    Draw();
    EXPECT_EQ(frame.renderer().stats().rasters, first) << "a second frame rasterises nothing new";
    EXPECT_EQ(first, 1) << "30 x 30, once";
}

TEST_F(SdlRendererTest, StretchedPicturesAreRasterisedOnceAndFillTheirRectangle) {
    // The rasteriser keeps a picture's aspect ratio; a square picture drawn wide must still be
    // found again by the size it was drawn at, and cover its whole rectangle.
    GameObject& canvas = MakeCanvas("Canvas");
    MakeImage("Wide", canvas, {0, 0}, {80, 20}, kGreen, "white.svg");
    OffscreenFrame& frame = Draw();
    int64_t first = frame.renderer().stats().rasters;
    for (int i = 0; i < 3; ++i) Draw();
    EXPECT_EQ(frame.renderer().stats().rasters, first);
    EXPECT_TRUE(Near(frame.At(50 - 38, 100), Rgb(kGreen)));
    EXPECT_TRUE(Near(frame.At(50 + 38, 100), Rgb(kGreen)));
}

// What an opaque picture over the whole output hides is not drawn at all; a see-through one (a
// flash, a dialog's backdrop) still blends over what lies under it.
TEST_F(SdlRendererTest, AFullScreenOpaqueImageHidesWhatIsUnderItAndASeeThroughOneBlends) {
    struct Case {
        Color cover;
        int sprites;  // drawn under it
        Pixel centre;
    };
    for (const Case& c :
         {Case{Color(0, 1, 0, 1), 0, Rgb(kGreen)}, Case{Color(1, 1, 1, 0.5f), 1, {128, 128, 255, 255}}}) {
        World fresh(RunLikeThis());
        MakeCameraIn(fresh, Color::Black(), 0.05f);  // the 10-pixel sprite fills the screen
        MakeSprite(fresh, "Under", {0, 0, 0}, kBlue, 0);
        GameObject& canvas = fresh.CreateObject("Canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        GameObject& fill = fresh.CreateObject("Fill", &canvas);
        auto& rect = fill.AddComponent<RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        fill.AddComponent<Image>().color = c.cover;
        OffscreenFrame frame(kWidth, kHeight);
        frame.Draw(fresh);
        EXPECT_EQ(frame.renderer().stats().sprites, c.sprites);
        EXPECT_TRUE(Near(frame.At(50, 100), c.centre, 4));
        EXPECT_TRUE(Near(frame.At(2, 2), c.centre, 4)) << "the fill reaches the corners";
    }
}

// Pictures gathered in one shared texture (as a GPU renderer in the browser draws them) show
// exactly what each shows from a texture of its own: its own pixels, never a neighbour's, drawn at
// its size, turned, tinted, in part, and under a clip.
TEST_F(SdlRendererTest, PicturesInOneSharedTextureDrawAsFromTexturesOfTheirOwn) {
    MakeCamera(Color::Black());
    SpriteRenderer& turned = MakeSprite(world, "Turned", {0.1f, 0.5f, 0}, Color::White(), 0, "bar.svg");
    turned.gameObject().SetLocalScale({2, 2, 1});
    turned.gameObject().SetEulerAngles({0, 0, 30});
    MakeSprite(world, "Level", {-0.2f, -0.5f, 0}, Color::White(), 0, "bar.svg")
        .gameObject()
        .SetLocalScale({2, 2, 1});
    GameObject& canvas = MakeCanvas("Canvas");
    MakeImage("Bar", canvas, {-20, 20}, {40, 8}, Color::White(), "bar.svg");
    MakeImage("Tinted", canvas, {25, 20}, {30, 30}, kGreen, "white.svg");
    MakeImage("SeeThrough", canvas, {25, 30}, {30, 30}, Color(1, 1, 1, 0.5f), "white.svg");
    RawImage& blueHalf = MakeRect("BlueHalf", canvas, {-20, -20}, {20, 8}).AddComponent<RawImage>();
    blueHalf.texture = "bar.svg";
    blueHalf.uvRect = {0.5f, 0, 0.5f, 1};
    GameObject& masked = MakeRect("Masked", canvas, {0, 60}, {20, 8});
    masked.AddComponent<RectMask>();
    MakeImage("Clipped", masked, {0, 0}, {40, 8}, Color::White(), "bar.svg");

    OffscreenFrame own(kWidth, kHeight), shared(kWidth, kHeight);
    shared.renderer().GatherSmallPictures();
    own.Draw(world);
    shared.Draw(world);
    // The software renderer turns a picture of its own texture with the project's copy and one in
    // part of a texture with SDL's, which edges differently: the turned bar is checked by its ends.
    auto turnedBar = [](int x, int y) { return x >= 36 && x < 84 && y >= 26 && y < 74; };
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!turnedBar(x, y) && !Near(shared.At(x, y), own.At(x, y), 2)) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(Near(shared.At(52, 55), Rgb(kRed), 40)) << "the turned bar's left end";
    EXPECT_TRUE(Near(shared.At(68, 45), Rgb(kBlue), 40)) << "the turned bar's right end";
    // What both show is the scene (not two empty frames).
    EXPECT_TRUE(Near(shared.At(50 - 20 - 10, 100 - 20), Rgb(kRed)));
    EXPECT_TRUE(Near(shared.At(50 - 20 + 10, 100 - 20), Rgb(kBlue)));
    EXPECT_TRUE(Near(shared.At(50 + 25, 100 - 10), Rgb(kGreen)));
    EXPECT_TRUE(Near(shared.At(50 - 20, 100 + 20), Rgb(kBlue))) << "the raw image shows the bar's right half";
    EXPECT_TRUE(Near(shared.At(50 - 15, 100 - 60), Rgb(Color::Black()))) << "the mask clips the bar";
}

// In the window, rasters are made on a worker: a first one shows from the frame after it is ready,
// a new size is shown from the nearest raster until it has settled and been made, and a tinted
// picture gets a raster with its tint in the pixels.
TEST_F(SdlRendererTest, InTheWindowPicturesAreRasterisedOnAWorkerWhileTheNearestStandsIn) {
    GameObject& canvas = MakeCanvas("Canvas");
    Image& image = MakeImage("Tinted", canvas, {0, 0}, {40, 40}, kGreen, "white.svg");
    OffscreenFrame frame(kWidth, kHeight, OffscreenFrame::Pictures::AsInTheWindow);
    frame.Draw(world);
    EXPECT_TRUE(Near(frame.At(50, 100), Rgb(Color::Black()))) << "nothing to show before the first raster";
    frame.renderer().WaitForPictures();
    frame.Draw(world);
    EXPECT_TRUE(Near(frame.At(50, 100), Rgb(kGreen)));
    EXPECT_EQ(frame.renderer().stats().rasters, 1) << "one raster, green in its pixels";

    image.rectTransform()->SetSizeDelta({80, 80});
    frame.Draw(world);
    frame.renderer().WaitForPictures();
    EXPECT_TRUE(Near(frame.At(50 - 36, 100), Rgb(kGreen))) << "the 40-pixel raster stands in, scaled";
    EXPECT_EQ(frame.renderer().stats().rasters, 1) << "a size seen once is not rasterised yet";
    frame.Draw(world);  // the same size a second frame: it has settled
    frame.renderer().WaitForPictures();
    frame.Draw(world);
    EXPECT_EQ(frame.renderer().stats().rasters, 2);
    EXPECT_TRUE(Near(frame.At(50 - 38, 100), Rgb(kGreen)));
}

// In the window a text whose size changes (a dialog growing in) is shown from its rendering at the
// old size until the new size holds for a second frame; a text never seen is rendered at once.
TEST_F(SdlRendererTest, InTheWindowATextChangingSizeIsScaledUntilTheSizeSettles) {
    GameObject& canvas = MakeCanvas("Canvas");
    Text& text = MakeRect("Label", canvas, {0, 0}, {90, 40}).AddComponent<Text>();
    text.text = "Hi";
    text.fontSize = 20;
    OffscreenFrame frame(kWidth, kHeight, OffscreenFrame::Pictures::AsInTheWindow);
    frame.Draw(world);
    EXPECT_EQ(frame.renderer().stats().texts, 1);
    EXPECT_GT(InkIn(frame, 5, 80, 95, 120).count, 20);
    for (int size : {22, 24, 26}) {
        text.fontSize = size;
        frame.Draw(world);
        EXPECT_GT(InkIn(frame, 5, 80, 95, 120).count, 20) << "the 20-pixel rendering stands in at " << size;
    }
    EXPECT_EQ(frame.renderer().stats().texts, 1) << "no rendering while the size keeps changing";
    frame.Draw(world);
    EXPECT_EQ(frame.renderer().stats().texts, 2) << "26 pixels a second frame: rendered";
    text.text = "Ho";
    frame.Draw(world);
    EXPECT_EQ(frame.renderer().stats().texts, 3) << "a new text has nothing to stand in for it";
}

}  // namespace
}  // namespace engine::testing
