#include "game/core/auto_de_spawn.hpp"

#include "game/core/pooling_object.hpp"

namespace Varnexa {

void AutoDeSpawn::OnEnable() {
    StartCoroutine(DeSpawn());
}

// Disabling cancels a pending return; the next activation starts a fresh countdown.
void AutoDeSpawn::OnDisable() {
    StopAllCoroutines();
}

engine::Routine AutoDeSpawn::DeSpawn() {
    if (ignoreTimescale) {
        co_await engine::WaitForSecondsRealtime(timeDelay);
    } else {
        co_await engine::WaitForSeconds(timeDelay);
    }
    if (probalityNoDespawn > 0) co_return;
    if (auto* pool = Base::DesignPattern::PoolingObject::Instance()) pool->OnAddPooling(gameObject());
}

}  // namespace Varnexa
