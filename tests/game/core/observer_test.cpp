#include "game/core/observer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace Varnexa::Base::DesignPattern {
namespace {

struct Listener : engine::Component {
    std::vector<std::string>* journal = nullptr;
    std::string id;
    void OnFire(ObserverParam*) { journal->push_back(id + ".OnFire"); }
    void Fail(ObserverParam*) { throw std::runtime_error("handler failed"); }
    // Journals its id, then does `during` (once, when set), while the topic is being delivered.
    std::function<void()> during;
    void Act(ObserverParam*) {
        journal->push_back(id);
        if (auto action = std::exchange(during, nullptr)) action();
    }
};

class ObserverTest : public ::testing::Test {
protected:
    engine::World world;
    Observer& bus = world.CreateObject("Observer").AddComponent<Observer>();
    std::vector<std::string> journal;

    Listener& Make(const std::string& id) {
        Listener& l = world.CreateObject(id).AddComponent<Listener>();
        l.journal = &journal;
        l.id = id;
        return l;
    }
};

TEST_F(ObserverTest, SameObjectAndMethodIsOneHandler) {
    Listener& a = Make("a");
    bus.AddObserver("OnFire", Observer::CallBackObsever::Of(&a, &Listener::OnFire));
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
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ObserverTest, DestroyedTargetsAreSkipped) {
    Listener& a = Make("a");
    bus.AddObserver("OnFire", Observer::CallBackObsever::Of(&a, &Listener::OnFire));
    world.Destroy(a.gameObject());
    world.Step(1.0 / 60);
    bus.Notify("OnFire");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(bus.HandlerCount("OnFire"), 0u);
}

// A listener whose storage is one fixed slot, so a new one is made at the address of the last
// one destroyed, as an allocator may do at any time.
struct SlotListener : Listener {
    alignas(Listener) static inline unsigned char slot[sizeof(Listener) + 64];
    static void* operator new(size_t size) {
        if (size > sizeof(slot)) throw std::bad_alloc();
        return slot;
    }
    static void operator delete(void*) {}
};

TEST_F(ObserverTest, ADestroyedSubscriberNeverStandsForANewOneAtItsAddress) {
    // The first is destroyed while still subscribed (nobody removes it); the second, at its
    // address, subscribes the same method, before and after the first's entry was swept by a publish.
    for (bool publishedBetween : {false, true}) {
        SCOPED_TRACE(publishedBetween ? "a publish in between" : "no publish in between");
        const char* topic = publishedBetween ? "T2" : "T1";
        Listener& gone = world.CreateObject("gone").AddComponent<SlotListener>();
        gone.journal = &journal;
        gone.id = "gone";
        bus.AddObserver(topic, Observer::CallBackObsever::Of(&gone, &Listener::OnFire));
        world.Destroy(gone.gameObject());
        world.Step(1.0 / 60);
        if (publishedBetween) bus.Notify(topic);

        Listener& next = world.CreateObject("next").AddComponent<SlotListener>();
        ASSERT_EQ(static_cast<void*>(&next), static_cast<void*>(SlotListener::slot));
        next.journal = &journal;
        next.id = "next";
        journal.clear();
        bus.AddObserver(topic, Observer::CallBackObsever::Of(&next, &Listener::OnFire));
        EXPECT_EQ(bus.HandlerCount(topic), 1u);
        bus.Notify(topic);
        bus.Notify(topic);
        EXPECT_EQ(journal, (std::vector<std::string>{"next.OnFire", "next.OnFire"}));
        // Removing it takes its own subscription away.
        bus.RemoveObserver(topic, Observer::CallBackObsever::Of(&next, &Listener::OnFire));
        journal.clear();
        bus.Notify(topic);
        EXPECT_TRUE(journal.empty());
        world.Destroy(next.gameObject());
        world.Step(1.0 / 60);
    }
}

TEST_F(ObserverTest, SubscriptionsChangedDuringADeliveryTakeEffectAsTheyShould) {
    using Journal = std::vector<std::string>;
    struct Case {
        const char* what;
        // Given the bus and handlers a, b, c (subscribed in that order) and d (not subscribed),
        // arms one handler's action.
        std::function<void(Observer&, Listener&, Listener&, Listener&, Listener&)> arm;
        Journal during, after;  // who runs in the delivery that changes things, and in the next
    };
    auto act = [](Listener& l) { return Observer::CallBackObsever::Of(&l, &Listener::Act); };
    const Case cases[] = {
        {"a adds d: d waits for the next publish",
         [&](Observer& bus, Listener& a, Listener&, Listener&, Listener& d) {
             a.during = [&] { bus.AddObserver("T", act(d)); };
         },
         {"a", "b", "c"},
         {"a", "b", "c", "d"}},
        {"a removes b: b is skipped at once, c still runs",
         [&](Observer& bus, Listener& a, Listener& b, Listener&, Listener&) {
             a.during = [&] { bus.RemoveObserver("T", act(b)); };
         },
         {"a", "c"},
         {"a", "c"}},
        {"b removes itself: c still runs",
         [&](Observer& bus, Listener&, Listener& b, Listener&, Listener&) {
             b.during = [&] { bus.RemoveObserver("T", act(b)); };
         },
         {"a", "b", "c"},
         {"a", "c"}},
        {"b removes a, which already ran",
         [&](Observer& bus, Listener& a, Listener& b, Listener&, Listener&) {
             b.during = [&] { bus.RemoveObserver("T", act(a)); };
         },
         {"a", "b", "c"},
         {"b", "c"}},
        {"a removes then re-adds b: b stays subscribed once",
         [&](Observer& bus, Listener& a, Listener& b, Listener&, Listener&) {
             a.during = [&] {
                 bus.RemoveObserver("T", act(b));
                 bus.AddObserver("T", act(b));
             };
         },
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"a removes c and adds d, then publishes again: the nested publish is a next one",
         [&](Observer& bus, Listener& a, Listener&, Listener& c, Listener& d) {
             a.during = [&] {
                 bus.RemoveObserver("T", act(c));
                 bus.AddObserver("T", act(d));
                 bus.Notify("T");
             };
         },
         {"a", "a", "b", "d", "b"},
         {"a", "b", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Observer& fresh = world.CreateObject("Bus").AddComponent<Observer>();
        Listener &a = Make("a"), &b = Make("b"), &cc = Make("c"), &d = Make("d");
        for (Listener* l : {&a, &b, &cc}) fresh.AddObserver("T", act(*l));
        c.arm(fresh, a, b, cc, d);
        journal.clear();
        fresh.Notify("T");
        EXPECT_EQ(journal, c.during);
        journal.clear();
        fresh.Notify("T");
        EXPECT_EQ(journal, c.after);
        EXPECT_EQ(fresh.HandlerCount("T"), c.after.size());
    }
}

struct Persistent : PersistentSingleton<Persistent> {};
struct Scened : SingletonBehaviour<Scened> {};

TEST(SingletonTest, SecondPersistentSingletonIsDestroyedAndTheFirstStays) {
    engine::World world;
    Persistent& first = world.CreateObject("First").AddComponent<Persistent>();
    Persistent& second = world.CreateObject("Second").AddComponent<Persistent>();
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
    EXPECT_EQ(Scened::Instance(), &a);
    world.Destroy(a.gameObject());
    world.Step(1.0 / 60);
    EXPECT_EQ(Scened::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Scened == null."));
}

TEST(SingletonTest, AfterAnyDestructionTheNextAccessSearchesTheScenesAgain) {
    // The cached instance is still alive but hidden; the destruction of another one of the type
    // must make the next access look again and find the one that is active.
    engine::World world;
    engine::LogCapture log;
    Scened& cached = world.CreateObject("Cached").AddComponent<Scened>();
    ASSERT_EQ(Scened::Instance(), &cached);
    Scened& doomed = world.CreateObject("Doomed").AddComponent<Scened>();
    Scened& active = world.CreateObject("Active").AddComponent<Scened>();
    cached.gameObject().SetActive(false);
    EXPECT_EQ(Scened::Instance(), &cached);  // no search while the cache holds a live component
    world.Destroy(doomed.gameObject());
    world.Step(1.0 / 60);
    EXPECT_EQ(Scened::Instance(), &active);
    // With no active one left, the access reports absence rather than the hidden one.
    world.Destroy(active.gameObject());
    world.Step(1.0 / 60);
    EXPECT_EQ(Scened::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Scened == null."));
}

TEST(SingletonTest, PlainSingletonIsCreatedOnceAndKept) {
    struct Counter {
        int value = 0;
    };
    Singleton<Counter>::Instance().value = 5;
    EXPECT_EQ(Singleton<Counter>::Instance().value, 5);
}

}  // namespace
}  // namespace Varnexa::Base::DesignPattern
