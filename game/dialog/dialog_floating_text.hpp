#pragma once
// The one-line notice that drifts and fades out (its behaviour comes with the dialogs' contents).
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
};

}  // namespace Varnexa
