#include "platform/engine/sprite_renderer.h"

#include <algorithm>

#include "platform/engine/node.h"

namespace platform {

Vector2 AtlasSprite::UnitSize() const {
    if (!(pixelsPerUnit > 0.0f)) return {};
    return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit};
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
        d.unitSize = r->Sprite().UnitSize();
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
