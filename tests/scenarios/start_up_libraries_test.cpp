// What the loader maps before main: the SVG decoder and the HTTP client are opened when first
// used, so neither they nor the libraries they pull in are loaded at exec.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

TEST(StartUpLibraries, TheSvgDecoderAndTheHttpClientAreNotMappedAtExec) {
    // The dynamic loader lists what it maps for the binary and stops before running it.
    std::string command = "LD_TRACE_LOADED_OBJECTS=1 " + Quote(VT_APP_BINARY);
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listed;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) listed.append(buffer, n);
    ASSERT_EQ(::pclose(pipe), 0) << listed;
    ASSERT_NE(listed.find("libSDL2"), std::string::npos) << "not the loader's list: " << listed;
    for (const char* library : {"librsvg", "libcurl", "libcairo"})
        EXPECT_EQ(listed.find(library), std::string::npos) << library << " is mapped at exec:\n" << listed;
}

}  // namespace
}  // namespace scenario
