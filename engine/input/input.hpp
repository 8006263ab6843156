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

    // --- another activity in front of the app ---
    // While the app is paused (a full-screen ad or an ad SDK's form is in front of it, as another
    // activity is on a phone) the reads above see no pointer, no keys, no wheel and the
    // accelerometer as it was when the pause began. Nor do they see what came in a frame that was
    // paused at any moment, so the tap or key that closes an ad never reaches what is beneath it,
    // nor a press that was held when the pause began or began during it (the phone cancels that
    // touch for the app): the app sees the pointer again from its next press. Pointer position
    // stays readable.
    static void PauseApp(bool paused);
    static bool IsAppPaused();

    // The device as it is, paused or not: for the interface event system, which hands a touch to
    // whatever is drawn on top (the activity in front covers the app), and for that activity.
    struct Device {
        static bool GetMouseButtonDown();
        static bool GetMouseButton();
        static bool GetMouseButtonUp();
        static bool GetKeyDown(KeyCode key);
    };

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
    // Back to no pointer, the device lying still and the app not paused.
    static void Reset();
};

}  // namespace engine
