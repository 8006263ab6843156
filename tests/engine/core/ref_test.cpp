// Weak handles after their target is gone: a handle must never read whatever took its slot.
#include "engine/core/ref.hpp"

#include "tests/engine/core/world_fixture.hpp"

namespace engine {
namespace {

using testing::WorldTest;

struct Probe : Component {
    int value = 0;
};

class RefTest : public WorldTest {};

TEST_F(RefTest, AStaleHandleReadsAbsentAfterItsSlotIsReused) {
    struct Case {
        const char* what;
        bool destroyObject;  // destroy the holder object, else only the component
    } cases[] = {{"component destroyed", false}, {"object destroyed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& first = world.CreateObject("First");
        Probe& old = first.AddComponent<Probe>();
        old.value = 1;
        Ref<Probe> stale(old);
        Ref<GameObject> staleObject(first);
        if (c.destroyObject) {
            world.Destroy(first);
        } else {
            world.Destroy(old);
        }
        Frames(1);
        // The freed slots are taken by newcomers of the same kinds.
        GameObject& second = world.CreateObject("Second");
        Probe& fresh = second.AddComponent<Probe>();
        fresh.value = 2;
        ASSERT_EQ(Ref<Probe>(fresh).Id().index, stale.Id().index) << "the test needs the slot reused";
        EXPECT_EQ(stale.Get(), nullptr);
        EXPECT_FALSE(stale);
        EXPECT_TRUE(stale == nullptr);
        if (c.destroyObject) {
            ASSERT_EQ(Ref<GameObject>(second).Id().index, staleObject.Id().index);
            EXPECT_EQ(staleObject.Get(), nullptr);
        } else {
            EXPECT_EQ(staleObject.Get(), &first);
            world.Destroy(first);
        }
        world.Destroy(second);
        Frames(1);
    }
}

}  // namespace
}  // namespace engine
