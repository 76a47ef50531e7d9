#pragma once
// The coin bank popup (bank) and the bank's button on the stage-clear popup.
//
// PanelBank shows one of two views when it opens:
//   - the claim, once the count has reached the target (10 or more): the close button and the
//     countdown hide, the gauge fills from 9 to 10 (0.01 a frame), and 0.1 s later the claim
//     button shows. The claim pays Bank::REWARD_COUNT coins and resets the record in one store
//     step; the reward popup only shows it. When the reward popup closes, the close button and
//     one rewarded video (Bank::AD_REWARD_COUNT coins more) show.
//   - the progress: the count of the period and the time left, redrawn every 0.5 s; a period
//     found over while open resets the record and shows the new period.
// The popup cannot be left (back key included) while its close button is hidden. Closed
// from a stage clear it flies into the bank button (1 s, a curve and a shrink); the title's
// pending claim closes it at once (SetCloseMode(noAct) right after opening).
//
// BankButton sits on the clear popup's bank node: shown once the bank has opened for the first
// time, with the count of the period; it opens the bank and is not clickable while the bank is
// open or flying back into it.
//
// Layout: assets/layouts/popup_bank.json; the button's children in assets/layouts/popup_clear.json
// ("BtnBank": "LblConditionState", "ConditionBar").
#include <cstdint>

#include "foundation/eventbus/event_param.h"
#include "platform/engine/component.h"
#include "platform/engine/math_types.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/ui_types.h"
#include "screens/popup_base.h"
#include "shared/korvo_enums.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Label;
class ProgressBar;
}  // namespace platform::ui

class RewardAdButton;
struct PopupCatalogEntry;

class PanelBank : public PopupBase {
public:
    enum class CloseMode : std::int32_t { act = 0, noAct = 1 };

    static inline const platform::ui::Color GAUGE_COLOR_NORMAL{0.77254903f, 0.1764706f, 0.0f, 1.0f};
    static inline const platform::ui::Color GAUGE_COLOR_FULL{0.0f, 0.5019608f, 0.0f, 1.0f};
    static constexpr float DURATION_CLOSE = 1.0f;
    static constexpr float COUNTDOWN_SECONDS = 0.5f;

    platform::Handle<platform::ui::Button> btnClose, btnReward;
    platform::Handle<platform::Node> rewardBtnOff;
    platform::Handle<RewardAdButton> btnAdReward;
    platform::Handle<platform::Node> remainTimeRoot;
    platform::Handle<platform::ui::Label> lblRewardCondition, lblRemainTime, lblConditionState;
    platform::Handle<platform::ui::ProgressBar> conditionBar;
    platform::Handle<platform::Node> rewardActBG, backDrop;
    platform::Vector3 posOrigin;
    platform::RoutineHandle remainTimer;
    CloseMode closeMode = CloseMode::act;

    void Init(Korvo::PopupType type) override;
    void Open(std::function<void()> onFinishOpening, std::function<void()> onClose) override;
    void Close(bool tween) override;
    bool CanClose() override;
    void OnDestroy() override;

    void SetCloseMode(CloseMode mode) { closeMode = mode; }
    void OnClick_Close();
    void OnClick_Reward();
    void OnClick_AD();
    // The record's gauge and count as stored.
    void SetGauge();
    // The countdown's one pass: the time left, or a new period when it is over.
    void UpdateRemainTime();
    bool IsFlying() const { return flight_.IsRunning(); }

private:
    void OnEnd_Reward();
    void OnGameEvent(Korvo::GameEventType e, const Korvo::EventBusSystem::EventParam& param);
    void EndOfClose();
    platform::Routine FillGauge();
    platform::Routine Countdown();
    platform::Routine Flight(platform::Vector3 from, platform::Vector3 to);
    platform::RoutineHandle fill_, flight_;
    bool adOffered_ = false;
    bool subscribed_ = false;
};

class BankButton : public platform::Component {
public:
    platform::Handle<platform::ui::Button> btnBanck;
    platform::Handle<platform::ui::Label> lblConditionState;
    platform::Handle<platform::ui::ProgressBar> conditionBar;

    void Init();
    void Set();
    // The button takes clicks (the bank is neither open nor flying back).
    bool IsClickable() const;
    void OnDestroy() override;

private:
    void OnGameEvent(Korvo::GameEventType e, const Korvo::EventBusSystem::EventParam& param);
    bool subscribed_ = false;
};

// Binds a BankButton on the clear popup's bank node (a Button, with the children
// "LblConditionState" and "ConditionBar"); the same component on a second call.
BankButton* BindBankButton(platform::Node* node);

PopupBase* BuildPanelBank(platform::Node* parent, const PopupCatalogEntry& entry);
// Registers the builder of bank (42).
void RegisterBankPopups();
