#pragma once
// The reader of a remote-config body: a plain function over bytes.
#include <map>
#include <string>
#include <string_view>

namespace sdk {

using RemoteConfigValues = std::map<std::string, std::string, std::less<>>;

// Reads a body that must be one JSON object whose values are all text:
//   {"banner_type":"admob","greeting":"hello"}
// True with the values in `out`; false with why in `reason` (and `out` untouched) for anything
// else: not JSON, not an object, a value that is not text. Never throws.
bool ParseRemoteConfigBody(std::string_view body, RemoteConfigValues& out, std::string& reason);

// The body form of `values` (the form the data folder keeps), one JSON object.
std::string RemoteConfigBodyText(const RemoteConfigValues& values);

}  // namespace sdk
