/*
 * Lets a test run a preferences store on a real folder and make single file calls fail. TempDir
 * owns the folder, and the free functions look at or change its files without going through a
 * store. In FaultyFileSystem the overrides ask Hit whether a listed fault applies: if so they
 * return -1 with errno set, otherwise the base class does the work. Faults stay in force until
 * Heal, so one object can first fail and then recover.
 */
#pragma once
// Shared helpers for the preferences tests: a scratch folder, whole-file reads and writes, and a
// file system that fails chosen calls with a chosen errno.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/prefs_file_system.hpp"

namespace engine::prefs_test {

namespace fs = std::filesystem;

// A fresh folder under the system temp folder, removed (permissions restored first) at the end.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
        // afterwards the string holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "vt_prefs_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempDir() {
        // The overloads taking an error code don't throw on file system errors, which a destructor
        // must not do. The owner's rights come back first because entries can't be removed from a
        // folder without write permission.
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, ignored);
        fs::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const char* name) const { return path_ / name; }

private:
    fs::path path_;
};

// A file that can't be opened gives an empty string, the same as an empty file.
inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names in a folder, sorted.
inline std::vector<std::string> Names(const fs::path& folder) {
    // A directory iterator promises no order; the set supplies it, so tests can compare whole
    // lists.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return {names.begin(), names.end()};
}

// The POSIX calls, except that each call matching a fault fails with the fault's errno.
class FaultyFileSystem : public PrefsFileSystem {
public:
    enum class Op { OpenFolder, Create, Read, Write, SyncFile, SyncFolder, Close, Rename, Link, Unlink };
    struct Fault {
        Op op;
        int error;
        std::string name;  // the call fails only for this target name (empty: for any)
    };

    // Faults add up. Where several match one call, the one added first sets errno.
    void Fail(Op op, int error, std::string name = "") { faults_.push_back({op, error, std::move(name)}); }
    void Heal() { faults_.clear(); }
    int Writes() const { return writes_; }

    int Open(int dir, const char* name, int flags, mode_t mode) override {
        // The flags tell what kind of open this is. One with neither O_DIRECTORY nor O_CREAT can't
        // be made to fail here.
        bool folder = (flags & O_DIRECTORY) != 0;
        if (folder && Hit(Op::OpenFolder, name)) return -1;
        if ((flags & O_CREAT) && Hit(Op::Create, name)) return -1;
        int fd = PrefsFileSystem::Open(dir, name, flags, mode);
        if (fd >= 0 && folder) folders_.insert(fd);
        return fd;
    }
    ssize_t Read(int fd, void* data, size_t size) override {
        // Calls that get only a descriptor have no name to offer, so a fault with a name never
        // matches them.
        if (Hit(Op::Read, "")) return -1;
        return PrefsFileSystem::Read(fd, data, size);
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        // Counted before the fault check, so failed attempts are included.
        ++writes_;
        if (Hit(Op::Write, "")) return -1;
        return PrefsFileSystem::Write(fd, data, size);
    }
    int Fsync(int fd) override {
        if (Hit(folders_.count(fd) ? Op::SyncFolder : Op::SyncFile, "")) return -1;
        return PrefsFileSystem::Fsync(fd);
    }
    int Close(int fd) override {
        // Forgets the descriptor as it closes, since the system may hand the same number to an
        // ordinary file next.
        bool folder = folders_.erase(fd) > 0;
        int result = PrefsFileSystem::Close(fd);
        // Checked after the real close, so a reported failure leaks no descriptor and the fault's
        // errno is the last one set.
        if (!folder && Hit(Op::Close, "")) return -1;
        return result;
    }
    int Rename(int dir, const char* from, const char* to) override {
        // Matched against the new name, not the old one.
        if (Hit(Op::Rename, to)) return -1;
        return PrefsFileSystem::Rename(dir, from, to);
    }
    int Link(int dir, const char* from, const char* to) override {
        if (Hit(Op::Link, to)) return -1;
        return PrefsFileSystem::Link(dir, from, to);
    }
    int Unlink(int dir, const char* name) override {
        if (Hit(Op::Unlink, name)) return -1;
        return PrefsFileSystem::Unlink(dir, name);
    }

private:
    bool Hit(Op op, std::string_view name) {
        for (const Fault& fault : faults_) {
            if (fault.op == op && (fault.name.empty() || fault.name == name)) {
                errno = fault.error;
                return true;
            }
        }
        return false;
    }
    std::vector<Fault> faults_;
    // Open folder descriptors. Fsync and Close see just a number and need this to tell a folder
    // from a file.
    std::set<int> folders_;
    int writes_ = 0;
};

}  // namespace engine::prefs_test
