#include "screens/stage_scroll_view.h"

#include <algorithm>
#include <string>

#include "platform/engine/node.h"
#include "platform/engine/resources.h"
#include "platform/layout/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_tween.h"
#include "platform/ui/widget.h"  // button.h needs the Widget definition
#include "play/global_data.h"
#include "puzzle/table_puzzle.h"
#include "puzzle/table_stage.h"
#include "screens/screens_seams.h"

using Korvo::ModeType;
using platform::Node;

namespace {

void SetShown(const platform::Handle<Node>& h, bool on) {
    if (Node* n = h.Get()) n->SetActive(on);
}

}  // namespace

// --- StageButton ---

void StageButton::Set(std::int32_t stageID) {
    const ModeType mode = GlobalData::CurStageType();
    const TableStage* table = TableStage::instance();
    const TablePuzzle* puzzles = TablePuzzle::instance();
    id = stageID;
    isClear = table->IsCleared(mode, stageID);
    isLock = table->IsLocked(mode, stageID);

    if (platform::ui::Label* l = lblStage.Get()) l->SetText(std::to_string(puzzles->GetStageNumber(mode, stageID)));

    const std::int32_t starNum = table->GetStarNum(mode, stageID);
    for (const auto& s : stars) SetShown(s, false);
    for (std::int32_t i = 0; i < starNum && i < static_cast<std::int32_t>(stars.size()); ++i) SetShown(stars[i], true);

    SetShown(perfectMark, table->IsPerfect(mode, stageID));
    SetShown(lockObj, isLock);
    SetShown(clearObj, isClear);
    SetShown(rewardMark, puzzles->GetRewardNum(mode, stageID) != 0 && !isClear);

    if (platform::ui::TweenScale* pulse = tweenForRecentStage.Get()) {
        if (!isLock && !isClear) {
            pulse->PlayForward();
        } else {
            pulse->node()->SetLocalScale(platform::Vector3::One());
            pulse->SetEnabled(false);
        }
    }
    SetShown(starSlots, isClear && !isLock);
}

void StageButton::OnClick_Select() {
    // What the player sees decides: a button that shows its lock does nothing.
    if (Node* lock = lockObj.Get(); lock && lock->ActiveSelf()) return;
    ScreensGameManager::Current()->ChangeToGame(id);
}

StageButton* StageButton::Bind(const platform::layout::LayoutInstance& row, const std::string& path) {
    Node* node = row.Get<Node>(path);
    auto* b = node->GetComponent<StageButton>();
    if (!b) b = node->AddComponent<StageButton>();
    const std::string face = path + "/Face";
    b->btnSelect = row.Get<platform::ui::Button>(path);
    b->tweenForRecentStage = row.Get<platform::ui::TweenScale>(face);
    b->lblStage = row.Get<platform::ui::Label>(face + "/LblStage");
    b->starSlots = row.Get<Node>(face + "/StarSlots");
    b->stars.clear();
    for (int i = 0; i < 3; ++i) b->stars.emplace_back(row.Get<Node>(face + "/Stars/Star" + std::to_string(i)));
    b->perfectMark = row.Get<Node>(face + "/PerfectMark");
    b->clearObj = row.Get<Node>(face + "/Clear");
    b->rewardMark = row.Get<Node>(face + "/RewardMark");
    b->lockObj = row.Get<Node>(path + "/Lock");
    b->btnSelect->SetOnClick([b] { b->OnClick_Select(); }, b);
    return b;
}

// --- StageScrollViewItem ---

bool StageScrollViewItem::Data::HasRecentStage(ModeType mode) const {
    const TableStage* table = TableStage::instance();
    for (std::int32_t id = startIndex; id <= endIndex; ++id)
        if (!table->IsCleared(mode, id) && !table->IsLocked(mode, id)) return true;
    return false;
}

void StageScrollViewItem::FindStageButtons() {
    stageButtons.clear();
    for (StageButton* b : node()->GetComponentsInChildren<StageButton>(true)) stageButtons.emplace_back(b);
}

void StageScrollViewItem::SetData(ScrollViewItemBase::Data record) {
    ScrollViewItemBase::SetData(record);
    realData = std::dynamic_pointer_cast<Data>(record);
    for (const auto& h : stageButtons)
        if (StageButton* b = h.Get()) b->node()->SetActive(false);
    if (!realData) return;
    for (std::int32_t id = realData->startIndex; id <= realData->endIndex; ++id) {
        const std::size_t slot = static_cast<std::size_t>(id - realData->startIndex);
        if (slot >= stageButtons.size()) break;  // a record wider than the row shows what fits
        StageButton* b = stageButtons[slot].Get();
        if (!b) continue;
        b->Set(id);
        b->node()->SetActive(true);
    }
}

// --- StageScrollView ---

std::vector<ScrollViewBase::Data> StageScrollView::GetDatas() const {
    const ModeType mode = GlobalData::CurStageType();
    const TablePuzzle* puzzles = TablePuzzle::instance();
    const std::int32_t first = puzzles->GetStartStageId(mode);
    const std::int32_t last = first + puzzles->GetPuzzelCount(mode) - 1;
    std::vector<ScrollViewBase::Data> out;
    for (std::int32_t s = first; s <= last; s += STAGE_COUNT_PER_VIEW)
        out.push_back(std::make_shared<StageScrollViewItem::Data>(s, std::min(s + STAGE_COUNT_PER_VIEW - 1, last)));
    return out;
}

int StageScrollView::GetDataIdCenterOn() const {
    const ModeType mode = GlobalData::CurStageType();
    const std::vector<ScrollViewBase::Data> records = GetDatas();
    for (const auto& r : records)
        if (static_cast<const StageScrollViewItem::Data&>(*r).HasRecentStage(mode)) return r->dataID;
    return records.empty() ? -1 : records.front()->dataID;
}

void StageScrollView::SetDatas(bool resetPosition) { SetDataList(GetDatas(), resetPosition); }

// --- row template ---

std::shared_ptr<platform::NodeTemplate> MakeStageRowTemplate(std::shared_ptr<const platform::layout::Layout> rowLayout) {
    return std::make_shared<platform::NodeTemplate>("Row", [rowLayout](Node& root) {
        const platform::layout::LayoutInstance row = rowLayout->Instantiate(&root);
        for (int i = 0; i < StageScrollView::STAGE_COUNT_PER_VIEW; ++i) StageButton::Bind(row, "Stage" + std::to_string(i));
        root.AddComponent<platform::ui::DragScrollView>();
        root.AddComponent<StageScrollViewItem>()->FindStageButtons();
    });
}
