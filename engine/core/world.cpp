/*
 * Tracks which world is current and drives its frame. A new World becomes current and its
 * destructor restores the one before, so nested worlds must end in reverse order of creation. Step
 * advances the clock first and then runs the parts in a fixed order: timers and posted calls,
 * fixed steps, starts, Update, routines and scheduled calls, LateUpdate, scene loads and finally
 * the removal of destroyed objects. The step loops share one pattern that lets callbacks create
 * and destroy components while a list is being walked.
 */
#include "engine/core/world.hpp"

#include <algorithm>

#include "engine/core/check.hpp"
#include "engine/core/guarded_step.hpp"
#include "engine/core/object_copier.hpp"
#include "engine/trace/trace.hpp"

namespace engine {

namespace {
World* currentWorld = nullptr;
}  // namespace

namespace detail {

SlotId IdOf(const GameObject& object) {
    return object.id_;
}
SlotId IdOf(const Component& component) {
    return component.id_;
}

GameObject* ResolveObject(SlotId id) {
    // Ids are looked up in whichever world is current, and resolve to null when there is none.
    World* w = currentWorld;
    return w ? w->objects_.ObjectAt(id) : nullptr;
}

Component* ResolveComponent(SlotId id) {
    World* w = currentWorld;
    return w ? w->objects_.ComponentAt(id) : nullptr;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// World lifetime

World::World(RunSetup setup) : previous_(currentWorld), context_(std::move(setup)) {
    currentWorld = this;
    Trace::SetClock(0, 0, 0);
}

World::~World() {
    // Teardown runs no lifecycle steps: the run is over and nothing may observe it.
    routines_.Clear();
    objects_.Clear();
    lifecycle_.ClearGraves();
    // Comes last, so code that asks for the current world while the objects are being cleared
    // still gets this one.
    currentWorld = previous_;
}

World& World::Current() {
    VT_CHECK(currentWorld, "no engine world exists");
    return *currentWorld;
}

uint64_t RunContext::NextSerial() {
    // Static to the process, not the world, so serials start at 1 and do not repeat from run to
    // run.
    static uint64_t last = 0;
    return ++last;
}

RunContext* RunContext::Current() {
    return currentWorld ? &currentWorld->context() : nullptr;
}

bool World::HasCurrent() {
    return currentWorld != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    GameObject& object = objects_.NewObject(std::move(name), parent ? parent->scene_ : scenes_.activeScene());
    if (parent) {
        object.parent_ = parent;
        parent->children_.push_back(&object);
        parent->ChildLayoutChanged();
    } else {
        objects_.roots().push_back(&object);
    }
    // Runs once the object is linked, when its parent is already in place.
    object.RefreshActivity();
    return object;
}

GameObject& World::CreateTemplateObject(std::string name) {
    // The object joins neither a parent nor the root list, so RootObjects does not report it.
    GameObject& object = objects_.NewObject(std::move(name), kTemplateScene);
    object.RefreshActivity();
    return object;
}

GameObject& World::Instantiate(const GameObject& original, GameObject* parent) {
    return ObjectCopier(objects_, lifecycle_)
        .Copy(original, parent, parent ? parent->scene_ : scenes_.activeScene());
}

void World::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    // Templates stay outside every scene; marking one would turn it into a persistent scene
    // object.
    if (root->scene_ == kTemplateScene) return;
    // The lambda receives itself as `self` because it cannot name itself, and marks the whole
    // subtree.
    auto mark = [](auto& self, GameObject& o) -> void {
        o.scene_ = kPersistentScene;
        for (GameObject* child : o.children_) self(self, *child);
    };
    mark(mark, *root);
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* root : objects_.roots()) {
        if (!root->destroyQueued_) out.push_back(root);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Timers

void World::AfterRealtime(double realSeconds, std::function<void()> call) {
    timers_.Add(clock_.realtimeSinceStartup + std::max(0.0, realSeconds), std::move(call));
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::RunFixedSteps() {
    fixedSteps_.Accumulate(clock_);
    for (int steps = 0; fixedSteps_.TakeStep(clock_, steps); ++steps) {
        const std::vector<Component*>& fixed = objects_.fixedList();
        // The count is fixed before the loop, so components appended by a callback wait for the
        // next pass. Access by index stays valid if the vector reallocates.
        size_t count = fixed.size();
        for (size_t i = 0; i < count; ++i) {
            Component* c = fixed[i];
            // Tested just before each call, because an earlier callback in this pass may have
            // queued the component for destruction.
            if (c->destroyQueued_ || !c->started_ || !c->enableApplied_) continue;
            GuardStep(*c, "FixedUpdate", [&] { c->FixedUpdate(); });
        }
        systems_.Run(SystemPhase::Fixed);
    }
}

void World::Step(double realSeconds) {
    realSeconds = std::max(0.0, realSeconds);
    // Only game time is capped. With the default maximum, a 2 second stall at time scale 0.5 adds
    // 1/3 to unscaledTime, 1/6 to time and the full 2 to realtimeSinceStartup.
    double unscaled = std::min(realSeconds, clock_.maximumDeltaTime);
    clock_.frameCount++;
    clock_.unscaledDeltaTime = unscaled;
    clock_.deltaTime = unscaled * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    clock_.unscaledTime += unscaled;
    clock_.realtimeSinceStartup += realSeconds;
    Trace::SetClock(clock_.frameCount, clock_.time, clock_.realtimeSinceStartup);

    timers_.RunDue(clock_.realtimeSinceStartup);
    mainThread_.RunPending();
    systems_.Run(SystemPhase::BeforeUpdate);
    RunFixedSteps();
    // Follows the fixed steps, so a component started here can get Update in this frame, but
    // FixedUpdate only in a later one.
    lifecycle_.RunStarts();

    const std::vector<Component*>& update = objects_.updateList();
    size_t count = update.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = update[i];
        if (c->destroyQueued_ || !c->started_ || !c->enableApplied_) continue;
        GuardStep(*c, "Update", [&] { c->Update(); });
    }
    routines_.ResumeDue(clock_);
    scheduled_.RunDue(clock_);
    const std::vector<Component*>& late = objects_.lateList();
    // Counted afresh, so components added to the list during Update are considered too.
    count = late.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = late[i];
        if (c->destroyQueued_ || !c->started_ || !c->enableApplied_) continue;
        GuardStep(*c, "LateUpdate", [&] { c->LateUpdate(); });
    }
    systems_.Run(SystemPhase::AfterLate);
    scenes_.RunPendingLoads();
    // Waits until the step loops are done, and follows the scene loads so that objects they queue
    // for destruction go in this same frame.
    lifecycle_.FlushDestroyed();
    systems_.Run(SystemPhase::EndOfFrame);
}

}  // namespace engine
