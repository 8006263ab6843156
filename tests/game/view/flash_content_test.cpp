/*
 * Drives the accessory and background panels of an opened play view through real button clicks and
 * checks what ends up on screen. A click goes from a list button to the panel, which takes a light
 * from the shared pool, mounts it on the weapon's rail and remembers it as the current one;
 * switching, removing or leaving gives it back. The pool and the background hook are reached
 * through static access, so several tests look at what one opening leaves for the next. The last
 * test exercises the rail component on its own, without any view.
 */
#include "game/view/flash_content.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/weapons/effect_templates.hpp"
#include "engine/core/templates.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/graphic.hpp"
#include "game/core/pooling_object.hpp"
#include "game/view/accessory_light.hpp"
#include "game/view/background_content.hpp"
#include "game/view/bg_controller.hpp"
#include "game/view/play_view.hpp"
#include "game/view/play_view_param.hpp"
#include "tests/game/view/view_scene.hpp"

namespace Varnexa {
namespace {

using Base::DesignPattern::PoolingObject;
using Templates = std::vector<engine::Ref<engine::GameObject>>;

// Counts how often an accessory instance is switched on and off (each trip through the pool is one
// of each).
class ActivityCounter : public engine::Component {
public:
    // Building or first mounting an instance may already raise these, so a test takes them as a
    // baseline and compares later values with that.
    int enables = 0;
    int disables = 0;

protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

// The list's layout is the key to the indices used below: child 0 is the removing button and child
// i is the button of accessory i - 1. Hidden spare buttons keep their places, so an index stays
// valid between openings.
class FlashContentTest : public testing::PlayViewScene {
protected:
    using PlayViewScene::Open;
    // Opens the weapon `slug` with the accessory templates `flash` and lets it fade in.
    PlayView& Open(const std::string& slug, std::optional<Templates> flash) {
        auto param = std::make_shared<PlayViewParam>();
        param->_prefabs = engine::Templates::Load("Weapons/" + slug);
        param->numberBullet = 5;
        // An empty optional means the weapon has no accessories at all and leaves the panel off; a
        // vector, by contrast, switches the panel on.
        param->_flash = std::move(flash);
        return Open(std::move(param));
    }
    FlashContent& Panel() const { return *view->_flashContent->GetComponent<FlashContent>(); }
    engine::GameObject& List() const { return *Panel()._parentFlash; }
    // Invokes the click handler directly, so no pointer hit test is involved, then runs a frame
    // for the result to settle. The child index must exist in the list.
    void Press(size_t child) {
        List().GetChild(child)->GetComponent<engine::Button>()->onClick.Invoke();
        Frame();
    }
    // Accessory templates "Test/Acc<first>".. each with its own body picture and a counter.
    static Templates Accessories(int first, int count) {
        Templates out;
        for (int i = first; i < first + count; ++i) {
            std::string path = "Test/Acc" + std::to_string(i);
            // Templates are registered under a static, shared name, and several tests ask for the
            // same numbers, so a path that is already there is not registered again.
            if (!engine::Templates::Has(path)) {
                // The number is captured by value because the builder can run after the loop
                // variable has moved on.
                engine::Templates::Register(path, [i](engine::GameObject& root) {
                    engine::GameObject& body = root.world().CreateObject("Body", &root);
                    body.AddComponent<engine::SpriteRenderer>().sprite =
                        engine::PictureRef("Sprites/Test/acc" + std::to_string(i) + ".svg");
                    // These bodies all ask for the middle rail; the test with the flashlight and
                    // the laser covers the other two.
                    root.AddComponent<LightItem>().positionSpawn = LightAccessoryPosition::Middle;
                    root.AddComponent<ActivityCounter>();
                });
            }
            out.push_back(engine::Templates::Load(path));
        }
        return out;
    }
    // Gives 0 both for a name the pool has never seen and for one whose instances are all in use.
    // A test that must tell these apart looks in the dictionary itself.
    static size_t Pooled(const std::string& name) {
        auto& pool = PoolingObject::Instance()->dic_PoolingObjet;
        auto found = pool.find(name);
        return found == pool.end() ? 0 : found->second.size();
    }
    static std::string Picture(const engine::GameObject& button) {
        return button.GetComponent<engine::Image>()->sprite;
    }
};

TEST_F(FlashContentTest, ThreeAccessoriesAfterFiveReuseTheFirstThreeButtonsAndHideTheRest) {
    Open("talon", Accessories(1, 5));
    // Five accessories plus the removing button make six children. The second opening needs only
    // four, so children 4 and 5 must be switched off, not destroyed.
    ASSERT_EQ(List().childCount(), 6u);
    EXPECT_EQ(ActiveChildren(List()), 6);
    Back();
    Open("viper9", Accessories(11, 3));
    EXPECT_EQ(List().childCount(), 6u) << "no button is created";
    for (size_t i = 1; i <= 3; ++i) {
        EXPECT_TRUE(List().GetChild(i)->activeSelf()) << i;
        // Child 1 must now show acc11 where it showed acc1 before, which proves that a reused
        // button gets a new picture.
        EXPECT_EQ(Picture(*List().GetChild(i)), "Sprites/Test/acc" + std::to_string(10 + i) + ".svg") << i;
    }
    EXPECT_FALSE(List().GetChild(4)->activeSelf());
    EXPECT_FALSE(List().GetChild(5)->activeSelf());
    EXPECT_TRUE(List().GetChild(0)->activeSelf()) << "the removing button stays";
    // The new buttons pick the new weapon's accessories.
    Press(2);
    ASSERT_TRUE(Panel().currentLight);
    EXPECT_EQ(Panel().currentLight->name(), "Acc12");
}

TEST_F(FlashContentTest, AWeaponWithoutAnAccessoryLightChildGetsOnlyTheRemovingButton) {
    // This first opening fills the list with two accessory buttons, so the second one has to hide
    // leftovers and not merely skip creating new ones.
    Open("talon", Accessories(1, 2));
    Back();
    Open("longshot", Accessories(1, 2));
    EXPECT_TRUE(view->_flashContent->activeSelf());
    EXPECT_EQ(ActiveChildren(List()), 1);
    EXPECT_TRUE(List().GetChild(0)->activeSelf());
}

TEST_F(FlashContentTest, TheFoldButtonShowsOnlyForWeaponsWithAccessories) {
    Open("talon", std::nullopt);
    EXPECT_FALSE(view->_flashContent->activeSelf());
    // Checked through the hierarchy because the button's own switch may stay on while a parent is
    // off.
    EXPECT_FALSE(Panel()._btnFlash->gameObject().activeInHierarchy());
    Back();
    Open("talon", Accessories(1, 1));
    EXPECT_TRUE(Panel()._btnFlash->gameObject().activeInHierarchy());
}

TEST_F(FlashContentTest, EachAccessoryMountsOnItsRailUnderTheWeaponsHolder) {
    // The cases stand in the same order as the templates passed to Open, so case i is mounted by
    // child i + 1.
    struct Case {
        const char* accessory;
        const char* point;
    } cases[] = {{content::kFlashlight, "BotPointGunLight"}, {content::kLaser, "TopPointGunLight"}};
    Open("talon",
         Templates{engine::Templates::Load(content::kFlashlight), engine::Templates::Load(content::kLaser)});
    gameController->SetLocalEulerAngles(
        {0, 0, 30});  // the kick's twist: the light still sits level on the rail
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].accessory);
        Press(i + 1);
        engine::GameObject* light = Panel().currentLight.Get();
        ASSERT_NE(light, nullptr);
        engine::GameObject* point =
            view->_currentGun()->Find(std::string("AccessoryLight/") + cases[i].point);
        ASSERT_NE(point, nullptr);
        EXPECT_TRUE(light->activeInHierarchy());
        // The light hangs under the holder, not under the rail point, so its place is compared in
        // world space while its angle is compared locally.
        EXPECT_EQ(light->parent(), gameController);
        EXPECT_NEAR(light->position().x, point->position().x, 1e-4);
        EXPECT_NEAR(light->position().y, point->position().y, 1e-4);
        EXPECT_NEAR(light->localEulerAngles().z, 0, 1e-3);
    }
}

TEST_F(FlashContentTest, PressingTheMountedAccessoryAgainOnlyRemountsItWithoutPoolTraffic) {
    Open("talon", Accessories(1, 2));
    Press(1);
    engine::GameObject* light = Panel().currentLight.Get();
    ASSERT_NE(light, nullptr);
    auto* counter = light->GetComponent<ActivityCounter>();
    engine::Vector3 mounted = light->position();
    // Moves the light off its rail, so that the position checks after the second press can only
    // pass if the press mounts it again.
    light->SetPosition({9, 9, 0});
    int enables = counter->enables, disables = counter->disables;
    Press(1);
    EXPECT_EQ(Panel().currentLight.Get(), light);
    // Equal counters rule out a quick trip through the pool and back, which would leave the same
    // pointer and the same active state.
    EXPECT_EQ(counter->disables, disables) << "the light went back to the pool";
    EXPECT_EQ(counter->enables, enables);
    EXPECT_EQ(Pooled("Acc1"), 0u);
    EXPECT_NEAR(light->position().x, mounted.x, 1e-4) << "re-mounted on its rail";
    EXPECT_NEAR(light->position().y, mounted.y, 1e-4);
}

TEST_F(FlashContentTest, SwitchingAccessoriesReturnsTheFirstToThePoolSoALaterPickReusesIt) {
    Open("talon", Accessories(1, 2));
    Press(1);
    engine::GameObject* first = Panel().currentLight.Get();
    ASSERT_NE(first, nullptr);
    Press(2);
    engine::GameObject* second = Panel().currentLight.Get();
    ASSERT_NE(second, nullptr);
    // At this point Acc1 is pooled and Acc2 is mounted. The next press swaps them, so the pool
    // must then hold no Acc1 and one Acc2.
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(Pooled("Acc1"), 1u);
    Press(1);
    EXPECT_EQ(Panel().currentLight.Get(), first) << "the pooled instance is reused";
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(Pooled("Acc1"), 0u);
    EXPECT_EQ(Pooled("Acc2"), 1u);
    EXPECT_FALSE(second->activeSelf());
}

TEST_F(FlashContentTest, TheRemovingButtonReturnsTheMountedLightAndWithNothingMountedDoesNothing) {
    Open("talon", Accessories(1, 1));
    Press(0);
    EXPECT_FALSE(Panel().currentLight);
    // Looks for the key itself, since even an empty list under this name would mean the pool had
    // been used. It relies on a pool in which no earlier test has left an Acc1 entry.
    EXPECT_EQ(PoolingObject::Instance()->dic_PoolingObjet.count("Acc1"), 0u) << "no pool traffic";
    Press(1);
    engine::GameObject* light = Panel().currentLight.Get();
    ASSERT_NE(light, nullptr);
    Press(0);
    EXPECT_FALSE(Panel().currentLight);
    EXPECT_FALSE(light->activeSelf());
    EXPECT_EQ(Pooled("Acc1"), 1u);
    // The panel has to forget the light when it returns it; a stale reference would put the same
    // instance in the pool twice, and two later picks could then share it.
    Press(0);
    EXPECT_EQ(Pooled("Acc1"), 1u) << "not handed back twice";
}

TEST_F(FlashContentTest, LeavingTheScreenDropsTheMountedLight) {
    Open("talon", Accessories(1, 1));
    Press(1);
    engine::GameObject* light = Panel().currentLight.Get();
    ASSERT_NE(light, nullptr);
    Back();
    // The raw pointer can still be read after leaving because the light is switched off and
    // pooled, not destroyed.
    EXPECT_FALSE(light->activeSelf());
    EXPECT_FALSE(Panel().currentLight);
    EXPECT_EQ(Pooled("Acc1"), 1u);
}

TEST_F(FlashContentTest, BothPanelsUnfoldOnTheFirstPressAndASecondQuickPressFoldsBackFromWhereItWas) {
    Open("talon", Accessories(1, 1));
    const char* panels[] = {"SafeArea/LightDock/FlashContent", "SafeArea/BackgroundDock/BackgroundContent"};
    for (const char* name : panels) {
        SCOPED_TRACE(name);
        engine::GameObject* panel = view->gameObject().Find(name);
        ASSERT_NE(panel, nullptr);
        // Each panel is unfolded by a button that is its sibling in the dock, so the dock's name
        // decides which button to press.
        std::string button = panel->parent()->name() == "LightDock" ? "SafeArea/LightDock/BtnFlash"
                                                                    : "SafeArea/BackgroundDock/BtnBG";
        auto press = [&] {
            view->gameObject().Find(button)->GetComponent<engine::Button>()->onClick.Invoke();
        };
        EXPECT_EQ(panel->localScale().y, 0) << "folded at the start";
        press();
        // Fifteen frames are enough for the fold to run to its end, which is why the scale is
        // compared exactly with 1 and later with 0.
        Frames(15);
        EXPECT_EQ(panel->localScale().y, 1);
        press();
        Frames(15);
        EXPECT_EQ(panel->localScale().y, 0);

        press();
        // Six frames stop the unfolding midway. The strict bounds below guard this: if the tween's
        // length changes, these frame counts have to follow.
        Frames(6);
        float partial = panel->localScale().y;
        EXPECT_GT(partial, 0);
        EXPECT_LT(partial, 1);
        press();
        Frames(2);
        EXPECT_LT(panel->localScale().y, partial) << "folds back from the partial scale";
        // Kill returns how many tweens it stopped on the panel. Two would mean that the unfolding
        // still ran against the folding; one leaves just the folding.
        EXPECT_EQ(engine::Tweens::Kill(*panel), 1) << "the unfolding tween was killed";
    }
}

// The scene's background with its controller, started.
engine::SpriteRenderer& Backdrop(engine::World& world) {
    engine::GameObject& backdrop = world.CreateObject("Background");
    auto& picture = backdrop.AddComponent<engine::SpriteRenderer>();
    picture.sprite = engine::PictureRef("Sprites/Backgrounds/bg_1.svg");
    backdrop.AddComponent<BGController>();
    return picture;
}

TEST_F(FlashContentTest, EachBackgroundButtonShowsItsIconAndPutsItsPictureOnTheBackground) {
    engine::SpriteRenderer& backdrop = Backdrop(world);
    Open("talon", std::nullopt);
    engine::GameObject* panel = view->gameObject().Find("SafeArea/BackgroundDock/BackgroundContent");
    ASSERT_NE(panel, nullptr);
    auto* content = panel->GetComponent<BackgroundContent>();
    ASSERT_EQ(content->_lstBGIcon.size(), 4u);
    // Buttons sit after nothing else in the list: child i is background i.
    ASSERT_EQ(panel->childCount(), 4u);
    // Pressed out of order, so a panel that merely stepped to the next background on each click
    // would fail.
    for (size_t i : {2u, 0u, 3u, 1u}) {
        SCOPED_TRACE(i);
        engine::GameObject* button = panel->GetChild(i);
        EXPECT_EQ(button->GetComponent<engine::RawImage>()->texture, content->_lstBGIcon[i].Path());
        button->GetComponent<engine::Button>()->onClick.Invoke();
        EXPECT_EQ(backdrop.sprite, content->_lstBG[i]);
    }
}

TEST_F(FlashContentTest, TheLastBackgroundStartedOwnsTheHookAndAGoneOneIsLeftAlone) {
    engine::SpriteRenderer& first = Backdrop(world);
    // Running frames between the two creations lets the first controller start before the second
    // exists, which settles which of them is the last.
    Frames(2);
    engine::SpriteRenderer& second = Backdrop(world);
    Frames(2);
    BGController::OnBGChange(engine::PictureRef("Sprites/Backgrounds/bg_4.svg"));
    EXPECT_EQ(second.sprite.Path(), "Sprites/Backgrounds/bg_4.svg");
    EXPECT_EQ(first.sprite.Path(), "Sprites/Backgrounds/bg_1.svg");
    world.Destroy(second.gameObject());
    Frames(1);
    BGController::OnBGChange(
        engine::PictureRef("Sprites/Backgrounds/bg_2.svg"));  // must not touch freed memory
    // The hook does not fall back to the surviving background: once its owner is destroyed, a
    // change reaches nobody and the first picture stays as it was.
    EXPECT_EQ(first.sprite.Path(), "Sprites/Backgrounds/bg_1.svg");
}

TEST_F(FlashContentTest, FewerBackgroundsThanIconsGiveButtonsOnlyToIconsWithABackgroundAndSaySo) {
    engine::SpriteRenderer& backdrop = Backdrop(world);
    engine::GameObject& panel = content::ui::Rect(world.CreateObject("Canvas2"), "Panel");
    // The panel stays inactive until its lists and references are filled, so its start-up work
    // finds them complete when it is switched on.
    panel.SetActive(false);
    engine::GameObject& item = content::ui::Rect(panel, "Item");
    item.AddComponent<engine::RawImage>();
    item.AddComponent<engine::Button>();
    auto& bg = panel.AddComponent<BackgroundContent>();
    for (int i = 1; i <= 3; ++i)
        bg._lstBGIcon.emplace_back("Sprites/Backgrounds/bg_" + std::to_string(i) + ".svg");
    // The backgrounds differ from the icons at the same index: icon 1 is bg_2 but background 1 is
    // bg_4. The final check therefore shows that a click uses this list and not the icons.
    bg._lstBG = {engine::PictureRef("Sprites/Backgrounds/bg_3.svg"),
                 engine::PictureRef("Sprites/Backgrounds/bg_4.svg")};
    bg._parentBg = engine::Ref<engine::GameObject>(panel);
    bg._item = engine::Ref<engine::GameObject>(item);
    panel.SetActive(true);
    Frames(2);
    // The item was already a child of the panel, yet the total is two, so it does not remain as an
    // extra entry beside the buttons.
    EXPECT_EQ(panel.childCount(), 2u);
    bool named = false;
    for (const auto& e : Events("log")) {
        std::string text = e["text"];
        // The path and the counts must stand in one and the same error entry; other log entries
        // are ignored.
        named |= e["level"] == "error" && text.find("/Canvas2/Panel") != std::string::npos &&
                 text.find("3 icons but only 2 backgrounds") != std::string::npos;
    }
    EXPECT_TRUE(named) << "an error names the panel and the counts";
    panel.GetChild(1)->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(backdrop.sprite.Path(), "Sprites/Backgrounds/bg_4.svg");
}

TEST(AccessoryLightTest, OnInitLightMovesToTheNamedRailOrLeavesTheLightWhereItIs) {
    engine::World world;
    engine::GameObject& gun = world.CreateObject("Gun");
    gun.SetPosition({1, 2, 0});
    engine::GameObject& holder = world.CreateObject("AccessoryLight", &gun);
    auto& rails = holder.AddComponent<AccessoryLight>();
    engine::GameObject& top = world.CreateObject("A", &holder);
    engine::GameObject& middle = world.CreateObject("B", &holder);
    engine::GameObject& bot = world.CreateObject("C", &holder);
    top.SetLocalPosition({1, 0.5f, 0});
    middle.SetLocalPosition({2, 0, 0});
    bot.SetLocalPosition({3, -0.5f, 0});
    rails._posLightTop = engine::Ref<engine::GameObject>(top);
    rails._posLightMiddle = engine::Ref<engine::GameObject>(middle);
    rails._posLightBot = engine::Ref<engine::GameObject>(bot);
    struct Case {
        LightAccessoryPosition position;
        engine::Vector3 expected;
    } cases[] = {
        {LightAccessoryPosition::Top, {2, 2.5f, 0}},
        {LightAccessoryPosition::Middle, {3, 2, 0}},
        {LightAccessoryPosition::Bot, {4, 1.5f, 0}},
        {static_cast<LightAccessoryPosition>(7), {-5, -5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        engine::GameObject& light = world.CreateObject("Light");
        light.SetPosition({-5, -5, 0});
        // Switched off first, so the active check shows that OnInitLight turns the light on, even
        // when the position matches no rail.
        light.SetActive(false);
        rails.OnInitLight(c.position, light);
        EXPECT_TRUE(light.activeSelf());
        EXPECT_NEAR(light.position().x, c.expected.x, 1e-5);
        EXPECT_NEAR(light.position().y, c.expected.y, 1e-5);
    }

    // Reset gives the rail objects the names by which the mounting test above finds them under the
    // holder. The names A, B and C show that the lights were placed by reference, not by name.
    rails.Reset();
    EXPECT_EQ(top.name(), "TopPointGunLight");
    EXPECT_EQ(middle.name(), "MiddlePointGunLight");
    EXPECT_EQ(bot.name(), "BotPointGunLight");
}

}  // namespace
}  // namespace Varnexa
