/*
 * Traces each switch of the light, then forwards it to the one installed output, whose pointer the
 * whole process shares.
 */
#include "engine/device/torch.hpp"

#include "engine/trace/trace.hpp"

namespace engine {

namespace {
Torch::Output* output = nullptr;

void Send(bool on) {
    if (Trace::On()) Trace::Event("torch").Field("on", on);
    if (output) output->Set(on);
}
}  // namespace

void Torch::On() {
    Send(true);
}

void Torch::Off() {
    Send(false);
}

void Torch::SetOutput(Output* out) {
    output = out;
}

}  // namespace engine
