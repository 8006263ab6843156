#pragma once
// The phone's camera flashlight, driven as a plug-in class with two static operations. Each call is
// recorded as a `torch` trace event {on}; a device backend (or a test) may install itself to
// drive a real light, and may fail the way a missing flashlight or a refused permission does.

namespace engine {

class Torch {
public:
    // Lights the flashlight. Recorded as `torch` {on: true}, then passed to the output, whose
    // failure reaches the caller.
    static void On();
    // Turns it off. Recorded as `torch` {on: false}, then passed to the output.
    static void Off();

    // Backend side: receives every call after it is traced (not owned; null: none).
    class Output {
    public:
        virtual ~Output() = default;
        virtual void Set(bool on) = 0;
    };
    static void SetOutput(Output* output);
};

}  // namespace engine
