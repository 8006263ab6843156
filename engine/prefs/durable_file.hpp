#pragma once
// One file in one folder that is replaced whole and survives crashes: the write path of the
// preferences store, shared by every store of the engine that keeps its state in the data folder.
//
// Save is durable and atomic before it returns: the bytes are written to `<name>.tmp` in the same
// folder, synced, renamed over `<name>`, and the folder is synced; the file the rename replaces is
// kept as `<name>.bak`. A crash at any moment leaves the old or the new file, never a mix.
// Load reads only a regular file of at most kMaxBytes (never waiting on a FIFO or reading a device
// without end). It never deletes a file it cannot read: it moves it aside as `<name>.corrupt-<n>`,
// says why in one warning, and starts from the backup (else from nothing). Failures are logged, prefixed with
// the owner's tag ("prefs: ..."), and reported by the return value; nothing here throws.
//
// In a browser page the folder sync is the commit to the browser's storage (web/browser_storage.hpp):
// from a worker thread Save returns once the browser's storage holds the file; from the page's own
// thread, which must not wait, it returns once the commit is under way and the page acknowledges
// the commit when the browser's storage holds it.
//
// Not thread-safe: one file belongs to one thread.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/log.hpp"

namespace engine {

class PrefsFileSystem;

class DurableFile {
public:
    // The largest file Load reads and Save writes: anything larger is not one of ours.
    static constexpr size_t kMaxBytes = size_t{64} << 20;

    // Reads the bytes of one candidate file; returns false with `reason` saying what is wrong. On
    // true the caller has taken the content (Load offers the file, then, failing that, the backup).
    using Reader = std::function<bool(const std::string& bytes, std::string& reason)>;

    // The file `name` in `folder`; `tag` starts every log line, and `unsaved` ends each line about
    // a failed save, saying what becomes of the change. `fs` (not owned) replaces the POSIX calls;
    // null uses PrefsFileSystem::Default(). An empty folder is a file that lives nowhere: Load finds
    // nothing and Save succeeds without writing.
    DurableFile(std::filesystem::path folder, std::string name, std::string tag, std::string unsaved,
                PrefsFileSystem* fs = nullptr);
    DurableFile(DurableFile&&) noexcept;
    DurableFile& operator=(DurableFile&&) noexcept;
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;
    ~DurableFile();

    // Creates the folder when missing and hands the file (or, when it is missing or unreadable,
    // its backup) to `read`. Returns false when nothing was taken. A backup taken is written back
    // as the file, so the next load reads it directly.
    bool Load(const Reader& read);
    // Replaces the file with `bytes`; true when the file on disk holds them. On success `bytes`
    // is swapped with the previous content, so a caller reusing it as a buffer allocates nothing.
    // More than kMaxBytes is refused (Load could not read it back). A stale temporary left by an
    // earlier run is removed, or moved aside as `<name>.tmp.stale-<n>` when it cannot be (a folder).
    bool Save(std::string& bytes);

    // No `<name>.bak`: Save keeps none and Load never falls back to one. For a file whose older
    // content must not come back (an event queue, whose sequence numbers only grow).
    void KeepNoBackup() { keepBackup_ = false; }
    // Where this file's log lines go instead of the engine's log (a file kept from a worker thread
    // hands them to the main thread).
    void SetLog(std::function<void(LogLevel, const std::string&)> log) { log_ = std::move(log); }

    bool Persistent() const { return !folder_.empty(); }
    const std::filesystem::path& Folder() const { return folder_; }
    // The file and its backup (empty paths when not persistent).
    std::filesystem::path FilePath() const;
    std::filesystem::path BackupPath() const;

private:
    struct Loaded;
    Loaded ReadFile(int dir, const char* name, const Reader& read) const;
    bool MoveAside(int dir, const char* name, const char* suffix, std::string& movedTo);
    bool ClearStale(int dir, const char* name, std::string& failure);
    bool SaveTo(int dir, std::string& bytes);
    bool WriteFile(int dir, const char* name, const std::string& bytes, std::string& failure);
    void KeepBackup(int dir);
    std::string FailureText(std::string_view what, std::string_view name, int error) const;
    std::string Quoted(const std::filesystem::path& path) const;
    void Say(LogLevel level, const std::string& text) const;

    std::filesystem::path folder_;
    std::string name_, temp_, backup_, backupTemp_;
    std::string tag_;
    std::string unsaved_;
    PrefsFileSystem* fs_ = nullptr;
    // The bytes of the file on disk, for a backup where links are unsupported.
    std::string saved_;
    // The file on disk is one this owner read or wrote (so it is worth keeping as backup).
    bool fileGood_ = false;
    // An unreadable file could not be moved aside; saving would overwrite it.
    bool asidePending_ = false;
    bool keepBackup_ = true;
    std::function<void(LogLevel, const std::string&)> log_;
};

// Reads a stored file's text as a JSON object for a Reader: false with `reason` saying why when the
// text is empty, not JSON, or not an object at the top level.
bool ParseStoredObject(const std::string& text, nlohmann::json& doc, std::string& reason);

}  // namespace engine
