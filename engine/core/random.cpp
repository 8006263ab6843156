/*
 * Draws random numbers from one generator held in the run's state and first seeded from its setup.
 * Integer and float draws advance the same sequence, so adding or reordering calls changes later
 * results. InitState restarts that sequence from a given seed.
 */
#include "engine/core/random.hpp"

#include "engine/core/run_context.hpp"

namespace engine {

namespace {
// xoshiro256** seeded through splitmix64: small, fast and the same everywhere.
struct Generator {
    uint64_t s[4];
    // Distinct sums mix to distinct words, so at most one is zero; an all-zero state would yield 0
    // forever.
    void Seed(uint64_t seed) {
        for (auto& word : s) {
            seed += 0x9e3779b97f4a7c15ULL;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            word = z ^ (z >> 31);
        }
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        uint64_t result = Rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};
// The run's generator, seeded from its setup.
struct RunGenerator {
    explicit RunGenerator(const RunSetup& setup) { generator.Seed(setup.seed); }
    Generator generator;
};
Generator& Gen() {
    return RunState<RunGenerator>().generator;
}
}  // namespace

void Random::InitState(uint64_t seed) {
    Gen().Seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns before drawing, so an empty range leaves the sequence where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first because INT_MIN to INT_MAX overflows int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = Gen().Next();
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::value() {
    // The top 24 bits fit a float exactly; dividing by 2^24 - 1 makes 1 reachable.
    return static_cast<float>(Gen().Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine
