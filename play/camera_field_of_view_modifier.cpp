#include "play/camera_field_of_view_modifier.h"

#include "platform/engine/camera.h"
#include "platform/engine/node.h"

void CameraFieldOfViewModifier::OnCreate() {
    const float ratio = static_cast<float>(platform::Screen::Height()) / static_cast<float>(platform::Screen::Width());
    if (!(ratio > kTallRatio)) return;
    if (auto* camera = GetComponent<platform::Camera>()) camera->SetOrthographicSize(ratio * kHalfWidth);
}
