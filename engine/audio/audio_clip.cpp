/*
 * Loads clips by resolving the asset path, reading the WAV header for the length and sharing one
 * object per file within a run. Load checks the run's cache before touching the file. A path that
 * cannot be resolved returns null before the cache is reached, so it logs again on every call.
 */
#include "engine/audio/audio_clip.hpp"

#include <filesystem>
#include <map>

#include "engine/assets/asset_store.hpp"
#include "engine/audio/wav_file.hpp"
#include "engine/core/log.hpp"
#include "engine/core/run_context.hpp"

namespace engine {

namespace {
// The clips this run has loaded, by file: a fresh run (another asset root) reads them again.
struct ClipCache {
    std::map<std::string, AudioClipRef, std::less<>> clips;
};
std::map<std::string, AudioClipRef, std::less<>>& Cache() {
    return RunState<ClipCache>().clips;
}
}  // namespace

AudioClipRef AudioClip::Load(std::string_view path) {
    std::filesystem::path file;
    try {
        file = AssetStore::Resolve(path);
    } catch (const AssetPathError& error) {
        Log::Error("audio clip \"" + std::string(path) + "\": " + error.what());
        return nullptr;
    }
    // Different spellings of one path meet in the same key, and a changed asset root gives a new
    // one.
    std::string key = file.lexically_normal().string();
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    Result<WavInfo> info = ReadWavInfo(file);
    AudioClipRef clip;
    if (!info) {
        Log::Error("audio clip \"" + std::string(path) + "\" cannot be loaded: " + info.message());
    } else {
        clip = std::make_shared<const AudioClip>(file.stem().string(), AssetStore::Normalize(path),
                                                 static_cast<float>(info->LengthSeconds()));
    }
    // A null clip is stored too, so a broken file is read and reported once per run.
    cache.emplace(std::move(key), clip);
    return clip;
}

}  // namespace engine
