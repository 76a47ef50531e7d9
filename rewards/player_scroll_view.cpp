/*
 * Cuts the select order into rows of cells and keeps one running choice for all of them. SetDatas
 * hands the list one record per row; when a row is given its record, SetData fills the cells, and
 * a cell that shows the choice or is pressed while owned reports back to OnSelectItem. The choice
 * lives in curPlayerID from OnEnable, which loads it from storage, to OnDisable, which writes it
 * back, so rows filled before OnEnable would be marked against an old value.
 */
#include "rewards/player_scroll_view.h"

#include <algorithm>
#include <string>

#include "platform/engine/node.h"
#include "platform/engine/resources.h"
#include "platform/layout/layout.h"
#include "platform/ui/scroll_view.h"
#include "rewards/player_select_button.h"
#include "rewards/player_select_seams.h"
#include "storage/user_storage.h"

using platform::Node;

// --- PlayerScrollViewItem ---

void PlayerScrollViewItem::FindButtons() {
    playerSelectButtons.clear();
    for (PlayerSelectButton* b : node()->GetComponentsInChildren<PlayerSelectButton>(true))
        playerSelectButtons.emplace_back(b);
}

void PlayerScrollViewItem::SetData(ScrollViewItemBase::Data record) {
    ScrollViewItemBase::SetData(record);
    // A null record, or one of another type, gives a null realData, and the row stays with its
    // cells hidden.
    realData = std::dynamic_pointer_cast<Data>(record);
    for (const auto& h : playerSelectButtons)
        if (PlayerSelectButton* b = h.Get()) b->node()->SetActive(false);
    if (!realData) return;
    PlayerScrollView* view = realData->scrollView.Get();
    // The view's running choice goes before the stored player, which is not updated until the grid
    // is hidden.
    const std::int32_t chosen = view ? view->curPlayerID : UserStorage::CurPlayer();
    const std::size_t n = std::min(realData->playerIdList.size(), playerSelectButtons.size());
    for (std::size_t i = 0; i < n; ++i) {
        PlayerSelectButton* b = playerSelectButtons[i].Get();
        if (!b) continue;
        b->node()->SetActive(true);
        b->Set(realData->playerIdList[i], chosen, realData->onSelect);
    }
}

// --- PlayerScrollView ---

std::vector<ScrollViewBase::Data> PlayerScrollView::GetDatas() {
    const std::vector<std::int32_t> ids = PlayerSelectServices::Current()->GetPlayerIdListForSelectOrder();
    std::vector<ScrollViewBase::Data> out;
    // The callback holds a handle instead of a bare pointer, so a record that outlives the view
    // does nothing.
    platform::Handle<PlayerScrollView> self(this);
    for (std::size_t k = 0; k < ids.size(); k += PLAYER_COUNT_PER_VIEW) {
        auto record = std::make_shared<PlayerScrollViewItem::Data>(static_cast<int>(k));
        record->scrollView = self;
        record->onSelect = [self](PlayerSelectButton* b) {
            if (PlayerScrollView* v = self.Get()) v->OnSelectItem(b);
        };
        // With 7 ids the rows start at 0, 3 and 6, and the last end is min(7, 9) = 7, which leaves
        // a row of one cell.
        const std::size_t end = std::min(ids.size(), k + PLAYER_COUNT_PER_VIEW);
        record->playerIdList.assign(ids.begin() + static_cast<std::ptrdiff_t>(k), ids.begin() + static_cast<std::ptrdiff_t>(end));
        out.push_back(std::move(record));
    }
    return out;
}

void PlayerScrollView::SetDatas() {
    std::vector<ScrollViewBase::Data> records = GetDatas();
    const bool any = !records.empty();
    // Read here because the records are moved away just below.
    const int first = any ? records.front()->dataID : 0;
    SetDataList(std::move(records), false);
    if (any) SortToShowPerfectly(first);
}

void PlayerScrollView::OnSelectItem(PlayerSelectButton* button) {
    if (!button) return;
    if (!curSelectedItem.Get()) curSelectedItem = platform::Handle<PlayerSelectButton>(button);
    // This also ends the recursion: SetSelectMark at the end calls back into this method for the
    // same button, and by then curPlayerID equals its id.
    if (button->GetPlayerID() == curPlayerID) return;
    curPlayerID = button->GetPlayerID();
    // Every shown cell redraws its mark, not only the one remembered: rows are recycled while
    // the list scrolls, so the cell that showed the old choice may no longer be the remembered
    // one, and its mark would stay on beside the new one.
    for (const auto& row : itemList) {
        auto* item = dynamic_cast<PlayerScrollViewItem*>(row.Get());
        if (!item) continue;
        for (const auto& h : item->playerSelectButtons) {
            PlayerSelectButton* b = h.Get();
            if (b && b != button && b->node()->ActiveSelf()) b->SetSelectMark(curPlayerID);
        }
    }
    curSelectedItem = platform::Handle<PlayerSelectButton>(button);
    button->SetSelectMark(curPlayerID);
}

void PlayerScrollView::OnEnable() {
    ScrollViewBase::OnEnable();
    // CheckOpenFirst is true again from here until a cell reports.
    curSelectedItem = {};
    curPlayerID = UserStorage::CurPlayer();
    choosing_ = true;
}

void PlayerScrollView::OnDisable() {
    ScrollViewBase::OnDisable();
    if (!choosing_) return;
    choosing_ = false;
    if (curPlayerID != UserStorage::CurPlayer()) UserStorage::SetCurPlayer(curPlayerID);
}

// --- row template ---

std::shared_ptr<platform::NodeTemplate> MakePlayerRowTemplate(std::shared_ptr<const platform::layout::Layout> rowLayout) {
    return std::make_shared<platform::NodeTemplate>("Row", [rowLayout](Node& root) {
        const platform::layout::LayoutInstance row = rowLayout->Instantiate(&root);
        for (int i = 0; i < PlayerScrollView::PLAYER_COUNT_PER_VIEW; ++i)
            PlayerSelectButton::Bind(row, "Player" + std::to_string(i));
        root.AddComponent<platform::ui::DragScrollView>();
        // FindButtons collects the components that Bind has just added, so it has to follow the
        // loop.
        root.AddComponent<PlayerScrollViewItem>()->FindButtons();
    });
}
