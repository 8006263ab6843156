/*
 * Checks WriteWav and ReadWavInfo through real files in a scratch directory that belongs to one
 * test. Some files come from WriteWav itself; the rest are assembled byte by byte, with integer
 * helpers feeding a chunk builder whose output a RIFF wrapper encloses, so the reader also meets
 * layouts made without the writer. Successful reads are compared field by field, and failed ones
 * must give a message with the path and the exact problem.
 */
#include "engine/audio/wav_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

class WavFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name together keep test processes running at the same time
        // out of one another's directory.
        dir_ = fs::temp_directory_path() /
               ("vt_wav_test_" + std::to_string(::getpid()) + "_" + std::string(info->name()));
        // Clears what a run that died before TearDown may have left under the same name;
        // remove_all does not fail when the path is absent.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path WriteBytes(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the reader sees the complete file.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    fs::path dir_;
};

// Appends the low byte first, as RIFF requires whatever the host's byte order: 255 becomes FF 00
// 00 00.
void U32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void U16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

// The declared size counts the body alone, not the eight header bytes or the pad byte. "abc"
// declares 3 yet takes 8 + 3 + 1 = 12 bytes, so the next chunk starts on an even offset.
std::string Chunk(const std::string& id, const std::string& body, bool pad = true) {
    std::string s = id;
    U32(s, static_cast<uint32_t>(body.size()));
    s += body;
    if (pad && body.size() % 2 == 1) s.push_back('\0');
    return s;
}

// Builds the 16-byte PCM format body. blockAlign is a parameter instead of being worked out from
// channels and bits, so that a case can make them disagree.
std::string Fmt(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t blockAlign) {
    std::string s;
    U16(s, 1);
    U16(s, channels);
    U32(s, rate);
    U32(s, rate * blockAlign);
    U16(s, blockAlign);
    U16(s, bits);
    return Chunk("fmt ", s);
}

std::string Riff(const std::string& chunks) {
    std::string s = "RIFF";
    // The size covers the four bytes of "WAVE" and the chunks, but not "RIFF" or the size field
    // itself.
    U32(s, static_cast<uint32_t>(4 + chunks.size()));
    return s + "WAVE" + chunks;
}

TEST_F(WavFileTest, WrittenFileReadsBackWithItsLength) {
    for (size_t frames : {size_t{0}, size_t{1}, size_t{4801}, size_t{96000}}) {
        std::vector<int16_t> samples(frames);
        // Spreads the samples over the 16-bit range. The subtraction wraps in size_t for small
        // remainders and the cast brings the value back: i = 0 gives -32768 and i = 5 gives 39595
        // - 32768 = 6827.
        for (size_t i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>((i * 7919) % 65536 - 32768);
        const fs::path path = dir_ / ("clip" + std::to_string(frames) + ".wav");
        const Status written = WriteWav(path, samples, 48000);
        ASSERT_TRUE(written) << written.message();

        const auto info = ReadWavInfo(path);
        ASSERT_TRUE(info) << info.message();
        EXPECT_EQ(info->sampleRate, 48000);
        EXPECT_EQ(info->channels, 1);
        EXPECT_EQ(info->bitsPerSample, 16);
        EXPECT_EQ(info->frames, static_cast<int64_t>(frames));
        EXPECT_DOUBLE_EQ(info->LengthSeconds(), static_cast<double>(frames) / 48000.0);
        // The header is 12 bytes of RIFF and WAVE, 24 of format chunk and 8 of data header; a mono
        // 16-bit frame adds two, so one frame makes 46.
        EXPECT_EQ(fs::file_size(path), 44 + 2 * frames);
    }
}

TEST_F(WavFileTest, WrittenSamplesAreLittleEndianPcm) {
    const fs::path path = dir_ / "pcm.wav";
    ASSERT_TRUE(WriteWav(path, {0x1234, -2}, 22050));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 48u);
    // 0x1234 is stored as 34 12, and -2, which is 0xFFFE, as FE FF.
    EXPECT_EQ(bytes.substr(44), std::string("\x34\x12\xFE\xFF", 4));
}

TEST_F(WavFileTest, ChunksInAnyOrderWithOddPadding) {
    // A stereo 24-bit file whose data comes before its format, with odd-sized chunks around them.
    const std::string data(6 * 10, '\x01');
    // "abc" and "x" have odd sizes, so a reader that forgot the pad byte would look for the next
    // chunk one byte early.
    const std::string bytes =
        Riff(Chunk("LIST", "abc") + Chunk("data", data) + Chunk("junk", "x") + Fmt(2, 44100, 24, 6));
    const fs::path path = WriteBytes("ordered.wav", bytes);
    const auto info = ReadWavInfo(path);
    ASSERT_TRUE(info) << info.message();
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->sampleRate, 44100);
    EXPECT_EQ(info->bitsPerSample, 24);
    // 60 data bytes at 6 bytes a frame; the division has to wait for the format chunk, which comes
    // last here.
    EXPECT_EQ(info->frames, 10);
}

TEST_F(WavFileTest, BadFilesAreRejectedNamingFileAndProblem) {
    const std::string fmt = Fmt(1, 48000, 16, 2);
    const std::string data = Chunk("data", std::string(200, '\0'));
    // 12 + 24 + 208 = 244 bytes, the base that the cases below cut or alter and the offset at
    // which the extra LIST chunk starts.
    const std::string good = Riff(fmt + data);
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    // Each entry breaks one thing and gives the words the message must contain. Cutting 50 bytes
    // leaves 150 of the declared 200, and five data bytes do not divide into 2-byte frames. The
    // LIST size is built with an explicit length because its zero bytes would otherwise end the
    // literal.
    const std::vector<Case> cases = {
        {"empty", "", "too short for a RIFF header"},
        {"short_header", good.substr(0, 10), "too short for a RIFF header"},
        {"truncated_data", good.substr(0, good.size() - 50), "truncated: 'data' chunk declares 200 bytes"},
        {"header_only", good.substr(0, 12), "no 'fmt ' and no 'data'"},
        {"no_data", Riff(fmt), "no 'data' chunk"},
        {"no_fmt", Riff(data), "no 'fmt ' chunk"},
        {"not_riff", "RIFX" + good.substr(4), "not a RIFF/WAVE file"},
        {"not_wave", good.substr(0, 8) + "AVI " + good.substr(12), "not a RIFF/WAVE file"},
        {"bad_block_align", Riff(Fmt(2, 48000, 16, 2) + data), "block align 2 does not match 2 channels"},
        {"zero_channels", Riff(Fmt(0, 48000, 16, 0) + data), "0 channels"},
        {"partial_frame", Riff(fmt + Chunk("data", std::string(5, '\0'))), "not a whole number of frames"},
        {"truncated_other_chunk", Riff(fmt + data + "LIST" + std::string("\xFF\x00\x00\x00", 4) + "ab"),
         "chunk 'LIST' at byte 244 declares 255 bytes"},
    };
    for (const Case& c : cases) {
        const fs::path path = WriteBytes(std::string(c.name) + ".wav", c.bytes);
        const auto info = ReadWavInfo(path);
        EXPECT_FALSE(info) << c.name;
        EXPECT_NE(info.message().find(path.string()), std::string::npos) << c.name << ": " << info.message();
        EXPECT_NE(info.message().find(c.problem), std::string::npos) << c.name << ": " << info.message();
    }
}

TEST_F(WavFileTest, MissingFileAndUnwritablePathReportTheirPath) {
    const fs::path missing = dir_ / "missing.wav";
    const auto info = ReadWavInfo(missing);
    EXPECT_FALSE(info);
    EXPECT_NE(info.message().find("missing.wav"), std::string::npos) << info.message();

    // A missing parent directory makes the open fail even for a privileged user, which a read-only
    // permission might not.
    const fs::path unwritable = dir_ / "no_such_dir" / "out.wav";
    const Status written = WriteWav(unwritable, {1, 2, 3}, 48000);
    EXPECT_FALSE(written);
    EXPECT_NE(written.message().find("no_such_dir"), std::string::npos) << written.message();
    EXPECT_NE(written.message().find("cannot open for writing"), std::string::npos) << written.message();
}

}  // namespace
}  // namespace engine
