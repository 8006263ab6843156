#pragma once
// The world: every scene object and component of a run, the frame loop that steps them, the
// clock, routines, scheduled calls, timers, scenes and the main-thread queue.
//
// One world is current at a time (the newest alive); static facades (Time, SceneManager, Screen,
// Application, Random, Templates) act on it. Tests make a fresh world per test.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/run_context.hpp"
#include "engine/core/time.hpp"
#include "engine/math/rect.hpp"

namespace engine {

// Progress of an asynchronous scene load.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
};

// When a system registered with AddSystem runs within a frame.
enum class SystemPhase {
    BeforeUpdate,  // after input and timers, before Start/Update
    Fixed,         // after every FixedUpdate of a fixed step (physics)
    AfterLate,     // after every LateUpdate (tweens, layout)
    EndOfFrame,    // after scene loads and destruction (drawing prepares here)
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The current world; there must be one.
    static World& Current();
    static bool HasCurrent();
    // What this run keeps for the layers above, destroyed with the world.
    RunContext& context() { return context_; }

    // --- objects ---
    // A new active object at the root of the active scene (or under `parent`, in its scene).
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // A new object outside every scene, for building a template.
    GameObject& CreateTemplateObject(std::string name);
    // Deep copy of `original` and its subtree with their components. Refs pointing inside the
    // copied subtree are redirected to the copy; others stay. The copy's root is named
    // "<name>(Clone)" and its children keep their names. It goes under `parent`, or at the root of
    // the active scene; when it ends up active, its Awake and OnEnable run before this returns.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    // Destroys at the end of the frame (OnDisable, then OnDestroy, children included).
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Marks a root object (or the root of `object`) to survive scene loads.
    void DontDestroyOnLoad(GameObject& object);

    // First active and enabled component of type T in the loaded scenes, in creation order.
    template <typename T>
    T* FindObjectOfType() const;
    // First active object with this tag in the loaded scenes.
    GameObject* FindWithTag(std::string_view tag) const;
    // Active root objects of the loaded scenes in creation order.
    std::vector<GameObject*> RootObjects() const;
    // Calls `visit(GameObject&)` on each of RootObjects() without building the list (for code
    // run every frame). `visit` must not create or destroy root objects.
    template <typename F>
    void ForEachRootObject(F&& visit) const {
        for (GameObject* root : roots_) {
            if (!root->destroyQueued_) visit(*root);
        }
    }

    // --- scenes ---
    using SceneBuilder = std::function<void(World&)>;
    void RegisterScene(std::string name, SceneBuilder build);
    bool HasScene(std::string_view name) const;
    // Replaces every loaded scene by `name` at once (objects marked to survive stay).
    void LoadScene(std::string_view name);
    // Replaces every loaded scene by `name` over the next frames; the operation's isDone turns
    // true once the new scene is built and the old ones are gone.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    const std::string& activeSceneName() const { return activeSceneName_; }

    // --- the frame loop ---
    // Runs one frame that lasted `realSeconds` of real time.
    void Step(double realSeconds);
    FrameClock& clock() { return clock_; }
    const FrameClock& clock() const { return clock_; }

    // Runs `system` once per frame at `phase`, in registration order.
    void AddSystem(SystemPhase phase, std::function<void()> system);

    // --- timers and the main-thread queue ---
    // Calls `call` on the main thread once `realSeconds` of real time have passed (never in this call).
    void AfterRealtime(double realSeconds, std::function<void()> call);
    // Thread-safe: the frame loop runs `call` on the main thread at the start of a later frame.
    void PostToMainThread(std::function<void()> call);

    // --- application events (reported by the backend) ---
    void ReportFocus(bool focused);
    // Runs every component's OnApplicationQuit once and records the quit.
    void Quit();
    bool focused() const { return focused_; }
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // Component step lists are compacted only at frame end; this says how many are live.
    size_t liveComponentCount() const { return liveComponents_; }

private:
    friend class GameObject;
    friend class Component;
    friend GameObject* detail::ResolveObject(SlotId);
    friend Component* detail::ResolveComponent(SlotId);
    friend void detail::BeginWait(Routine::Handle, WaitKind, double, std::function<bool()>);
    friend class Templates;

    struct ObjectSlot {
        uint32_t serial = 0;
        std::unique_ptr<GameObject> object;
    };
    struct ComponentSlot {
        uint32_t serial = 0;
        Component* component = nullptr;
    };
    struct RunningRoutine {
        uint32_t id = 0;
        Component* owner = nullptr;
        Routine::Handle root;
        bool dead = false;
    };
    struct ScheduledCall {
        Component* owner;
        std::string name;
        double due;
        int64_t frame;
        std::function<void()> call;
        bool dead = false;
    };
    struct RealtimeTimer {
        double due;
        uint64_t order;
        std::function<void()> call;
    };
    struct PendingLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> operation;
        int framesLeft;
    };

    GameObject& NewObject(std::string name, SceneHandle scene);
    SlotId AllocateComponentSlot();
    void Register(Component& component, SlotId id);
    void Unregister(Component& component);

    // Lifecycle plumbing; every call into a component goes through Guard.
    template <typename F>
    void Guard(Component& c, const char* step, F&& f);
    void ActivateTree(GameObject& object);
    void DeactivateTree(GameObject& object);
    void AwakeAndEnable(Component& c);
    void Disable(Component& c);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void FlushDestroyed();
    void CompactLists();

    // Routine plumbing.
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(Component& owner, RoutineHandle handle);
    void StopRoutines(Component& owner);
    void ResumeRoutines();
    bool WaitSatisfied(const WaitState& wait) const;
    void FinishRoutine(size_t index);
    void CleanupRoutines();

    void RunScheduledCalls();
    void RunTimersAndQueue();
    void RunFixedSteps();
    void RunSceneLoads();
    void BuildScene(std::string_view name);
    void RunSystems(SystemPhase phase);

    World* previous_;
    RunContext context_;
    FrameClock clock_;
    double fixedAccumulator_ = 0;
    std::vector<ObjectSlot> objects_;
    std::vector<uint32_t> freeObjectSlots_;
    std::vector<ComponentSlot> componentSlots_;
    std::vector<uint32_t> freeComponentSlots_;
    std::vector<Component*> components_;  // creation order; null entries are compacted at frame end
    std::vector<Component*> updateList_, lateList_, fixedList_;
    size_t liveComponents_ = 0;
    bool listsDirty_ = false;
    std::vector<GameObject*> roots_;  // root objects in creation order, every scene
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;

    std::vector<RunningRoutine> routines_;
    uint32_t nextRoutineId_ = 1;
    std::vector<ScheduledCall> scheduled_;
    std::vector<RealtimeTimer> timers_;
    uint64_t timerOrder_ = 0;
    std::mutex queueMutex_;
    std::vector<std::function<void()>> mainQueue_, mainQueueRunning_;

    std::unordered_map<std::string, SceneBuilder> sceneBuilders_;
    std::string activeSceneName_;
    SceneHandle activeScene_ = 2;
    SceneHandle nextScene_ = 2;
    std::vector<PendingLoad> pendingLoads_;

    // Deques: a system may add another while the list is being walked.
    std::deque<std::function<void()>> systems_[4];
    std::vector<Component*> pendingStart_, starting_;  // starting_: the batch being started
    std::vector<uint32_t> executingRoutines_;
    bool iteratingRoutines_ = false;
    bool focused_ = true;
    bool quitRequested_ = false;
    bool quitDone_ = false;
};

template <typename T>
T* World::FindObjectOfType() const {
    for (Component* c : components_) {
        if (!c || c->destroyQueued_) continue;
        if (auto* t = dynamic_cast<T*>(c)) {
            if (c->isActiveAndEnabled()) return t;
        }
    }
    return nullptr;
}

}  // namespace engine
