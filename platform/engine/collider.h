#pragma once
// World colliders for touch picking: a box in its node's local x/y plane.
//
// Picking (gestures.h) takes the topmost enabled collider under the touch on an active node:
// the highest `order`, then the one nearest to the camera (smallest world z), then the one
// enabled last. Colliders on nodes in the UI layer are never picked by the world.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math_types.h"

namespace platform {

class Node;

// The layer of user-interface nodes (Node::SetLayer).
inline constexpr int kUiLayer = 5;

class BoxCollider2D : public Component {
public:
    // Centre and size in the node's local space (scaled, rotated and mirrored with it).
    Vector2 center;
    Vector2 size{1.0f, 1.0f};
    // Higher wins when colliders overlap.
    int order = 0;

    // True when the world point (x, y) lies inside the box (edges included).
    bool OverlapPoint(const Vector2& worldPoint) const;

    // The node of the topmost enabled collider under a world point outside the UI layer, or null.
    static Node* PickTopmost(const Vector2& worldPoint);
    // Enabled colliders on active nodes, in enable order.
    static std::size_t EnabledCount();

protected:
    // Overrides must call the base.
    void OnEnable() override;
    void OnDisable() override;

private:
    std::size_t registryIndex_ = 0;
    std::uint64_t enableSerial_ = 0;
};

}  // namespace platform
