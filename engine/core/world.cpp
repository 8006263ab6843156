#include "engine/core/world.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "engine/core/check.hpp"
#include "engine/core/log.hpp"
#include "engine/core/templates.hpp"
#include "engine/trace/trace.hpp"

namespace engine {

namespace {
World* currentWorld = nullptr;
uint32_t nextSerial = 1;  // process-wide, so handles from an earlier world never match

uint32_t NewSerial() {
    uint32_t s = nextSerial++;
    if (nextSerial == 0) nextSerial = 1;
    return s;
}

// Slack for comparing accumulated frame times with wait deadlines, far below a frame.
constexpr double kTimeSlack = 1e-6;
}  // namespace

namespace detail {

class CopyRemap {
public:
    std::vector<std::pair<SlotId, SlotId>> objects, components;
    static SlotId Find(const std::vector<std::pair<SlotId, SlotId>>& table, SlotId id) {
        for (const auto& [from, to] : table) {
            if (from == id) return to;
        }
        return id;
    }
};

thread_local const CopyRemap* activeRemap = nullptr;

SlotId RemapObject(const CopyRemap& remap, SlotId id) {
    return CopyRemap::Find(remap.objects, id);
}
SlotId RemapComponent(const CopyRemap& remap, SlotId id) {
    return CopyRemap::Find(remap.components, id);
}
SlotId IdOf(const GameObject& object) {
    return object.id_;
}
SlotId IdOf(const Component& component) {
    return component.id_;
}

GameObject* ResolveObject(SlotId id) {
    World* w = currentWorld;
    if (!w || id.index >= w->objects_.size()) return nullptr;
    const auto& slot = w->objects_[id.index];
    return slot.serial == id.serial ? slot.object.get() : nullptr;
}

Component* ResolveComponent(SlotId id) {
    World* w = currentWorld;
    if (!w || id.index >= w->componentSlots_.size()) return nullptr;
    const auto& slot = w->componentSlots_[id.index];
    return slot.serial == id.serial ? slot.component : nullptr;
}

}  // namespace detail

namespace {
// Objects and components wait here between their destruction and the end of the frame, so a step
// that is still running (or a list being walked) never touches freed memory.
struct Graveyard {
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<std::unique_ptr<Component>> components;
};
Graveyard& Graves() {
    static Graveyard graves;
    return graves;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// World lifetime

World::World() : previous_(currentWorld) {
    currentWorld = this;
    // Room for every routine a busy screen runs at once, so starting one never grows the list.
    routines_.reserve(256);
    executingRoutines_.reserve(16);
    Trace::SetClock(0, 0, 0);
}

World::~World() {
    // Teardown runs no lifecycle steps: the run is over and nothing may observe it.
    for (auto& r : routines_) {
        if (r.root) r.root.destroy();
    }
    routines_.clear();
    for (auto& slot : objects_) {
        if (slot.object) slot.object->components_.clear();
    }
    objects_.clear();
    Graves().objects.clear();
    Graves().components.clear();
    currentWorld = previous_;
}

World& World::Current() {
    VT_CHECK(currentWorld, "no engine world exists");
    return *currentWorld;
}

RunContext* RunContext::Current() {
    return currentWorld ? &currentWorld->context() : nullptr;
}

bool World::HasCurrent() {
    return currentWorld != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& World::NewObject(std::string name, SceneHandle scene) {
    uint32_t index;
    if (!freeObjectSlots_.empty()) {
        index = freeObjectSlots_.back();
        freeObjectSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(objects_.size());
        objects_.emplace_back();
    }
    auto& slot = objects_[index];
    slot.serial = NewSerial();
    slot.object.reset(new GameObject(*this, std::move(name)));
    GameObject& object = *slot.object;
    object.id_ = {index, slot.serial};
    object.scene_ = scene;
    return object;
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    GameObject& object = NewObject(std::move(name), parent ? parent->scene_ : activeScene_);
    if (parent) {
        object.parent_ = parent;
        parent->children_.push_back(&object);
    } else {
        roots_.push_back(&object);
    }
    object.RefreshActivity();
    return object;
}

GameObject& World::CreateTemplateObject(std::string name) {
    GameObject& object = NewObject(std::move(name), kTemplateScene);
    object.RefreshActivity();
    return object;
}

void World::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == kTemplateScene) return;
    auto mark = [](auto& self, GameObject& o) -> void {
        o.scene_ = kPersistentScene;
        for (GameObject* child : o.children_) self(self, *child);
    };
    mark(mark, *root);
}

GameObject* World::FindWithTag(std::string_view tag) const {
    // Depth first, parents before children; recursion keeps it allocation-free (the main camera is
    // looked up this way every frame).
    auto find = [&](auto& self, GameObject* o) -> GameObject* {
        if (!o->activeInHierarchy_ || o->destroyQueued_) return nullptr;
        if (o->tag_ == tag) return o;
        for (GameObject* child : o->children_) {
            if (GameObject* found = self(self, child)) return found;
        }
        return nullptr;
    };
    for (GameObject* root : roots_) {
        if (GameObject* found = find(find, root)) return found;
    }
    return nullptr;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* root : roots_) {
        if (!root->destroyQueued_) out.push_back(root);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Components and their lifecycle

SlotId World::AllocateComponentSlot() {
    uint32_t index;
    if (!freeComponentSlots_.empty()) {
        index = freeComponentSlots_.back();
        freeComponentSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(componentSlots_.size());
        componentSlots_.emplace_back();
    }
    componentSlots_[index].serial = NewSerial();
    componentSlots_[index].component = nullptr;
    return {index, componentSlots_[index].serial};
}

void World::Register(Component& c, SlotId id) {
    c.id_ = id;
    componentSlots_[id.index].component = &c;
    components_.push_back(&c);
    if (c.steps_ & detail::kStepUpdate) updateList_.push_back(&c);
    if (c.steps_ & detail::kStepLateUpdate) lateList_.push_back(&c);
    if (c.steps_ & detail::kStepFixedUpdate) fixedList_.push_back(&c);
    ++liveComponents_;
}

void World::Unregister(Component& c) {
    auto& slot = componentSlots_[c.id_.index];
    if (slot.component == &c) {
        slot.serial = 0;
        slot.component = nullptr;
        freeComponentSlots_.push_back(c.id_.index);
    }
    c.destroyQueued_ = true;
    listsDirty_ = true;
    --liveComponents_;
}

template <typename F>
void World::Guard(Component& c, const char* step, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(c.TypeName() + "." + step + " on '" + c.owner_->Path() + "' failed: " + e.what());
    } catch (...) {
        Log::Error(c.TypeName() + "." + step + " on '" + c.owner_->Path() + "' failed with an unknown error");
    }
}

void World::AwakeAndEnable(Component& c) {
    if (c.destroyQueued_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        Guard(c, "Awake", [&] { c.Awake(); });
    }
    if (c.enabled_ && !c.enableApplied_ && !c.destroyQueued_ && c.owner_->activeInHierarchy_) {
        c.enableApplied_ = true;
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
        if (!c.started_ && !c.pendingStart_) {
            c.pendingStart_ = true;
            pendingStart_.push_back(&c);
        }
    }
}

void World::Disable(Component& c) {
    if (!c.enableApplied_) return;
    c.enableApplied_ = false;
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::ActivateTree(GameObject& object) {
    object.activeInHierarchy_ = true;
    // Index loops: a step may add components or children while we walk.
    for (size_t i = 0; i < object.components_.size() && object.activeInHierarchy_; ++i) {
        AwakeAndEnable(*object.components_[i]);
    }
    for (size_t i = 0; i < object.children_.size() && object.activeInHierarchy_; ++i) {
        GameObject& child = *object.children_[i];
        if (child.activeSelf_ && !child.activeInHierarchy_) ActivateTree(child);
    }
}

void World::DeactivateTree(GameObject& object) {
    object.activeInHierarchy_ = false;
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        Disable(c);
        StopRoutines(c);
    }
    for (size_t i = 0; i < object.children_.size(); ++i) {
        GameObject& child = *object.children_[i];
        if (child.activeInHierarchy_) DeactivateTree(child);
    }
}

void World::Destroy(GameObject& object) {
    if (object.destroyQueued_) return;
    object.destroyQueued_ = true;
    destroyQueue_.push_back(&object);
}

void World::Destroy(Component& component) {
    if (component.destroyQueued_) return;
    componentDestroyQueue_.push_back(&component);
}

void World::DestroyNow(GameObject& object) {
    if (object.activeInHierarchy_) DeactivateTree(object);
    // Children first, so a parent's OnDestroy still sees a consistent subtree above it.
    while (!object.children_.empty()) DestroyNow(*object.children_.back());
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyQueued_ && componentSlots_[c.id_.index].component != &c) continue;
        StopRoutines(c);
        c.CancelInvoke();
        if (c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
        Unregister(c);
    }
    if (object.parent_) {
        std::erase(object.parent_->children_, &object);
        object.parent_ = nullptr;
    } else {
        std::erase(roots_, &object);
    }
    object.destroyQueued_ = true;
    auto& slot = objects_[object.id_.index];
    slot.serial = 0;
    freeObjectSlots_.push_back(object.id_.index);
    Graves().objects.push_back(std::move(slot.object));
}

void World::DestroyComponentNow(Component& c) {
    if (componentSlots_[c.id_.index].component != &c) return;
    Disable(c);
    StopRoutines(c);
    c.CancelInvoke();
    if (c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    Unregister(c);
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        Graves().components.push_back(std::move(*it));
        list.erase(it);
    }
}

void World::FlushDestroyed() {
    for (size_t i = 0; i < componentDestroyQueue_.size(); ++i) {
        Component* c = componentDestroyQueue_[i];
        if (componentSlots_[c->id_.index].component == c) DestroyComponentNow(*c);
    }
    componentDestroyQueue_.clear();
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        GameObject* o = destroyQueue_[i];
        if (objects_[o->id_.index].object.get() == o) DestroyNow(*o);
    }
    destroyQueue_.clear();
    CompactLists();
    CleanupRoutines();
    Graves().objects.clear();
    Graves().components.clear();
}

void World::CompactLists() {
    if (!listsDirty_) return;
    auto dead = [](Component* c) { return c == nullptr || c->destroyQueued_; };
    std::erase_if(components_, dead);
    std::erase_if(updateList_, dead);
    std::erase_if(lateList_, dead);
    std::erase_if(fixedList_, dead);
    std::erase_if(pendingStart_, dead);
    listsDirty_ = false;
}

// ---------------------------------------------------------------------------------------------
// Copies

GameObject& World::Instantiate(const GameObject& original, GameObject* parent) {
    SceneHandle scene = parent ? parent->scene_ : activeScene_;
    detail::CopyRemap remap;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;

    // 1. Mirror the hierarchy, inactive for lifecycle purposes until it is complete.
    auto mirror = [&](auto& self, const GameObject& src, GameObject* dstParent) -> GameObject& {
        GameObject& dst = NewObject(src.name_, scene);
        dst.tag_ = src.tag_;
        dst.layer_ = src.layer_;
        dst.activeSelf_ = src.activeSelf_;
        dst.localPosition_ = src.localPosition_;
        dst.localRotation_ = src.localRotation_;
        dst.localScale_ = src.localScale_;
        if (dstParent) {
            dst.parent_ = dstParent;
            dstParent->children_.push_back(&dst);
        }
        remap.objects.push_back({src.id_, dst.id_});
        pairs.push_back({&src, &dst});
        for (const GameObject* child : src.children_) self(self, *child, &dst);
        return dst;
    };
    GameObject& root = mirror(mirror, original, nullptr);

    // 2. Reserve the copies' component ids so Refs can be redirected to components not yet made.
    std::vector<std::pair<const Component*, SlotId>> comps;
    for (auto& [src, dst] : pairs) {
        for (const auto& c : src->components_) {
            if (c->destroyQueued_) continue;
            SlotId id = AllocateComponentSlot();
            remap.components.push_back({c->id_, id});
            comps.push_back({c.get(), id});
        }
    }

    // 3. Copy the components with every Ref copy redirected through the remap.
    size_t next = 0;
    try {
        detail::activeRemap = &remap;
        for (auto& [src, dst] : pairs) {
            for (const auto& c : src->components_) {
                if (c->destroyQueued_) continue;
                SlotId id = comps[next++].second;
                Component* copy = c->clone_ ? c->clone_(*c) : nullptr;
                if (!copy) {
                    throw std::runtime_error(c->TypeName() + " on '" + src->Path() + "' cannot be copied");
                }
                copy->owner_ = dst;
                copy->clone_ = c->clone_;
                copy->steps_ = c->steps_;
                dst->components_.emplace_back(copy);
                Register(*copy, id);
            }
        }
        detail::activeRemap = nullptr;
    } catch (...) {
        detail::activeRemap = nullptr;
        for (; next < comps.size(); ++next) {
            componentSlots_[comps[next].second.index].serial = 0;
            freeComponentSlots_.push_back(comps[next].second.index);
        }
        roots_.push_back(&root);
        DestroyNow(root);
        throw;
    }

    root.name_ += "(Clone)";
    if (parent) {
        root.parent_ = parent;
        parent->children_.push_back(&root);
    } else {
        roots_.push_back(&root);
    }
    // 4. Bring it to life: Awake and OnEnable for everything that ends up active.
    bool parentActive = parent ? parent->activeInHierarchy_ : scene != kTemplateScene;
    if (root.activeSelf_ && parentActive) ActivateTree(root);
    return root;
}

// ---------------------------------------------------------------------------------------------
// Routines

void detail::BeginWait(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> condition) {
    World& w = World::Current();
    WaitState& wait = h.promise().wait;
    wait.kind = kind;
    wait.sinceFrame = w.clock_.frameCount;
    wait.condition = std::move(condition);
    if (kind == WaitKind::Scaled) wait.until = w.clock_.time + seconds;
    if (kind == WaitKind::Real) wait.until = w.clock_.realtimeSinceStartup + seconds;
}

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner.owner_ || !owner.owner_->activeInHierarchy_ || owner.destroyQueued_) {
        Log::Warning("Routine on " + owner.TypeName() + " couldn't be started because '" +
                     (owner.owner_ ? owner.owner_->Path() : std::string("?")) + "' is inactive");
        return {};
    }
    uint32_t id = nextRoutineId_++;
    if (nextRoutineId_ == 0) nextRoutineId_ = 1;
    routines_.push_back({id, &owner, routine.Release(), false});
    ++owner.routineCount_;
    size_t index = routines_.size() - 1;
    executingRoutines_.push_back(id);
    routines_[index].root.resume();
    executingRoutines_.pop_back();
    // The vector may have grown while the routine ran; find it again by id.
    for (size_t i = routines_.size(); i-- > 0;) {
        if (routines_[i].id == id) {
            if (!routines_[i].dead && routines_[i].root.done()) FinishRoutine(i);
            break;
        }
    }
    if (!iteratingRoutines_ && executingRoutines_.empty()) CleanupRoutines();
    return {id};
}

void World::FinishRoutine(size_t index) {
    RunningRoutine& r = routines_[index];
    r.dead = true;
    if (r.owner->routineCount_ > 0) --r.owner->routineCount_;
    if (r.root && r.root.promise().error) {
        try {
            std::rethrow_exception(r.root.promise().error);
        } catch (const std::exception& e) {
            Log::Error("Routine on " + r.owner->TypeName() + " failed: " + e.what());
        } catch (...) {
            Log::Error("Routine on " + r.owner->TypeName() + " failed with an unknown error");
        }
        r.root.promise().error = nullptr;
    }
}

void World::StopRoutine(Component& owner, RoutineHandle handle) {
    for (auto& r : routines_) {
        if (r.id == handle.id && r.owner == &owner && !r.dead) {
            r.dead = true;
            if (owner.routineCount_ > 0) --owner.routineCount_;
        }
    }
    if (!iteratingRoutines_ && executingRoutines_.empty()) CleanupRoutines();
}

void World::StopRoutines(Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (auto& r : routines_) {
        if (r.owner == &owner && !r.dead) r.dead = true;
    }
    owner.routineCount_ = 0;
    if (!iteratingRoutines_ && executingRoutines_.empty()) CleanupRoutines();
}

void World::CleanupRoutines() {
    auto it = std::remove_if(routines_.begin(), routines_.end(), [&](RunningRoutine& r) {
        if (!r.dead) return false;
        if (std::find(executingRoutines_.begin(), executingRoutines_.end(), r.id) !=
            executingRoutines_.end()) {
            return false;
        }
        if (r.root) r.root.destroy();
        r.root = {};
        return true;
    });
    routines_.erase(it, routines_.end());
}

bool World::WaitSatisfied(const WaitState& wait) const {
    if (clock_.frameCount <= wait.sinceFrame) return false;
    switch (wait.kind) {
        case WaitKind::None:
        case WaitKind::Frame:
            return true;
        case WaitKind::Scaled:
            return clock_.time + kTimeSlack >= wait.until;
        case WaitKind::Real:
            return clock_.realtimeSinceStartup + kTimeSlack >= wait.until;
        case WaitKind::Until:
            return !wait.condition || wait.condition();
    }
    return true;
}

void World::ResumeRoutines() {
    iteratingRoutines_ = true;
    size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        if (routines_[i].dead) continue;
        Routine::Handle leaf = routines_[i].root;
        while (leaf.promise().child) leaf = leaf.promise().child;
        bool ready;
        try {
            ready = WaitSatisfied(leaf.promise().wait);
        } catch (const std::exception& e) {
            Log::Error("Routine wait condition on " + routines_[i].owner->TypeName() +
                       " failed: " + e.what());
            ready = false;
        }
        if (!ready || routines_[i].dead) continue;
        leaf.promise().wait.kind = WaitKind::None;
        leaf.promise().wait.condition = nullptr;
        uint32_t id = routines_[i].id;
        executingRoutines_.push_back(id);
        leaf.resume();
        executingRoutines_.pop_back();
        if (!routines_[i].dead && routines_[i].root.done()) FinishRoutine(i);
    }
    iteratingRoutines_ = false;
    CleanupRoutines();
}

// ---------------------------------------------------------------------------------------------
// Scheduled calls, timers, main-thread queue

void World::RunScheduledCalls() {
    if (scheduled_.empty()) return;
    size_t count = scheduled_.size();
    for (size_t i = 0; i < count && i < scheduled_.size(); ++i) {
        if (scheduled_[i].dead) continue;
        if (clock_.frameCount <= scheduled_[i].frame || clock_.time + kTimeSlack < scheduled_[i].due)
            continue;
        scheduled_[i].dead = true;
        std::function<void()> call = std::move(scheduled_[i].call);
        Component* owner = scheduled_[i].owner;
        Guard(*owner, "scheduled call", [&] { call(); });
    }
    std::erase_if(scheduled_, [](const ScheduledCall& s) { return s.dead; });
}

void World::AfterRealtime(double realSeconds, std::function<void()> call) {
    timers_.push_back(
        {clock_.realtimeSinceStartup + std::max(0.0, realSeconds), timerOrder_++, std::move(call)});
}

void World::PostToMainThread(std::function<void()> call) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    mainQueue_.push_back(std::move(call));
}

namespace {
void RunLogged(const std::function<void()>& call, const char* what) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " failed with an unknown error");
    }
}
}  // namespace

void World::RunTimersAndQueue() {
    // Due timers run in deadline order, ties in the order they were set; picking the earliest
    // each time keeps this allocation-free (few timers are ever pending at once).
    while (!timers_.empty()) {
        size_t next = timers_.size();
        for (size_t i = 0; i < timers_.size(); ++i) {
            const RealtimeTimer& t = timers_[i];
            if (t.due > clock_.realtimeSinceStartup + kTimeSlack) continue;
            if (next == timers_.size() || t.due < timers_[next].due ||
                (t.due == timers_[next].due && t.order < timers_[next].order)) {
                next = i;
            }
        }
        if (next == timers_.size()) break;
        std::function<void()> call = std::move(timers_[next].call);
        timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(next));
        RunLogged(call, "Timer callback");
    }
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (mainQueue_.empty()) return;
        mainQueueRunning_.swap(mainQueue_);
    }
    for (auto& call : mainQueueRunning_) RunLogged(call, "Main-thread continuation");
    mainQueueRunning_.clear();
}

// ---------------------------------------------------------------------------------------------
// Scenes

void World::RegisterScene(std::string name, SceneBuilder build) {
    sceneBuilders_[std::move(name)] = std::move(build);
}

bool World::HasScene(std::string_view name) const {
    return sceneBuilders_.count(std::string(name)) != 0;
}

void World::BuildScene(std::string_view name) {
    // Everything not marked to survive goes, immediately and with its OnDisable/OnDestroy steps.
    for (size_t i = roots_.size(); i-- > 0;) {
        if (i >= roots_.size()) continue;
        GameObject* root = roots_[i];
        if (root->scene_ != kPersistentScene && root->scene_ != kTemplateScene) DestroyNow(*root);
    }
    activeScene_ = ++nextScene_;
    activeSceneName_ = std::string(name);
    if (Trace::On()) Trace::Event("scene").Field("name", name);
    auto it = sceneBuilders_.find(activeSceneName_);
    it->second(*this);
}

void World::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + std::string(name) + "' is not registered");
        return;
    }
    BuildScene(name);
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(std::string_view name) {
    auto operation = std::make_shared<AsyncOperation>();
    if (!HasScene(name)) {
        Log::Error("Scene '" + std::string(name) + "' is not registered; the load never completes");
        return operation;
    }
    pendingLoads_.push_back({std::string(name), operation, 1});
    return operation;
}

void World::RunSceneLoads() {
    if (pendingLoads_.empty()) return;
    std::vector<PendingLoad> loads;
    loads.swap(pendingLoads_);
    for (auto& load : loads) {
        if (load.framesLeft > 0) {
            --load.framesLeft;
            load.operation->progress = 0.9f;
            pendingLoads_.push_back(std::move(load));
            continue;
        }
        BuildScene(load.name);
        load.operation->progress = 1;
        load.operation->isDone = true;
    }
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::AddSystem(SystemPhase phase, std::function<void()> system) {
    systems_[static_cast<int>(phase)].push_back(std::move(system));
}

void World::RunSystems(SystemPhase phase) {
    auto& list = systems_[static_cast<int>(phase)];
    for (size_t i = 0; i < list.size(); ++i) RunLogged(list[i], "Engine system");
}

void World::RunFixedSteps() {
    fixedAccumulator_ += clock_.deltaTime;
    // However large the time scale, a frame runs a bounded number of fixed steps: the time they
    // cannot cover is dropped, so the physics falls behind instead of the frame never ending.
    if (std::isnan(fixedAccumulator_)) fixedAccumulator_ = 0;
    fixedAccumulator_ = std::min(fixedAccumulator_, clock_.fixedDeltaTime * kMaxFixedStepsPerFrame);
    for (int steps = 0; steps < kMaxFixedStepsPerFrame && clock_.fixedDeltaTime > 0 &&
                        fixedAccumulator_ + kTimeSlack >= clock_.fixedDeltaTime;
         ++steps) {
        fixedAccumulator_ -= clock_.fixedDeltaTime;
        size_t count = fixedList_.size();
        for (size_t i = 0; i < count; ++i) {
            Component* c = fixedList_[i];
            if (c->destroyQueued_ || !c->started_ || !c->enableApplied_) continue;
            Guard(*c, "FixedUpdate", [&] { c->FixedUpdate(); });
        }
        RunSystems(SystemPhase::Fixed);
    }
}

void World::Step(double realSeconds) {
    realSeconds = std::max(0.0, realSeconds);
    double unscaled = std::min(realSeconds, clock_.maximumDeltaTime);
    clock_.frameCount++;
    clock_.unscaledDeltaTime = unscaled;
    clock_.deltaTime = unscaled * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    clock_.unscaledTime += unscaled;
    clock_.realtimeSinceStartup += realSeconds;
    Trace::SetClock(clock_.frameCount, clock_.time, clock_.realtimeSinceStartup);

    RunTimersAndQueue();
    RunSystems(SystemPhase::BeforeUpdate);
    RunFixedSteps();

    if (!pendingStart_.empty()) {
        // Swapped, not moved: both lists keep their capacity, so a component waiting to be enabled
        // costs no allocation per frame. Start may add components to pendingStart_ meanwhile.
        starting_.clear();
        starting_.swap(pendingStart_);
        for (Component* c : starting_) {
            if (c->destroyQueued_) continue;
            if (!c->enableApplied_) {
                pendingStart_.push_back(c);  // starts once it is enabled again
                continue;
            }
            c->pendingStart_ = false;
            c->started_ = true;
            Guard(*c, "Start", [&] { c->Start(); });
        }
    }

    size_t count = updateList_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = updateList_[i];
        if (c->destroyQueued_ || !c->started_ || !c->enableApplied_) continue;
        Guard(*c, "Update", [&] { c->Update(); });
    }
    ResumeRoutines();
    RunScheduledCalls();
    count = lateList_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = lateList_[i];
        if (c->destroyQueued_ || !c->started_ || !c->enableApplied_) continue;
        Guard(*c, "LateUpdate", [&] { c->LateUpdate(); });
    }
    RunSystems(SystemPhase::AfterLate);
    RunSceneLoads();
    FlushDestroyed();
    RunSystems(SystemPhase::EndOfFrame);
}

// ---------------------------------------------------------------------------------------------
// Application events

void World::ReportFocus(bool focused) {
    if (Trace::On()) Trace::Event("focus").Field("focused", focused);
    focused_ = focused;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c->destroyQueued_ && c->enableApplied_)
            Guard(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
    }
}

void World::Quit() {
    if (quitDone_) return;
    quitDone_ = true;
    quitRequested_ = true;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c->destroyQueued_ && c->awoken_) Guard(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    }
    if (Trace::On()) Trace::Event("quit");
}

}  // namespace engine
