// Sequences of preferences writes with I/O failures injected at any step, checked against an
// in-memory model: the store always holds every value set (bar the ones it refuses), a write it
// reports as saved is on disk, and on reopening the disk holds a state the store really had, never
// a mix, with nothing to warn about.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/utf8.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "fuzz/fuzz_support.hpp"
#include "tests/engine/prefs/prefs_test_support.hpp"

namespace {

using Value = std::variant<std::string, int32_t, float>;
using State = std::map<std::string, Value>;
using Faulty = engine::prefs_test::FaultyFileSystem;

const char* const kKeys[] = {"a", "b", "sound", "DataPlayer", "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87", "bad\xff"};
const int kErrors[] = {EIO, ENOSPC, EACCES, EROFS, EDQUOT, EPERM, EXDEV, EBUSY};
constexpr int kOps = 10;  // FaultyFileSystem::Op values

// Reads the input a byte at a time; zeros once it is used up.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool Done() const { return at >= size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint32_t Word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w = w << 8 | Byte();
        return w;
    }
};

bool Holds(const engine::PrefsStore& store, const std::string& key, const Value& value) {
    if (const auto* s = std::get_if<std::string>(&value)) {
        return store.GetString(key, "\x01") == *s && store.GetString(key, "\x02") == *s;
    }
    if (const auto* i = std::get_if<int32_t>(&value))
        return store.GetInt(key, 0) == *i && store.GetInt(key, 1) == *i;
    float f = std::get<float>(value);
    // Any NaN is stored as "nan" and reads back as the quiet NaN: its sign and payload are not kept.
    if (std::isnan(f)) return std::isnan(store.GetFloat(key, 0.0f)) && std::isnan(store.GetFloat(key, 1.0f));
    return std::bit_cast<uint32_t>(store.GetFloat(key, 0.0f)) == std::bit_cast<uint32_t>(f) &&
           std::bit_cast<uint32_t>(store.GetFloat(key, 1.0f)) == std::bit_cast<uint32_t>(f);
}

bool Same(const engine::PrefsStore& store, const State& state) {
    if (store.Size() != state.size()) return false;
    return std::all_of(state.begin(), state.end(),
                       [&](const auto& e) { return Holds(store, e.first, e.second); });
}

struct Run {
    std::filesystem::path folder = fuzz::FreshFolder("prefs-ops");
    Faulty faulty;
    std::vector<std::pair<Faulty::Op, int>> faults;
    std::unique_ptr<engine::PrefsStore> store;
    State memory;                 // what the store must hold
    std::vector<State> possible;  // what the disk may hold: the last saved state, then later tries

    void Open() {
        faulty.Heal();
        store = std::make_unique<engine::PrefsStore>(folder, &faulty);
        for (auto [op, error] : faults) faulty.Fail(op, error);
    }
    // A write's outcome: the store holds `memory`; on success the disk does too.
    void After(bool saved) {
        FUZZ_CHECK(Same(*store, memory));
        if (saved) possible.clear();
        possible.push_back(memory);
    }
    void Reopen() {
        store.reset();  // its last try to save what is unsaved may land
        possible.push_back(memory);
        {
            engine::LogCapture capture;
            engine::PrefsStore check(folder);
            FUZZ_CHECK(capture.Lines().empty());
            auto match = std::find_if(possible.begin(), possible.end(),
                                      [&](const State& s) { return Same(check, s); });
            FUZZ_CHECK(match != possible.end());
            memory = *match;
        }
        possible = {memory};
        Open();
        FUZZ_CHECK(Same(*store, memory));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 400) return 0;  // long sequences add time, not paths
    engine::LogCapture quiet;
    Run run;
    run.Open();
    run.possible = {run.memory};
    Reader in{data, size};
    while (!in.Done()) {
        uint8_t op = in.Byte();
        std::string key = kKeys[in.Byte() % std::size(kKeys)];
        bool keyOk = engine::InvalidUtf8At(key) == std::string::npos;
        switch (op % 9) {
            case 0: {
                auto v = static_cast<int32_t>(in.Word());
                bool saved = run.store->SetInt(key, v);
                if (keyOk) run.memory[key] = v;
                run.After(saved);
                break;
            }
            case 1: {
                std::string v;
                for (int n = in.Byte() % 24; n > 0; --n) v += static_cast<char>(in.Byte());
                bool saved = run.store->SetString(key, v);
                if (keyOk && engine::InvalidUtf8At(v) == std::string::npos) run.memory[key] = v;
                run.After(saved);
                break;
            }
            case 2: {
                float v = std::bit_cast<float>(in.Word());
                bool saved = run.store->SetFloat(key, v);
                if (keyOk) run.memory[key] = v;
                run.After(saved);
                break;
            }
            case 3: {
                bool saved = run.store->DeleteKey(key);
                if (keyOk) run.memory.erase(key);
                run.After(saved);
                break;
            }
            case 4:
                run.memory.clear();
                run.After(run.store->DeleteAll());
                break;
            case 5: {
                auto fault = static_cast<Faulty::Op>(in.Byte() % kOps);
                int error = kErrors[in.Byte() % std::size(kErrors)];
                run.faults.emplace_back(fault, error);
                run.faulty.Fail(fault, error);
                break;
            }
            case 6:
                run.faults.clear();
                run.faulty.Heal();
                run.After(run.store->Save());
                break;
            case 7:
                run.Reopen();
                break;
            default: {
                // A stale temporary of another kind, as a crashed or meddling run may leave one.
                const char* stale = in.Byte() % 2 ? "prefs.json.tmp" : "prefs.json.bak.tmp";
                std::error_code ignored;
                std::filesystem::create_directories(run.folder / stale / "inside", ignored);
                break;
            }
        }
    }
    run.faults.clear();
    run.faulty.Heal();
    run.Reopen();
    return 0;
}
