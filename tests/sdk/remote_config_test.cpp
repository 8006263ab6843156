/*
 * Checks remote config from the parsing of a fetched body up to values that survive into a later
 * run. A world stepped by hand drives the workers, so a fetch or activation answers at a known
 * frame however long its real work took. FetchAndActivate asks, steps frames past the answer and
 * chains the activation from the fetch's own continuation; tests then compare status, failure
 * reason and active values. Connectivity is a static switch, so a test that turns it off must turn
 * it back on.
 */
#include "sdk/analytics/remote_config.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/device/connectivity.hpp"
#include "tests/sdk/sdk_fixture.hpp"

namespace sdk {
namespace {

// On refusal the reason is compared in full, so rewording it in the parser breaks these rows. An
// empty object is accepted, while an empty body is not JSON, and a lone 0xFF byte is refused
// because it is not valid UTF-8.
TEST(RemoteConfigBody, OnlyAnObjectOfTextValuesIsAccepted) {
    struct Case {
        const char* body;
        const char* reason;  // null: accepted
    };
    const Case cases[] = {
        {R"({"banner_type":"admob","x":""})", nullptr},
        {"{}", nullptr},
        {R"({"banner_type":3})", "the value of \"banner_type\" is not text"},
        {R"({"a":{"b":"c"}})", "the value of \"a\" is not text"},
        {R"(["admob"])", "the body is not a JSON object"},
        {R"("admob")", "the body is not a JSON object"},
        {"", "the body is not JSON"},
        {"{\"a\":\"b\"", "the body is not JSON"},
        {"{\"a\":\"\xff\"}", "the body is not JSON"},
    };
    for (const Case& c : cases) {
        // Seeded so that a parser which clears the map before it knows the body is good shows up
        // as a lost "old".
        RemoteConfigValues values{{"old", "kept"}};
        std::string reason;
        bool ok = ParseRemoteConfigBody(c.body, values, reason);
        EXPECT_EQ(ok, c.reason == nullptr) << c.body;
        if (c.reason) {
            EXPECT_EQ(reason, c.reason) << c.body;
            EXPECT_EQ(values.count("old"), 1u) << "a failed read changes nothing";
        }
    }
    RemoteConfigValues values;
    std::string reason;
    ASSERT_TRUE(ParseRemoteConfigBody(RemoteConfigBodyText({{"k", "v\"w"}}), values, reason));
    EXPECT_EQ(values.at("k"), "v\"w");
}

// Remote config over a world stepped by hand, its answers 0.1 s (six frames) after each request.
class RemoteConfigTest : public testing::ScratchTest {
protected:
    engine::World world;
    // Built from world, so it must stay declared after it: members are created in order and
    // destroyed in reverse.
    std::unique_ptr<Workers> workers = std::make_unique<Workers>(world, CompletionMode::Fixed, 0.1);

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0 / 60);
    }
    // Fetches from `source`, activates on success, and returns the outcome once both are done.
    ConfigInfo FetchAndActivate(RemoteConfig& config) {
        bool fetched = false, activated = false;
        config.FetchAsync(0).ContinueWithOnMainThread([&](const AsyncTask&) {
            fetched = true;
            if (config.Info().lastFetchStatus != LastFetchStatus::Success) return;
            config.ActivateAsync().ContinueWithOnMainThread([&](const AsyncTask&) { activated = true; });
        });
        EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Pending);
        // Five frames are 5/60 = 0.083 s, just short of the 0.1 s latency.
        Frames(5);
        EXPECT_FALSE(fetched) << "not before its fixed frame";
        // Now 25 frames in all: the fetch answers at the sixth, and the activation asked for there
        // has room for its own six.
        Frames(20);
        EXPECT_TRUE(fetched);
        EXPECT_EQ(activated, config.Info().lastFetchStatus == LastFetchStatus::Success);
        return config.Info();
    }
};

TEST_F(RemoteConfigTest, FileValuesAreActivatedStoredAndActiveInTheNextRun) {
    Write(folder / "served.json", R"({"banner_type":"admob"})");
    {
        RemoteConfig config(*workers, folder, "file://" + (folder / "served.json").string());
        EXPECT_FALSE(config.GetValue("banner_type"));
        ConfigInfo info = FetchAndActivate(config);
        EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Success);
        EXPECT_EQ(config.GetValue("banner_type"), "admob");
    }
    // The first config is gone, so this value can come from the folder alone, before anything is
    // fetched. Its empty source then makes the fetch fail.
    RemoteConfig next(*workers, folder, "");
    EXPECT_EQ(next.GetValue("banner_type"), "admob");
    ConfigInfo info = FetchAndActivate(next);
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.failureReason, "no remote config address is set");
    EXPECT_EQ(next.GetValue("banner_type"), "admob") << "a failed fetch keeps the active values";
}

TEST_F(RemoteConfigTest, HttpFetchReportsEachFailureWithItsReason) {
    httplib::Server server;
    server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"banner_type":"max"})", "application/json");
    });
    server.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
    server.Get("/list", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("[1]", "application/json");
    });
    // Binding before the thread starts gives the port at once, and letting the system choose it
    // avoids clashes with other processes.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    struct Case {
        std::string source;
        LastFetchStatus status;
        std::string reason;
    };
    const Case cases[] = {
        {base + "/ok", LastFetchStatus::Success, ""},
        {base + "/broken", LastFetchStatus::Failure, "the server answered 503"},
        {base + "/list", LastFetchStatus::Failure, "the body is not a JSON object"},
        {"file://" + (folder / "missing.json").string(), LastFetchStatus::Failure,
         "cannot read '" + (folder / "missing.json").string() + "'"},
        {"ftp://127.0.0.1/x", LastFetchStatus::Failure,
         "'ftp://127.0.0.1/x' is not an http://, https:// or file:// address"},
    };
    for (const Case& c : cases) {
        RemoteConfig config(*workers, {}, c.source);
        // The frame at which the answer is due waits for the real request to finish, so a slow
        // server thread does not change the outcome.
        ConfigInfo info = FetchAndActivate(config);
        EXPECT_EQ(info.lastFetchStatus, c.status) << c.source;
        EXPECT_EQ(info.failureReason, c.reason) << c.source;
    }
    // listen_after_bind returns once the server is stopped, so joining first would hang.
    server.stop();
    serving.join();
}

// A file source is read only when it is a regular file, and only up to the bound.
TEST_F(RemoteConfigTest, FileSourceThatIsNoRegularFileOrTooLongIsRefusedAsItIsRead) {
    std::filesystem::create_directory(folder / "folder");
    // The text around the 1048576 x's adds 18 bytes, which puts the file just over the bound.
    Write(folder / "long.json", "{\"banner_type\":\"" + std::string(1 << 20, 'x') + "\"}");
    // /dev/zero never ends, so reading it to its end would not return; it has to be refused by its
    // kind.
    struct Case {
        std::string path;
        std::string reason;
    } cases[] = {
        {"/dev/zero", "'/dev/zero' is not a regular file"},
        {(folder / "folder").string(),
         std::string("'") + (folder / "folder").string() + "' is not a regular file"},
        {(folder / "long.json").string(),
         std::string("'") + (folder / "long.json").string() + "' is longer than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        RemoteConfig config(*workers, {}, "file://" + c.path);
        ConfigInfo info = FetchAndActivate(config);
        EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure) << c.path;
        EXPECT_EQ(info.failureReason, c.reason) << c.path;
    }
}

// Offline, the fetch waits without asking the source; back online it asks and completes.
TEST_F(RemoteConfigTest, OfflineTheFetchWaitsForTheNetwork) {
    Write(folder / "served.json", R"({"banner_type":"admob"})");
    RemoteConfig config(*workers, folder, "file://" + (folder / "served.json").string());
    engine::Connectivity::SetOnline(false);
    bool fetched = false;
    config.FetchAsync(0).ContinueWithOnMainThread([&](const AsyncTask&) { fetched = true; });
    // Ten seconds of world time, a hundred times the latency, so a fetch that merely ran late
    // would have finished.
    Frames(600);
    EXPECT_FALSE(fetched);
    EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Pending);
    engine::Connectivity::SetOnline(true);
    Frames(5);
    EXPECT_FALSE(fetched) << "asked when the network came back, answered after the latency";
    Frames(20);
    EXPECT_TRUE(fetched);
    EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Success);
}

// A config destroyed while its fetch waits for the network is not called back.
TEST_F(RemoteConfigTest, AFetchWaitingForTheNetworkEndsWithItsConfig) {
    engine::Connectivity::SetOnline(false);
    {
        RemoteConfig config(*workers, {}, "");
        config.FetchAsync(0);
        Frames(2);
    }
    // A wait still registered would now run on the destroyed config. No value is compared here;
    // such a call could show as a crash or a sanitizer report.
    engine::Connectivity::SetOnline(true);
    Frames(20);
}

TEST_F(RemoteConfigTest, UnusableStoreIsNamedAndStartsEmpty) {
    Write(folder / RemoteConfig::kFileName, "{\"banner_type\":");
    // Capturing has to begin before the config exists, since its constructor reads the store and
    // warns.
    engine::LogCapture log;
    RemoteConfig config(*workers, folder, "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, RemoteConfig::kFileName));
    EXPECT_FALSE(config.GetValue("banner_type"));
    EXPECT_EQ(Read(folder / (std::string(RemoteConfig::kFileName) + ".corrupt-1")), "{\"banner_type\":")
        << "moved aside, not lost";
}

}  // namespace
}  // namespace sdk
