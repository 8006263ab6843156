/*
 * Fills a panel with one button per background picture and folds the panel by scaling its height.
 * Start connects the fold button and builds the list; a tap on a list button then hands its
 * picture to BGController's hook.
 */
#include "game/view/background_content.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/graphic.hpp"
#include "game/view/bg_controller.hpp"

namespace Varnexa {

namespace {
constexpr float kFoldSeconds = 0.2f;
}  // namespace

void BackgroundContent::Start() {
    if (_btnBG) _btnBG->onClick.AddListener([this] { OnShowOrHide(); });
    OnInit();
}

// Meant to run once: another call would instantiate count - 1 further buttons and add second
// listeners.
void BackgroundContent::OnInit() {
    if (!_item) {
        if (!_lstBGIcon.empty())
            engine::Log::Error("BackgroundContent on '" + gameObject().Path() + "': no _item button to show");
        return;
    }
    if (_lstBG.size() < _lstBGIcon.size()) {
        engine::Log::Error("BackgroundContent on '" + gameObject().Path() +
                           "': " + std::to_string(_lstBGIcon.size()) + " icons but only " +
                           std::to_string(_lstBG.size()) +
                           " backgrounds; the icons without one get no button");
    }
    size_t count = std::min(_lstBGIcon.size(), _lstBG.size());
    for (size_t i = 0; i < count; ++i) {
        // The first entry reuses _item itself, so five pictures need four copies. Without
        // _parentBg the copies go beside _item.
        engine::GameObject& button =
            i == 0 ? *_item
                   : gameObject().world().Instantiate(*_item, _parentBg ? _parentBg.Get() : _item->parent());
        if (auto* icon = button.GetComponent<engine::RawImage>()) icon->texture = _lstBGIcon[i].Path();
        if (auto* click = button.GetComponent<engine::Button>()) {
            // The listener holds its own copy of the reference, so it does not depend on _lstBG
            // staying unchanged.
            engine::PictureRef background = _lstBG[i];
            click->onClick.AddListener([background] {
                if (BGController::OnBGChange) BGController::OnBGChange(background);
            });
        }
    }
}

void BackgroundContent::OnShowOrHide() {
    // Without this, a fold still running would pull the scale against the new one. The direction
    // follows the flag, not the current scale, so a press halfway reverses the fold.
    engine::Tweens::Kill(gameObject());
    _isShow = !_isShow;
    engine::Tweens::DOScaleY(gameObject(), _isShow ? 1.0f : 0.0f, kFoldSeconds);
}

}  // namespace Varnexa
