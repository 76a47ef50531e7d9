#include "screens/popup_layout.h"

#include <string>

#include "platform/engine/node.h"
#include "platform/layout/layout_library.h"
#include "screens/popup_catalog.h"

namespace screens {

platform::layout::LayoutInstance InstantiatePopup(std::string_view file, platform::Node* parent,
                                                  const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = platform::layout::LayoutLibrary::Packaged().Instantiate(file, parent);
    layout.Root()->SetName(std::string(entry.className));
    return layout;
}

}  // namespace screens
