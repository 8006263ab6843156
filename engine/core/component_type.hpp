#pragma once
// Component types as small numbers, so a search for a component by type costs no walk of the
// type's bases.
//
// Each type gets a dense id on first use (0 is never handed out). A component stores the id of its
// exact type when it is attached, so a search for that exact type is one compare. Whether a type
// derives from another is asked of dynamic_cast once per pair of types and kept: libstdc++ compares
// type names with strcmp at each step of a cast that fails, which made every miss of a component
// search cost a string compare per base class. Ids beyond what the table keeps fall back to
// dynamic_cast on every call, with the same answers.
#include <atomic>
#include <cstdint>
#include <type_traits>

namespace engine {

class Component;

namespace detail {

uint32_t NextComponentTypeId();

template <typename T>
uint32_t ComponentTypeId() {
    static const uint32_t id = NextComponentTypeId();
    return id;
}

// What is known of "a component whose exact type has this id is a T": nothing yet, yes, or no.
enum class IsA : uint8_t { Unknown, Yes, No };
constexpr uint32_t kKeptTypeIds = 512;

template <typename T>
struct IsAnswers {
    // Relaxed atomics: two threads asking at once both compute the same answer.
    static inline std::atomic<IsA> answers[kKeptTypeIds] = {};
};

// A T found from its Component base without a runtime cast: T derives from Component once and not
// virtually (a static cast to an unrelated type does not compile).
template <typename T>
constexpr bool kStaticCastFromComponent = requires(Component* c) {
    static_cast<T*>(c);
};

// `component` as a T, or null; `exactType` is the id of the component's own type.
template <typename T>
T* CastComponent(Component* component, uint32_t exactType) {
    if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
        return component;
    } else {
        if constexpr (kStaticCastFromComponent<T>) {
            if (exactType == ComponentTypeId<std::remove_cv_t<T>>()) return static_cast<T*>(component);
        }
        if (exactType == 0 || exactType >= kKeptTypeIds) return dynamic_cast<T*>(component);
        std::atomic<IsA>& known = IsAnswers<std::remove_cv_t<T>>::answers[exactType];
        switch (known.load(std::memory_order_relaxed)) {
            case IsA::No:
                return nullptr;
            case IsA::Yes:
                if constexpr (kStaticCastFromComponent<T>) {
                    return static_cast<T*>(component);
                } else {
                    return dynamic_cast<T*>(component);
                }
            case IsA::Unknown:
                break;
        }
        T* cast = dynamic_cast<T*>(component);
        known.store(cast ? IsA::Yes : IsA::No, std::memory_order_relaxed);
        return cast;
    }
}

}  // namespace detail
}  // namespace engine
