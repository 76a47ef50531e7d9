#pragma once
// The character-selection popup (playerSelect): the character grid (PlayerScrollView), the count
// of owned characters out of those in the grid ("{0} / {1}", the random choice not counted) and
// a close button. Opening fills the grid; closing clears it, and the grid, hidden with the
// popup, stores the chosen character.
//
// Layout: assets/layouts/popup_player_select.json, rows from assets/layouts/row_player.json.
#include "platform/engine/object.h"
#include "screens/popup_base.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class PlayerScrollView;
struct PopupCatalogEntry;

class PanelPlayerSelect : public PopupBase {
public:
    platform::Handle<PlayerScrollView> playerScrollView;
    platform::Handle<platform::ui::Button> btnClose;
    platform::Handle<platform::ui::Label> lblNum;

    void Init(Korvo::PopupType type) override;
    void Open(std::function<void()> onFinishOpening, std::function<void()> onClose) override;
    void Close(bool tween) override;
};

PopupBase* BuildPanelPlayerSelect(platform::Node* parent, const PopupCatalogEntry& entry);
// Registers the builders of playerSelect (15) and lockPlayerInfo (6).
void RegisterPlayerSelectPopups();
