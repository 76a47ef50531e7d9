#pragma once
// The library's random sources and small math operations.
//
// Three generators, and which one an operation uses is part of its contract:
//  - the engine's global generator (GetRandom, RandomUtil::Choose), seeded once at start; it is
//    the one source tests replace (platform::ScopedEngineRandom) to script the game's draws;
//  - the library generator rnd() (Random, RandomBool, RandomPN, RandomRange*, RandomChoice),
//    seeded once from the low 16 bits of the local clock's ticks;
//  - the seeded linear congruential generator over `seed` (SeedRandomRange).
//
// Angles are in degrees. A direction index names an axis direction on the ground plane:
// 0 is -z, 1 is -x, 2 is +z, 3 is +x.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math_types.h"
#include "platform/runtime/system_random.h"

namespace Korvo {

class MathUtil {
public:
    using Vector3 = platform::Vector3;

    MathUtil() = delete;

    // State of the seeded generator; 6 at start.
    inline static std::int32_t seed = 6;

    // The library generator, created on first use.
    static platform::SystemRandom& rnd();
    // Replaces the library generator (tests); nullptr makes a fresh clock-seeded one.
    static void SetRnd(std::shared_ptr<platform::SystemRandom> generator);

    // --- engine generator ---
    // An int in [min, max) from the engine's generator.
    static std::int32_t GetRandom(std::int32_t min, std::int32_t max);
    // valueOffset + i, with i drawn with weight randomRates[i] (entries <= 0 never come out).
    // Throws platform::ArgumentException when no rate is positive.
    static std::int32_t GetRandom(const std::vector<std::int32_t>& randomRates, std::int32_t valueOffset);

    // --- library generator ---
    static float Random();  // [0, 1)
    static bool RandomBool();
    static bool RandomBool(float prob);  // false without a draw when prob <= 0
    static std::int32_t RandomPN();      // 1 or -1
    // Both ends included, bounds in either order; min == max returns min without a draw.
    static std::int32_t RandomRange(std::int32_t max);
    static std::int32_t RandomRange(std::int32_t min, std::int32_t max);
    // Two ranges laid end to end, max1 and min2 sharing one point.
    static std::int32_t RandomRange(std::int32_t min1, std::int32_t max1, std::int32_t min2, std::int32_t max2);
    static float RandomRangeFloat(float max);
    static float RandomRangeFloat(float min, float max);
    static float RandomRangeFloat(float min1, float max1, float min2, float max2);
    // One element; throws platform::IndexOutOfRangeException for an empty array.
    static std::int32_t RandomChoice(const std::vector<std::int32_t>& nums);
    // An index with a positive weight, drawn against a value in [0, max]; -1 when no weight
    // is positive.
    static std::int32_t RandomChoice(const std::vector<std::int32_t>& weight, std::int32_t max);

    // --- seeded generator ---
    // Both ends included.
    static std::int32_t SeedRandomRange(std::int32_t max);
    static std::int32_t SeedRandomRange(std::int32_t min, std::int32_t max);
    static std::int32_t SeedRandomRange(std::int32_t min, std::int32_t max, std::int32_t seed);

    // --- directions ---
    static std::int32_t AddDirectionIndex(std::int32_t currDir, std::int32_t offset);
    static Vector3 MoveByDirectionIndex(std::int32_t currDir, float dist);
    static Vector3 MoveByDirectionIndex(std::int32_t currDir, Vector3 from, float dist);
    static bool IsPast(std::int32_t dirIndex, const Vector3& pos, const Vector3& target);

    // --- angles and rounding ---
    static Vector3 CalcPostionOnCircle(float radius, float deg, float cx = 0.0f, float cy = 0.0f);
    static float ToPositiveAngle(float angle);  // into [0, 360]; 360 stays 360
    static float AngleY(const Vector3& first, const Vector3& second);
    static float BetweeenAngle(float a, float b);
    static bool IsAngleBetween(float x, float a, float b);
    static float RoundToNearest(float v, float roundToNearest);  // halves to even
    static bool IsSame(float a, float b, float threshold = 0.01f);
    static bool IsSame(const Vector3& a, const Vector3& b, float threshold = 0.01f);

    // --- jumps (gravity is a positive magnitude along -y) ---
    static float CalcJumpDistance(float velocityX, float velocityY, float gravity);
    // `length` points at t = i / (length - 1). Throws platform::OverflowException for a
    // negative length.
    static std::vector<Vector3> GetJumpTrajectory(float velocityX, float velocityY, float gravity,
                                                  std::int32_t length = 12);
    static std::vector<Vector3> GetJumpTrajectory(float velocityX, float velocityY, float gravity,
                                                  std::int32_t length, const Vector3& initialPos);

    // --- statistics (single precision) ---
    static float Mean(const std::vector<float>& values);  // NaN for no values
    // The middle value of a sorted copy; of two middles the lower. Throws
    // platform::ArgumentException for no values.
    static float Median(const std::vector<float>& values);
    static float Variance(const std::vector<float>& values);  // sample variance
    static float Variance(const std::vector<float>& values, float mean);
    static float StdDev(float variance);
    static float StdDev(const std::vector<float>& values);
    static float StdDev(const std::vector<float>& values, float mean);

    // The p-quantile of the normal distribution (Wichura's AS 241). Throws
    // platform::ArgumentOutOfRangeException for p outside [0, 1] or a negative sigma.
    static float NormsInv(float p, float mu, float sigma);
};

}  // namespace Korvo

class RandomUtil {
public:
    RandomUtil() = delete;

    // An index drawn with weight probs[i] from the engine's generator; -1 for no weights, the
    // last index when the draw passes every weight (all zero, or a draw of exactly 1).
    static std::int32_t Choose(const std::vector<float>& probs);
};
