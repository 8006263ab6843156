#pragma once
// Runs a script from the source tree that plays the real window under an Xvfb of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/scenarios/app_run.hpp"

namespace scenario {

// Runs `command` from the source tree with no display named, so the script starts its own Xvfb
// (which picks a free display: scripts running side by side never share one), and with the
// window's own video driver. Killed after `seconds`, so a hang fails instead of stalling the suite.
inline CommandRun RunWindowScript(const std::string& command, int seconds = 120) {
    return RunCommand("cd " + Quote(VT_SOURCE_DIR) +
                      " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout -s KILL " +
                      std::to_string(seconds) + " " + command + " 2>&1");
}

inline bool XvfbInstalled() {
    return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

}  // namespace scenario

#define SKIP_WITHOUT_XVFB()                                                                         \
    if (!scenario::XvfbInstalled())                                                                 \
    GTEST_SKIP() << "Xvfb is not installed (scripts/install-packages installs xvfb); the window's " \
                    "scripts need an X server"
