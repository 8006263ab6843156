// WAV headers: any bytes read as a clip's file give its format and length or an error naming the
// file, and what they give is sane.
#include "engine/audio/wav_file.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = fuzz::Scratch() / "clip.wav";
    fuzz::WriteFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    engine::Result<engine::WavInfo> info = engine::ReadWavInfo(file);
    if (!info) {
        FUZZ_CHECK(info.message().find(file.string()) != std::string::npos);
        return 0;
    }
    FUZZ_CHECK(info->sampleRate > 0 && info->channels > 0 && info->bitsPerSample > 0);
    FUZZ_CHECK(info->frames >= 0 && info->frames <= static_cast<int64_t>(size));
    FUZZ_CHECK(info->LengthSeconds() >= 0);
    return 0;
}
