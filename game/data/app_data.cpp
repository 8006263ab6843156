#include "game/data/app_data.hpp"

#include <type_traits>
#include <utility>

#include "game/data/setting_table.hpp"

namespace Varnexa {

namespace {

// True when `row` names its member as the record's Fields() does and its path is `parent`/name
// (just the name at the root): the table and the stored document cannot drift apart.
template <typename Record, typename T>
constexpr bool Describes(const TreeSetting<Record, T>& row, std::string_view parent) {
    std::string_view path = row.path;
    bool pathFits = parent.empty()
                        ? path == row.name
                        : path.size() == parent.size() + 1 + row.name.size() && path.starts_with(parent) &&
                              path[parent.size()] == '/' && path.ends_with(row.name);
    bool named = false;
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    if constexpr (std::is_same_v<typename std::decay_t<decltype(field)>::ValueType, T>) {
                        if (field.member == row.member) named = field.name == row.name;
                    }
                }(),
                ...);
        },
        Record::Fields());
    return pathFits && named;
}

// Every row of the settings record, one per field and in the fields' order.
constexpr bool CoversTheSettingsRecordInOrder() {
    constexpr auto fields = AppSetting::Fields();
    constexpr auto rows = SettingTable::kAppSetting;
    if constexpr (std::tuple_size_v<decltype(fields)> != std::tuple_size_v<decltype(rows)>) {
        return false;
    } else {
        return [&]<size_t... I>(std::index_sequence<I...>) {
            return ((std::get<I>(fields).name == std::get<I>(rows).name &&
                     Describes(std::get<I>(rows), DataPath::AppSetting)) &&
                    ...);
        }
        (std::make_index_sequence<std::tuple_size_v<decltype(rows)>>{});
    }
}

static_assert(CoversTheSettingsRecordInOrder(), "SettingTable::kAppSetting must match AppSetting::Fields()");
static_assert(Describes(SettingTable::NotiDefault, ""), "SettingTable::NotiDefault must name its member");

}  // namespace

AppSetting AppSetting::Defaults() {
    AppSetting setting;
    std::apply([&](const auto&... row) { ((setting.*row.member = row.defaultValue), ...); },
               SettingTable::kAppSetting);
    return setting;
}

AppData AppData::Defaults() {
    AppData data;
    data.appSetting = AppSetting::Defaults();
    data.*SettingTable::NotiDefault.member = SettingTable::NotiDefault.defaultValue;
    data.timeplay = std::string();
    data.activeGun = std::vector<std::string>();
    return data;
}

}  // namespace Varnexa
