/*
 * Passes each file step straight to the matching POSIX call and leaves errno for the caller to
 * read. Nothing is retried here, so a short write or an interrupted read reaches the caller as it
 * is.
 */
#include "engine/prefs/prefs_file_system.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace engine {

PrefsFileSystem& PrefsFileSystem::Posix() {
    static PrefsFileSystem posix;
    return posix;
}

int PrefsFileSystem::Open(int dir, const char* name, int flags, mode_t mode) {
    return ::openat(dir, name, flags, mode);
}
ssize_t PrefsFileSystem::Read(int fd, void* data, size_t size) {
    return ::read(fd, data, size);
}
ssize_t PrefsFileSystem::Write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}
int PrefsFileSystem::Fsync(int fd) {
    return ::fsync(fd);
}
int PrefsFileSystem::Close(int fd) {
    return ::close(fd);
}
int PrefsFileSystem::Rename(int dir, const char* from, const char* to) {
    return ::renameat(dir, from, dir, to);
}
int PrefsFileSystem::Link(int dir, const char* from, const char* to) {
    // Unlike a rename, this fails with EEXIST when `to` already exists.
    return ::linkat(dir, from, dir, to, 0);
}
int PrefsFileSystem::Unlink(int dir, const char* name) {
    // Flags of 0 remove files only; naming a folder fails.
    return ::unlinkat(dir, name, 0);
}

}  // namespace engine
