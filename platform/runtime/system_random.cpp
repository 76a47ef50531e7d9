#include "platform/runtime/system_random.h"

#include <string>

#include "platform/runtime/errors.h"

namespace platform {

SystemRandom::SystemRandom(std::int32_t seed)
    : state_(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) * 0x9E3779B97F4A7C15ull) {}

std::uint64_t SystemRandom::NextBits() {
    // splitmix64: a full-period 64-bit generator, good enough for games.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::int32_t SystemRandom::Next(std::int32_t minValue, std::int32_t maxValue) {
    if (minValue > maxValue) {
        throw ArgumentOutOfRangeException("minValue (" + std::to_string(minValue) +
                                          ") is greater than maxValue (" + std::to_string(maxValue) + ")");
    }
    if (minValue == maxValue) return minValue;
    const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxValue) - minValue);
    // Rejection sampling over 64 bits keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % range + 1) % range;
    std::uint64_t draw = NextBits();
    while (draw > limit) draw = NextBits();
    return static_cast<std::int32_t>(static_cast<std::int64_t>(minValue) + static_cast<std::int64_t>(draw % range));
}

double SystemRandom::NextDouble() {
    // 53 random bits: [0, 1) with 1 excluded.
    return static_cast<double>(NextBits() >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace platform
