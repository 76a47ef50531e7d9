#include "platform/engine/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/node.h"
#include "platform/runtime/errors.h"

namespace platform {
namespace {

struct ScreenState {
    int width = 720;
    int height = 1280;
    std::vector<Camera*> cameras;  // enabled cameras, in enable order
};

ScreenState& S() {
    static ScreenState* s = new ScreenState();
    return *s;
}

Vector3 ToWorld(const Vector3& camPos, float size, const Vector3& screen) {
    const float w = static_cast<float>(S().width);
    const float h = static_cast<float>(S().height);
    const float unit = 2.0f * size / h;
    return {camPos.x + (screen.x - w * 0.5f) * unit, camPos.y + (screen.y - h * 0.5f) * unit, camPos.z + screen.z};
}

Vector3 ToScreen(const Vector3& camPos, float size, const Vector3& world) {
    const float w = static_cast<float>(S().width);
    const float h = static_cast<float>(S().height);
    const float perUnit = h / (2.0f * size);
    return {(world.x - camPos.x) * perUnit + w * 0.5f, (world.y - camPos.y) * perUnit + h * 0.5f, world.z - camPos.z};
}

const Vector3 kDefaultCameraPosition{0.0f, 0.0f, -10.0f};

}  // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }
void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) throw ArgumentOutOfRangeException("Screen::SetSize: the size must be at least 1 x 1");
    S().width = width;
    S().height = height;
}

void Camera::SetOrthographicSize(float size) {
    if (!(size > 0.0f) || !std::isfinite(size))
        throw ArgumentOutOfRangeException("Camera::SetOrthographicSize: the size must be finite and > 0");
    orthographicSize_ = size;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ToWorld(node() ? node()->Position() : Vector3{}, orthographicSize_, screen);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ToScreen(node() ? node()->Position() : Vector3{}, orthographicSize_, world);
}

Vector2 Camera::ViewSize() const {
    const float h = 2.0f * orthographicSize_;
    return {h * static_cast<float>(S().width) / static_cast<float>(S().height), h};
}

Camera* Camera::Main() {
    auto& cams = S().cameras;
    for (Camera* c : cams)
        if (c->IsMain()) return c;
    return cams.empty() ? nullptr : cams.front();
}

void Camera::OnEnable() { S().cameras.push_back(this); }

void Camera::OnDisable() {
    auto& cams = S().cameras;
    cams.erase(std::remove(cams.begin(), cams.end(), this), cams.end());
}

Vector3 ScreenToWorld(const Vector3& screen) {
    if (Camera* c = Camera::Main()) return c->ScreenToWorldPoint(screen);
    return ToWorld(kDefaultCameraPosition, Camera::kDefaultOrthographicSize, screen);
}

Vector3 WorldToScreen(const Vector3& world) {
    if (Camera* c = Camera::Main()) return c->WorldToScreenPoint(world);
    return ToScreen(kDefaultCameraPosition, Camera::kDefaultOrthographicSize, world);
}

float UiCamera::Scale() {
    return std::min(static_cast<float>(S().width) / kLogicalWidth, static_cast<float>(S().height) / kLogicalHeight);
}

Vector2 UiCamera::ScreenToUi(const Vector2& screen) {
    const float s = Scale();
    return {(screen.x - static_cast<float>(S().width) * 0.5f) / s, (screen.y - static_cast<float>(S().height) * 0.5f) / s};
}

Vector2 UiCamera::UiToScreen(const Vector2& ui) {
    const float s = Scale();
    return {ui.x * s + static_cast<float>(S().width) * 0.5f, ui.y * s + static_cast<float>(S().height) * 0.5f};
}

Vector3 UiCamera::ScreenToWorldPoint(const Vector3& screen) {
    const Vector2 p = ScreenToUi({screen.x, screen.y});
    return {p.x, p.y, screen.z};
}

Vector3 UiCamera::WorldToScreenPoint(const Vector3& ui) {
    const Vector2 p = UiToScreen({ui.x, ui.y});
    return {p.x, p.y, ui.z};
}

Vector2 UiCamera::VisibleSize() {
    const float s = Scale();
    return {static_cast<float>(S().width) / s, static_cast<float>(S().height) / s};
}

}  // namespace platform
