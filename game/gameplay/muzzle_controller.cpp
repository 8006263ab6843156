/*
 * Arms a timed return to the pool on each enable and cancels it on disable, so an effect hidden
 * early leaves no stale timer.
 */
#include "game/gameplay/muzzle_controller.hpp"

#include "game/core/pooling_object.hpp"

namespace Varnexa {

void MuzzleController::OnEnable() {
    Invoke("OnAddPooling", _TimeAddToPooling, [this] { OnAddPooling(); });
}

void MuzzleController::OnDisable() {
    CancelInvoke();
}

void MuzzleController::OnAddPooling() {
    if (auto* pool = Base::DesignPattern::PoolingObject::Instance()) pool->OnAddPooling(gameObject());
}

}  // namespace Varnexa
