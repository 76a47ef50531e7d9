#include "screens/panel_clear.h"

#include <algorithm>
#include <string>
#include <utility>

#include "foundation/enum_util.h"
#include "platform/engine/node.h"
#include "platform/layout/layout_library.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_tween.h"
#include "platform/ui/value_tween.h"
#include "screens/daily_puzzle_button.h"
#include "play/cur_player.h"
#include "play/game_mode_control.h"
#include "play/global_data.h"
#include "puzzle/table_puzzle.h"
#include "puzzle/table_stage.h"
#include "screens/clear_popup_seams.h"
#include "screens/popup_catalog.h"
#include "screens/screens_seams.h"
#include "shared/constants.h"
#include "storage/user_storage.h"

using Korvo::GameClearResult;
using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::PopupType;
using Korvo::EventBusSystem::EventParam;
using platform::Handle;
using platform::Node;
namespace ui = platform::ui;

namespace {

constexpr float kStarTarget = static_cast<float>(Korvo::Constants::STAR_FOR_COIN_REWARD);

template <class W>
void Show(const Handle<W>& h, bool on) {
    if (W* w = h.Get()) {
        if constexpr (std::is_same_v<W, Node>) {
            w->SetActive(on);
        } else {
            w->node()->SetActive(on);
        }
    }
}

std::vector<Handle<ui::UiTween>> TweensBelow(Node* n) {
    std::vector<Handle<ui::UiTween>> out;
    if (!n) return out;
    for (ui::UiTween* t : n->GetComponentsInChildren<ui::UiTween>(true)) out.emplace_back(t);
    return out;
}

void Restart(const std::vector<Handle<ui::UiTween>>& tweens) {
    for (const auto& h : tweens)
        if (ui::UiTween* t = h.Get()) {
            t->SetEnabled(true);
            t->ResetToBeginning();
            t->PlayForward();
        }
}

// A skipped tween is disabled with its end value in place.
void Skip(ui::UiTween* t) {
    if (!t) return;
    t->SkipToEnd();
    t->SetEnabled(false);
}

float ActLength(const std::vector<Handle<ui::UiTween>>& tweens) {
    if (tweens.empty()) return 0.0f;
    const ui::UiTween* t = tweens.front().Get();
    return t ? t->Delay() + t->Duration() : 0.0f;
}

}  // namespace

std::int32_t& PanelClear::openCountForDaily() {
    static std::int32_t count = OPEN_COUNT_DAILY_BASE;
    return count;
}

void PanelClear::ResetCountersForTesting() {
    PanelClearBase::ResetCountersForTesting();
    openCountForDaily() = OPEN_COUNT_DAILY_BASE;
}

void PanelClear::Init(PopupType type) {
    PanelClearBase::Init(type);
    tweensForStar.clear();
    for (const auto& s : stars) tweensForStar.push_back(TweensBelow(s.Get()));
    tweensForPerfect = TweensBelow(perfectMark.Get());
    if (DailyPuzzleButton* d = btnDailyPuzzle.Get()) {
        // Entering the daily puzzle from its entry popup closes this popup first.
        Handle<PanelClear> self(this);
        d->Init([self] {
            if (PanelClear* p = self.Get()) p->CloseSelf();
        });
    }
    ClearPopupServices::Current()->InitBankButton(btnBank.Get());
    if (ui::Button* b = btnStages.Get()) b->SetOnClick([this] { OnClick_Stages(); }, this);
    if (ui::Button* b = btnReplay.Get()) b->SetOnClick([this] { OnClick_Replay(); }, this);
}

void PanelClear::Open(std::function<void()> finishAction, std::function<void()> closeAction) {
    PanelClearBase::Open(std::move(finishAction), std::move(closeAction));
    ++openCountForDaily();
    ClearPopupServices::Current()->SetBankButton(btnBank.Get());
}

void PanelClear::Set(std::int32_t totalMove, std::int32_t stars_, std::int32_t addedStarNum, GameClearResult clearResult,
                     bool hideBtnDaily, std::function<void()> actEnd, std::function<void()> stagesAction,
                     std::function<void()> nextAction, std::function<void()> replayAction) {
    SetCommon(totalMove, clearResult, std::move(actEnd), std::move(nextAction));
    onClickStages = stagesAction ? std::move(stagesAction) : [] {};
    onClickReplay = replayAction ? std::move(replayAction) : [] {};
    // A count outside the stars the layout holds would index past them.
    starNum = std::clamp<std::int32_t>(stars_, 0, static_cast<std::int32_t>(stars.size()));
    SetStars(starNum, addedStarNum);
    SetPerfect();
    SetDailyPuzzle(hideBtnDaily);
    PlayOpeningActEndTimer(GetActEndTime());
}

void PanelClear::SetStars(std::int32_t count, std::int32_t addedStarNum) {
    for (const auto& s : stars) Show(s, false);
    for (const auto& p : starParticles) Show(p, false);
    for (std::int32_t i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        Show(stars[k], true);
        if (k < starParticles.size()) Show(starParticles[k], true);
        if (k < tweensForStar.size()) Restart(tweensForStar[k]);
        if (k < soundsForStar.size()) soundsForStar[k].Play();
    }
    const std::int32_t s = UserStorage::StarForReward();
    if (ui::Label* l = lblStarGauge.Get()) l->SetText(platform::Format("{0} / {1}", s, Korvo::Constants::STAR_FOR_COIN_REWARD));
    const float before = static_cast<float>(s - addedStarNum) / kStarTarget;
    if (ui::ProgressBar* b = starGaugeBefore.Get()) b->SetValue(before);
    ui::ProgressBar* after = starGaugeAfter.Get();
    if (!after) return;
    after->SetValue(before);
    const float from = starGaugeBefore ? starGaugeBefore->Value() : after->Value();
    Handle<ui::ProgressBar> bar(after);
    ui::ValueTweenOptions options;
    options.ignoreTimeScale = true;
    options.owner = this;
    ui::ValueTweens::Start(
        after->node(), kStarGaugeTween, from, static_cast<float>(s) / kStarTarget, GetActEndTime(),
        [bar](float v) {
            if (ui::ProgressBar* b = bar.Get()) b->SetValue(v);
        },
        {}, options);
}

void PanelClear::SetPerfect() {
    Show(perfectMark, false);
    if (result != GameClearResult::perfect) return;
    Show(perfectMark, true);
    Restart(tweensForPerfect);
    soundForPerfect.Play();
}

void PanelClear::SetDailyPuzzle(bool hide) {
    DailyPuzzleButton* button = btnDailyPuzzle.Get();
    const bool beginnerDone = TableStage::IsExistInstance() && TableStage::instance()->IsCleared(ModeType::beginner, 4);
    if (button) button->node()->SetActive(beginnerDone);
    ui::TweenPosition* tween = tweenDailyPuzzle.Get();
    if (!tween) return;
    tween->node()->SetLocalPosition(tween->from);
    if (!hide && openCountForDaily() >= OPEN_COUNT_DAILY_BASE) {
        openCountForDaily() = 0;
        tween->SetEnabled(true);
        tween->ResetToBeginning();
        tween->PlayForward();
    } else {
        tween->SetEnabled(false);
    }
}

float PanelClear::GetActEndTime() const {
    if (result == GameClearResult::perfect) return ActLength(tweensForPerfect);
    if (starNum < 1 || static_cast<std::size_t>(starNum) > tweensForStar.size()) return 0.0f;
    return ActLength(tweensForStar[static_cast<std::size_t>(starNum - 1)]);
}

void PanelClear::SkipAct() {
    for (const auto& p : starParticles) Show(p, false);
    for (const auto& list : tweensForStar)
        for (const auto& h : list) Skip(h.Get());
    if (ui::ProgressBar* after = starGaugeAfter.Get()) {
        ui::ValueTweens::Stop(after->node(), kStarGaugeTween);
        after->SetValue(static_cast<float>(UserStorage::StarForReward()) / kStarTarget);
    }
    for (const auto& h : tweensForPerfect) Skip(h.Get());
    soundForPerfect.Stop();
    if (result == GameClearResult::perfect) soundForPerfect.PlayNow();
    if (ui::TweenPosition* t = tweenDailyPuzzle.Get(); t && t->Enabled()) Skip(t);
}

bool PanelClear::IsNextLocked() {
    if (!TablePuzzle::IsExistInstance()) return false;
    TablePuzzle* table = TablePuzzle::instance();
    const ModeType mode = GlobalData::CurStageType();
    if (GlobalData::CurStageID() != table->GetEndStageID(mode)) return false;
    return !GameModeControl::IsLevelMode(mode) || Korvo::ToInt(mode) >= Korvo::EnumUtil::GetLevelCount() - 1;
}

bool PanelClear::IsButtonsDisabled() {
    ui::Button* b = btnStages.Get();
    return b && !b->Interactable();
}

void PanelClear::SetButtonsActive(bool enabled) {
    PanelClearBase::SetButtonsActive(enabled);
    Show(btnStages, enabled);
    Show(stageButtonDesc, enabled);
    Show(btnReplay, enabled);
    Show(replaytButtonDesc, enabled);
}

void PanelClear::StopAllSound() {
    PanelClearBase::StopAllSound();
    for (const ClearSound& s : soundsForStar) s.Stop();
    soundForPerfect.Stop();
}

void PanelClear::RefreshStarGauge() {
    const std::int32_t s = UserStorage::StarForReward();
    if (ui::Label* l = lblStarGauge.Get()) l->SetText(platform::Format("{0} / {1}", s, Korvo::Constants::STAR_FOR_COIN_REWARD));
    if (ui::ProgressBar* b = starGaugeBefore.Get()) b->SetValue(static_cast<float>(s) / kStarTarget);
    if (ui::ProgressBar* b = starGaugeAfter.Get()) {
        ui::ValueTweens::Stop(b->node(), kStarGaugeTween);
        b->SetValue(static_cast<float>(s) / kStarTarget);
    }
}

void PanelClear::OnGameEvent(GameEventType e, const EventParam& param) {
    PanelClearBase::OnGameEvent(e, param);
    switch (e) {
        case GameEventType::ChangePerfectNumInTime:
        case GameEventType::ChangeBankCloseDate: ClearPopupServices::Current()->SetBankButton(btnBank.Get()); break;
        // The wheel takes its stars in its on-close action: after ClosePanel when it closes
        // at once, only before CloseEndPanel when it closes with its tween. Both refresh.
        case GameEventType::ClosePanel:
        case GameEventType::CloseEndPanel:
            if (param.HasValue() && param.As<PopupType>() == PopupType::starReward) RefreshStarGauge();
            break;
        default: break;
    }
}

void PanelClear::OnClick_Stages() {
    if (IsButtonsDisabled()) return;
    const std::function<void()> action = onClickStages;
    CloseSelf();
    if (action) action();
}

void PanelClear::OnClick_Replay() {
    if (IsButtonsDisabled()) return;
    const std::function<void()> action = onClickReplay;
    CloseSelf();
    if (action) action();
}

void StageClearPanelSeam::Set(const Info& info) {
    auto* panel = dynamic_cast<PanelClear*>(ScreensGameManager::Current()->GetOpeningPopup(PopupType::clear));
    if (!panel) return;
    panel->Set(info.totalMove, info.starNum, info.addedStarNum, info.result, info.hideBtnDaily, info.onOpeningActEnd,
               info.onClickStages, info.onClickNext, info.onClickReplay);
}

namespace {
constexpr const char* kClearLayout = "popup_clear";
}

PopupBase* BuildPanelClear(Node* parent, const PopupCatalogEntry& /*entry*/, platform::layout::LayoutLibrary& layouts) {
    platform::layout::LayoutInstance l = layouts.Instantiate(kClearLayout, parent);
    auto* p = l.Root()->AddComponent<PanelClear>();
    BindClearBaseControls(*p, l);
    for (int i = 0; i < 3; ++i) {
        const std::string star = "Frame/Stars/Star" + std::to_string(i);
        p->stars.emplace_back(l.Get<Node>(star));
        p->starParticles.emplace_back(l.Get<Node>(star + "/Sparkle"));
        // Each star's sound comes with its pop-in.
        const ui::UiTween* pop = l.Get<Node>(star)->GetComponentInChildren<ui::UiTween>(true);
        p->soundsForStar.push_back({"SFX_Star", 1.0f, pop ? pop->Delay() : 0.0f});
    }
    p->perfectMark = l.Get<Node>("Frame/PerfectMark");
    {
        const ui::UiTween* pop = l.Get<Node>("Frame/PerfectMark")->GetComponentInChildren<ui::UiTween>(true);
        p->soundForPerfect = {"SFX_Perfect", 1.0f, pop ? pop->Delay() : 0.0f};
    }
    p->btnStages = l.Get<ui::Button>("Frame/Buttons/BtnStages");
    p->stageButtonDesc = l.Get<Node>("Frame/Buttons/StagesDesc");
    p->btnReplay = l.Get<ui::Button>("Frame/Buttons/BtnReplay");
    p->replaytButtonDesc = l.Get<Node>("Frame/Buttons/ReplayDesc");
    p->btnDailyPuzzle = BindDailyPuzzleButton(l, "Frame/BtnDailyPuzzle");
    p->tweenDailyPuzzle = l.Get<ui::TweenPosition>("Frame/BtnDailyPuzzle");
    p->starGaugeBefore = l.Get<ui::ProgressBar>("Frame/StarGauge/Before");
    p->starGaugeAfter = l.Get<ui::ProgressBar>("Frame/StarGauge/After");
    p->lblStarGauge = l.Get<ui::Label>("Frame/StarGauge/LblStarGauge");
    p->btnBank = l.Get<Node>("Frame/BtnBank");
    l.Root()->SetActive(false);
    return p;
}

void RegisterPanelClear() {
    PopupBuilders::Register(PopupType::clear, [](Node* parent, const PopupCatalogEntry& entry) {
        return BuildPanelClear(parent, entry, platform::layout::LayoutLibrary::Packaged());
    });
}
