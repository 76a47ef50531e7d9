#pragma once
// The common part of the two clear popups (PanelClear after a level, theme or hard stage,
// PanelClearDailyPuzzle after a daily puzzle): the grade and move texts, the opening act with
// its timer and skip button, the action buttons hidden until the act ends, the next and
// character buttons, the offer of the opening (a rewarded video, or on every fifth opening of
// either popup a character on sale for coins) and the back key.
//
//   auto* panel = ScreensGameManager::Current()->OpenPopupAs<PanelClear>(Korvo::PopupType::clear);
//   if (panel) panel->Set(...);           // in the same call: fills the popup, starts the act
//
// Per opening: opened and filled (buttons hidden, skip on, music paused) -> act running ->
// act over by the timer or the skip (skip off, buttons shown, music back, onOpeningActEnd run
// exactly once) -> closed by a button. A close while the act still runs cancels the act: its
// timer never fires afterwards, the music comes back, and onOpeningActEnd is not run (the
// opener's after-act step would otherwise open over whatever screen came next).
//
// The rewarded-video offer's video, the reward amount, the characters on sale and the lock-info popup
// go through ClearPopupServices (screens/clear_popup_seams.h). Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/eventbus/event_param.h"
#include "platform/engine/object.h"
#include "platform/engine/task_runner.h"
#include "screens/popup_base.h"
#include "shared/korvo_enums.h"

class CurPlayer;
class RewardAdButton;
namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Label;
class Texture;
}  // namespace platform::ui

// A sound the popup plays: an id at a volume after a delay (empty id: silent).
struct ClearSound {
    std::string id;
    float volume = 1.0f;
    float delay = 0.0f;

    void Play() const;
    // At once, without the delay.
    void PlayNow() const;
    void Stop() const;
};

class PanelClearBase : public PopupBase {
public:
    static constexpr std::int32_t OPEN_COUNT_BUYABLE_PLAYER = 5;
    // Seconds of the music's fade-out at opening and fade-in at the act's end.
    static constexpr float kBgmPauseFade = 0.1f;
    static constexpr float kBgmResumeFade = 3.0f;

    platform::Handle<platform::ui::Label> lblResult;
    platform::Handle<platform::ui::Label> lblMove;
    platform::Handle<platform::ui::Button> btnNext;
    platform::Handle<platform::Node> nextButtonDesc;
    platform::Handle<platform::ui::Button> btnActSkip;
    platform::Handle<platform::ui::Button> btnPlayerSelect;
    platform::Handle<CurPlayer> curPlayer;
    platform::Handle<platform::Node> clearDesc;
    platform::Handle<platform::ui::Button> btnBuyPlayer;
    platform::Handle<platform::ui::Texture> textureBuyablePlayer;
    ClearSound soundClear;
    // The rewarded-video offer (hints or coins, rolled again at every opening).
    platform::Handle<RewardAdButton> btnReward;

    Korvo::GameClearResult result = Korvo::GameClearResult::good;
    std::string moveString;
    std::string resultString_1, resultString_2, resultString_3, resultString_4;
    std::function<void()> onOpeningActEnd = [] {};
    std::function<void()> onClickNext = [] {};
    bool lockNextButton = false;
    // The character on sale at this opening (-1: none).
    std::int32_t buyablePlayerId = -1;

    // Openings of either clear popup since launch or since the last fifth opening.
    static std::int32_t& openCount();

    void Init(Korvo::PopupType type) override;
    void Open(std::function<void()> finishAction, std::function<void()> closeAction) override;
    void Close(bool tween) override;

    virtual bool IsNextLocked() = 0;
    virtual bool IsButtonsDisabled() = 0;
    virtual void SkipAct() = 0;
    virtual void SetButtonsActive(bool enabled);
    virtual void StopAllSound();
    // Events posted without a value reach OnGameEvent with an empty one.
    void OnGameEvent_NoParam(Korvo::GameEventType e);
    virtual void OnGameEvent(Korvo::GameEventType e, const Korvo::EventBusSystem::EventParam& param);

    // The back key while this popup is on top: the skip during the act, else the next button.
    void OnClickByAndroidBackButton();

    void OnClick_Next();
    void OnClick_PlayerSelect();
    void OnClick_ActSkip();
    void OnClick_AD(Korvo::PuzzleRewardType type);
    void OnClick_BuyPlayer();

    // The act is running (its timer pending, the skip button on).
    bool IsActRunning() const { return actRunning_; }
    // Launch state of the class-wide counters (tests).
    static void ResetCountersForTesting();

protected:
    // The common part of Set.
    void SetCommon(std::int32_t totalMove, Korvo::GameClearResult clearResult, std::function<void()> actEnd,
                   std::function<void()> next);
    void SetRewardAndBuyablePlayerButton();
    void PlayOpeningActEndTimer(float seconds);
    void StopOpeningActEndTimer();
    void OnOpeningActEnd();
    // The skip button's area shown and pressable (during the act) or taken away.
    void SetSkipActive(bool on);
    // Closes this popup at once through the game manager.
    void CloseSelf();
    void OnDestroy() override;

private:
    platform::Task actTimer_;
    bool actRunning_ = false;
    bool subscribed_ = false;
    bool bgmPaused_ = false;
};

namespace platform::layout {
class LayoutInstance;
}
// Binds the controls both clear popups' layouts share (result and move labels, Next, skip,
// character select, offers) and the clear jingle.
void BindClearBaseControls(PanelClearBase& p, platform::layout::LayoutInstance& l);

// The grade's text key (empty for a value without one) and the moves word's key.
const char* ClearResultKey(Korvo::GameClearResult result);
inline constexpr const char* kClearMovesKey = "VK_UI_0017";
