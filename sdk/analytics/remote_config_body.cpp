/*
 * Turns a flat JSON object of strings into a sorted map and back, keeping nothing between calls.
 */
#include "sdk/analytics/remote_config_body.hpp"

#include <nlohmann/json.hpp>

namespace sdk {

bool ParseRemoteConfigBody(std::string_view body, RemoteConfigValues& out, std::string& reason) {
    nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) {
        reason = "the body is not JSON";
        return false;
    }
    if (!json.is_object()) {
        reason = "the body is not a JSON object";
        return false;
    }
    // Gathered in a local map so that a bad entry after good ones leaves `out` alone:
    // {"a":"1","b":2} fails at b with a already read.
    RemoteConfigValues values;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) {
            reason = "the value of \"" + key + "\" is not text";
            return false;
        }
        values[key] = value.get<std::string>();
    }
    out = std::move(values);
    return true;
}

std::string RemoteConfigBodyText(const RemoteConfigValues& values) {
    // Keeps insertion order, here the map's key order. dump() throws on text that is not valid
    // UTF-8.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) json[key] = value;
    return json.dump() + "\n";
}

}  // namespace sdk
