#pragma once
// Shared helpers of the UI tests: a fresh engine and widget layer per test, and builders for
// small widget trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/collider.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_engine.h"

namespace uitest {

using platform::Node;
using platform::Vector2;
using platform::Vector3;
namespace ui = platform::ui;

class UiTest : public ::testing::Test {
protected:
    UiTest() { root = Node::Create("UI"); root->AddComponent<ui::UiRoot>(); }

    // A panel node under parent (the root by default).
    ui::Panel* AddPanel(const std::string& name, int depth, Node* parent = nullptr) {
        Node* n = Node::Create(name, parent ? parent : root);
        auto* p = n->AddComponent<ui::Panel>();
        p->SetDepth(depth);
        return p;
    }

    // A sprite of the given size at a local position.
    ui::Sprite* AddSprite(const std::string& name, Node* parent, Vector2 size, Vector3 pos = {}, int depth = 0) {
        Node* n = Node::Create(name, parent);
        n->SetLocalPosition(pos);
        auto* s = n->AddComponent<ui::Sprite>();
        s->SetSize(size.x, size.y);
        s->SetDepth(depth);
        s->SetSpriteName(name);
        return s;
    }

    // A button with a sprite as its hit area; clicks are counted in the returned counter.
    ui::Button* AddButton(const std::string& name, Node* parent, Vector2 size, Vector3 pos, int* clicks, int depth = 0) {
        ui::Sprite* s = AddSprite(name, parent, size, pos, depth);
        auto* b = s->node()->AddComponent<ui::Button>();
        if (clicks) b->SetOnClick([clicks] { ++*clicks; });
        return b;
    }

    ui::DrawList Draw() {
        ui::DrawList list;
        list.Build();
        return list;
    }

    ui::UiTestEngine engine;
    Node* root = nullptr;
};

}  // namespace uitest
