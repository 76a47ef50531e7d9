#include "foundation/node_extension.h"

namespace Korvo {

namespace {

void SetLayerOfActiveDescendants(platform::Node* node, std::int32_t layer) {
    for (platform::Node* child : node->Children()) {
        if (!child->ActiveInHierarchy()) continue;  // its whole subtree is inactive too
        child->SetLayer(layer);
        SetLayerOfActiveDescendants(child, layer);
    }
}

}  // namespace

void NodeExtension::SetLayer(Node* node, std::int32_t layer) {
    Checked(node)->SetLayer(layer);
    SetLayerOfActiveDescendants(node, layer);
}

void NodeExtension::ToggleActive(Node* node, bool active) {
    if (Checked(node)->ActiveSelf() != active) node->SetActive(active);
}

void NodeExtension::ToggleActive(Node* node) { Checked(node)->SetActive(!node->ActiveSelf()); }

void NodeExtension::ToggleItems(const std::vector<Node*>& items, std::int32_t index, bool onlyOne, bool reversed) {
    for (Node* node : items) Checked(node);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto position = static_cast<std::int64_t>(i);
        bool active = onlyOne ? position == index : position <= index;
        if (reversed) active = !active;
        ToggleActive(items[i], active);
    }
}

}  // namespace Korvo
