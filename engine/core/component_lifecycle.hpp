#pragma once
// The steps a component goes through, in the engine's order: Awake once, when it first is on an
// object active in the hierarchy; OnEnable each time it becomes enabled and active; Start once,
// before its first frame step; OnDisable on deactivation and before destruction; OnDestroy once,
// if it woke. Destruction asked for during a frame happens at its end (FlushDestroyed), children
// before parents; the destroyed wait in a graveyard until then, so a step still running (or a
// list being walked) never touches freed memory. Every call into a component is guarded: an
// exception is logged and the next step runs. Main thread only.
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

class ObjectRegistry;
class RoutineRunner;

class ComponentLifecycle {
public:
    ComponentLifecycle(ObjectRegistry& objects, RoutineRunner& routines)
        : objects_(objects), routines_(routines) {}
    ComponentLifecycle(const ComponentLifecycle&) = delete;
    ComponentLifecycle& operator=(const ComponentLifecycle&) = delete;

    // Awake (once), then OnEnable if `c` is enabled on an active object; queues its Start.
    void AwakeAndEnable(Component& c);
    // OnDisable, if OnEnable ran since the last one.
    void Disable(Component& c);
    // `object` became active in the hierarchy: wakes and enables its components, then its
    // active children's, parents first.
    void ActivateTree(GameObject& object);
    // `object` became inactive: disables its components and stops their routines, then its
    // children's.
    void DeactivateTree(GameObject& object);

    // Destroys at the end of the frame.
    void QueueDestroy(GameObject& object);
    void QueueDestroy(Component& component);
    // Destroys now: deactivates, destroys the children, then OnDestroy for each component.
    void DestroyNow(GameObject& object);

    // Runs Start for the components enabled since the last call; one disabled meanwhile waits
    // until it is enabled again.
    void RunStarts();
    // The frame's end: runs the destruction asked for, compacts the lists, frees the graveyard.
    void FlushDestroyed();
    // Frees the graveyard (the run is over).
    void ClearGraves();

private:
    void DestroyComponentNow(Component& c);

    ObjectRegistry& objects_;
    RoutineRunner& routines_;
    std::vector<Component*> pendingStart_, starting_;  // starting_: the batch being started
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<std::unique_ptr<GameObject>> objectGraves_;
    std::vector<std::unique_ptr<Component>> componentGraves_;
};

}  // namespace engine
