#include "platform/engine/math_types.h"

#include <algorithm>

namespace platform {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// Sine and cosine of an angle in degrees, exact for multiples of 90 so that quarter turns
// produce clean 0 / 1 / -1 components.
void SinCosDeg(double degrees, double& s, double& c) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    if (r == 0.0) { s = 0; c = 1; return; }
    if (r == 90.0) { s = 1; c = 0; return; }
    if (r == 180.0) { s = 0; c = -1; return; }
    if (r == 270.0) { s = -1; c = 0; return; }
    s = std::sin(r * kDegToRad);
    c = std::cos(r * kDegToRad);
}

struct DQuat {
    double x, y, z, w;
};

DQuat Mul(const DQuat& a, const DQuat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

float NormalizeDegrees(double d) {
    d = std::fmod(d, 360.0);
    if (d < 0) d += 360.0;
    if (d >= 360.0) d -= 360.0;
    float f = static_cast<float>(d);
    if (f >= 360.0f) f = 0.0f;
    return f == 0.0f ? 0.0f : f;  // no negative zero
}

}  // namespace

Vector3 Vector3::Normalized() const {
    float m = Magnitude();
    if (m <= 1e-5f) return Zero();
    return *this / m;
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Quaternion Quaternion::Euler(const Vector3& degrees) {
    double sx, cx, sy, cy, sz, cz;
    SinCosDeg(degrees.x * 0.5, sx, cx);
    SinCosDeg(degrees.y * 0.5, sy, cy);
    SinCosDeg(degrees.z * 0.5, sz, cz);
    DQuat qx{sx, 0, 0, cx}, qy{0, sy, 0, cy}, qz{0, 0, sz, cz};
    DQuat q = Mul(Mul(qy, qx), qz);
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.Normalized();
    if (n == Vector3::Zero()) return Identity();
    double s, c;
    SinCosDeg(degrees * 0.5, s, c);
    return {static_cast<float>(n.x * s), static_cast<float>(n.y * s), static_cast<float>(n.z * s),
            static_cast<float>(c)};
}

Vector3 Quaternion::EulerAngles() const {
    const double qx = x, qy = y, qz = z, qw = w;
    const double m00 = 1 - 2 * (qy * qy + qz * qz);
    const double m02 = 2 * (qx * qz + qw * qy);
    const double m10 = 2 * (qx * qy + qw * qz);
    const double m11 = 1 - 2 * (qx * qx + qz * qz);
    const double m12 = 2 * (qy * qz - qw * qx);
    const double m20 = 2 * (qx * qz - qw * qy);
    const double m22 = 1 - 2 * (qx * qx + qy * qy);
    double ex, ey, ez;
    const double sx = std::clamp(-m12, -1.0, 1.0);
    ex = std::asin(sx);
    if (std::abs(sx) < 0.9999999) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {  // looking straight up or down: fold the z turn into y
        ez = 0;
        ey = std::atan2(-m20, m00);
    }
    return {NormalizeDegrees(ex * kRadToDeg), NormalizeDegrees(ey * kRadToDeg), NormalizeDegrees(ez * kRadToDeg)};
}

Quaternion Quaternion::Normalized() const {
    double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n < 1e-12) return Identity();
    return {static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n), static_cast<float>(w / n)};
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    DQuat q = Mul(DQuat{x, y, z, w}, DQuat{o.x, o.y, o.z, o.w});
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

Vector3 Quaternion::operator*(const Vector3& v) const {
    const double qx = x, qy = y, qz = z, qw = w;
    const double xx = qx * qx, yy = qy * qy, zz = qz * qz;
    const double xy = qx * qy, xz = qx * qz, yz = qy * qz;
    const double wx = qw * qx, wy = qw * qy, wz = qw * qz;
    const double vx = v.x, vy = v.y, vz = v.z;
    return {static_cast<float>((1 - 2 * (yy + zz)) * vx + 2 * (xy - wz) * vy + 2 * (xz + wy) * vz),
            static_cast<float>(2 * (xy + wz) * vx + (1 - 2 * (xx + zz)) * vy + 2 * (yz - wx) * vz),
            static_cast<float>(2 * (xz - wy) * vx + 2 * (yz + wx) * vy + (1 - 2 * (xx + yy)) * vz)};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    double d = std::abs(double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w);
    d = std::min(d, 1.0);
    return static_cast<float>(2.0 * std::acos(d) * kRadToDeg);
}

}  // namespace platform
