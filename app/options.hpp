#pragma once
// Command-line options of the volleytone binary.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/input_error.hpp"
#include "engine/core/time.hpp"

namespace app {

struct Options {
    bool help = false;
    bool headless = false;  // forced by --headless; also chosen when no display is present
    std::optional<std::filesystem::path> script;
    std::optional<std::string> trace;  // a file, or "-" for standard output
    std::filesystem::path dataDir;
    std::filesystem::path assetRoot;
    int screenWidth = 1080, screenHeight = 2340;
    int windowWidth = 540, windowHeight = 1170;
    bool windowGiven = false;  // --window named the size; else the default shrinks to fit the display
    uint64_t seed = 0;
    std::optional<engine::LocalDateTime> localTime;
    bool notifications = false;       // print the stored notification schedule and exit
    std::string analyticsUrl;         // the analytics collector (http or https); empty: events stay queued
    std::string attributionUrl;       // the attribution collector (http or https)
    std::string remoteConfigUrl;      // where remote config is fetched from (http, https or file)
    std::string adsFill = "default";  // --ads-fill: "none", "all" or "default" (the fill model)
    bool offline = false;             // --offline: the device starts without a connection
    bool latencyReport = false;       // --latency-report: print tap-to-sound latency at quit
};

class OptionError : public engine::InputError {
public:
    using engine::InputError::InputError;
};

// Parses the arguments (without the program name); throws OptionError naming the bad option.
Options ParseOptions(const std::vector<std::string>& args);
// The --help text.
std::string Usage();
// The user's data folder: $XDG_DATA_HOME/volleytone, else ~/.local/share/volleytone.
std::filesystem::path DefaultDataDir();

}  // namespace app
