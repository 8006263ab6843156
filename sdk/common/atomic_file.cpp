/*
 * Replaces a file by writing and syncing a temporary one, then renaming it over the target.
 */
#include "sdk/common/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sdk {

bool WriteAllBytes(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    size_t size = bytes.size();
    // A write may take only part: 4 of 10 bytes leaves 6 for the next turn.
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string& failure) {
    // Beside the target, because rename cannot cross file systems.
    std::filesystem::path temp = path;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = std::strerror(errno);
        return false;
    }
    // Synced before the rename, or a crash could leave the new name on incomplete data.
    bool ok = WriteAllBytes(fd, bytes) && ::fsync(fd) == 0;
    // Saved now, as close may overwrite errno.
    int error = errno;
    ::close(fd);
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        failure = std::strerror(error);
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable.
    std::filesystem::path folder = path.parent_path();
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace sdk
