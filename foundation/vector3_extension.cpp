#include "foundation/vector3_extension.h"

#include <cmath>

#include "foundation/numeric_extension.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/numeric.h"
#include "platform/runtime/text_format.h"

namespace Korvo {

namespace {

constexpr float kRad2Deg = 57.29578f;

std::string Join3(const platform::FormatArg& x, const platform::FormatArg& y, const platform::FormatArg& z,
                  std::string_view separator) {
    const platform::FormatArg args[] = {x, y, z, platform::FormatArg(separator)};
    return platform::FormatList("{0}{3}{1}{3}{2}", args);
}

}  // namespace

bool Vector3Extension::IsZero(const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z <= 0.001f; }

bool Vector3Extension::SafeEquals(const Vector3& v, const Vector3& b, float threshold) {
    return NumericExtension::SafeEquals(v.x, b.x, threshold) && NumericExtension::SafeEquals(v.y, b.y, threshold) &&
           NumericExtension::SafeEquals(v.z, b.z, threshold);
}

bool Vector3Extension::RayIntersectionPoint(const Plane& plane, const Ray& ray, Vector3& intersectionPos) {
    intersectionPos = Vector3::Zero();
    const float along = Vector3::Dot(ray.direction, plane.normal);
    if (along == 0.0f) return false;
    const float t = (-Vector3::Dot(ray.origin, plane.normal) - plane.distance) / along;
    if (!(t > 0.0f)) return false;
    intersectionPos = ray.origin + ray.direction * t;
    return true;
}

Vector3Extension::Vector3 Vector3Extension::Flattened(const Vector3& v, const Vector3& planeNormal) {
    const float sqr = Vector3::Dot(planeNormal, planeNormal);
    if (sqr < 1e-12f) return v;
    return v - planeNormal * (Vector3::Dot(v, planeNormal) / sqr);
}

Vector3Extension::Vector3 Vector3Extension::ToRound(const Vector3& v) {
    return {platform::RoundHalfEven(v.x), platform::RoundHalfEven(v.y), platform::RoundHalfEven(v.z)};
}

Vector3Extension::Vector3 Vector3Extension::ToPositive(const Vector3& v) {
    auto positive = [](float c) { return std::fmod(c + 720.0f, 360.0f); };
    return {positive(v.x), positive(v.y), positive(v.z)};
}

std::int32_t Vector3Extension::To90Y(const Vector3& v) {
    const std::int64_t rounded = platform::RoundToInt32(static_cast<double>(v.y));
    return static_cast<std::int32_t>((rounded + 720) % 360);
}

std::int32_t Vector3Extension::ToDirIndex(const Vector3& v) {
    const float quarters = static_cast<float>(To90Y(v)) / 90.0f;
    return platform::RoundToInt32(static_cast<double>(quarters)) % 4;
}

platform::Quaternion Vector3Extension::To90(const Vector3& v) {
    return platform::Quaternion::Euler(0.0f, static_cast<float>(ToDirIndex(v) * 90), 0.0f);
}

std::int32_t Vector3Extension::ToDirIndex(const Vector3& v, const Vector3& towards) {
    const bool xDiffers = v.x != towards.x;
    const bool zDiffers = v.z != towards.z;
    if (xDiffers && zDiffers) return -1;
    if (xDiffers) return v.x > towards.x ? 1 : 3;
    return v.z > towards.z ? 0 : 2;
}

Vector3Extension::Vector3 Vector3Extension::LookRotationY(const Vector3& pos, const Vector3& rot,
                                                         const Vector3& lookPos) {
    const Vector3 d = pos - lookPos;
    float heading = std::atan2(d.x, d.z) * kRad2Deg;
    if (heading < 0.0f) heading += 360.0f;
    if (heading >= 360.0f) heading -= 360.0f;
    return {rot.x, heading + 0.0f, rot.z};  // + 0 turns -0 into 0
}

std::string Vector3Extension::ToStringCode(const Vector3& v, std::string_view separator) {
    return Join3(v.x, v.y, v.z, separator);
}

std::string Vector3Extension::ToStringCode(const Vector3& v, std::int32_t precision, std::string_view separator) {
    const std::string format = "F" + platform::ToText(precision);
    auto cut = [&](float c) { return platform::ParseFloat(platform::ToText(c, format)); };
    return Join3(cut(v.x), cut(v.y), cut(v.z), separator);
}

std::string Vector3Extension::ToStringCodeRound(const Vector3& v, std::string_view separator) {
    auto round = [](float c) { return platform::RoundToInt32(static_cast<double>(c)); };
    return Join3(round(v.x), round(v.y), round(v.z), separator);
}

std::string Vector3Extension::ToStringCodeRound(const Vector3& v, std::int32_t x, std::int32_t y, std::int32_t z,
                                                std::string_view separator) {
    auto shifted = [](std::int32_t offset, float c) {
        return static_cast<std::int64_t>(offset) + platform::RoundToInt32(static_cast<double>(c));
    };
    return Join3(shifted(x, v.x), shifted(y, v.y), shifted(z, v.z), separator);
}

std::string Vector3Extension::ToStringCodeCompact(const Vector3& v, std::string_view separator, bool zeroIsNull) {
    auto compact = [&](float c) -> std::string {
        // Three decimals, computed in double so that the float holds the nearest value to them.
        const float rounded = static_cast<float>(platform::RoundHalfEven(static_cast<double>(c) * 1000.0) / 1000.0);
        if (rounded == 0.0f) return zeroIsNull ? std::string() : std::string("0");
        return platform::ToText(rounded);
    };
    std::string code = Join3(compact(v.x), compact(v.y), compact(v.z), separator);
    if (zeroIsNull && code == std::string(separator) + std::string(separator)) return std::string();
    return code;
}

}  // namespace Korvo
