// The command line: any list of arguments (the input split at NUL bytes) is parsed into options or
// refused with an OptionError; what parses holds only values in their stated ranges.
#include <string>
#include <vector>

#include "app/options.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    app::Options options;
    try {
        options = app::ParseOptions(args);
    } catch (const app::OptionError&) {
        return 0;
    }
    FUZZ_CHECK(options.screenWidth > 0 && options.screenWidth <= 16384);
    FUZZ_CHECK(options.screenHeight > 0 && options.screenHeight <= 16384);
    FUZZ_CHECK(options.windowWidth > 0 && options.windowHeight > 0);
    if (options.localTime) {
        const engine::LocalDateTime& t = *options.localTime;
        static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        FUZZ_CHECK(t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12);
        FUZZ_CHECK(t.day >= 1 && t.day <= kDays[t.month - 1]);
        FUZZ_CHECK(t.month != 2 || t.day < 29 ||
                   (t.year % 4 == 0 && (t.year % 100 != 0 || t.year % 400 == 0)));
        FUZZ_CHECK(t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60);
    }
    return 0;
}
