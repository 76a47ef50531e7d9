#pragma once
// The row recycler: lays out the rows (the direct children of its node) at a fixed spacing and,
// while the scroll view moves, moves the rows that left the visible extent to the other end so
// that a few rows show a list of any length.
//
// Layout: the recycler's node is a child of the scroll view's node (which carries the clipping
// panel). Rows sit at (0, -k s) in a vertical list and (k s, 0) in a horizontal one, s being
// itemSize. A row's virtual index is its position along the axis divided by s: 0, -1, -2, ...
// downward in a vertical list, 0, 1, 2, ... rightward in a horizontal one.
//
// Binding: onInitializeItem(row, rowPosition, virtualIndex) runs for every row after each sort
// and for every row that a wrap pass moves; rowPosition is the row's index in the recycler's
// sorted list, which changes only when the recycler sorts.
//
// Wrap pass (Wrap, run on every move of the panel's clip, that is on every scroll view move):
// with n rows, a row farther than n s / 2 from the clip area's centre along the axis moves by
// n s to the other end, provided its new virtual index lies within minIndex .. maxIndex (no
// limit when they are equal). When a row may not move because of the range, the list is at one
// of its ends: the scroll view's restrictWithinPanel is switched on; in the middle of a ranged
// list it is switched off (the rows then cover the view on both sides).
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/callback_list.h"

namespace platform {
class Node;
}

namespace platform::ui {

class Panel;
class ScrollView;

class RowRecycler : public Component {
public:
    // The row spacing in UI units; values below 1 count as 1.
    int itemSize = 100;
    int minIndex = 0;
    int maxIndex = 0;
    std::function<void(Node* row, int rowPosition, int virtualIndex)> onInitializeItem;

    // Sorts the rows by name (ordinal), lays them out from the start and binds every row.
    void SortAlphabetically();
    // Sorts the rows by their position along the axis (top first, or left first) and binds
    // every row where it is.
    void SortBasedOnScrollMovement();
    // The wrap pass (see above). A subclass may extend it; call the base.
    virtual void Wrap();

    // The sorted rows that are still children of the recycler.
    std::vector<Node*> Rows() const;
    bool IsHorizontal() const;
    // Spacing actually used (itemSize, at least 1).
    int Spacing() const { return itemSize < 1 ? 1 : itemSize; }
    // The virtual index of a row at its position.
    int VirtualIndexOf(const Node* row) const;

    ScrollView* GetScrollView() const { return scrollView_.Get(); }
    Panel* GetPanel() const { return panel_.Get(); }

protected:
    // Overrides must call the base.
    void OnEnable() override;
    void OnDisable() override;

private:
    void Collect();
    void Bind(Node* row, int rowPosition);
    void FindOwners();

    std::vector<Handle<Node>> rows_;
    Handle<ScrollView> scrollView_;
    Handle<Panel> panel_;
    CallbackId clipMoveId_ = 0;
};

}  // namespace platform::ui
