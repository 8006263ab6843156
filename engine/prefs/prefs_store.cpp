#include "engine/prefs/prefs_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/utf8.hpp"
#include "engine/prefs/prefs_file_system.hpp"
#include "engine/trace/trace.hpp"

namespace engine {
namespace {

constexpr const char* kFile = "prefs.json";
constexpr const char* kTemp = "prefs.json.tmp";
constexpr const char* kBackup = "prefs.json.bak";
constexpr const char* kBackupTemp = "prefs.json.bak.tmp";
constexpr int kVersion = 1;
// A store file larger than this is not a preferences file; refuse it rather than exhaust memory.
constexpr off_t kMaxFileSize = off_t{64} << 20;

std::string Quoted(const std::filesystem::path& path) {
    std::string out;
    out.reserve(path.native().size() + 2);
    out += '"';
    out += path.native();
    out += '"';
    return out;
}

// Shows text in a message with bytes that are not printable ASCII as \xNN, so a bad key can be
// named without writing bad bytes to the log.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        }
    }
    return out;
}

// Writes a float through its exact double value so the reader, which parses doubles, gets the
// same float back; always with a '.' or exponent so "-0.0" keeps its sign.
void AppendFloat(std::string& out, float value) {
    if (std::isnan(value)) {
        out += "\"nan\"";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "\"inf\"" : "\"-inf\"";
        return;
    }
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value));
    std::string_view written(text, static_cast<size_t>(result.ptr - text));
    out += written;
    if (written.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void AppendInt(std::string& out, int32_t value) {
    char text[16];
    auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

bool SameValue(const std::variant<std::string, int32_t, float>& a,
               const std::variant<std::string, int32_t, float>& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a)) {
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    return a == b;
}

}  // namespace

struct PrefsStore::Loaded {
    enum class Status { Missing, Ok, Bad } status = Status::Missing;
    Values values;
    std::string bytes;
    std::string reason;
};

// Strict: anything the writer would not produce makes the whole file unreadable, so a damaged
// file is never half-loaded and then overwritten.
bool PrefsStore::Parse(const std::string& text, Values& out, std::string& reason) {
    if (text.empty()) {
        reason = "the file is empty";
        return false;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        std::string_view what = e.what();
        if (size_t cut = what.find("] "); cut != std::string_view::npos) what.remove_prefix(cut + 2);
        reason = "not valid JSON: " + std::string(what);
        return false;
    }
    if (!doc.is_object()) {
        reason = "the top level is not an object";
        return false;
    }
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) {
        reason = "\"version\" is missing or not an integer";
        return false;
    }
    if (version->get<int64_t>() != kVersion) {
        reason = "unsupported version " + version->dump();
        return false;
    }
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) {
        reason = "\"values\" is missing or not an object";
        return false;
    }
    for (auto& [key, entry] : values->items()) {
        std::string where = "value \"" + Printable(key) + "\": ";
        if (!entry.is_object()) {
            reason = where + "not an object";
            return false;
        }
        auto type = entry.find("t");
        auto v = entry.find("v");
        if (type == entry.end() || !type->is_string() || v == entry.end() || entry.size() != 2) {
            reason = where + "expected exactly the fields \"t\" (a string) and \"v\"";
            return false;
        }
        const auto& t = type->get_ref<const std::string&>();
        if (t == "string") {
            if (!v->is_string()) {
                reason = where + "type string but \"v\" is " + v->type_name();
                return false;
            }
            out.emplace(key, v->get<std::string>());
        } else if (t == "int") {
            bool inRange = v->is_number_unsigned()  ? v->get<uint64_t>() <= INT32_MAX
                           : v->is_number_integer() ? v->get<int64_t>() >= INT32_MIN
                                                    : false;
            if (!v->is_number_integer() || !inRange) {
                reason = where + "type int but \"v\" is " +
                         (v->is_number_integer() ? "out of the int32 range" : std::string(v->type_name()));
                return false;
            }
            out.emplace(key, static_cast<int32_t>(v->get<int64_t>()));
        } else if (t == "float") {
            float f = 0;
            if (v->is_number()) {
                double d = v->get<double>();
                if (!(std::fabs(d) <= std::numeric_limits<float>::max())) {
                    reason = where + "type float but \"v\" is out of the float range";
                    return false;
                }
                f = static_cast<float>(d);
            } else if (v->is_string() && *v == "nan") {
                f = std::numeric_limits<float>::quiet_NaN();
            } else if (v->is_string() && *v == "inf") {
                f = std::numeric_limits<float>::infinity();
            } else if (v->is_string() && *v == "-inf") {
                f = -std::numeric_limits<float>::infinity();
            } else {
                reason = where + "type float but \"v\" is " + v->dump();
                return false;
            }
            out.emplace(key, f);
        } else {
            reason = where + "unknown type \"" + Printable(t) + "\"";
            return false;
        }
    }
    return true;
}

PrefsStore::PrefsStore(std::filesystem::path folder, PrefsFileSystem* fs)
    : folder_(std::move(folder)), fs_(fs ? fs : &PrefsFileSystem::Posix()) {
    if (folder_.empty()) folder_ = ".";
    Open();
}

PrefsStore PrefsStore::MemoryOnly() {
    return PrefsStore();
}

PrefsStore::~PrefsStore() {
    if (dirty_) Save();
}

PrefsStore::PrefsStore(PrefsStore&& other) noexcept
    : folder_(std::move(other.folder_)),
      fs_(other.fs_),
      values_(std::move(other.values_)),
      buffer_(std::move(other.buffer_)),
      saved_(std::move(other.saved_)),
      dirty_(std::exchange(other.dirty_, false)),
      fileGood_(std::exchange(other.fileGood_, false)),
      asidePending_(std::exchange(other.asidePending_, false)) {
    other.folder_.clear();
}

PrefsStore& PrefsStore::operator=(PrefsStore&& other) noexcept {
    if (this == &other) return *this;
    if (dirty_) Save();
    folder_ = std::move(other.folder_);
    other.folder_.clear();
    fs_ = other.fs_;
    values_ = std::move(other.values_);
    buffer_ = std::move(other.buffer_);
    saved_ = std::move(other.saved_);
    dirty_ = std::exchange(other.dirty_, false);
    fileGood_ = std::exchange(other.fileGood_, false);
    asidePending_ = std::exchange(other.asidePending_, false);
    return *this;
}

std::filesystem::path PrefsStore::FilePath() const {
    return Persistent() ? folder_ / kFile : folder_;
}
std::filesystem::path PrefsStore::BackupPath() const {
    return Persistent() ? folder_ / kBackup : folder_;
}

std::string PrefsStore::FailureText(std::string_view what, std::string_view name, int error) const {
    return std::string(what) + " " + Quoted(folder_ / name) + ": " + std::strerror(error);
}

// ---- Reading ----

PrefsStore::Loaded PrefsStore::ReadStoreFile(int dir, const char* name) const {
    Loaded loaded;
    int fd = fs_->Open(dir, name, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        if (errno == ENOENT) return loaded;
        loaded.status = Loaded::Status::Bad;
        loaded.reason = std::string("cannot open it: ") + std::strerror(errno);
        return loaded;
    }
    loaded.status = Loaded::Status::Bad;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxFileSize) {
        loaded.bytes.reserve(static_cast<size_t>(info.st_size));
    }
    char chunk[16384];
    for (;;) {
        ssize_t n = fs_->Read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            loaded.reason = std::string("cannot read it: ") + std::strerror(errno);
            fs_->Close(fd);
            return loaded;
        }
        if (n == 0) break;
        loaded.bytes.append(chunk, static_cast<size_t>(n));
        if (static_cast<off_t>(loaded.bytes.size()) > kMaxFileSize) {
            loaded.reason = "the file is larger than " + std::to_string(kMaxFileSize) + " bytes";
            fs_->Close(fd);
            return loaded;
        }
    }
    fs_->Close(fd);
    if (Parse(loaded.bytes, loaded.values, loaded.reason)) loaded.status = Loaded::Status::Ok;
    return loaded;
}

// Gives the file `name` the first free name `<name>.corrupt-<n>`. A hard link claims the new name
// without ever replacing a file that has it; where links are unsupported, a checked rename does.
// Returns true with `movedTo` the new path (empty when the file had gone), else false with errno set.
bool PrefsStore::MoveAside(int dir, const char* name, std::string& movedTo) {
    movedTo.clear();
    for (int n = 1; n <= 10000; ++n) {
        std::string target = std::string(name) + ".corrupt-" + std::to_string(n);
        if (fs_->Link(dir, name, target.c_str()) == 0) {
            fs_->Unlink(dir, name);
        } else if (errno == EEXIST) {
            continue;
        } else if (errno == ENOENT) {
            return true;
        } else {
            struct stat info {};
            if (::fstatat(dir, target.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) continue;
            if (errno != ENOENT) return false;
            if (fs_->Rename(dir, name, target.c_str()) != 0) return errno == ENOENT;
        }
        fs_->Fsync(dir);
        movedTo = (folder_ / target).string();
        return true;
    }
    errno = EEXIST;
    return false;
}

void PrefsStore::Open() {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) {
        Log::Error("prefs: cannot create the folder " + Quoted(folder_) + ": " + error.message() +
                   "; starting empty");
    }
    int dir = fs_->Open(AT_FDCWD, folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0) {
        if (!error) {
            Log::Error("prefs: cannot open the folder " + Quoted(folder_) + ": " + std::strerror(errno) +
                       "; starting empty");
        }
        // A store file may be there unread; keep it from being overwritten by the first save.
        asidePending_ = true;
        return;
    }

    Loaded main = ReadStoreFile(dir, kFile);
    if (main.status == Loaded::Status::Ok) {
        values_ = std::move(main.values);
        saved_ = std::move(main.bytes);
        fileGood_ = true;
        fs_->Close(dir);
        return;
    }

    std::string message;
    if (main.status == Loaded::Status::Bad) {
        std::string movedTo;
        message = "prefs: the store file " + Quoted(FilePath()) + " cannot be read (" + main.reason + "); ";
        if (MoveAside(dir, kFile, movedTo)) {
            message += "moved it to " + Quoted(movedTo) + "; ";
        } else {
            message += std::string("cannot move it aside (") + std::strerror(errno) +
                       "), so it is left in place and not overwritten; ";
            asidePending_ = true;
        }
    }
    Loaded backup = ReadStoreFile(dir, kBackup);
    if (backup.status == Loaded::Status::Ok) {
        if (main.status == Loaded::Status::Missing) {
            message = "prefs: the store file " + Quoted(FilePath()) + " is missing; ";
        }
        message += "starting from the backup " + Quoted(BackupPath());
        values_ = std::move(backup.values);
    } else if (backup.status == Loaded::Status::Bad) {
        std::string movedTo;
        if (main.status == Loaded::Status::Missing) {
            message = "prefs: the store file " + Quoted(FilePath()) + " is missing; ";
        }
        message += "the backup " + Quoted(BackupPath()) + " cannot be read" +
                   (main.status == Loaded::Status::Bad ? " either" : "") + " (" + backup.reason + ")";
        if (MoveAside(dir, kBackup, movedTo)) message += "; moved it to " + Quoted(movedTo);
        message += "; starting empty";
    } else if (main.status == Loaded::Status::Bad) {
        message += "no backup; starting empty";
    }
    if (!message.empty()) Log::Warning(message);
    // Put the recovered state back in place as the store file, so the next open reads it directly.
    if (backup.status == Loaded::Status::Ok) SaveTo(dir);
    fs_->Close(dir);
}

// ---- Reading values ----

std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    }
    return std::string(def);
}

int32_t PrefsStore::GetInt(std::string_view key, int32_t def) const {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* i = std::get_if<int32_t>(&it->second)) return *i;
    }
    return def;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* f = std::get_if<float>(&it->second)) return *f;
    }
    return def;
}

bool PrefsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// ---- Writing values ----

namespace {
bool CheckUtf8(std::string_view key, std::string_view text, std::string_view what) {
    size_t bad = InvalidUtf8At(text);
    if (bad == std::string_view::npos) return true;
    Log::Error("prefs: not storing key \"" + Printable(key) + "\": the " + std::string(what) +
               " is not valid UTF-8 (at byte " + std::to_string(bad) + ")");
    return false;
}
}  // namespace

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    if (!CheckUtf8(key, key, "key") || !CheckUtf8(key, value, "string value")) return false;
    if (Trace::On()) Trace::Event("prefs").Field("key", key).Field("value", value);
    return Put(key, std::string(value));
}

bool PrefsStore::SetInt(std::string_view key, int32_t value) {
    if (!CheckUtf8(key, key, "key")) return false;
    if (Trace::On()) Trace::Event("prefs").Field("key", key).Field("value", static_cast<int64_t>(value));
    return Put(key, value);
}

bool PrefsStore::SetFloat(std::string_view key, float value) {
    if (!CheckUtf8(key, key, "key")) return false;
    if (Trace::On()) Trace::Event("prefs").Field("key", key).Field("value", value);
    return Put(key, value);
}

bool PrefsStore::DeleteKey(std::string_view key) {
    if (!CheckUtf8(key, key, "key")) return false;
    if (Trace::On()) Trace::Event("prefs").Field("key", key).NullField("value").Field("deleted", true);
    auto it = values_.find(key);
    bool changed = it != values_.end();
    if (changed) values_.erase(it);
    return Commit(changed);
}

bool PrefsStore::DeleteAll() {
    if (Trace::On()) {
        for (const auto& entry : values_) {
            Trace::Event("prefs").Field("key", entry.first).NullField("value").Field("deleted", true);
        }
    }
    bool changed = !values_.empty();
    values_.clear();
    return Commit(changed);
}

bool PrefsStore::Put(std::string_view key, Value value) {
    auto it = values_.find(key);
    bool changed = true;
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (SameValue(it->second, value)) {
        changed = false;
    } else {
        it->second = std::move(value);
    }
    return Commit(changed);
}

bool PrefsStore::Commit(bool changed) {
    // The file already holds this state, so it is durable without writing it again.
    if (!changed && !dirty_) return true;
    return Save();
}

// ---- Saving ----

void PrefsStore::Serialize(std::string& out) const {
    out += "{\"version\":1,\"values\":{";
    bool first = true;
    for (const auto& [key, value] : values_) {
        out += first ? "\n" : ",\n";
        first = false;
        AppendJsonString(out, key);
        switch (value.index()) {
            case 0:
                out += ":{\"t\":\"string\",\"v\":";
                AppendJsonString(out, std::get<0>(value));
                break;
            case 1:
                out += ":{\"t\":\"int\",\"v\":";
                AppendInt(out, std::get<1>(value));
                break;
            default:
                out += ":{\"t\":\"float\",\"v\":";
                AppendFloat(out, std::get<2>(value));
                break;
        }
        out += '}';
    }
    out += values_.empty() ? "}}\n" : "\n}}\n";
}

bool PrefsStore::Save() {
    if (!Persistent()) {
        dirty_ = false;
        return true;
    }
    int dir = fs_->Open(AT_FDCWD, folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0 && errno == ENOENT) {
        // The folder was removed while the game ran: make it again rather than lose the write.
        std::error_code ignored;
        std::filesystem::create_directories(folder_, ignored);
        dir = fs_->Open(AT_FDCWD, folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    }
    if (dir < 0) {
        Log::Error("prefs: cannot save " + Quoted(FilePath()) +
                   ": opening the folder: " + std::strerror(errno) +
                   "; the change is kept in memory and saved by the next successful write");
        dirty_ = true;
        return false;
    }
    bool saved = SaveTo(dir);
    fs_->Close(dir);
    return saved;
}

bool PrefsStore::SaveTo(int dir) {
    const std::string kept = "; the change is kept in memory and saved by the next successful write";
    if (asidePending_) {
        std::string movedTo;
        if (!MoveAside(dir, kFile, movedTo)) {
            Log::Error("prefs: cannot save " + Quoted(FilePath()) +
                       ": it holds content that was not read and cannot be moved aside (" +
                       std::strerror(errno) + "), so it is not overwritten" + kept);
            dirty_ = true;
            return false;
        }
        asidePending_ = false;
        if (!movedTo.empty()) {
            Log::Warning("prefs: moved the unread store file " + Quoted(FilePath()) + " to " +
                         Quoted(movedTo));
        }
    }
    buffer_.clear();
    Serialize(buffer_);
    std::string failure;
    if (!WriteFile(dir, kTemp, buffer_, failure)) {
        Log::Error("prefs: cannot save " + Quoted(FilePath()) + ": " + failure + kept);
        dirty_ = true;
        return false;
    }
    if (fileGood_) KeepBackup(dir);
    if (fs_->Rename(dir, kTemp, kFile) != 0) {
        int error = errno;
        fs_->Unlink(dir, kTemp);
        Log::Error("prefs: cannot save " + Quoted(FilePath()) + ": " + FailureText("renaming", kTemp, error) +
                   kept);
        dirty_ = true;
        return false;
    }
    // The new file is in place; only the folder entry remains to be made durable.
    fileGood_ = true;
    std::swap(buffer_, saved_);
    if (fs_->Fsync(dir) != 0) {
        Log::Error("prefs: cannot save " + Quoted(FilePath()) + ": " +
                   FailureText("syncing the folder", "", errno) + kept);
        dirty_ = true;
        return false;
    }
    dirty_ = false;
    return true;
}

// Writes `bytes` to a fresh file `name` and syncs it. On failure removes the partial file and
// describes the failed step in `failure`.
bool PrefsStore::WriteFile(int dir, const char* name, const std::string& bytes, std::string& failure) {
    if (fs_->Unlink(dir, name) != 0 && errno != ENOENT) {
        failure = FailureText("removing the stale temporary file", name, errno);
        return false;
    }
    int fd = fs_->Open(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = FailureText("creating", name, errno);
        return false;
    }
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = fs_->Write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = FailureText("writing", name, n < 0 ? errno : ENOSPC);
            fs_->Close(fd);
            fs_->Unlink(dir, name);
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (fs_->Fsync(fd) != 0) {
        failure = FailureText("syncing", name, errno);
        fs_->Close(fd);
        fs_->Unlink(dir, name);
        return false;
    }
    if (fs_->Close(fd) != 0) {
        failure = FailureText("closing", name, errno);
        fs_->Unlink(dir, name);
        return false;
    }
    return true;
}

// Makes the store file about to be replaced the backup. A hard link costs no copy and needs no
// sync (the file was synced when written); a file system without links gets a synced copy.
void PrefsStore::KeepBackup(int dir) {
    if (fs_->Unlink(dir, kBackupTemp) != 0 && errno != ENOENT) {
        Log::Warning("prefs: cannot update the backup " + Quoted(BackupPath()) + ": " +
                     FailureText("removing", kBackupTemp, errno));
        return;
    }
    if (fs_->Link(dir, kFile, kBackupTemp) != 0) {
        std::string failure;
        if (!WriteFile(dir, kBackupTemp, saved_, failure)) {
            Log::Warning("prefs: cannot update the backup " + Quoted(BackupPath()) + ": " + failure);
            return;
        }
    }
    if (fs_->Rename(dir, kBackupTemp, kBackup) != 0) {
        Log::Warning("prefs: cannot update the backup " + Quoted(BackupPath()) + ": " +
                     FailureText("renaming", kBackupTemp, errno));
        fs_->Unlink(dir, kBackupTemp);
    }
}

}  // namespace engine
