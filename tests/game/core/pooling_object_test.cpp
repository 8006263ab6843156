/*
 * Checks a pool that lends out copies of a template object and keeps returned ones, inactive, in a
 * list under the template's name. A request hands out the oldest live entry or makes a new copy
 * when none is left, and a return deactivates the copy and appends it. The second half adds a
 * component to the template that sends each copy back by itself after a delay. The tests drive
 * time by stepping the world in frames of 1/60 s, since destruction and the countdown both need
 * frames to pass.
 */
#include "game/core/pooling_object.hpp"

#include <gtest/gtest.h>

#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/render/particle_burst.hpp"
#include "game/core/auto_de_spawn.hpp"

namespace Varnexa::Base::DesignPattern {
namespace {

class PoolingObjectTest : public ::testing::Test {
protected:
    engine::World world;
    PoolingObject* pool = nullptr;
    engine::GameObject* prefab = nullptr;

    void SetUp() override {
        pool = &world.CreateObject("Pool").AddComponent<PoolingObject>();
        // The name Flash matters: it is the key the tests use to look up the template's list in
        // the pool.
        prefab = &world.CreateTemplateObject("Flash");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0 / 60);
    }
};

// The expected numbers come from the parent chain. The holder's scale of 3 turns the local point
// (1, 2, 0) into (3, 6, 0), and the template's 0.5 becomes 0.5 * 3 = 1.5 in x and y, while z stays
// 1.
TEST_F(PoolingObjectTest, ACopyTakenAtAPointStartsThereAtItsSizeAndComesBackLaterAtTheTemplates) {
    prefab->SetLocalScale({0.5f, 0.5f, 1});
    auto& burst = prefab->AddComponent<engine::ParticleBurst>();
    burst.count = 8;
    burst.minSize = 0.1f;
    burst.maxSize = 0.2f;
    engine::GameObject& holder = world.CreateObject("Holder");
    holder.SetLocalScale({3, 3, 1});
    engine::GameObject& point = world.CreateObject("Point", &holder);
    point.SetLocalPosition({1, 2, 0});
    for (int round = 0; round < 2; ++round) {  // a new copy, then the pooled one
        SCOPED_TRACE(round == 0 ? "new copy" : "pooled copy");
        engine::GameObject& copy = pool->GetPoolingAt(*prefab, point);
        EXPECT_TRUE(copy.activeInHierarchy());
        EXPECT_EQ(copy.position(), (engine::Vector3{3, 6, 0}));
        EXPECT_EQ(copy.lossyScale(), (engine::Vector3{1.5f, 1.5f, 1}));
        // It woke at the point, so its burst sprays from there at the copy's size.
        const auto& particles = copy.GetComponent<engine::ParticleBurst>()->particles();
        ASSERT_EQ(particles.size(), 8u);
        for (const auto& p : particles) {
            EXPECT_EQ(p.position, copy.position());
            // The burst's size range grows with the copy: 0.1 * 1.5 = 0.15 up to 0.2 * 1.5 = 0.3,
            // with a small allowance for float rounding.
            EXPECT_GE(p.size, 0.15f - 1e-5f);
            EXPECT_LE(p.size, 0.3f + 1e-5f);
        }
        pool->OnAddPooling(copy);
        // A plain request after the return gives the same copy at the template's own scale, so the
        // size taken from the point does not stick to a pooled copy.
        EXPECT_EQ(&pool->GetPooling(*prefab), &copy);
        EXPECT_EQ(copy.lossyScale(), prefab->localScale());
        // Returned again so that the second round starts with a pooled copy and takes the reuse
        // path.
        pool->OnAddPooling(copy);
    }
    EXPECT_EQ(pool->dic_PoolingObjet.at("Flash").size(), 1u);
}

// The list exists but is empty because the copy is in use: only returned or prewarmed copies are
// listed.
TEST_F(PoolingObjectTest, FirstRequestMakesAnActiveCopyNamedLikeTheTemplateAndAnEmptyList) {
    engine::GameObject& copy = pool->GetPooling(*prefab);
    EXPECT_EQ(copy.name(), "Flash");
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_EQ(copy.parent(), nullptr);
    ASSERT_EQ(pool->dic_PoolingObjet.count("Flash"), 1u);
    EXPECT_TRUE(pool->dic_PoolingObjet.at("Flash").empty());
}

TEST_F(PoolingObjectTest, CopiesComeBackFirstInFirstOutAndReactivated) {
    engine::GameObject& a = pool->OnGetPool(*prefab);
    engine::GameObject& b = pool->OnGetPool(*prefab);
    ASSERT_NE(&a, &b);
    pool->OnAddPooling(a);
    pool->OnAddPooling(b);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    EXPECT_EQ(&pool->GetPooling(*prefab), &a);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_EQ(&pool->GetPooling(*prefab), &b);
    engine::GameObject& c = pool->GetPooling(*prefab);  // the list is empty again: a new copy
    EXPECT_NE(&c, &a);
    EXPECT_NE(&c, &b);
}

// The count is a target for the list's length, not a number to add: with one copy already pooled,
// a count of 3 makes two more.
TEST_F(PoolingObjectTest, PrewarmFillsTheListUpToTheCountWithInactiveCopies) {
    engine::GameObject& out = pool->GetPooling(*prefab);
    pool->OnAddPooling(out);
    pool->Prewarm(*prefab, 3);
    const auto& list = pool->dic_PoolingObjet.at("Flash");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Get(), &out);  // what was pooled before stays first
    for (const auto& entry : list) {
        EXPECT_FALSE(entry->activeSelf());
        EXPECT_EQ(entry->name(), "Flash");
    }
    pool->Prewarm(*prefab, 2);  // already full enough: nothing made
    EXPECT_EQ(pool->dic_PoolingObjet.at("Flash").size(), 3u);
}

// The entry for a stays in the list after its object is gone. The next request drops it and goes
// on to b, which leaves the list empty.
TEST_F(PoolingObjectTest, DestroyedEntriesAreSkipped) {
    engine::GameObject& a = pool->GetPooling(*prefab);
    engine::GameObject& b = pool->GetPooling(*prefab);
    pool->OnAddPooling(a);
    pool->OnAddPooling(b);
    world.Destroy(a);
    Frames(1);
    EXPECT_EQ(&pool->GetPooling(*prefab), &b);
    EXPECT_TRUE(pool->dic_PoolingObjet.at("Flash").empty());
}

// Returning an unknown object does not start a list for it. The object is gone after the next
// frame, which the weak reference shows.
TEST_F(PoolingObjectTest, AnObjectThePoolNeverSawIsDestroyed) {
    engine::GameObject& stranger = world.CreateObject("Stranger");
    engine::Ref<engine::GameObject> ref(stranger);
    pool->OnAddPooling(stranger);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(pool->dic_PoolingObjet.count("Stranger"), 0u);
}

class AutoDeSpawnTest : public PoolingObjectTest {
protected:
    AutoDeSpawn* despawn = nullptr;
    void SetUp() override {
        PoolingObjectTest::SetUp();
        // Added to the template before any copy is made, so every copy carries its own countdown.
        // At 1/60 s a frame, 0.5 s is 30 frames.
        despawn = &prefab->AddComponent<AutoDeSpawn>();
        despawn->timeDelay = 0.5f;
    }
};

TEST_F(AutoDeSpawnTest, ReturnsAfterTheDelayInScaledOrRealTime) {
    struct Case {
        bool ignoreTimescale;
        float probalityNoDespawn;
        bool returnedWhilePaused;
        bool returnedAfterResume;
    };
    // With -1 the copy returns once its clock has run 0.5 s. With 0.3 it stays out on either
    // clock.
    for (Case c : {Case{false, -1, false, true}, Case{true, -1, true, true}, Case{false, 0.3f, false, false},
                   Case{true, 0.3f, false, false}}) {
        despawn->ignoreTimescale = c.ignoreTimescale;
        despawn->probalityNoDespawn = c.probalityNoDespawn;
        engine::Time::SetTimeScale(0);
        engine::GameObject& copy = pool->GetPooling(*prefab);
        Frames(40);  // 0.67 s of real time, none of game time
        EXPECT_EQ(!copy.activeSelf(), c.returnedWhilePaused)
            << c.ignoreTimescale << " " << c.probalityNoDespawn;
        engine::Time::SetTimeScale(1);
        Frames(40);
        EXPECT_EQ(!copy.activeSelf(), c.returnedAfterResume)
            << c.ignoreTimescale << " " << c.probalityNoDespawn;
        if (copy.activeSelf()) pool->OnAddPooling(copy);
        // Empties the pool so that the next case gets a new copy made from the changed template,
        // not an old one with the previous settings.
        pool->dic_PoolingObjet.clear();
    }
}

// 29 frames are about 0.483 s, just short of the delay, and the 30th completes it.
TEST_F(AutoDeSpawnTest, ReturnsOnTheFrameTheDelayEndsAndRestartsOnReuse) {
    engine::GameObject& copy = pool->GetPooling(*prefab);
    Frames(29);
    EXPECT_TRUE(copy.activeSelf());
    Frames(1);
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_EQ(&pool->GetPooling(*prefab), &copy);
    Frames(29);
    EXPECT_TRUE(copy.activeSelf());  // a fresh countdown, not the old one's remainder
    Frames(1);
    EXPECT_FALSE(copy.activeSelf());
}

// The component is switched off after about 0.17 s. A further full second brings no return, so the
// copy stays active and out of the list.
TEST_F(AutoDeSpawnTest, DisablingBeforeTheDelayCancelsTheReturn) {
    engine::GameObject& copy = pool->GetPooling(*prefab);
    Frames(10);
    copy.GetComponent<AutoDeSpawn>()->SetEnabled(false);
    Frames(60);
    EXPECT_TRUE(copy.activeSelf());
    EXPECT_TRUE(pool->dic_PoolingObjet.at("Flash").empty());
}

}  // namespace
}  // namespace Varnexa::Base::DesignPattern
