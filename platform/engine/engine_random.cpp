#include "platform/engine/engine_random.h"

#include <chrono>

namespace platform {

namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::shared_ptr<RandomGenerator>& Current() {
    static std::shared_ptr<RandomGenerator> current;
    return current;
}

std::shared_ptr<RandomGenerator> MakeDefault() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::make_shared<XorShiftRandomGenerator>(static_cast<std::int32_t>(now ^ (now >> 32)));
}

}  // namespace

XorShiftRandomGenerator::XorShiftRandomGenerator(std::int32_t seed) { InitState(seed); }

void XorShiftRandomGenerator::InitState(std::int32_t seed) {
    std::uint64_t x = static_cast<std::uint32_t>(seed);
    const std::uint64_t a = SplitMix64(x);
    const std::uint64_t b = SplitMix64(x);
    state_[0] = static_cast<std::uint32_t>(a);
    state_[1] = static_cast<std::uint32_t>(a >> 32);
    state_[2] = static_cast<std::uint32_t>(b);
    state_[3] = static_cast<std::uint32_t>(b >> 32);
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

std::uint32_t XorShiftRandomGenerator::Next() {
    std::uint32_t t = state_[0] ^ (state_[0] << 11);
    state_[0] = state_[1];
    state_[1] = state_[2];
    state_[2] = state_[3];
    state_[3] = state_[3] ^ (state_[3] >> 19) ^ t ^ (t >> 8);
    return state_[3];
}

std::int32_t XorShiftRandomGenerator::Range(std::int32_t minInclusive, std::int32_t maxExclusive) {
    if (minInclusive == maxExclusive) return minInclusive;
    // Mirrored range: (max, min].
    std::int64_t low = minInclusive;
    std::int64_t span = static_cast<std::int64_t>(maxExclusive) - minInclusive;
    if (span < 0) {
        low = static_cast<std::int64_t>(maxExclusive) + 1;
        span = -span;
    }
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t range = static_cast<std::uint64_t>(span);
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % range);
    std::uint64_t draw = Next();
    while (draw >= limit) draw = Next();
    return static_cast<std::int32_t>(low + static_cast<std::int64_t>(draw % range));
}

float XorShiftRandomGenerator::Value() {
    // 24 random bits over 2^24 - 1: every float step from 0 to 1, both ends included.
    return static_cast<float>(Next() >> 8) / 16777215.0f;
}

void EngineRandom::InitState(std::int32_t seed) { Generator().InitState(seed); }

std::int32_t EngineRandom::Range(std::int32_t minInclusive, std::int32_t maxExclusive) {
    return Generator().Range(minInclusive, maxExclusive);
}

float EngineRandom::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Generator().Value();
}

float EngineRandom::Value() { return Generator().Value(); }

RandomGenerator& EngineRandom::Generator() {
    auto& current = Current();
    if (!current) current = MakeDefault();
    return *current;
}

void EngineRandom::SetGenerator(std::shared_ptr<RandomGenerator> generator) {
    Current() = generator ? std::move(generator) : MakeDefault();
}

ScopedEngineRandom::ScopedEngineRandom(std::shared_ptr<RandomGenerator> generator) {
    auto& current = Current();
    previous_ = current;
    current = generator ? std::move(generator) : MakeDefault();
}

ScopedEngineRandom::~ScopedEngineRandom() { Current() = std::move(previous_); }

}  // namespace platform
