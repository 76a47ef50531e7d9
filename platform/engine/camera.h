#pragma once
// The screen, the orthographic world camera and the UI's logical resolution.
//
// Screen coordinates are pixels with the origin at the bottom left, y up. The window size is
// set by the back end (and by tests); it starts at 720 x 1280.
//
// World camera: a Camera component on a node; it looks along +z from its node's position
// (its rotation is not used), and OrthographicSize() is half the height of the view in world
// units. Mapping (W x H screen, camera at c, size s):
//   world.x = c.x + (sx - W/2) * 2s/H,  world.y = c.y + (sy - H/2) * 2s/H,  world.z = c.z + sz
// Camera::Main() is the camera the board and the gestures use; without any camera the free
// functions ScreenToWorld / WorldToScreen use a default view (at (0, 0, -10), size 5).
//
// UI: a fixed portrait logical resolution of 720 x 1280 UI units, scaled uniformly to fit the
// window (the whole design area is always visible; a window of another aspect shows more on
// one axis). UI space has its origin at the centre of the screen, y up.
#include "platform/engine/component.h"
#include "platform/engine/math_types.h"

namespace platform {

class Screen {
public:
    static int Width();
    static int Height();
    // Raises ArgumentOutOfRangeException unless both are at least 1.
    static void SetSize(int width, int height);
};

class Camera : public Component {
public:
    static constexpr float kDefaultOrthographicSize = 5.0f;

    float OrthographicSize() const { return orthographicSize_; }
    // Raises ArgumentOutOfRangeException unless size is finite and > 0.
    void SetOrthographicSize(float size);

    // A main camera is preferred by Main(); a new camera is not main until told.
    bool IsMain() const { return main_; }
    void SetMain(bool main) { main_ = main; }

    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // Width and height of the view in world units.
    Vector2 ViewSize() const;

    // The first enabled main camera on an active node, else the first enabled camera, else null.
    static Camera* Main();

protected:
    // Overrides must call the base.
    void OnEnable() override;
    void OnDisable() override;

private:
    float orthographicSize_ = kDefaultOrthographicSize;
    bool main_ = false;
};

// Through Camera::Main(), or the default view when there is none.
Vector3 ScreenToWorld(const Vector3& screen);
Vector3 WorldToScreen(const Vector3& world);

class UiCamera {
public:
    static constexpr float kLogicalWidth = 720.0f;
    static constexpr float kLogicalHeight = 1280.0f;

    // Screen pixels per UI unit.
    static float Scale();
    static Vector2 ScreenToUi(const Vector2& screen);
    static Vector2 UiToScreen(const Vector2& ui);
    // The same with z kept (the UI camera's "world" is UI space).
    static Vector3 ScreenToWorldPoint(const Vector3& screen);
    static Vector3 WorldToScreenPoint(const Vector3& ui);
    // The size of the visible UI area in UI units (at least the logical resolution).
    static Vector2 VisibleSize();
};

}  // namespace platform
