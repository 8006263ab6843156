// "1.Main": the scene the weapons play in. The screens themselves live on the first scene's
// canvas, which survives the load; here are the camera, the weapons' anchor with its camera kick,
// and the pool the shots draw their effects from.
#include "content/scenes/scenes.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/design_pattern/pooling_object.hpp"
#include "game/gameplay/camera_controller.hpp"
#include "game/view/bg_controller.hpp"

namespace content {

void BuildMainScene(engine::World& world) {
    engine::GameObject& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.SetLocalPosition({0, 0, -10});
    camera.AddComponent<engine::Camera>().orthographicSize = 9.6f;

    // The backdrop behind the weapons: 100 pixels a unit covers the camera's view on every phone
    // shape from 9:16 to 9:21.
    engine::GameObject& backdrop = world.CreateObject("Background");
    auto& picture = backdrop.AddComponent<engine::SpriteRenderer>();
    picture.sprite = engine::PictureRef("Sprites/Backgrounds/bg_1.svg");
    picture.sortingOrder = -100;
    picture.pixelsPerUnit = 100;
    // The background panel changes this picture.
    backdrop.AddComponent<Varnexa::BGController>();

    engine::GameObject& controller = world.CreateObject("GameController");
    controller.SetTag("GameController");

    // Each shot kicks the weapon's anchor back and up, with a small twist, then eases it home.
    auto& kick = camera.AddComponent<Varnexa::CameraController>();
    kick._gun = engine::Ref<engine::GameObject>(controller);
    kick.posEffect = {-0.1f, 0.05f, 0};
    kick.eulerEffect = {0, 0, 4};

    // Pooled effects live in this scene and go with it.
    world.CreateObject("PoolingObject").AddComponent<Varnexa::Base::DesignPattern::PoolingObject>();
}

}  // namespace content
