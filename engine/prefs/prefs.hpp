#pragma once
// The game's preferences: static access to one PrefsStore, so game code reads and writes settings
// without passing a store around. The app points it at its persistent store at start-up; until
// then (and in unit tests of other parts) it uses a process-wide memory-only store.
// Main thread only, like the store itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/use_scope.hpp"
#include "engine/prefs/prefs_store.hpp"

namespace engine {

class Prefs {
public:
    // Makes `store` (not owned; it must outlive the scope) the store behind the facade until the
    // returned scope ends, then the one before; null is the memory-only store.
    static UseScope<PrefsStore> Use(PrefsStore* store) { return {store_, store}; }
    // The store in use: the one given to Use, else the process-wide memory-only store.
    static PrefsStore& Store();

    // Forward to the store in use; see PrefsStore for each contract.
    static std::string GetString(std::string_view key, std::string_view def = "") {
        return Store().GetString(key, def);
    }
    static bool SetString(std::string_view key, std::string_view value) {
        return Store().SetString(key, value);
    }
    static int32_t GetInt(std::string_view key, int32_t def = 0) { return Store().GetInt(key, def); }
    static bool SetInt(std::string_view key, int32_t value) { return Store().SetInt(key, value); }
    static float GetFloat(std::string_view key, float def = 0) { return Store().GetFloat(key, def); }
    static bool SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static bool DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
    static bool DeleteAll() { return Store().DeleteAll(); }

private:
    static inline PrefsStore* store_ = nullptr;
};

}  // namespace engine
