/*
 * Switches a world between scenes by running registered builder functions. Load and LoadAsync both
 * turn away unknown names before anything is destroyed, because Build looks the builder up without
 * checking. LoadAsync only queues; RunPendingLoads moves the queue on and reports through the
 * shared AsyncOperation.
 */
#include "engine/core/scene_loader.hpp"

#include "engine/core/component_lifecycle.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object_registry.hpp"
#include "engine/trace/trace.hpp"

namespace engine {

void SceneLoader::Register(std::string name, SceneBuilder build) {
    builders_[std::move(name)] = std::move(build);
}

bool SceneLoader::Has(std::string_view name) const {
    return builders_.count(std::string(name)) != 0;
}

void SceneLoader::Build(std::string_view name) {
    // Everything not marked to survive goes, immediately and with its OnDisable/OnDestroy steps.
    std::vector<GameObject*>& roots = objects_.roots();
    for (size_t i = roots.size(); i-- > 0;) {
        // Destroying one root may take others with it, so the index is checked against the
        // shrunken list.
        if (i >= roots.size()) continue;
        GameObject* root = roots[i];
        if (root->scene() != kPersistentScene && root->scene() != kTemplateScene)
            lifecycle_.DestroyNow(*root);
    }
    // Set before the builder runs, so the roots it makes go to the new scene; the first load gets
    // 3.
    activeScene_ = ++nextScene_;
    activeSceneName_ = std::string(name);
    if (Trace::On()) Trace::Event("scene").Field("name", name);
    auto it = builders_.find(activeSceneName_);
    it->second(world_);
}

void SceneLoader::Load(std::string_view name) {
    if (!Has(name)) {
        Log::Error("Scene '" + std::string(name) + "' is not registered");
        return;
    }
    Build(name);
}

std::shared_ptr<AsyncOperation> SceneLoader::LoadAsync(std::string_view name) {
    auto operation = std::make_shared<AsyncOperation>();
    if (!Has(name)) {
        Log::Error("Scene '" + std::string(name) + "' is not registered; the load never completes");
        return operation;
    }
    pendingLoads_.push_back({std::string(name), operation, 1});
    return operation;
}

void SceneLoader::RunPendingLoads() {
    if (pendingLoads_.empty()) return;
    std::vector<PendingLoad> loads;
    // A builder may call LoadAsync, so the queue is emptied into a local list first and new
    // requests don't disturb this loop.
    loads.swap(pendingLoads_);
    for (auto& load : loads) {
        // A load queued with 1 goes back at 0 on the first pass and is built on the second.
        if (load.framesLeft > 0) {
            --load.framesLeft;
            load.operation->progress = 0.9f;
            pendingLoads_.push_back(std::move(load));
            continue;
        }
        Build(load.name);
        load.operation->progress = 1;
        load.operation->isDone = true;
    }
}

}  // namespace engine
