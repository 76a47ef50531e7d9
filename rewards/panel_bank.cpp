/*
 * Drives the bank popup and the button that opens it. Open takes one of two courses by
 * Bank::IsFull: a full bank runs FillGauge, which ends by showing the claim button, while a bank
 * still filling shows its gauge and runs Countdown. A claim goes through OnClick_Reward and then,
 * when the reward popup has closed, OnEnd_Reward, which offers one video and brings back the close
 * button. Close either ends at once or flies the popup to the BankButton; both ways finish in
 * EndOfClose.
 */
#include "rewards/panel_bank.h"

#include <algorithm>
#include <string>

#include "foundation/eventbus/event_bus.h"
#include "platform/engine/engine_time.h"
#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "platform/ui/progress_bar.h"
#include "rewards/bank_opener.h"
#include "rewards/panel_hint_stage_reward.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/popup_seams.h"
#include "screens/reward_ad_button.h"
#include "screens/screens_seams.h"
#include "shared/constants.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::PopupType;
using Korvo::PuzzleRewardType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
namespace ui = platform::ui;

namespace {

constexpr std::int32_t kTarget = Korvo::Constants::PERFECT_COUNT_FOR_REWARD;
constexpr const char* kPlace = "bank";
// Counted in perfects per frame, not as a share of the bar: the last perfect takes about 100
// frames to fill.
constexpr float kGaugeStep = 0.01f;
constexpr float kClaimDelay = 0.1f;

void Show(platform::Node* n, bool on) {
    if (n) n->SetActive(on);
}
// For component handles: switches the node the component sits on.
template <class C>
void Show(const platform::Handle<C>& h, bool on) {
    if (C* c = h.Get()) c->node()->SetActive(on);
}
// A node handle would fit the template too; this plain overload is preferred for it and switches
// the node itself.
void Show(const platform::Handle<platform::Node>& h, bool on) { Show(h.Get(), on); }
// An empty handle counts as hidden, so a missing button can neither be claimed nor allow closing.
template <class C>
bool Shown(const platform::Handle<C>& h) {
    const C* c = h.Get();
    return c && c->node()->ActiveSelf();
}

std::string StateText(std::int32_t count) { return platform::Format("({0} / {1})", count, kTarget); }
// The cast comes before the division, as whole numbers would give 0 until the target is reached.
// Counts above the target stay at 1.
float GaugeValue(std::int32_t count) { return std::clamp(static_cast<float>(count) / kTarget, 0.0f, 1.0f); }

}  // namespace

// ---- PanelBank -----------------------------------------------------------------------------

void PanelBank::Init(PopupType type) {
    PopupBase::Init(type);
    // The resting place, noted before a flight can move the node; EndOfClose puts it back there.
    posOrigin = node()->LocalPosition();
    if (ui::Button* b = btnClose.Get()) b->SetOnClick([this] { OnClick_Close(); }, this);
    if (ui::Button* b = btnReward.Get()) b->SetOnClick([this] { OnClick_Reward(); }, this);
    if (RewardAdButton* ad = btnAdReward.Get()) ad->Init(PuzzleRewardType::Coin, [this](PuzzleRewardType) { OnClick_AD(); });
    // Init may run again without a second subscription, which would handle each event twice.
    if (!subscribed_) {
        EventBus::Subscribe<GameEventType>({this, &PanelBank::OnGameEvent});
        subscribed_ = true;
    }
}

void PanelBank::OnDestroy() {
    // The bus must not keep calling a destroyed panel.
    if (subscribed_) EventBus::Unsubscribe<GameEventType>({this, &PanelBank::OnGameEvent});
    subscribed_ = false;
}

void PanelBank::Open(std::function<void()> onFinishOpening, std::function<void()> onClose) {
    PopupBase::Open(std::move(onFinishOpening), std::move(onClose));
    // Set at each opening, so a noAct chosen for an earlier close does not carry over.
    closeMode = CloseMode::act;
    // An offer left over from the last claim ends here; only OnEnd_Reward makes a new one.
    adOffered_ = false;
    if (ui::Label* l = lblRewardCondition.Get())
        l->SetLocalizedText([] { return ui::Localization::Format("VK_UI_0172", kTarget); });
    if (btnAdReward.Get()) btnAdReward->node()->SetActive(false);
    Show(rewardActBG, false);
    Show(backDrop, true);
    // Both are stopped because the course may differ from the last opening; only one of them
    // starts below.
    remainTimer.Stop();
    fill_.Stop();
    if (Bank::IsFull()) {
        // The claim: it stays pending (the title shows it at the next launch) until it is made.
        UserStorage::SetBankRewardToReceive(true);
        // With the close button hidden CanClose is false, so a full bank holds the popup open
        // until OnEnd_Reward shows the button again.
        Show(btnClose, false);
        Show(remainTimeRoot, false);
        Show(btnReward, false);
        Show(rewardBtnOff, true);
        fill_ = StartRoutine(FillGauge(), "BankGaugeFill");
        return;
    }
    Show(btnReward, false);
    Show(rewardBtnOff, true);
    SetGauge();
    Show(btnClose, true);
    Show(remainTimeRoot, true);
    remainTimer = StartRoutine(Countdown(), "BankCountdown");
}

void PanelBank::SetGauge() {
    const std::int32_t count = UserStorage::PerfectNumInTime();
    const float value = GaugeValue(count);
    // Capped for the text only: two perfects above the target still read as target / target.
    if (ui::Label* l = lblConditionState.Get()) l->SetText(StateText(std::min(count, kTarget)));
    if (ui::ProgressBar* b = conditionBar.Get()) {
        b->SetValue(value);
        b->SetForegroundColor(value >= 1.0f ? GAUGE_COLOR_FULL : GAUGE_COLOR_NORMAL);
    }
}

platform::Routine PanelBank::FillGauge() {
    // Starts one below the target whatever the stored count, so only the last perfect is seen
    // filling.
    float v = static_cast<float>(kTarget - 1);
    if (ui::ProgressBar* b = conditionBar.Get()) b->SetForegroundColor(GAUGE_COLOR_NORMAL);
    for (;;) {
        // The sum of small float steps can pass the target slightly; the cap keeps the bar at 1
        // and ends the loop below.
        const float value = std::min(v / kTarget, 1.0f);
        // The cast drops the fraction, so the text stays at the target less one until the bar is
        // full.
        if (ui::Label* l = lblConditionState.Get()) l->SetText(StateText(static_cast<std::int32_t>(v)));
        if (ui::ProgressBar* b = conditionBar.Get()) b->SetValue(value);
        if (value >= 1.0f) break;
        v += kGaugeStep;
        co_await platform::NextFrame();
    }
    // Replaces the played values with the stored count and gives the bar its full colour.
    SetGauge();
    co_await platform::WaitForSeconds(kClaimDelay);
    // The claim button appears only now, and OnClick_Reward refuses while it is hidden, so the
    // claim cannot come before the gauge has filled.
    Show(btnReward, true);
    Show(rewardBtnOff, false);
    Show(rewardActBG, true);
}

platform::Routine PanelBank::Countdown() {
    // Has no end of its own; Close and the next Open stop it through remainTimer. Updating before
    // the wait fills the label at once.
    for (;;) {
        UpdateRemainTime();
        co_await platform::WaitForSeconds(COUNTDOWN_SECONDS);
    }
}

void PanelBank::UpdateRemainTime() {
    std::int32_t s = Bank::RemainSeconds();
    // Below zero the time has run out: the record starts over, the gauge is redrawn from it and
    // the time is read again. Zero itself is still shown as remaining time.
    if (s < 0) {
        Bank::ResetRecord();
        SetGauge();
        s = Bank::RemainSeconds();
    }
    if (ui::Label* l = lblRemainTime.Get()) l->SetText(Bank::RemainTimeText(s));
}

void PanelBank::OnClick_Reward() {
    // Once per claim: the button hides at once, and the bank pays only while it is full.
    if (!Shown(btnReward) || !Bank::IsFull()) return;
    // Opened before Claim, so a refused popup leaves the bank untouched. OnEnd_Reward runs once
    // this popup has closed.
    auto* reward = ScreensGameManager::Current()->OpenPopupAs<PanelHintStageReward>(PopupType::hintStageReward,
                                                                                   [this] { OnEnd_Reward(); });
    if (!reward) return;  // another reward shows: the claim stays to be made
    Show(btnReward, false);
    Show(rewardActBG, false);
    // Claim does the paying and the popup only shows the amount, so nothing shows if Claim
    // refuses.
    if (Bank::Claim()) reward->ShowCredited(PuzzleRewardType::Coin, Bank::REWARD_COUNT);
}

void PanelBank::OnEnd_Reward() {
    Show(btnReward, false);
    Show(rewardBtnOff, false);
    if (btnAdReward.Get()) btnAdReward->node()->SetActive(true);
    // The permission for the video; OnClick_AD and its callback check this flag, not the button's
    // visibility.
    adOffered_ = true;
    // From here on the popup can be left, whether or not the video is watched.
    Show(btnClose, true);
}

void PanelBank::OnClick_AD() {
    if (!adOffered_) return;
    EventBus::Dispatch(GameEventType::CLICK_AD, EventParam(std::string(kPlace)));
    PopupServices::Current()->RegistAdsCallbacks(false);
    platform::Handle<PanelBank> self(this);
    PopupServices::Current()->ShowRewardVideo([self] {
        PanelBank* bank = self.Get();
        // The panel may be gone, or opened anew with the offer withdrawn, by the time the video
        // ends.
        if (!bank || !bank->adOffered_) return;  // one video per claim
        EventBus::Dispatch(GameEventType::AD_END, EventParam(std::string(kPlace)));
        auto* reward = ScreensGameManager::Current()->OpenPopupAs<PanelHintStageReward>(PopupType::hintStageReward, [] {});
        if (!reward) return;
        // Cleared only after the reward popup has opened; had it been refused, the offer would
        // still stand.
        bank->adOffered_ = false;
        if (bank->btnAdReward.Get()) bank->btnAdReward->node()->SetActive(false);
        // Set leaves the crediting to the popup, unlike the claim, where Bank::Claim has already
        // paid.
        reward->Set(PuzzleRewardType::Coin, Bank::AD_REWARD_COUNT);
    });
}

bool PanelBank::CanClose() { return Shown(btnClose); }

void PanelBank::OnClick_Close() { ScreensGameManager::Current()->ClosePopupWithoutTween(popupType); }

void PanelBank::Close(bool /*tween*/) {
    // Stopped before the flight, so neither routine changes the labels or buttons while the popup
    // moves.
    remainTimer.Stop();
    fill_.Stop();
    // Looked up at each close, as the current screen may have no bank button; then there is
    // nothing to fly to.
    BankButton* target = platform::FindComponent<BankButton>();
    if (closeMode == CloseMode::noAct || !target) {
        EndOfClose();
        return;
    }
    ScreensGameManager::Current()->CloseBlock();
    // The backdrop sits under the node that flies and would move and shrink along with it.
    Show(backDrop, false);
    // Both positions are taken once, at the start; a button that moves later is not followed.
    flight_ = StartRoutine(Flight(node()->Position(), target->node()->Position()), "BankMoveTween");
}

platform::Routine PanelBank::Flight(platform::Vector3 from, platform::Vector3 to) {
    // A curve through a point beside the middle of the way, turned a quarter to the left.
    const platform::Vector3 way = to - from;
    // Turns the way by 90 degrees: from (0, 0) to (4, 0) the side is (0, 4), which puts the bend
    // at (2, 1).
    const platform::Vector3 side(-way.y, way.x, 0.0f);
    const platform::Vector3 bend = from + way * 0.5f + side * 0.25f;
    float t = 0.0f;
    while (t < 1.0f) {
        co_await platform::NextFrame();
        // The cap makes the last frame land exactly on the target, even after a long frame.
        t = std::min(1.0f, t + platform::Time::DeltaTime() / DURATION_CLOSE);
        const float u = 1.0f - t;
        // A quadratic Bezier curve; the three weights add up to 1. At t = 0.5 they are 0.25, 0.5
        // and 0.25, so the path leans towards the bend without reaching it.
        node()->SetPosition(from * (u * u) + bend * (2.0f * u * t) + to * (t * t));
        // Shrinks evenly from full size to nothing on arrival.
        node()->SetLocalScale(platform::Vector3::One() * u);
    }
    EndOfClose();
}

void PanelBank::EndOfClose() {
    // Needed when the end comes from OnGameEvent: a flight still running would go on moving the
    // node after it is put back.
    flight_.Stop();
    // Place and size are restored, as the flight leaves the node at the button with scale 0 and
    // the next opening would start from there.
    node()->SetLocalPosition(posOrigin);
    node()->SetLocalScale(platform::Vector3::One());
    PopupBase::Close(false);
}

// The value is read only after HasValue, as ClosePanel may come without one.
void PanelBank::OnGameEvent(GameEventType e, const EventParam& param) {
    // The clear popup closing under the flight ends the flight at once.
    if (e == GameEventType::ClosePanel && param.HasValue() && param.As<PopupType>() == PopupType::clear && IsFlying())
        EndOfClose();
}

// ---- BankButton ----------------------------------------------------------------------------

void BankButton::Init() {
    if (ui::Button* b = btnBanck.Get())
        b->SetOnClick([] { ScreensGameManager::Current()->OpenPopup(PopupType::bank, [] {}); }, this);
    if (!subscribed_) {
        EventBus::Subscribe<GameEventType>({this, &BankButton::OnGameEvent});
        subscribed_ = true;
    }
}

void BankButton::OnDestroy() {
    if (subscribed_) EventBus::Unsubscribe<GameEventType>({this, &BankButton::OnGameEvent});
    subscribed_ = false;
}

void BankButton::Set() {
    // Undoes a lock that OnGameEvent may have left on.
    if (ui::Button* b = btnBanck.Get()) b->SetInteractable(true);
    node()->SetActive(UserStorage::BankNoFirst());
    // Read from the store as in the popup, with the same cap and gauge formula, so both show the
    // same state.
    const std::int32_t count = UserStorage::PerfectNumInTime();
    if (ui::Label* l = lblConditionState.Get()) l->SetText(StateText(std::min(count, kTarget)));
    if (ui::ProgressBar* b = conditionBar.Get()) b->SetValue(GaugeValue(count));
}

bool BankButton::IsClickable() const {
    const ui::Button* b = btnBanck.Get();
    return b && b->Interactable();
}

void BankButton::OnGameEvent(GameEventType e, const EventParam& param) {
    if (e != GameEventType::OpenPanel && e != GameEventType::CloseEndPanel) return;
    // Other popups do not touch the button.
    if (!param.HasValue() || param.As<PopupType>() != PopupType::bank) return;
    if (e == GameEventType::OpenPanel) {
        // Locked while the bank popup is up, so a further click cannot ask for it again;
        // CloseEndPanel unlocks it.
        if (ui::Button* b = btnBanck.Get()) b->SetInteractable(false);
    } else if (e == GameEventType::CloseEndPanel) {
        if (ui::Button* b = btnBanck.Get()) b->SetInteractable(true);
    }
}

BankButton* BindBankButton(platform::Node* node) {
    if (!node) return nullptr;
    auto* button = node->GetComponent<BankButton>();
    // An already bound node is returned as it is, without looking up its children again. Children
    // missing at the first binding leave empty handles, which Set skips.
    if (button) return button;
    button = node->AddComponent<BankButton>();
    button->btnBanck = node->GetComponent<ui::Button>();
    if (platform::Node* n = node->FindChild("LblConditionState")) button->lblConditionState = n->GetComponent<ui::Label>();
    if (platform::Node* n = node->FindChild("ConditionBar")) button->conditionBar = n->GetComponent<ui::ProgressBar>();
    return button;
}

// ---- building ------------------------------------------------------------------------------

PopupBase* BuildPanelBank(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_bank", parent, entry);
    // Sits on the layout's root, so the flight moves and scales the whole popup.
    auto* p = layout.Root()->AddComponent<PanelBank>();
    p->backDrop = layout.Get<platform::Node>("Dim");
    p->btnClose = layout.Get<ui::Button>("Frame/BtnClose");
    p->btnReward = layout.Get<ui::Button>("Frame/BtnReward");
    p->rewardBtnOff = layout.Get<platform::Node>("Frame/RewardBtnOff");
    p->btnAdReward = BindRewardAdButton(layout.Get<platform::Node>("Frame/BtnAdReward"));
    p->remainTimeRoot = layout.Get<platform::Node>("Frame/RemainTime");
    p->lblRewardCondition = layout.Get<ui::Label>("Frame/LblRewardCondition");
    p->lblRemainTime = layout.Get<ui::Label>("Frame/RemainTime/LblRemainTime");
    p->lblConditionState = layout.Get<ui::Label>("Frame/LblConditionState");
    p->conditionBar = layout.Get<ui::ProgressBar>("Frame/ConditionBar");
    p->rewardActBG = layout.Get<platform::Node>("Frame/RewardActBG");
    return p;
}

void RegisterBankPopups() { PopupBuilders::Register(PopupType::bank, &BuildPanelBank); }
