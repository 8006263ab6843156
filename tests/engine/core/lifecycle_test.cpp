/*
 * Pins down when component hooks run and how objects, references and searches behave as things are
 * activated, disabled and destroyed. Probe components append their tag and the hook's name to a
 * shared journal, which the tests compare with an exact sequence after stepping frames. Since the
 * journal outlives a test, it is emptied before each one, and often again midway to drop setup
 * entries.
 */
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace engine {
namespace {

using testing::WorldTest;

// Shared by the probes in a test, so the entries show the order between components as well as
// within one.
std::vector<std::string> journal;

class Probe : public Component {
public:
    explicit Probe(std::string tag = "p") : tag_(std::move(tag)) {}
    std::string tag_;

protected:
    void Awake() override { journal.push_back(tag_ + ".Awake"); }
    void OnEnable() override { journal.push_back(tag_ + ".OnEnable"); }
    void Start() override { journal.push_back(tag_ + ".Start"); }
    void Update() override { journal.push_back(tag_ + ".Update"); }
    void LateUpdate() override { journal.push_back(tag_ + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag_ + ".OnDestroy"); }
};

// Fails in Update, to show that the frame survives a throwing component.
class Thrower : public Component {
protected:
    void Update() override { throw std::runtime_error("boom"); }
};

class LifecycleTest : public WorldTest {
protected:
    void SetUp() override { journal.clear(); }
};

TEST_F(LifecycleTest, StepsRunInOrderAcrossFrames) {
    GameObject& a = world.CreateObject("A");
    a.AddComponent<Probe>("a");
    GameObject& b = world.CreateObject("B");
    b.AddComponent<Probe>("b");
    // Awake and OnEnable have run by the time AddComponent returns, before a frame is stepped.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    journal.clear();
    Frames(2);
    // A step finishes for both components before the next step begins, and Start appears in the
    // first of the two frames alone.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                                 "b.LateUpdate", "a.Update", "b.Update", "a.LateUpdate",
                                                 "b.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilFirstActivation) {
    GameObject& parent = world.CreateObject("Parent");
    parent.SetActive(false);
    GameObject& child = world.CreateObject("Child", &parent);
    child.AddComponent<Probe>("c");
    EXPECT_TRUE(journal.empty());
    // The child's own flag stays true; it is the inactive parent that keeps it asleep.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    journal.clear();
    parent.SetActive(false);
    parent.SetActive(true);
    // Awake belongs to the first activation and is not repeated; later switches give OnDisable and
    // OnEnable.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButDoesNotEnableOrStart) {
    GameObject& o = world.CreateObject("O");
    Probe& p = o.AddComponent<Probe>("p");
    p.SetEnabled(false);
    // Drops the entries from adding and disabling the probe, so that whatever the frame adds
    // stands out.
    journal.clear();
    Frames(1);
    EXPECT_TRUE(journal.empty());
    p.SetEnabled(true);
    Frames(1);
    // Start was held back while the component was disabled and comes in the first enabled frame,
    // ahead of Update.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToFrameEndAndRefsReadAbsent) {
    GameObject& o = world.CreateObject("O");
    GameObject& child = world.CreateObject("Child", &o);
    child.AddComponent<Probe>("c");
    Ref<GameObject> ref(o);
    Ref<Probe> probe(child.GetComponent<Probe>());
    // Gets Start out of the way, so that the journal below holds just the last frame.
    Frames(1);
    journal.clear();
    world.Destroy(o);
    EXPECT_TRUE(ref);  // still there until the frame ends
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probe);
    // An object marked for destruction still takes part in the frame under way; its child goes
    // with it, and OnDisable comes before OnDestroy.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Update", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, ExceptionInAStepIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    // Added before the good object, so the exception is thrown while that one's Update is still to
    // come.
    world.CreateObject("Bad").AddComponent<Thrower>();
    world.CreateObject("Good").AddComponent<Probe>("g");
    journal.clear();
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    // The log entry names the component type, the step and the object's path.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Thrower.Update on '/Bad'"));
    EXPECT_EQ(journal, (std::vector<std::string>{"g.Start", "g.Update", "g.LateUpdate"}));
}

TEST_F(LifecycleTest, RefsFromAnEarlierWorldReadAbsent) {
    Ref<GameObject> stale;
    {
        World inner;
        stale = Ref<GameObject>(inner.CreateObject("Inner"));
        EXPECT_TRUE(stale);
    }
    // Gives the stale handle an object in the surviving world that it could wrongly resolve to if
    // handles did not tell worlds apart.
    world.CreateObject("Outer");
    EXPECT_FALSE(stale);
}

TEST_F(LifecycleTest, HierarchyPathsSiblingsAndTransforms) {
    GameObject& root = world.CreateObject("Root");
    GameObject& a = world.CreateObject("A", &root);
    GameObject& b = world.CreateObject("B", &root);
    EXPECT_EQ(b.Path(), "/Root/B");
    EXPECT_EQ(a.GetSiblingIndex(), 0);
    a.SetAsLastSibling();
    EXPECT_EQ(a.GetSiblingIndex(), 1);
    EXPECT_EQ(root.Find("A"), &a);

    root.SetLocalPosition({10, 0, 0});
    root.SetLocalEulerAngles({0, 0, 90});
    root.SetLocalScale({2, 2, 2});
    a.SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1,0,0) doubles to (2,0,0), turns 90 degrees about z
    // into (0,2,0), and moves by 10 along x to (10,2,0).
    EXPECT_TRUE(NearlyEqual(a.position(), Vector3{10, 2, 0}));
    EXPECT_NEAR(a.eulerAngles().z, 90, 1e-3);
    // Sets a world position, which has to be converted back through the parent's scaled and
    // rotated frame.
    a.SetPosition({0, 0, 0});
    EXPECT_TRUE(NearlyEqual(a.position(), Vector3{0, 0, 0}));
    a.SetParent(nullptr, true);
    EXPECT_TRUE(NearlyEqual(a.position(), Vector3{0, 0, 0}));
    // Leaving the parent with true keeps the world placement, so the scale of 2 that came from the
    // parent moves into the object's own local scale.
    EXPECT_TRUE(NearlyEqual(a.localScale(), Vector3{2, 2, 2}));
}

TEST_F(LifecycleTest, FindByTypeAndTagSkipInactive) {
    GameObject& a = world.CreateObject("A");
    Probe& pa = a.AddComponent<Probe>("a");
    GameObject& b = world.CreateObject("B");
    b.SetTag("GameController");
    Probe& pb = b.AddComponent<Probe>("b");
    EXPECT_EQ(world.FindObjectOfType<Probe>(), &pa);
    // With the first match inactive, the search must go on to the second instead of reporting
    // nothing.
    a.SetActive(false);
    EXPECT_EQ(world.FindObjectOfType<Probe>(), &pb);
    EXPECT_EQ(world.FindWithTag("GameController"), &b);
    b.SetActive(false);
    EXPECT_EQ(world.FindWithTag("GameController"), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Probe>(), nullptr);
}

}  // namespace
}  // namespace engine
