#pragma once
// The headless backend: fixed 60 Hz steps of virtual time, scripted input, nothing drawn unless a
// script asks for a screenshot. Scaled, unscaled and real time all follow the virtual clock, so a
// run is deterministic and much faster than real time.
#include <optional>

#include "engine/backends/backend.hpp"
#include "engine/backends/headless/script.hpp"

namespace engine {

class HeadlessBackend : public Backend {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    // Without a script the run goes on (paced to real time, to spare the processor) until stopped.
    explicit HeadlessBackend(std::optional<Script> script);
    int Run(World& world, const std::atomic<bool>& stop) override;

private:
    std::optional<Script> script_;
};

}  // namespace engine
