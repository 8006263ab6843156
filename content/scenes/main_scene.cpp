// "1.Main": the scene the weapons play in. The screens themselves live on the first scene's
// canvas, which survives the load; here are the camera, the weapons' anchor with its camera kick,
// and the pool the shots draw their effects from.
#include "content/ads/ads_content.hpp"
#include "content/scenes/scenes.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/ads/screen_ratio_show_banner.hpp"
#include "game/core/pooling_object.hpp"
#include "game/gameplay/camera_controller.hpp"
#include "game/screen/camera_scale_othor.hpp"
#include "game/view/backdrop_fit.hpp"
#include "game/view/bg_controller.hpp"

namespace content {

void BuildMainScene(engine::World& world) {
    engine::GameObject& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.SetLocalPosition({0, 0, -10});
    camera.AddComponent<engine::Camera>().orthographicSize = 9.6f;
    // The view by the screen's shape (height over width, in whole numbers): 2 and over (9:18 to
    // 9:21 phones) keep 9.6; 1 (9:16 phones down to 3:4 tablets) zooms in to 7.2, so that the
    // backdrop still spans the width of a 3:4 screen.
    auto& fit = camera.AddComponent<Varnexa::CameraScaleOthor>();
    fit._tallSize = 9.6f;
    fit._tabletSize = 7.2f;
    fit.ratioNormal = 1.5f;
    fit.ratioTablet = 1.5f;
    // Tall screens have room for the banner below the controls.
    camera.AddComponent<Varnexa::ScreenRatioShowBanner>();

    // The backdrop behind the weapons: 100 pixels a unit (10.8 x 23.4 units) covers the camera's
    // view on every shape from 3:4 to 9:21.
    engine::GameObject& backdrop = world.CreateObject("Background");
    auto& picture = backdrop.AddComponent<engine::SpriteRenderer>();
    picture.sprite = engine::PictureRef("Sprites/Backgrounds/bg_1.svg");
    picture.sortingOrder = -100;
    picture.pixelsPerUnit = 100;
    // The background panel changes this picture.
    backdrop.AddComponent<Varnexa::BGController>();
    // A window made wider than 3:4 after start still has no bands beside it.
    backdrop.AddComponent<Varnexa::BackdropFit>();

    engine::GameObject& controller = world.CreateObject("GameController");
    controller.SetTag("GameController");

    // Each shot kicks the weapon's anchor back and up, with a small twist, then eases it home.
    auto& kick = camera.AddComponent<Varnexa::CameraController>();
    kick._gun = engine::Ref<engine::GameObject>(controller);
    kick.posEffect = {-0.1f, 0.05f, 0};
    kick.eulerEffect = {0, 0, 4};

    // Pooled effects live in this scene and go with it.
    world.CreateObject("PoolingObject").AddComponent<Varnexa::Base::DesignPattern::PoolingObject>();

    BuildConsent(world);
}

}  // namespace content
