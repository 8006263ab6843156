/*
 * Fills the home list with one button per weapon record and now and then offers a locked weapon as
 * a gift. Start calls OnInit, which loads and checks each record's template before it copies the
 * button template into the list and fills the copy. On_Setup leaves the list alone: it counts
 * showings and draws from the config's `_recordsLockGun`. Buttons and gifts both take their key
 * from LockKey, so they name the same lock.
 */
#include "game/view/start_view.hpp"

#include <stdexcept>
#include <string>

#include "engine/core/random.hpp"
#include "engine/core/templates.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/layout.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "game/dialog/base/dialog_manager.hpp"
#include "game/dialog/dialog_gift_weapon.hpp"
#include "game/gameplay/gun_weapon.hpp"
#include "game/gameplay/weapon.hpp"
#include "game/sound/sound_mgr.hpp"
#include "game/tables/config_mgr.hpp"
#include "game/view/mini_game_button.hpp"

namespace Varnexa {

namespace {
// The last segment of a template path ("Weapons/viper9" gives "viper9"): names a row so that
// scripts can find it.
std::string Slug(const std::string& path) {
    // Accepts either kind of slash; a path without one is returned whole.
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void StartView::Start() {
    OnInit();
    if (_btnSetting) {
        _btnSetting->onClick.AddListener([] {
            if (SoundMgr* sound = SoundMgr::Instance()) sound->OnPlayClickSound();
            if (DialogManager* dialogs = DialogManager::Instance())
                dialogs->ShowDialog(DialogIndex::DialogSetting);
        });
    }
}

// Needs the weapon table loaded and both list references set, and throws otherwise. It adds to the
// list without clearing it, so a second call would list the weapons twice.
void StartView::OnInit() {
    ConfigMgr* config = ConfigMgr::Instance();
    const ConfigMiniGame* table = config ? config->_ConfigMiniGame() : nullptr;
    if (!table)
        throw std::logic_error("StartView: the weapon list is built before the weapon table has loaded");
    if (!_prefabsButtonGame || !_parentButtonGame) {
        throw std::logic_error("StartView: the button template or the list's content is not set");
    }
    engine::World& world = gameObject().world();
    for (const ConfigMiniGameRecord& record : table->GetAllRecord()) {
        // Put together before the checks, so that either error below can say which record is at
        // fault.
        std::string where = "weapon " + std::to_string(record.Id()) + " \"" + record.Title() +
                            "\" (template '" + record.Prefab().Path() + "')";
        engine::Ref<engine::GameObject> prefab = engine::Templates::Load(record.Prefab().Path());
        if (!prefab) throw std::runtime_error("StartView: " + where + ": no such template");
        Weapon* weapon = prefab->GetComponent<Weapon>();
        if (!weapon) throw std::runtime_error("StartView: " + where + ": its root has no Weapon component");

        // The copy is made only after the weapon template has passed its checks, so a bad record
        // adds no empty row.
        engine::GameObject& copy = world.Instantiate(*_prefabsButtonGame, _parentButtonGame.Get());
        copy.SetName(Slug(record.Prefab().Path()));
        MiniGameButton* button = copy.GetComponent<MiniGameButton>();
        if (!button) throw std::logic_error("StartView: the button template has no MiniGameButton");
        button->KeyLock = LockKey(record);
        // Both must hold: with ads off, even a record marked for a reward asks for none.
        button->Reward(GameSettingMgr::_IsShowAds() && record.IsLockWithReward());
        button->Icon(record.Image());
        button->Title(record.Title());
        button->_prefabs = prefab;
        // The count comes from the Weapon on the template, not from the table.
        button->Bullet(weapon->_NumberAmor);
        // A bomb goes off whole: its one charge is not a magazine of rounds.
        if (!dynamic_cast<GunWeapon*>(weapon) && button->_txtBullet) button->_txtBullet->text = "Explosive";
        // Set only when there are skins, so a weapon without them keeps the button's default.
        if (!record.Skin().empty()) button->LSTOption = record.Skin();
        std::vector<engine::Ref<engine::GameObject>> flash;
        for (const engine::TemplateRef& light : record.Flash())
            flash.push_back(engine::Templates::Load(light.Path()));
        // Stored even when empty, unlike the skins. PlayView::On_Setup hides the accessory panel
        // for an empty list as it does for none.
        button->_flash = std::move(flash);
    }
    // The fitter recomputes the list's height when it is enabled again.
    if (auto* fitter = _parentButtonGame->GetComponent<engine::ContentSizeFitter>()) {
        fitter->SetEnabled(false);
        fitter->SetEnabled(true);
    }
}

void StartView::On_Setup(std::shared_ptr<ParamView>) {
    ++numberShow;
    // The count has already gone up: showing 2 is too early, 3 is odd, and 4 is the first to pass
    // both tests.
    if (numberShow < 3 || numberShow % 2 != 0) return;
    ConfigMgr* config = ConfigMgr::Instance();
    // An empty list must stop here, as there would be no valid index to draw.
    if (!config || config->_recordsLockGun.empty()) return;
    int count = static_cast<int>(config->_recordsLockGun.size());
    // Used directly as an index, so it has to lie between 0 and count - 1.
    int i = engine::Random::Range(0, count);
    const ConfigMiniGameRecord& offered = *config->_recordsLockGun[static_cast<size_t>(i)];
    auto param = std::make_shared<DialogGiftWeaponParam>();
    param->keyLock = LockKey(offered);
    param->nameGun = offered.Title();
    param->iconGun = offered.Image();
    // The position within `_recordsLockGun`, not the record's Id.
    param->index = i;
    if (DialogManager* dialogs = DialogManager::Instance())
        dialogs->ShowDialog(DialogIndex::DialogGiftWeapon, param);
}

}  // namespace Varnexa
