/*
 * Connects the character-selection popup to the shared popup lifecycle and builds it from its
 * layout. The builder attaches the popup and its grid component to layout nodes and fills their
 * handles; Init expects those handles to be in place and hooks up the grid and the close button.
 * Each Open then refills the grid and recomputes the count label, and Close empties the grid
 * again.
 */
#include "rewards/panel_player_select.h"

#include <string>
#include <vector>

#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/layout/layout_library.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/row_recycler.h"
#include "platform/ui/scroll_view.h"
#include "rewards/panel_lock_player_info.h"
#include "rewards/player_scroll_view.h"
#include "rewards/player_select_seams.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/screens_seams.h"
#include "storage/user_storage.h"

using Korvo::PopupType;
namespace ui = platform::ui;

void PanelPlayerSelect::Init(PopupType type) {
    PopupBase::Init(type);
    if (PlayerScrollView* v = playerScrollView.Get()) v->Init();
    if (ui::Button* b = btnClose.Get())
        b->SetOnClick([] { ScreensGameManager::Current()->ClosePopupWithoutTween(PopupType::playerSelect); }, this);
}

void PanelPlayerSelect::Open(std::function<void()> finishOpening, std::function<void()> close) {
    PopupBase::Open(std::move(finishOpening), std::move(close));
    if (PlayerScrollView* v = playerScrollView.Get()) v->SetDatas();
    const std::vector<std::int32_t> order = PlayerSelectServices::Current()->GetPlayerIdListForSelectOrder();
    // One id of the order is left out of the total, so 13 ids read "/ 12". Empty is handled apart
    // because size() is unsigned and 0 - 1 would wrap to a huge number.
    const std::size_t inGrid = order.empty() ? 0 : order.size() - 1;
    if (ui::Label* l = lblNum.Get())
        l->SetText(std::to_string(UserStorage::GetMyPlayerCount()) + " / " + std::to_string(inGrid));
}

void PanelPlayerSelect::Close(bool tween) {
    PopupBase::Close(tween);
    // Cleared after the base close, so PopupBase::Close still runs with the grid filled.
    if (PlayerScrollView* v = playerScrollView.Get()) v->Clear();
}

PopupBase* BuildPanelPlayerSelect(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_player_select", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelPlayerSelect>();
    popup->btnClose = layout.Get<ui::Button>("Frame/BtnClose");
    popup->lblNum = layout.Get<ui::Label>("Frame/LblNum");
    platform::Node* listNode = layout.Get<platform::Node>("Frame/PlayerList");
    auto* view = listNode->AddComponent<PlayerScrollView>();
    view->scrollView = layout.Get<ui::ScrollView>("Frame/PlayerList/Scroll");
    view->wrapContent = layout.Get<ui::RowRecycler>("Frame/PlayerList/Scroll/Wrap");
    // Rows have a layout of their own, so their template is loaded separately instead of being
    // looked up inside the popup's layout.
    view->itemTemplate =
        MakePlayerRowTemplate(platform::layout::LayoutLibrary::Packaged().Load(PlayerScrollView::ROW_LAYOUT));
    popup->playerScrollView = view;
    return popup;
}

void RegisterPlayerSelectPopups() {
    PopupBuilders::Register(PopupType::playerSelect, &BuildPanelPlayerSelect);
    PopupBuilders::Register(PopupType::lockPlayerInfo, &BuildPanelLockPlayerInfo);
}
