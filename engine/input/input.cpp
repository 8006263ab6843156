#include "engine/input/input.hpp"

#include "engine/trace/trace.hpp"

namespace engine {

namespace {
struct InputState {
    bool held = false, down = false, up = false;
    Vector2 position;
    Vector3 acceleration{0, 0, -1};
    Vector2 scroll;
    bool escapeDown = false;
};
InputState& State() {
    static InputState state;
    return state;
}

void TracePointer(const char* phase, Vector2 p) {
    if (Trace::On()) Trace::Event("pointer").Field("phase", phase).Field("x", p.x).Field("y", p.y);
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && State().down;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && State().held;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && State().up;
}
Vector2 Input::mousePosition() {
    return State().position;
}
int Input::touchCount() {
    return State().held ? 1 : 0;
}
Vector3 Input::acceleration() {
    return State().acceleration;
}

Vector2 Input::mouseScrollDelta() {
    return State().scroll;
}
bool Input::GetKeyDown(KeyCode key) {
    return key == KeyCode::Escape && State().escapeDown;
}

void Input::BeginFrame() {
    State().down = false;
    State().up = false;
    State().scroll = {};
    State().escapeDown = false;
}

void Input::Scroll(Vector2 position, Vector2 notches) {
    State().position = position;
    State().scroll += notches;
}

void Input::KeyDown(KeyCode key) {
    if (key == KeyCode::Escape) State().escapeDown = true;
}

void Input::PointerDown(Vector2 position) {
    InputState& s = State();
    s.position = position;
    if (!s.held) {
        s.held = true;
        s.down = true;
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
