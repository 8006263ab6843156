/*
 * Checks how the manager passes game events, ad revenue and free-form events on to its backends. A
 * subclass of the manager creates recording backends in place of the real ones, and these write
 * their calls into one shared journal, so the journal's order is the order of delivery across
 * backends. Tests fill the list of kinds, let the manager start in one frame, often clear the
 * start-up entries, then send through the bus or directly and compare the journal.
 */
#include "game/analytics/analytics_mgr.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.hpp"
#include "game/analytics/config_params.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "tests/game/analytics/analytics_scene.hpp"

namespace Varnexa {
namespace {

using AnalyticType = AnalyticsMgr::AnalyticType;
using Base::DesignPattern::ObserverParam;

// What every recording backend saw, in call order: "<kind>:<call>:<name>", and the payloads.
struct Journal {
    std::vector<std::string> calls;
    // Kept to compare addresses only; the records are locals of the tests.
    std::vector<ObserverParam*> payloads;
    AnalyticType throwing = AnalyticType::None;  // this kind fails every call but Initilize
};

class RecordingBackend : public IAnalytics {
public:
    RecordingBackend(AnalyticType kind, Journal& journal) : kind_(kind), journal_(journal) {}
    void Initilize() override { Note("init", ""); }
    void OnSendAnalytics(const std::string& name, ObserverParam* data) override {
        Note("send", name);
        // Reached only when Note did not throw, so a failed send leaves no payload.
        journal_.payloads.push_back(data);
    }
    void OnTrackingEvent(const std::string& name, const std::vector<std::string>&) override {
        Note("track", name);
    }
    void OnAdRevenue(const AdInforParam& info) override { Note("revenue", info.NetworkName); }

private:
    void Note(const char* call, const std::string& name) {
        // Initialisation is exempt, so a kind set to fail still starts; throwing before the entry
        // is written keeps failed calls out of the journal.
        if (journal_.throwing == kind_ && std::string(call) != "init")
            throw std::runtime_error("backend broke");
        journal_.calls.push_back(std::to_string(static_cast<int>(kind_)) + ":" + call + ":" + name);
    }
    AnalyticType kind_;
    Journal& journal_;
};

class RecordingAnalyticsMgr : public AnalyticsMgr {
public:
    Journal* journal = nullptr;

protected:
    std::unique_ptr<IAnalytics> CreateAnalytics(AnalyticType type) override {
        // The manager gets null for None and has to pass over it.
        if (type == AnalyticType::None) return nullptr;
        return std::make_unique<RecordingBackend>(type, *journal);
    }
};

class AnalyticsMgrTest : public testing::AnalyticsScene {
protected:
    Journal journal;
    RecordingAnalyticsMgr* mgr = nullptr;

    void Start(std::vector<AnalyticType> kinds) {
        mgr = &world.CreateObject("AnalyticsMgr").AddComponent<RecordingAnalyticsMgr>();
        // The journal and the list are read at start-up, which happens in the frame stepped below,
        // so they can be set after AddComponent but no later than this.
        mgr->journal = &journal;
        mgr->_typeAnalytics = std::move(kinds);
        Frames(1);
    }
    AdInforParam Revenue() {
        AdInforParam info;
        info.NetworkName = "AppLovin";
        info.Revenue = 0.002;
        return info;
    }
};

TEST_F(AnalyticsMgrTest, EmptyListSendsEverythingNowhereWithoutFailing) {
    engine::LogCapture log;
    Start({});
    ConfigParamPlayMiniGame played;
    bus->Notify("levelstart", &played);
    bus->Notify("OnShowInterComplete");
    mgr->OnAdRevenue(Revenue());
    mgr->OnSendAnalytics("levelend", nullptr);
    mgr->OnTrackingEvent(AnalyticType::Firebase, "x", {});
    EXPECT_TRUE(mgr->Backends().empty());
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(AnalyticsMgrTest, NoneCreatesNothingAndBackendsStartInListOrder) {
    Start({AnalyticType::None, AnalyticType::Firebase, AnalyticType::None, AnalyticType::Adjust});
    // The digits are the enum values: 2 is Firebase, 3 is Adjust. Neither None leaves an entry or
    // a gap.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"2:init:", "3:init:"}));
    ASSERT_EQ(mgr->Backends().size(), 2u);
    EXPECT_EQ(mgr->Backends()[0].first, AnalyticType::Firebase);
}

TEST_F(AnalyticsMgrTest, OneLevelStartReachesEveryBackendWithTheSameRecord) {
    // Engine has the lowest enum value but stands last, so the journal reads 2, 3, 1: list order,
    // not enum order.
    Start({AnalyticType::Firebase, AnalyticType::Adjust, AnalyticType::Engine});
    journal.calls.clear();
    ConfigParamPlayMiniGame played;
    played.nameGame = "Viper_9";
    bus->Notify("levelstart", &played);
    EXPECT_EQ(journal.calls,
              (std::vector<std::string>{"2:send:levelstart", "3:send:levelstart", "1:send:levelstart"}));
    EXPECT_EQ(journal.payloads, (std::vector<ObserverParam*>{&played, &played, &played}));
}

TEST_F(AnalyticsMgrTest, ClosedInterstitialIsCountedBeforeTheBackendsHearOfIt) {
    Start({AnalyticType::Adjust});
    GameSettingMgr::NumberShowInter(4);
    bus->Notify("OnShowInterComplete");
    // The backend here only records, so the step from 4 to 5 is made outside the backends.
    EXPECT_EQ(GameSettingMgr::NumberShowInter(), 5);
    EXPECT_EQ(journal.calls.back(), "3:send:OnShowInterComplete");
}

TEST_F(AnalyticsMgrTest, ThrowingFirstBackendCostsTheLaterOnesThatRecordSilently) {
    Start({AnalyticType::Firebase, AnalyticType::Adjust});
    journal.calls.clear();
    journal.throwing = AnalyticType::Firebase;
    engine::LogCapture log;
    mgr->OnAdRevenue(Revenue());
    mgr->OnSendAnalytics("levelend", nullptr);
    // Firebase throws first and the exception ends the round, so Adjust gets neither record; the
    // caller sees no exception and no log line.
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_TRUE(log.Lines().empty());
    // The next record, with the first backend mended, reaches both.
    journal.throwing = AnalyticType::None;
    mgr->OnAdRevenue(Revenue());
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"2:revenue:AppLovin", "3:revenue:AppLovin"}));
}

TEST_F(AnalyticsMgrTest, KindListedTwiceStopsTheStartBeforeAnythingStartsOrSubscribes) {
    engine::LogCapture log;
    // The duplicate stands last, yet Firebase and Adjust before it are not initialised either: the
    // whole list is checked first.
    Start({AnalyticType::Firebase, AnalyticType::Adjust, AnalyticType::Firebase});
    EXPECT_TRUE(journal.calls.empty()) << "no backend initialised";
    EXPECT_EQ(bus->HandlerCount("levelstart"), 0u);
    EXPECT_EQ(bus->HandlerCount("OnShowInterComplete"), 0u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "listed twice"));
}

TEST_F(AnalyticsMgrTest, FreeFormEventGoesToItsKindOnly) {
    Start({AnalyticType::Firebase, AnalyticType::Adjust});
    journal.calls.clear();
    mgr->OnTrackingEvent(AnalyticType::Adjust, "tutorial", {"step", "1"});
    // Engine is not in the list, so nobody receives this.
    mgr->OnTrackingEvent(AnalyticType::Engine, "nobody", {});
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"3:track:tutorial"}));
}

}  // namespace
}  // namespace Varnexa
