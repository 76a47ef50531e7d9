#pragma once
// The recycling list view behind every long list of the screens (stage rows, character rows).
// A list holds any number of records but only as many row objects as fill its clip area plus
// four; the row recycler moves rows from one end to the other while the list scrolls, and the
// list view binds each moved row to the record of its new place: in a vertical list the row at
// virtual index -k shows record k (records run downward), in a horizontal one the row at k.
//
// Layout (built by the owner):
//   list view node           a ScrollViewBase subclass; the row pool "ItemPool" goes below it
//     scroll view node       platform::ui::ScrollView + a clipping Panel
//       recycler node        platform::ui::RowRecycler (a CustomWrapContent enables the resize
//                            hook); the rows are its children
//   itemTemplate             a NodeTemplate whose root carries a ScrollViewItemBase subclass
//                            (and, to drag the list from a row, a DragScrollView)
// Place the recycler node so that row 0 (at the recycler's origin) lies at the top (left) of
// the clip area while the scroll view is at its layout position: a list that fits returns
// there.
//
//   class StageScrollView : public ScrollViewBase { ... };
//   view->Init();                                  // once, when the owner is initialised
//   view->SetDataList(records);                    // every time the owner shows it
//   view->SortToShowPerfectly(lastPlayedId);       // bring a record wholly into view
//   view->Clear();                                 // when the owner goes away
//
// Rows are drawn once per fill or programmatic move (UpdateAllItem), not once per binding:
// while ignoreSetData is set, a binding only records the row's record.
//
// A list can also be set up with its records at once (Init(list), InitWithSortToShowTarget):
// the rows are made a frame later, once the recycler has set itself up, and a CenterOnChild on
// the recycler node (centerOnChild) then centres rows: CenterOnDirectly, CenterOnPrev and
// CenterOnNext; each centred row becomes the focus (curCenterDataIndex, onFocusItem).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math_types.h"
#include "platform/engine/object.h"
#include "platform/ui/callback_list.h"
#include "platform/ui/row_recycler.h"
#include "platform/ui/ui_types.h"

namespace platform {
class Node;
class NodeTemplate;
}  // namespace platform
namespace platform::ui {
class CenterOnChild;
class Panel;
class ScrollBar;
class ScrollView;
}  // namespace platform::ui

class ScrollViewBase;

// One row of a list view, on the root of the row template.
class ScrollViewItemBase : public platform::Component {
public:
    // One record of a list; subclasses add what their rows show. dataID identifies the record
    // inside its list (lookups take the first record with that id).
    class DataBase {
    public:
        explicit DataBase(int id) : dataID(id) {}
        virtual ~DataBase() = default;
        int dataID;
    };
    using Data = std::shared_ptr<DataBase>;

    // Optional: its local x sets how far MoveVisual may shift the row's children.
    platform::Handle<platform::Node> moveLimitMark;
    // The bound record.
    Data data;
    platform::Handle<ScrollViewBase> scrollView;
    std::vector<platform::Handle<platform::Node>> children;
    std::vector<platform::Vector3> childrenOriginLocalPos;
    float moveLimit = 0.0f;
    float curMoveX = 0.0f;

    // The row's creation index.
    int WrapIndex() const { return wrapIndex_; }

    // When the row is put into use.
    void Init(int wrapIndex, ScrollViewBase* owner);

    // Keeps the record; subclasses draw it (and call the base).
    virtual void SetData(Data record);
    // The scale target's local scale becomes (factor, factor, factor).
    virtual void SetScale(float factor);
    virtual platform::Node* GetScaleTarget();
    // Shifts the recorded children along x by moveX from their recorded places.
    virtual void MoveVisual(float moveX);

private:
    int wrapIndex_ = 0;
};

// A row recycler whose wrap pass also runs onWrapContent.
class CustomWrapContent : public platform::ui::RowRecycler {
public:
    std::function<void()> onWrapContent = [] {};
    void Wrap() override;
};

class ScrollViewBase : public platform::Component {
public:
    using DataBase = ScrollViewItemBase::DataBase;
    using Data = ScrollViewItemBase::Data;
    // A distance from a target position to a clip edge (one of the four edge alignments).
    using GetAmountForSortToClipArea = std::function<float(const platform::Vector3&)>;

    struct PoolItemInfo {
        bool isUsing = false;
        platform::Handle<ScrollViewItemBase> item;
    };

    // --- layout ---
    platform::Handle<platform::ui::RowRecycler> wrapContent;
    platform::Handle<platform::ui::ScrollView> scrollView;
    std::shared_ptr<platform::NodeTemplate> itemTemplate;
    // Row-scale act tuning.
    float distLimit = 1.0f;
    float scaleMax = 1.0f;
    float scaleFactor = 1.0f;
    // Row-distance act.
    bool itemDistanceAct = false;
    platform::Handle<platform::Node> maxDistanceMark;
    platform::Handle<platform::Node> centerMark;
    // Rows made up front in the pool.
    int itemPoolSize = 5;
    platform::Handle<platform::ui::ScrollBar> scrollbar;
    bool itemScaleAct = false;
    // The centring component of the recycler node (found there when not set).
    platform::Handle<platform::ui::CenterOnChild> centerOnChild;
    // Hooks of the set-up with a list: the row centred last; just before the rows are made.
    std::function<void(ScrollViewItemBase*)> onFocusItem = [](ScrollViewItemBase*) {};
    std::function<void()> onBeforeCreatingItems = [] {};

    // --- state ---
    std::vector<Data> itemDataList;
    // The rows in use, in creation order: row k is named with k in two digits.
    std::vector<platform::Handle<ScrollViewItemBase>> itemList;
    std::vector<PoolItemInfo> itemPool;
    platform::Handle<platform::Node> poolItemParent;
    platform::Vector3 originScrollViewLocalPos;
    bool ignoreSetData = false;
    // The scroll view's local position at the start of the list: the zero of the scroll bar.
    platform::Vector3 scrollBeginPos;
    platform::ui::ClipRegion oldClipRegion;
    // The set-up with a list: the record index to centre on first and the record to sort into
    // view first (-1: none); the index of the record centred last (-1: none yet).
    int dataIndexForCenterOn = -1;
    int curCenterDataIndex = -1;
    int dataIdForSort = -1;

    // Once, before any list is set.
    void Init();
    // Set-up with a first list (an empty one does nothing): the pool is built at once and the
    // rows a frame later, once the recycler is set up; then the list centres on the record at
    // centerIndex (-1: none) and starts the enabled acts.
    void Init(std::vector<Data> list);
    void Init(std::vector<Data> list, int centerIndex, bool scaleAct);
    // As Init(list), then sorts the target record wholly into view.
    void InitWithSortToShowTarget(std::vector<Data> list, int targetDataID);
    // Puts the record's row at the clip area's centre at once, then lets the centring component
    // centre on it (which makes it the focus).
    void CenterOnDirectly(int dataID);
    // Centre on the record before / after the one centred last, when there is one.
    void CenterOnPrev();
    void CenterOnNext();
    // Shows a new record list (the view owns it), keeping the scroll position unless resetPos.
    void SetDataList(std::vector<Data> list, bool resetPos = false);
    // Returns every row to the pool and drops the records.
    void Clear();
    // Makes the record's row wholly visible: a record after the visible ones ends at the bottom
    // (right) edge, one before them at the top (left) edge.
    void SortToShowPerfectly(int dataID);
    // Puts the list at a stored scroll-view position without animation.
    void MoveDirectly(const platform::Vector3& position);
    // Removes the first record with that id and shows the rest, keeping the position.
    void RemoveData(int dataID);

    platform::Vector3 GetScrollViewPos() const;
    float GetScrollbarValue() const;
    void SetScrollbarValue(float value);
    void UpdateScrollbar() { UpdateScrollbar(false); }
    void UpdateScrollbar(bool directly);

    // The first record with that id, or null.
    Data GetData(int dataID) const;
    // The first row in use bound to a record with that id, or null.
    ScrollViewItemBase* GetItem(int dataID) const;
    // The row's record lies wholly within the clip area, widened by softness on each side.
    bool IsItemShown(int dataID, float softness) const;
    bool IsVertical() const;
    // The records fill no more than the clip area.
    bool AllItemsFit() const;

    // The recycler's row size.
    virtual int GetItemVisualSize() const;
    virtual void OnClick_Item(int itemRealIndex, const Data& data) {}

protected:
    // Restarts the enabled acts (overrides call the base).
    void OnEnable() override;
    void OnDisable() override {}

private:
    // Geometry.
    platform::ui::ClipRegion ClipRegion() const;
    float ClipAreaSize() const;
    std::array<platform::Vector3, 4> ClipCornersInWrapSpace() const;
    platform::ui::Panel* WrapPanel() const;
    float RowSize() const;

    // Pool.
    ScrollViewItemBase* CreatePoolItem();
    ScrollViewItemBase* PopItem();
    void PushItem(ScrollViewItemBase* item);
    void Attach(platform::Node* child, platform::Node* parent);

    void CreateItems();
    void OnUpdateListItem(platform::Node* row, int rowPosition, int virtualIndex);
    void ResetPosition();
    void SetBeginPostion();
    void OnResizeClip();
    void Move(float amount);
    void MoveTo(const platform::Vector3& position);
    void UpdateAllItem();
    ScrollViewItemBase* LastDataItem() const;
    bool IsLastItemBeyondStart() const;
    void AttachLastItemToEnd();
    int IndexOfData(int dataID) const;
    platform::Vector3 VirtualPositionOf(int dataID) const;
    platform::Vector3 ItemPositionInWrapSpace(const ScrollViewItemBase* item) const;
    // The dataID of the first wholly shown record (by dataID), or false when none is.
    bool FirstShownDataID(int& dataID) const;
    float EndPosition() const;

    void InitWith(std::vector<Data> list, int centerIndex, bool scaleAct, int sortId);
    void BuildPool();
    void StartActs();
    platform::Routine FirstFill();
    void OnCenterItem(platform::Node* row);
    void CenterOnStep(int step);

    platform::Routine ActItemScale();
    platform::Routine ActItemDistance();

    platform::ui::CallbackId momentumId_ = 0;
};
