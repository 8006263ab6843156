#pragma once
// RIFF/WAVE files: the header facts the clip loader needs (so a clip's length is known without an
// audio device) and a writer for 16-bit PCM mono, used by the sound authoring tool.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/status.hpp"

namespace engine {

struct WavInfo {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    int64_t frames = 0;

    double LengthSeconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

// Reads the format and the data length. Chunks may come in any order and odd-sized chunks are
// padded; unknown chunks are skipped. A failure's message names the file and what is wrong.
Result<WavInfo> ReadWavInfo(const std::filesystem::path& path);

// Writes mono 16-bit PCM. A failure's message names the file.
Status WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& samples, int sampleRate);

}  // namespace engine
