#pragma once
// A scratch folder per test, the warnings a service's worker threads report, and the deadline
// every wait for another thread has: a wait that runs out fails the test, naming what it awaited.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace sdk::testing {

// Long enough for a loaded machine, short enough that a regression fails instead of hanging.
constexpr std::chrono::seconds kDeadline{30};

class ScratchTest : public ::testing::Test {
protected:
    std::filesystem::path folder;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vt-sdk-XXXXXX").string();
        folder = mkdtemp(pattern.data());
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string Read(const std::filesystem::path& file) const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::filesystem::path& file, const std::string& bytes) const {
        std::ofstream(file, std::ios::binary) << bytes;
    }
};

// Collects warnings from any thread.
class Warnings {
public:
    std::function<void(const std::string&)> Sink() {
        return [this](const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(text);
            added_.notify_all();
        };
    }
    bool Contains(const std::string& fragment) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return Has(fragment);
    }
    // Blocks until a warning with `fragment` has come; false (and a failure) when none came in time.
    bool WaitFor(const std::string& fragment) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (added_.wait_for(lock, kDeadline, [&] { return Has(fragment); })) return true;
        ADD_FAILURE() << "no warning with '" << fragment << "' came within " << kDeadline.count() << " s";
        return false;
    }

private:
    bool Has(const std::string& fragment) const {
        for (const auto& line : lines_)
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }
    mutable std::mutex mutex_;
    std::condition_variable added_;
    std::vector<std::string> lines_;
};

}  // namespace sdk::testing
