#pragma once
// The popups of the main scene, one per Korvo::PopupType that has a popup (every value from 0
// to 43 except 17, 18 and 40), and the building of the popup layer.
//
// Each type is built by its builder: the one registered for it (the modules that make a
// popup register theirs before the main scene is built), else the built-in one: the
// transition and loading popups, and for every other type a placeholder (a panel with a title
// naming the popup and a close button).
//
//   PopupBuilders::Register(Korvo::PopupType::notice, [](platform::Node* parent, const PopupCatalogEntry& e) {
//       return BuildPanelNotice(parent);                       // returns the PopupBase
//   });
//   PopupControl* control = BuildPopupLayer(uiRoot);           // the main scene's builder
//   control->Init();                                           // the game manager's start-up
#include <functional>
#include <span>
#include <string_view>

#include "shared/korvo_enums.h"

namespace platform {
class Node;
}

class PopupBase;
class PopupControl;

struct PopupCatalogEntry {
    Korvo::PopupType type;
    // The class that serves the type ("PanelShop"); the popup's node is named after it.
    std::string_view className;
    // The key of the placeholder's title (of the loading text for the loading popups; empty
    // for the transition).
    std::string_view titleKey;
};

// Every type that has a popup, in value order.
std::span<const PopupCatalogEntry> PopupCatalog();
// The entry of a type, or null for a type without a popup.
const PopupCatalogEntry* FindPopupCatalogEntry(Korvo::PopupType type);

// Builds one popup's node under parent and returns its popup component.
using PopupBuilder = std::function<PopupBase*(platform::Node* parent, const PopupCatalogEntry& entry)>;

class PopupBuilders {
public:
    // Replaces the builder of a type. Raises ArgumentException for a type without a popup and
    // ArgumentNullException for an empty builder.
    static void Register(Korvo::PopupType type, PopupBuilder builder);
    static void Unregister(Korvo::PopupType type);
    static bool IsRegistered(Korvo::PopupType type);
    // Forgets every registration (tests).
    static void Clear();
    // The registered builder, else the built-in one (null for a type without a popup).
    static PopupBuilder For(Korvo::PopupType type);
};

// Depth of the input blocker's panel: above every popup level.
inline constexpr int kPopupBlockerDepth = 30000;

// Builds under parent (a node below a UI root) a node "PopupControl" holding the popup stack
// and every popup of the catalogue, then the input blocker "PopupBlock" above them (down).
// PopupControl::Init is left to the caller. Raises InvalidOperationException when a builder
// returns no popup.
PopupControl* BuildPopupLayer(platform::Node* parent);
