/*
 * Gives scripts the commands `ads`, `consent` and `network`, each registered as a pair of
 * functions: the first checks a line's arguments, the second acts on them. Checks and actions turn
 * names into enum values through the same two helpers, so a name that passes the check also works
 * in the action. No state is kept here: the actions call static functions of the ad sandbox, the
 * consent SDK and the connectivity model. GameRun::Start registers the commands before it loads
 * the script.
 */
#include "app/ad_commands.hpp"

#include <stdexcept>

#include "engine/backends/headless/script.hpp"
#include "engine/device/connectivity.hpp"
#include "sdk/ads/consent_sdk.hpp"

namespace app {

namespace {

using sdk::ads::AdKind;
using sdk::ads::AdSandbox;
using sdk::ads::ConsentStatus;

// The validators call this just for its throw and drop the result.
AdKind KindOf(const std::string& name) {
    std::optional<AdKind> kind = sdk::ads::ParseAdKind(name);
    if (!kind) {
        throw std::invalid_argument("unknown ad format '" + name +
                                    "' (app_open, inter, reward, banner or reward_inter)");
    }
    return *kind;
}

// Compares against the SDK's own spelling of each status, so a new status is refused until it
// joins this list.
ConsentStatus StatusOf(const std::string& name) {
    for (ConsentStatus status : {ConsentStatus::Unknown, ConsentStatus::NotRequired, ConsentStatus::Required,
                                 ConsentStatus::Obtained}) {
        if (name == sdk::ads::ConsentStatusName(status)) return status;
    }
    throw std::invalid_argument("unknown consent status '" + name +
                                "' (unknown, not_required, required or obtained)");
}

// The command word is not counted: `ads fill inter yes` has the three arguments fill, inter and
// yes.
void Expect(const engine::ScriptLine& line, size_t count, const char* usage) {
    if (line.args.size() != count) throw std::invalid_argument(std::string("usage: ") + usage);
}

void ValidateAds(const engine::ScriptLine& line) {
    // A bare `ads` gives an empty verb, which ends in the last branch's error.
    const std::string verb = line.args.empty() ? "" : line.args[0];
    if (verb == "fill") {
        Expect(line, 3, "ads fill FORMAT yes|no");
        KindOf(line.args[1]);
        if (line.args[2] != "yes" && line.args[2] != "no")
            throw std::invalid_argument("ads fill takes yes or no, got '" + line.args[2] + "'");
    } else if (verb == "fail-display") {
        Expect(line, 2, "ads fail-display FORMAT");
        KindOf(line.args[1]);
    } else if (verb == "close") {
        Expect(line, 1, "ads close");
    } else {
        throw std::invalid_argument("ads takes fill, fail-display or close");
    }
}

int RunAds(engine::ScriptRunner&, const engine::ScriptLine& line) {
    // Unguarded, because ValidateAds refuses a line without arguments.
    const std::string& verb = line.args[0];
    if (verb == "fill") {
        AdSandbox::SetFillAnswer(KindOf(line.args[1]), line.args[2] == "yes");
    } else if (verb == "fail-display") {
        AdSandbox::FailNextDisplay(KindOf(line.args[1]));
    } else if (!AdSandbox::IsFullScreenShown()) {
        // Depends on what is on screen when the command runs, so ValidateAds cannot check it.
        throw std::invalid_argument("ads close: no ad is on screen");
    } else if (!AdSandbox::CloseFullScreen()) {
        // The condition above does the closing itself; on success nothing is left to do but return
        // 0.
        throw std::invalid_argument("ads close: the ad's close button is not up yet");
    }
    return 0;
}

}  // namespace

sdk::ads::FillMode FillModeOf(const std::string& value) {
    if (value == "none") return sdk::ads::FillMode::None;
    if (value == "all") return sdk::ads::FillMode::All;
    return sdk::ads::FillMode::Default;
}

void RegisterAdCommands() {
    engine::Script::AddCommand("ads", {ValidateAds, RunAds});
    engine::Script::AddCommand("consent",
                               {[](const engine::ScriptLine& line) {
                                    Expect(line, 1, "consent unknown|not_required|required|obtained");
                                    StatusOf(line.args[0]);
                                },
                                [](engine::ScriptRunner&, const engine::ScriptLine& line) {
                                    sdk::ads::ConsentInformation::SetDeviceStatus(StatusOf(line.args[0]));
                                    return 0;
                                }});
    engine::Script::AddCommand("network",
                               {[](const engine::ScriptLine& line) {
                                    Expect(line, 1, "network online|offline");
                                    if (line.args[0] != "online" && line.args[0] != "offline")
                                        throw std::invalid_argument("network takes online or offline");
                                },
                                [](engine::ScriptRunner&, const engine::ScriptLine& line) {
                                    // The validator let through just two words, so whatever is not
                                    // "online" is "offline".
                                    engine::Connectivity::SetOnline(line.args[0] == "online");
                                    return 0;
                                }});
}

}  // namespace app
