#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/node_extension.h"
#include "platform/engine/engine.h"
#include "platform/engine/test_engine.h"
#include "platform/runtime/errors.h"

namespace {

using Korvo::NodeExtension;
using platform::Node;

class Marker : public platform::Component {
public:
    explicit Marker(int id = 0) : id(id) {}
    int id;
    int enables = 0;
    int disables = 0;

protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

class SpecialMarker : public Marker {
public:
    using Marker::Marker;
};

class Other : public platform::Component {};

std::vector<int> Ids(const std::vector<Marker*>& markers) {
    std::vector<int> ids;
    for (auto* m : markers) ids.push_back(m->id);
    return ids;
}

class NodeExtensionTest : public ::testing::Test {
protected:
    platform::TestEngine engine;
};

TEST_F(NodeExtensionTest, OwnComponentsFirstThenActiveDescendants) {
    Node* root = Node::Create("root");
    root->AddComponent<Marker>(1);
    Node* child = Node::Create("child", root);
    child->AddComponent<Marker>(2);
    child->AddComponent<SpecialMarker>(3);
    Node* hidden = Node::Create("hidden", root);
    hidden->AddComponent<Marker>(4);
    Node* underHidden = Node::Create("underHidden", hidden);
    underHidden->AddComponent<Marker>(5);
    hidden->SetActive(false);

    EXPECT_TRUE(NodeExtension::Has<Marker>(root));
    EXPECT_FALSE(NodeExtension::Has<Other>(root));
    EXPECT_EQ(NodeExtension::Get<Marker>(child)->id, 2);
    EXPECT_EQ(NodeExtension::Get<Other>(child), nullptr);

    EXPECT_EQ(Ids(NodeExtension::GetAll<Marker>(root)), (std::vector<int>{1, 2, 3}));  // each once, hidden skipped
    EXPECT_EQ(Ids(NodeExtension::GetAll<Marker>(root, [](Marker* m) { return m->id != 2; })),
              (std::vector<int>{1, 3}));
    EXPECT_EQ(NodeExtension::GetFirst<Marker>(root)->id, 1);
    EXPECT_EQ(NodeExtension::GetFirst<Marker>(root, [](Marker* m) { return m->id >= 3; })->id, 3);
    EXPECT_EQ(NodeExtension::GetFirst<Marker>(root, [](Marker* m) { return m->id == 4; }), nullptr);
    EXPECT_EQ(NodeExtension::GetFirst<SpecialMarker>(root)->id, 3);

    // An inactive node still answers for its own component.
    EXPECT_EQ(NodeExtension::GetFirst<Marker>(hidden)->id, 4);
    EXPECT_EQ(Ids(NodeExtension::GetAll<Marker>(hidden)), (std::vector<int>{4}));
}

TEST_F(NodeExtensionTest, GetOrAddComponentAddsOnce) {
    Node* node = Node::Create("n");
    Marker* added = NodeExtension::GetOrAddComponent<Marker>(node);
    EXPECT_EQ(NodeExtension::GetOrAddComponent<Marker>(node), added);
    EXPECT_EQ(node->ComponentCount(), 1u);
}

TEST_F(NodeExtensionTest, UpwardSearchWithAndWithoutInactiveNodes) {
    Node* top = Node::Create("top");
    top->AddComponent<Marker>(1);
    Node* middle = Node::Create("middle", top);
    middle->AddComponent<Marker>(2);
    Node* leaf = Node::Create("leaf", middle);
    middle->SetActive(false);  // leaf is now inactive in the hierarchy too

    EXPECT_EQ(NodeExtension::GetComponentInParent<Marker>(leaf, true)->id, 2);
    EXPECT_EQ(NodeExtension::GetComponentInParent<Marker>(leaf, false)->id, 1);
    EXPECT_EQ(NodeExtension::GetComponentInParent<Other>(leaf, true), nullptr);
}

TEST_F(NodeExtensionTest, SetLayerReachesActiveDescendantsOnly) {
    Node* root = Node::Create("root");
    Node* shown = Node::Create("shown", root);
    Node* grandchild = Node::Create("grandchild", shown);
    Node* hidden = Node::Create("hidden", root);
    Node* underHidden = Node::Create("underHidden", hidden);
    hidden->SetActive(false);

    NodeExtension::SetLayer(root, 5);
    EXPECT_EQ(root->Layer(), 5);
    EXPECT_EQ(shown->Layer(), 5);
    EXPECT_EQ(grandchild->Layer(), 5);
    EXPECT_EQ(hidden->Layer(), 0);
    EXPECT_EQ(underHidden->Layer(), 0);
}

TEST_F(NodeExtensionTest, ToggleActiveChangesOnlyWhatDiffers) {
    Node* node = Node::Create("n");
    Marker* marker = node->AddComponent<Marker>();
    ASSERT_EQ(marker->enables, 1);
    NodeExtension::ToggleActive(node, true);
    EXPECT_EQ(marker->enables, 1);
    EXPECT_EQ(marker->disables, 0);
    NodeExtension::ToggleActive(node, false);
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_EQ(marker->disables, 1);
    NodeExtension::ToggleActive(node);
    EXPECT_TRUE(node->ActiveSelf());
    EXPECT_EQ(marker->enables, 2);

    // The own flag counts, not the hierarchy: a child of an inactive parent stays set.
    Node* parent = Node::Create("parent");
    Node* child = Node::Create("child", parent);
    parent->SetActive(false);
    NodeExtension::ToggleActive(child, true);
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_THROW(NodeExtension::ToggleActive(nullptr, true), platform::ArgumentNullException);
}

TEST_F(NodeExtensionTest, ToggleItemsFlagTable) {
    std::vector<Node*> items;
    for (int i = 0; i < 4; ++i) items.push_back(Node::Create("item" + std::to_string(i)));
    auto flags = [&] {
        std::string out;
        for (Node* n : items) out += n->ActiveSelf() ? '1' : '0';
        return out;
    };
    struct Case { int index; bool onlyOne; bool reversed; const char* expected; };
    const Case cases[] = {
        {1, false, false, "1100"}, {1, true, false, "0100"}, {1, true, true, "1011"}, {1, false, true, "0011"},
        {-1, false, false, "0000"}, {9, false, false, "1111"}, {9, true, false, "0000"},
    };
    for (const auto& c : cases) {
        NodeExtension::ToggleItems(items, c.index, c.onlyOne, c.reversed);
        EXPECT_EQ(flags(), c.expected) << c.index << " " << c.onlyOne << " " << c.reversed;
    }

    // A missing node is found before anything is changed.
    NodeExtension::ToggleItems(items, 3);
    std::vector<Node*> withGap = items;
    withGap.insert(withGap.begin() + 2, nullptr);
    EXPECT_THROW(NodeExtension::ToggleItems(withGap, -1), platform::ArgumentNullException);
    EXPECT_EQ(flags(), "1111");
}

}  // namespace
