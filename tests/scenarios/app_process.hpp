#pragma once
// Runs the volleytone binary as a process that keeps running while the test watches what it does
// to the outside (a collector, its data folder), then stops it as a user or the system would.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace scenario {

class AppProcess {
public:
    // Starts the app with `args` (after the binary's name); output goes to `errFile`.
    AppProcess(const std::vector<std::string>& args, const std::string& errFile) {
        std::vector<std::string> all{VT_APP_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~AppProcess() {
        if (running()) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    bool started() const { return pid_ > 0; }
    bool running() {
        if (pid_ <= 0 || exited_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) Reap(status);
        return !exited_;
    }
    // Waits until `done` holds or the app has exited, up to `deadline`; true when `done` holds.
    bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds deadline) {
        auto until = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            if (!running()) return done();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // Sends `signal` and waits for the exit; the exit code, or -1 when it did not exit normally.
    int Stop(int signal = SIGTERM) {
        if (running()) ::kill(pid_, signal);
        return Wait();
    }
    int Wait() {
        if (pid_ > 0 && !exited_) {
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            Reap(status);
        }
        return code_;
    }

private:
    void Reap(int status) {
        exited_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid_ = -1;
    bool exited_ = false;
    int code_ = -1;
};

}  // namespace scenario
