#include "sdk/common/durable_queue.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <random>

#include "engine/core/log.hpp"
#include "engine/prefs/prefs_file_system.hpp"

namespace sdk {

namespace {

std::string NewInstallId() {
    std::random_device device;
    std::string id;
    static const char* kHex = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) id += kHex[device() & 15];
    return id;
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

// The seq of a whole line written by Append ("{\"seq\":N,...").
uint64_t SeqOf(std::string_view line) {
    uint64_t seq = 0;
    const char* begin = line.data() + 7;
    std::from_chars(begin, line.data() + line.size(), seq);
    return seq;
}

bool WriteAll(engine::PrefsFileSystem& fs, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = fs.Write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void AppendLines(std::string& out, const auto& events) {
    for (const QueuedEvent& event : events) {
        out += event.line;
        out += '\n';
    }
}

// The cause in a durable file's line about a failed save: 'tag: cannot save "file": <cause>; <what
// becomes of it>'.
std::string CauseOf(const std::string& line) {
    size_t begin = line.find("\": ");
    size_t end = line.rfind("; ");
    if (begin == std::string::npos || end == std::string::npos || end < begin + 3) return line;
    return line.substr(begin + 3, end - begin - 3);
}

// Removes the events up to `seq` from the front of `events`; true when some went.
bool PopUpTo(std::deque<QueuedEvent>& events, uint64_t seq) {
    bool popped = false;
    while (!events.empty() && events.front().seq <= seq) {
        events.pop_front();
        popped = true;
    }
    return popped;
}

}  // namespace

DurableQueue::DurableQueue(DurableQueueOptions options, std::function<void(const std::string&)> warn)
    : options_(std::move(options)), warn_(std::move(warn)), fs_(&engine::PrefsFileSystem::Default()) {
    if (options_.maxEvents == 0) options_.maxEvents = 1;
    if (!options_.openOnWriter) {
        Open([](const std::string& text) { engine::Log::Warning(text); });
        opened_ = true;
    }
    writer_ = std::thread([this] { WriterLoop(); });
}

DurableQueue::~DurableQueue() {
    Close();
}

uint64_t DurableQueue::Close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_) return lost_;
        closed_ = true;
        stopping_ = true;
    }
    writerWake_.notify_all();
    changed_.notify_all();
    writer_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    PopUpTo(unstored_, sentSeq_);
    lost_ = unstored_.size() + pendingCount_ + waitingCount_;
    return lost_;
}

void DurableQueue::Open(const std::function<void(const std::string&)>& say) {
    if (options_.file.empty()) {
        install_ = NewInstallId();
        return;
    }
    const std::string name = options_.file.string();
    durable_ = engine::DurableFile(options_.file.parent_path(), options_.file.filename().string(),
                                   "event queue", "the events stay in memory and the write is retried", fs_);
    durable_.KeepNoBackup();
    // Off the main thread the file's lines cannot go to the engine's log directly.
    if (options_.openOnWriter)
        durable_.SetLog([&say](engine::LogLevel, const std::string& text) { say(text); });
    QueueFileContents contents;
    bool read = durable_.Load([&](const std::string& bytes, std::string& reason) {
        contents = ParseQueueFile(bytes, options_.maxEvents);
        reason = contents.refused;
        return reason.empty();
    });
    if (!read) contents = QueueFileContents();
    for (const std::string& problem : contents.problems)
        say("Event queue '" + name + "', " + problem + ": skipped");
    // A queue leaves up to StaleLimit() dropped lines in its file; more means a file it did not write.
    if (contents.droppedUnread > StaleLimit()) {
        say("Event queue '" + name + "' holds more than " + std::to_string(options_.maxEvents) +
            " events: the oldest " + std::to_string(contents.droppedUnread) + " are dropped");
    }
    bool damaged = !contents.problems.empty() && !(contents.tornTail && contents.problems.size() == 1);
    if (damaged) {
        // Kept for whoever wants to look; the rewrite below replaces it.
        std::error_code ec;
        for (int n = 1; n < 1000; ++n) {
            std::filesystem::path aside = name + ".corrupt-" + std::to_string(n);
            if (std::filesystem::exists(aside, ec)) continue;
            std::filesystem::copy_file(options_.file, aside, ec);
            break;
        }
    }
    install_ = contents.install.empty() ? NewInstallId() : contents.install;
    nextSeq_ = contents.nextSeq;
    dropped_ = contents.dropped;
    for (QueuedEvent& event : contents.events) stored_.push_back(std::move(event));
    flushedSeq_ = stored_.empty() ? 0 : stored_.back().seq;
    lastAppended_ = reportedSeq_ = flushedSeq_;
    std::string warning;
    // Events past the bound are ones a full queue dropped and left in the file (see StaleLimit):
    // dropped again here and counted, they wait in the file for the writer's next rewrite.
    EnforceBound(warning, staleInFile_);
    staleInFile_ += contents.droppedUnread;  // dropped unread by the reader, still in the file
    if (!warning.empty() && warn_) warn_(warning);
    // A header that lacks the install id is written now, so the id drawn here is the one kept.
    if (!read || !contents.problems.empty() || !contents.hasHeader || contents.install.empty() ||
        staleInFile_ >= StaleLimit()) {
        // A failure is logged by the file itself; the writer tries again.
        std::string failure;
        rewriteWanted_ = !RewriteFile(nextSeq_, dropped_, failure);
        if (rewriteWanted_) {
            failure_ = CauseOf(failure);
        } else {
            staleInFile_ = 0;
        }
    }
    // From here on the file is the writer thread's: what it reports goes through `warn`.
    durable_.SetLog([this](engine::LogLevel, const std::string& text) { fileLines_.push_back(text); });
}

void DurableQueue::OpenOnWriter() {
    if (options_.beforeOpen) options_.beforeOpen();
    std::vector<std::string> said;
    Open([&said](const std::string& text) { said.push_back(text); });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t begin = 0; begin < waiting_.size();) {
            size_t end = waiting_.find('\n', begin);
            AddPending(nextSeq_++, std::string_view(waiting_).substr(begin, end - begin));
            begin = end + 1;
        }
        if (waitingCount_ > 0) lastAppended_ = nextSeq_ - 1;
        waiting_ = std::string();
        waitingCount_ = 0;
        opened_ = true;
    }
    changed_.notify_all();
    Say(said);
}

void DurableQueue::WaitUntilOpen(std::unique_lock<std::mutex>& lock) const {
    changed_.wait(lock, [&] { return opened_; });
}

uint64_t DurableQueue::Append(std::string_view fields) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!opened_) {
        waiting_.append(fields);
        waiting_ += '\n';
        ++waitingCount_;
        return 0;
    }
    uint64_t seq = nextSeq_++;
    AddPending(seq, fields);
    lastAppended_ = seq;
    writerWake_.notify_one();
    return seq;
}

void DurableQueue::AddPending(uint64_t seq, std::string_view fields) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, seq).ptr;
    pending_ += "{\"seq\":";
    pending_.append(digits, end);
    if (fields.size() > 2) {
        pending_ += ',';
        pending_.append(fields.substr(1));
    } else {
        pending_ += '}';
    }
    pending_ += '\n';
    ++pendingCount_;
}

bool DurableQueue::Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    WaitUntilOpen(lock);
    uint64_t target = lastAppended_;
    auto settled = [&] { return reportedSeq_ >= target || sentSeq_ >= target; };
    writeFailed_ = false;
    writerWake_.notify_one();
    changed_.wait(lock, [&] { return settled() || writeFailed_ || stopping_; });
    return settled();
}

void DurableQueue::SetOnFlushed(std::function<void(uint64_t)> onFlushed) {
    std::lock_guard<std::mutex> lock(mutex_);
    onFlushed_ = std::move(onFlushed);
}

bool DurableQueue::EnforceBound(std::string& warning, size_t& fromFile) {
    fromFile = 0;
    size_t total = stored_.size() + unstored_.size() + pendingCount_;
    if (total <= options_.maxEvents) {
        dropWarned_ = false;
        return false;
    }
    size_t excess = total - options_.maxEvents;
    uint64_t droppedNow = 0;
    while (excess > 0 && !stored_.empty()) {
        stored_.pop_front();
        --excess;
        ++droppedNow;
        ++fromFile;
    }
    // Still too many: the disk is not taking writes, so the oldest unwritten events go.
    while (excess > 0 && !unstored_.empty()) {
        unstored_.pop_front();
        --excess;
        ++droppedNow;
    }
    size_t cut = 0;
    while (excess > 0 && pendingCount_ > 0) {
        cut = pending_.find('\n', cut) + 1;
        --pendingCount_;
        --excess;
        ++droppedNow;
    }
    if (cut > 0) pending_.erase(0, cut);
    dropped_ += droppedNow;
    if (!dropWarned_ && droppedNow > 0) {
        dropWarned_ = true;
        warning = "Event queue '" + options_.file.string() + "' is full (" +
                  std::to_string(options_.maxEvents) + " events): the oldest are dropped (" +
                  std::to_string(dropped_) + " so far)";
    }
    // Events never written change the header's count; those in the file count when it is read.
    return droppedNow > fromFile;
}

void DurableQueue::Say(std::vector<std::string>& warnings) {
    if (warn_)
        for (const std::string& text : warnings) warn_(text);
    warnings.clear();
}

void DurableQueue::WriterLoop() {
    std::string batch, bytes, failure, boundWarning;
    std::vector<std::string> warnings;
    const bool persistent = !options_.file.empty();
    if (!opened_) OpenOnWriter();  // only this thread sets it from here on
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        writerWake_.wait(lock, [&] {
            return stopping_ || pendingCount_ > 0 || rewriteWanted_ || !unstored_.empty() ||
                   (!stored_.empty() && stored_.front().seq <= sentSeq_);
        });
        if (pendingCount_ > 0 && !stopping_ && options_.batchWindow.count() > 0) {
            // Gather a batch: one write and one fsync for everything appended meanwhile.
            writerWake_.wait_for(lock, options_.batchWindow, [&] { return stopping_; });
        }
        const bool lastPass = stopping_;
        // What the service already has needs no storing; sent events leave the file.
        PopUpTo(unstored_, sentSeq_);
        bool rewrite = PopUpTo(stored_, sentSeq_) || rewriteWanted_;
        boundWarning.clear();
        size_t droppedFromFile = 0;
        rewrite = EnforceBound(boundWarning, droppedFromFile) || rewrite;
        // A full queue drops its oldest events from memory on every batch; the file keeps their
        // lines, appended to as usual, until they are StaleLimit() many, and is rewritten then:
        // once in so many drops instead of on every batch.
        staleInFile_ += droppedFromFile;
        rewrite = rewrite || staleInFile_ >= StaleLimit();
        if (!boundWarning.empty()) warnings.push_back(boundWarning);
        rewriteWanted_ = false;
        batch.clear();
        batch.swap(pending_);
        pendingCount_ = 0;
        const uint64_t nextSeq = nextSeq_, dropped = dropped_, removing = sentSeq_;
        auto onFlushed = onFlushed_;
        lock.unlock();
        Say(warnings);

        // Split outside the lock, so Append on the main thread never waits for it.
        written_.clear();
        for (size_t begin = 0; begin < batch.size();) {
            size_t end = batch.find('\n', begin);
            std::string_view line(batch.data() + begin, end - begin);
            written_.push_back({SeqOf(line), std::string(line)});
            begin = end + 1;
        }
        const bool adding = !written_.empty() || !unstored_.empty();
        bool written = true;
        failure.clear();
        if (persistent && !rewrite && adding) {
            bytes.clear();
            AppendLines(bytes, unstored_);
            bytes += batch;
            Appended appended = AppendToFile(bytes, failure);
            written = appended == Appended::Yes;
            // The file is gone (its folder deleted?): write it whole, with everything held.
            rewrite = appended == Appended::FileGone;
        }
        if (persistent && rewrite) written = RewriteFile(nextSeq, dropped, failure);

        lock.lock();
        if (written && rewrite) staleInFile_ = 0;
        if (written) {
            for (QueuedEvent& event : unstored_) stored_.push_back(std::move(event));
            unstored_.clear();
            for (QueuedEvent& event : written_) stored_.push_back(std::move(event));
            // Rewritten, or nothing sent was in the file: it holds nothing up to `removing`.
            removedSeq_ = std::max(removedSeq_, removing);
            if (adding && !stored_.empty()) flushedSeq_ = std::max(flushedSeq_, stored_.back().seq);
            if (writeWarned_)
                warnings.push_back("Event queue '" + options_.file.string() + "' is written again");
            writeWarned_ = false;
            failure_.clear();
        } else {
            for (QueuedEvent& event : written_) unstored_.push_back(std::move(event));
            rewriteWanted_ = rewrite;
            if (!writeWarned_) {
                // A failed rewrite is described whole by the file's own line.
                warnings.push_back(rewrite ? failure
                                           : "Event queue '" + options_.file.string() +
                                                 "' cannot be written (" + failure +
                                                 "); events are kept in memory and the write is retried");
            }
            writeWarned_ = true;
            failure_ = rewrite ? CauseOf(failure) : failure;
        }
        written_.clear();
        changed_.notify_all();
        const uint64_t flushed = flushedSeq_;
        lock.unlock();
        Say(warnings);
        if (written && adding && onFlushed) onFlushed(flushed);
        lock.lock();
        // Flush answers only once this pass's warnings and flush report are out.
        reportedSeq_ = flushed;
        writeFailed_ = !written;
        changed_.notify_all();

        if (lastPass) break;
        if (!written) {
            writerWake_.wait_for(lock, options_.retryDelay, [&] { return stopping_; });
        }
    }
    changed_.notify_all();
}

DurableQueue::Appended DurableQueue::AppendToFile(const std::string& bytes, std::string& failure) {
    // Never created here: a missing file is written whole. Not blocking on a FIFO put in its place.
    int fd = fs_->Open(AT_FDCWD, options_.file.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) {
        if (errno == ENOENT) return Appended::FileGone;
        failure = ErrorText(errno);
        return Appended::Failed;
    }
    struct stat before {};
    bool ok = ::fstat(fd, &before) == 0;
    if (ok && !S_ISREG(before.st_mode)) {
        fs_->Close(fd);
        failure = "it is not a regular file";
        return Appended::Failed;
    }
    ok = ok && WriteAll(*fs_, fd, bytes) && fs_->Fsync(fd) == 0;
    if (!ok) {
        failure = ErrorText(errno);
        // No half-written line may stay in the middle of the file.
        if (::ftruncate(fd, before.st_size) == 0) fs_->Fsync(fd);
    }
    if (fs_->Close(fd) != 0 && ok) {
        failure = ErrorText(errno);
        ok = false;
    }
    return ok ? Appended::Yes : Appended::Failed;
}

bool DurableQueue::RewriteFile(uint64_t nextSeq, uint64_t dropped, std::string& failure) {
    fileBytes_.clear();
    AppendQueueHeader(fileBytes_, install_, nextSeq, dropped);
    AppendLines(fileBytes_, stored_);
    AppendLines(fileBytes_, unstored_);
    AppendLines(fileBytes_, written_);
    fileLines_.clear();
    if (durable_.Save(fileBytes_)) return true;
    failure = fileLines_.empty() ? "the file could not be replaced" : fileLines_.back();
    return false;
}

bool DurableQueue::WaitForUnsent(size_t max, std::vector<QueuedEvent>& out, const std::atomic<bool>& stop,
                                 std::string* install) {
    out.clear();
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return opened_ || stop || stopping_; });
    auto unsent = [&](const std::deque<QueuedEvent>& events) {
        return std::upper_bound(events.begin(), events.end(), handedOut_,
                                [](uint64_t seq, const QueuedEvent& event) { return seq < event.seq; });
    };
    changed_.wait(lock, [&] {
        return stop || stopping_ || unsent(stored_) != stored_.end() || unsent(unstored_) != unstored_.end();
    });
    if (stop || stopping_) return false;
    // Stored events are older than those held after a failed write, and go first, on their own.
    const bool fromFile = unsent(stored_) != stored_.end();
    const std::deque<QueuedEvent>& events = fromFile ? stored_ : unstored_;
    for (auto it = unsent(events); it != events.end() && out.size() < max; ++it) out.push_back(*it);
    handedOut_ = out.back().seq;
    if (!fromFile && memoryInstall_.empty()) memoryInstall_ = NewInstallId();
    if (install) *install = fromFile ? install_ : memoryInstall_;
    return true;
}

void DurableQueue::MarkSent(uint64_t seq) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (seq > sentSeq_) sentSeq_ = seq;
    writerWake_.notify_one();
    changed_.notify_all();
}

void DurableQueue::Unsend(uint64_t afterSeq) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (handedOut_ > afterSeq) handedOut_ = afterSeq;
}

bool DurableQueue::WaitUntilSent(uint64_t seq, std::chrono::milliseconds within) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, within, [&] { return removedSeq_ >= seq || stopping_; });
    return removedSeq_ >= seq;
}

void DurableQueue::WakeWaiters() {
    std::lock_guard<std::mutex> lock(mutex_);
    changed_.notify_all();
}

DurableQueue::Stats DurableQueue::stats() const {
    std::unique_lock<std::mutex> lock(mutex_);
    WaitUntilOpen(lock);
    return {stored_.size() + unstored_.size() + pendingCount_, flushedSeq_, dropped_};
}

std::string DurableQueue::failure() const {
    std::unique_lock<std::mutex> lock(mutex_);
    WaitUntilOpen(lock);
    return failure_;
}

std::string DurableQueue::install() const {
    std::unique_lock<std::mutex> lock(mutex_);
    WaitUntilOpen(lock);
    return install_;
}

std::vector<QueuedEvent> DurableQueue::Snapshot() const {
    std::unique_lock<std::mutex> lock(mutex_);
    WaitUntilOpen(lock);
    return {stored_.begin(), stored_.end()};
}

}  // namespace sdk
