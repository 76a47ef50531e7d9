#pragma once
// The depth-first walk over the UI trees shared by the draw list, UI hit testing and content
// bounds. Internal to the widget layer.
#include <cstdint>

#include "platform/engine/node.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widget.h"

namespace platform::ui::detail {

// The panel a widget belongs to, as met on the way down.
struct PanelFrame {
    const Panel* panel = nullptr;  // null: the root's own panel
    int depth = 0;
    std::uint32_t seq = 0;  // order in which panels were met
    bool clipped = false;
    Rect clip;  // UI space
    Vector2 softness;
};

struct WalkState {
    std::uint32_t widgetSeq = 0;
    std::uint32_t panelSeq = 0;
};

inline Rect RegionRect(const ClipRegion& r) { return {r.x - r.width * 0.5f, r.y - r.height * 0.5f, r.width, r.height}; }

// visit(Node*, Widget*, const Affine2& nodeToUi, const PanelFrame&, float finalAlpha, std::uint32_t seq)
// is called for each enabled widget on an active node, in tree order.
template <class Visit>
void WalkNode(Node* n, const Affine2& parent, const PanelFrame& parentPanel, float parentAlpha, WalkState& st,
              Visit& visit) {
    if (!n->ActiveSelf()) return;
    const Affine2 m = parent * Affine2::Local(*n);
    PanelFrame pf = parentPanel;
    float alpha = parentAlpha;
    if (const Panel* p = n->GetComponent<Panel>(); p && p->IsActiveAndEnabled()) {
        pf.panel = p;
        pf.depth = p->Depth();
        pf.seq = ++st.panelSeq;
        alpha *= p->Alpha();
        if (p->GetClipping() != Clipping::None) {
            const Rect r = TransformRect(m, RegionRect(p->FinalClipRegion()));
            pf.clip = parentPanel.clipped ? Rect::Intersect(parentPanel.clip, r) : r;
            pf.clipped = true;
            pf.softness = p->GetClipping() == Clipping::Soft ? p->ClipSoftness() : Vector2{};
        }
    }
    if (Widget* w = n->GetComponent<Widget>(); w && w->IsActiveAndEnabled()) {
        alpha *= w->Alpha();
        visit(n, w, m, pf, alpha, ++st.widgetSeq);
    }
    const std::size_t count = n->ChildCount();
    for (std::size_t i = 0; i < count && i < n->ChildCount(); ++i) WalkNode(n->Child(i), m, pf, alpha, st, visit);
}

// Walks every UiRoot.
template <class Visit>
void WalkUi(Visit& visit) {
    WalkState st;
    for (UiRoot* root : UiRoot::All()) {
        Node* n = root->node();
        if (!n || !n->ActiveInHierarchy()) continue;
        const Affine2 parent = n->Parent() ? Affine2::World(*n->Parent()) : Affine2{};
        PanelFrame pf;
        WalkNode(n, parent, pf, 1.0f, st, visit);
    }
}

// Walks one subtree (the node's ancestors' panels and alpha are not taken into account).
template <class Visit>
void WalkSubtree(Node* n, const Affine2& parentToSpace, Visit& visit) {
    WalkState st;
    PanelFrame pf;
    WalkNode(n, parentToSpace, pf, 1.0f, st, visit);
}

}  // namespace platform::ui::detail
