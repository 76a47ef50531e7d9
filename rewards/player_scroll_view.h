#pragma once
// The character grid of the selection popup: a recycling list (ScrollViewBase) whose rows hold
// three PlayerSelectButton cells, every character in the catalogue's select order (the random
// choice first). The grid keeps the player's choice while it is shown and stores it as the
// current character when it is hidden, only when it changed.
//
// Layout: the row template assets/layouts/row_player.json has three cells "Player0".."Player2",
// each bound by PlayerSelectButton::Bind. MakePlayerRowTemplate turns it into the list's row
// template.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/object.h"
#include "screens/scroll_view_base.h"

namespace platform {
class NodeTemplate;
}
namespace platform::layout {
class Layout;
}

class PlayerSelectButton;
class PlayerScrollView;

class PlayerScrollViewItem : public ScrollViewItemBase {
public:
    // One row: up to three ids; its dataID is the position of its first id in the order.
    class Data : public ScrollViewItemBase::DataBase {
    public:
        explicit Data(int id) : DataBase(id) {}
        platform::Handle<PlayerScrollView> scrollView;
        std::vector<std::int32_t> playerIdList;
        std::function<void(PlayerSelectButton*)> onSelect;
    };

    std::vector<platform::Handle<PlayerSelectButton>> playerSelectButtons;
    std::shared_ptr<Data> realData;

    // Hides every cell, then shows and sets one per id of the record.
    void SetData(ScrollViewItemBase::Data record) override;
    // Finds the row's cells, inactive ones included (when the row object is made).
    void FindButtons();
};

class PlayerScrollView : public ScrollViewBase {
public:
    static constexpr std::int32_t PLAYER_COUNT_PER_VIEW = 3;
    // The row template's layout file.
    static constexpr const char* ROW_LAYOUT = "row_player";

    platform::Handle<PlayerSelectButton> curSelectedItem;
    std::int32_t curPlayerID = 0;

    // One record per row of the select order: dataIDs 0, 3, 6, ...
    std::vector<ScrollViewBase::Data> GetDatas();
    // Fills the list (keeping its position) and brings the first row wholly into view.
    void SetDatas();
    // The action of every cell: an owned cell pressed, or a cell drawn showing the choice.
    void OnSelectItem(PlayerSelectButton* button);
    bool CheckOpenFirst() const { return curSelectedItem.Get() == nullptr; }
    std::int32_t GetCurPlayerID() const { return curPlayerID; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Set between an enable and the disable after it: a disable without its enable stores
    // nothing, since the choice was never read from the store.
    bool choosing_ = false;
};

// The list's row template made from the row layout: a root "Row" with the PlayerScrollViewItem
// and a DragScrollView, the layout instance below it, a PlayerSelectButton on each "Player<i>".
std::shared_ptr<platform::NodeTemplate> MakePlayerRowTemplate(std::shared_ptr<const platform::layout::Layout> rowLayout);
