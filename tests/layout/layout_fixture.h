#pragma once
// Shared helpers of the layout tests: a fresh engine and widget layer with a UI root, the
// fixture folders, and a shortcut that reads a layout from text.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/collider.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/layout/component_registry.h"
#include "platform/layout/layout.h"
#include "platform/layout/layout_library.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_engine.h"

namespace layouttest {

using platform::Node;
using platform::Vector2;
using platform::Vector3;
using platform::layout::Layout;
using platform::layout::LayoutError;
using platform::layout::LayoutInstance;
using platform::layout::LayoutLibrary;
namespace ui = platform::ui;

inline std::filesystem::path FixturePath(const std::string& sub) {
    return std::filesystem::path(KORVO_SOURCE_DIR) / "tests" / "layout" / "fixtures" / sub;
}

class LayoutTest : public ::testing::Test {
protected:
    LayoutTest() {
        uiRoot = Node::Create("UI");
        uiRoot->AddComponent<ui::UiRoot>();
    }
    static std::shared_ptr<const Layout> Parse(std::string_view text, std::string file = "case.json") {
        return Layout::Parse(std::move(file), text);
    }

    // The message of the LayoutError that reading the text raises ("" when it reads fine).
    static std::string ParseError(std::string_view text) {
        try {
            Parse(text);
        } catch (const LayoutError& e) {
            return e.what();
        }
        return "";
    }

    ui::UiTestEngine engine;
    Node* uiRoot = nullptr;
};

}  // namespace layouttest
