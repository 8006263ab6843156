#pragma once
// The three singleton bases every manager of the app derives from.
//
//   Singleton<T>            a plain object, made on first use, discarded with the run
//   SingletonBehaviour<T>   a scene component found in the loaded scenes on first use
//   PersistentSingleton<T>  a scene component that registers itself and survives scene loads
//
// What each remembers lives in the run context, so a fresh world finds its own components and
// never one of an earlier world's.
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/run_context.hpp"
#include "engine/core/type_name.hpp"
#include "engine/core/world.hpp"

namespace Varnexa::Base::DesignPattern {

template <typename T>
class Singleton {
public:
    // The run's one instance, created with T's parameterless constructor on first use. Main
    // thread only.
    static T& Instance() { return engine::RunState<T>(); }
};

// The component a singleton base found or registered, kept for the run.
template <typename T>
struct SingletonCache {
    engine::Ref<T> instance;
    static engine::Ref<T>& Of() { return engine::RunState<SingletonCache>().instance; }
};

template <typename T>
class SingletonBehaviour : public engine::Component {
public:
    // The cached component, or the first active one of type T in the loaded scenes when the cache
    // is empty or its component was destroyed. Absent (with a warning "T == null.") when none exists.
    static T* Instance() {
        engine::Ref<T>& instance = SingletonCache<T>::Of();
        if (T* live = instance.Get()) return live;
        instance = engine::Ref<T>(engine::World::HasCurrent() ? engine::World::Current().FindObjectOfType<T>()
                                                              : nullptr);
        if (!instance) engine::Log::Warning(engine::SimpleTypeName<T>() + " == null.");
        return instance.Get();
    }

protected:
    // Whichever component of the type is destroyed, the cache is cleared and the next access searches again.
    void OnDestroy() override { SingletonCache<T>::Of().Reset(); }
};

// `Base` is the component class it extends (engine::Component unless T offers a lower-level
// interface of its own).
template <typename T, typename Base = engine::Component>
class PersistentSingleton : public Base {
public:
    // The registered component, or the first active one of type T found in the loaded scenes.
    static T* Instance() {
        engine::Ref<T>& instance = SingletonCache<T>::Of();
        if (T* live = instance.Get()) return live;
        instance = engine::Ref<T>(engine::World::HasCurrent() ? engine::World::Current().FindObjectOfType<T>()
                                                              : nullptr);
        return instance.Get();
    }

protected:
    // Registers this component and keeps its object across scene loads; a second component of the
    // type, made while the first lives, has its object destroyed instead. Subclasses call this first
    // and stop when `isDuplicate` is set.
    void Awake() override {
        engine::Ref<T>& instance = SingletonCache<T>::Of();
        T* live = instance.Get();
        if (live && live != this) {
            isDuplicate = true;
            this->gameObject().world().Destroy(this->gameObject());
            return;
        }
        instance = engine::Ref<T>(static_cast<T*>(this));
        this->gameObject().world().DontDestroyOnLoad(this->gameObject());
    }

    bool isDuplicate = false;
};

}  // namespace Varnexa::Base::DesignPattern
