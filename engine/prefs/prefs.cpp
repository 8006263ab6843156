/*
 * Hands out the store in use, building the memory-only fallback on first need.
 */
#include "engine/prefs/prefs.hpp"

namespace engine {

PrefsStore& Prefs::Store() {
    if (store_) return *store_;
    static PrefsStore memory = PrefsStore::MemoryOnly();
    return memory;
}

}  // namespace engine
