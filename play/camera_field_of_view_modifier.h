#pragma once
// Widens the view of an orthographic camera on screens taller than 16:9: when height / width
// is above 1.77778 the orthographic size becomes that ratio times 2.5 (a constant view width
// of 5 world units); otherwise the camera keeps its scene value. Applied once, when the
// component is created on the camera's node.
#include "platform/engine/component.h"

class CameraFieldOfViewModifier : public platform::Component {
public:
    static constexpr float kTallRatio = 1.77778f;
    static constexpr float kHalfWidth = 2.5f;

protected:
    void OnCreate() override;
};
