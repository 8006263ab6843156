#pragma once
// What a run is started with: the configuration the app takes from its command line (or a test
// from its fixture) and hands to the world it makes, so that nothing of it is a process-wide
// value set before and cleared after.
#include <cstdint>
#include <filesystem>
#include <utility>

#include "engine/math/rect.hpp"

namespace engine {

// Built as RunSetup().WithAssetRoot(folder).WithSeed(7) ...; what is not named keeps its default.
struct RunSetup {
    // The folder the assets are read from; empty for the working folder.
    std::filesystem::path assetRoot;
    // Seeds Random (and whatever a run draws from it).
    uint64_t seed = 0;
    // The device's display in pixels, until a backend reports another (a phone of 1080 × 2340).
    int screenWidth = 1080;
    int screenHeight = 2340;
    // The part of it clear of notches and bars; an empty rectangle for the whole display.
    Rect safeArea;

    RunSetup& WithAssetRoot(std::filesystem::path root) {
        assetRoot = std::move(root);
        return *this;
    }
    RunSetup& WithSeed(uint64_t value) {
        seed = value;
        return *this;
    }
    RunSetup& WithScreen(int width, int height, Rect safe = {}) {
        screenWidth = width;
        screenHeight = height;
        safeArea = safe;
        return *this;
    }
};

}  // namespace engine
