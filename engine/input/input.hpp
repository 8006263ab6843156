#pragma once
// Input state of the current frame: the primary pointer (finger or left mouse button) and the
// accelerometer. Backends feed it between frames; the game reads it during the frame.
#include "engine/math/vector.hpp"

namespace engine {

// The keys the app reads. Escape is also the phone's back key.
enum class KeyCode { Escape };

class Input {
public:
    // The primary pointer went down during this frame.
    static bool GetMouseButtonDown(int button = 0);
    // The primary pointer is held (it went down and has not gone up).
    static bool GetMouseButton(int button = 0);
    // The primary pointer went up during this frame.
    static bool GetMouseButtonUp(int button = 0);
    // Pointer position in screen pixels, origin bottom left.
    static Vector2 mousePosition();
    static int touchCount();
    // Accelerometer reading in g (lying flat face up: about (0, 0, -1)).
    static Vector3 acceleration();
    // Mouse wheel notches turned during this frame (y > 0: away from the player, up the page).
    static Vector2 mouseScrollDelta();
    // The key went down during this frame.
    static bool GetKeyDown(KeyCode key);

    // --- backend side ---
    // Called once per frame before the frame runs: clears the down/up edges of the last frame.
    static void BeginFrame();
    static void PointerDown(Vector2 position);
    static void PointerMove(Vector2 position);
    static void PointerUp(Vector2 position);
    static void SetAcceleration(Vector3 g);
    // The wheel turned by `notches` with the mouse at `position` (which becomes mousePosition).
    static void Scroll(Vector2 position, Vector2 notches);
    static void KeyDown(KeyCode key);
    // Back to no pointer and the device lying still.
    static void Reset();
};

}  // namespace engine
