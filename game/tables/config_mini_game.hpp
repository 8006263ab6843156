#pragma once
// The weapon table: one record per weapon the user can pick, keyed by its number.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/reflect.hpp"
#include "game/tables/zo_data_table.hpp"

namespace Varnexa {

// One weapon. The first three fields come from the table text; the asset references are set by
// the authoring tool from the table's companion references file.
class ConfigMiniGameRecord {
public:
    int32_t Id() const { return id; }
    const std::string& Title() const { return title; }
    bool IsLockWithReward() const { return isLockWithReward; }
    // The weapon's icon.
    const engine::PictureRef& Image() const { return image; }
    // The weapon's template; its root carries a Weapon component.
    const engine::TemplateRef& Prefab() const { return _prefab; }
    // Alternative skin pictures (may be empty).
    const std::vector<engine::PictureRef>& Skin() const { return skin; }
    // Light accessory templates (may be empty).
    const std::vector<engine::TemplateRef>& Flash() const { return flash; }

    // Declaration order is the import's column order.
    static constexpr auto Fields() {
        return std::tuple{engine::Field("id", &ConfigMiniGameRecord::id),
                          engine::Field("title", &ConfigMiniGameRecord::title),
                          engine::Field("isLockWithReward", &ConfigMiniGameRecord::isLockWithReward),
                          engine::Field("image", &ConfigMiniGameRecord::image),
                          engine::Field("_prefab", &ConfigMiniGameRecord::_prefab),
                          engine::Field("skin", &ConfigMiniGameRecord::skin),
                          engine::Field("flash", &ConfigMiniGameRecord::flash)};
    }

private:
    int32_t id = 0;
    std::string title;
    bool isLockWithReward = false;
    engine::PictureRef image;
    engine::TemplateRef _prefab;
    std::vector<engine::PictureRef> skin;
    std::vector<engine::TemplateRef> flash;
};

// The lock key of a weapon: its id in decimal ("-" for negatives, no separators or leading zeros),
// "_", its title unchanged. 12 and "Rifle" give "12_Rifle".
std::string LockKey(const ConfigMiniGameRecord& record);

// The weapon table, stored sorted by ascending id.
class ConfigMiniGame : public ZoDataTable<ConfigMiniGameRecord> {
public:
    // The key: the field "id".
    void AddKeySearch() override;
};

}  // namespace Varnexa
