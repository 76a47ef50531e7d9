#pragma once
// The stage grid of the stage-selection screen: a recycling list (ScrollViewBase) whose rows
// hold five stage buttons each. Every button shows the stage's number, its stars, a perfect
// mark, a lock, a clear mark, a reward mark for an uncleared stage that carries a first-clear
// reward, and pulses while the stage is open and not yet cleared; pressing an open stage starts
// it. Stage facts come from the stage table and the puzzle table for the play state's mode
// (GlobalData::CurStageType).
//
// Layout: the row template assets/layouts/row_stage.json has five children "Stage0".."Stage4",
// each bound by StageButton::Bind (see there for the node names). MakeStageRowTemplate turns
// that layout into the list's row template: the row's root carries the StageScrollViewItem and
// the layout instance sits below it.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "screens/scroll_view_base.h"
#include "shared/korvo_enums.h"

namespace platform {
class Node;
class NodeTemplate;
}  // namespace platform
namespace platform::layout {
class Layout;
class LayoutInstance;
}  // namespace platform::layout
namespace platform::ui {
class Button;
class Label;
class TweenScale;
}  // namespace platform::ui

class StageButton : public platform::Component {
public:
    platform::Handle<platform::ui::Label> lblStage;
    platform::Handle<platform::ui::Button> btnSelect;
    platform::Handle<platform::Node> lockObj, perfectMark, clearObj, rewardMark, starSlots;
    std::vector<platform::Handle<platform::Node>> stars;
    // Pulses the button while its stage is open and not cleared.
    platform::Handle<platform::ui::TweenScale> tweenForRecentStage;
    std::int32_t id = -1;
    bool isClear = false;
    bool isLock = false;

    // Shows stage `id` of the play state's mode.
    void Set(std::int32_t stageID);
    // Starts the stage unless its lock is showing.
    void OnClick_Select();

    // Binds the button at `path` of a row instance: "<path>" holds the Button, and below it
    // "Face" (the pulse tween), "Face/LblStage", "Face/StarSlots", "Face/Stars/Star0".."Star2",
    // "Face/PerfectMark", "Face/Clear", "Face/RewardMark" and "Lock". Raises
    // platform::layout::LayoutError when a node is missing.
    static StageButton* Bind(const platform::layout::LayoutInstance& row, const std::string& path);
};

class StageScrollViewItem : public ScrollViewItemBase {
public:
    // One row's stages: ids startIndex..endIndex, inclusive; its dataID is startIndex.
    class Data : public ScrollViewItemBase::DataBase {
    public:
        Data(std::int32_t start, std::int32_t end) : DataBase(start), startIndex(start), endIndex(end) {}
        // A stage of the row is neither cleared nor locked in that mode.
        bool HasRecentStage(Korvo::ModeType mode) const;

        std::int32_t startIndex;
        std::int32_t endIndex;
    };

    std::shared_ptr<Data> realData;
    std::vector<platform::Handle<StageButton>> stageButtons;

    // Hides every button, then shows and sets one per stage of the record.
    void SetData(ScrollViewItemBase::Data record) override;
    // Finds the row's stage buttons, inactive ones included (when the row object is made).
    void FindStageButtons();
};

class StageScrollView : public ScrollViewBase {
public:
    static constexpr std::int32_t STAGE_COUNT_PER_VIEW = 5;
    // The row template's layout file.
    static constexpr const char* ROW_LAYOUT = "row_stage";

    // One record per row of the play state's mode: start ids first, first + 5, ... up to the
    // mode's last id, each ending at most four stages later.
    std::vector<ScrollViewBase::Data> GetDatas() const;
    // The first row holding a stage that is open and not cleared; the first row when none is
    // (-1 for a mode without stages).
    int GetDataIdCenterOn() const;
    // Fills the list from GetDatas().
    void SetDatas(bool resetPosition);
};

// The list's row template made from the row layout: a root "Row" with the StageScrollViewItem
// and a DragScrollView, the layout instance below it, a StageButton on each "Stage<i>".
std::shared_ptr<platform::NodeTemplate> MakeStageRowTemplate(std::shared_ptr<const platform::layout::Layout> rowLayout);
