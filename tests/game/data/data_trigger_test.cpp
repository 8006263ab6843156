/*
 * Exercises the registry that keeps listeners by path and calls them, in the order added, when a
 * value is triggered for that path. Registering the same listener again adds another entry, and
 * unregistering takes away one equal entry. A trigger works on the listeners as they stood at its
 * start, passes over those whose target is destroyed, and stops at the first exception, which goes
 * on to the caller.
 */
#include "game/data/data_trigger.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.hpp"

namespace Varnexa {
namespace {

// Each test's listeners are registered in a run of its own.
class DataTriggerTest : public ::testing::Test {
protected:
    engine::World run;
};

// Two methods of the same signature on one component allow listeners that differ in nothing but
// the method. The values are kept as copies, so they can be checked after the trigger returns.
struct Watcher : engine::Component {
    std::vector<std::any> seen;
    void OnValue(const std::any& v) { seen.push_back(v); }
    void OnOther(const std::any&) {}
};

TEST_F(DataTriggerTest, RegistryStartsEmptyAndTriggerWithoutListenersDoesNothing) {
    EXPECT_TRUE(DataTrigger::dicOnvalueChange().empty());
    DataTrigger::TriggerEventData(true, "appSetting/sound");
    DataTrigger::UnRegisterValueChange("appSetting/sound", [](const std::any&) {});
    EXPECT_TRUE(DataTrigger::dicOnvalueChange().empty());
}

TEST_F(DataTriggerTest, ListenersRunInTheOrderAdded) {
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        DataTrigger::RegisterValueChange("p", [&order, i](const std::any&) { order.push_back(i); });
    }
    DataTrigger::TriggerEventData(std::string("v"), "p");
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(DataTriggerTest, PathsAreExactAndCaseSensitive) {
    int calls = 0;
    DataTrigger::RegisterValueChange("appSetting/flash", [&](const std::any&) { ++calls; });
    DataTrigger::TriggerEventData(false, "appSetting/Flash");
    DataTrigger::TriggerEventData(false, "appSetting/flash/");
    // A trigger for the parent doesn't reach the child; telling both a record and its field about
    // a write is up to the code that triggers.
    DataTrigger::TriggerEventData(false, "appSetting");
    EXPECT_EQ(calls, 0);
    DataTrigger::TriggerEventData(false, "appSetting/flash");
    EXPECT_EQ(calls, 1);
}

TEST_F(DataTriggerTest, UnregisterRemovesOneCopyOfTheListener) {
    int a = 0, b = 0;
    ValueListener la = [&](const std::any&) { ++a; };
    ValueListener lb = [&](const std::any&) { ++b; };
    DataTrigger::RegisterValueChange("p", la);
    DataTrigger::RegisterValueChange("p", lb);
    // With la, lb, la registered, the first removal leaves one la and one lb, so each counts 1.
    // The next two removals use up la and then find nothing; lb was removed only under "other", so
    // it alone counts on, to 2.
    DataTrigger::RegisterValueChange("p", la);
    DataTrigger::UnRegisterValueChange("p", la);
    DataTrigger::TriggerEventData(0, "p");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    DataTrigger::UnRegisterValueChange("p", la);
    DataTrigger::UnRegisterValueChange("p", la);  // no copy left: nothing
    DataTrigger::UnRegisterValueChange("other", lb);
    DataTrigger::TriggerEventData(0, "p");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST_F(DataTriggerTest, MethodListenersBuiltAnewMatchAndSkipDestroyedTargets) {
    engine::World world;
    Watcher& watcher = world.CreateObject("W").AddComponent<Watcher>();
    // Of() builds a new listener each time, yet two with the same target and method are equal, so
    // a component can unregister without having kept the listener it registered.
    DataTrigger::RegisterValueChange("p", ValueListener::Of(&watcher, &Watcher::OnValue));
    DataTrigger::RegisterValueChange("p", ValueListener::Of(&watcher, &Watcher::OnOther));
    EXPECT_TRUE(ValueListener::Of(&watcher, &Watcher::OnValue) ==
                ValueListener::Of(&watcher, &Watcher::OnValue));
    EXPECT_FALSE(ValueListener::Of(&watcher, &Watcher::OnValue) ==
                 ValueListener::Of(&watcher, &Watcher::OnOther));
    DataTrigger::TriggerEventData(1, "p");
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(watcher.seen[0]), 1);
    DataTrigger::UnRegisterValueChange("p", ValueListener::Of(&watcher, &Watcher::OnValue));
    DataTrigger::TriggerEventData(2, "p");
    EXPECT_EQ(watcher.seen.size(), 1u);

    DataTrigger::RegisterValueChange("q", ValueListener::Of(&watcher, &Watcher::OnValue));
    world.Destroy(watcher.gameObject());
    world.Step(1.0 / 60);
    DataTrigger::TriggerEventData(3, "q");  // the destroyed component is skipped, not called
}

TEST_F(DataTriggerTest, ListenersAddedOrRemovedDuringATriggerTakeEffectNextTime) {
    std::vector<std::string> order;
    ValueListener second = [&](const std::any&) { order.push_back("second"); };
    // Changes the registry while the trigger is still running, both for its own path and for a new
    // one. The second listener still runs although it was just removed, and the added one waits
    // for the next trigger.
    ValueListener first = [&](const std::any&) {
        order.push_back("first");
        DataTrigger::UnRegisterValueChange("p", second);
        DataTrigger::RegisterValueChange("p", [&](const std::any&) { order.push_back("added"); });
        DataTrigger::RegisterValueChange("other/path", [](const std::any&) {});
    };
    DataTrigger::RegisterValueChange("p", first);
    DataTrigger::RegisterValueChange("p", second);
    DataTrigger::TriggerEventData(0, "p");
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    order.clear();
    // Otherwise this listener would run again and add one more.
    DataTrigger::UnRegisterValueChange("p", first);
    DataTrigger::TriggerEventData(0, "p");
    EXPECT_EQ(order, (std::vector<std::string>{"added"}));
}

TEST_F(DataTriggerTest, ListenerErrorStopsTheRestAndReachesTheCaller) {
    int after = 0;
    DataTrigger::RegisterValueChange("p", [](const std::any&) { throw std::runtime_error("listener"); });
    DataTrigger::RegisterValueChange("p", [&](const std::any&) { ++after; });
    EXPECT_THROW(DataTrigger::TriggerEventData(0, "p"), std::runtime_error);
    EXPECT_EQ(after, 0);
}

}  // namespace
}  // namespace Varnexa
