#include "screens/scene_select_stage.h"

#include <algorithm>

#include "foundation/enum_util.h"
#include "foundation/eventbus/event_bus.h"
#include "platform/engine/node.h"
#include "platform/layout/layout_library.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/row_recycler.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/widget.h"  // button.h needs the Widget definition
#include "play/global_data.h"
#include "puzzle/table_puzzle.h"
#include "puzzle/table_stage.h"
#include "screens/popup_seams.h"
#include "screens/screens_seams.h"
#include "screens/stage_scroll_view.h"
#include "storage/user_storage.h"

using Korvo::EnumUtil;
using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::PopupType;
using Korvo::SceneType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
using platform::Node;
using platform::ui::Button;
using platform::ui::Label;

namespace {

enum class ModeKind { Level, Theme, Hard };

ModeKind KindOf(ModeType mode) {
    if (EnumUtil::IsLevel(mode)) return ModeKind::Level;
    if (EnumUtil::IsTheme(mode)) return ModeKind::Theme;
    return ModeKind::Hard;
}

void SetShown(const platform::Handle<Node>& h, bool on) {
    if (Node* n = h.Get()) n->SetActive(on);
}

// Lets the frames pass, then brings the row to show wholly into view. Ownerless (the task
// runner's), so it reaches the list only through a handle.
platform::Routine SortAfterFrames(platform::Handle<StageScrollView> view, int frames) {
    co_await platform::WaitFrames(frames);
    if (StageScrollView* v = view.Get()) v->SortToShowPerfectly(v->GetDataIdCenterOn());
}

}  // namespace

std::vector<SceneSelectStage::ScrollViewInfo> SceneSelectStage::MakeScrollViewInfos() {
    std::vector<ScrollViewInfo> out;
    for (ModeType mode : EnumUtil::GetAllStageType()) out.emplace_back(mode);
    return out;
}

void SceneSelectStage::Init() {
    SceneBase::Init();
    if (Button* b = btnPrev.Get()) b->SetOnClick([this] { OnClick_Prev(); }, this);
    if (Button* b = btnShop.Get()) b->SetOnClick([this] { OnClick_Shop(); }, this);
    if (StageScrollView* v = scrollView.Get()) v->Init();
}

void SceneSelectStage::Enter() {
    SceneBase::Enter();
    const ModeType mode = GlobalData::CurStageType();
    const TableStage* stages = TableStage::instance();
    const std::int32_t puzzleCount = TablePuzzle::instance()->GetPuzzelCount(mode);
    if (Label* l = lblClearStage.Get()) l->SetText(platform::Format("{0}/{1}", stages->GetClearedStageNum(mode), puzzleCount));
    if (Label* l = lblStar.Get())
        l->SetText(platform::Format("{0} / {1}", stages->GetTotalMyStarNum(mode), stages->GetTotalStarNum(mode)));
    SetScrollView();
    if (Node* mark = _levelMark.Get()) PopupServices::Current()->SetLevelMark(mark);
    SetModeName();
    EventBus::Dispatch(GameEventType::ChangeScene, EventParam(SceneType::SelectStage));
}

void SceneSelectStage::Exit() {
    SceneBase::Exit();
    // A sort still waiting for its frames belongs to the list being left.
    sortTask_.Stop();
    StageScrollView* view = scrollView.Get();
    if (!view) return;
    CurrentScrollViewInfo().Set(view->GetScrollViewPos(), view->GetScrollbarValue());
    view->Clear();
}

void SceneSelectStage::OnUpdate() {
    if (updater) updater();
}

SceneSelectStage::ScrollViewInfo& SceneSelectStage::CurrentScrollViewInfo() {
    const ModeType mode = UserStorage::CurStageType();
    auto it = std::find_if(stageScrollViews.begin(), stageScrollViews.end(),
                           [mode](const ScrollViewInfo& m) { return m.modeType == mode; });
    if (it != stageScrollViews.end()) return *it;
    // A mode the list was not made for: its memory starts untouched, like any first visit.
    return stageScrollViews.emplace_back(mode);
}

void SceneSelectStage::SetScrollView() {
    StageScrollView* view = scrollView.Get();
    if (!view) return;
    ScrollViewInfo& memory = CurrentScrollViewInfo();
    view->SetDataList(view->GetDatas(), !memory.IsSet);
    if (!memory.IsSet) {
        memory.ScrollViewPos = view->scrollBeginPos;
        memory.ScrollbarValue = view->GetScrollbarValue();
        memory.IsSet = true;
    }
    view->MoveDirectly(memory.ScrollViewPos);
    view->SetScrollbarValue(memory.ScrollbarValue);
    sortTask_.Stop();
    sortTask_ = platform::TaskRunner::Start(SortAfterFrames(platform::Handle<StageScrollView>(view), kSortDelayFrames),
                                            "SortStageRowIntoView");
}

platform::ui::Color SceneSelectStage::ModeNameColor(ModeType mode) const {
    switch (KindOf(mode)) {
        case ModeKind::Level: return LEVEL_COLOR;
        case ModeKind::Theme: return THEME_COLOR;
        case ModeKind::Hard: return HARD_COLOR;
    }
    return HARD_COLOR;
}

void SceneSelectStage::SetModeName() {
    const ModeType stored = UserStorage::CurStageType();
    const ModeKind kind = KindOf(stored);
    SetShown(namePlateLevel, kind == ModeKind::Level);
    SetShown(namePlateTheme, kind == ModeKind::Theme);
    SetShown(namePlateHard, kind == ModeKind::Hard);
    if (Label* l = lblModeName.Get()) {
        l->SetColor(ModeNameColor(stored));
        l->SetLocalizedText([stored] { return PopupServices::Current()->GetModeName(stored); });
    }
}

void SceneSelectStage::OnClick_Prev() { ScreensGameManager::Current()->ChangeTo(SceneType::SelectLevel); }
void SceneSelectStage::OnClick_Shop() { ScreensGameManager::Current()->OpenPopup(PopupType::shop); }

// --- binding ---

SceneSelectStage* BindSelectStageScreen(const platform::layout::LayoutInstance& screen) {
    return BindSelectStageScreen(screen, platform::layout::LayoutLibrary::Packaged().Load(StageScrollView::ROW_LAYOUT));
}

SceneSelectStage* BindSelectStageScreen(const platform::layout::LayoutInstance& screen,
                                        std::shared_ptr<const platform::layout::Layout> rowLayout) {
    Node* root = screen.Root();
    auto* scene = root->GetComponent<SceneSelectStage>();
    if (!scene) scene = root->AddComponent<SceneSelectStage>();
    scene->uiRoot = root;
    scene->btnPrev = screen.Get<Button>("Top/BtnPrev");
    scene->btnShop = screen.Get<Button>("Top/BtnShop");
    scene->_levelMark = screen.Get<Node>("Header/LevelMark");
    screen.Get<Node>("Header/LevelMark/IconLevel");
    screen.Get<Node>("Header/LevelMark/Icon");
    scene->lblModeName = screen.Get<Label>("Header/LblModeName");
    scene->namePlateLevel = screen.Get<Node>("Header/PlateLevel");
    scene->namePlateTheme = screen.Get<Node>("Header/PlateTheme");
    scene->namePlateHard = screen.Get<Node>("Header/PlateHard");
    scene->lblClearStage = screen.Get<Label>("Summary/Cleared/LblClearStage");
    scene->lblStar = screen.Get<Label>("Summary/Stars/LblStar");
    scene->stageScrollViews = SceneSelectStage::MakeScrollViewInfos();

    Node* listNode = screen.Get<Node>("StageList");
    auto* view = listNode->GetComponent<StageScrollView>();
    if (!view) view = listNode->AddComponent<StageScrollView>();
    view->scrollView = screen.Get<platform::ui::ScrollView>("StageList/Scroll");
    view->wrapContent = screen.Get<platform::ui::RowRecycler>("StageList/Scroll/Wrap");
    view->scrollbar = screen.Get<platform::ui::ScrollBar>("StageList/ScrollBar");
    view->itemTemplate = MakeStageRowTemplate(std::move(rowLayout));
    scene->scrollView = view;
    return scene;
}
