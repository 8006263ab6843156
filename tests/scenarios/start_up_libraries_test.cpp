// What the loader maps before main: the SVG decoder, the HTTP client, the sound mixer and the PNG
// codec are opened when first used, so neither they nor the libraries they pull in are loaded at
// exec.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

TEST(StartUpLibraries, OnlyWhatTheFirstFrameNeedsIsMappedAtExec) {
    // The dynamic loader lists what it maps for the binary and stops before running it.
    CommandRun run = RunCommand("LD_TRACE_LOADED_OBJECTS=1 " + Quote(VT_APP_BINARY));
    const std::string& listed = run.output;
    ASSERT_EQ(run.exitCode, 0) << listed;
    ASSERT_NE(listed.find("libSDL2"), std::string::npos) << "not the loader's list: " << listed;
    for (const char* library : {"librsvg", "libcurl", "libcairo", "libSDL2_mixer", "libfluidsynth",
                                "libmodplug", "libSDL2_image", "libtiff", "libwebp"})
        EXPECT_EQ(listed.find(library), std::string::npos) << library << " is mapped at exec:\n" << listed;
}

}  // namespace
}  // namespace scenario
