/*
 * Keeps typed values in a sorted map and writes the whole map out as JSON text when it changes.
 * Setters go through Put and deletes straight to Commit, which decides whether Save has to run;
 * Save serializes into a reused buffer and hands it to the DurableFile. Opening runs the other
 * way, from the file's bytes through Parse into the map. The dirty flag stays set after a failed
 * write, so the next write, Close or the destructor tries again, while the refused flag tells Put
 * to undo a change that made the store too large.
 */
#include "engine/prefs/prefs_store.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/utf8.hpp"
#include "engine/trace/trace.hpp"

namespace engine {
namespace {

// Serialize writes this number as a literal in its opening text, so the two have to change
// together: Parse refuses a file with any other version.
constexpr int kVersion = 1;
constexpr const char* kUnsaved = "the change is kept in memory and saved by the next successful write";

// Shows text in a message with bytes that are not printable ASCII as \xNN, so a bad key can be
// named without writing bad bytes to the log.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Plain char may be signed; without the cast a byte such as 0xc3 could be negative and
        // index outside the hex digits. Here it comes out as \xc3.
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
    // JSON has no literal for NaN or infinity, so these go out as strings that Parse turns back.
    // Every NaN becomes the same "nan"; its sign and payload bits are not kept.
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
    // 3.0f is written by to_chars as "3" and becomes "3.0"; -0.0f gives "-0" and becomes "-0.0",
    // since a bare "-0" would be read as an integer and lose its sign. 0.5 and 1e+20 already read
    // as floating point.
    if (written.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void AppendInt(std::string& out, int32_t value) {
    // The longest value, -2147483648, takes 11 characters. to_chars adds no terminator, so the
    // text is appended by its end pointer.
    char text[16];
    auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// Floats are compared by their bits: setting the same NaN again counts as unchanged, though NaN
// never equals itself, and changing 0.0 to -0.0 counts as a change, though the two compare equal.
// The same number under another type is a change too.
bool SameValue(const std::variant<std::string, int32_t, float>& a,
               const std::variant<std::string, int32_t, float>& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a)) {
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    return a == b;
}

}  // namespace

// Strict: anything the writer would not produce makes the whole file unreadable, so a damaged
// file is never half-loaded and then overwritten.
bool PrefsStore::Parse(const std::string& text, Values& out, std::string& reason) {
    nlohmann::json doc;
    if (!ParseStoredObject(text, doc, reason)) return false;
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
    // A failure partway leaves the entries read so far in `out`, so the caller must discard it
    // when this returns false.
    for (auto& [key, entry] : values->items()) {
        std::string where = "value \"" + Printable(key) + "\": ";
        if (!entry.is_object()) {
            reason = where + "not an object";
            return false;
        }
        auto type = entry.find("t");
        auto v = entry.find("v");
        // The size check refuses extra fields, which would otherwise be dropped silently by the
        // next save.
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
            // The parser holds non-negative integers as unsigned, so each sign needs only one
            // bound: 3000000000 fails the upper one and -3000000000 the lower. Testing the
            // unsigned form first also keeps a value above the int64 range from wrapping to a
            // small negative number and passing.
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
                // The range is checked before the narrowing cast, which is undefined for a double
                // beyond the float range, such as 1e39. The negated form would refuse a NaN as
                // well.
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

// An empty folder becomes the current one, because DurableFile takes an empty path to mean a file
// that lives nowhere. Load's result is not needed: when nothing was taken, the map simply stays
// empty.
PrefsStore::PrefsStore(std::filesystem::path folder, PrefsFileSystem* fs)
    : file_(folder.empty() ? std::filesystem::path(".") : std::move(folder), "prefs.json", "prefs", kUnsaved,
            fs) {
    file_.Load([this](const std::string& bytes, std::string& reason) {
        // Parsing into a local keeps a refused file's entries out of the store. The reader may run
        // again for the backup, and emplace would not replace keys left over from the first
        // attempt.
        Values read;
        if (!Parse(bytes, read, reason)) return false;
        values_ = std::move(read);
        return true;
    });
}

// The default constructor leaves the file with no folder, which is what makes Persistent() false
// and Save a no-op.
PrefsStore PrefsStore::MemoryOnly() {
    return PrefsStore();
}

PrefsStore::~PrefsStore() {
    if (dirty_) Save();
}

bool PrefsStore::Close() {
    bool saved = !dirty_ || Save();
    // Cleared even when the save failed, so that the destructor does not repeat the attempt.
    dirty_ = false;
    return saved;
}

// Taking the dirty flag away from `other` keeps its destructor from saving a store whose contents
// have moved here.
PrefsStore::PrefsStore(PrefsStore&& other) noexcept
    : file_(std::move(other.file_)),
      values_(std::move(other.values_)),
      buffer_(std::move(other.buffer_)),
      dirty_(std::exchange(other.dirty_, false)) {}

PrefsStore& PrefsStore::operator=(PrefsStore&& other) noexcept {
    if (this == &other) return *this;
    // Unsaved changes of the store being replaced get their last attempt while its file and values
    // are still in place.
    if (dirty_) Save();
    file_ = std::move(other.file_);
    values_ = std::move(other.values_);
    buffer_ = std::move(other.buffer_);
    dirty_ = std::exchange(other.dirty_, false);
    return *this;
}

// ---- Reading values ----

std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Types are never converted: a key holding the int 3 gives `def` here, not "3".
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
// `text` is what gets checked; `key` only names the entry in the error, which is why callers
// checking the key pass it twice.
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
    // The event records the call, not its outcome: it is emitted before Put, so it appears even
    // when the value is unchanged or the save fails.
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
    // A missing key still goes through Commit, which retries an earlier failed save.
    return Commit(changed);
}

bool PrefsStore::DeleteAll() {
    if (Trace::On()) {
        // The events need the keys, so they are emitted before the map is cleared.
        for (const auto& entry : values_) {
            Trace::Event("prefs").Field("key", entry.first).NullField("value").Field("deleted", true);
        }
    }
    bool changed = !values_.empty();
    values_.clear();
    return Commit(changed);
}

// Changes the map first, because Save writes out whatever the map holds, and keeps the old value
// for an undo. An ordinary failed save leaves the new value in memory; only a refused one is
// rolled back. `it` stays valid throughout, since saving does not alter the map.
bool PrefsStore::Put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end() && SameValue(it->second, value)) return Commit(false);
    std::optional<Value> previous;
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::move(value)).first;
    } else {
        previous = std::move(it->second);
        it->second = std::move(value);
    }
    bool wasDirty = dirty_;
    if (Commit(true)) return true;
    if (refused_) {
        // A store the reader would refuse is never written: the write is undone, nothing else.
        if (previous) {
            it->second = std::move(*previous);
        } else {
            values_.erase(it);
        }
        dirty_ = wasDirty;
        refused_ = false;
    }
    return false;
}

bool PrefsStore::Commit(bool changed) {
    // The file already holds this state, so it is durable without writing it again.
    if (!changed && !dirty_) return true;
    return Save();
}

// ---- Saving ----

void PrefsStore::Serialize(std::string& out) const {
    // The map's sorted order makes equal contents produce equal bytes. An empty store comes out as
    // {"version":1,"values":{}} and a newline.
    out += "{\"version\":1,\"values\":{";
    bool first = true;
    for (const auto& [key, value] : values_) {
        out += first ? "\n" : ",\n";
        first = false;
        AppendJsonString(out, key);
        // The case numbers follow the order of the alternatives in Value: string, int, float.
        // Reordering the variant means changing them too.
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
    // Put reads this flag right after a failed Commit, so it must describe this attempt only.
    refused_ = false;
    if (!Persistent()) {
        dirty_ = false;
        return true;
    }
    // After a successful save the buffer holds the file's previous bytes, and Serialize appends,
    // so it has to be emptied first.
    buffer_.clear();
    Serialize(buffer_);
    // A store of exactly kMaxBytes still passes. Checking here, ahead of DurableFile's own limit,
    // is what lets Put tell a refusal from a failed write; returning early leaves the dirty flag
    // as it was, so older unsaved changes stay pending.
    if (buffer_.size() > DurableFile::kMaxBytes) {
        Log::Error("prefs: cannot save \"" + FilePath().string() + "\": the store would be " +
                   std::to_string(buffer_.size()) + " bytes, more than the " +
                   std::to_string(DurableFile::kMaxBytes) +
                   " it reads back; the change is refused and the stored values stay as they were");
        refused_ = true;
        return false;
    }
    dirty_ = !file_.Save(buffer_);
    return !dirty_;
}

}  // namespace engine
