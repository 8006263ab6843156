// Remote-config bodies, as fetched and as stored: any bytes are values or a reason, never a
// throw, and the stored form of what was read reads back as the same values.
#include "fuzz/fuzz_support.hpp"
#include "sdk/analytics/remote_config_body.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    sdk::RemoteConfigValues values{{"untouched", "x"}};
    std::string reason;
    if (!sdk::ParseRemoteConfigBody(body, values, reason)) {
        FUZZ_CHECK(!reason.empty());
        FUZZ_CHECK(values.size() == 1 && values.begin()->first == "untouched");  // left as it was
        return 0;
    }
    std::string stored = sdk::RemoteConfigBodyText(values);
    sdk::RemoteConfigValues again;
    FUZZ_CHECK(sdk::ParseRemoteConfigBody(stored, again, reason));
    FUZZ_CHECK(again == values);
    return 0;
}
