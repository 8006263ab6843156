// The stored data tree: any text as the stored "DataPlayer" document (and, after a 0x00 0xff
// separator, as the "timeplay" histogram text). Loading never throws and keeps unreadable text
// aside; the tree's own document reads back as the same tree.
#include <nlohmann/json.hpp>

#include "engine/prefs/prefs.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/data/data_base_model.hpp"
#include "game/data/data_path.hpp"
#include "game/data/time_play_histogram.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Scratch();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto [document, timeplay] = fuzz::SplitAt(input, std::string_view("\0\xff", 2));

    engine::PrefsStore store = engine::PrefsStore::MemoryOnly();
    auto storeInUse = engine::Prefs::Use(&store);
    engine::LogCapture quiet;
    bool stored = store.SetString(Varnexa::DataPath::DataKey, document);
    Varnexa::DataBaseModel model;
    model.CreateData(nullptr);
    FUZZ_CHECK(model.appData() != nullptr);
    std::string first = model.Document();
    // Text that was there and is not the tree's own form of it is kept aside, never lost.
    if (stored && !document.empty() && store.GetString(Varnexa::DataPath::UnreadableKey) != document) {
        FUZZ_CHECK(nlohmann::ordered_json::parse(document, nullptr, false).is_object());
    }

    // Loading what is stored now (the text as it was, or the tree written over it) and loading the
    // tree's own document both give the same tree.
    Varnexa::DataBaseModel again;
    again.CreateData(nullptr);
    FUZZ_CHECK(again.Document() == first);
    store.SetString(Varnexa::DataPath::DataKey, first);
    Varnexa::DataBaseModel fromDocument;
    fromDocument.CreateData(nullptr);
    FUZZ_CHECK(fromDocument.Document() == first);

    Varnexa::TimePlayHistogram histogram = Varnexa::TimePlayHistogram::Parse(timeplay);
    FUZZ_CHECK(Varnexa::TimePlayHistogram::Parse(histogram.ToText()) == histogram);
    return 0;
}
