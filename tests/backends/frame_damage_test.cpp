// What a window hands to the display: the parts of the output that a changed drawing, in the frame
// last shown or in this one, can touch.
#include "engine/backends/sdl_draw/frame_damage.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/backends/sdl_draw/sdl_renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/event_system.hpp"
#include "tests/backends/render_fixture.hpp"

namespace engine::testing {
namespace {

using Record = FrameDamage::Record;

// A drawing of picture `picture` whose reach is the given rectangle.
Record At(uint64_t picture, int x, int y, int w, int h) {
    Record r;
    r.picture = picture;
    r.x = static_cast<float>(x), r.y = static_cast<float>(y), r.w = static_cast<float>(w),
    r.h = static_cast<float>(h);
    r.reach = {x, y, w, h};
    return r;
}

std::vector<SDL_Rect> Changes(FrameDamage& damage, const std::vector<Record>& frame) {
    damage.BeginFrame(100, 200);
    for (const Record& r : frame) damage.Add(r);
    return damage.Changed();
}

bool Same(const std::vector<SDL_Rect>& a, const std::vector<SDL_Rect>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].w != b[i].w || a[i].h != b[i].h) return false;
    }
    return true;
}

TEST(FrameDamage, OnlyWhatAChangedDrawingCanTouchIsHandedOver) {
    const Record backdrop = At(1, 0, 0, 100, 200), gun = At(2, 10, 10, 20, 20),
                 label = At(3, 60, 150, 30, 10);
    Record gunKicked = gun;
    gunKicked.degrees = 5;
    gunKicked.reach = {8, 8, 24, 24};
    Record labelFaded = label;
    labelFaded.colour = 0xffffff80;
    Record labelClipped = label;
    labelClipped.clipX = 0, labelClipped.clipY = 0, labelClipped.clipW = 50, labelClipped.clipH = 50;
    struct Case {
        const char* what;
        std::vector<Record> shown, now;
        std::vector<SDL_Rect> changed;
    } cases[] = {
        {"nothing changed", {backdrop, gun, label}, {backdrop, gun, label}, {}},
        {"a turned picture: where it was and where it is",
         {backdrop, gun, label},
         {backdrop, gunKicked, label},
         {{8, 8, 24, 24}}},
        {"a faded text", {backdrop, gun, label}, {backdrop, gun, labelFaded}, {{60, 150, 30, 10}}},
        {"a clip changed", {backdrop, gun, label}, {backdrop, gun, labelClipped}, {{60, 150, 30, 10}}},
        {"another picture in its place",
         {backdrop, gun, label},
         {backdrop, At(9, 10, 10, 20, 20), label},
         {{10, 10, 20, 20}}},
        {"a drawing added before others that stay",
         {backdrop, gun, label},
         {backdrop, At(7, 40, 40, 5, 5), gun, label},
         {{40, 40, 5, 5}}},
        {"a drawing gone",
         {backdrop, gun, At(7, 40, 40, 5, 5), label},
         {backdrop, gun, label},
         {{40, 40, 5, 5}}},
        {"two apart stay apart",
         {backdrop, gun, label},
         {backdrop, gunKicked, labelFaded},
         {{8, 8, 24, 24}, {60, 150, 30, 10}}},
        {"overlapping ones become one",
         {backdrop, gun, At(5, 25, 25, 10, 10)},
         {backdrop, gunKicked, At(5, 26, 25, 10, 10)},
         {{8, 8, 28, 27}}},
        {"what reaches off the output is cut to it",
         {backdrop, At(4, 90, 190, 30, 30)},
         {backdrop},
         {{90, 190, 10, 10}}},
        {"the clear colour changed", {At(0, 0, 0, 100, 200), gun}, {At(0, 0, 0, 100, 200), gun}, {}},
    };
    cases[10].now[0].colour = 0x102030ff;
    cases[10].changed = {{0, 0, 100, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameDamage damage;
        Changes(damage, c.shown);
        damage.Shown();
        EXPECT_TRUE(Same(Changes(damage, c.now), c.changed));
    }
}

TEST(FrameDamage, TheWholeOutputWhenThereIsNothingToCompareWith) {
    const std::vector<Record> frame = {At(1, 0, 0, 100, 200), At(2, 10, 10, 20, 20)};
    const std::vector<SDL_Rect> whole = {{0, 0, 100, 200}};
    FrameDamage damage;
    EXPECT_TRUE(Same(Changes(damage, frame), whole)) << "the first frame";
    damage.Shown();
    EXPECT_TRUE(Same(Changes(damage, frame), {})) << "the same again";
    Changes(damage, {At(1, 0, 0, 100, 200)});  // drawn but never shown (a dropped frame)
    EXPECT_TRUE(Same(Changes(damage, frame), {})) << "compared with what was shown, not what was drawn";
    damage.Forget();
    EXPECT_TRUE(Same(Changes(damage, frame), whole)) << "the display lost the window's pixels";
    damage.Shown();
    damage.BeginFrame(50, 100);
    damage.Add(At(1, 0, 0, 50, 100));
    EXPECT_TRUE(Same(damage.Changed(), {{0, 0, 50, 100}})) << "another output size";
}

TEST(FrameDamage, ManyScatteredChangesAreHandedOverAsTheirBounds) {
    std::vector<Record> shown = {At(1, 0, 0, 100, 200)}, now = shown;
    for (int i = 0; i < 12; ++i) {
        shown.push_back(At(10 + i, 5, 10 + 15 * i, 4, 4));
        now.push_back(At(50 + i, 5 + 2 * i, 10 + 15 * i, 4, 4));
    }
    FrameDamage damage;
    Changes(damage, shown);
    damage.Shown();
    std::vector<SDL_Rect> changed = Changes(damage, now);
    ASSERT_LE(changed.size(), FrameDamage::kMaxRectangles);
    SDL_Rect all = changed[0];
    for (const SDL_Rect& r : changed) SDL_UnionRect(&all, &r, &all);
    EXPECT_TRUE(Same({all}, {{5, 10, 26, 169}}));
}

// Whole rows of the 100-pixel-wide output, [top, bottom).
SDL_Rect RowsOf(int top, int bottom) {
    return {0, top, 100, bottom - top};
}

// What a framebuffer still holding the frame last shown draws again: the rows of what changed,
// joined where close and widened over drawings SDL would fit to the clip.
TEST(FrameDamage, AFrameIsDrawnAgainOnlyInTheRowsThatChanged) {
    const Record backdrop = At(1, 0, 0, 100, 200), gun = At(2, 10, 20, 20, 10), casing = At(3, 70, 60, 5, 5),
                 label = At(4, 10, 150, 60, 10);
    Record gunMoved = gun, casingMoved = casing, labelChanged = label;
    gunMoved.reach.y = 22;
    casingMoved.reach.y = 64;
    labelChanged.picture = 14;
    Record scaled = At(6, 40, 25, 30, 100);  // drawn by SDL's own scaling
    scaled.splitsByRows = false;
    struct Case {
        const char* what;
        std::vector<Record> shown, now;
        std::vector<SDL_Rect> rows;
    } cases[] = {
        {"nothing changed", {backdrop, gun, label}, {backdrop, gun, label}, {}},
        {"one band of whole rows", {backdrop, gun, label}, {backdrop, gunMoved, label}, {RowsOf(20, 32)}},
        {"bands close together are joined",
         {backdrop, gun, casing},
         {backdrop, gunMoved, casingMoved},
         {RowsOf(20, 69)}},
        {"bands far apart are not",
         {backdrop, gun, label},
         {backdrop, gunMoved, labelChanged},
         {RowsOf(20, 32), RowsOf(150, 160)}},
        {"a drawing SDL scales is not cut",
         {backdrop, scaled, gun},
         {backdrop, scaled, gunMoved},
         {RowsOf(20, 125)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameDamage damage;
        Changes(damage, c.shown);
        damage.Shown();
        damage.BeginFrame(100, 200);
        for (const Record& r : c.now) damage.Add(r);
        EXPECT_TRUE(Same(damage.RowsToRedraw(), c.rows));
    }
}

// Rows drawn for a frame never shown (dropped, or abandoned partway) are drawn again, and handed
// over, until a frame is shown.
TEST(FrameDamage, RowsDrawnForAFrameNeverShownAreDrawnAgainUntilOneIs) {
    const std::vector<Record> frame = {At(1, 0, 0, 100, 200), At(2, 10, 20, 20, 10)};
    FrameDamage damage;
    auto rows = [&] {
        damage.BeginFrame(100, 200);
        for (const Record& r : frame) damage.Add(r);
        return damage.RowsToRedraw();
    };
    EXPECT_TRUE(Same(rows(), {RowsOf(0, 200)})) << "the first frame";
    damage.Shown();
    EXPECT_TRUE(Same(rows(), {})) << "nothing changed";
    damage.Drawn({RowsOf(100, 120)});  // and that frame was dropped
    EXPECT_TRUE(Same(rows(), {RowsOf(100, 120)}));
    EXPECT_TRUE(Same(damage.LastChanged(), {RowsOf(100, 120)})) << "and handed over";
    damage.Drawn({RowsOf(100, 120)});
    damage.Shown();
    EXPECT_TRUE(Same(rows(), {})) << "until a frame is shown";
    damage.Drawn({RowsOf(150, 160)});
    damage.Forget();
    EXPECT_TRUE(Same(rows(), {RowsOf(0, 200)})) << "the display lost the window's pixels";
}

class FrameDamageDrawingTest : public RenderTest {};

// The renderer notes what it draws: a sprite that moved changes where it was and where it is, and
// a second drawing of the same world changes nothing.
TEST_F(FrameDamageDrawingTest, TheRendererNotesWhatItDraws) {
    MakeCamera(Color::Black());
    GameObject& o = world.CreateObject("Square");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    sprite.sprite = PictureRef("white.svg");
    OffscreenFrame frame(kWidth, kHeight);
    SdlRenderer& renderer = frame.renderer();
    frame.Draw(world);
    ASSERT_NE(renderer.ChangedSinceShown(), nullptr);
    EXPECT_TRUE(Same(*renderer.ChangedSinceShown(), {{0, 0, kWidth, kHeight}}));
    renderer.MarkShown();
    frame.Draw(world);
    EXPECT_TRUE(Same(*renderer.ChangedSinceShown(), {}));
    renderer.MarkShown();
    o.SetPosition({0.3f, 0, 0});  // 30 pixels right of the centre
    frame.Draw(world);
    const std::vector<SDL_Rect>& changed = *renderer.ChangedSinceShown();
    ASSERT_FALSE(changed.empty());
    int area = 0;
    for (const SDL_Rect& r : changed) area += r.w * r.h;
    for (SDL_Rect place : {SDL_Rect{45, 95, 10, 10}, SDL_Rect{75, 95, 10, 10}}) {
        bool handedOver = false;
        for (const SDL_Rect& r : changed) {
            SDL_Rect covered{};
            handedOver =
                handedOver || (SDL_IntersectRect(&r, &place, &covered) && SDL_RectEquals(&covered, &place));
        }
        EXPECT_TRUE(handedOver) << "the square's old and new places are handed over";
    }
    EXPECT_LT(area, kWidth * kHeight / 20) << "and little more";
}

// A framebuffer that keeps its pixels and is drawn only in the rows that changed holds, after every
// frame, what a whole drawing of it holds: shown, dropped unshown or abandoned partway, through
// moving, turned, see-through, scaled, clipped and flashing drawings.
TEST_F(FrameDamageDrawingTest, DrawingOnlyWhatChangedGivesTheWholeDrawingsPixels) {
    // An opaque backdrop with edges and a gradient, so any row drawn from the wrong place shows.
    WriteAsset(
        "backdrop.svg",
        "<svg xmlns='http://www.w3.org/2000/svg' width='130' height='250'>"
        "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'><stop offset='0' stop-color='#203040'/>"
        "<stop offset='1' stop-color='#c08040'/></linearGradient></defs>"
        "<rect width='130' height='250' fill='url(#g)'/><path d='M0 0 L130 250' stroke='#fff' "
        "stroke-width='3'/>"
        "</svg>");
    WriteAsset("soft.svg",
               "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='30'>"
               "<circle cx='15' cy='15' r='13' fill='#40e0a0' fill-opacity='0.6'/></svg>");
    MakeCamera(Color::Black());
    constexpr Color kBlinkColour{1, 1, 0};
    auto sprite = [&](const char* name, const char* picture, Vector3 at, int order) -> GameObject& {
        GameObject& o = world.CreateObject(name);
        o.SetPosition(at);
        auto& s = o.AddComponent<SpriteRenderer>();
        s.sprite = PictureRef(picture);
        s.sortingOrder = order;
        return o;
    };
    GameObject& backdrop = sprite("Backdrop", "backdrop.svg", {0, 0, 0}, 0);
    backdrop.SetLocalScale({1.0f, 1.0f, 1});
    GameObject& gun = sprite("Gun", "bar.svg", {0, 0.2f, 0}, 1);
    gun.SetLocalScale({3, 3, 1});
    GameObject& glow = sprite("Glow", "soft.svg", {-0.2f, -0.4f, 0}, 2);
    GameObject& canvas = MakeCanvas("Canvas");
    // SDL scales this one itself: it must be drawn whole whenever a band cuts it.
    GameObject& icon = MakeRect("Icon", canvas, {-32, -55}, {37.5f, 83.3f});
    auto& part = icon.AddComponent<RawImage>();
    part.texture = "backdrop.svg";
    part.uvRect = {0.1f, 0.2f, 0.7f, 0.7f};
    GameObject& viewport = MakeRect("Viewport", canvas, {0, -60}, {60, 30});
    viewport.AddComponent<RectMask>();
    Image& clipped = MakeImage("Row", viewport, {0, 0}, {40, 40}, {0.9f, 0.2f, 0.3f}, "white.svg");
    Image& flash = MakeImage("Flash", canvas, {0, 0}, {kWidth, kHeight}, Color::White());
    Image& badge = MakeImage("Badge", canvas, {30, 70}, {16, 16}, {0.2f, 0.4f, 1.0f}, "soft.svg");
    // Shown only in the frames that are dropped: the next frame, like the last shown, has none.
    GameObject& blink = MakeImage("Blink", canvas, {40, -90}, {10, 10}, kBlinkColour).gameObject();
    Text& label = MakeRect("Label", canvas, {0, 85}, {90, 20}).AddComponent<Text>();
    label.fontSize = 12;

    OffscreenFrame drawn(kWidth, kHeight), whole(kWidth, kHeight);
    drawn.renderer().DrawOnlyWhatChanged(true);
    int checksLeft = -1;  // the check that finds a press waiting, counted down
    drawn.renderer().SetOvertaken([&] { return checksLeft >= 0 && checksLeft-- == 0; }, 0);
    int abandonedFrames = 0, shownFrames = 0;
    const float flashAlphas[] = {0, 0, 0.8f, 0.7f, 0.7f, 0.5f, 0.3f, 0.1f, 0, 0};
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE("frame " + std::to_string(step));
        gun.SetPosition({0.01f * (step % 7), 0.2f + 0.013f * (step % 5), 0});
        gun.SetEulerAngles({0, 0, (step % 4) * 2.5f});
        glow.SetPosition({-0.2f + 0.03f * (step % 9), -0.4f, 0});
        glow.SetActive(step % 11 != 5);
        backdrop.SetPosition({step % 13 == 12 ? 0.02f : 0.0f, 0, 0});  // a camera kick moves all of it
        clipped.rectTransform()->SetAnchoredPosition({static_cast<float>(step % 6) * 4 - 10, 0});
        flash.color.a = flashAlphas[step % 10];
        flash.gameObject().SetActive(flash.color.a > 0);
        badge.rectTransform()->SetAnchoredPosition({30, 70 - static_cast<float>(step % 3) * 20});
        label.text = "shots " + std::to_string(step / 4);
        // Now and then a frame is dropped once drawn, or abandoned partway; either is not shown.
        const bool dropped = step % 9 == 4 || step % 10 == 9;
        blink.SetActive(dropped);
        checksLeft = step % 7 == 3 ? 2 : -1;
        bool finished = drawn.Draw(world);
        abandonedFrames += finished ? 0 : 1;
        if (!finished || dropped) continue;
        drawn.renderer().MarkShown();
        ++shownFrames;
        whole.Draw(world);
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) differing += drawn.At(x, y) == whole.At(x, y) ? 0 : 1;
        }
        EXPECT_EQ(differing, 0);
    }
    EXPECT_GT(abandonedFrames, 3);
    EXPECT_GT(shownFrames, 40);
}

}  // namespace
}  // namespace engine::testing
