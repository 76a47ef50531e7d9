#pragma once
// The widget tree: UI roots, panels and widgets, all components on ordinary nodes.
//
//   auto* root = platform::Node::Create("UI");
//   root->AddComponent<platform::ui::UiRoot>();
//   auto* popup = platform::Node::Create("Popup", root);
//   popup->AddComponent<platform::ui::Panel>()->SetDepth(10);
//   auto* title = platform::Node::Create("Title", popup)->AddComponent<platform::ui::Label>();
//
// UiRoot marks a UI tree: the nodes below it are drawn by the UI camera and hit by UI touches,
// and their world positions are UI units (keep the root node at the scene root with an
// identity transform; its node and every node below should be in the UI layer, kUiLayer, so
// that world picking leaves them alone - UiRoot::OnCreate sets the layer of its own node).
//
// Every widget belongs to the nearest panel above it (or on its node); widgets outside any
// panel belong to their root's own panel of depth 0. Draw order and UI hit order: panel depth,
// then widget depth, then tree order (later is on top). Panels do not nest in that order: each
// panel sorts by its own depth; a panel's clipping and alpha do combine with its ancestors'.
//
// Alpha: a panel's final alpha is its alpha times that of the nearest panel or widget above it;
// a widget's final alpha is its colour's alpha times the same. Fading a parent fades the
// subtree.
//
// One widget per node: the layer uses the first Widget component of a node.
#include <array>
#include <cstddef>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math_types.h"
#include "platform/ui/callback_list.h"
#include "platform/ui/ui_types.h"

namespace platform::ui {

struct DrawCommand;

class UiRoot : public Component {
public:
    // Enabled roots on active nodes, in enable order.
    static const std::vector<UiRoot*>& All();

protected:
    // Overrides must call the base.
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
};

enum class Clipping { None, Hard, Soft };

class Panel : public Component {
public:
    Panel() = default;

    int Depth() const { return depth_; }
    void SetDepth(int depth) { depth_ = depth; }

    // 0..1 (a value outside is clamped; NaN reads as 0).
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);

    Clipping GetClipping() const { return clipping_; }
    void SetClipping(Clipping clipping) { clipping_ = clipping; }
    // The clip region without offset: centre and size in the panel node's local space
    // (300 x 200 at the origin until set).
    // Raises ArgumentOutOfRangeException for a negative or non-finite size.
    ClipRegion BaseClipRegion() const { return base_; }
    void SetBaseClipRegion(const ClipRegion& region);
    // Shifts the clip region; a scroll view moves its node by v and the offset by -v so that
    // the clip area stays where it is. A change runs onClipMove.
    Vector2 ClipOffset() const { return offset_; }
    void SetClipOffset(const Vector2& offset);
    // The width of the soft edges (x, y); raises ArgumentOutOfRangeException when negative.
    Vector2 ClipSoftness() const { return softness_; }
    void SetClipSoftness(const Vector2& softness);
    // With soft clipping and padding on, the soft edges lie outside the base region: the final
    // region is the base region grown by the softness (x added to the width, y to the height).
    bool SoftBorderPadding() const { return softBorderPadding_; }
    void SetSoftBorderPadding(bool padding) { softBorderPadding_ = padding; }

    // The region that clips, offset included: centre and size in the panel node's local space.
    // Without clipping: the visible screen (UiCamera::VisibleSize()) centred on the offset.
    ClipRegion FinalClipRegion() const;
    // The part where content is fully visible: the final region without its soft edges.
    ClipRegion InnerClipRegion() const;
    // Width and height of the final clip region.
    Vector2 ViewSize() const;
    // The final region's corners in world (UI) space: bottom-left, top-left, top-right,
    // bottom-right.
    std::array<Vector3, 4> WorldCorners() const;

    // Run when the clip offset changes (the row recycler wraps its rows here).
    CallbackList<> onClipMove{"Panel.onClipMove"};

private:
    int depth_ = 0;
    float alpha_ = 1.0f;
    Clipping clipping_ = Clipping::None;
    ClipRegion base_{0, 0, 300, 200};
    Vector2 offset_;
    Vector2 softness_{4, 4};
    bool softBorderPadding_ = true;
};

// A rectangle in the UI: the base of every drawn widget. A plain Widget draws nothing and
// serves as an invisible hit area.
class Widget : public Component {
public:
    Widget() = default;

    // Size in UI units in the node's local space. Raises ArgumentOutOfRangeException for a
    // negative or non-finite value.
    float Width() const { return width_; }
    float Height() const { return height_; }
    Vector2 Size() const { return {width_, height_}; }
    void SetSize(float width, float height);
    void SetWidth(float width) { SetSize(width, height_); }
    void SetHeight(float height) { SetSize(width_, height); }
    // Where the node's origin lies in the rectangle: (0, 0) bottom-left .. (1, 1) top-right.
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(const Vector2& pivot);
    // A full-screen widget covers the visible screen, wherever its node is.
    bool FullScreen() const { return fullScreen_; }
    void SetFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }

    int Depth() const { return depth_; }
    void SetDepth(int depth) { depth_ = depth; }

    Color GetColor() const { return color_; }
    void SetColor(const Color& color);
    float Alpha() const { return color_.a; }
    void SetAlpha(float alpha);

    // A widget that takes UI touches even without a pointer handler on its node (a handler
    // makes its node's widget a target anyway).
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }

    // The rectangle in the node's local space.
    Rect LocalRect() const;
    // The axis-aligned rectangle in world (UI) space.
    Rect WorldRect() const;
    // Corners in world (UI) space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> WorldCorners() const;

    // Drawn widgets fill in their part of a draw command and return true.
    virtual bool FillDrawCommand(DrawCommand& command) const { return false; }

private:
    float width_ = 100.0f;
    float height_ = 100.0f;
    Vector2 pivot_{0.5f, 0.5f};
    bool fullScreen_ = false;
    int depth_ = 0;
    Color color_;
    bool raycastTarget_ = false;
};

}  // namespace platform::ui
