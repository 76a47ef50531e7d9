#pragma once
// The level-up popup (levelUp): the picture and the name of the level mode that has just
// opened, and a close button. The game manager opens it at the end of its level check with
// the highest level that opened and goes on with its chain when it closes.
//
// Layout: assets/layouts/popup_levelup.json.
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "screens/popup_base.h"
#include "shared/korvo_enums.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

struct PopupCatalogEntry;

class PanelLevelup : public PopupBase {
public:
    platform::Handle<platform::ui::Button> btnClose;
    platform::Handle<platform::ui::Label> lblDesc;
    // One picture per level mode, beginner to ultimate.
    std::vector<platform::Handle<platform::Node>> levelImages;
    // The localized description format, loaded at set-up; the label shows the level name alone.
    std::string _descFormat;
    // The text keys of the level names, beginner to ultimate.
    std::vector<std::string> levelNames;

    void Init(Korvo::PopupType type) override;
    // Shows a level mode (beginner to ultimate). Any other mode shows no picture and no name.
    void Set(Korvo::ModeType level);
};

PopupBase* BuildPanelLevelup(platform::Node* parent, const PopupCatalogEntry& entry);
// Registers the builder of levelUp (20).
void RegisterPanelLevelup();
