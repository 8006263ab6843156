/*
 * Builds the text of a weapon's lock key and makes "id" the field the table is sorted and searched
 * by.
 */
#include "game/tables/config_mini_game.hpp"

#include <memory>

namespace Varnexa {

std::string LockKey(const ConfigMiniGameRecord& record) {
    return std::to_string(record.Id()) + "_" + record.Title();
}

void ConfigMiniGame::AddKeySearch() {
    recordCompare = std::make_unique<ConfigCompareKey<ConfigMiniGameRecord>>("id");
}

}  // namespace Varnexa
