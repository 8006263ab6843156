/*
 * Checks the topic bus and the three kinds of singleton the game is built on. Listeners subscribe
 * a method to a named topic, Notify runs the handlers of that topic, and a shared journal shows
 * which of them ran. The singleton tests add two components of one type to a world and step it, as
 * destroyed objects are checked after a step. They then look at which instance is still handed
 * out.
 */
#include "game/design_pattern/observer.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace Varnexa::Base::DesignPattern {
namespace {

// A subscriber with one handler that records its call and one that throws. `journal` must be set
// before OnFire runs, which Make does.
struct Listener : engine::Component {
    std::vector<std::string>* journal = nullptr;
    std::string id;
    void OnFire(ObserverParam*) { journal->push_back(id + ".OnFire"); }
    void Fail(ObserverParam*) { throw std::runtime_error("handler failed"); }
};

class ObserverTest : public ::testing::Test {
protected:
    engine::World world;
    // Built from `world`, so it has to stay declared after it.
    Observer& bus = world.CreateObject("Observer").AddComponent<Observer>();
    std::vector<std::string> journal;

    Listener& Make(const std::string& id) {
        Listener& l = world.CreateObject(id).AddComponent<Listener>();
        // Listeners write to the one journal of the fixture, so it also shows the order of calls
        // between them.
        l.journal = &journal;
        l.id = id;
        return l;
    }
};

TEST_F(ObserverTest, SameObjectAndMethodIsOneHandler) {
    Listener& a = Make("a");
    bus.AddObserver("OnFire", Observer::CallBackObsever::Of(&a, &Listener::OnFire));
    // The handler is built anew here, yet it equals the first by object and method. The second add
    // therefore changes nothing, and one Notify leaves one entry.
    bus.AddObserver("OnFire", Observer::CallBackObsever::Of(&a, &Listener::OnFire));
    bus.Notify("OnFire");
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnFire"}));

    // A freshly built handler of the same object and method removes the subscription.
    bus.RemoveObserver("OnFire", Observer::CallBackObsever::Of(&a, &Listener::OnFire));
    bus.RemoveObserver("OnFire", Observer::CallBackObsever::Of(&a, &Listener::Fail));  // never added
    bus.Notify("OnFire");
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(ObserverTest, TopicsAreCaseSensitiveAndUnknownTopicsAreHarmless) {
    Listener& a = Make("a");
    bus.AddObserver("onfire", Observer::CallBackObsever::Of(&a, &Listener::OnFire));
    bus.Notify("OnFire");
    bus.Notify("nobody-listens");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(bus.HandlerCount("nobody-listens"), 0u);
}

TEST_F(ObserverTest, FailingHandlerIsSwallowedSilentlyAndOthersStillRun) {
    engine::LogCapture log;
    Listener& a = Make("a");
    Listener& b = Make("b");
    bus.AddObserver("OnFire", Observer::CallBackObsever::Of(&a, &Listener::Fail));
    bus.AddObserver("OnFire", Observer::CallBackObsever::Of(&b, &Listener::OnFire));
    EXPECT_NO_THROW(bus.Notify("OnFire"));
    EXPECT_EQ(journal, (std::vector<std::string>{"b.OnFire"}));
    // The exception leaves no log line either, so a failing handler shows only by its missing
    // effect.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ObserverTest, DestroyedTargetsAreSkipped) {
    Listener& a = Make("a");
    bus.AddObserver("OnFire", Observer::CallBackObsever::Of(&a, &Listener::OnFire));
    world.Destroy(a.gameObject());
    // RemoveObserver is not called: the bus itself has to notice that the target is gone and stop
    // counting its handler.
    world.Step(1.0 / 60);
    bus.Notify("OnFire");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(bus.HandlerCount("OnFire"), 0u);
}

struct Persistent : PersistentSingleton<Persistent> {};
struct Scened : SingletonBehaviour<Scened> {};

TEST(SingletonTest, SecondPersistentSingletonIsDestroyedAndTheFirstStays) {
    engine::World world;
    Persistent& first = world.CreateObject("First").AddComponent<Persistent>();
    Persistent& second = world.CreateObject("Second").AddComponent<Persistent>();
    // The Ref turns false once the object is destroyed, so it can be asked after the step, when
    // the plain reference `second` must no longer be used.
    engine::Ref<engine::GameObject> secondObject(second.gameObject());
    world.Step(1.0 / 60);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(Persistent::Instance(), &first);
    EXPECT_EQ(first.gameObject().scene(), engine::kPersistentScene);
}

TEST(SingletonTest, DestroyingAnySceneSingletonClearsTheCache) {
    engine::World world;
    engine::LogCapture log;
    Scened& a = world.CreateObject("A").AddComponent<Scened>();
    Scened& b = world.CreateObject("B").AddComponent<Scened>();
    EXPECT_EQ(Scened::Instance(), &a);
    world.Destroy(b.gameObject());  // not the cached one, still clears the cache
    world.Step(1.0 / 60);
    // The cache was just emptied, so Instance has to find `a` again among the living components.
    EXPECT_EQ(Scened::Instance(), &a);
    world.Destroy(a.gameObject());
    world.Step(1.0 / 60);
    // With no component left to find, the result is null and a warning names the type.
    EXPECT_EQ(Scened::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Scened == null."));
}

TEST(SingletonTest, PlainSingletonIsCreatedOnceAndKept) {
    // A type local to this test, so its single instance is shared with no other test.
    struct Counter {
        int value = 0;
    };
    Singleton<Counter>::Instance().value = 5;
    EXPECT_EQ(Singleton<Counter>::Instance().value, 5);
}

}  // namespace
}  // namespace Varnexa::Base::DesignPattern
