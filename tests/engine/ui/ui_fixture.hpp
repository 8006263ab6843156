#pragma once
// A fresh world with a 1080 x 1920 screen, an event system and helpers to build widgets and to
// drive the pointer a frame at a time.
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace engine::testing {

class UITest : public WorldTest {
protected:
    UITest() : WorldTest(RunSetup().WithScreen(1080, 1920)) {}

    void SetUp() override { world.CreateObject("EventSystem").AddComponent<EventSystem>(); }

    // A root canvas covering the screen, one unit per pixel unless a scaler is added.
    GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject& o = world.CreateObject(name);
        o.SetLayer(LayerMask::NameToLayer("UI"));
        o.AddComponent<RectTransform>();
        o.AddComponent<Canvas>().sortingOrder = sortingOrder;
        return o;
    }
    // A child rectangle at `center` (parent-centre relative) of `size`, anchored at the parent's centre.
    GameObject& MakeRect(const std::string& name, GameObject& parent, Vector2 center, Vector2 size) {
        GameObject& o = world.CreateObject(name, &parent);
        o.SetLayer(LayerMask::NameToLayer("UI"));
        auto& r = o.AddComponent<RectTransform>();
        r.SetAnchoredPosition(center);
        r.SetSizeDelta(size);
        return o;
    }
    GameObject& MakeImage(const std::string& name, GameObject& parent, Vector2 center, Vector2 size) {
        GameObject& o = MakeRect(name, parent, center, size);
        o.AddComponent<Image>();
        return o;
    }

    // Screen point of a canvas-centre-relative position on the 1080 x 1920 test screen.
    static Vector2 At(Vector2 fromCenter) { return Vector2{540, 960} + fromCenter; }

    void Press(Vector2 p) {
        Input::BeginFrame();
        Input::PointerDown(p);
        world.Step(kFrame);
    }
    void MoveTo(Vector2 p) {
        Input::BeginFrame();
        Input::PointerMove(p);
        world.Step(kFrame);
    }
    void Release(Vector2 p) {
        Input::BeginFrame();
        Input::PointerUp(p);
        world.Step(kFrame);
    }
    void Tap(Vector2 p) {
        Press(p);
        Release(p);
    }
};

}  // namespace engine::testing
