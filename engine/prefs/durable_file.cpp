/*
 * Stores one block of bytes in a file so that an interrupted save leaves the old or the new
 * content, not a mixture. Load reads the store file through the caller's reader, moves an
 * unreadable one aside and falls back to the backup, which it then writes back through SaveTo.
 * Save opens the folder and also goes through SaveTo: write and sync a temporary file, keep the
 * old file as the backup, rename the temporary over the store name, sync the folder. Two flags
 * link loading and saving: fileGood_ says the file on disk is fit to become the backup, and
 * asidePending_ says it holds unread content that must be moved away first.
 */
#include "engine/prefs/durable_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/prefs/prefs_file_system.hpp"

namespace engine {
namespace {
// A store file larger than this is not one of ours; refuse it rather than exhaust memory.
constexpr off_t kMaxFileSize = static_cast<off_t>(DurableFile::kMaxBytes);
// MoveAside appends a number to these, so a second bad file called prefs.json would become
// prefs.json.corrupt-2 while the first is still there.
constexpr const char* kCorrupt = ".corrupt-";
constexpr const char* kStale = ".stale-";
}  // namespace

// Outcome of reading one file. Missing is kept apart from Bad because a file that is not there
// needs no moving aside; `reason` is for Bad, and `bytes` is to be used just when the status is
// Ok.
struct DurableFile::Loaded {
    enum class Status { Missing, Ok, Bad } status = Status::Missing;
    std::string bytes;
    std::string reason;
};

// The working names derive from name_, so it has to be declared before them: "prefs.json" gives
// "prefs.json.tmp", "prefs.json.bak" and "prefs.json.bak.tmp". All lie in the same folder, which
// the renames need to be atomic. unsaved_ gets its separator here so it can be appended straight
// to an error text. A file system passed in is not owned and must outlive this object.
DurableFile::DurableFile(std::filesystem::path folder, std::string name, std::string tag, std::string unsaved,
                         PrefsFileSystem* fs)
    : folder_(std::move(folder)),
      name_(std::move(name)),
      temp_(name_ + ".tmp"),
      backup_(name_ + ".bak"),
      backupTemp_(name_ + ".bak.tmp"),
      tag_(std::move(tag)),
      unsaved_("; " + std::move(unsaved)),
      fs_(fs ? fs : &PrefsFileSystem::Default()) {}

// Both flags are reset in the source, so it no longer makes claims about a file that now belongs
// to the new object.
DurableFile::DurableFile(DurableFile&& other) noexcept
    : folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      temp_(std::move(other.temp_)),
      backup_(std::move(other.backup_)),
      backupTemp_(std::move(other.backupTemp_)),
      tag_(std::move(other.tag_)),
      unsaved_(std::move(other.unsaved_)),
      fs_(other.fs_),
      saved_(std::move(other.saved_)),
      fileGood_(std::exchange(other.fileGood_, false)),
      asidePending_(std::exchange(other.asidePending_, false)),
      keepBackup_(other.keepBackup_),
      log_(std::move(other.log_)) {
    // A moved-from path is valid but unspecified, so it is emptied explicitly.
    other.folder_.clear();
}

DurableFile& DurableFile::operator=(DurableFile&& other) noexcept {
    // Without this, self-assignment would go on to clear its own folder.
    if (this == &other) return *this;
    folder_ = std::move(other.folder_);
    other.folder_.clear();
    name_ = std::move(other.name_);
    temp_ = std::move(other.temp_);
    backup_ = std::move(other.backup_);
    backupTemp_ = std::move(other.backupTemp_);
    tag_ = std::move(other.tag_);
    unsaved_ = std::move(other.unsaved_);
    fs_ = other.fs_;
    saved_ = std::move(other.saved_);
    fileGood_ = std::exchange(other.fileGood_, false);
    asidePending_ = std::exchange(other.asidePending_, false);
    keepBackup_ = other.keepBackup_;
    log_ = std::move(other.log_);
    return *this;
}

DurableFile::~DurableFile() = default;

std::filesystem::path DurableFile::FilePath() const {
    return Persistent() ? folder_ / name_ : folder_;
}

std::filesystem::path DurableFile::BackupPath() const {
    return Persistent() ? folder_ / backup_ : folder_;
}

// Adds plain quotes without escaping, unlike streaming a path, so messages show the path as it is.
std::string DurableFile::Quoted(const std::filesystem::path& path) const {
    std::string out;
    out.reserve(path.native().size() + 2);
    out += '"';
    out += path.native();
    out += '"';
    return out;
}

// Takes the error as a number because later calls, such as closing or unlinking, may overwrite
// errno before the text is built.
std::string DurableFile::FailureText(std::string_view what, std::string_view name, int error) const {
    return std::string(what) + " " + Quoted(folder_ / name) + ": " + std::strerror(error);
}

void DurableFile::Say(LogLevel level, const std::string& text) const {
    if (log_) {
        log_(level, text);
    } else {
        Log::Write(level, text);
    }
}

// ---- Reading ----

DurableFile::Loaded DurableFile::ReadFile(int dir, const char* name, const Reader& read) const {
    Loaded loaded;
    // Non-blocking, so a FIFO put in the file's place is refused below instead of waiting for a writer.
    int fd = fs_->Open(dir, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) {
        // A missing file is a normal outcome, reported through the default status and without a
        // reason.
        if (errno == ENOENT) return loaded;
        loaded.status = Loaded::Status::Bad;
        loaded.reason = std::string("cannot open it: ") + std::strerror(errno);
        return loaded;
    }
    // Bad from here on, so every early return below reports a failure; just the reader's approval
    // at the end changes it to Ok.
    loaded.status = Loaded::Status::Bad;
    struct stat info {};
    // Checks the open descriptor rather than the name, so the file examined is the one that gets
    // read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        loaded.reason = "not a regular file";
        fs_->Close(fd);
        return loaded;
    }
    // Has to come before the reserve, which would otherwise allocate whatever size the file
    // claims.
    if (info.st_size > kMaxFileSize) {
        loaded.reason = "the file is larger than " + std::to_string(kMaxFileSize) + " bytes";
        fs_->Close(fd);
        return loaded;
    }
    loaded.bytes.reserve(static_cast<size_t>(info.st_size));
    char chunk[16384];
    for (;;) {
        ssize_t n = fs_->Read(fd, chunk, sizeof chunk);
        // A signal interrupted the call before it read anything; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            loaded.reason = std::string("cannot read it: ") + std::strerror(errno);
            fs_->Close(fd);
            return loaded;
        }
        if (n == 0) break;
        loaded.bytes.append(chunk, static_cast<size_t>(n));
        // Checked again while reading, since the file may have grown after its size was taken.
        if (static_cast<off_t>(loaded.bytes.size()) > kMaxFileSize) {
            loaded.reason = "the file is larger than " + std::to_string(kMaxFileSize) + " bytes";
            fs_->Close(fd);
            return loaded;
        }
    }
    fs_->Close(fd);
    // The reader judges the content and supplies the reason when it refuses it.
    if (read(loaded.bytes, loaded.reason)) loaded.status = Loaded::Status::Ok;
    return loaded;
}

// Gives the file `name` the first free name `<name><suffix><n>`. A hard link claims the new name
// without ever replacing a file that has it; where links are unsupported, a checked rename does.
// Returns true with `movedTo` the new path (empty when the file had gone), else false with errno set.
bool DurableFile::MoveAside(int dir, const char* name, const char* suffix, std::string& movedTo) {
    // Left empty if the source turns out to be gone, which callers can tell from a real move.
    movedTo.clear();
    for (int n = 1; n <= 10000; ++n) {
        std::string target = std::string(name) + suffix + std::to_string(n);
        if (fs_->Link(dir, name, target.c_str()) == 0) {
            fs_->Unlink(dir, name);
        } else if (errno == EEXIST) {
            // That number is taken; try the next one.
            continue;
        } else if (errno == ENOENT) {
            return true;
        } else {
            // Folders cannot normally be hard-linked either, so they are also moved this way. Not
            // following links makes a dangling symlink count as a taken name.
            struct stat info {};
            if (::fstatat(dir, target.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) continue;
            if (errno != ENOENT) return false;
            if (fs_->Rename(dir, name, target.c_str()) != 0) return errno == ENOENT;
        }
        // Syncing the folder makes the new name durable before the store name is used again.
        fs_->Fsync(dir);
        movedTo = (folder_ / target).string();
        return true;
    }
    // All 10000 names are taken. Callers print errno, so it is set to something that fits.
    errno = EEXIST;
    return false;
}

// Returns true when the reader accepted either the store file or the backup. False means there is
// nothing to start from, and the caller begins empty.
bool DurableFile::Load(const Reader& read) {
    if (!Persistent()) return false;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) {
        Say(LogLevel::Error, tag_ + ": cannot create the folder " + Quoted(folder_) + ": " + error.message() +
                                 "; starting empty");
    }
    // Tried even when creating the folder failed; in that case a second failure here is not logged
    // again.
    int dir = fs_->Open(AT_FDCWD, folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0) {
        if (!error) {
            Say(LogLevel::Error, tag_ + ": cannot open the folder " + Quoted(folder_) + ": " +
                                     std::strerror(errno) + "; starting empty");
        }
        // A store file may be there unread; keep it from being overwritten by the first save.
        asidePending_ = true;
        return false;
    }

    Loaded main = ReadFile(dir, name_.c_str(), read);
    if (main.status == Loaded::Status::Ok) {
        // Kept as the source for a copied backup on file systems without hard links, and so needed
        // just when backups are on.
        if (keepBackup_) saved_ = std::move(main.bytes);
        // The content has passed the reader, so the next save may turn this file into the backup.
        fileGood_ = true;
        fs_->Close(dir);
        return true;
    }

    std::string message;
    const std::string file = tag_ + ": the store file " + Quoted(FilePath());
    if (main.status == Loaded::Status::Bad) {
        std::string movedTo;
        message = file + " cannot be read (" + main.reason + "); ";
        // Moved away before recovery, because writing the recovered state back would otherwise
        // replace the damaged file and lose it.
        if (MoveAside(dir, name_.c_str(), kCorrupt, movedTo)) {
            message += "moved it to " + Quoted(movedTo) + "; ";
        } else {
            message += std::string("cannot move it aside (") + std::strerror(errno) +
                       "), so it is left in place and not overwritten; ";
            // SaveTo tries the move again and refuses to write until it succeeds.
            asidePending_ = true;
        }
    }
    // With backups off this stays Missing, and an old .bak file is not looked at.
    Loaded backup = keepBackup_ ? ReadFile(dir, backup_.c_str(), read) : Loaded{};
    if (backup.status == Loaded::Status::Ok) {
        if (main.status == Loaded::Status::Missing) message = file + " is missing; ";
        message += "starting from the backup " + Quoted(BackupPath());
    } else if (backup.status == Loaded::Status::Bad) {
        std::string movedTo;
        if (main.status == Loaded::Status::Missing) message = file + " is missing; ";
        message += "the backup " + Quoted(BackupPath()) + " cannot be read" +
                   (main.status == Loaded::Status::Bad ? " either" : "") + " (" + backup.reason + ")";
        if (MoveAside(dir, backup_.c_str(), kCorrupt, movedTo)) message += "; moved it to " + Quoted(movedTo);
        message += "; starting empty";
    } else if (main.status == Loaded::Status::Bad) {
        message += "no backup; starting empty";
    }
    // With neither a store file nor a backup the message is empty, so a first start logs nothing.
    if (!message.empty()) Say(LogLevel::Warning, message);
    // Put the recovered state back in place as the store file, so the next open reads it directly.
    if (backup.status == Loaded::Status::Ok) SaveTo(dir, backup.bytes);
    fs_->Close(dir);
    // Stays true even if writing the backup's content back failed, since the reader has already
    // accepted it. That write does not touch the backup, because fileGood_ is not set on this path
    // before SaveTo.
    return backup.status == Loaded::Status::Ok;
}

// ---- Saving ----

bool DurableFile::Save(std::string& bytes) {
    // Without persistence there is nothing to write, and that counts as success.
    if (!Persistent()) return true;
    // The same limit as in ReadFile, so a save cannot produce a file that the next load would
    // refuse for its size.
    if (bytes.size() > kMaxBytes) {
        Say(LogLevel::Error, tag_ + ": cannot save " + Quoted(FilePath()) + ": " +
                                 std::to_string(bytes.size()) + " bytes is more than the " +
                                 std::to_string(kMaxBytes) + " it reads back" + unsaved_);
        return false;
    }
    int dir = fs_->Open(AT_FDCWD, folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0 && errno == ENOENT) {
        // The folder was removed while the game ran: make it again rather than lose the write.
        std::error_code ignored;
        std::filesystem::create_directories(folder_, ignored);
        dir = fs_->Open(AT_FDCWD, folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    }
    if (dir < 0) {
        Say(LogLevel::Error, tag_ + ": cannot save " + Quoted(FilePath()) +
                                 ": opening the folder: " + std::strerror(errno) + unsaved_);
        return false;
    }
    bool saved = SaveTo(dir, bytes);
    fs_->Close(dir);
    return saved;
}

// Takes `bytes` by reference because it swaps them with saved_ once the new file is in place.
// After saving "B" over "A", saved_ holds "B" and the caller's string holds "A". If a step before
// that fails, the caller's bytes are unchanged.
bool DurableFile::SaveTo(int dir, std::string& bytes) {
    if (asidePending_) {
        std::string movedTo;
        if (!MoveAside(dir, name_.c_str(), kCorrupt, movedTo)) {
            Say(LogLevel::Error, tag_ + ": cannot save " + Quoted(FilePath()) +
                                     ": it holds content that was not read and cannot be moved aside (" +
                                     std::strerror(errno) + "), so it is not overwritten" + unsaved_);
            return false;
        }
        // Cleared once the name is free, also when the file had already gone, so later saves skip
        // this step.
        asidePending_ = false;
        if (!movedTo.empty()) {
            Say(LogLevel::Warning,
                tag_ + ": moved the unread store file " + Quoted(FilePath()) + " to " + Quoted(movedTo));
        }
    }
    std::string failure;
    // The store file is not touched until the new content is completely written and synced.
    if (!WriteFile(dir, temp_.c_str(), bytes, failure)) {
        Say(LogLevel::Error, tag_ + ": cannot save " + Quoted(FilePath()) + ": " + failure + unsaved_);
        return false;
    }
    // Must come before the rename, which takes the store name away from the old file, and after
    // the write, so that a failed write leaves the backup alone. A file that was not read or
    // written successfully never replaces a good backup. Trouble here is just logged and does not
    // stop the save.
    if (fileGood_ && keepBackup_) KeepBackup(dir);
    // Replaces the old file in one atomic step, so a reader sees either the old content or the
    // new.
    if (fs_->Rename(dir, temp_.c_str(), name_.c_str()) != 0) {
        // Saved first, because the unlink may change errno.
        int error = errno;
        fs_->Unlink(dir, temp_.c_str());
        Say(LogLevel::Error, tag_ + ": cannot save " + Quoted(FilePath()) + ": " +
                                 FailureText("renaming", temp_, error) + unsaved_);
        return false;
    }
    // The new file is in place; only the folder entry remains to be made durable.
    fileGood_ = true;
    // From here saved_ matches the file on disk, even if the folder sync below fails and the save
    // is reported as failed.
    std::swap(bytes, saved_);
    // Without this a power loss could undo the rename, though the file's content was already
    // synced.
    if (fs_->Fsync(dir) != 0) {
        Say(LogLevel::Error, tag_ + ": cannot save " + Quoted(FilePath()) + ": " +
                                 FailureText("syncing the folder", "", errno) + unsaved_);
        return false;
    }
    return true;
}

// Writes `bytes` to a fresh file `name` and syncs it. On failure removes the partial file and
// describes the failed step in `failure`.
bool DurableFile::WriteFile(int dir, const char* name, const std::string& bytes, std::string& failure) {
    if (!ClearStale(dir, name, failure)) return false;
    // O_EXCL refuses an existing name, symlinks included, so the bytes go into a newly made file
    // and not through a link to some other one.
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
            // A write that returns 0 sets no errno, so it is reported as a full disk. The text is
            // built before the cleanup calls can change errno.
            failure = FailureText("writing", name, n < 0 ? errno : ENOSPC);
            fs_->Close(fd);
            fs_->Unlink(dir, name);
            return false;
        }
        // A write may take fewer bytes than asked: if 4096 of 10000 are taken, the next round
        // offers the remaining 5904.
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (fs_->Fsync(fd) != 0) {
        failure = FailureText("syncing", name, errno);
        fs_->Close(fd);
        fs_->Unlink(dir, name);
        return false;
    }
    // Some file systems report a delayed write error just at close, so this result counts too.
    if (fs_->Close(fd) != 0) {
        failure = FailureText("closing", name, errno);
        fs_->Unlink(dir, name);
        return false;
    }
    return true;
}

// Clears the way for a fresh temporary file `name`. Nothing to do when there is none (so a
// read-only folder fails at the step that really fails); a stale file is removed; what cannot be
// removed (a folder of that name, say) is moved aside as `<name>.stale-<n>` with a warning.
bool DurableFile::ClearStale(int dir, const char* name, std::string& failure) {
    struct stat info {};
    if (::fstatat(dir, name, &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) return true;
    // ENOENT means the file vanished after the check above, which is as good as removing it.
    if (fs_->Unlink(dir, name) == 0 || errno == ENOENT) return true;
    // MoveAside changes errno, and the messages should name the reason why the removal failed.
    int error = errno;
    std::string movedTo;
    if (MoveAside(dir, name, kStale, movedTo)) {
        if (!movedTo.empty()) {
            Say(LogLevel::Warning, tag_ + ": " +
                                       FailureText("cannot remove the stale temporary file", name, error) +
                                       "; moved it to " + Quoted(movedTo));
        }
        return true;
    }
    failure = FailureText("removing the stale temporary file", name, error);
    return false;
}

// Makes the file about to be replaced the backup. A hard link costs no copy and needs no sync
// (the file was synced when written); a file system without links gets a synced copy.
void DurableFile::KeepBackup(int dir) {
    std::string stale;
    // A temporary left by an interrupted save would make both the link and the exclusive create
    // fail.
    if (!ClearStale(dir, backupTemp_.c_str(), stale)) {
        Say(LogLevel::Warning, tag_ + ": cannot update the backup " + Quoted(BackupPath()) + ": " + stale);
        return;
    }
    if (fs_->Link(dir, name_.c_str(), backupTemp_.c_str()) != 0) {
        std::string failure;
        // saved_ still holds the old file's content here, because SaveTo swaps in the new bytes
        // after its rename.
        if (!WriteFile(dir, backupTemp_.c_str(), saved_, failure)) {
            Say(LogLevel::Warning,
                tag_ + ": cannot update the backup " + Quoted(BackupPath()) + ": " + failure);
            return;
        }
    }
    // Building the backup under a temporary name and renaming it keeps the previous backup until
    // the new one is complete.
    if (fs_->Rename(dir, backupTemp_.c_str(), backup_.c_str()) != 0) {
        Say(LogLevel::Warning, tag_ + ": cannot update the backup " + Quoted(BackupPath()) + ": " +
                                   FailureText("renaming", backupTemp_, errno));
        fs_->Unlink(dir, backupTemp_.c_str());
    }
}

// Parses `text` into `doc` and accepts just a JSON object at the top level; {"a": 1} passes and
// [1, 2] does not. On failure `reason` gets a short text suited to a log message. When the text
// does not parse, `doc` keeps its old value, but a valid non-object has already been stored in it.
bool ParseStoredObject(const std::string& text, nlohmann::json& doc, std::string& reason) {
    if (text.empty()) {
        reason = "the file is empty";
        return false;
    }
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        std::string_view what = e.what();
        // The library puts an identifier in front of its messages:
        // "[json.exception.parse_error.101] parse error at ..." is cut to "parse error at ...". A
        // message without "] " is kept whole.
        if (size_t cut = what.find("] "); cut != std::string_view::npos) what.remove_prefix(cut + 2);
        reason = "not valid JSON: " + std::string(what);
        return false;
    }
    if (!doc.is_object()) {
        reason = "the top level is not an object";
        return false;
    }
    return true;
}

}  // namespace engine
