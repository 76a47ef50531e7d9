/*
 * Counts the stage starts heard on the event bus and, once there are enough, brings in one
 * randomly picked video offer after a random wait. CreatePuzzle drives the count, the cancelling
 * and the scheduling; the wait runs as the routine held in doRoutine, and its end shows an Item
 * and sets the count back to zero. A click posts CLICK_AD, plays the rewarded video and, in the
 * video's callback, opens the reward popup with the rolled amount. The items have to be bound
 * before Init, since Init hooks the clicks on the buttons it finds there.
 */
#include "rewards/ingame_reward_ad_button.h"

#include <string>

#include "foundation/delegate.h"
#include "foundation/eventbus/event_bus.h"
#include "foundation/math_util.h"
#include "platform/engine/node.h"
#include "platform/ui/ui_tween.h"
#include "play/global_data.h"
#include "rewards/offer_seams.h"
#include "rewards/panel_hint_stage_reward.h"
#include "screens/popup_seams.h"
#include "screens/reward_ad_button.h"
#include "screens/screens_seams.h"
#include "shared/enum_names.h"
#include "storage/store_transaction.h"

using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::PopupType;
using Korvo::PuzzleRewardType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

namespace {
using GameEventDelegate = Korvo::Delegate<GameEventType>;
}

// --- Item ---

void InGameRewardAdButton::Item::Show() {
    RewardAdButton* b = btn.Get();
    if (!b) return;
    b->SetRewardType(PuzzleRewardType::Random);
    b->node()->SetActive(true);
    ShowCharacter();
    PlayTween();
}

void InGameRewardAdButton::Item::Hide() {
    if (RewardAdButton* b = btn.Get()) b->node()->SetActive(false);
    // The slide is switched off as well, so it stops moving an item that is hidden; PlayTween
    // switches it on again.
    if (platform::ui::TweenPosition* t = tweenPos.Get()) t->SetEnabled(false);
}

void InGameRewardAdButton::Item::ShowCharacter() {
    // Every character goes off first, so the one picked below is the only one showing, whatever an
    // earlier offer left on.
    for (auto& c : characters)
        if (platform::Node* n = c.Get()) n->SetActive(false);
    if (characters.empty()) return;
    // The upper bound is excluded: three characters give 0, 1 or 2.
    const std::int32_t pick = Korvo::MathUtil::GetRandom(0, static_cast<std::int32_t>(characters.size()));
    if (platform::Node* n = characters[static_cast<std::size_t>(pick)].Get()) n->SetActive(true);
}

void InGameRewardAdButton::Item::PlayTween() {
    platform::ui::TweenPosition* t = tweenPos.Get();
    if (!t) return;
    // Put at the start by hand before the tween runs, so the item does not appear for a moment
    // where the last slide ended.
    t->node()->SetLocalPosition(t->from);
    t->SetEnabled(true);
    t->ResetToBeginning();
    t->PlayForward();
}

// --- InGameRewardAdButton ---

void InGameRewardAdButton::Init() {
    for (Item& item : items)
        if (RewardAdButton* b = item.btn.Get())
            b->Init(PuzzleRewardType::Random, [this](PuzzleRewardType t) { OnClick_AD(t); });
    AllHideButton();
}

void InGameRewardAdButton::OnEnable() {
    // The flag pairs this with OnDisable, so there is one subscription at a time. Stages started
    // while the component is disabled are not counted.
    if (subscribed_) return;
    EventBus::Subscribe<GameEventType>(GameEventDelegate(this, &InGameRewardAdButton::OnGameEvent));
    subscribed_ = true;
}

void InGameRewardAdButton::OnDisable() {
    if (!subscribed_) return;
    EventBus::Unsubscribe<GameEventType>(GameEventDelegate(this, &InGameRewardAdButton::OnGameEvent));
    subscribed_ = false;
}

void InGameRewardAdButton::OnGameEvent(GameEventType e) {
    if (e == GameEventType::ClearLevel) {
        AllHideButton();
        StopTimer();
    } else if (e == GameEventType::CreatePuzzle) {
        // The count goes up before CanShow reads it: the first counted start gives 1 and shows
        // nothing, the second gives 2 and schedules. If that wait is cancelled, the next start
        // gives 3 and schedules anew.
        if (GlobalData::CurStageType() == ModeType::daily || IsNoFirstStageOfBeginner()) ++stagePlayCount;
        AllHideButton();
        StopTimer();
        if (CanShow()) ShowRewardButton();
    }
}

bool InGameRewardAdButton::IsNoFirstStageOfBeginner() const {
    if (GlobalData::CurStageType() != ModeType::beginner) return true;
    return GlobalData::CurStageID() != OfferServices::Current()->GetStartStageId(ModeType::beginner);
}

std::int32_t InGameRewardAdButton::GetShowTiming() const {
    // The random upper bound is excluded, hence the + 1: 20 and 41 give 20 to 40.
    return Korvo::MathUtil::GetRandom(SHOW_TIMING_MIN, SHOW_TIMING_MAX + 1);
}

void InGameRewardAdButton::ShowRewardButton() {
    StopTimer();
    doRoutine = StartRoutine(DoAfterDelay(GetShowTiming()), "ShowRewardButton");
}

platform::Routine InGameRewardAdButton::DoAfterDelay(std::int32_t delay) {
    co_await platform::WaitForSeconds(static_cast<float>(delay));
    // Leaving here keeps stagePlayCount, as no offer was shown.
    if (items.empty()) co_return;
    const std::int32_t pick = Korvo::MathUtil::GetRandom(0, static_cast<std::int32_t>(items.size()));
    items[static_cast<std::size_t>(pick)].Show();
    // Zeroed only once the offer shows, not when it is scheduled, so a cancelled wait does not
    // lose the count.
    stagePlayCount = 0;
}

void InGameRewardAdButton::StopTimer() {
    doRoutine.Stop();
    doRoutine.Reset();
}

void InGameRewardAdButton::AllHideButton() {
    for (Item& item : items) item.Hide();
}

void InGameRewardAdButton::OnClick_AD(PuzzleRewardType rewardType) {
    const std::string place = "ingame_" + Korvo::EnumToString(rewardType);
    EventBus::Dispatch(GameEventType::CLICK_AD, EventParam(place));
    auto services = PopupServices::Current();
    services->RegistAdsCallbacks(false);
    // A handle instead of this: the component may be gone when the video ends. The reward is still
    // paid then; only the hiding is skipped.
    platform::Handle<InGameRewardAdButton> self(this);
    services->ShowRewardVideo([self, rewardType, place] {
        EventBus::Dispatch(GameEventType::AD_END, EventParam(place));
        if (InGameRewardAdButton* offer = self.Get()) offer->AllHideButton();
        PopupBase* p = ScreensGameManager::Current()->OpenPopup(PopupType::hintStageReward);
        // A null popup or one of another type gives null here, and nothing is drawn or paid.
        auto* reward = dynamic_cast<PanelHintStageReward*>(p);
        if (!reward) return;
        // The draw may mark the first coin video's fixed reward given: it lands with the credit.
        StoreTransaction claim;
        reward->Set(rewardType, OfferServices::Current()->GetRewardNumRandomly(rewardType),
                    PanelHintStageReward::Mode::Bonus);
    });
}

InGameRewardAdButton* BindInGameRewardAdButton(platform::Node* node) {
    if (!node) return nullptr;
    auto* offer = node->GetComponent<InGameRewardAdButton>();
    if (!offer) offer = node->AddComponent<InGameRewardAdButton>();
    // Binding the same node again rebuilds the list instead of doubling it.
    offer->items.clear();
    for (int i = 0;; ++i) {
        platform::Node* itemNode = node->FindChild("Item" + std::to_string(i));
        // The first missing number ends the search: with Item0, Item1 and Item3 only two items are
        // bound.
        if (!itemNode) break;
        InGameRewardAdButton::Item item;
        item.tweenPos = itemNode->GetComponent<platform::ui::TweenPosition>();
        item.btn = BindRewardAdButton(itemNode);
        if (platform::Node* chars = itemNode->FindChild("Characters"))
            for (platform::Node* c : chars->Children()) item.characters.emplace_back(c);
        offer->items.push_back(std::move(item));
    }
    return offer;
}
