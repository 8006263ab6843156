// The screen framework's part of the first scene: the interface canvas that views and dialogs
// are placed on, the loading screen over it, the event system and the managers. All of it
// survives scene loads: views and dialogs are kept for the run, and the loading screen is still up
// while "1.Main" replaces the first scene.
#include "content/ads/ads_content.hpp"
#include "content/scenes/scenes.hpp"
#include "content/ui_builder.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "game/ads/ad_mgr.hpp"
#include "game/dialog/base/dialog_manager.hpp"
#include "game/utilities/loading_scene_mgr.hpp"
#include "game/view/base/view_mgr.hpp"

namespace content {

namespace {
// A root canvas scaled for a 1080 x 1920 portrait layout.
engine::GameObject& PhoneCanvas(engine::World& world, std::string name, int sortingOrder) {
    engine::GameObject& object = world.CreateObject(std::move(name));
    object.SetLayer(engine::LayerMask::NameToLayer("UI"));
    object.AddComponent<engine::RectTransform>();
    object.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    auto& scaler = object.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1080, 1920};
    scaler.matchWidthOrHeight = 0.5f;
    world.DontDestroyOnLoad(object);
    return object;
}
}  // namespace

void BuildScreens(engine::World& world) {
    engine::GameObject& events = world.CreateObject("EventSystem");
    events.AddComponent<engine::EventSystem>();
    world.DontDestroyOnLoad(events);

    // Views below, dialogs over them, the floating notice over both.
    engine::GameObject& canvas = PhoneCanvas(world, "Canvas", 0);
    engine::GameObject& views = ui::Stretched(canvas, "Views");
    engine::GameObject& dialogs = ui::Stretched(canvas, "Dialogs");
    engine::GameObject& floating = ui::Rect(canvas, "FloatingText", {0, 0}, {1000, 120});
    auto& floatingGroup = floating.AddComponent<engine::CanvasGroup>();
    floatingGroup.alpha = 0;
    floatingGroup.blocksRaycasts = false;
    auto& floatingText = ui::AddText(ui::Stretched(floating, "Text"), "", 48);
    auto& notice = floating.AddComponent<Varnexa::DialogFloatingText>();
    notice._defaultAnchor = {0, 0};
    notice._finishAnchor = {0, 200};
    notice._canvasGroup = engine::Ref<engine::CanvasGroup>(&floatingGroup);
    notice._txt_MessageShow = engine::Ref<engine::Text>(&floatingText);
    notice._rectTxt = engine::Ref<engine::RectTransform>(floating.GetComponent<engine::RectTransform>());

    // The loading screen: a backdrop, the logo and the pulsing text, in front of everything.
    engine::GameObject& loadingCanvas = PhoneCanvas(world, "LoadingCanvas", 100);
    engine::GameObject& loading = ui::Stretched(loadingCanvas, "Loading");
    ui::AddImage(loading, "", engine::Color::Hex(0x101215));
    ui::AddImage(ui::Rect(loading, "Logo", {0, 160}, {640, 640}), "Sprites/UI/loading_logo.svg")
        .preserveAspect = true;
    engine::GameObject& loadingText = ui::Rect(loading, "LoadingText", {0, -360}, {800, 120});
    auto& loadingGroup = loadingText.AddComponent<engine::CanvasGroup>();
    ui::AddText(loadingText, "Loading...", 56);
    loading.SetActive(false);

    engine::GameObject& managers = world.CreateObject("Managers");
    auto& viewMgr = managers.AddComponent<Varnexa::ViewMgr>();
    viewMgr.anchorView = engine::Ref<engine::GameObject>(&views);
    auto& dialogMgr = managers.AddComponent<Varnexa::DialogManager>();
    dialogMgr.anchorView = engine::Ref<engine::GameObject>(&dialogs);
    dialogMgr._txtFloating = engine::Ref<Varnexa::DialogFloatingText>(&notice);
    auto& loadingMgr = managers.AddComponent<Varnexa::LoadingSceneMgr>();
    loadingMgr.uiObject = engine::Ref<engine::GameObject>(&loading);
    loadingMgr.loadingTxt = engine::Ref<engine::CanvasGroup>(&loadingGroup);
    managers.AddComponent<Varnexa::AdMgr>();
    world.DontDestroyOnLoad(managers);

    BuildAds(world);
}

}  // namespace content
