#include <gtest/gtest.h>

#include <httplib.h>

#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "tests/scenarios/app_process.hpp"
#include "tests/scenarios/app_run.hpp"
#include "tests/sdk/collector.hpp"

namespace scenario {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A data folder whose preferences already count `opened` weapon openings and `inters` interstitials.
void StorePrefs(const std::filesystem::path& data, int opened, int inters = 0) {
    std::filesystem::create_directories(data);
    std::ofstream(data / "prefs.json")
        << "{\"version\":1,\"values\":{\n\"NumberChangeGun\":{\"t\":\"int\",\"v\":" << opened
        << "},\n\"NumberShowInter\":{\"t\":\"int\",\"v\":" << inters << "}\n}}\n";
}

// The events of the outside services, as the trace shows them.
std::vector<nlohmann::json> ServiceEvents(const RunResult& r) {
    std::vector<nlohmann::json> out;
    for (const auto& e : r.trace) {
        std::string kind = e.value("event", "");
        if (kind == "analytics" || kind == "attribution" || kind == "remote_config") out.push_back(e);
    }
    return out;
}

const char* kOpenWeapon =
    "wait 8\n"
    "tap //Content/viper9\n"
    "wait 1\n"
    "quit\n";

// The fifth opening of a weapon: every backend hears of it, each in its own way.
TEST(Analytics, OpeningAWeaponReachesEveryBackendAndTheirQueues) {
    nlohmann::json tokens = nlohmann::json::parse(ReadAll(VT_SOURCE_DIR "/assets/Config/AdjustTokens.json"));
    std::vector<nlohmann::json> firstRun;
    for (int run = 0; run < 2; ++run) {
        TempDir dir;
        StorePrefs(dir.path() / "data", 4);
        RunResult r =
            RunApp(dir.path(), kOpenWeapon,
                   "--local-time 2026-05-01T18:30 --data-dir " + Quote((dir.path() / "data").string()));
        ASSERT_EQ(r.exitCode, 0) << r.errors;
        int64_t opened = -1;
        for (const auto& e : r.Events("topic"))
            if (e["name"] == "levelstart") opened = e["frame"];
        ASSERT_GE(opened, 0);

        auto attribution = r.Events("attribution");
        ASSERT_EQ(attribution.size(), 1u);
        EXPECT_EQ(attribution[0]["token"], tokens["unit_gun_5"]);
        EXPECT_EQ(attribution[0]["frame"], opened);
        std::vector<nlohmann::json> levelStarts;
        for (const auto& e : r.Events("analytics"))
            if (e["name"] == "level_start") levelStarts.push_back(e);
        ASSERT_EQ(levelStarts.size(), 1u);
        EXPECT_EQ(levelStarts[0]["parameters"], nlohmann::json({{"level_name", "Viper_9"}}));
        EXPECT_EQ(levelStarts[0]["frame"].get<int64_t>(), opened + 30) << "half a second later";

        // Both are in the services' durable queues when the run ends.
        std::string analyticsQueue = ReadAll(dir.path() / "data" / "analytics_queue.jsonl");
        EXPECT_NE(analyticsQueue.find(R"("local":"2026-05-01T18:30:0)"), std::string::npos) << analyticsQueue;
        EXPECT_NE(analyticsQueue.find(R"("name":"level_start","params":{"level_name":"Viper_9"})"),
                  std::string::npos);
        std::string attributionQueue = ReadAll(dir.path() / "data" / "attribution_queue.jsonl");
        EXPECT_NE(attributionQueue.find(tokens["unit_gun_5"].get<std::string>()), std::string::npos);

        // The same run twice shows the same service events at the same frames.
        if (run == 0)
            firstRun = ServiceEvents(r);
        else
            EXPECT_EQ(ServiceEvents(r), firstRun);
    }
}

// The milestone of the fifth opening is kept while no collector is set; the next start, with one,
// delivers it in a batch that carries the app's token.
TEST(Analytics, AttributionRecordsReachTheCollectorWithTheAppToken) {
    nlohmann::json tokens = nlohmann::json::parse(ReadAll(VT_SOURCE_DIR "/assets/Config/AdjustTokens.json"));
    TempDir dir;
    std::filesystem::path data = dir.path() / "data";
    StorePrefs(data, 4);
    RunResult opened = RunApp(dir.path(), kOpenWeapon, "--data-dir " + Quote(data.string()));
    ASSERT_EQ(opened.exitCode, 0) << opened.errors;

    sdk::testing::Collector collector;
    ASSERT_GT(collector.port(), 0);
    // No script: the app runs at real pace until it is asked to stop.
    AppProcess app({"--headless", "--ads-fill", "none", "--data-dir", data.string(), "--attribution-url",
                    collector.Url()},
                   (dir.path() / "errors.txt").string());
    ASSERT_TRUE(app.started());
    bool arrived = app.WaitUntil([&] { return !collector.Batches().empty(); }, std::chrono::seconds(60));
    EXPECT_EQ(app.Stop(), 0) << ReadAll(dir.path() / "errors.txt");
    ASSERT_TRUE(arrived) << "no attribution batch within 60 s; " << ReadAll(dir.path() / "errors.txt");
    nlohmann::json batch = collector.Batches()[0];
    EXPECT_EQ(batch["source"], "attribution");
    EXPECT_EQ(batch["app_token"], tokens["AppToken"]);
    ASSERT_EQ(batch["events"].size(), 1u) << batch.dump();
    EXPECT_EQ(batch["events"][0]["kind"], "event");
    EXPECT_EQ(batch["events"][0]["token"], tokens["unit_gun_5"]);
}

// A loopback server serving remote config on an ephemeral port, for the length of a test.
class ConfigServer {
public:
    explicit ConfigServer(std::string body) : body_(std::move(body)) {
        server_.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(body_, "application/json");
        });
        // Listening from here on: a request that comes before the accept loop waits in the backlog.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~ConfigServer() {
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

private:
    std::string body_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST(Analytics, RemoteBannerTypeIsStoredAndOutlivesTheRun) {
    TempDir dir;
    std::string data = Quote((dir.path() / "data").string());
    {
        ConfigServer server(R"({"banner_type":"admob"})");
        RunResult r =
            RunApp(dir.path(), "wait 2\nquit\n", "--data-dir " + data + " --remote-config " + server.Url());
        ASSERT_EQ(r.exitCode, 0) << r.errors;
        auto phases = r.Events("remote_config");
        ASSERT_EQ(phases.size(), 3u);
        EXPECT_EQ(phases[1]["status"], "success");
        EXPECT_EQ(phases[2]["values"], nlohmann::json({{"banner_type", "admob"}}));
        bool stored = false;
        for (const auto& e : r.Events("prefs"))
            stored = stored || (e["key"] == "banner_type" && e["value"] == "admob");
        EXPECT_TRUE(stored);
    }
    // Next run, no address: the fetch fails with its reason and the stored banner type stands.
    RunResult next = RunApp(dir.path(), "wait 2\nquit\n", "--data-dir " + data);
    ASSERT_EQ(next.exitCode, 0) << next.errors;
    auto phases = next.Events("remote_config");
    ASSERT_EQ(phases.size(), 2u);
    EXPECT_EQ(phases[1]["status"], "failure");
    EXPECT_EQ(phases[1]["reason"], "no remote config address is set");
    for (const auto& e : next.Events("prefs")) EXPECT_NE(e["key"], "banner_type");
    EXPECT_NE(ReadAll(dir.path() / "data" / "prefs.json").find(R"("banner_type":{"t":"string","v":"admob"})"),
              std::string::npos);
    EXPECT_EQ(ReadAll(dir.path() / "data" / "remote_config.json"), "{\"banner_type\":\"admob\"}\n");
}

// Opening a weapon with every ad filling: the interstitial before the weapon screen is closed by
// its button, and the weapon screen brings the second network's banner when the banner type says so.
const char* kOpenWeaponThroughAnInterstitial =
    "ads fill app_open no\n"
    "wait 8\n"
    "tap //Content/viper9\n"
    "wait 6\n"
    "ads close\n"
    "wait 2\n"
    "quit\n";

// The ad events of one format and phase, as (sdk) names in order.
std::vector<std::string> AdSdks(const RunResult& r, const std::string& format, const std::string& phase) {
    std::vector<std::string> sdks;
    for (const auto& e : r.Events("ad"))
        if (e.value("format", "") == format && e.value("phase", "") == phase) sdks.push_back(e["sdk"]);
    return sdks;
}

TEST(Analytics, RemoteBannerTypeMovesTheNextRunsBannerToTheSecondNetwork) {
    nlohmann::json tokens = nlohmann::json::parse(ReadAll(VT_SOURCE_DIR "/assets/Config/AdjustTokens.json"));
    TempDir dir;
    StorePrefs(dir.path() / "data", 4, 4);
    std::string options = "--ads-fill all --data-dir " + Quote((dir.path() / "data").string());

    // Before any remote config: the mediation network makes the banner. The fifth opening and
    // the fifth closed interstitial are each a milestone; the closed one is counted.
    RunResult first = RunApp(dir.path(), kOpenWeaponThroughAnInterstitial, options);
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(AdSdks(first, "banner", "create"), std::vector<std::string>{"max"});
    std::vector<std::string> milestones;
    for (const auto& e : first.Events("attribution"))
        if (e.contains("token")) milestones.push_back(e["token"]);
    EXPECT_EQ(milestones, (std::vector<std::string>{tokens["unit_gun_5"], tokens["inter_5"]}));
    bool counted = false;
    for (const auto& e : first.Events("prefs"))
        counted = counted || (e["key"] == "NumberShowInter" && e["value"] == 5);
    EXPECT_TRUE(counted) << "the closed interstitial is counted";

    {
        ConfigServer server(R"({"banner_type":"admob"})");
        RunResult fetched =
            RunApp(dir.path(), "wait 2\nquit\n", options + " --remote-config " + server.Url());
        ASSERT_EQ(fetched.exitCode, 0) << fetched.errors;
    }

    RunResult next = RunApp(dir.path(), kOpenWeaponThroughAnInterstitial, options);
    ASSERT_EQ(next.exitCode, 0) << next.errors;
    EXPECT_TRUE(AdSdks(next, "banner", "create").size() == 1 &&
                AdSdks(next, "banner", "create")[0] == "admob")
        << "the second network's banner, and no other";
    // Its revenue reaches both backends under the mediation platform's name.
    bool logged = false, attributed = false;
    for (const auto& e : next.Events("analytics")) {
        logged = logged || (e["name"] == "ad_impression" && e["parameters"]["ad_source"] == "admob" &&
                            e["parameters"]["ad_platform"] == "applovin_max_sdk");
    }
    for (const auto& e : next.Events("attribution"))
        attributed = attributed || (e.value("network", "") == "admob" && e["source"] == "applovin_max_sdk");
    EXPECT_TRUE(logged);
    EXPECT_TRUE(attributed);
}

// A FIFO given as the served file is refused at once: the run neither waits for a writer nor
// for the fetch when it quits.
TEST(Analytics, RemoteConfigFromAFifoFailsAndTheRunEnds) {
    TempDir dir;
    std::filesystem::path fifo = dir.path() / "served.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    RunResult r =
        RunAppWithin(60, dir.path(), "wait 2\nquit\n", "--remote-config " + Quote("file://" + fifo.string()));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    auto phases = r.Events("remote_config");
    ASSERT_EQ(phases.size(), 2u);
    EXPECT_EQ(phases[1]["status"], "failure");
    EXPECT_EQ(phases[1]["reason"], "'" + fifo.string() + "' is not a regular file");
}

// Offline from the start, the fetch waits; once the device is online it is made and activated.
TEST(Analytics, RemoteConfigWaitsForTheNetworkAndFetchesOnceOnline) {
    TempDir dir;
    ConfigServer server(R"({"banner_type":"admob"})");
    RunResult r = RunApp(
        dir.path(), "wait 3\nnetwork online\nwait 1\nquit\n",
        "--offline --data-dir " + Quote((dir.path() / "data").string()) + " --remote-config " + server.Url());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    int64_t online = -1;
    for (const auto& e : r.Events("connectivity"))
        if (e["online"] == true) online = e["frame"];
    ASSERT_GT(online, 0);
    auto phases = r.Events("remote_config");
    ASSERT_EQ(phases.size(), 3u);
    EXPECT_EQ(phases[0]["offline"], true);
    EXPECT_LT(phases[0]["frame"].get<int64_t>(), online);
    EXPECT_EQ(phases[1]["status"], "success");
    EXPECT_GT(phases[1]["frame"].get<int64_t>(), online) << "not fetched while offline";
    EXPECT_EQ(phases[2]["values"], nlohmann::json({{"banner_type", "admob"}}));
}

TEST(Analytics, BadServiceAddressesStopTheRunWithTheirOption) {
    TempDir dir;
    for (const char* option :
         {"--analytics-url ftp://x", "--attribution-url file:///x", "--remote-config x"}) {
        RunResult r = RunApp(dir.path(), "quit\n", option);
        EXPECT_EQ(r.exitCode, 2) << option;
        EXPECT_NE(r.errors.find(std::string(option).substr(0, std::string(option).find(' '))),
                  std::string::npos)
            << r.errors;
    }
}

}  // namespace
}  // namespace scenario
