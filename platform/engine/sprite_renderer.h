#pragma once
// Renderers of world objects: materials with a render queue, a sorting order, and the sprite
// renderer that shows one atlas sprite in the world (board, blocks, coins, the hint arrow).
//
//   auto* r = node->AddComponent<platform::SpriteRenderer>();
//   r->SetSprite({"blocks", "block_red", 100.0f, {0, 0, 128, 64}});
//   r->SetColor({1, 1, 1, 0.5f});
//   for (const platform::SpriteDraw& d : platform::VisibleSprites()) ...   // back to front
//
// This is data and order only; a drawer (the SDL back end) reads VisibleSprites() in its Draw
// hook. A sprite's size in world units is its pixel rectangle divided by its pixels per unit,
// centred on the node, times the node's world scale.
//
// A sliced sprite (SetDrawMode(Sliced)) is drawn at its own size (SetSize, world units) with its
// border (the sprite's, in pixels of its rectangle) kept at the sprite's pixels per unit and the
// middle stretched, like a sliced UI sprite; a simple one stretches the whole picture.
//
// Order: render queue (the first material's, kDefaultRenderQueue without materials), then
// sorting order, then scene order (roots in creation order, depth first). Lower draws first.
// A sprite renderer is visible when it is enabled on a node active in the hierarchy, names a
// sprite and its colour's alpha is above 0.
#include <array>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math_types.h"
#include "platform/ui/ui_types.h"

namespace platform {

inline constexpr int kDefaultRenderQueue = 3000;

struct Material {
    std::string name;
    int renderQueue = kDefaultRenderQueue;
};

// The base of everything drawn in the world.
class Renderer : public Component {
public:
    // Each renderer owns its materials; changing them changes this renderer only.
    std::vector<Material>& Materials() { return materials_; }
    const std::vector<Material>& Materials() const { return materials_; }
    void SetMaterials(std::vector<Material> materials) { materials_ = std::move(materials); }
    // The queue the renderer sorts by: its first material's.
    int RenderQueue() const { return materials_.empty() ? kDefaultRenderQueue : materials_.front().renderQueue; }

    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

private:
    std::vector<Material> materials_{Material{"Sprites-Default", kDefaultRenderQueue}};
    int sortingOrder_ = 0;
};

// A sprite cut from an atlas image, as the drawer and the sprite helpers need it.
struct AtlasSprite {
    std::string atlas;
    std::string name;
    // Pixels of the image per world unit; must be above 0.
    float pixelsPerUnit = 100.0f;
    // The sprite's rectangle in its atlas, in pixels.
    ui::Rect rect;
    // Slice borders in pixels of the rectangle (sliced drawing only).
    ui::Border border;

    bool Empty() const { return name.empty(); }
    // The rectangle's size in world units.
    Vector2 UnitSize() const;
    bool operator==(const AtlasSprite& o) const {
        return atlas == o.atlas && name == o.name && pixelsPerUnit == o.pixelsPerUnit && rect.x == o.rect.x &&
               rect.y == o.rect.y && rect.width == o.rect.width && rect.height == o.rect.height &&
               border.left == o.border.left && border.bottom == o.border.bottom && border.right == o.border.right &&
               border.top == o.border.top;
    }
};

enum class SpriteDrawMode { Simple, Sliced };

// A world-space box: centre and half sizes on each axis.
struct WorldBounds {
    Vector3 center;
    Vector3 extents;
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
};

class SpriteRenderer : public Renderer {
public:
    const AtlasSprite& Sprite() const { return sprite_; }
    void SetSprite(AtlasSprite sprite) { sprite_ = std::move(sprite); }

    ui::Color GetColor() const { return color_; }
    void SetColor(const ui::Color& color) { color_ = color; }

    SpriteDrawMode DrawMode() const { return drawMode_; }
    void SetDrawMode(SpriteDrawMode mode) { drawMode_ = mode; }
    // The drawn size in world units before the node's scale (sliced sprites); negative or
    // non-finite parts count as 0.
    Vector2 Size() const { return size_; }
    void SetSize(const Vector2& size);
    // What is drawn before the node's scale: Size() when sliced, else the sprite's unit size.
    Vector2 DrawnSize() const { return drawMode_ == SpriteDrawMode::Sliced ? size_ : sprite_.UnitSize(); }

    // The corners of the drawn rectangle in world space: bottom-left, top-left, top-right,
    // bottom-right of the sprite as it is drawn (before the node's rotation and mirroring).
    std::array<Vector3, 4> WorldCorners() const;
    // The axis-aligned world box around the drawn rectangle (zero-sized at the node without a sprite).
    WorldBounds Bounds() const;

private:
    AtlasSprite sprite_;
    ui::Color color_;
    SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
    Vector2 size_;
};

// One visible sprite renderer with what a drawer needs, read at the time of the call.
struct SpriteDraw {
    const SpriteRenderer* renderer = nullptr;
    const Node* node = nullptr;
    const AtlasSprite* sprite = nullptr;  // valid while the renderer's sprite is unchanged
    ui::Color color;
    int renderQueue = kDefaultRenderQueue;
    int sortingOrder = 0;
    // World transform of the node.
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    // The drawn size in world units before the node's scale (SpriteRenderer::DrawnSize).
    Vector2 unitSize;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
};

// Every visible sprite renderer of the scene, back to front.
std::vector<SpriteDraw> VisibleSprites();

}  // namespace platform
