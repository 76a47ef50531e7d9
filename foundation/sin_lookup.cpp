#include "foundation/sin_lookup.h"

#include <cmath>
#include <limits>

#include "platform/runtime/errors.h"

namespace {

constexpr float kRadToDeg = 57.29578f;
static_assert(sizeof(std::array<float, SinLookup::TABLE_SIZE>) == 36004, "the table is 9001 floats");

std::array<float, SinLookup::TABLE_SIZE> BuildTable() {
    std::array<float, SinLookup::TABLE_SIZE> table{};
    const double pi = std::acos(-1.0);
    for (int i = 0; i < SinLookup::TABLE_SIZE; ++i) {
        double value = std::sin(i * pi / 18000.0);
        table[static_cast<std::size_t>(i)] = static_cast<float>(std::trunc(value * 1e6) / 1e6);
    }
    return table;
}

// The table entry for an angle in [0, 90], rounded to the nearest 0.01 degree (halves upward).
float Table(float angle) {
    float scaled = std::floor(angle * 100.0f + 0.5f);
    if (!(scaled >= 0.0f && scaled < static_cast<float>(SinLookup::TABLE_SIZE)))
        throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
    return SinLookup::SIN90()[static_cast<std::size_t>(scaled)];
}

float Reduce(float deg) { return std::fmod(deg + 1440.0f, 360.0f); }

}  // namespace

const std::array<float, SinLookup::TABLE_SIZE>& SinLookup::SIN90() {
    static const std::array<float, TABLE_SIZE> table = BuildTable();
    return table;
}

float SinLookup::Sin(float deg) {
    if (!std::isfinite(deg)) return std::numeric_limits<float>::quiet_NaN();
    float a = Reduce(deg);
    if (a <= 90.0f) return Table(a);
    if (a <= 180.0f) return Table(180.0f - a);
    if (a <= 270.0f) return -Table(a - 180.0f);
    return -Table(360.0f - a);
}

float SinLookup::Cos(float deg) {
    if (!std::isfinite(deg)) return std::numeric_limits<float>::quiet_NaN();
    float a = Reduce(deg);
    if (a <= 90.0f) return Table(90.0f - a);
    if (a <= 180.0f) return -Table(a - 90.0f);
    if (a <= 270.0f) return -Table(270.0f - a);
    return Table(a - 270.0f);
}

float SinLookup::Tan(float deg) {
    if (!std::isfinite(deg)) return std::numeric_limits<float>::quiet_NaN();
    float a = Reduce(deg);
    float whole = std::floor(a);
    // Just past a pole the angle is cut back onto the 0.01 degree grid, so it reads the pole.
    if (whole == 90.0f || whole == 270.0f) a = std::floor(a * 100.0f) * 0.01f;
    return Sin(a) / Cos(a);
}

float SinLookup::SinWithRadian(float _radian) { return Sin(_radian * kRadToDeg); }
float SinLookup::CosWithRadian(float _radian) { return Cos(_radian * kRadToDeg); }
float SinLookup::TanWithRadian(float _radian) { return Tan(_radian * kRadToDeg); }
