#pragma once
// One row of the home list: a weapon's icon, title and magazine size, its lock badge, and the tap
// that opens it (after an interstitial check, or a rewarded ad while it is locked).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "game/core/observer.hpp"

namespace Varnexa {

class MiniGameButton : public engine::Component {
public:
    engine::Ref<engine::Text> _txtTitle;
    engine::Ref<engine::Button> _btnMiniGame;
    engine::Ref<engine::Image> _imgIcon;
    engine::Ref<engine::Text> _txtBullet;
    // The lock badge, active while the weapon is locked.
    engine::Ref<engine::GameObject> _lock;
    // The icon's tint while the weapon is locked: dimmed, so it looks locked at a glance, yet
    // light enough that the player sees what the ad would unlock.
    engine::Color _lockedTint = engine::Color(0.8f, 0.8f, 0.8f, 0.6f);
    // The weapon's lock key: the stored unlock and the gift topic.
    std::string KeyLock;
    // The weapon's skins; none when it has none.
    std::optional<std::vector<engine::PictureRef>> LSTOption;
    // The weapon template.
    engine::Ref<engine::GameObject> _prefabs;
    // The weapon's light accessory templates; none when not set.
    std::optional<std::vector<engine::Ref<engine::GameObject>>> _flash;

    bool Reward() const { return reward; }
    // False changes nothing. True locks the button unless the weapon is already unlocked: the badge
    // shows and the button listens for the gift topic named KeyLock (for the rest of the run).
    void Reward(bool value);
    int32_t Bullet() const { return bullet; }
    // Also shows the value in decimal, as rounds ("15 rounds", "1 round").
    void Bullet(int32_t value);
    void Title(const std::string& value);
    void Icon(const engine::PictureRef& value);

    // The tap: names the weapon, plays the click, then a rewarded ad (locked) or the interstitial
    // check (unlocked) before opening it. Ignored unless the home list is the current view.
    void OnClickMiniGame();
    // The gift was earned: unlocks and opens the weapon. The payload is not read.
    void OnKeyLockChange(Base::DesignPattern::ObserverParam* data);
    // Removes the first gift candidate whose lock key is KeyLock, if any.
    void OnRemoveLockConfig();
    // Opens the weapon: counts the opening, switches to the weapon screen and publishes "levelstart"
    // under this row's title. Does nothing once the home list is no longer the current view (a
    // weapon is already opening), so one tap opens one weapon.
    void OnPlay();

protected:
    void Start() override;

private:
    // Stores the unlock and hides the badge.
    void Unlock();
    // The badge shown or hidden, and the icon dimmed or not, together.
    void ShowLocked(bool locked);

    bool reward = false;
    int32_t bullet = 0;
};

}  // namespace Varnexa
