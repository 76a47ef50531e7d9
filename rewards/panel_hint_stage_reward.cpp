#include "rewards/panel_hint_stage_reward.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/audio/audio.h"
#include "platform/engine/clip_animation.h"
#include "platform/engine/engine_time.h"
#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_tween.h"
#include "play/number_plus_actor.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/screens_seams.h"
#include "storage/user_storage.h"

using Korvo::PopupType;
using Korvo::PuzzleRewardType;
using platform::Node;
namespace ui = platform::ui;

namespace {


bool Paid(PuzzleRewardType type) { return type == PuzzleRewardType::Hint || type == PuzzleRewardType::Coin; }

// The stored balance of the rewarded item; 0 for a type that is not paid.
std::int32_t Balance(PuzzleRewardType type) {
    if (type == PuzzleRewardType::Coin) return UserStorage::Coin();
    if (type == PuzzleRewardType::Hint) return UserStorage::Hint();
    return 0;
}

void SetActive(const platform::Handle<Node>& h, bool on) {
    if (Node* n = h.Get()) n->SetActive(on);
}

// Shows entry `index` of a list by an enumeration and hides the others (nothing for an index
// the list does not have).
void ShowOnly(const std::vector<platform::Handle<Node>>& list, std::int32_t index) {
    for (std::size_t i = 0; i < list.size(); ++i)
        SetActive(list[i], index >= 0 && static_cast<std::size_t>(index) == i);
}

}  // namespace

// --- icons -------------------------------------------------------------------------------------

void PanelHintStageReward::Reward::Play(PuzzleRewardType type) {
    SetActive(hint, type == PuzzleRewardType::Hint);
    SetActive(coin, type == PuzzleRewardType::Coin);
    ui::TweenPosition* start = tweenStart.Get();
    ui::TweenScale* startScale = tweenStartScale.Get();
    for (ui::UiTween* t : {static_cast<ui::UiTween*>(start), static_cast<ui::UiTween*>(startScale),
                           static_cast<ui::UiTween*>(tweenEnd.Get()), static_cast<ui::UiTween*>(tweenEndScale.Get())}) {
        if (!t) continue;
        t->ResetToBeginning();
        t->PlayForward();
    }
    // Resetting the end tweens put their own start in place; the icon starts in the box, unseen.
    if (Node* n = root.Get()) {
        if (start) n->SetLocalPosition(start->from);
        if (startScale) n->SetLocalScale(startScale->from);
    }
}

float PanelHintStageReward::Reward::GetTweenEndingTime() const {
    const ui::TweenPosition* end = tweenEnd.Get();
    return end ? end->Delay() + end->Duration() : 0.0f;
}

PanelHintStageReward::IconSplit PanelHintStageReward::SplitReward(std::int32_t amount, std::size_t iconNodes) {
    IconSplit split;
    if (amount <= 0 || iconNodes == 0) return split;  // no icons, and no 0 / 0
    split.icons = static_cast<std::size_t>(amount) < iconNodes ? amount : static_cast<std::int32_t>(iconNodes);
    split.perIcon = static_cast<std::int32_t>((static_cast<std::int64_t>(amount) + split.icons - 1) / split.icons);
    return split;
}

// --- popup -------------------------------------------------------------------------------------

void PanelHintStageReward::Init(PopupType type) {
    PopupBase::Init(type);
    rewards.clear();
    const Node* target = rewardEndTarget.Get();
    const platform::Vector3 end = target ? target->LocalPosition() : platform::Vector3{};
    for (const auto& h : rewardList) {
        Node* n = h.Get();
        if (!n) continue;
        Reward r;
        r.root = n;
        r.hint = n->FindChild("Hint");
        r.coin = n->FindChild("Coin");
        SetActive(r.hint, false);
        SetActive(r.coin, false);
        // The layout gives each icon two position tweens (out of the box, into the counter)
        // with their timing; the places and the scale tweens follow from the scene.
        std::vector<ui::TweenPosition*> moves = n->GetComponents<ui::TweenPosition>();
        while (moves.size() < 2) moves.push_back(n->AddComponent<ui::TweenPosition>());
        std::vector<ui::TweenScale*> scales = n->GetComponents<ui::TweenScale>();
        while (scales.size() < 2) scales.push_back(n->AddComponent<ui::TweenScale>());
        ui::TweenPosition* start = moves[0];
        ui::TweenPosition* fly = moves[1];
        start->from = platform::Vector3{};
        start->to = n->LocalPosition();
        scales[0]->from = platform::Vector3{0.0f, 0.0f, 0.0f};
        scales[0]->to = platform::Vector3::One();
        scales[0]->duration = start->duration;
        scales[0]->delay = start->delay;
        scales[0]->ease = start->ease;
        fly->from = start->to;
        fly->to = end;
        fly->delay = start->delay + start->duration;
        scales[1]->from = platform::Vector3::One();
        scales[1]->to = platform::Vector3{0.0f, 0.0f, 0.0f};
        scales[1]->duration = fly->duration;
        scales[1]->delay = fly->delay;
        scales[1]->ease = fly->ease;
        for (ui::UiTween* t : {static_cast<ui::UiTween*>(start), static_cast<ui::UiTween*>(fly),
                               static_cast<ui::UiTween*>(scales[0]), static_cast<ui::UiTween*>(scales[1])})
            t->style = ui::TweenStyle::Once;
        r.tweenStart = start;
        r.tweenEnd = fly;
        r.tweenStartScale = scales[0];
        r.tweenEndScale = scales[1];
        scales[1]->SetOnFinished([this] { OnRewardActEnd(); }, this);
        n->SetActive(false);
        rewards.push_back(r);
    }
}

void PanelHintStageReward::Open(std::function<void()> finishAction, std::function<void()> closeAction) {
    StopAct();
    opened_ = false;
    // Until Set says otherwise: nothing to show (an opening without tweens ends inside
    // PopupBase::Open, before the payer's Set).
    rewardNum = 0;
    rewardType = PuzzleRewardType::Random;
    // The first step before the base opens: without opening tweens the act starts inside it.
    ShowActStep(ActStep::Step_0, false);
    PopupBase::Open(std::move(finishAction), std::move(closeAction));
}

void PanelHintStageReward::OnFinishOpening() {
    PopupBase::OnFinishOpening();
    // The opener's action may have closed the popup again.
    if (!node() || !node()->ActiveInHierarchy()) return;
    opened_ = true;
    StartAct();
}

void PanelHintStageReward::StartAct() {
    if (!actSteps.empty())
        if (platform::ClipAnimation* a = actSteps[0].Get()) a->Play();
    remainHintNumForAct = rewardNum;
    const IconSplit split = SplitReward(rewardNum, rewards.size());
    hintNumPerReward = split.perIcon;
    iconCount_ = split.icons;
    landed_ = 0;
    actRunning_ = true;
    SetClosingTimer(split.icons);
    ShowActStep(ActStep::Step_1, true);
    actRoutine.Stop();
    StopRoutine("CollectSound");
    actRoutine = StartRoutine(PlayRewardAct_Routine(split.icons), "PlayRewardAct_Routine");
}

void PanelHintStageReward::StopAct() {
    actRunning_ = false;
    actRoutine.Stop();
    actRoutine = {};
    closingTimer_.Stop();
    closingTimer_ = {};
    StopRoutine("CollectSound");
    if (NumberPlusActor* counter = hintNumActor.Get()) counter->Stop();
    // Icons caught in flight would show, still, at the next opening.
    for (const Reward& r : rewards) SetActive(r.root, false);
}

void PanelHintStageReward::OnDisable() {
    // Closing ends the act at once, before the payer's on-close action runs: that action may
    // open this popup again for the next reward.
    StopAct();
    opened_ = false;
    PopupBase::OnDisable();
}

void PanelHintStageReward::ShowActStep(ActStep step, bool play) {
    const auto index = static_cast<std::size_t>(step);
    for (std::size_t i = 0; i < actSteps.size(); ++i) {
        platform::ClipAnimation* a = actSteps[i].Get();
        if (!a) continue;
        a->node()->SetActive(i == index);
        if (i != index) continue;
        if (play) {
            a->Play();
        } else {
            a->Stop();
        }
    }
}

void PanelHintStageReward::SetClosingTimer(std::int32_t count) {
    const float flight = rewards.empty() ? 0.0f : rewards.front().GetTweenEndingTime();
    const float after = TWEEN_DELAY * static_cast<float>(count) + flight + kCloseDelay;
    closingTimer_.Stop();
    closingTimer_ = StartRoutine(ClosingTimer_Routine(after), "ClosingTimer");
}

// Waits run on real time, as the icons' tweens do, so the timer and the flights keep together
// under any time scale. A long stalled frame holds the icon routine back (each of its waits
// ends at a frame) while this timer's wait does not; then the timer waits on for the icons
// still in flight, at most kLandingWaitLimit, and closes kCloseDelay after the last landing.
platform::Routine PanelHintStageReward::ClosingTimer_Routine(float after) {
    co_await platform::WaitForRealSeconds(after);
    if (landed_ < iconCount_) {
        const double giveUp = platform::Time::RealtimeSinceStartup() + kLandingWaitLimit;
        co_await platform::WaitUntil(
            [this, giveUp] { return landed_ >= iconCount_ || platform::Time::RealtimeSinceStartup() >= giveUp; });
        co_await platform::WaitForRealSeconds(kCloseDelay);
    }
    actRunning_ = false;
    // Closing stops this routine and may open the popup again; nothing here runs after it.
    ScreensGameManager::Current()->ClosePopupWithoutTween(popupType);
}

platform::Routine PanelHintStageReward::CollectSound_Routine(float after) {
    co_await platform::WaitForRealSeconds(after);
    platform::Audio::PlaySound("SFX_UI_HintCollect");
}

platform::Routine PanelHintStageReward::PlayRewardAct_Routine(std::int32_t count) {
    for (const Reward& r : rewards) SetActive(r.root, false);
    for (std::int32_t i = 0; i < count && static_cast<std::size_t>(i) < rewards.size(); ++i) {
        co_await platform::WaitForRealSeconds(TWEEN_DELAY);
        Reward& r = rewards[static_cast<std::size_t>(i)];
        SetActive(r.root, true);
        r.Play(rewardType);
        platform::Audio::PlaySound("SFX_UI_HintAppear");
        StartRoutine(CollectSound_Routine(r.GetTweenEndingTime() - kCollectSoundLead), "CollectSound");
    }
    actRoutine = {};
}

void PanelHintStageReward::OnRewardActEnd() {
    ++landed_;
    const std::int32_t add = std::min(remainHintNumForAct, hintNumPerReward);
    if (NumberPlusActor* counter = hintNumActor.Get()) counter->Plus(static_cast<float>(add), kCountSeconds, [] {});
    remainHintNumForAct -= add;
}

// --- filling -----------------------------------------------------------------------------------

void PanelHintStageReward::Fill(PuzzleRewardType type, std::int32_t value, Mode mode, GiftBoxType box,
                                std::int32_t counterStart) {
    rewardNum = value > 0 ? value : 0;
    rewardType = type;
    if (ui::Label* l = lblRewardCount.Get()) l->SetText("+" + std::to_string(rewardNum));
    if (!closedBoxes.empty()) {
        ShowOnly(closedBoxes, static_cast<std::int32_t>(box));
        ShowOnly(openedBoxes, static_cast<std::int32_t>(box));
    }
    if (NumberPlusActor* counter = hintNumActor.Get()) {
        counter->Stop();
        counter->Init(static_cast<float>(counterStart));
    }
    SetActive(rewardHint, type == PuzzleRewardType::Hint);
    SetActive(receiveBtnMarkHint, type == PuzzleRewardType::Hint);
    SetActive(rewardCoin, type == PuzzleRewardType::Coin);
    SetActive(receiveBtnMarkCoin, type == PuzzleRewardType::Coin);
    ShowOnly(modes, static_cast<std::int32_t>(mode));
    // An opening that ended before the payer's Set (one without tweens) starts over with it.
    if (opened_) StartAct();
}

void PanelHintStageReward::Set(PuzzleRewardType type, std::int32_t value, Mode mode, GiftBoxType box) {
    // The counter shows the balance before the credit and counts up to it during the act.
    const std::int32_t before = Balance(type);
    Fill(type, value, mode, box, before);
    if (rewardNum <= 0) return;
    // Credited now, not at the close: the popup may never close (the game quits while it shows).
    UserStorage::AddReward(type, rewardNum);
}

void PanelHintStageReward::ShowCredited(PuzzleRewardType type, std::int32_t value, Mode mode, GiftBoxType box) {
    const std::int32_t shown = value > 0 ? value : 0;
    const std::int32_t balance = Balance(type);
    const std::int32_t before = Paid(type) && balance > shown ? balance - shown : 0;
    Fill(type, value, mode, box, before);
}

void PanelHintStageReward::ShowCreditedDailyReward(PuzzleRewardType type, std::int32_t value, DailyClearType step) {
    ShowCredited(type, value, Mode::Bonus, static_cast<GiftBoxType>(static_cast<std::int32_t>(step)));
}

// --- seams and building ------------------------------------------------------------------------

namespace {

PanelHintStageReward* OpenRewardPanel() {
    return dynamic_cast<PanelHintStageReward*>(
        ScreensGameManager::Current()->GetOpeningPopup(PopupType::hintStageReward));
}

}  // namespace

void HintStageRewardStageSeam::Set(PuzzleRewardType type, std::int32_t value, Mode) {
    if (PanelHintStageReward* panel = OpenRewardPanel()) panel->Set(type, value);
}

void HintStageRewardStageSeam::ShowCredited(PuzzleRewardType type, std::int32_t value, Mode) {
    if (PanelHintStageReward* panel = OpenRewardPanel()) panel->ShowCredited(type, value);
}

PanelHintStageReward::DailyClearType HintStageRewardDailySeam::StepOf(std::int32_t puzzleNumber) {
    using Step = PanelHintStageReward::DailyClearType;
    if (puzzleNumber <= 1) return Step::Step1;
    if (puzzleNumber == 2) return Step::Step2;
    return Step::AllClear;
}

void HintStageRewardDailySeam::ShowCreditedDailyReward(PuzzleRewardType type, std::int32_t value,
                                                       std::int32_t puzzleNumber) {
    if (PanelHintStageReward* panel = OpenRewardPanel()) panel->ShowCreditedDailyReward(type, value, StepOf(puzzleNumber));
}

PopupBase* BuildPanelHintStageReward(Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_hint_stage_reward", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelHintStageReward>();
    Node* counter = layout.Get<Node>("Frame/Counter");
    auto* actor = counter->AddComponent<NumberPlusActor>();
    actor->lblNumber = layout.Get<ui::Label>("Frame/Counter/LblNumber");
    popup->hintNumActor = actor;
    popup->receiveBtnMarkHint = layout.Get<Node>("Frame/Counter/MarkHint");
    popup->receiveBtnMarkCoin = layout.Get<Node>("Frame/Counter/MarkCoin");
    popup->actSteps = {layout.Get<platform::ClipAnimation>("Frame/Step0"),
                       layout.Get<platform::ClipAnimation>("Frame/Step1")};
    popup->lblRewardCount = layout.Get<ui::Label>("Frame/LblRewardCount");
    popup->modes = {layout.Get<Node>("Frame/Modes/Bonus")};
    popup->rewardHint = layout.Get<Node>("Frame/Step1/RewardHint");
    popup->rewardCoin = layout.Get<Node>("Frame/Step1/RewardCoin");
    static const char* const kBoxes[] = {"Normal", "Bronze", "Silver", "Gold", "Star"};
    for (const char* box : kBoxes) {
        popup->closedBoxes.emplace_back(layout.Get<Node>(std::string("Frame/Step0/Boxes/") + box));
        popup->openedBoxes.emplace_back(layout.Get<Node>(std::string("Frame/Step1/Boxes/") + box));
    }
    // The icons and the counter's place share the node "Icons", so the flights are in its space.
    popup->rewardEndTarget = layout.Get<Node>("Frame/Icons/EndTarget");
    for (Node* icon : layout.Get<Node>("Frame/Icons")->Children())
        if (icon->Name().rfind("Reward", 0) == 0) popup->rewardList.emplace_back(icon);
    return popup;
}

void RegisterHintStageRewardPopup() {
    PopupBuilders::Register(PopupType::hintStageReward, &BuildPanelHintStageReward);
    PopupBuilders::Register(PopupType::attendanceReward, &BuildPanelHintStageReward);
}
