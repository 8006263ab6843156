/*
 * Checks the layout arithmetic on plain rectangles first and then the same rules on a running play
 * view. The pure tests feed strips, bounds and areas to the fitting functions and compare scales
 * and centres. The screen tests set a device shape and camera size, open a weapon, and compare the
 * drawn weapon with the framed area and the visible controls, all in screen pixels. Leaving the
 * view between cases lets the next shape open afresh. The last test covers the scaling of the
 * backdrop picture.
 */
#include "game/view/play_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/weapons/effect_templates.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/templates.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/screen/my_safe_area.hpp"
#include "game/view/backdrop_fit.hpp"
#include "game/view/play_view.hpp"
#include "game/view/play_view_param.hpp"
#include "tests/game/view/view_scene.hpp"

namespace Varnexa {
namespace {

TEST(BulletGrid, EveryRoundOfTheMagazineGetsACellInsideTheStrip) {
    struct Case {
        int count;
        int rows;  // the grid with the tallest cells
    };
    // A 900 x 130 strip of cells half as wide as tall.
    const engine::Vector2 strip{900, 130};
    // The best row count balances two limits: 130 / rows for the height, and twice the column
    // width. For 30 rounds one row gives cells 60 high, two rows give 65 (15 columns would allow
    // 120) and three give 43.3, so two rows win. For 100, three rows of 34 columns give 43.3
    // against 36 with two rows.
    for (Case c : {Case{1, 1}, {5, 1}, {15, 1}, {30, 2}, {50, 2}, {100, 3}}) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        BulletGrid grid = FitBulletGrid(c.count, strip, 0.5f);
        EXPECT_EQ(grid.rows, c.rows);
        EXPECT_GE(grid.columns * grid.rows, c.count);
        // If all rows but the last could already hold the count, the last would be empty.
        EXPECT_LT((grid.rows - 1) * grid.columns, c.count) << "a row left empty";
        // The hundredth of a unit allows for float rounding when cells fill the strip exactly.
        EXPECT_LE(static_cast<float>(grid.columns) * grid.cellWidth, strip.x + 0.01f);
        EXPECT_LE(static_cast<float>(grid.rows) * grid.cellHeight, strip.y + 0.01f);
        EXPECT_FLOAT_EQ(grid.cellWidth, grid.cellHeight * 0.5f);
    }
    // No rounds, or a strip without width, must give a grid of zero columns and not a division by
    // zero.
    EXPECT_EQ(FitBulletGrid(0, strip, 0.5f).columns, 0);
    EXPECT_EQ(FitBulletGrid(10, {0, 130}, 0.5f).columns, 0);
}

TEST(WeaponFit, TheWeaponKeepsItsPreferredScaleWhereItFitsAndShrinksWhereNot) {
    // A 4 x 2 weapon whose pictures are centred 1 unit right of its origin.
    const engine::Rect bounds{-1, -1, 4, 2};
    struct Case {
        engine::Rect area;
        float preferred, scale;
    };
    // At scale 2 the weapon is 8 x 4 and fits the 10 x 6 area. An area only 3 high limits it to 3
    // / 2 = 1.5, and one 6 wide to 6 / 4 = 1.5.
    for (Case c : {Case{{-5, 0, 10, 6}, 2, 2}, {{-5, 0, 10, 3}, 2, 1.5f}, {{-3, -3, 6, 6}, 2, 1.5f}}) {
        WeaponFit fit = FitWeapon(bounds, c.area, c.preferred);
        EXPECT_FLOAT_EQ(fit.scale, c.scale);
        // The pictures' centre lands on the area's centre once the holder is scaled.
        EXPECT_NEAR((fit.localPosition.x + 1) * fit.scale, c.area.Center().x, 1e-5);
        EXPECT_NEAR(fit.localPosition.y * fit.scale, c.area.Center().y, 1e-5);
    }
}

TEST(WeaponFit, AControlInTheAreaIsKeptClearByTheLeastLiftOrTheLargerRoomBesideIt) {
    // A 4 x 1 weapon centred on its origin in a 10 x 10 area, a control at the lower right.
    const engine::Rect bounds{-2, -0.5f, 4, 1}, area{-5, 0, 10, 10};
    struct Case {
        const char* what;
        engine::Rect keepOut;
        float scale;
        engine::Vector2 centre;  // where the pictures' centre lands
    };
    // At scale 2 the weapon spans x -4 to 4 and y 4 to 6 in the middle of the area. A control 5
    // high lifts it by 1. One 8.5 high leaves 1.5 above, hence scale 1.5 and centre 8.5 + 0.75 =
    // 9.25. The band beside a control stays centred on the area, so a control starting at x = 3
    // allows a width of 6, or scale 1.5, which beats the 1 left above it.
    const Case cases[] = {
        {"no control", {}, 2, {0, 5}},
        {"a control clear of it", {3, 0, 2, 3}, 2, {0, 5}},
        {"a control reaching into it: the least lift", {3, 0, 2, 5}, 2, {0, 6}},
        {"a wide control up to near the top: the room above", {0.5f, 0, 4.5f, 8.5f}, 1.5f, {0, 9.25f}},
        {"a narrow one as tall: the band beside it", {3, 0, 2, 9}, 1.5f, {0, 5}},
        {"a tall control at the edge: the band beside it", {4, 0, 1, 10}, 2, {0, 5}},
        {"a tall control nearer the middle: the narrower band", {2, 0, 3, 10}, 1, {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WeaponFit fit = FitWeapon(bounds, area, 2, c.keepOut);
        EXPECT_FLOAT_EQ(fit.scale, c.scale);
        engine::Vector2 centre{fit.localPosition.x * fit.scale, fit.localPosition.y * fit.scale};
        EXPECT_NEAR(centre.x, c.centre.x, 1e-4);
        EXPECT_NEAR(centre.y, c.centre.y, 1e-4);
        // Rebuilds the drawn rectangle from the 4 x 1 bounds, which works because this weapon is
        // centred on its origin.
        engine::Rect drawn{centre.x - 2 * fit.scale, centre.y - 0.5f * fit.scale, 4 * fit.scale, fit.scale};
        EXPECT_GE(drawn.y, area.y - 1e-4);
        EXPECT_LE(drawn.YMax(), area.YMax() + 1e-4);
        // The controls in the table sit at the lower right, so being left of one or above it is
        // enough. A width of zero marks the case without a control.
        bool apart =
            drawn.XMax() <= c.keepOut.x + 1e-4 || drawn.y >= c.keepOut.YMax() - 1e-4 || c.keepOut.width == 0;
        EXPECT_TRUE(apart) << "the weapon over the control";
    }
}

// The view as a player sees it on phones and a tablet: a canvas scaled like the app's, a screen
// with unsafe bands at the top and bottom, and the camera size the main scene picks for the shape.
class PlayScreenShapes : public testing::ViewScene {
public:
    struct Shape {
        int width, height;
        float cameraSize;
        float top, bottom;  // unsafe bands, pixels
    };

protected:
    PlayView* view = nullptr;

    void SetUp() override {
        ViewScene::SetUp();
        engine::GameObject* canvas = views->anchorView->parent();
        ASSERT_NE(canvas, nullptr);
        // The scaler is in place before the views are initialised, so they come up on a canvas
        // that already scales. A match of 0.5 weighs width and height equally.
        auto& scaler = canvas->AddComponent<engine::CanvasScaler>();
        scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = {1080, 1920};
        scaler.matchWidthOrHeight = 0.5f;
        views->OnInit();
        Frames(20);
    }

    void Show(const Shape& shape, const std::string& slug, int bullets, int skins = 3) {
        // Device and camera are set before the view opens because the framing depends on both. The
        // safe rectangle is measured from the bottom left: 1080 x 2340 with bands of 90 and 60
        // gives y 60 and height 2190.
        engine::Screen::SetDevice(shape.width, shape.height,
                                  {0, shape.bottom, static_cast<float>(shape.width),
                                   static_cast<float>(shape.height) - shape.top - shape.bottom});
        engine::Camera::main()->orthographicSize = shape.cameraSize;
        auto param = std::make_shared<PlayViewParam>();
        param->_prefabs = engine::Templates::Load("Weapons/" + slug);
        param->numberBullet = bullets;
        // Zero skins leaves the field unset instead of passing an empty list, which is how a bomb
        // is opened.
        if (skins > 0) {
            param->_skin = std::vector<engine::PictureRef>(
                static_cast<size_t>(skins), engine::PictureRef("Sprites/Weapons/viper9_skin1.svg"));
        }
        views->SwitchView(ViewIndex::PlayView, param);
        Frames(20);
        view = dynamic_cast<PlayView*>(views->dictionary_View.at(ViewIndex::PlayView).Get());
        // A failed assertion here ends only this helper and not the calling test, so a caller
        // would go on with a null view.
        ASSERT_NE(view, nullptr);
        // The safe area is read when the view first starts; a new shape is applied as a turn of the
        // phone would have it.
        view->gameObject().Find("SafeArea")->GetComponent<MySafeArea>()->ApplyVerticalSafeArea();
        Frames(1);
    }

    // Where the current weapon's pictures are drawn, in screen pixels.
    engine::Rect WeaponOnScreen() const {
        engine::GameObject& gun = *view->_currentGun();
        engine::Rect own = DrawnBounds(gun);
        float s = gameController->localScale().x;
        engine::Vector3 at = gun.localPosition();
        engine::Camera* camera = engine::Camera::main();
        // The bounds are relative to the gun, so its local position is added before the holder's
        // scale is applied. The holder's own position and rotation are not included, so the result
        // holds while it sits unrotated at the world origin.
        engine::Vector3 low = camera->WorldToScreenPoint({(at.x + own.x) * s, (at.y + own.y) * s, 0});
        engine::Vector3 high =
            camera->WorldToScreenPoint({(at.x + own.XMax()) * s, (at.y + own.YMax()) * s, 0});
        return {low.x, low.y, high.x - low.x, high.y - low.y};
    }
    std::vector<engine::Rect> Controls() const {
        std::vector<engine::Rect> out;
        // Empty slots and hidden controls are skipped, since they take no room on the screen. The
        // hide button is not taken from this list and is added separately.
        for (const auto& rect : view->_hider->_rectAnim) {
            if (rect && rect->gameObject().activeInHierarchy()) out.push_back(rect->ScreenRect());
        }
        out.push_back(view->_btnHide->gameObject().GetComponent<engine::RectTransform>()->ScreenRect());
        return out;
    }
    // Half a pixel of tolerance absorbs rounding. Inside forgives that much overhang, and Overlap
    // needs more than that much in both directions, so rectangles that merely touch are apart.
    static bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
               inner.XMax() <= outer.XMax() + 0.5f && inner.YMax() <= outer.YMax() + 0.5f;
    }
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.XMax() - 0.5f && b.x < a.XMax() - 0.5f && a.y < b.YMax() - 0.5f &&
               b.y < a.YMax() - 0.5f;
    }
};

// Some tests pick entries by index, 0 for the tall phone and 3 for the tablet, so new shapes
// belong at the end.
const PlayScreenShapes::Shape kShapes[] = {
    {1080, 2340, 9.6f, 90, 60},  // 9:19.5 phone with a notch
    {1080, 2520, 9.6f, 90, 60},  // 9:21
    {1080, 1920, 7.2f, 60, 0},   // 9:16
    {1080, 1440, 7.2f, 0, 0},    // a 3:4 tablet at the capped rendering width
};

TEST_F(PlayScreenShapes, ALongGunFillsMostOfTheWidthInTheOpenAreaClearOfEveryControl) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        Show(shape, "anvil", 100);
        engine::Rect screen{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
        engine::Rect safe = engine::Screen::safeArea();
        engine::Rect weapon = WeaponOnScreen();
        EXPECT_NEAR(weapon.width / screen.width, 0.9f, 0.01f);
        EXPECT_TRUE(Inside(weapon, view->_framer->_weaponArea->ScreenRect()));
        for (const engine::Rect& control : Controls()) {
            EXPECT_TRUE(Inside(control, safe)) << "a control in an unsafe band at y " << control.y;
            EXPECT_FALSE(Overlap(control, weapon))
                << "a control over the weapon at " << control.x << "," << control.y;
        }
        // The strip shows all hundred rounds, each inside the screen and none over another.
        std::vector<engine::Rect> icons;
        for (engine::GameObject* icon : view->_strip->_parentBullets->children()) {
            // Inactive icons are left out, so the count below is of rounds really shown.
            if (icon->activeSelf())
                icons.push_back(icon->GetComponent<engine::RectTransform>()->ScreenRect());
        }
        ASSERT_EQ(icons.size(), 100u);
        for (size_t i = 0; i < icons.size(); ++i) {
            EXPECT_TRUE(Inside(icons[i], safe)) << "icon " << i;
            if (i > 0) {
                EXPECT_FALSE(Overlap(icons[i - 1], icons[i])) << "icon " << i;
            }
        }
        // Each pass ends by leaving the view, so the next shape goes through a full opening and
        // framing.
        view->_btnBack->onClick.Invoke();
        Frames(20);
    }
}

TEST_F(PlayScreenShapes, EachClassIsDrawnAtItsShareOfTheWidthCentredInTheOpenArea) {
    struct Case {
        const char* slug;
        int bullets;
        float share;  // of the screen's width; 0: as large as the area allows
    };
    // On the 1080 pixel phone a share of 0.6 means a weapon about 648 pixels wide, and on the 1536
    // pixel tablet about 922. A share of 0 also selects the opening without skins below.
    const Case cases[] = {{"viper9", 15, 0.6f}, {"ranger", 6, 0.6f},   {"hornet", 30, 0.8f},
                          {"talon", 30, 0.9f},  {"longshot", 5, 0.9f}, {"breacher", 8, 0.9f},
                          {"anvil", 100, 0.9f}, {"frag", 1, 0},        {"timebomb", 1, 0}};
    const Shape phone{1080, 2340, 9.6f, 90, 60}, tablet{1536, 2048, 7.2f, 0, 0};
    for (const Shape& shape : {phone, tablet}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " + c.slug);
            // Guns with the most skins, bombs (which have none) without.
            Show(shape, c.slug, c.bullets, c.share > 0 ? 3 : 0);
            engine::Rect weapon = WeaponOnScreen(), area = view->_framer->_weaponArea->ScreenRect();
            float share = weapon.width / static_cast<float>(shape.width);
            if (c.share > 0) {
                EXPECT_NEAR(share, c.share, 0.01f);
            } else {
                // Filling most of the area one way or the other, and never touching its edges.
                float fill = std::max(weapon.width / area.width, weapon.height / area.height);
                EXPECT_NEAR(fill, 0.8f, 0.01f);
            }
            EXPECT_TRUE(Inside(weapon, area));
            // Centred across the screen, and in the lower half of the play area's height at most
            // by the lift that clears the skins: not left hanging under the strip.
            EXPECT_NEAR(weapon.Center().x, area.Center().x, 1.0f);
            // The lift above the centre may reach a fifth of the area's height. Only the upward
            // side is bounded here; Inside already limits the other.
            EXPECT_LT(weapon.Center().y - area.Center().y, area.height * 0.2f);
            for (const engine::Rect& control : Controls()) {
                EXPECT_FALSE(Overlap(control, weapon))
                    << "a control over the weapon at " << control.x << "," << control.y;
            }
            view->_btnBack->onClick.Invoke();
            Frames(20);
        }
    }
}

TEST_F(PlayScreenShapes, ShotEffectsAreDrawnAtTheFramedWeaponsScale) {
    struct Case {
        const char* slug;
        const char* effect;
    };
    for (Case c : {Case{"anvil", content::kMuzzleFlashLarge}, Case{"anvil", content::kCasing},
                   Case{"frag", content::kExplosion}}) {
        SCOPED_TRACE(std::string(c.slug) + " " + c.effect);
        Show(kShapes[0], c.slug, 100);
        float framed = gameController->localScale().x;
        // With a scale near 1, an effect that ignored the framing would pass as well.
        ASSERT_GT(framed, 1.2f) << "the case needs a weapon framed larger than its template";
        engine::Rect area = view->_framer->_weaponArea->ScreenRect();
        Tap({area.x + area.width / 2, area.y + area.height / 2});
        engine::Ref<engine::GameObject> effect = engine::Templates::Load(c.effect);
        ASSERT_TRUE(effect);
        engine::GameObject* shown = nullptr;
        // The effect is looked for among the root objects, so it does not inherit the holder's
        // scale and must be given it. Inactive ones are skipped because a pooled copy may carry
        // the same name.
        for (engine::GameObject* root : world.RootObjects()) {
            if (root->name() == effect->name() && root->activeInHierarchy()) shown = root;
        }
        ASSERT_NE(shown, nullptr) << "no effect shown";
        // An effect whose template has scale 1, beside a weapon framed at 1.5, has to end up at
        // 1.5.
        EXPECT_FLOAT_EQ(shown->lossyScale().x, effect->localScale().x * framed);
        EXPECT_FLOAT_EQ(shown->lossyScale().y, effect->localScale().y * framed);
        view->_btnBack->onClick.Invoke();
        Frames(20);
    }
}

TEST_F(PlayScreenShapes, AWindowWiderThanTallFramesTheWeaponInTheFreeArea) {
    for (const char* slug : {"viper9", "anvil", "timebomb"}) {
        SCOPED_TRACE(slug);
        Show({1200, 700, 7.2f, 0, 0}, slug, 15);
        engine::Rect weapon = WeaponOnScreen();
        EXPECT_TRUE(Inside(weapon, view->_framer->_weaponArea->ScreenRect()));
        for (const engine::Rect& control : Controls()) {
            EXPECT_FALSE(Overlap(control, weapon))
                << "a control over the weapon at " << control.x << "," << control.y;
        }
        // The name text is checked on its own because Controls gathers just the hider's entries
        // and the hide button.
        EXPECT_FALSE(Overlap(view->_txtName->gameObject().GetComponent<engine::RectTransform>()->ScreenRect(),
                             weapon));
        EXPECT_GT(weapon.height, 700 * 0.2f);
        view->_btnBack->onClick.Invoke();
        Frames(20);
    }
}

TEST_F(PlayScreenShapes, AScreenWithNoRoomBetweenTheControlsStillShowsTheWeaponInFull) {
    // A window dragged far wider than tall: the controls meet, and the weapon is framed in the
    // whole view.
    Show({1600, 480, 7.2f, 0, 0}, "viper9", 15);
    // Both limits are in pixels: the area between the controls must be under 60 high, while the
    // weapon below must exceed 144. It therefore cannot have been framed in that area, and overlap
    // with controls is deliberately not checked.
    ASSERT_LT(view->_framer->_weaponArea->ScreenRect().height, 480 / 8)
        << "the case needs controls that meet";
    engine::Rect weapon = WeaponOnScreen();
    EXPECT_GT(weapon.height, 480 * 0.3f);
    EXPECT_TRUE(Inside(weapon, {0, 0, 1600, 480}));
}

TEST_F(PlayScreenShapes, TheTimeBombAndItsControlsFitTheOpenArea) {
    Show(kShapes[3], "timebomb", 1);
    EXPECT_TRUE(Inside(WeaponOnScreen(), view->_framer->_weaponArea->ScreenRect()));
    // Its buttons are part of what is framed.
    EXPECT_LT(DrawnBounds(*view->_currentGun()).y, -2.5f);
    // With no fire modes to show, the area reaches down over their place; a gun's stops above them.
    engine::Rect modes = view->_fireModes->ScreenRect();
    EXPECT_FALSE(view->_fireModes->gameObject().activeSelf());
    // Screen y grows upwards, so an area starting below the top edge of the hidden modes covers
    // their place. The gun's area must start above that edge.
    EXPECT_LT(view->_framer->_weaponArea->ScreenRect().y, modes.YMax());
    view->_btnBack->onClick.Invoke();
    Frames(20);
    Show(kShapes[3], "viper9", 15);
    EXPECT_GT(view->_framer->_weaponArea->ScreenRect().y, view->_fireModes->ScreenRect().YMax());
}

// Adds nothing to the scene fixture and just gives the backdrop test a suite of its own.
class BackdropFitTest : public testing::WeaponScene {};

TEST_F(BackdropFitTest, TheBackdropGrowsToCoverAnyShapeOfScreenAndNeverShrinks) {
    engine::GameObject& backdrop = world.CreateObject("Background");
    auto& picture = backdrop.AddComponent<engine::SpriteRenderer>();
    picture.sprite = engine::PictureRef("Sprites/Backgrounds/bg_1.svg");  // 10.8 x 23.4 units
    picture.pixelsPerUnit = 100;
    backdrop.AddComponent<BackdropFit>();
    engine::Camera::main()->orthographicSize = 9.6f;
    struct Case {
        int width, height;
        float scale;
    };
    // An orthographic size of 9.6 shows 19.2 units in height. At 2400 x 1080 the width is 42.67
    // units, so the picture needs 42.67 / 10.8 = 3.95; at 1536 x 2048 it is 14.4, giving 1.33. The
    // last case returns to 1 after larger ones, so the scale must be worked out from the current
    // shape and not built up.
    for (Case c : {Case{1080, 2340, 1},
                   {2400, 1080, 19.2f * 2400 / 1080 / 10.8f},
                   {1536, 2048, 19.2f * 0.75f / 10.8f},
                   {1080, 2520, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetDevice(c.width, c.height,
                                  {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)});
        Frames(1);
        EXPECT_NEAR(backdrop.localScale().x, c.scale, 1e-4);
        EXPECT_EQ(backdrop.localScale().x, backdrop.localScale().y) << "uniformly, so it is not stretched";
    }
}

}  // namespace
}  // namespace Varnexa
