#include "platform/ui/row_recycler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/node.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/widget.h"

namespace platform::ui {

void RowRecycler::FindOwners() {
    Node* n = node();
    if (!n) return;
    Node* parent = n->Parent();
    scrollView_ = parent ? parent->GetComponentInParent<ScrollView>() : nullptr;
    Panel* p = nullptr;
    if (ScrollView* v = scrollView_.Get()) p = v->GetPanel();
    if (!p && parent) p = parent->GetComponentInParent<Panel>();
    panel_ = p;
}

void RowRecycler::OnEnable() {
    FindOwners();
    if (Panel* p = panel_.Get()) clipMoveId_ = p->onClipMove.Add([this] { Wrap(); }, this);
}

void RowRecycler::OnDisable() {
    if (Panel* p = panel_.Get()) p->onClipMove.Remove(clipMoveId_);
    clipMoveId_ = 0;
}

bool RowRecycler::IsHorizontal() const {
    const ScrollView* v = scrollView_.Get();
    return v && v->movement == ScrollView::Movement::Horizontal;
}

int RowRecycler::VirtualIndexOf(const Node* row) const {
    const Vector3 p = row->LocalPosition();
    const float along = IsHorizontal() ? p.x : p.y;
    return static_cast<int>(std::lround(along / static_cast<float>(Spacing())));
}

std::vector<Node*> RowRecycler::Rows() const {
    std::vector<Node*> out;
    for (const auto& h : rows_)
        if (Node* r = h.Get(); r && r->Parent() == node()) out.push_back(r);
    return out;
}

void RowRecycler::Collect() {
    rows_.clear();
    Node* n = node();
    if (!n) return;
    for (std::size_t i = 0; i < n->ChildCount(); ++i) rows_.emplace_back(n->Child(i));
}

void RowRecycler::Bind(Node* row, int rowPosition) {
    if (onInitializeItem) onInitializeItem(row, rowPosition, VirtualIndexOf(row));
}

void RowRecycler::SortAlphabetically() {
    Collect();
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const Handle<Node>& a, const Handle<Node>& b) { return a->Name() < b->Name(); });
    const float s = static_cast<float>(Spacing());
    const bool horizontal = IsHorizontal();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Node* row = rows_[i].Get();
        const float k = static_cast<float>(i);
        row->SetLocalPosition(horizontal ? Vector3{k * s, 0.0f, 0.0f} : Vector3{0.0f, -k * s, 0.0f});
    }
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (Node* row = rows_[i].Get()) Bind(row, static_cast<int>(i));
}

void RowRecycler::SortBasedOnScrollMovement() {
    Collect();
    const bool horizontal = IsHorizontal();
    std::stable_sort(rows_.begin(), rows_.end(), [horizontal](const Handle<Node>& a, const Handle<Node>& b) {
        return horizontal ? a->LocalPosition().x < b->LocalPosition().x : a->LocalPosition().y > b->LocalPosition().y;
    });
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (Node* row = rows_[i].Get()) Bind(row, static_cast<int>(i));
}

void RowRecycler::Wrap() {
    if (!panel_) FindOwners();
    Panel* p = panel_.Get();
    Node* self = node();
    if (!p || !self || rows_.empty()) return;
    std::size_t live = 0;
    for (const auto& h : rows_)
        if (Node* r = h.Get(); r && r->Parent() == self) ++live;
    if (live == 0) return;
    const auto corners = p->WorldCorners();
    const Vector3 c0 = self->InverseTransformPoint(corners[0]);
    const Vector3 c2 = self->InverseTransformPoint(corners[2]);
    const Vector3 center = (c0 + c2) * 0.5f;
    const float s = static_cast<float>(Spacing());
    const float extents = s * static_cast<float>(live) * 0.5f;
    const bool horizontal = IsHorizontal();
    const bool ranged = minIndex != maxIndex;
    bool allWithinRange = true;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Node* row = rows_[i].Get();
        if (!row || row->Parent() != self) continue;
        Vector3 pos = row->LocalPosition();
        const float along = horizontal ? pos.x : pos.y;
        const float d = along - (horizontal ? center.x : center.y);
        float shift;
        if (d < -extents)
            shift = extents * 2.0f;
        else if (d > extents)
            shift = -extents * 2.0f;
        else
            continue;
        const float moved = along + shift;
        const int index = static_cast<int>(std::lround(moved / s));
        if (ranged && (index < minIndex || index > maxIndex)) {
            allWithinRange = false;
            continue;
        }
        if (horizontal)
            pos.x = moved;
        else
            pos.y = moved;
        row->SetLocalPosition(pos);
        Bind(row, static_cast<int>(i));
    }
    if (ranged)
        if (ScrollView* v = scrollView_.Get()) v->restrictWithinPanel = !allWithinRange;
}

}  // namespace platform::ui
