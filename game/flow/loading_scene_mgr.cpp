#include "game/flow/loading_scene_mgr.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/trace/trace.hpp"
#include "engine/ui/ui_tweens.hpp"
#include "game/ads/ad_mgr.hpp"
#include "game/flow/game_mgr.hpp"

namespace Varnexa {

namespace {
void TraceLoading(const char* phase) {
    if (engine::Trace::On()) engine::Trace::Event("loading").Field("phase", phase);
}

AdMgr& Ads() {
    AdMgr* ads = AdMgr::Instance();
    if (!ads) throw std::runtime_error("LoadingSceneMgr: no AdMgr in the loaded scenes");
    return *ads;
}
}  // namespace

void LoadingSceneMgr::Update() {
    if (progressFrom_ < 0) return;
    // The last tenth is the scene load itself, whose length is not known ahead.
    double share = progressFor_ > 0 ? (engine::Time::time() - progressFrom_) / progressFor_ : 1;
    Progress(static_cast<float>(std::clamp(share, 0.0, 1.0) * 0.9));
}

void LoadingSceneMgr::Progress(float share) {
    if (engine::RectTransform* fill = _progressFill.Get()) fill->SetAnchorMax({share, 1});
}

engine::Routine LoadingSceneMgr::LoadSceneByNameProgress(std::string nameScene, float timeDelay,
                                                         Action callBack) {
    // 1. The screen, and the text pulsing forever back and forth.
    if (engine::GameObject* ui = uiObject.Get()) ui->SetActive(true);
    if (engine::CanvasGroup* text = loadingTxt.Get()) {
        text->gameObject().SetActive(true);
        pulse_ = engine::UITweens::DOFade(*text, 0, 4 * timeChange).SetLoops(-1, engine::LoopType::Yoyo);
    }
    TraceLoading("show");
    double timeNext = engine::Time::time() + timeDelay;
    progressFrom_ = engine::Time::time();
    progressFor_ = timeDelay + 1;
    Progress(0);

    // 2. The minimum time, cut short by an app-open ad becoming ready.
    co_await engine::WaitUntil(
        [timeNext] { return engine::Time::time() > timeNext || Ads().IsAppOpenAdsReady(); });

    // 3. The ad, if one is ready; the scene load starts when it closes or 1 s later.
    engine::Ref<LoadingSceneMgr> self(this);
    auto start = [self] {
        if (LoadingSceneMgr* mgr = self.Get()) mgr->isStart = true;
    };
    if (Ads().IsAppOpenAdsReady()) Ads().ShowAdIfReady(start);
    GameMgr* game = GameMgr::Instance();
    if (!game) throw std::runtime_error("LoadingSceneMgr: no GameMgr to time the scene load");
    game->OnDeLayActionWithCoroutine(1, start);
    co_await engine::WaitUntil([self] { return !self || self->isStart; });

    // 4. The scene, replacing what is loaded (this object survives the load).
    if (engine::Trace::On()) engine::Trace::Event("loading").Field("phase", "load").Field("scene", nameScene);
    std::shared_ptr<engine::AsyncOperation> load = gameObject().world().LoadSceneAsync(nameScene);
    // The wait names the operation by pointer: `load` keeps it alive, and a capture that owns
    // something must not live in a co_await temporary (GCC 12 destroys those twice).
    const engine::AsyncOperation* operation = load.get();
    co_await engine::WaitUntil([operation] { return operation->isDone; });

    // 5. The screen down.
    progressFrom_ = -1;
    Progress(1);
    pulse_.Kill();
    if (engine::CanvasGroup* text = loadingTxt.Get()) text->gameObject().SetActive(false);
    if (engine::GameObject* ui = uiObject.Get()) ui->SetActive(false);
    TraceLoading("hide");

    // 6. The banner, then 7. the caller.
    Ads().OnBannerView(true);
    if (callBack) callBack();
}

}  // namespace Varnexa
