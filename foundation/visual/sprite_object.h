#pragma once
// A sprite renderer with positions and sizes in the sprite's own pixels.
//
//   object->sprite = node->GetComponent<platform::SpriteRenderer>();
//   object->size(64);     // the sprite is drawn 64 pixels wide (at its pixels per unit)
//
// On creation it reads the sprite's pixels per unit and pixel rectangle; sizes then scale the
// node uniformly by size / pixel width. A sprite without width leaves the scale alone.
#include "platform/engine/component.h"
#include "platform/engine/math_types.h"
#include "platform/engine/object.h"
#include "platform/engine/sprite_renderer.h"

namespace Korvo {

class SpriteObject : public platform::Component {
public:
    // Scene-set.
    platform::Handle<platform::SpriteRenderer> sprite;

    // The sprite's rectangle in pixels and in world units.
    platform::Vector2 pixelSize;
    platform::Vector2 unitSize;
    float PPU = 100.0f;
    float UPP = 0.01f;
    float _radius = 0.0f;
    float _size = 0.0f;

    // The node's local position, world units.
    platform::Vector3 position() const;
    void position(const platform::Vector3& p);
    // The local position in pixels.
    float x() const { return position().x * PPU; }
    float y() const { return position().y * PPU; }

    float radius() const { return _radius; }
    void radius(float r);
    float size() const { return _size; }
    void size(float s);
    // Scales the node so that the sprite is `size` pixels wide.
    void SetSize(float size);
    void SetColor(const platform::ui::Color& color);
    // Destroys the node: deactivated at once (it stops drawing and updating), destroyed at the
    // end of the frame as the engine destroys everything.
    void Dispose();
    // The same for any node; null is ignored.
    static void DisposeNode(platform::Node* node);

protected:
    void OnCreate() override;
};

}  // namespace Korvo
