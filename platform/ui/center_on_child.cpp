#include "platform/ui/center_on_child.h"

#include "platform/engine/node.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/widget.h"

namespace platform::ui {

ScrollView* CenterOnChild::View() const { return node() ? node()->GetComponentInParent<ScrollView>() : nullptr; }

bool CenterOnChild::TargetFor(const Node* row, Vector3& target) const {
    ScrollView* view = View();
    const Panel* panel = view ? view->GetPanel() : nullptr;
    if (!row || !panel || row->Parent() != node()) return false;
    const auto corners = panel->WorldCorners();
    const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    Node* viewNode = view->node();
    const Node* space = viewNode->Parent();
    // The offset in the space the view's node moves in.
    Vector3 delta = space ? space->InverseTransformPoint(centre) - space->InverseTransformPoint(row->Position())
                          : centre - row->Position();
    if (view->movement == ScrollView::Movement::Vertical) delta.x = 0.0f;
    if (view->movement == ScrollView::Movement::Horizontal) delta.y = 0.0f;
    delta.z = 0.0f;
    target = viewNode->LocalPosition() + delta;
    return true;
}

void CenterOnChild::CenterOn(Node* row) {
    Vector3 target;
    if (!TargetFor(row, target)) return;
    View()->SpringTo(target);
    centered_ = row;
    const std::function<void(Node*)> report = onCenter;
    if (report) report(row);
}

}  // namespace platform::ui
