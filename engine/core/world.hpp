#pragma once
// The world: every scene object and component of a run, and the frame loop that steps them. It is
// made of parts, each with its own contract:
//   ObjectRegistry      who is alive: generation-checked slots, roots, step lists
//   ComponentLifecycle  Awake/OnEnable/Start/OnDisable/OnDestroy, deferred destruction
//   ObjectCopier        deep copies with their Refs redirected (Instantiate)
//   RoutineRunner       routines and their waits
//   ScheduledCalls      calls scheduled by name on a component (Invoke)
//   RealtimeTimers      calls after an amount of real time
//   MainThreadQueue     continuations posted from other threads
//   SceneLoader         scenes by name, loaded at once or over frames
//   FrameSystems        engine systems at fixed points of the frame
//   FixedSteps          how many fixed steps a frame runs
//   AppEvents           focus and quit
// The world owns them, the clock and the run context, and says in Step in what order they run.
//
// One world is current at a time (the newest alive); static facades (Time, SceneManager, Screen,
// Application, Random, Templates, Input) act on it and on its run context. Tests make a fresh
// world per test.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/app_events.hpp"
#include "engine/core/component.hpp"
#include "engine/core/component_lifecycle.hpp"
#include "engine/core/fixed_steps.hpp"
#include "engine/core/frame_systems.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/main_thread_queue.hpp"
#include "engine/core/object_registry.hpp"
#include "engine/core/realtime_timers.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/routine_runner.hpp"
#include "engine/core/run_context.hpp"
#include "engine/core/scene_loader.hpp"
#include "engine/core/scheduled_calls.hpp"
#include "engine/core/time.hpp"
#include "engine/math/rect.hpp"

namespace engine {

class World {
public:
    // A run started with `setup` (the asset root, the seed, the device's screen).
    explicit World(RunSetup setup = {});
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
    void Destroy(GameObject& object) { lifecycle_.QueueDestroy(object); }
    void Destroy(Component& component) { lifecycle_.QueueDestroy(component); }
    // Marks a root object (or the root of `object`) to survive scene loads.
    void DontDestroyOnLoad(GameObject& object);

    // First active and enabled component of type T in the loaded scenes, in creation order.
    template <typename T>
    T* FindObjectOfType() const;
    // First active object with this tag in the loaded scenes.
    GameObject* FindWithTag(std::string_view tag) const { return objects_.FindWithTag(tag); }
    // Active root objects of the loaded scenes in creation order.
    std::vector<GameObject*> RootObjects() const;
    // Calls `visit(GameObject&)` on each of RootObjects() without building the list (for code
    // run every frame). `visit` must not create or destroy root objects.
    template <typename F>
    void ForEachRootObject(F&& visit) const {
        for (GameObject* root : objects_.roots()) {
            if (!root->destroyQueued_) visit(*root);
        }
    }

    // --- scenes ---
    using SceneBuilder = SceneLoader::SceneBuilder;
    void RegisterScene(std::string name, SceneBuilder build) {
        scenes_.Register(std::move(name), std::move(build));
    }
    bool HasScene(std::string_view name) const { return scenes_.Has(name); }
    // Replaces every loaded scene by `name` at once (objects marked to survive stay).
    void LoadScene(std::string_view name) { scenes_.Load(name); }
    // Replaces every loaded scene by `name` over the next frames; the operation's isDone turns
    // true once the new scene is built and the old ones are gone.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name) { return scenes_.LoadAsync(name); }
    const std::string& activeSceneName() const { return scenes_.activeSceneName(); }

    // --- the frame loop ---
    // Runs one frame that lasted `realSeconds` of real time.
    void Step(double realSeconds);
    FrameClock& clock() { return clock_; }
    const FrameClock& clock() const { return clock_; }

    // Runs `system` once per frame at `phase`, in registration order.
    void AddSystem(SystemPhase phase, std::function<void()> system) {
        systems_.Add(phase, std::move(system));
    }

    // --- timers and the main-thread queue ---
    // Calls `call` on the main thread once `realSeconds` of real time have passed (never in this call).
    void AfterRealtime(double realSeconds, std::function<void()> call);
    // Thread-safe: the frame loop runs `call` on the main thread at the start of a later frame.
    void PostToMainThread(std::function<void()> call) { mainThread_.Post(std::move(call)); }

    // --- application events (reported by the backend) ---
    void ReportFocus(bool focused) { app_.ReportFocus(focused, objects_.components()); }
    // Runs every component's OnApplicationQuit once and records the quit.
    void Quit() { app_.Quit(objects_.components()); }
    bool focused() const { return app_.focused(); }
    bool quitRequested() const { return app_.quitRequested(); }
    void RequestQuit() { app_.RequestQuit(); }

    // Component step lists are compacted only at frame end; this says how many are live.
    size_t liveComponentCount() const { return objects_.liveComponentCount(); }

private:
    // Objects and components reach the parts that keep them.
    friend class GameObject;
    friend class Component;
    friend GameObject* detail::ResolveObject(SlotId);
    friend Component* detail::ResolveComponent(SlotId);

    void RunFixedSteps();

    // Destroyed in reverse order: the run context outlives everything else of the world.
    World* previous_;
    RunContext context_;
    FrameClock clock_;
    FixedSteps fixedSteps_;
    ObjectRegistry objects_{*this};
    RoutineRunner routines_;
    ComponentLifecycle lifecycle_{objects_, routines_};
    ScheduledCalls scheduled_;
    RealtimeTimers timers_;
    MainThreadQueue mainThread_;
    SceneLoader scenes_{*this, objects_, lifecycle_};
    FrameSystems systems_;
    AppEvents app_;
};

template <typename T>
T* World::FindObjectOfType() const {
    for (Component* c : objects_.components()) {
        if (!c || c->destroyQueued_) continue;
        if (auto* t = c->template As<T>()) {
            if (c->isActiveAndEnabled()) return t;
        }
    }
    return nullptr;
}

}  // namespace engine
