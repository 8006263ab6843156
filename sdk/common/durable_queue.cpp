#include "sdk/common/durable_queue.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/log.hpp"
#include "sdk/common/atomic_file.hpp"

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

}  // namespace

DurableQueue::DurableQueue(DurableQueueOptions options, std::function<void(const std::string&)> warn)
    : options_(std::move(options)), warn_(std::move(warn)) {
    if (options_.maxEvents == 0) options_.maxEvents = 1;
    Open();
    writer_ = std::thread([this] { WriterLoop(); });
}

DurableQueue::~DurableQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    writerWake_.notify_all();
    changed_.notify_all();
    writer_.join();
}

void DurableQueue::Open() {
    if (options_.file.empty()) {
        install_ = NewInstallId();
        return;
    }
    const std::string name = options_.file.string();
    std::error_code ec;
    std::filesystem::create_directories(options_.file.parent_path(), ec);
    bool exists = std::filesystem::exists(options_.file, ec);
    QueueFileContents contents;
    if (exists) {
        std::ifstream in(options_.file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        if (!in) engine::Log::Warning("Event queue '" + name + "' could not be read; starting empty");
        contents = ParseQueueFile(bytes.str());
    }
    for (const std::string& problem : contents.problems)
        engine::Log::Warning("Event queue '" + name + "', " + problem + ": skipped");
    bool damaged = !contents.problems.empty() && !(contents.tornTail && contents.problems.size() == 1);
    if (damaged) {
        // Kept for whoever wants to look; the rewrite below replaces it.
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
    lastAppended_ = flushedSeq_;
    EnforceBound();
    if (!exists || !contents.problems.empty() || !contents.hasHeader ||
        stored_.size() < contents.events.size()) {
        std::string failure;
        if (!RewriteFile(nextSeq_, dropped_, failure))
            engine::Log::Warning("Event queue '" + name + "' could not be written: " + failure);
    }
}

uint64_t DurableQueue::Append(std::string_view fields) {
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t seq = nextSeq_++;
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
    lastAppended_ = seq;
    writerWake_.notify_one();
    return seq;
}

bool DurableQueue::Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    uint64_t target = lastAppended_;
    writeFailed_ = false;
    writerWake_.notify_one();
    changed_.wait(lock, [&] { return flushedSeq_ >= target || writeFailed_ || stopping_; });
    return flushedSeq_ >= target;
}

void DurableQueue::SetOnFlushed(std::function<void(uint64_t)> onFlushed) {
    std::lock_guard<std::mutex> lock(mutex_);
    onFlushed_ = std::move(onFlushed);
}

bool DurableQueue::EnforceBound() {
    size_t total = stored_.size() + pendingCount_;
    if (total <= options_.maxEvents) {
        dropWarned_ = false;
        return false;
    }
    size_t excess = total - options_.maxEvents;
    bool storedChanged = false;
    uint64_t droppedNow = 0;
    while (excess > 0 && !stored_.empty()) {
        stored_.pop_front();
        storedChanged = true;
        --excess;
        ++droppedNow;
    }
    // Still too many: the disk is not taking writes, so the oldest unwritten lines go.
    size_t cut = 0;
    while (excess > 0 && pendingCount_ > 0) {
        cut = pending_.find('\n', cut) + 1;
        --pendingCount_;
        --excess;
        ++droppedNow;
    }
    if (cut > 0) pending_.erase(0, cut);
    dropped_ += droppedNow;
    if (!dropWarned_ && droppedNow > 0 && warn_) {
        dropWarned_ = true;
        warn_("Event queue '" + options_.file.string() + "' is full (" + std::to_string(options_.maxEvents) +
              " events): the oldest are dropped (" + std::to_string(dropped_) + " so far)");
    }
    return storedChanged;
}

void DurableQueue::WriterLoop() {
    std::string batch;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        writerWake_.wait(lock, [&] { return stopping_ || pendingCount_ > 0 || rewriteWanted_; });
        if (pendingCount_ > 0 && !stopping_ && options_.batchWindow.count() > 0) {
            // Gather a batch: one write and one fsync for everything appended meanwhile.
            writerWake_.wait_for(lock, options_.batchWindow, [&] { return stopping_; });
        }
        batch.clear();
        batch.swap(pending_);
        size_t batchCount = pendingCount_;
        pendingCount_ = 0;
        lock.unlock();

        bool written = true;
        std::string failure;
        if (batchCount > 0 && !options_.file.empty()) written = AppendToFile(batch, failure);
        // Split outside the lock, so Append on the main thread never waits for it.
        written_.clear();
        if (written) {
            for (size_t begin = 0; begin < batch.size();) {
                size_t end = batch.find('\n', begin);
                std::string_view line(batch.data() + begin, end - begin);
                written_.push_back({SeqOf(line), std::string(line)});
                begin = end + 1;
            }
        }

        lock.lock();
        if (written) {
            for (QueuedEvent& event : written_) stored_.push_back(std::move(event));
            if (batchCount > 0) {
                flushedSeq_ = stored_.back().seq;
                if (writeWarned_ && warn_)
                    warn_("Event queue '" + options_.file.string() + "' is written again");
                writeWarned_ = false;
                writeFailed_ = false;
                if (onFlushed_) onFlushed_(flushedSeq_);
            }
        } else {
            // Back in front of what was appended meanwhile, for the next try.
            batch += pending_;
            pending_.swap(batch);
            pendingCount_ += batchCount;
            if (!writeWarned_ && warn_)
                warn_("Event queue '" + options_.file.string() + "' cannot be written (" + failure +
                      "); events are kept in memory and the write is retried");
            writeWarned_ = true;
            writeFailed_ = true;
        }
        bool rewrite = rewriteWanted_ || EnforceBound();
        rewriteWanted_ = false;
        while (!stored_.empty() && stored_.front().seq <= sentSeq_) {
            stored_.pop_front();
            rewrite = true;
        }
        if (options_.file.empty()) removedSeq_ = sentSeq_;
        changed_.notify_all();
        if (rewrite && !options_.file.empty()) {
            uint64_t nextSeq = nextSeq_, dropped = dropped_, removing = sentSeq_;
            lock.unlock();
            std::string rewriteFailure;
            // stored_ is read without the lock: only this thread changes it.
            bool ok = RewriteFile(nextSeq, dropped, rewriteFailure);
            lock.lock();
            if (ok) {
                removedSeq_ = std::max(removedSeq_, removing);
                changed_.notify_all();
            } else {
                rewriteWanted_ = true;
                if (warn_)
                    warn_("Event queue '" + options_.file.string() + "' could not be rewritten (" +
                          rewriteFailure + "); retrying");
            }
        }
        if (stopping_ && (pendingCount_ == 0 || writeFailed_)) break;
        if (!written || rewriteWanted_) {
            writerWake_.wait_for(lock, options_.retryDelay, [&] { return stopping_; });
            if (stopping_ && pendingCount_ == 0) break;
        }
    }
    changed_.notify_all();
}

bool DurableQueue::AppendToFile(const std::string& bytes, std::string& failure) {
    int fd = ::open(options_.file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = ErrorText(errno);
        return false;
    }
    struct stat before {};
    bool ok = ::fstat(fd, &before) == 0;
    ok = ok && WriteAllBytes(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) {
        failure = ErrorText(errno);
        // No half-written line may stay in the middle of the file.
        if (::ftruncate(fd, before.st_size) == 0) ::fsync(fd);
    }
    ::close(fd);
    return ok;
}

bool DurableQueue::RewriteFile(uint64_t nextSeq, uint64_t dropped, std::string& failure) {
    std::string bytes;
    AppendQueueHeader(bytes, install_, nextSeq, dropped);
    for (const QueuedEvent& event : stored_) {
        bytes += event.line;
        bytes += '\n';
    }
    return WriteFileAtomically(options_.file, bytes, failure);
}

bool DurableQueue::WaitForUnsent(size_t max, std::vector<QueuedEvent>& out, const std::atomic<bool>& stop) {
    out.clear();
    std::unique_lock<std::mutex> lock(mutex_);
    auto firstUnsent = [&] {
        auto it = std::upper_bound(stored_.begin(), stored_.end(), handedOut_,
                                   [](uint64_t seq, const QueuedEvent& event) { return seq < event.seq; });
        return static_cast<size_t>(it - stored_.begin());
    };
    changed_.wait(lock, [&] { return stop || stopping_ || firstUnsent() < stored_.size(); });
    if (stop || stopping_) return false;
    for (size_t i = firstUnsent(); i < stored_.size() && out.size() < max; ++i) out.push_back(stored_[i]);
    handedOut_ = out.back().seq;
    return true;
}

void DurableQueue::MarkSent(uint64_t seq) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (seq > sentSeq_) sentSeq_ = seq;
    rewriteWanted_ = true;
    writerWake_.notify_one();
}

void DurableQueue::Unsend(uint64_t afterSeq) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (handedOut_ > afterSeq) handedOut_ = afterSeq;
}

bool DurableQueue::WaitUntilSent(uint64_t seq) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return removedSeq_ >= seq || stopping_; });
    return removedSeq_ >= seq;
}

void DurableQueue::WakeWaiters() {
    std::lock_guard<std::mutex> lock(mutex_);
    changed_.notify_all();
}

DurableQueue::Stats DurableQueue::stats() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {stored_.size() + pendingCount_, flushedSeq_, dropped_};
}

std::string DurableQueue::install() const {
    return install_;
}

std::vector<QueuedEvent> DurableQueue::Snapshot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {stored_.begin(), stored_.end()};
}

}  // namespace sdk
