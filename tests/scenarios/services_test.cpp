// The outside services as a player's device sees them: a run stopped during a slow fetch ends at
// once, an offline device sends nothing and a device back online delivers what waited, and events
// that could be neither stored nor sent are counted when the run ends, which then fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/scenarios/app_run.hpp"
#include "tests/sdk/collector.hpp"

namespace scenario {
namespace {

// The app started headless in the background, its error output read through a pipe.
class AppProcess {
public:
    AppProcess(const std::filesystem::path& dir, const std::string& script, std::vector<std::string> options)
        : trace_(dir / "trace.jsonl") {
        std::filesystem::path scriptFile = dir / "script.txt";
        std::ofstream(scriptFile) << script;
        std::vector<std::string> args = {VT_APP_BINARY, "--headless",    "--script",   scriptFile.string(),
                                         "--trace",     trace_.string(), "--ads-fill", "none"};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int ends[2];
        if (::pipe(ends) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(ends[1], STDERR_FILENO);
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::close(ends[0]);
            ::close(ends[1]);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(ends[1]);
        errors_ = ends[0];
    }
    ~AppProcess() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (errors_ >= 0) ::close(errors_);
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    // Waits until the app has ended (its error output closes), for at most `within`.
    bool WaitForExit(std::chrono::seconds within) {
        auto until = std::chrono::steady_clock::now() + within;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd wait{errors_, POLLIN, 0};
            if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[4096];
            ssize_t n = ::read(errors_, chunk, sizeof chunk);
            if (n > 0) {
                errorText_.append(chunk, static_cast<size_t>(n));
                continue;
            }
            int status = 0;
            ::waitpid(pid_, &status, 0);
            exited_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
    }
    int exitCode() const { return exitCode_; }
    const std::string& errors() const { return errorText_; }
    std::vector<nlohmann::json> Events(const std::string& name) const {
        std::vector<nlohmann::json> out;
        std::ifstream trace(trace_);
        for (std::string line; std::getline(trace, line);) {
            if (line.empty()) continue;
            nlohmann::json event = nlohmann::json::parse(line);
            if (event.value("event", "") == name) out.push_back(event);
        }
        return out;
    }

private:
    std::filesystem::path trace_;
    pid_t pid_ = -1;
    int errors_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
    std::string errorText_;
};

// A remote config server that takes the request and never answers until the test ends.
class SilentConfigServer {
public:
    SilentConfigServer() {
        server_.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            ++requests_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return done_; });
            res.status = 500;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~SilentConfigServer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
            changed_.notify_all();
        }
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }
    bool WaitForRequest() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, sdk::testing::kDeadline, [&] { return requests_ > 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int requests_ = 0;
    bool done_ = false;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Well below the client's own 15 s timeout, far above what stopping takes.
constexpr std::chrono::seconds kPromptly{10};

// Headless, the frame that shows the fetch's end waits for it by design; SIGTERM must still end
// the run at once, with the fetch failed, not when the transfer times out.
TEST(Services, SigtermDuringAFetchThatNeverAnswersEndsTheRunAtOnce) {
    TempDir dir;
    SilentConfigServer server;
    AppProcess app(dir.path(), "wait 60\nquit\n",
                   {"--data-dir", (dir.path() / "data").string(), "--remote-config", server.Url()});
    ASSERT_TRUE(server.WaitForRequest()) << "the fetch never started";
    app.Signal(SIGTERM);
    ASSERT_TRUE(app.WaitForExit(kPromptly)) << "the run waited for the transfer's timeout";
    EXPECT_EQ(app.exitCode(), 0) << app.errors();
    auto phases = app.Events("remote_config");
    ASSERT_GE(phases.size(), 2u);
    EXPECT_EQ(phases[1]["status"], "failure");
}

const char* kOpenWeaponOffline =
    "wait 8\n"
    "tap //Content/viper9\n"
    "wait 2\n";

size_t LevelStarts(const std::vector<nlohmann::json>& batches) {
    size_t count = 0;
    for (const auto& batch : batches)
        for (const auto& event : batch["events"]) count += event.value("name", "") == "level_start";
    return count;
}

// Offline nothing leaves the device and the queue keeps the events; `network online` later in a
// run sends them, with those of the run before.
TEST(Services, OfflineNothingIsSentAndBackOnlineEverythingWaitingIs) {
    TempDir dir;
    sdk::testing::Collector collector;
    std::string data = (dir.path() / "data").string();
    RunResult offline = RunApp(dir.path(), std::string(kOpenWeaponOffline) + "quit\n",
                               "--offline --data-dir " + Quote(data) + " --analytics-url " + collector.Url());
    ASSERT_EQ(offline.exitCode, 0) << offline.errors;
    EXPECT_EQ(collector.Requests(), 0u);
    std::ifstream queue(dir.path() / "data" / "analytics_queue.jsonl");
    std::stringstream held;
    held << queue.rdbuf();
    EXPECT_NE(held.str().find(R"("name":"level_start")"), std::string::npos) << held.str();

    AppProcess online(dir.path(), std::string(kOpenWeaponOffline) + "network online\nwait 600\nquit\n",
                      {"--offline", "--data-dir", data, "--analytics-url", collector.Url()});
    collector.WaitUntil([](const auto& batches) { return LevelStarts(batches) >= 2; },
                        "both runs' level_start events");
    online.Signal(SIGTERM);
    ASSERT_TRUE(online.WaitForExit(kPromptly));
    EXPECT_EQ(online.exitCode(), 0) << online.errors();
    auto changes = online.Events("connectivity");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]["online"], false);
    EXPECT_EQ(changes[1]["online"], true);
}

// The queue file cannot be written (made immutable): the events are kept in memory; with a
// collector up they reach it from there, without one the run ends saying how many are lost.
TEST(Services, EventsNeitherStoredNorSentAreCountedAndFailTheRun) {
    TempDir dir;
    std::filesystem::path data = dir.path() / "data";
    RunResult first = RunApp(dir.path(), "wait 1\nquit\n", "--data-dir " + Quote(data.string()));
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    std::filesystem::path file = data / "analytics_queue.jsonl";
    if (std::system(("chattr +i " + Quote(file.string()) + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no immutable files here (chattr needs root on ext4)";
    struct Unfreeze {
        std::string path;
        ~Unfreeze() { (void)std::system(("chattr -i " + Quote(path)).c_str()); }
    } unfreeze{file.string()};

    RunResult lost =
        RunApp(dir.path(), std::string(kOpenWeaponOffline) + "quit\n", "--data-dir " + Quote(data.string()));
    EXPECT_EQ(lost.exitCode, 1) << lost.errors;
    EXPECT_NE(lost.errors.find("could not be stored in '" + file.string() +
                               "' (Operation not permitted) nor sent; "),
              std::string::npos)
        << lost.errors;

    sdk::testing::Collector collector;
    AppProcess sent(dir.path(), std::string(kOpenWeaponOffline) + "wait 600\nquit\n",
                    {"--data-dir", data.string(), "--analytics-url", collector.Url()});
    collector.WaitUntil([](const auto& batches) { return LevelStarts(batches) >= 1; },
                        "the level_start event");
    sent.Signal(SIGTERM);
    ASSERT_TRUE(sent.WaitForExit(kPromptly));
    // What the first run stored is sent too; whatever was logged after the collector's last batch
    // is lost, and said to be. (A batch the collector took just as the stop came may be both:
    // its answer never arrived.) No event vanishes unsaid.
    size_t stored = 0;
    std::ifstream kept(file);
    for (std::string line; std::getline(kept, line);) stored += line.rfind("{\"seq\":", 0) == 0;
    size_t received = 0;
    for (const auto& batch : collector.Batches()) received += batch["events"].size();
    size_t logged = sent.Events("analytics").size(), lostNow = 0;
    if (size_t at = sent.errors().find("volleytone: "); at != std::string::npos && sent.exitCode() == 1)
        lostNow = std::stoul(sent.errors().substr(at + 12));
    EXPECT_GE(received + lostNow, stored + logged) << sent.errors();
    EXPECT_LE(lostNow, logged) << sent.errors();
    EXPECT_EQ(sent.exitCode(), lostNow > 0 ? 1 : 0) << sent.errors();
}

}  // namespace
}  // namespace scenario
