#pragma once
// A fresh engine world per test, stepped by hand at 60 frames per second; a fixture that wants
// another setup (a screen, a seed) passes it to the constructor.
#include <gtest/gtest.h>

#include <utility>

#include "engine/core/world.hpp"

namespace engine::testing {

class WorldTest : public ::testing::Test {
protected:
    explicit WorldTest(RunSetup setup = {}) : world(std::move(setup)) {}

    static constexpr double kFrame = 1.0 / 60.0;
    World world;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    // Steps until `seconds` of real time have passed (rounded to whole frames).
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // First root object with this name, or null.
    GameObject* FindByName(std::string_view name) {
        for (GameObject* root : world.RootObjects()) {
            if (root->name() == name) return root;
        }
        return nullptr;
    }
};

}  // namespace engine::testing
