#include "foundation/math_util.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/engine_random.h"
#include "platform/runtime/device_clock.h"
#include "platform/runtime/errors.h"

namespace Korvo {

namespace {

using platform::Vector3;

constexpr float kPi = 3.14159265358979323846f;

// The unsigned angle between two directions in degrees, 0 to 180; 0 when either is (near) zero.
float UnsignedAngle(const Vector3& from, const Vector3& to) {
    const double denominator = std::sqrt(static_cast<double>(from.SqrMagnitude()) * to.SqrMagnitude());
    if (denominator < 1e-15) return 0.0f;
    const double cosine = std::clamp(Vector3::Dot(from, to) / denominator, -1.0, 1.0);
    return static_cast<float>(std::acos(cosine) * (180.0 / 3.14159265358979323846));
}

std::shared_ptr<platform::SystemRandom>& LibraryGenerator() {
    static std::shared_ptr<platform::SystemRandom> generator;
    return generator;
}

std::shared_ptr<platform::SystemRandom> MakeLibraryGenerator() {
    // One of 65,536 seeds: the low 16 bits of the local clock's 100 ns ticks.
    const std::int64_t ticks = platform::DeviceLocalNow().Ticks();
    return std::make_shared<platform::SystemRandom>(static_cast<std::int32_t>(ticks & 0xFFFF));
}

// The library generator's unit draw narrowed to float, kept below 1.
float UnitDraw() {
    float u = static_cast<float>(MathUtil::rnd().NextDouble());
    if (u >= 1.0f) u = std::nextafter(1.0f, 0.0f);
    return u;
}

std::int32_t CheckedInt32(std::int64_t value, const char* what) {
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        throw platform::OverflowException(std::string(what) + " does not fit in a 32-bit integer");
    }
    return static_cast<std::int32_t>(value);
}

// A draw in [lo, hi] from the library generator, both ends included (lo <= hi).
std::int32_t DrawInclusive(std::int32_t lo, std::int32_t hi) {
    auto& rnd = MathUtil::rnd();
    if (hi < std::numeric_limits<std::int32_t>::max()) return rnd.Next(lo, hi + 1);
    if (lo > std::numeric_limits<std::int32_t>::min()) return rnd.Next(lo - 1, hi) + 1;
    // The whole int range: two 16-bit halves.
    const auto high = static_cast<std::uint32_t>(rnd.Next(0, 1 << 16));
    const auto low = static_cast<std::uint32_t>(rnd.Next(0, 1 << 16));
    return static_cast<std::int32_t>((high << 16) | low);
}

}  // namespace

platform::SystemRandom& MathUtil::rnd() {
    auto& generator = LibraryGenerator();
    if (!generator) generator = MakeLibraryGenerator();
    return *generator;
}

void MathUtil::SetRnd(std::shared_ptr<platform::SystemRandom> generator) {
    LibraryGenerator() = generator ? std::move(generator) : MakeLibraryGenerator();
}

// --- engine generator ---

std::int32_t MathUtil::GetRandom(std::int32_t min, std::int32_t max) {
    // The engine's generator is seeded once at start; seeding it again from the clock on every
    // call made draws within one millisecond repeat (a coin count and its cells, say).
    return platform::EngineRandom::Range(min, max);
}

std::int32_t MathUtil::GetRandom(const std::vector<std::int32_t>& randomRates, std::int32_t valueOffset) {
    // Equivalent to drawing from a list holding randomRates[i] copies of valueOffset + i,
    // without building the list.
    std::int64_t total = 0;
    for (std::int32_t rate : randomRates) {
        if (rate > 0) total += rate;
    }
    if (total == 0) throw platform::ArgumentException("GetRandom needs at least one positive rate");
    std::int64_t k = GetRandom(0, CheckedInt32(total, "The sum of the rates"));
    for (std::size_t i = 0; i < randomRates.size(); ++i) {
        if (randomRates[i] <= 0) continue;
        if (k < randomRates[i]) return CheckedInt32(static_cast<std::int64_t>(valueOffset) + static_cast<std::int64_t>(i), "The drawn value");
        k -= randomRates[i];
    }
    // Not reached: k < total.
    throw platform::InvalidOperationException("GetRandom drew past the rates");
}

// --- library generator ---

float MathUtil::Random() { return UnitDraw(); }

bool MathUtil::RandomBool() { return RandomRange(0, 1) == 1; }

bool MathUtil::RandomBool(float prob) {
    if (prob <= 0.0f) return false;
    return UnitDraw() <= prob;
}

std::int32_t MathUtil::RandomPN() { return RandomRange(0, 1) == 1 ? 1 : -1; }

std::int32_t MathUtil::RandomRange(std::int32_t max) { return RandomRange(0, max); }

std::int32_t MathUtil::RandomRange(std::int32_t min, std::int32_t max) {
    if (min == max) return min;
    return DrawInclusive(std::min(min, max), std::max(min, max));
}

std::int32_t MathUtil::RandomRange(std::int32_t min1, std::int32_t max1, std::int32_t min2, std::int32_t max2) {
    const std::int64_t span = (static_cast<std::int64_t>(max1) - min1) + (static_cast<std::int64_t>(max2) - min2);
    const std::int64_t r = static_cast<std::int64_t>(min1) + RandomRange(0, CheckedInt32(span, "The width of the two ranges"));
    if (r > max1) return CheckedInt32(r - max1 + min2, "The drawn value");
    return CheckedInt32(r, "The drawn value");
}

float MathUtil::RandomRangeFloat(float max) { return RandomRangeFloat(0.0f, max); }

float MathUtil::RandomRangeFloat(float min, float max) {
    if (min == max) return min;
    const float lo = std::min(min, max);
    const float hi = std::max(min, max);
    return lo + (hi - lo) * UnitDraw();
}

float MathUtil::RandomRangeFloat(float min1, float max1, float min2, float max2) {
    const float r = min1 + ((max1 - min1) + (max2 - min2)) * UnitDraw();
    if (r > max1) return r - max1 + min2;
    return r;
}

std::int32_t MathUtil::RandomChoice(const std::vector<std::int32_t>& nums) {
    if (nums.empty()) throw platform::IndexOutOfRangeException("RandomChoice over an empty array");
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(nums.size(), std::numeric_limits<std::int32_t>::max()));
    return nums[static_cast<std::size_t>(rnd().Next(0, count))];
}

std::int32_t MathUtil::RandomChoice(const std::vector<std::int32_t>& weight, std::int32_t max) {
    const std::int32_t r = RandomRange(0, max);
    std::vector<std::int32_t> indices;
    std::vector<std::int32_t> weights;
    for (std::size_t i = 0; i < weight.size(); ++i) {
        if (weight[i] > 0) {
            indices.push_back(static_cast<std::int32_t>(i));
            weights.push_back(weight[i]);
        }
    }
    if (indices.empty()) return -1;
    if (indices.size() == 1) return indices.front();
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        sum += weights[i];
        if (sum > r) return indices[i];
    }
    return indices.back();
}

// --- seeded generator ---

std::int32_t MathUtil::SeedRandomRange(std::int32_t max) { return SeedRandomRange(0, max); }

std::int32_t MathUtil::SeedRandomRange(std::int32_t min, std::int32_t max) {
    constexpr std::int64_t kModulus = 233280;
    std::int64_t next = (static_cast<std::int64_t>(seed) * 9301 + 49297) % kModulus;
    if (next < 0) next += kModulus;
    seed = static_cast<std::int32_t>(next);
    const float unit = static_cast<float>(seed) / static_cast<float>(kModulus);
    const float width = static_cast<float>(static_cast<std::int64_t>(max) - min + 1);
    const auto offset = static_cast<std::int64_t>(std::floor(unit * width));
    return CheckedInt32(static_cast<std::int64_t>(min) + offset, "SeedRandomRange");
}

std::int32_t MathUtil::SeedRandomRange(std::int32_t min, std::int32_t max, std::int32_t newSeed) {
    seed = newSeed;
    return SeedRandomRange(min, max);
}

// --- directions ---

std::int32_t MathUtil::AddDirectionIndex(std::int32_t currDir, std::int32_t offset) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(currDir) + offset + 8) % 4);
}

MathUtil::Vector3 MathUtil::MoveByDirectionIndex(std::int32_t currDir, float dist) {
    return MoveByDirectionIndex(currDir, Vector3::Zero(), dist);
}

MathUtil::Vector3 MathUtil::MoveByDirectionIndex(std::int32_t currDir, Vector3 from, float dist) {
    switch (currDir) {
        case 0: from.z -= dist; break;
        case 1: from.x -= dist; break;
        case 2: from.z += dist; break;
        case 3: from.x += dist; break;
        default: break;
    }
    return from;
}

bool MathUtil::IsPast(std::int32_t dirIndex, const Vector3& pos, const Vector3& target) {
    switch (dirIndex) {
        case 0: return pos.z < target.z;
        case 1: return pos.x < target.x;
        case 2: return pos.z > target.z;
        case 3: return pos.x > target.x;
        default: return false;
    }
}

// --- angles and rounding ---

MathUtil::Vector3 MathUtil::CalcPostionOnCircle(float radius, float deg, float cx, float cy) {
    const float rad = deg * (kPi / 180.0f);
    return {cx + radius * std::cos(rad), cy + radius * std::sin(rad), 0.0f};
}

float MathUtil::ToPositiveAngle(float angle) {
    if (!std::isfinite(angle)) return std::numeric_limits<float>::quiet_NaN();
    // Far out of range, stepping by 360 would take too long (or stall once 360 is below the
    // float's resolution): reduce first.
    constexpr float kStepLimit = 360.0f * 4096.0f;
    if (angle > kStepLimit || angle < -kStepLimit) {
        const bool positive = angle > 0.0f;
        angle = std::fmod(angle, 360.0f);
        if (angle == 0.0f) angle = positive ? 360.0f : 0.0f;
    }
    while (angle > 360.0f) angle -= 360.0f;
    while (angle < 0.0f) angle += 360.0f;
    return angle;
}

float MathUtil::AngleY(const Vector3& first, const Vector3& second) {
    return UnsignedAngle(first, Vector3(first.x, second.y, first.z));
}

float MathUtil::BetweeenAngle(float a, float b) {
    const float d = std::max(a, b) - std::min(a, b);
    return std::min(d, 360.0f - d);
}

bool MathUtil::IsAngleBetween(float x, float a, float b) {
    const float c = std::fmod(std::fmod(a - x + 180.0f, 360.0f) + 360.0f, 360.0f) - 180.0f;
    const float e = std::fmod(std::fmod(b - x + 180.0f, 360.0f) + 360.0f, 360.0f) - 180.0f;
    if (c * e >= 0.0f) return false;
    const float d = c - e;
    return d > -180.0f && d < 180.0f;
}

float MathUtil::RoundToNearest(float v, float roundToNearest) {
    return std::nearbyint(v / roundToNearest) * roundToNearest;
}

bool MathUtil::IsSame(float a, float b, float threshold) { return std::fabs(a - b) <= threshold; }

bool MathUtil::IsSame(const Vector3& a, const Vector3& b, float threshold) {
    return IsSame(a.x, b.x, threshold) && IsSame(a.y, b.y, threshold) && IsSame(a.z, b.z, threshold);
}

// --- jumps ---

float MathUtil::CalcJumpDistance(float velocityX, float velocityY, float gravity) {
    const float t1 = velocityY / gravity;
    const float h = velocityY * t1 - 0.5f * gravity * t1 * t1;
    const float t2 = std::sqrt(2.0f * h / gravity);
    return (t1 + t2) * velocityX;
}

std::vector<MathUtil::Vector3> MathUtil::GetJumpTrajectory(float velocityX, float velocityY, float gravity,
                                                           std::int32_t length) {
    return GetJumpTrajectory(velocityX, velocityY, gravity, length, Vector3::Zero());
}

std::vector<MathUtil::Vector3> MathUtil::GetJumpTrajectory(float velocityX, float velocityY, float gravity,
                                                           std::int32_t length, const Vector3& initialPos) {
    if (length < 0) throw platform::OverflowException("GetJumpTrajectory length is negative");
    const Vector3 velocity(velocityX, velocityY, 0.0f);
    const Vector3 fall(0.0f, -gravity, 0.0f);
    std::vector<Vector3> points;
    points.reserve(static_cast<std::size_t>(length));
    const float last = static_cast<float>(length - 1);
    for (std::int32_t i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / last;  // 0 / 0 for a single point
        points.push_back(initialPos + velocity * t + 0.5f * fall * t * t);
    }
    return points;
}

// --- statistics ---

float MathUtil::Mean(const std::vector<float>& values) {
    float sum = 0.0f;
    for (float v : values) sum += v;
    return sum / static_cast<float>(values.size());
}

float MathUtil::Median(const std::vector<float>& values) {
    if (values.empty()) throw platform::ArgumentException("Median of no values");
    std::vector<float> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[(sorted.size() - 1) / 2];
}

float MathUtil::Variance(const std::vector<float>& values) { return Variance(values, Mean(values)); }

float MathUtil::Variance(const std::vector<float>& values, float mean) {
    float sum = 0.0f;
    for (float v : values) sum += (mean - v) * (mean - v);
    return sum / (static_cast<float>(values.size()) - 1.0f);
}

float MathUtil::StdDev(float variance) { return std::sqrt(variance); }

float MathUtil::StdDev(const std::vector<float>& values) { return std::sqrt(Variance(values)); }

float MathUtil::StdDev(const std::vector<float>& values, float mean) { return std::sqrt(Variance(values, mean)); }

// --- inverse normal distribution ---

namespace {

// Horner evaluation of c[0] + c[1] r + ... + c[7] r^7 in single precision.
float Poly(const float (&c)[8], float r) {
    float v = c[7];
    for (int i = 6; i >= 0; --i) v = v * r + c[i];
    return v;
}

// Wichura, Algorithm AS 241 (PPND16), Applied Statistics 37 (1988).
constexpr float kA[8] = {3.3871328727963666080e0f, 1.3314166789178437745e+2f, 1.9715909503065514427e+3f,
                         1.3731693765509461125e+4f, 4.5921953931549871457e+4f, 6.7265770927008700853e+4f,
                         3.3430575583588128105e+4f, 2.5090809287301226727e+3f};
constexpr float kB[8] = {1.0f, 4.2313330701600911252e+1f, 6.8718700749205790830e+2f, 5.3941960214247511077e+3f,
                         2.1213794301586595867e+4f, 3.9307895800092710610e+4f, 2.8729085735721942674e+4f,
                         5.2264952788528545610e+3f};
constexpr float kC[8] = {1.42343711074968357734e0f, 4.63033784615654529590e0f, 5.76949722146069140550e0f,
                         3.64784832476320460504e0f, 1.27045825245236838258e0f, 2.41780725177450611770e-1f,
                         2.27238449892691845833e-2f, 7.74545014278341407640e-4f};
constexpr float kD[8] = {1.0f, 2.05319162663775882187e0f, 1.67638483018380384940e0f, 6.89767334985100004550e-1f,
                         1.48103976427480074590e-1f, 1.51986665636164571966e-2f, 5.47593808499534494600e-4f,
                         1.05075007164441684324e-9f};
constexpr float kE[8] = {6.65790464350110377720e0f, 5.46378491116411436990e0f, 1.78482653991729133580e0f,
                         2.96560571828504891230e-1f, 2.65321895265761230930e-2f, 1.24266094738807843860e-3f,
                         2.71155556874348757815e-5f, 2.01033439929228813265e-7f};
constexpr float kF[8] = {1.0f, 5.99832206555887937690e-1f, 1.36929880922735805310e-1f, 1.48753612908506148525e-2f,
                         7.86869131145613259100e-4f, 1.84631831751005468180e-5f, 1.42151175831644588870e-7f,
                         2.04426310338993978564e-15f};

}  // namespace

float MathUtil::NormsInv(float p, float mu, float sigma) {
    if (p < 0.0f || p > 1.0f) {
        throw platform::ArgumentOutOfRangeException("The probality p must be bigger than 0 and smaller than 1");
    }
    if (sigma < 0.0f) throw platform::ArgumentOutOfRangeException("The standard deviation sigma must be positive");
    if (p == 0.0f) return -std::numeric_limits<float>::infinity();
    if (p == 1.0f) return std::numeric_limits<float>::infinity();
    if (sigma == 0.0f) return mu;

    const float q = p - 0.5f;
    float z;
    if (std::fabs(q) <= 0.425f) {
        const float r = 0.180625f - q * q;
        z = q * Poly(kA, r) / Poly(kB, r);
    } else {
        float r = std::sqrt(-std::log(std::min(p, 1.0f - p)));
        if (r <= 5.0f) {
            r -= 1.6f;
            z = Poly(kC, r) / Poly(kD, r);
        } else {
            r -= 5.0f;
            z = Poly(kE, r) / Poly(kF, r);
        }
        if (q < 0.0f) z = -z;
    }
    return mu + sigma * z;
}

}  // namespace Korvo

std::int32_t RandomUtil::Choose(const std::vector<float>& probs) {
    float sum = 0.0f;
    for (float p : probs) sum += p;
    float r = sum * platform::EngineRandom::Value();
    for (std::size_t i = 0; i < probs.size(); ++i) {
        if (r < probs[i]) return static_cast<std::int32_t>(i);
        r -= probs[i];
    }
    return static_cast<std::int32_t>(probs.size()) - 1;
}
