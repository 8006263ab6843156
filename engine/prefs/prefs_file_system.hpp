#pragma once
// The system calls the preferences store goes through to read and save its file. The base class
// calls POSIX directly; tests derive from it to make one chosen step fail with a chosen errno,
// which is how a full disk or a failing rename is reproduced without a special file system.
#include <sys/types.h>

#include <cstddef>

#include "engine/core/use_scope.hpp"

namespace engine {

class PrefsFileSystem {
public:
    virtual ~PrefsFileSystem() = default;

    // The process-wide POSIX implementation.
    static PrefsFileSystem& Posix();
    // What a store given no file system goes through: Posix(), unless a platform whose folder
    // sync must do more (a browser page, where it commits the folder to the browser's storage)
    // put its own in place with UseAsDefault before the stores were opened.
    static PrefsFileSystem& Default() { return default_ ? *default_ : Posix(); }
    static UseScope<PrefsFileSystem> UseAsDefault(PrefsFileSystem* fs) { return {default_, fs}; }

    // Each mirrors its POSIX namesake relative to the folder descriptor `dir` (AT_FDCWD allowed):
    // returns what the call returns, and on failure -1 with errno set.
    virtual int Open(int dir, const char* name, int flags, mode_t mode);
    virtual ssize_t Read(int fd, void* data, size_t size);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(int dir, const char* from, const char* to);
    virtual int Link(int dir, const char* from, const char* to);
    virtual int Unlink(int dir, const char* name);

private:
    static inline PrefsFileSystem* default_ = nullptr;
};

}  // namespace engine
