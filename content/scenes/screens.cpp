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
#include "game/flow/back_key.hpp"
#include "game/flow/loading_scene_mgr.hpp"
#include "game/screen/my_safe_area.hpp"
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
    // The notice drifts up on a dark backing inside the screen's margins, over the home list and
    // just under the top row of buttons, so it never hides the title or a button.
    engine::GameObject& notices = ui::Stretched(canvas, "Notices");
    notices.AddComponent<Varnexa::MySafeArea>();
    engine::GameObject& floating = ui::Rect(notices, "FloatingText", {0, 0}, {880, 120});
    auto* floatingRect = floating.GetComponent<engine::RectTransform>();
    floatingRect->SetAnchors({0.5f, 1}, {0.5f, 1});
    auto& floatingGroup = floating.AddComponent<engine::CanvasGroup>();
    floatingGroup.alpha = 0;
    floatingGroup.blocksRaycasts = false;
    ui::AddImage(floating, "Sprites/UI/panel.svg", engine::Color::Hex(0x121417)).raycastTarget = false;
    engine::GameObject& line = ui::Stretched(floating, "Text");
    line.GetComponent<engine::RectTransform>()->Stretch({30, 0}, {-30, 0});
    auto& floatingText = ui::AddText(line, "", 42);
    floatingText.resizeTextForBestFit = true;
    floatingText.resizeTextMinSize = 28;
    floatingText.raycastTarget = false;
    auto& notice = floating.AddComponent<Varnexa::DialogFloatingText>();
    notice._defaultAnchor = {0, -330};
    notice._finishAnchor = {0, -260};
    // Long enough to read a sentence before it has faded.
    notice._timeAnim = 2.5f;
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
    // A bar that fills over the minimum time, so the wait is seen to be going somewhere.
    engine::GameObject& track = ui::Rect(loading, "Progress", {0, -230}, {600, 24});
    ui::AddImage(track, "", engine::Color::Hex(0x2b323b));
    engine::GameObject& fill = ui::Stretched(track, "Fill");
    fill.GetComponent<engine::RectTransform>()->SetAnchorMax({0, 1});
    ui::AddImage(fill, "", engine::Color::Hex(0xf2b33d));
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
    loadingMgr._progressFill = engine::Ref<engine::RectTransform>(fill.GetComponent<engine::RectTransform>());
    managers.AddComponent<Varnexa::AdMgr>();
    // Escape and the phone's back key close the dialog that is up, else leave the weapon screen.
    managers.AddComponent<Varnexa::BackKey>();
    world.DontDestroyOnLoad(managers);

    BuildAds(world);
}

}  // namespace content
