#pragma once
// A float interval from start to end.

namespace Korvo {

struct RangeFloat {
    float start = 0.0f;
    float end = 0.0f;

    RangeFloat() = default;
    RangeFloat(float start_, float end_) : start(start_), end(end_) {}

    float Length() const;
    // Keeps start and moves end to start + length.
    void SetLength(float length);
};

}  // namespace Korvo
