// What advertising costs a frame of the played app (step and draw by the window's drawing code):
// the home view with no ad, with the banner strip, and under a full-screen test ad counting down.
// The ad screen does no work of its own per frame, so the idle and banner frames should match the
// plain one, and a full-screen ad should cost no more than the screen it covers.
#include <benchmark/benchmark.h>

#include "bench/played_app.hpp"
#include "sdk/ads/ad_sandbox.hpp"
#include "sdk/ads/mediation_sdk.hpp"

namespace {

constexpr int kWidth = 540, kHeight = 1170;

// The app up on its home view; with `fill` every load fills and the banner is on.
bench::PlayedApp& Home(bench::PlayedApp& app, bool fill) {
    if (fill) sdk::ads::AdSandbox::SetFillAnswer(sdk::ads::AdKind::AppOpen, false);
    app.Wait(7.5);
    return app;
}

void BM_HomeFrame_NoAds(benchmark::State& state) {
    bench::PlayedApp app(kWidth, kHeight);
    Home(app, false);
    for (auto _ : state) app.Frame();
}
BENCHMARK(BM_HomeFrame_NoAds)->Unit(benchmark::kMillisecond);

void BM_HomeFrame_WithBanner(benchmark::State& state) {
    bench::PlayedApp app(kWidth, kHeight, sdk::ads::FillMode::All);
    Home(app, true);
    for (auto _ : state) app.Frame();
}
BENCHMARK(BM_HomeFrame_WithBanner)->Unit(benchmark::kMillisecond);

void BM_HomeFrame_UnderAnInterstitial(benchmark::State& state) {
    bench::PlayedApp app(kWidth, kHeight, sdk::ads::FillMode::All);
    Home(app, true);
    sdk::ads::MediationSdk::ShowInterstitial("test-max-inter");
    app.Frames(2);
    for (auto _ : state) {
        // Kept on screen: a fresh ad each time its countdown has run out.
        if (sdk::ads::AdSandbox::CanClose()) {
            state.PauseTiming();
            sdk::ads::AdSandbox::CloseFullScreen();
            sdk::ads::MediationSdk::LoadInterstitial("test-max-inter");
            app.Wait(2.1);
            sdk::ads::MediationSdk::ShowInterstitial("test-max-inter");
            app.Frames(2);
            state.ResumeTiming();
        }
        app.Frame();
    }
}
BENCHMARK(BM_HomeFrame_UnderAnInterstitial)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
