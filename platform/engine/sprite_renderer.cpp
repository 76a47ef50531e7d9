#include "platform/engine/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/node.h"

namespace platform {

Vector2 AtlasSprite::UnitSize() const {
    if (!(pixelsPerUnit > 0.0f)) return {};
    return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit};
}

void SpriteRenderer::SetSize(const Vector2& size) {
    auto clean = [](float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; };
    size_ = {clean(size.x), clean(size.y)};
}

std::array<Vector3, 4> SpriteRenderer::WorldCorners() const {
    const Vector2 s = DrawnSize();
    const float hx = s.x * 0.5f, hy = s.y * 0.5f;
    const Node* n = node();
    return {n->TransformPoint({-hx, -hy, 0}), n->TransformPoint({-hx, hy, 0}), n->TransformPoint({hx, hy, 0}),
            n->TransformPoint({hx, -hy, 0})};
}

WorldBounds SpriteRenderer::Bounds() const {
    const auto c = WorldCorners();
    Vector3 lo = c[0], hi = c[0];
    for (const Vector3& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

std::vector<SpriteDraw> VisibleSprites() {
    std::vector<SpriteDraw> out;
    for (SpriteRenderer* r : FindComponents<SpriteRenderer>(false)) {
        if (!r->IsActiveAndEnabled() || r->Sprite().Empty() || !(r->GetColor().a > 0.0f)) continue;
        const Node* n = r->node();
        SpriteDraw d;
        d.renderer = r;
        d.node = n;
        d.sprite = &r->Sprite();
        d.color = r->GetColor();
        d.renderQueue = r->RenderQueue();
        d.sortingOrder = r->SortingOrder();
        d.position = n->Position();
        d.rotation = n->Rotation();
        d.scale = n->LossyScale();
        d.unitSize = r->DrawnSize();
        d.drawMode = r->DrawMode();
        out.push_back(d);
    }
    // Scene order breaks ties, so the sort must be stable.
    std::stable_sort(out.begin(), out.end(), [](const SpriteDraw& a, const SpriteDraw& b) {
        if (a.renderQueue != b.renderQueue) return a.renderQueue < b.renderQueue;
        return a.sortingOrder < b.sortingOrder;
    });
    return out;
}

}  // namespace platform
