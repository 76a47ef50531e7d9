#pragma once
// The engine's single global pseudo-random generator, shared by every user in the process.
//
// Ranges: an int range is [min, max) (max excluded; min == max gives min; with max < min the
// range is mirrored to (max, min]); a float range and Value() include both ends, so Value()
// can return exactly 1. Re-seeding with InitState makes every later draw repeat the same
// sequence. Tests install their own generator with ScopedEngineRandom.
#include <cstdint>
#include <memory>

namespace platform {

// One pseudo-random generator as the engine uses it; the default is xorshift128.
class RandomGenerator {
public:
    virtual ~RandomGenerator() = default;
    virtual void InitState(std::int32_t seed) = 0;
    // An integer in [minInclusive, maxExclusive); minInclusive when the two are equal.
    virtual std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive) = 0;
    // A float in [0, 1], both ends included.
    virtual float Value() = 0;
};

class XorShiftRandomGenerator final : public RandomGenerator {
public:
    explicit XorShiftRandomGenerator(std::int32_t seed = 0);
    void InitState(std::int32_t seed) override;
    std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive) override;
    float Value() override;

private:
    std::uint32_t Next();
    std::uint32_t state_[4] = {};
};

class EngineRandom {
public:
    EngineRandom() = delete;

    static void InitState(std::int32_t seed);
    static std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive);
    // A float between the bounds, both included (bounds in either order).
    static float Range(float minInclusive, float maxInclusive);
    static float Value();

    // The generator in use. At start it is an XorShiftRandomGenerator seeded from the device.
    static RandomGenerator& Generator();
    // Installs a generator; nullptr restores the default one. Main thread only.
    static void SetGenerator(std::shared_ptr<RandomGenerator> generator);
};

// Installs a generator for the lifetime of the object and restores the previous one after.
class ScopedEngineRandom {
public:
    explicit ScopedEngineRandom(std::shared_ptr<RandomGenerator> generator);
    ~ScopedEngineRandom();
    ScopedEngineRandom(const ScopedEngineRandom&) = delete;
    ScopedEngineRandom& operator=(const ScopedEngineRandom&) = delete;

private:
    std::shared_ptr<RandomGenerator> previous_;
};

}  // namespace platform
