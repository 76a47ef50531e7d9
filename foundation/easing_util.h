#pragma once
// Easing equations in Penner's (time, begin, change, duration) form, a spring interpolation, a
// punch curve and quadratic / cubic Bezier curves. All arithmetic is in 32-bit floats.
//
// Each curve returns b at t = 0 and b + c at t = d, except: ExpoIn starts at b + c/1024,
// ExpoOut ends at b + c*1023/1024, ExpoInOut runs from b + c/2048 to b + c - c/2048, and the
// Elastic curves are only pinned at their end. t is not clamped (times outside [0, d]
// extrapolate) and d = 0 gives the non-finite results of float division.
// Sine and Punch read SinLookup; Expo, Circ and Elastic use the float math library.
#include "platform/engine/math_types.h"

class EasingUtil {
public:
    EasingUtil() = delete;

    static constexpr float PI_HALF = 1.5707964f;

    static float Linear(float t, float b, float c, float d);

    static float SineIn(float t, float b, float c, float d);
    static float SineOut(float t, float b, float c, float d);
    static float SineInOut(float t, float b, float c, float d);
    static float SineOutIn(float t, float b, float c, float d);

    static float QuadIn(float t, float b, float c, float d);
    static float QuadOut(float t, float b, float c, float d);
    static float QuadInOut(float t, float b, float c, float d);
    static float QuadOutIn(float t, float b, float c, float d);

    static float CubicIn(float t, float b, float c, float d);
    static float CubicOut(float t, float b, float c, float d);
    static float CubicInOut(float t, float b, float c, float d);
    static float CubicOutIn(float t, float b, float c, float d);

    static float QuartIn(float t, float b, float c, float d);
    static float QuartOut(float t, float b, float c, float d);
    static float QuartInOut(float t, float b, float c, float d);
    static float QuartOutIn(float t, float b, float c, float d);

    static float QuintIn(float t, float b, float c, float d);
    static float QuintOut(float t, float b, float c, float d);
    static float QuintInOut(float t, float b, float c, float d);
    static float QuintOutIn(float t, float b, float c, float d);

    static float ExpoIn(float t, float b, float c, float d);
    static float ExpoOut(float t, float b, float c, float d);
    static float ExpoInOut(float t, float b, float c, float d);
    static float ExpoOutIn(float t, float b, float c, float d);

    static float CircIn(float t, float b, float c, float d);
    static float CircOut(float t, float b, float c, float d);
    static float CircInOut(float t, float b, float c, float d);
    static float CircOutIn(float t, float b, float c, float d);

    static float BackIn(float t, float b, float c, float d);
    static float BackOut(float t, float b, float c, float d);
    static float BackInOut(float t, float b, float c, float d);
    static float BackOutIn(float t, float b, float c, float d);

    static float BounceIn(float t, float b, float c, float d);
    static float BounceOut(float t, float b, float c, float d);
    static float BounceInOut(float t, float b, float c, float d);
    static float BounceOutIn(float t, float b, float c, float d);

    static float ElasticIn(float t, float b, float c, float d);
    static float ElasticOut(float t, float b, float c, float d);
    static float ElasticInOut(float t, float b, float c, float d);
    static float ElasticOutIn(float t, float b, float c, float d);

    // A decaying oscillation around 1 (b is not used); exactly 1 at t = 0 and t = d.
    static float Punch(float t, float b, float c, float d);

    // The spring fraction after _deltaTime seconds, one step per simulated millisecond:
    // 1 - (1 - 0.001 * _strength)^n with n = round(_deltaTime * 1000), halves to even.
    // A NaN _deltaTime raises OverflowException.
    static float SpringLerp(float _strength, float _deltaTime);
    static float SpringLerp(float _from, float _to, float _strength, float _deltaTime);
    static platform::Vector3 SpringLerp(const platform::Vector3& _from, const platform::Vector3& _to, float _strength,
                                        float _deltaTime);
    static platform::Quaternion SpringLerp(const platform::Quaternion& _from, const platform::Quaternion& _to,
                                           float _strength, float _deltaTime);

    // Quadratic Bezier from _p1 to _p2 with control point _c1; _t is not clamped.
    static platform::Vector3 Bezier2(const platform::Vector3& _p1, const platform::Vector3& _p2,
                                     const platform::Vector3& _c1, float _t);
    // Cubic Bezier from _p1 to _p2 with controls _c1 (near _p1) and _c2 (near _p2).
    static platform::Vector3 Bezier3(const platform::Vector3& _p1, const platform::Vector3& _p2,
                                     const platform::Vector3& _c1, const platform::Vector3& _c2, float _t);
};
