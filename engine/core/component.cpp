/*
 * Forwards a component's requests to the world it lives in: enabling goes to the lifecycle,
 * coroutines to the routine runner and delayed calls to the schedule. The world is reached through
 * owner_, which is null until the component is attached, so starting a coroutine or a delayed call
 * needs an attached component.
 */
#include "engine/core/component.hpp"

#include <typeinfo>

#include "engine/core/game_object.hpp"
#include "engine/core/type_name.hpp"
#include "engine/core/world.hpp"

namespace engine {

// Counting starts at 1 because CastComponent takes 0 as an unknown type. Relaxed order is enough,
// since callers need only distinct numbers.
uint32_t detail::NextComponentTypeId() {
    static std::atomic<uint32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_ && owner_->parent()) owner_->parent()->ChildLayoutChanged();
    // On an inactive object only the flag changes; ActivateTree acts on it later through
    // AwakeAndEnable.
    if (!owner_ || !owner_->activeInHierarchy() || destroyQueued_) return;
    if (enabled) {
        owner_->world().lifecycle_.AwakeAndEnable(*this);
    } else {
        owner_->world().lifecycle_.Disable(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return owner_ && enabled_ && !destroyQueued_ && owner_->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return owner_->world().routines_.Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (handle) owner_->world().routines_.Stop(*this, handle);
}

void Component::StopAllCoroutines() {
    owner_->world().routines_.StopAll(*this);
}

void Component::Invoke(std::string_view name, float seconds, std::function<void()> call) {
    World& w = owner_->world();
    // The due time is absolute: 2.5 seconds asked for at time 10 gives 12.5.
    w.scheduled_.Add(*this, name, w.clock_.time + seconds, w.clock_.frameCount, std::move(call));
}

bool Component::IsInvoking(std::string_view name) const {
    return owner_->world().scheduled_.IsPending(*this, name);
}

void Component::CancelInvoke(std::string_view name) {
    owner_->world().scheduled_.Cancel(*this, name);
}

void Component::CancelInvoke() {
    if (!owner_) return;
    owner_->world().scheduled_.CancelAll(*this);
}

std::string Component::TypeName() const {
    return SimpleTypeName(typeid(*this));
}

void Component::Describe(TraceLine&) const {}

bool Component::TryGetScreenPoint(float&, float&) const {
    return false;
}

}  // namespace engine
