// Opening the preferences store on any bytes as its file (and, after a 0x00 0xff separator, as its
// backup): a file it cannot read is moved aside and never half-loaded, and what it loads saves and
// loads back unchanged.
#include <string>

#include "engine/prefs/prefs_store.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto [file, backup] = fuzz::SplitAt(input, std::string_view("\0\xff", 2));
    std::filesystem::path folder = fuzz::FreshFolder("prefs");
    fuzz::WriteFile(folder / "prefs.json", file);
    if (!backup.empty()) fuzz::WriteFile(folder / "prefs.json.bak", backup);

    std::string first;
    {
        engine::LogCapture quiet;
        engine::PrefsStore store(folder);
        store.Serialize(first);
        // Whatever it holds now is what the file holds, after one save at most.
        FUZZ_CHECK(store.Save());
    }
    engine::LogCapture capture;
    engine::PrefsStore again(folder);
    std::string second;
    again.Serialize(second);
    FUZZ_CHECK(second == first);
    FUZZ_CHECK(capture.Lines().empty());  // the file it wrote reads back without a word
    return 0;
}
