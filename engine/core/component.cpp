#include "engine/core/component.hpp"

#include <typeinfo>

#include "engine/core/game_object.hpp"
#include "engine/core/type_name.hpp"
#include "engine/core/world.hpp"

namespace engine {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!owner_ || !owner_->activeInHierarchy() || destroyQueued_) return;
    if (enabled) {
        owner_->world().AwakeAndEnable(*this);
    } else {
        owner_->world().Disable(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return owner_ && enabled_ && !destroyQueued_ && owner_->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return owner_->world().StartRoutine(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (handle) owner_->world().StopRoutine(*this, handle);
}

void Component::StopAllCoroutines() {
    owner_->world().StopRoutines(*this);
}

void Component::Invoke(std::string_view name, float seconds, std::function<void()> call) {
    World& w = owner_->world();
    w.scheduled_.push_back(
        {this, std::string(name), w.clock_.time + seconds, w.clock_.frameCount, std::move(call)});
}

bool Component::IsInvoking(std::string_view name) const {
    for (const auto& s : owner_->world().scheduled_) {
        if (s.owner == this && !s.dead && s.name == name) return true;
    }
    return false;
}

void Component::CancelInvoke(std::string_view name) {
    for (auto& s : owner_->world().scheduled_) {
        if (s.owner == this && s.name == name) s.dead = true;
    }
}

void Component::CancelInvoke() {
    if (!owner_) return;
    for (auto& s : owner_->world().scheduled_) {
        if (s.owner == this) s.dead = true;
    }
}

std::string Component::TypeName() const {
    return SimpleTypeName(typeid(*this));
}

void Component::Describe(TraceLine&) const {}

bool Component::TryGetScreenPoint(float&, float&) const {
    return false;
}

}  // namespace engine
