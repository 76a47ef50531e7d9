#pragma once
// Builds a popup from its layout file: the layout is instantiated under the popup layer's node
// and its root renamed after the popup's class, so every popup's node keeps the catalogue's
// name whichever file it comes from.
//
//   auto layout = screens::InstantiatePopup("popup_notice", parent, entry);
//   auto* popup = layout.Root()->AddComponent<PanelNotice>();
//   popup->btnClose = layout.Get<platform::ui::Button>("Frame/BtnClose");
#include <string_view>

#include "platform/layout/layout.h"

namespace platform {
class Node;
}

struct PopupCatalogEntry;

namespace screens {

// Raises platform::layout::LayoutError for a missing or bad file.
platform::layout::LayoutInstance InstantiatePopup(std::string_view file, platform::Node* parent,
                                                  const PopupCatalogEntry& entry);

}  // namespace screens
