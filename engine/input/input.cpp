/*
 * Holds the run's pointer, wheel, key and accelerometer state, which the backend calls write and
 * two sets of reads return. The plain reads hide what a pause covers, while Device gives the raw
 * state. BeginFrame must come before the events of its frame, because it clears the edges and
 * wheel turns they set.
 */
#include "engine/input/input.hpp"

#include "engine/core/run_context.hpp"
#include "engine/trace/trace.hpp"

namespace engine {

namespace {
struct InputState {
    bool held = false, down = false, up = false;
    Vector2 position;
    Vector3 acceleration{0, 0, -1};
    Vector2 scroll;
    bool escapeDown = false;
    bool paused = false;
    bool pausedThisFrame = false;  // paused at some moment of this frame
    bool pressFromPause = false;   // the current press was held at, or began during, a pause
    Vector3 pausedAcceleration{0, 0, -1};
};
// The run's input: a fresh world starts with no pointer, the device lying still.
InputState& State() {
    return RunState<InputState>();
}

// Whether the app may see the pointer now.
bool AppSeesPointer() {
    return !State().pausedThisFrame && !State().pressFromPause;
}

void TracePointer(const char* phase, Vector2 p) {
    if (Trace::On()) Trace::Event("pointer").Field("phase", phase).Field("x", p.x).Field("y", p.y);
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && State().down && AppSeesPointer();
}
bool Input::GetMouseButton(int button) {
    return button == 0 && State().held && AppSeesPointer();
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && State().up && AppSeesPointer();
}
Vector2 Input::mousePosition() {
    return State().position;
}
int Input::touchCount() {
    return GetMouseButton(0) ? 1 : 0;
}
Vector3 Input::acceleration() {
    return State().pausedThisFrame ? State().pausedAcceleration : State().acceleration;
}

Vector2 Input::mouseScrollDelta() {
    return State().pausedThisFrame ? Vector2{} : State().scroll;
}
bool Input::GetKeyDown(KeyCode key) {
    return !State().pausedThisFrame && Device::GetKeyDown(key);
}

void Input::PauseApp(bool paused) {
    InputState& s = State();
    // A repeated pause must not get further, or it would overwrite the acceleration kept from the
    // start of the pause.
    if (paused == s.paused) return;
    s.paused = paused;
    // Resuming leaves pausedThisFrame set until the next BeginFrame, so the rest of this frame
    // stays hidden.
    if (!paused) return;
    s.pausedThisFrame = true;
    s.pausedAcceleration = s.acceleration;
    if (s.held) s.pressFromPause = true;
}

bool Input::IsAppPaused() {
    return State().paused;
}

bool Input::Device::GetMouseButtonDown() {
    return State().down;
}
bool Input::Device::GetMouseButton() {
    return State().held;
}
bool Input::Device::GetMouseButtonUp() {
    return State().up;
}
bool Input::Device::GetKeyDown(KeyCode key) {
    return key == KeyCode::Escape && State().escapeDown;
}

void Input::BeginFrame() {
    State().down = false;
    State().up = false;
    State().scroll = {};
    State().escapeDown = false;
    // Copied, not cleared: a pause that lasts over several frames has to mark each of them.
    State().pausedThisFrame = State().paused;
}

void Input::Scroll(Vector2 position, Vector2 notches) {
    State().position = position;
    // Turns add up within a frame: two events of one notch read as two.
    State().scroll += notches;
}

void Input::KeyDown(KeyCode key) {
    if (key == KeyCode::Escape) State().escapeDown = true;
}

void Input::PointerDown(Vector2 position) {
    InputState& s = State();
    s.position = position;
    // A second down without an up moves the position but makes no new edge and leaves
    // pressFromPause alone.
    if (!s.held) {
        s.held = true;
        s.down = true;
        s.pressFromPause = s.paused;
    }
    TracePointer("down", position);
}

void Input::PointerMove(Vector2 position) {
    State().position = position;
    TracePointer("move", position);
}

void Input::PointerUp(Vector2 position) {
    InputState& s = State();
    s.position = position;
    // pressFromPause is kept, so the release of a press hidden by a pause stays hidden too; the
    // next press sets it afresh. A quick tap can leave both `down` and `up` set in one frame.
    if (s.held) {
        s.held = false;
        s.up = true;
    }
    TracePointer("up", position);
}

void Input::SetAcceleration(Vector3 g) {
    State().acceleration = g;
}

void Input::Reset() {
    State() = InputState{};
}

}  // namespace engine
