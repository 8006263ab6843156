#pragma once
// A durable queue of events for an outside service: the game appends, a writer thread makes the
// events durable, an uploader (BatchUploader) takes them away once the service has them.
//
// Durability: Append only copies the event into memory (no disk, no wait). The writer thread
// gathers what was appended for up to `batchWindow`, appends it to the file in one write and
// fsyncs; only then are those events "flushed" (OnFlushed reports the newest). A crash loses at
// most the events not yet flushed; a crash in the middle of a write leaves a cut-short last line,
// which the next open skips with a warning. Removing events (sent, or dropped because the queue is
// full) rewrites the file whole (engine::DurableFile), so a crash leaves the old or the new file;
// so does a write that finds the file gone (its folder deleted while the game runs). The file goes
// through the stores' file system (engine::PrefsFileSystem::Default()), so in a browser page an
// append's sync is a commit to the browser's storage (web/browser_storage.hpp), as a rewrite's
// folder sync is.
//
// A write that fails (a full disk, a read-only folder) keeps the events in memory, where the
// uploader can still send them, and is retried every `retryDelay`. Close says how many events
// were in the end neither stored nor sent.
//
// Bound: at most `maxEvents` are kept; beyond that the oldest are dropped, counted in `dropped`
// and reported once per episode through `warn`. A full queue leaves the lines of the events it
// dropped in the file, appending as usual, until they are a tenth of the bound, and only then
// rewrites it: the file holds at most maxEvents + maxEvents / 10 lines, and whoever reads it takes
// the newest maxEvents, the ones before counting as dropped beside the header's count.
//
// File form and reader: queue_file.hpp. Threads: Append, Flush and the reads are thread-safe;
// `warn` and `onFlushed` are called on the writer thread, never while the queue is locked.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/prefs/durable_file.hpp"
#include "engine/prefs/prefs_file_system.hpp"
#include "sdk/common/queue_file.hpp"

namespace sdk {

struct DurableQueueOptions {
    std::filesystem::path file;  // empty: the queue lives in memory only
    size_t maxEvents = 10000;
    std::chrono::milliseconds batchWindow{20};
    std::chrono::milliseconds retryDelay{1000};
    // Read the file on the writer thread instead of in the constructor, which then returns at once
    // (a window's first frame need not wait for 10,000 events to be parsed). Events appended before
    // the file is read wait in memory, in order, and get their seqs once it is.
    bool openOnWriter = false;
    // With openOnWriter, called on the writer thread just before it reads the file (tests hold the
    // open there).
    std::function<void()> beforeOpen;
};

class DurableQueue {
public:
    struct Stats {
        size_t queued = 0;        // events held (flushed or not)
        uint64_t flushedSeq = 0;  // the newest event on disk (0: none this run)
        uint64_t dropped = 0;     // dropped because the queue was full, over every run
    };

    // Reads the queue back from `options.file` (creating it when missing). Only a regular file of
    // at most DurableFile::kMaxBytes is read. Problems with the file are logged as warnings naming
    // it and the line; a file with damaged lines is copied aside as "<file>.corrupt-<n>" before it
    // is rewritten, and one that cannot be used at all (not a file, too large, numbers that leave
    // no room) is moved aside so, the queue starting empty; nothing is deleted. `warn` receives
    // the writer thread's warnings (write failures, drops; with `openOnWriter`, the file's own
    // problems too). Call on the main thread, before the first frame.
    DurableQueue(DurableQueueOptions options, std::function<void(const std::string&)> warn);
    // Close, if not done yet.
    ~DurableQueue();
    DurableQueue(const DurableQueue&) = delete;
    DurableQueue& operator=(const DurableQueue&) = delete;

    // Queues one event. `fields` is a JSON object's text ("{...}"); the queue puts "seq" first.
    // Returns the event's sequence number; 0 while the writer is still reading the file (the event
    // is numbered once it has). Copies into a reused buffer: no disk, no allocation once warm.
    uint64_t Append(std::string_view fields);
    // Blocks until every event appended before the call is on disk or sent (true), or the write
    // failed (false). For quitting and tests; never from a frame.
    bool Flush();
    // Called on the writer thread after each durable write, with the newest flushed seq.
    void SetOnFlushed(std::function<void(uint64_t)> onFlushed);
    // Stops the writer after one last try to store what is held. Returns how many events are
    // neither stored nor sent: lost when the process ends. Stop the uploader first.
    uint64_t Close();

    // The uploader's side. Waits until events not yet handed out are flushed, held in memory after
    // a failed write, or memory-only, or until `stop` turns true (false then); copies at most `max`
    // of them, oldest first, into `out`, and the identity they go under into `install`.
    // Stored events go under install(). Those held only in memory go under an identity of this run
    // alone: their seqs are in no file, so a later run that reads the file hands the same seqs out
    // again, and under the same identity a collector would drop those as resends. A batch holds
    // one kind only.
    bool WaitForUnsent(size_t max, std::vector<QueuedEvent>& out, const std::atomic<bool>& stop,
                       std::string* install = nullptr);
    // The service has every event up to `seq`: they are removed (the file is rewritten).
    void MarkSent(uint64_t seq);
    // Puts back events handed out by WaitForUnsent and not sent, so they are handed out again.
    void Unsend(uint64_t afterSeq);
    // Blocks until the service has every event up to `seq` and the file no longer holds them, for
    // at most `within` (tests and quitting; never from a frame). False when that did not happen.
    bool WaitUntilSent(uint64_t seq, std::chrono::milliseconds within);
    // Wakes WaitForUnsent so it can see its stop flag.
    void WakeWaiters();

    Stats stats() const;
    // The identity of this installation's queue (hex), kept in the file's header.
    std::string install() const;
    std::vector<QueuedEvent> Snapshot() const;
    const std::filesystem::path& file() const { return options_.file; }
    // Why the last write failed ("Permission denied"); empty when the last one worked.
    std::string failure() const;

private:
    enum class Appended { Yes, Failed, FileGone };

    // Reads the file; `say` gets its problems.
    void Open(const std::function<void(const std::string&)>& say);
    // Open on the writer thread: then numbers the waiting events and lets the readers in.
    void OpenOnWriter();
    // Appends the line of event `seq` to pending_; call with the lock held.
    void AddPending(uint64_t seq, std::string_view fields);
    // Waits with the lock held until the file has been read.
    void WaitUntilOpen(std::unique_lock<std::mutex>& lock) const;
    void WriterLoop();
    // Appends `bytes` to the file and syncs; on failure the file is cut back to its old length.
    Appended AppendToFile(const std::string& bytes, std::string& failure);
    // Replaces the file with the header, the stored events, those held after a failed write and
    // the writer's batch (written_). Reads them without the lock, which is safe on the writer
    // thread (or before it starts): nothing else changes them.
    bool RewriteFile(uint64_t nextSeq, uint64_t dropped, std::string& failure);
    // Drops the oldest beyond the bound; call with the lock held. `fromFile`: how many of them were
    // stored. True when some that were never stored went (the file's header is then out of date);
    // `warning` receives the episode's one warning.
    bool EnforceBound(std::string& warning, size_t& fromFile);
    // Dropped events whose lines the file may keep before it is rewritten.
    size_t StaleLimit() const { return std::max<size_t>(1, options_.maxEvents / 10); }
    // Hands `warnings` to `warn_` and clears them; call without the lock.
    void Say(std::vector<std::string>& warnings);

    DurableQueueOptions options_;
    std::function<void(const std::string&)> warn_;
    std::function<void(uint64_t)> onFlushed_;
    // The calls the file goes through, the stores' default when the queue was made: on a platform
    // whose sync must do more (a browser page commits its storage), an append's sync does it too.
    engine::PrefsFileSystem* fs_;
    std::string install_;
    std::string memoryInstall_;  // for events sent from memory only (WaitForUnsent); drawn when first needed
    engine::DurableFile durable_{{}, "", "", ""};
    std::vector<std::string> fileLines_;  // what durable_ reported during the writer's last save
    std::string fileBytes_;               // the rewrite's buffer, reused

    mutable std::mutex mutex_;
    std::condition_variable writerWake_;
    // Flushes, sends, stops and the end of the open, for Flush, WaitForUnsent and the readers.
    mutable std::condition_variable changed_;
    // The file has been read: until then only Append and Close touch the queue (the writer thread
    // fills in what the file held without the lock), the others wait.
    bool opened_ = false;
    std::string waiting_;  // appended before the file was read: their fields, one a line
    size_t waitingCount_ = 0;
    std::string pending_;  // appended, not yet tried: whole lines
    size_t pendingCount_ = 0;
    uint64_t nextSeq_ = 1;
    uint64_t lastAppended_ = 0;
    uint64_t flushedSeq_ = 0;
    uint64_t reportedSeq_ = 0;  // flushedSeq_ once the pass that reached it has called back
    uint64_t handedOut_ = 0;    // the newest seq given to the uploader
    uint64_t sentSeq_ = 0;      // the newest seq the service has
    uint64_t removedSeq_ = 0;   // the newest seq gone from the file (sent, rewritten)
    uint64_t dropped_ = 0;
    size_t staleInFile_ = 0;  // dropped events whose lines are still in the file (writer thread)
    uint64_t lost_ = 0;
    std::string failure_;
    bool dropWarned_ = false;
    bool writeFailed_ = false;  // the last reported write failed (Flush clears it to wait for the next)
    bool writeWarned_ = false;  // a failure was reported and no write has worked since
    bool rewriteWanted_ = false;
    bool stopping_ = false;
    bool closed_ = false;
    std::deque<QueuedEvent> stored_;    // flushed, oldest first
    std::deque<QueuedEvent> unstored_;  // a write of them failed: in memory only, newer than stored_
    std::vector<QueuedEvent> written_;  // the writer's batch in flight, split into events
    std::thread writer_;
};

}  // namespace sdk
