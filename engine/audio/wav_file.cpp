/*
 * Reads the format and length of a WAV file from its chunk headers, and writes 16-bit mono PCM
 * files. ReadWavInfo checks the RIFF header, walks the chunks without loading the samples, and
 * divides the data size by the frame size to count frames. WriteWav builds the whole file in
 * memory before opening the target. The small helpers convert little-endian numbers byte by byte,
 * so the host's byte order does not matter. Problems come back as a failed Status or Result
 * starting with the file's path.
 */
#include "engine/audio/wav_file.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

namespace engine {
namespace {

Status Fail(const std::filesystem::path& path, const std::string& problem) {
    return Status::Failure(path.string() + ": " + problem);
}

uint32_t ReadU32(const unsigned char* p) {
    // Each byte is widened before the shift, because shifting a promoted int by 24 could reach its
    // sign bit. The bytes 44 AC 00 00 give 0xAC44, which is 44100.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t ReadU16(const unsigned char* p) {
    return static_cast<uint16_t>(static_cast<uint16_t>(p[0]) | (static_cast<uint16_t>(p[1]) << 8));
}

void PutU32(std::string& out, uint32_t v) {
    // The lowest byte goes first, the order ReadU32 expects: 36 is written as 24 00 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// Chunk ids are printable in well-formed files; escape the rest so a garbage id stays readable.
std::string ChunkName(const unsigned char* id) {
    std::string name;
    for (int i = 0; i < 4; ++i) {
        if (id[i] >= 0x20 && id[i] < 0x7F) {
            name.push_back(static_cast<char>(id[i]));
        } else {
            // An escape takes four characters and a terminator, so a zero byte shows as \x00 and
            // fits the buffer.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", id[i]);
            name += buf;
        }
    }
    return "'" + name + "'";
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

Result<WavInfo> ReadWavInfo(const std::filesystem::path& path) {
    std::error_code ec;
    // Asking for the size first also reports a missing file, with the system's own message.
    const auto fileSize = std::filesystem::file_size(path, ec);
    if (ec) {
        return Fail(path, "cannot read: " + ec.message());
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Fail(path, std::string("cannot open: ") + std::strerror(errno));
    }
    const auto size = static_cast<uint64_t>(fileSize);

    std::array<unsigned char, 12> riff{};
    // The size is tested before the read, so a file under 12 bytes fails without one.
    if (size < riff.size() || !in.read(reinterpret_cast<char*>(riff.data()), riff.size())) {
        return Fail(path, "truncated: " + std::to_string(size) + " bytes is too short for a RIFF header");
    }
    if (std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        return Fail(path, "not a RIFF/WAVE file");
    }

    // The RIFF size field is often wrong in the wild; the real file size bounds the chunk walk.
    std::optional<WavInfo> format;
    // Optional, so that an empty data chunk (0 bytes) differs from having none.
    std::optional<uint64_t> dataBytes;
    uint16_t blockAlign = 0;
    uint64_t pos = riff.size();
    // A chunk header takes 8 bytes; fewer left over at the end are ignored. The condition also
    // guarantees that body does not exceed size, so the unsigned subtraction for remaining cannot
    // wrap.
    while (pos + 8 <= size) {
        std::array<unsigned char, 8> header{};
        // Seeking on every round skips whatever was left unread, such as sample data or the part
        // of a 'fmt ' chunk beyond its first 16 bytes.
        in.seekg(static_cast<std::streamoff>(pos));
        if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) {
            return Fail(path, "read error at byte " + std::to_string(pos));
        }
        const uint64_t chunkSize = ReadU32(header.data() + 4);
        const uint64_t body = pos + 8;
        const uint64_t remaining = size - body;
        const std::string name = ChunkName(header.data());

        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            if (format) {
                return Fail(path, "more than one 'fmt ' chunk");
            }
            // Longer chunks are accepted, but only the 16 bytes common to the accepted format tags
            // are read.
            if (chunkSize < 16) {
                return Fail(path,
                            "'fmt ' chunk is " + std::to_string(chunkSize) + " bytes, needs at least 16");
            }
            if (chunkSize > remaining) {
                return Fail(path, "truncated: 'fmt ' chunk needs " + std::to_string(chunkSize) +
                                      " bytes but only " + std::to_string(remaining) + " remain");
            }
            std::array<unsigned char, 16> fmt{};
            if (!in.read(reinterpret_cast<char*>(fmt.data()), fmt.size())) {
                return Fail(path, "read error in 'fmt ' chunk");
            }
            const uint16_t tag = ReadU16(fmt.data());
            if (tag != kFormatPcm && tag != kFormatFloat && tag != kFormatExtensible) {
                return Fail(path, "unsupported sample format tag " + std::to_string(tag));
            }
            WavInfo info;
            info.channels = ReadU16(fmt.data() + 2);
            const uint32_t rate = ReadU32(fmt.data() + 4);
            blockAlign = ReadU16(fmt.data() + 12);
            info.bitsPerSample = ReadU16(fmt.data() + 14);
            if (info.channels == 0) {
                return Fail(path, "'fmt ' chunk declares 0 channels");
            }
            // The upper limit also ensures that the rate fits the int it is stored in.
            if (rate == 0 || rate > 1'000'000) {
                return Fail(path, "implausible sample rate " + std::to_string(rate));
            }
            info.sampleRate = static_cast<int>(rate);
            if (info.bitsPerSample == 0 || info.bitsPerSample % 8 != 0 || info.bitsPerSample > 64) {
                return Fail(path, "unsupported bits per sample " + std::to_string(info.bitsPerSample));
            }
            // Two channels of 16 bits need a block align of 4. With at least one channel and 8
            // bits already required, a match also means blockAlign is not zero, which the division
            // into frames relies on.
            if (blockAlign != info.channels * info.bitsPerSample / 8) {
                return Fail(path, "block align " + std::to_string(blockAlign) + " does not match " +
                                      std::to_string(info.channels) + " channels of " +
                                      std::to_string(info.bitsPerSample) + " bits");
            }
            // Set only after every check has passed, so a filled format always comes with a valid
            // blockAlign. The chunks may come in either order, as the two are combined after the
            // walk.
            format = info;
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            if (dataBytes) {
                return Fail(path, "more than one 'data' chunk");
            }
            if (chunkSize > remaining) {
                return Fail(path, "truncated: 'data' chunk declares " + std::to_string(chunkSize) +
                                      " bytes but only " + std::to_string(remaining) + " remain");
            }
            dataBytes = chunkSize;
        } else if (chunkSize > remaining) {
            return Fail(path, "truncated: chunk " + name + " at byte " + std::to_string(pos) + " declares " +
                                  std::to_string(chunkSize) + " bytes but only " + std::to_string(remaining) +
                                  " remain");
        }
        // Chunks are padded to an even length; a missing final pad byte is tolerated.
        pos = body + chunkSize + (chunkSize & 1);
    }
    if (!format) {
        return Fail(path,
                    dataBytes ? "no 'fmt ' chunk" : "truncated or empty: no 'fmt ' and no 'data' chunk");
    }
    if (!dataBytes) {
        return Fail(path, "no 'data' chunk (file may be truncated)");
    }
    // With 4-byte frames, 400 bytes make 100 frames while 402 are refused. An empty data chunk
    // passes and gives 0 frames.
    if (*dataBytes % blockAlign != 0) {
        return Fail(path, "'data' chunk size " + std::to_string(*dataBytes) +
                              " is not a whole number of frames of " + std::to_string(blockAlign) + " bytes");
    }
    format->frames = static_cast<int64_t>(*dataBytes / blockAlign);
    return *format;
}

Status WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& samples, int sampleRate) {
    if (sampleRate <= 0) return Fail(path, "sample rate must be positive, got " + std::to_string(sampleRate));
    const uint64_t dataBytes = static_cast<uint64_t>(samples.size()) * 2;
    // The RIFF size field counts everything after its own first 8 bytes: the other 36 header bytes
    // plus the samples. That sum must fit 32 bits, and the check also covers the narrowing casts
    // below.
    if (dataBytes > 0xFFFFFFFFull - 36) return Fail(path, "too many samples for a WAV file");

    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    // One second at 44100 Hz has 88200 data bytes, so this field holds 88236 and the file is 88244
    // bytes long.
    PutU32(bytes, static_cast<uint32_t>(36 + dataBytes));
    bytes += "WAVEfmt ";
    PutU32(bytes, 16);
    PutU16(bytes, kFormatPcm);
    PutU16(bytes, 1);  // mono
    PutU32(bytes, static_cast<uint32_t>(sampleRate));
    PutU32(bytes, static_cast<uint32_t>(sampleRate) * 2);  // bytes per second
    PutU16(bytes, 2);                                      // block align
    PutU16(bytes, 16);
    bytes += "data";
    PutU32(bytes, static_cast<uint32_t>(dataBytes));
    // The cast keeps the two's complement bits, so -2 becomes 0xFFFE and is stored as FE FF.
    for (int16_t s : samples) PutU16(bytes, static_cast<uint16_t>(s));

    // Opening truncates an existing file, so this comes after the argument checks: a refused call
    // leaves the old file as it was.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(path, std::string("cannot open for writing: ") + std::strerror(errno));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the stream is tested afterwards to catch an error
    // that shows up only then, such as a full disk.
    out.close();
    if (!out) return Fail(path, "write failed");
    return Status::Ok();
}

}  // namespace engine
