#pragma once
// Centres a scroll view on one row of a row recycler: placed on the recycler's node, CenterOn
// springs the scroll view (the nearest ScrollView above) along its movement axis until the
// row's centre meets the centre of the view's clip area, and onCenter reports the row at once.
//
//   auto* centring = wrapNode->AddComponent<platform::ui::CenterOnChild>();
//   centring->onCenter = [](platform::Node* row) { ... };
//   centring->CenterOn(row);
#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/math_types.h"
#include "platform/engine/object.h"

namespace platform {
class Node;
}

namespace platform::ui {

class ScrollView;

class CenterOnChild : public Component {
public:
    std::function<void(Node* row)> onCenter;

    // Springs the view so that the row lies at the clip area's centre. Nothing happens for
    // none, for a node that is not below this one, or without a scroll view and its panel.
    void CenterOn(Node* row);
    // The row centred last (none before the first centring, or once it is gone).
    Node* CenteredObject() const { return centered_.Get(); }
    // The scroll-view local position that puts the row at the centre, from where it is now.
    bool TargetFor(const Node* row, Vector3& target) const;

private:
    ScrollView* View() const;
    Handle<Node> centered_;
};

}  // namespace platform::ui
