#include "engine/backends/web/worklet_audio_device.hpp"

#include <emscripten/em_js.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

std::atomic<WorkletAudioDevice*> current{nullptr};

// The page's ring player (web/worklet_audio.js), reached from the page's thread, where SDL_mixer
// opens and closes its device: its sample rate (0 where the page has none), the seconds of the
// browser's output buffer, and starting and stopping it on a ring.
EM_JS(int, vt_player_rate, (), { return Module.vtAudio ? Module.vtAudio.context.sampleRate : 0; });
EM_JS(double, vt_player_buffer_seconds, (), { return Module.vtAudio.context.baseLatency || 0; });
EM_JS(int, vt_player_start, (void* ring, float* samples, int capacity, int channels), {
    return Module.vtAudio.start({ring, samples, capacity, channels}) ? 1 : 0;
});
EM_JS(void, vt_player_stop, (), {
    if (Module.vtAudio) Module.vtAudio.stop();
});

// Frames the browser's audio thread renders in one go (its output buffer), whole quanta.
uint32_t BurstFrames(int rate) {
    double frames = vt_player_buffer_seconds() * rate / WorkletAudioDevice::kQuantum;
    return std::max<uint32_t>(1, static_cast<uint32_t>(std::ceil(frames - 0.01))) *
           WorkletAudioDevice::kQuantum;
}

}  // namespace

WorkletAudioDevice* WorkletAudioDevice::Open(const SDL_AudioSpec& desired, SDL_AudioSpec* obtained,
                                             int allowedChanges) {
    if (current.load() || !desired.callback) return nullptr;
    int rate = vt_player_rate();
    if (rate <= 0) return nullptr;
    // The ring holds floats; the mixer may mix in 16-bit samples, which are converted on the way.
    bool format = desired.format == AUDIO_S16SYS || desired.format == AUDIO_F32SYS;
    bool channels = desired.channels == 1 || desired.channels == 2;
    bool frequency = desired.freq == rate || (allowedChanges & SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!format || !channels || !frequency) return nullptr;

    SDL_AudioSpec spec = desired;
    spec.freq = rate;
    spec.silence = 0;
    spec.size = static_cast<Uint32>(spec.samples) * spec.channels * SDL_AUDIO_BITSIZE(spec.format) / 8;
    auto* device = new WorkletAudioDevice(spec, BurstFrames(rate));
    if (!device->Start()) {
        delete device;
        return nullptr;
    }
    if (obtained) *obtained = spec;
    current = device;
    return device;
}

WorkletAudioDevice* WorkletAudioDevice::Current() {
    return current.load();
}

WorkletAudioDevice::WorkletAudioDevice(const SDL_AudioSpec& spec, uint32_t burstFrames)
    : spec_(spec),
      samples_(static_cast<size_t>(kCapacity) * spec.channels),
      mixed_(static_cast<size_t>(kQuantum) * spec.channels * SDL_AUDIO_BITSIZE(spec.format) / 8) {
    leastAhead_ = std::min(burstFrames + kMargin, kCapacity / 2);
    KeepAhead(leastAhead_);
}

bool WorkletAudioDevice::Start() {
    int started = vt_player_start(&ring_, samples_.data(), kCapacity, spec_.channels);
    if (!started) return false;
    pump_ = std::thread([this] { Pump(); });
    return true;
}

WorkletAudioDevice::~WorkletAudioDevice() {
    stop_.store(true);
    if (pump_.joinable()) {
        emscripten_futex_wake(&ring_.read, 1);
        pump_.join();
    }
    vt_player_stop();
    if (current.load() == this) current.store(nullptr);
}

uint32_t WorkletAudioDevice::queued() const {
    return static_cast<uint32_t>(ring_.written.load()) - static_cast<uint32_t>(ring_.read.load());
}

void WorkletAudioDevice::KeepAhead(uint32_t frames) {
    ahead_.store(frames);
    // The pump is woken with room for two quanta, so it wakes once every two render quanta.
    ring_.refillAt.store(static_cast<int32_t>(frames - 2 * kQuantum));
}

void WorkletAudioDevice::Pump() {
    auto written = static_cast<uint32_t>(ring_.written.load());
    int32_t underrunsSeen = 0;
    uint32_t calmSince = written;
    while (!stop_.load()) {
        int32_t read = ring_.read.load();
        // A short quantum means the pump came too late (a busy machine): it keeps one more quantum
        // ahead, and one fewer again after a calm spell, down to where it started.
        int32_t underruns = ring_.underruns.load();
        if (underruns != underrunsSeen) {
            underrunsSeen = underruns;
            calmSince = written;
            KeepAhead(std::min(ahead_.load() + kQuantum, kCapacity / 2));
        } else if (ahead_.load() > leastAhead_ && written - calmSince >= kCalmFrames) {
            calmSince = written;
            KeepAhead(ahead_.load() - kQuantum);
        }
        if (written - static_cast<uint32_t>(read) + kQuantum <= ahead_.load()) {
            MixQuantum(written);
            written += kQuantum;
            ring_.written.store(static_cast<int32_t>(written));
            continue;
        }
        // Woken by the player as the ring drains; the timeout only looks at stop_ again (a
        // suspended page's audio drains nothing).
        emscripten_futex_wait(&ring_.read, static_cast<uint32_t>(read), 100.0);
    }
}

void WorkletAudioDevice::MixQuantum(uint32_t written) {
    {
        std::lock_guard<std::mutex> lock(mixing_);
        if (paused_.load()) {
            std::memset(mixed_.data(), spec_.silence, mixed_.size());
        } else {
            spec_.callback(spec_.userdata, mixed_.data(), static_cast<int>(mixed_.size()));
        }
    }
    float* to = samples_.data() + static_cast<size_t>(written & (kCapacity - 1)) * spec_.channels;
    const size_t count = static_cast<size_t>(kQuantum) * spec_.channels;
    if (spec_.format == AUDIO_S16SYS) {
        // As SDL converts 16-bit samples for the browser: exactly, by a power of two.
        const auto* from = reinterpret_cast<const int16_t*>(mixed_.data());
        for (size_t i = 0; i < count; ++i) to[i] = static_cast<float>(from[i]) * (1.0f / 32768.0f);
    } else {
        std::memcpy(to, mixed_.data(), count * sizeof(float));
    }
}

}  // namespace engine

// SDL's audio device calls, as the page's build wraps them for SDL_mixer.
extern "C" {
SDL_AudioDeviceID __real_SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                             SDL_AudioSpec* obtained, int allowedChanges);
void __real_SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pauseOn);
void __real_SDL_LockAudioDevice(SDL_AudioDeviceID dev);
void __real_SDL_UnlockAudioDevice(SDL_AudioDeviceID dev);
void __real_SDL_CloseAudioDevice(SDL_AudioDeviceID dev);

SDL_AudioDeviceID __wrap_SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                             SDL_AudioSpec* obtained, int allowedChanges) {
    if (!iscapture && !device && desired &&
        engine::WorkletAudioDevice::Open(*desired, obtained, allowedChanges))
        return engine::WorkletAudioDevice::kId;
    return __real_SDL_OpenAudioDevice(device, iscapture, desired, obtained, allowedChanges);
}

void __wrap_SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pauseOn) {
    if (dev != engine::WorkletAudioDevice::kId) return __real_SDL_PauseAudioDevice(dev, pauseOn);
    if (auto* device = engine::WorkletAudioDevice::Current()) device->Pause(pauseOn != 0);
}

void __wrap_SDL_LockAudioDevice(SDL_AudioDeviceID dev) {
    if (dev != engine::WorkletAudioDevice::kId) return __real_SDL_LockAudioDevice(dev);
    if (auto* device = engine::WorkletAudioDevice::Current()) device->Lock();
}

void __wrap_SDL_UnlockAudioDevice(SDL_AudioDeviceID dev) {
    if (dev != engine::WorkletAudioDevice::kId) return __real_SDL_UnlockAudioDevice(dev);
    if (auto* device = engine::WorkletAudioDevice::Current()) device->Unlock();
}

void __wrap_SDL_CloseAudioDevice(SDL_AudioDeviceID dev) {
    if (dev != engine::WorkletAudioDevice::kId) return __real_SDL_CloseAudioDevice(dev);
    delete engine::WorkletAudioDevice::Current();
}
}
