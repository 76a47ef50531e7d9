#include "foundation/visual/sprite_object.h"

#include "platform/engine/node.h"

namespace Korvo {

void SpriteObject::DisposeNode(platform::Node* node) {
    if (!node) return;
    node->SetActive(false);
    platform::Destroy(node);
}

void SpriteObject::OnCreate() {
    platform::SpriteRenderer* r = sprite.Get();
    if (!r) return;
    const platform::AtlasSprite& s = r->Sprite();
    PPU = s.pixelsPerUnit;
    UPP = 1.0f / PPU;
    pixelSize = {s.rect.width, s.rect.height};
    unitSize = pixelSize / PPU;
}

platform::Vector3 SpriteObject::position() const { return node()->LocalPosition(); }

void SpriteObject::position(const platform::Vector3& p) { node()->SetLocalPosition(p); }

void SpriteObject::radius(float r) {
    _radius = r;
    _size = 2.0f * r;
    SetSize(_size);
}

void SpriteObject::size(float s) {
    _size = s;
    _radius = s * 0.5f;
    SetSize(s);
}

void SpriteObject::SetSize(float value) {
    if (!(pixelSize.x > 0.0f)) return;  // no width to scale by
    const float k = value / pixelSize.x;
    node()->SetLocalScale({k, k, k});
}

void SpriteObject::SetColor(const platform::ui::Color& color) {
    if (platform::SpriteRenderer* r = sprite.Get()) r->SetColor(color);
}

void SpriteObject::Dispose() { DisposeNode(node()); }

}  // namespace Korvo
