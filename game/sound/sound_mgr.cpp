/*
 * Plays one-shot effects on pooled audio objects. A play takes an object out of the idle list,
 * activates it, moves it to the camera and starts a routine that deactivates it and puts it back
 * after the clip's length. A busy object is absent from the list, so overlapping sounds get
 * separate objects, and a new one is created only when no idle one is left.
 */
#include "game/sound/sound_mgr.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "game/data/game_setting_mgr.hpp"

namespace Varnexa {

void SoundMgr::OnPlayClickSound() {
    if (!GameSettingMgr::_Sound()) return;
    if (_audio_ButtonsClick) OnPlayEffectSound(_audio_ButtonsClick, 1.0f);
}

void SoundMgr::OnPlayEffectSound(const engine::AudioClipRef& clip, float volume) {
    if (!GameSettingMgr::_Sound()) return;
    engine::GameObject& player = OnGetAudioSource();
    // A reused player was deactivated by OnAddSource, and an inactive source does not play.
    player.SetActive(true);
    if (!_currentCamera) {
        engine::Camera* main = engine::Camera::main();
        _currentCamera = engine::Ref<engine::GameObject>(main ? &main->gameObject() : nullptr);
    }
    if (engine::GameObject* camera = _currentCamera.Get()) player.SetPosition(camera->position());
    if (auto* source = player.GetComponent<engine::AudioSource>()) source->PlayOneShot(clip, volume);
    // A null clip gives a wait of 0 seconds, so the player still returns to the list.
    StartCoroutine(OnAddSource(clip ? clip->length() : 0.0f, engine::Ref<engine::GameObject>(player)));
}

engine::GameObject& SoundMgr::OnGetAudioSource() {
    while (!_lstAudioResource.empty()) {
        engine::GameObject* first = _lstAudioResource.front().Get();
        // Removed before the check, so a destroyed entry is dropped and the loop tries the next.
        _lstAudioResource.erase(_lstAudioResource.begin());
        if (first) return *first;
    }
    engine::GameObject& created = gameObject().world().CreateObject("Audio Source");
    created.AddComponent<engine::AudioSource>();
    return created;
}

engine::Routine SoundMgr::OnAddSource(float time, engine::Ref<engine::GameObject> audio) {
    co_await engine::WaitForSeconds(time);
    if (engine::GameObject* object = audio.Get()) {
        object->SetActive(false);
        _lstAudioResource.push_back(audio);
    }
}

}  // namespace Varnexa
