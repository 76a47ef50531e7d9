/*
 * Runs the opening act, the buttons and the offer of a clear popup. Open counts the opening, plays
 * the clear sound and pauses the music; SetCommon then fills the texts, hides the buttons and
 * picks the offer, and the derived class starts the act with PlayOpeningActEndTimer. The timer and
 * the skip button both end in OnOpeningActEnd, which brings back buttons and music and runs the
 * opener's callback. Open has to come before SetCommon, because the choice of offer reads the
 * counter that Open raises. Separate flags for the running act, the paused music and the
 * subscriptions let Close undo just what is still pending.
 */
#include "screens/panel_clear_base.h"

#include <string>
#include <utility>
#include <vector>

#include "foundation/eventbus/event_bus.h"
#include "foundation/math_util.h"
#include "foundation/task_util.h"
#include "platform/audio/audio.h"
#include "platform/engine/node.h"
#include "platform/layout/layout_library.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "platform/ui/sprite.h"
#include "play/cur_player.h"
#include "play/display_seams.h"
#include "play/stage_seams.h"
#include "screens/clear_popup_seams.h"
#include "screens/reward_ad_button.h"
#include "screens/screens_seams.h"

using Korvo::GameClearResult;
using Korvo::GameEventType;
using Korvo::PopupType;
using Korvo::PuzzleRewardType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
namespace ui = platform::ui;

namespace {
void Show(platform::Node* n, bool on) {
    if (n) n->SetActive(on);
}
template <class W>
void Show(const platform::Handle<W>& h, bool on) {
    if (W* w = h.Get()) w->node()->SetActive(on);
}
// A control that is not bound counts as not shown. The test reads the node's own active flag.
template <class W>
bool Shown(const platform::Handle<W>& h) {
    W* w = h.Get();
    return w && w->node()->ActiveSelf();
}
}  // namespace

void ClearSound::Play() const {
    if (!id.empty()) platform::Audio::PlaySound(id, volume, delay);
}
void ClearSound::PlayNow() const {
    if (!id.empty()) platform::Audio::PlaySound(id, volume, 0.0f);
}
void ClearSound::Stop() const {
    if (!id.empty()) platform::Audio::StopSound(id);
}

const char* ClearResultKey(GameClearResult result) {
    switch (result) {
        case GameClearResult::good: return "VK_UI_0041";
        case GameClearResult::great: return "VK_UI_0020";
        case GameClearResult::wonderful: return "VK_UI_0067";
        case GameClearResult::perfect: return "VK_UI_0042";
    }
    return "";
}

// One counter for both clear popups, because the static lives in the base class.
std::int32_t& PanelClearBase::openCount() {
    static std::int32_t count = 0;
    return count;
}

void PanelClearBase::Init(PopupType type) {
    PopupBase::Init(type);
    if (CurPlayer* p = curPlayer.Get()) p->Init();
    if (RewardAdButton* r = btnReward.Get()) r->Init(PuzzleRewardType::Random, [this](PuzzleRewardType t) { OnClick_AD(t); });
    if (ui::Button* b = btnNext.Get()) b->SetOnClick([this] { OnClick_Next(); }, this);
    if (ui::Button* b = btnPlayerSelect.Get()) b->SetOnClick([this] { OnClick_PlayerSelect(); }, this);
    if (ui::Button* b = btnActSkip.Get()) b->SetOnClick([this] { OnClick_ActSkip(); }, this);
    if (ui::Button* b = btnBuyPlayer.Get()) b->SetOnClick([this] { OnClick_BuyPlayer(); }, this);
}

void PanelClearBase::Open(std::function<void()> finishAction, std::function<void()> closeAction) {
    PopupBase::Open(std::move(finishAction), std::move(closeAction));
    if (RewardAdButton* r = btnReward.Get()) r->SetRewardType(PuzzleRewardType::Random);
    soundClear.Play();
    ++openCount();
    platform::Audio::PauseCategory(platform::kMusicCategory, kBgmPauseFade);
    bgmPaused_ = true;
    // Opening again without a close in between must not subscribe twice, or each event would be
    // handled twice.
    if (!subscribed_) {
        EventBus::Subscribe<GameEventType>({this, &PanelClearBase::OnGameEvent_NoParam});
        EventBus::Subscribe<GameEventType>({this, &PanelClearBase::OnGameEvent});
        subscribed_ = true;
    }
}

void PanelClearBase::Close(bool tween) {
    // An act cut short by a close ends here: the timer must not fire over the next screen,
    // and the music paused at opening comes back.
    if (actRunning_) {
        StopOpeningActEndTimer();
        actRunning_ = false;
        SetSkipActive(false);
    }
    // Checked apart from actRunning_, because Open pauses the music before any act has started.
    // After a normal act end the flag is already false and the music is left alone.
    if (bgmPaused_) {
        platform::Audio::ResumeCategory(platform::kMusicCategory, kBgmResumeFade);
        bgmPaused_ = false;
    }
    PopupBase::Close(tween);
    if (subscribed_) {
        EventBus::Unsubscribe<GameEventType>({this, &PanelClearBase::OnGameEvent_NoParam});
        EventBus::Unsubscribe<GameEventType>({this, &PanelClearBase::OnGameEvent});
        subscribed_ = false;
    }
}

// Covers a popup destroyed without Close, whose timer and subscriptions would otherwise outlive
// it.
void PanelClearBase::OnDestroy() {
    StopOpeningActEndTimer();
    if (subscribed_) {
        EventBus::Unsubscribe<GameEventType>({this, &PanelClearBase::OnGameEvent_NoParam});
        EventBus::Unsubscribe<GameEventType>({this, &PanelClearBase::OnGameEvent});
        subscribed_ = false;
    }
    PopupBase::OnDestroy();
}

void PanelClearBase::SetCommon(std::int32_t totalMove, GameClearResult clearResult, std::function<void()> actEnd,
                               std::function<void()> next) {
    result = clearResult;
    onOpeningActEnd = actEnd ? std::move(actEnd) : [] {};
    onClickNext = next ? std::move(next) : [] {};
    // Read once per filling. SetButtonsActive and OnClick_Next use this stored value, so a lock
    // that changes while the popup is open does not alter the button.
    lockNextButton = IsNextLocked();

    // The skip area is on from here, but actRunning_ stays false until the timer is started, so a
    // skip before that does nothing.
    SetSkipActive(true);
    SetButtonsActive(false);

    moveString = ui::Localization::Get(kClearMovesKey);
    resultString_1 = ui::Localization::Get(ClearResultKey(GameClearResult::good));
    resultString_2 = ui::Localization::Get(ClearResultKey(GameClearResult::great));
    resultString_3 = ui::Localization::Get(ClearResultKey(GameClearResult::wonderful));
    resultString_4 = ui::Localization::Get(ClearResultKey(GameClearResult::perfect));
    if (ui::Label* l = lblResult.Get()) {
        switch (result) {
            case GameClearResult::good:
            case GameClearResult::great:
            case GameClearResult::wonderful:
            case GameClearResult::perfect: l->SetKey(ClearResultKey(result)); break;
            // Clears the label, so the grade of an earlier opening does not stay on it.
            default: l->SetText({}); break;
        }
    }
    // The label gets a function instead of finished text, so the word is looked up whenever the
    // function runs. With 12 moves it gives the word followed by ": 12".
    if (ui::Label* l = lblMove.Get())
        l->SetLocalizedText([moves = totalMove] {
            return platform::Format("{0}: {1}", ui::Localization::Get(kClearMovesKey), moves);
        });

    SetRewardAndBuyablePlayerButton();

    if (CurPlayer* p = curPlayer.Get()) p->Set();
    StageLevelMark::Current()->Set();
}

// Shows one offer per opening. From a counter of 0, openings one to four read 1 to 4 and show the
// video; the fifth reads 5, puts the counter back to 0 and tries a character. The reset comes
// before the list is known, so an empty list uses up the turn and the next try is five openings
// later.
void PanelClearBase::SetRewardAndBuyablePlayerButton() {
    Show(btnReward, false);
    Show(btnBuyPlayer, false);
    buyablePlayerId = -1;
    if (openCount() >= OPEN_COUNT_BUYABLE_PLAYER) {
        openCount() = 0;
        const std::vector<std::int32_t> ids = ClearPopupServices::Current()->GetBuyablePlayerIdList();
        if (!ids.empty()) {
            // Uniform over every candidate: the upper end of GetRandom is exclusive.
            const std::int32_t pick = Korvo::MathUtil::GetRandom(0, static_cast<std::int32_t>(ids.size()));
            buyablePlayerId = ids[static_cast<std::size_t>(pick)];
            if (ui::Texture* t = textureBuyablePlayer.Get())
                t->SetTextureName(DisplayPlayerArt::Current()->GetPlayerTexture(buyablePlayerId));
            Show(btnBuyPlayer, true);
        }
    }
    // The video is the fallback for an ordinary opening, for an empty list and for a layout
    // without the buy button. It relies on the buy button having been hidden at the top.
    if (!Shown(btnBuyPlayer)) Show(btnReward, true);
}

void PanelClearBase::OnClick_BuyPlayer() {
    if (buyablePlayerId < 0) return;
    // The id is passed on only once the popup has really opened.
    if (!ScreensGameManager::Current()->OpenPopup(PopupType::lockPlayerInfo)) return;
    ClearPopupServices::Current()->SetLockPlayerInfo(buyablePlayerId);
}

// Any earlier timer is stopped first, so one act has one pending end. The callback holds a handle
// instead of this and does nothing when the popup is gone.
void PanelClearBase::PlayOpeningActEndTimer(float seconds) {
    StopOpeningActEndTimer();
    actRunning_ = true;
    platform::Handle<PanelClearBase> self(this);
    // Real time, like the popup's UI tweens that the act's length is taken from.
    actTimer_ = Korvo::TaskUtil::DelayCall(
        seconds,
        [self] {
            if (PanelClearBase* p = self.Get()) p->OnOpeningActEnd();
        },
        true);
}

void PanelClearBase::StopOpeningActEndTimer() { actTimer_.Stop(); }

// Reached from the timer and from the skip. The flag is cleared before anything else, so a second
// arrival, or one made from inside the callback, returns at once.
void PanelClearBase::OnOpeningActEnd() {
    if (!actRunning_) return;
    actRunning_ = false;
    StopOpeningActEndTimer();
    SetSkipActive(false);
    SetButtonsActive(true);
    if (bgmPaused_) {
        platform::Audio::ResumeCategory(platform::kMusicCategory, kBgmResumeFade);
        bgmPaused_ = false;
    }
    // Runs from a copy, because the callback may fill this popup again and so replace
    // onOpeningActEnd while it is running.
    const std::function<void()> action = onOpeningActEnd;
    if (action) action();
}

// Interactable and active change together: the back key reads the first to tell whether a skip is
// possible, the second decides whether the area covers the popup.
void PanelClearBase::SetSkipActive(bool on) {
    ui::Button* b = btnActSkip.Get();
    if (!b) return;
    b->SetInteractable(on);
    // The skip area covers the whole popup during the act, so no other button can be pressed
    // before the act has ended; afterwards it is taken away.
    b->node()->SetActive(on);
}

// The timer stops first so that it cannot end the act as well. actRunning_ stays true through
// SkipAct, since OnOpeningActEnd would otherwise return without doing its work.
void PanelClearBase::OnClick_ActSkip() {
    if (!actRunning_) return;
    StopOpeningActEndTimer();
    SkipAct();
    OnOpeningActEnd();
}

// The clear caption is the opposite of the buttons: visible during the act, gone after it. A
// locked Next stays hidden even when the others appear.
void PanelClearBase::SetButtonsActive(bool enabled) {
    Show(btnPlayerSelect, enabled);
    Show(btnNext, enabled && !lockNextButton);
    Show(nextButtonDesc.Get(), enabled && !lockNextButton);
    Show(clearDesc.Get(), !enabled);
}

void PanelClearBase::StopAllSound() { soundClear.Stop(); }

void PanelClearBase::CloseSelf() { ScreensGameManager::Current()->ClosePopupWithoutTween(popupType); }

void PanelClearBase::OnClick_Next() {
    // The lock is tested here too, because the back key calls this method even while the button is
    // hidden.
    if (IsButtonsDisabled() || lockNextButton) return;
    // Copied before the close, so the action does not depend on the popup afterwards.
    const std::function<void()> action = onClickNext;
    CloseSelf();
    if (action) action();
}

void PanelClearBase::OnClick_PlayerSelect() {
    if (IsButtonsDisabled()) return;
    ScreensGameManager::Current()->OpenPopup(PopupType::playerSelect, [] {});
}

void PanelClearBase::OnClick_AD(PuzzleRewardType type) {
    // Taken away on the press, so one opening gives one video.
    Show(btnReward, false);
    const std::string place = "clear_" + Korvo::EnumToString(type);
    EventBus::Dispatch(GameEventType::CLICK_AD, EventParam(place));
    StageGameManager::Current()->RegistAdsCallbacks(false);
    // Captures only the type and the place by value, so the popup may be closed or destroyed
    // before the video ends.
    ClearPopupServices::Current()->ShowRewardVideo([type, place] {
        EventBus::Dispatch(GameEventType::AD_END, EventParam(place));
        if (!ScreensGameManager::Current()->OpenPopup(PopupType::hintStageReward)) return;
        StageHintRewardPanel::Current()->Set(type, ClearPopupServices::Current()->GetRewardNumRandomly(type),
                                             StageHintRewardPanel::Mode::Bonus);
    });
}

void PanelClearBase::OnGameEvent_NoParam(GameEventType e) { OnGameEvent(e, EventParam()); }

// A character bought with coins ends the sale offer. StopAllSound is virtual, so a starting
// interstitial also silences the sounds a derived popup adds.
void PanelClearBase::OnGameEvent(GameEventType e, const EventParam& /*param*/) {
    if (e == GameEventType::GetPlayerByCoin) Show(btnBuyPlayer, false);
    if (e == GameEventType::StartInterstitial) StopAllSound();
}

// With Next locked and the act over, the back key does nothing, because OnClick_Next returns
// early.
void PanelClearBase::OnClickByAndroidBackButton() {
    if (ui::Button* skip = btnActSkip.Get(); skip && skip->Interactable()) {
        OnClick_ActSkip();
        return;
    }
    OnClick_Next();
}

void PanelClearBase::ResetCountersForTesting() { openCount() = 0; }

void BindClearBaseControls(PanelClearBase& panel, platform::layout::LayoutInstance& l) {
    using platform::Node;
    namespace ui = platform::ui;
    PanelClearBase* p = &panel;
    p->lblResult = l.Get<ui::Label>("Frame/LblResult");
    p->lblMove = l.Get<ui::Label>("Frame/LblMove");
    p->btnNext = l.Get<ui::Button>("Frame/Buttons/BtnNext");
    p->nextButtonDesc = l.Get<Node>("Frame/Buttons/NextDesc");
    p->btnActSkip = l.Get<ui::Button>("BtnActSkip");
    p->btnPlayerSelect = l.Get<ui::Button>("Frame/BtnPlayerSelect");
    // The component is added here, not found in the layout, and must exist before the three lines
    // below fill its parts. The node is used without a check, so both layouts need this path.
    p->curPlayer = l.Get<Node>("Frame/BtnPlayerSelect/CurPlayer")->AddComponent<CurPlayer>();
    p->curPlayer->texture = l.Get<ui::Texture>("Frame/BtnPlayerSelect/CurPlayer");
    p->curPlayer->imgEyeOpen = l.Get<ui::Sprite>("Frame/BtnPlayerSelect/CurPlayer/EyeOpen");
    p->curPlayer->imgEyeClose = l.Get<ui::Sprite>("Frame/BtnPlayerSelect/CurPlayer/EyeClose");
    p->clearDesc = l.Get<Node>("Frame/ClearDesc");
    p->btnBuyPlayer = l.Get<ui::Button>("Frame/Offer/BtnBuyPlayer");
    p->textureBuyablePlayer = l.Get<ui::Texture>("Frame/Offer/BtnBuyPlayer/Player");
    p->btnReward = BindRewardAdButton(l.Get<Node>("Frame/Offer/BtnReward"));
    p->soundClear = {"SFX_Clear", 1.0f, 0.0f};
}
