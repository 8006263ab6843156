#pragma once
// An orthographic camera: which part of the world fills the screen, and conversions between
// screen pixels and world points.
#include "engine/core/component.hpp"
#include "engine/math/color.hpp"
#include "engine/math/vector.hpp"

namespace engine {

class Camera : public Component {
public:
    // Half the height of the view, in world units; the width follows the screen's aspect.
    float orthographicSize = 5;
    // Colour the screen is cleared to before drawing.
    Color backgroundColor = Color::Black();
    // Cameras with higher depth draw after lower ones.
    float depth = 0;

    // The first active, enabled camera on an object tagged "MainCamera" in the loaded scenes; null
    // when there is none.
    static Camera* main();

    // Screen pixels (origin bottom left; z = distance in front of the camera, world units) to a
    // world point, through the camera's pose, for the current Screen size.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // World point to screen pixels (origin bottom left); z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // Width over height of the screen (1 for an empty screen).
    static float aspect();

protected:
    void Awake() override;
};

}  // namespace engine
