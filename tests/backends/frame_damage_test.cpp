// What a window hands to the display: the parts of the output that a changed drawing, in the frame
// last shown or in this one, can touch.
#include "engine/backends/sdl_draw/frame_damage.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/backends/sdl_draw/sdl_renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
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

}  // namespace
}  // namespace engine::testing
