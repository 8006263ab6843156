#pragma once
// RIFF/WAVE files: the header facts the clip loader needs (so a clip's length is known without an
// audio device) and a writer for 16-bit PCM mono, used by the sound authoring tool.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct WavInfo {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    int64_t frames = 0;

    double LengthSeconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

// Reads the format and the data length. Chunks may come in any order and odd-sized chunks are
// padded; unknown chunks are skipped. On failure returns nullopt and, if error is given, sets it
// to a message naming the file and what is wrong.
std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& path, std::string* error);

// Writes mono 16-bit PCM. On failure returns false and sets error (if given) naming the file.
bool WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& samples, int sampleRate,
              std::string* error);

}  // namespace engine
