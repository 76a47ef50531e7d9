#include "foundation/easing_util.h"

#include <algorithm>
#include <cmath>

#include "foundation/sin_lookup.h"
#include "platform/runtime/numeric.h"

using platform::Quaternion;
using platform::Vector3;

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = 2.5949094f;  // 1.70158 * 1.525

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float f) { return a + (b - a) * Clamp01(f); }

Quaternion Slerp(const Quaternion& from, const Quaternion& to, float t) {
    t = Clamp01(t);
    float dot = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
    Quaternion end = to;
    if (dot < 0.0f) {  // the shorter way round
        dot = -dot;
        end = Quaternion(-to.x, -to.y, -to.z, -to.w);
    }
    float wa;
    float wb;
    if (dot > 0.9995f) {  // nearly equal: linear blend, normalised below
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(std::min(dot, 1.0f));
        float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    Quaternion q(from.x * wa + end.x * wb, from.y * wa + end.y * wb, from.z * wa + end.z * wb,
                 from.w * wa + end.w * wb);
    return q.Normalized();
}

}  // namespace

float EasingUtil::Linear(float t, float b, float c, float d) { return c * (t / d) + b; }

// ---- Sine ----
float EasingUtil::SineIn(float t, float b, float c, float d) {
    return -c * SinLookup::CosWithRadian(t / d * PI_HALF) + c + b;
}
float EasingUtil::SineOut(float t, float b, float c, float d) { return c * SinLookup::SinWithRadian(t / d * PI_HALF) + b; }
float EasingUtil::SineInOut(float t, float b, float c, float d) {
    return -c / 2.0f * (SinLookup::CosWithRadian(kPi * t / d) - 1.0f) + b;
}
float EasingUtil::SineOutIn(float t, float b, float c, float d) {
    float h = c * 0.5f;
    if (t < d * 0.5f) return SineOut(t * 2.0f, b, h, d);
    return SineIn(t * 2.0f - d, b + h, h, d);
}

// ---- Quad ----
float EasingUtil::QuadIn(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u + b;
}
float EasingUtil::QuadOut(float t, float b, float c, float d) {
    float u = t / d;
    return -c * u * (u - 2.0f) + b;
}
float EasingUtil::QuadInOut(float t, float b, float c, float d) {
    float v = t / (d * 0.5f);
    if (v < 1.0f) return c / 2.0f * v * v + b;
    float w = v - 1.0f;
    return -c / 2.0f * (w * (w - 2.0f) - 1.0f) + b;
}
float EasingUtil::QuadOutIn(float t, float b, float c, float d) {
    float h = c * 0.5f;
    if (t < d * 0.5f) return QuadOut(t * 2.0f, b, h, d);
    return QuadIn(t * 2.0f - d, b + h, h, d);
}

// ---- Cubic ----
float EasingUtil::CubicIn(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u * u + b;
}
float EasingUtil::CubicOut(float t, float b, float c, float d) {
    float w = t / d - 1.0f;
    return c * (w * w * w + 1.0f) + b;
}
float EasingUtil::CubicInOut(float t, float b, float c, float d) {
    float v = t / (d * 0.5f);
    if (v < 1.0f) return c / 2.0f * v * v * v + b;
    float w = v - 2.0f;
    return c / 2.0f * (w * w * w + 2.0f) + b;
}
float EasingUtil::CubicOutIn(float t, float b, float c, float d) {
    float h = c * 0.5f;
    if (t < d * 0.5f) return CubicOut(t * 2.0f, b, h, d);
    return CubicIn(t * 2.0f - d, b + h, h, d);
}

// ---- Quart ----
float EasingUtil::QuartIn(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u * u * u + b;
}
float EasingUtil::QuartOut(float t, float b, float c, float d) {
    float w = t / d - 1.0f;
    return -c * (w * w * w * w - 1.0f) + b;
}
float EasingUtil::QuartInOut(float t, float b, float c, float d) {
    float v = t / (d * 0.5f);
    if (v < 1.0f) return c / 2.0f * v * v * v * v + b;
    float w = v - 2.0f;
    return -c / 2.0f * (w * w * w * w - 2.0f) + b;
}
float EasingUtil::QuartOutIn(float t, float b, float c, float d) {
    float h = c * 0.5f;
    if (t < d * 0.5f) return QuartOut(t * 2.0f, b, h, d);
    return QuartIn(t * 2.0f - d, b + h, h, d);
}

// ---- Quint ----
float EasingUtil::QuintIn(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u * u * u * u + b;
}
float EasingUtil::QuintOut(float t, float b, float c, float d) {
    float w = t / d - 1.0f;
    return c * (w * w * w * w * w + 1.0f) + b;
}
float EasingUtil::QuintInOut(float t, float b, float c, float d) {
    float v = t / (d * 0.5f);
    if (v < 1.0f) return c / 2.0f * v * v * v * v * v + b;
    float w = v - 2.0f;
    return c / 2.0f * (w * w * w * w * w + 2.0f) + b;
}
float EasingUtil::QuintOutIn(float t, float b, float c, float d) {
    float h = c * 0.5f;
    if (t < d * 0.5f) return QuintOut(t * 2.0f, b, h, d);
    return QuintIn(t * 2.0f - d, b + h, h, d);
}

// ---- Expo (no special case at either end) ----
float EasingUtil::ExpoIn(float t, float b, float c, float d) { return c * std::exp2f(10.0f * (t / d - 1.0f)) + b; }
float EasingUtil::ExpoOut(float t, float b, float c, float d) { return c * (-std::exp2f(-10.0f * (t / d)) + 1.0f) + b; }
float EasingUtil::ExpoInOut(float t, float b, float c, float d) {
    float v = t / (d * 0.5f);
    if (v < 1.0f) return c / 2.0f * std::exp2f(10.0f * (v - 1.0f)) + b;
    return c / 2.0f * (-std::exp2f(-10.0f * (v - 1.0f)) + 2.0f) + b;
}
float EasingUtil::ExpoOutIn(float t, float b, float c, float d) {
    float h = c * 0.5f;
    if (t < d * 0.5f) return ExpoOut(t * 2.0f, b, h, d);
    return ExpoIn(t * 2.0f - d, b + h, h, d);
}

// ---- Circ ----
float EasingUtil::CircIn(float t, float b, float c, float d) {
    float u = t / d;
    return -c * (std::sqrt(1.0f - u * u) - 1.0f) + b;
}
float EasingUtil::CircOut(float t, float b, float c, float d) {
    float w = t / d - 1.0f;
    return c * std::sqrt(1.0f - w * w) + b;
}
float EasingUtil::CircInOut(float t, float b, float c, float d) {
    float v = t / (d * 0.5f);
    if (v < 1.0f) return -c / 2.0f * (std::sqrt(1.0f - v * v) - 1.0f) + b;
    float w = v - 2.0f;
    return c / 2.0f * (std::sqrt(1.0f - w * w) + 1.0f) + b;
}
float EasingUtil::CircOutIn(float t, float b, float c, float d) {
    float h = c * 0.5f;
    if (t < d * 0.5f) return CircOut(t * 2.0f, b, h, d);
    return CircIn(t * 2.0f - d, b + h, h, d);
}

// ---- Back ----
float EasingUtil::BackIn(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u * ((kBack + 1.0f) * u - kBack) + b;
}
float EasingUtil::BackOut(float t, float b, float c, float d) {
    float w = t / d - 1.0f;
    return c * (w * w * ((kBack + 1.0f) * w + kBack) + 1.0f) + b;
}
float EasingUtil::BackInOut(float t, float b, float c, float d) {
    float v = t / (d * 0.5f);
    if (v < 1.0f) return c / 2.0f * (v * v * ((kBackInOut + 1.0f) * v - kBackInOut)) + b;
    float w = v - 2.0f;
    return c / 2.0f * (w * w * ((kBackInOut + 1.0f) * w + kBackInOut) + 2.0f) + b;
}
float EasingUtil::BackOutIn(float t, float b, float c, float d) {
    float h = c * 0.5f;
    if (t < d * 0.5f) return BackOut(t * 2.0f, b, h, d);
    return BackIn(t * 2.0f - d, b + h, h, d);
}

// ---- Bounce ----
float EasingUtil::BounceOut(float t, float b, float c, float d) {
    float u = t / d;
    if (u < 0.36363637f) return c * (7.5625f * u * u) + b;
    if (u < 0.72727275f) {
        float w = u - 0.54545456f;
        return c * (7.5625f * w * w + 0.75f) + b;
    }
    if (u < 0.90909094f) {
        float w = u - 0.8181818f;
        return c * (7.5625f * w * w + 0.9375f) + b;
    }
    float w = u - 0.95454544f;
    return c * (7.5625f * w * w + 0.984375f) + b;
}
float EasingUtil::BounceIn(float t, float b, float c, float d) { return c - BounceOut(d - t, 0.0f, c, d) + b; }
float EasingUtil::BounceInOut(float t, float b, float c, float d) {
    if (t < d * 0.5f) return BounceIn(t * 2.0f, 0.0f, c, d) * 0.5f + b;
    return BounceOut(t * 2.0f - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;
}
float EasingUtil::BounceOutIn(float t, float b, float c, float d) {
    float h = c * 0.5f;
    if (t < d * 0.5f) return BounceOut(t * 2.0f, b, h, d);
    return BounceIn(t * 2.0f - d, b + h, h, d);
}

// ---- Elastic (amplitude c, period 0.3 d, 0.45 d in InOut; pinned only at the end) ----
float EasingUtil::ElasticIn(float t, float b, float c, float d) {
    float u = t / d;
    if (u == 1.0f) return b + c;
    float p = d * 0.3f;
    float s = p / 4.0f;
    float w = u - 1.0f;
    return -(c * std::exp2f(10.0f * w) * std::sin((w * d - s) * kTwoPi / p)) + b;
}
float EasingUtil::ElasticOut(float t, float b, float c, float d) {
    float u = t / d;
    if (u == 1.0f) return b + c;
    float p = d * 0.3f;
    float s = p / 4.0f;
    return c * std::exp2f(-10.0f * u) * std::sin((u * d - s) * kTwoPi / p) + c + b;
}
float EasingUtil::ElasticInOut(float t, float b, float c, float d) {
    float v = t / (d * 0.5f);
    if (v == 2.0f) return b + c;
    float p = d * 0.45f;
    float s = p / 4.0f;
    float w = v - 1.0f;
    if (v < 1.0f) return -0.5f * (c * std::exp2f(10.0f * w) * std::sin((w * d - s) * kTwoPi / p)) + b;
    return c * std::exp2f(-10.0f * w) * std::sin((w * d - s) * kTwoPi / p) * 0.5f + c + b;
}
float EasingUtil::ElasticOutIn(float t, float b, float c, float d) {
    float h = c * 0.5f;
    if (t < d * 0.5f) return ElasticOut(t * 2.0f, b, h, d);
    return ElasticIn(t * 2.0f - d, b + h, h, d);
}

// ---- Punch ----
float EasingUtil::Punch(float t, float b, float c, float d) {
    float u = t / d;
    if (u == 0.0f || u == 1.0f) return 1.0f;
    return 1.0f + c * std::exp2f(-10.0f * u) * SinLookup::SinWithRadian(u * 6.2831855f / 0.3f);
}

// ---- Spring ----
float EasingUtil::SpringLerp(float _strength, float _deltaTime) {
    const std::int32_t steps = platform::RoundToInt32(static_cast<double>(_deltaTime * 1000.0f));
    const float f = _strength * 0.001f;
    float r = 0.0f;
    for (std::int32_t i = 0; i < steps; ++i) {
        float next = Lerp(r, 1.0f, f);
        if (next == r) break;  // settled: further steps change nothing
        r = next;
    }
    return r;
}

float EasingUtil::SpringLerp(float _from, float _to, float _strength, float _deltaTime) {
    return Lerp(_from, _to, SpringLerp(_strength, _deltaTime));
}

Vector3 EasingUtil::SpringLerp(const Vector3& _from, const Vector3& _to, float _strength, float _deltaTime) {
    return Vector3::Lerp(_from, _to, SpringLerp(_strength, _deltaTime));
}

Quaternion EasingUtil::SpringLerp(const Quaternion& _from, const Quaternion& _to, float _strength, float _deltaTime) {
    return Slerp(_from, _to, SpringLerp(_strength, _deltaTime));
}

// ---- Bezier ----
Vector3 EasingUtil::Bezier2(const Vector3& _p1, const Vector3& _p2, const Vector3& _c1, float _t) {
    float a = 1.0f - _t;
    float wp1 = a * a;
    float wc1 = 2.0f * _t * a;
    float wp2 = _t * _t;
    return {wp1 * _p1.x + wc1 * _c1.x + wp2 * _p2.x, wp1 * _p1.y + wc1 * _c1.y + wp2 * _p2.y,
            wp1 * _p1.z + wc1 * _c1.z + wp2 * _p2.z};
}

Vector3 EasingUtil::Bezier3(const Vector3& _p1, const Vector3& _p2, const Vector3& _c1, const Vector3& _c2, float _t) {
    Vector3 A = -_p1 + (_c1 - _c2) * 3.0f + _p2;
    Vector3 B = (_p1 + _c2) * 3.0f - _c1 * 6.0f;
    Vector3 C = (_c1 - _p1) * 3.0f;
    return ((A * _t + B) * _t + C) * _t + _p1;
}
