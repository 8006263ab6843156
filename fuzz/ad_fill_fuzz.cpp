// The ad fill model: any bytes as the data asset "Config/AdFill", configured as the app does at
// start. A bad model is reported and fills nothing; a model it takes draws usable latencies and
// times (finite, not negative, whole seconds an int can count).
#include <climits>
#include <cmath>

#include "engine/assets/asset_store.hpp"
#include "engine/core/world.hpp"
#include "fuzz/fuzz_support.hpp"
#include "sdk/ads/ad_sandbox.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::World run;  // a fresh device for every input
    fuzz::AssetRootWith("ad-fill", "Config/AdFill.json",
                        std::string_view(reinterpret_cast<const char*>(data), size));
    engine::LogCapture capture;
    sdk::ads::AdSandbox::Configure(7, sdk::ads::FillMode::Default);
    const sdk::ads::AdFill& model = sdk::ads::AdSandbox::model();
    FUZZ_CHECK(!model.Problem());
    for (double seconds : {model.initLatency, model.closeAfterSeconds, model.rewardAfterSeconds}) {
        FUZZ_CHECK(std::isfinite(seconds) && seconds >= 0 && seconds < INT_MAX);
    }
    for (int i = 0; i < sdk::ads::kAdKindCount; ++i) {
        auto kind = static_cast<sdk::ads::AdKind>(i);
        double latency = sdk::ads::AdSandbox::DrawLoadLatency(kind);
        FUZZ_CHECK(std::isfinite(latency) && latency >= 0 && latency < INT_MAX);
        sdk::ads::AdSandbox::DrawFill(kind);
    }
    return 0;
}
