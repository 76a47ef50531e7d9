#pragma once
// The generator's random numbers: xoshiro256** seeded through SplitMix64. Written out here
// (rather than taken from <random>) so that the same seed gives the same puzzles with every
// compiler and standard library.
#include <cstdint>

namespace puzzlegen {

inline std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A seed for item `index` of stream `stream` under `seed`: independent of every other item.
inline std::uint64_t DeriveSeed(std::uint64_t seed, std::uint64_t stream, std::uint64_t index) {
    std::uint64_t s = seed ^ (stream * 0xD1B54A32D192ED03ull);
    SplitMix64(s);
    s ^= index * 0x8CB92BA72F3D8DD7ull;
    return SplitMix64(s);
}

class Rng {
public:
    explicit Rng(std::uint64_t seed) {
        std::uint64_t s = seed;
        for (auto& word : _s) word = SplitMix64(s);
    }

    std::uint64_t Next() {
        const std::uint64_t result = Rotl(_s[1] * 5, 7) * 9;
        const std::uint64_t t = _s[1] << 17;
        _s[2] ^= _s[0];
        _s[3] ^= _s[1];
        _s[1] ^= _s[2];
        _s[0] ^= _s[3];
        _s[2] ^= t;
        _s[3] = Rotl(_s[3], 45);
        return result;
    }

    // Uniform in [0, bound); bound > 0. Rejection keeps it exactly uniform.
    std::uint32_t Below(std::uint32_t bound) {
        const std::uint64_t limit = (~std::uint64_t{0}) - ((~std::uint64_t{0}) % bound);
        std::uint64_t x = Next();
        while (x >= limit) x = Next();
        return static_cast<std::uint32_t>(x % bound);
    }

    // Uniform in [lo, hi], lo <= hi.
    std::int32_t Range(std::int32_t lo, std::int32_t hi) {
        return lo + static_cast<std::int32_t>(Below(static_cast<std::uint32_t>(hi - lo + 1)));
    }

    // True with probability percent / 100.
    bool Percent(std::uint32_t percent) { return Below(100) < percent; }

private:
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t _s[4];
};

}  // namespace puzzlegen
