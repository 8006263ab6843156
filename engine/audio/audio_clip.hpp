#pragma once
// Audio clips: a sound asset known by name, path and length. Clips are loaded once per path from
// the asset store and shared; the header alone gives the length, so headless runs know how long
// every clip lasts without an audio device.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, std::string path, float lengthSeconds)
        : name_(std::move(name)), path_(std::move(path)), length_(lengthSeconds) {}

    // The file name without folder and extension ("shot_pistol").
    const std::string& name() const { return name_; }
    // The asset path the clip was loaded from ("Sounds/shot_pistol.wav").
    const std::string& path() const { return path_; }
    // Duration in seconds.
    float length() const { return length_; }

    // The clip at asset path `path`, read from the WAV header on first use and cached for the
    // process (keyed by the resolved file). Null, with one error naming the path and the cause,
    // when the file is refused, missing or not a WAV; the failure is cached too.
    static std::shared_ptr<const AudioClip> Load(std::string_view path);

private:
    std::string name_;
    std::string path_;
    float length_;
};

// Clips are shared, immutable assets; components hold them by this handle.
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
