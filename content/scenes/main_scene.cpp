// "1.Main": the scene the weapons play in. The screens themselves live on the first scene's
// canvas, which survives the load; here are the camera and the weapons' anchor.
#include "content/scenes/scenes.hpp"
#include "engine/render/camera.hpp"

namespace content {

void BuildMainScene(engine::World& world) {
    engine::GameObject& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.SetLocalPosition({0, 0, -10});
    camera.AddComponent<engine::Camera>().orthographicSize = 9.6f;

    engine::GameObject& controller = world.CreateObject("GameController");
    controller.SetTag("GameController");
}

}  // namespace content
