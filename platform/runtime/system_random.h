#pragma once
// The class library's pseudo-random generator object: integers in [min, max) and doubles in
// [0, 1). Each object has its own state. Virtual so tests can script the draws.
#include <cstdint>

namespace platform {

class SystemRandom {
public:
    explicit SystemRandom(std::int32_t seed);
    virtual ~SystemRandom() = default;

    // An integer in [minValue, maxValue); minValue when the two are equal. Throws
    // ArgumentOutOfRangeException when minValue > maxValue.
    virtual std::int32_t Next(std::int32_t minValue, std::int32_t maxValue);
    // A double in [0, 1), 1 excluded.
    virtual double NextDouble();

protected:
    SystemRandom() = default;  // for scripted stand-ins

private:
    std::uint64_t NextBits();
    std::uint64_t state_ = 0;
};

}  // namespace platform
