#include "game/dialog/dialog_floating_text.hpp"

#include "engine/core/game_object.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_tweens.hpp"

namespace Varnexa {

void DialogFloatingText::OnSetup(const std::string& strMessage) {
    engine::RectTransform* rect = _rectTxt.Get();
    if (rect) engine::Tweens::Kill(rect->gameObject());
    if (_canvasGroup) engine::Tweens::Kill(*_canvasGroup);
    if (rect) rect->SetAnchoredPosition(_defaultAnchor);
    if (_txt_MessageShow) _txt_MessageShow->text = strMessage;
    gameObject().SetActive(true);
    if (_canvasGroup) _canvasGroup->alpha = 1;
    if (rect) {
        engine::Ref<DialogFloatingText> self(this);
        engine::UITweens::DOAnchorPos(*rect, _finishAnchor, _timeAnim).OnComplete([self] {
            DialogFloatingText* notice = self.Get();
            if (!notice) return;
            notice->gameObject().SetActive(false);
            if (engine::RectTransform* r = notice->_rectTxt.Get())
                r->SetAnchoredPosition(notice->_defaultAnchor);
        });
    }
    if (_canvasGroup) engine::UITweens::DOFade(*_canvasGroup, 0, _timeAnim);
}

void DialogFloatingText::OnDisable() {
    if (!_canvasGroup) return;
    // The fade ends on the frame the drift hides the notice, and may step after it: stop it first,
    // so the hidden notice keeps full opacity.
    engine::Tweens::Kill(*_canvasGroup);
    _canvasGroup->alpha = 1;
}

}  // namespace Varnexa
