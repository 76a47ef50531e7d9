#pragma once
// Operations on 3D vectors of the in-house library: comparisons, projections, quarter-turn
// snapping and text codes.
//
// A vector that stands for a rotation holds Euler angles in degrees, y being the heading. A
// direction index names an axis direction on the ground plane: 0 is -z, 1 is -x, 2 is +z,
// 3 is +x. Rounding to an integer takes an exact half to the even integer; rounding NaN or a
// value beyond the int range to an int raises platform::OverflowException.
//
// Text codes use the culture-free shortest float text ("1.5", "-2"), joined by a separator.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/math_types.h"

namespace Korvo {

// The points p with Dot(normal, p) + distance = 0; normal has unit length.
struct Plane {
    platform::Vector3 normal;
    float distance = 0.0f;
};

// A half line from origin along a unit direction.
struct Ray {
    platform::Vector3 origin;
    platform::Vector3 direction;
};

class Vector3Extension {
public:
    using Vector3 = platform::Vector3;
    using Vector2 = platform::Vector2;

    Vector3Extension() = delete;

    // x^2 + y^2 + z^2 <= 0.001
    static bool IsZero(const Vector3& v);
    // Every pair of components within threshold.
    static bool SafeEquals(const Vector3& v, const Vector3& b, float threshold = 0.001f);
    // Where the ray meets the plane in front of its origin; false (and (0, 0, 0)) when it runs
    // along the plane or the plane lies behind it.
    static bool RayIntersectionPoint(const Plane& plane, const Ray& ray, Vector3& intersectionPos);

    // v projected onto the plane through the origin with that normal (v itself for a normal of
    // (nearly) zero length).
    static Vector3 Flattened(const Vector3& v, const Vector3& planeNormal);
    static Vector3 FlatX(const Vector3& v) { return {0, v.y, v.z}; }
    static Vector3 FlatY(const Vector3& v) { return {v.x, 0, v.z}; }
    static Vector3 FlatZ(const Vector3& v) { return {v.x, v.y, 0}; }
    static Vector3 WithZ(const Vector3& v, float z) { return {v.x, v.y, z}; }
    static Vector2 XY(const Vector3& v) { return {v.x, v.y}; }
    static Vector2 XZ(const Vector3& v) { return {v.x, v.z}; }

    // Each component rounded to an integer (kept as a float).
    static Vector3 ToRound(const Vector3& v);
    static Vector3 ToIntVector3(const Vector3& v) { return ToRound(v); }
    // Each component c as (c + 720) rem 360: [0, 360) for c >= -720.
    static Vector3 ToPositive(const Vector3& v);
    // (y rounded + 720) rem 360.
    static std::int32_t To90Y(const Vector3& v);
    // The heading snapped to a quarter turn, 0 to 3 (halves to the even quarter).
    static std::int32_t ToDirIndex(const Vector3& v);
    // The rotation about y by ToDirIndex quarter turns.
    static platform::Quaternion To90(const Vector3& v);
    // The direction index of the straight move from v to towards; -1 when both x and z differ.
    static std::int32_t ToDirIndex(const Vector3& v, const Vector3& towards);
    // (rot.x, h, rot.z), h the heading from lookPos towards pos in [0, 360) (0 when they meet).
    static Vector3 LookRotationY(const Vector3& pos, const Vector3& rot, const Vector3& lookPos);

    // "x,y,z"
    static std::string ToStringCode(const Vector3& v, std::string_view separator = ",");
    // Each component first cut to `precision` decimals (1.50 is written 1.5).
    static std::string ToStringCode(const Vector3& v, std::int32_t precision, std::string_view separator = ",");
    // The components rounded to integers.
    static std::string ToStringCodeRound(const Vector3& v, std::string_view separator = ",");
    // x + the x component rounded, and so on.
    static std::string ToStringCodeRound(const Vector3& v, std::int32_t x, std::int32_t y, std::int32_t z,
                                         std::string_view separator = ",");
    // Components rounded to three decimals; a zero written empty (zeroIsNull) or "0"; all three
    // zero with zeroIsNull gives "".
    static std::string ToStringCodeCompact(const Vector3& v, std::string_view separator = ",", bool zeroIsNull = true);
};

}  // namespace Korvo
