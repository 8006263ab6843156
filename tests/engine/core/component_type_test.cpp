// Finding components by type: exact types, bases, interfaces beside the Component base and copies
// all answer as a runtime cast would, in the order the components were added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace engine::testing {
namespace {

struct Clickable {
    virtual ~Clickable() = default;
    virtual std::string Click() const = 0;
};

struct Plain : Component {};
struct Shape : Component {
    int sides = 0;
};
// The interface comes first, so the Component part sits at an offset in the object.
struct Square : Clickable, Shape {
    Square() { sides = 4; }
    std::string Click() const override { return "square"; }
};
struct Circle : Shape {};
struct Button : Component, Clickable {
    std::string Click() const override { return "button"; }
};

class ComponentTypeTest : public WorldTest {};

// Every question twice: the second answer comes from what the first one learnt.
template <typename T>
T* AskTwice(const GameObject& object) {
    T* first = object.GetComponent<T>();
    T* second = object.GetComponent<T>();
    EXPECT_EQ(first, second);
    return second;
}

TEST_F(ComponentTypeTest, ASearchAnswersWhatARuntimeCastWouldInComponentOrder) {
    GameObject& a = world.CreateObject("A");
    auto& plain = a.AddComponent<Plain>();
    auto& square = a.AddComponent<Square>();
    auto& circle = a.AddComponent<Circle>();
    auto& button = a.AddComponent<Button>();
    GameObject& empty = world.CreateObject("Empty");

    // A base type finds the first component deriving from it, not the first of that exact type.
    EXPECT_EQ(AskTwice<Component>(a), &plain);
    EXPECT_EQ(AskTwice<Plain>(a), &plain);
    EXPECT_EQ(AskTwice<Shape>(a), static_cast<Shape*>(&square));
    EXPECT_EQ(AskTwice<Square>(a), &square);
    EXPECT_EQ(AskTwice<Circle>(a), &circle);
    EXPECT_EQ(AskTwice<Button>(a), &button);
    // An interface beside the Component base, reached through the right part of the object.
    ASSERT_EQ(AskTwice<Clickable>(a), static_cast<Clickable*>(&square));
    EXPECT_EQ(AskTwice<Clickable>(a)->Click(), "square");
    EXPECT_EQ(AskTwice<Square>(a)->sides, 4);

    EXPECT_EQ(empty.GetComponent<Shape>(), nullptr);
    EXPECT_EQ(empty.GetComponent<Clickable>(), nullptr);
    // A learnt "no" for one pair of types says nothing of another object's components.
    GameObject& b = world.CreateObject("B");
    b.AddComponent<Circle>();
    EXPECT_EQ(AskTwice<Clickable>(b), nullptr);
    EXPECT_EQ(AskTwice<Square>(b), nullptr);
    EXPECT_NE(AskTwice<Shape>(b), nullptr);

    // As<T> on a component answers the same.
    const Component& asComponent = button;
    EXPECT_EQ(asComponent.As<Clickable>(), static_cast<const Clickable*>(&button));
    EXPECT_EQ(asComponent.As<Shape>(), nullptr);
    EXPECT_EQ(static_cast<Component&>(circle).As<Shape>(), static_cast<Shape*>(&circle));
}

TEST_F(ComponentTypeTest, ADestroyedComponentIsPassedOverAndTheNextOneFound) {
    GameObject& a = world.CreateObject("A");
    auto& first = a.AddComponent<Circle>();
    auto& second = a.AddComponent<Square>();
    EXPECT_EQ(a.GetComponent<Shape>(), static_cast<Shape*>(&first));
    world.Destroy(first);
    Frames(1);
    EXPECT_EQ(a.GetComponent<Circle>(), nullptr);
    EXPECT_EQ(a.GetComponent<Shape>(), static_cast<Shape*>(&second));
    EXPECT_EQ(a.components().size(), 1u);
}

TEST_F(ComponentTypeTest, CopiesAreFoundByTheirTypesAsTheirOriginalsAre) {
    GameObject& original = world.CreateObject("Original");
    original.AddComponent<Circle>();
    original.AddComponent<Square>();
    world.CreateObject("Child", &original).AddComponent<Button>();
    GameObject& copy = world.Instantiate(original);

    EXPECT_NE(copy.GetComponent<Circle>(), original.GetComponent<Circle>());
    EXPECT_EQ(copy.GetComponent<Shape>(), static_cast<Shape*>(copy.GetComponent<Circle>()));
    ASSERT_NE(copy.GetComponent<Clickable>(), nullptr);
    EXPECT_EQ(copy.GetComponent<Clickable>()->Click(), "square");
    ASSERT_NE(copy.GetComponentInChildren<Button>(), nullptr);
    EXPECT_NE(copy.GetComponentInChildren<Button>(), original.GetComponentInChildren<Button>());
    std::vector<Clickable*> clickables = copy.GetComponentsInChildren<Clickable>();
    ASSERT_EQ(clickables.size(), 2u);
    EXPECT_EQ(clickables[0]->Click(), "square");
    EXPECT_EQ(clickables[1]->Click(), "button");
}

}  // namespace
}  // namespace engine::testing
