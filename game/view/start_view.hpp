#pragma once
// The home view: the list of every weapon of the table, the settings button, and every few
// showings the offer of a still-locked weapon as a gift.
#include <cstdint>
#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/selectable.hpp"
#include "game/view/base/base_view.hpp"

namespace Varnexa {

class StartView : public BaseView {
public:
    // The button template; its root carries a MiniGameButton.
    engine::Ref<engine::GameObject> _prefabsButtonGame;
    // The list's content, sized to its children by a ContentSizeFitter.
    engine::Ref<engine::GameObject> _parentButtonGame;
    engine::Ref<engine::Button> _btnSetting;
    // Set-ups of this view in this run.
    int32_t numberShow = 0;

    // Counts the showing; on the 4th, 6th, 8th... offers a random still-locked weapon as a gift.
    void On_Setup(std::shared_ptr<ParamView> param) override;
    // Builds one button per table record, in table order. Throws std::runtime_error naming the
    // record when its template is missing or has no Weapon component.
    void OnInit();

protected:
    // Builds the list and binds the settings button.
    void Start() override;
};

}  // namespace Varnexa
