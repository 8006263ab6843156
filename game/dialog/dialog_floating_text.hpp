#pragma once
// The one-line notice that drifts and fades out.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Varnexa {

class DialogFloatingText : public engine::Component {
public:
    engine::Vector2 _defaultAnchor;  // start of the message (anchored position)
    engine::Vector2 _finishAnchor;   // end of the message
    float _timeAnim = 1;             // seconds the drift and the fade last
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::Text> _txt_MessageShow;
    engine::Ref<engine::RectTransform> _rectTxt;  // the moving part

    // Shows `strMessage` from _defaultAnchor at full opacity, drifting to _finishAnchor and fading
    // out over _timeAnim seconds of game time; a notice still running is replaced.
    void OnSetup(const std::string& strMessage);

protected:
    // A hidden notice is back at full opacity for the next one.
    void OnDisable() override;
};

}  // namespace Varnexa
