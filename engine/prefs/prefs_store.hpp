#pragma once
// The key-value store behind the player's preferences: string, int and float values by key,
// kept in memory and saved as one file (`prefs.json` in the store's folder) on every write.
//
// A write is durable and atomic before it returns: the whole store is written to a temporary file
// in the same folder, synced, renamed over the store file, and the folder is synced; the file the
// rename replaces is kept as `prefs.json.bak`. A crash at any moment leaves the old or the new
// file, never a mix. A file that cannot be read on opening is never deleted: it is moved aside as
// `prefs.json.corrupt-<n>`, a warning says why, and the store starts from the backup (else empty).
// A write that fails is logged as an error and keeps the value in memory; the in-memory state is
// the truth and the next successful write saves all of it. A write that would make the file larger
// than the 64 MiB the store reads back is refused and undone instead (an error says so).
//
// In a browser page the store lives on the page's thread, which draws the game's frames and must
// not wait for the browser's storage: a write returns once the page's file system holds it and
// its commit to the browser's storage (IndexedDB) is under way, and the page acknowledges the
// commit with a `stored` trace event once that storage holds it (web/browser_storage.hpp). A tab
// killed after the acknowledgement keeps the write; one killed before keeps the store as it was
// at an earlier commit, never a mix.
//
// File form (keys sorted by byte value, one value per line):
//   {"version":1,"values":{
//   "music":{"t":"float","v":0.5},
//   "name":{"t":"string","v":"Ada"},
//   "unlocked":{"t":"int","v":3}
//   }}
// Non-finite floats are stored as the strings "nan", "inf" and "-inf".
//
// Every Set or Delete call emits a `prefs` trace event with `key` and `value` (the value's own
// JSON type; null plus `deleted: true` for a delete, one event per key for DeleteAll).
//
// Not thread-safe: one store belongs to one thread (the main thread in the game).
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/prefs/durable_file.hpp"

namespace engine {

class PrefsStore {
public:
    // Opens (or starts) the store in `folder`, creating the folder when missing. Never throws for
    // a bad or missing file: see the header comment for what happens to one that cannot be read.
    // `fs` (not owned) replaces the POSIX calls; null uses PrefsFileSystem::Default().
    explicit PrefsStore(std::filesystem::path folder, PrefsFileSystem* fs = nullptr);
    // A store that lives in memory only: writes succeed and persist nothing.
    static PrefsStore MemoryOnly();

    // Tries once more to save unsaved changes (logging on failure).
    ~PrefsStore();
    PrefsStore(PrefsStore&&) noexcept;
    PrefsStore& operator=(PrefsStore&&) noexcept;
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // The stored value, or `def` when the key is missing or holds another type.
    std::string GetString(std::string_view key, std::string_view def = "") const;
    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0) const;
    // True when the key holds a value of any type.
    bool HasKey(std::string_view key) const;

    // Each write replaces the key's value (of any type) and saves the whole store. Returns true
    // when the store on disk holds the change (always, for a memory-only store). False when the
    // save failed (an error is logged; the value is kept in memory and saved by the next
    // successful write) or when a key or string is not valid UTF-8 (an error is logged and the
    // value is not stored). False too when the store with the change would be larger than the
    // 64 MiB it reads back: the write is refused with an error, and the key keeps its old value
    // in memory and on disk. Setting the value a key already holds saves nothing new.
    bool SetString(std::string_view key, std::string_view value);
    bool SetInt(std::string_view key, int32_t value);
    bool SetFloat(std::string_view key, float value);
    // Removes the key (nothing to do when it is missing); saves like a Set.
    bool DeleteKey(std::string_view key);
    // Removes every key; saves like a Set (nothing to save when already empty).
    bool DeleteAll();

    // Saves the whole store now: true when the file on disk holds the in-memory state.
    bool Save();
    // True when the in-memory state holds changes the file does not (a save failed).
    bool Dirty() const { return dirty_; }
    // The last chance, for the owner closing the store: saves unsaved changes once more (logging
    // on failure) and returns true when the file on disk holds everything. What is still unsaved
    // is then given up, so the destructor does not try (and log) again.
    bool Close();
    // False for a memory-only store.
    bool Persistent() const { return file_.Persistent(); }
    // The store file, its backup and its folder (empty paths for a memory-only store).
    const std::filesystem::path& Folder() const { return file_.Folder(); }
    std::filesystem::path FilePath() const { return file_.FilePath(); }
    std::filesystem::path BackupPath() const { return file_.BackupPath(); }
    // The number of keys held.
    size_t Size() const { return values_.size(); }

    // Appends the file form of the whole store to `out`.
    void Serialize(std::string& out) const;

private:
    using Value = std::variant<std::string, int32_t, float>;
    using Values = std::map<std::string, Value, std::less<>>;

    PrefsStore() = default;
    // Reads the file form into `out`; on failure says what is wrong in `reason`.
    static bool Parse(const std::string& text, Values& out, std::string& reason);
    bool Put(std::string_view key, Value value);
    bool Commit(bool changed);

    // The file on disk and its crash-safe writes; a default one (no folder) for a memory-only store.
    DurableFile file_{{}, "prefs.json", "prefs", ""};
    Values values_;
    // The bytes being written; swapped with the file's previous bytes after each save so a warm
    // save reuses both buffers.
    std::string buffer_;
    bool dirty_ = false;
    // The last save was refused because the store would outgrow what it reads back.
    bool refused_ = false;
};

}  // namespace engine
