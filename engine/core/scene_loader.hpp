#pragma once
// The scenes of a world: builders registered by name, the scene loaded now, and loads that
// complete over frames. Loading a scene destroys every root object not marked to survive (with
// their OnDisable/OnDestroy steps) and then runs the scene's builder. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.hpp"

namespace engine {

class World;
class ObjectRegistry;
class ComponentLifecycle;

// Progress of an asynchronous scene load.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
};

class SceneLoader {
public:
    using SceneBuilder = std::function<void(World&)>;

    SceneLoader(World& world, ObjectRegistry& objects, ComponentLifecycle& lifecycle)
        : world_(world), objects_(objects), lifecycle_(lifecycle) {}
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    void Register(std::string name, SceneBuilder build);
    bool Has(std::string_view name) const;
    // Loads `name` now; an unregistered name is logged and loads nothing.
    void Load(std::string_view name);
    // Loads `name` at the second RunPendingLoads from now (the next frame's, when asked during a
    // frame); an unregistered name is logged and the operation never completes.
    std::shared_ptr<AsyncOperation> LoadAsync(std::string_view name);
    // Advances the loads under way by one frame, building those whose turn has come.
    void RunPendingLoads();

    // Where new root objects go, and its name.
    SceneHandle activeScene() const { return activeScene_; }
    const std::string& activeSceneName() const { return activeSceneName_; }

private:
    struct PendingLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> operation;
        int framesLeft;
    };
    void Build(std::string_view name);

    World& world_;
    ObjectRegistry& objects_;
    ComponentLifecycle& lifecycle_;
    std::unordered_map<std::string, SceneBuilder> builders_;
    std::string activeSceneName_;
    SceneHandle activeScene_ = 2;
    SceneHandle nextScene_ = 2;
    std::vector<PendingLoad> pendingLoads_;
};

}  // namespace engine
