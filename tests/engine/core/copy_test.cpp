/*
 * Tests what World::Instantiate makes of a template, a live object or an earlier copy, and how
 * Templates hands out registered ones. A small hierarchy is built with references pointing inside
 * and outside it, then copied, and the copy's fields, references and lifecycle counters are
 * compared with the source. The counters tell whether a copy has woken.
 */
#include <vector>

#include "engine/core/templates.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace engine {
namespace {

using testing::WorldTest;

struct Target : Component {
    int value = 0;
};

// Holds a plain value, object references, a component reference and a list of references, so that
// redirection is checked in each of these shapes.
struct Holder : Component {
    int number = 0;
    Ref<GameObject> inside;
    Ref<GameObject> outside;
    Ref<Target> target;
    std::vector<Ref<GameObject>> list;
    int awakes = 0, enables = 0;

protected:
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
};

struct NoCopy : Component {
    // Declaring the deleted copy constructor suppresses the implicit default one, which
    // AddComponent without arguments needs.
    NoCopy() = default;
    NoCopy(const NoCopy&) = delete;
};

class CopyTest : public WorldTest {};

TEST_F(CopyTest, CopiesFieldsAndRedirectsInnerReferences) {
    GameObject& outside = world.CreateObject("Outside");
    GameObject& tmpl = world.CreateTemplateObject("Gun");
    GameObject& muzzle = world.CreateObject("Muzzle", &tmpl);
    Target& t = muzzle.AddComponent<Target>();
    t.value = 7;
    Holder& h = tmpl.AddComponent<Holder>();
    h.number = 42;
    h.inside = Ref<GameObject>(muzzle);
    h.outside = Ref<GameObject>(outside);
    h.target = Ref<Target>(t);
    // The list mixes an inner and an outer target, so its elements have to be decided one by one.
    h.list = {Ref<GameObject>(muzzle), Ref<GameObject>(outside)};
    EXPECT_EQ(h.awakes, 0);  // templates run no lifecycle

    GameObject& copy = world.Instantiate(tmpl);
    Holder* hc = copy.GetComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    EXPECT_EQ(copy.name(), "Gun(Clone)");
    EXPECT_EQ(copy.GetChild(0)->name(), "Muzzle");
    EXPECT_EQ(hc->number, 42);
    // A reference into the copied tree must lead to the copy's own child, while one to an object
    // outside the tree keeps its target.
    EXPECT_EQ(hc->inside.Get(), copy.GetChild(0));
    EXPECT_EQ(hc->outside.Get(), &outside);
    EXPECT_EQ(hc->target.Get(), copy.GetChild(0)->GetComponent<Target>());
    EXPECT_EQ(hc->target->value, 7);
    EXPECT_EQ(hc->list[0].Get(), copy.GetChild(0));
    EXPECT_EQ(hc->list[1].Get(), &outside);
    // The template's counter was still 0 when copied, so this 1 is the copy's own Awake.
    EXPECT_EQ(hc->awakes, 1);
    EXPECT_EQ(hc->enables, 1);
    // The template keeps its own references.
    EXPECT_EQ(h.inside.Get(), &muzzle);
}

// The copy takes over the template's inactive state, so Awake waits for the first activation.
TEST_F(CopyTest, InactiveTemplateCopiesStayAsleep) {
    GameObject& tmpl = world.CreateTemplateObject("Flash");
    tmpl.SetActive(false);
    tmpl.AddComponent<Holder>();
    GameObject& copy = world.Instantiate(tmpl);
    EXPECT_FALSE(copy.activeInHierarchy());
    EXPECT_EQ(copy.GetComponent<Holder>()->awakes, 0);
    copy.SetActive(true);
    EXPECT_EQ(copy.GetComponent<Holder>()->awakes, 1);
}

TEST_F(CopyTest, CopyOfALiveObjectAndOfACopy) {
    GameObject& live = world.CreateObject("Live");
    live.AddComponent<Holder>().number = 3;
    GameObject& first = world.Instantiate(live);
    GameObject& second = world.Instantiate(first);
    // The suffix is added to the source's current name, so a copy of a copy carries it twice.
    EXPECT_EQ(second.name(), "Live(Clone)(Clone)");
    EXPECT_EQ(second.GetComponent<Holder>()->number, 3);
}

TEST_F(CopyTest, UncopyableComponentFailsCleanly) {
    GameObject& tmpl = world.CreateTemplateObject("Bad");
    tmpl.AddComponent<NoCopy>();
    size_t roots = world.RootObjects().size();
    EXPECT_THROW(world.Instantiate(tmpl), std::runtime_error);
    // Lets removals deferred to the frame's end take place before the root objects are counted
    // again.
    Frames(1);
    EXPECT_EQ(world.RootObjects().size(), roots);
}

TEST_F(CopyTest, TemplatesRegistryBuildsOnceAndNormalisesPaths) {
    int builds = 0;
    Templates::Register("View/StartView", [&](GameObject& root) {
        ++builds;
        world.CreateObject("List", &root);
    });
    EXPECT_TRUE(Templates::Has("View\\StartView"));
    Ref<GameObject> a = Templates::Load("View/StartView");
    // A leading slash and backslashes lead to the same entry, so this returns the object already
    // built and the builder does not run again.
    Ref<GameObject> b = Templates::Load("/View\\StartView");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(builds, 1);
    // The built root is named after the last part of the path.
    EXPECT_EQ(a->name(), "StartView");
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_FALSE(Templates::Load("View/Nothing"));
}

}  // namespace
}  // namespace engine
