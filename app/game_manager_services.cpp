// The small services many screens and popups share: the event handlers, the guard around
// every advertisement, sound, the game-service sign-in and the cloud gate, the reward rolls of
// the rewarded videos, the pause popup, the daily schedule switch, the date watch and the two
// debug shortcuts.
#include <vector>

#include "app/game_manager.h"
#include "foundation/eventbus/event_bus.h"
#include "foundation/math_util.h"
#include "foundation/timer.h"
#include "platform/audio/audio.h"
#include "platform/engine/input.h"
#include "platform/services/reachability.h"
#include "platform/ui/localization.h"
#include "play/daily_puzzle_checker.h"
#include "play/daily_puzzle_controller.h"
#include "play/game_controller.h"
#include "play/next_day_checker.h"
#include "rewards/panel_star_reward.h"
#include "screens/back_button_control.h"
#include "screens/game_storage.h"
#include "services/ads_manager.h"
#include "services/ads_play_control.h"
#include "services/banner_check.h"
#include "services/game_service_mgr.h"
#include "services/social_control.h"
#include "storage/cloud_control.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::PopupType;
using Korvo::PuzzleRewardType;
using Korvo::SceneType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

namespace {

// Muting and pausing address the audio layer by these category names, so they must match the names
// it knows its music and effects categories by.
constexpr const char* kBgm = "BGM";
constexpr const char* kSfx = "SFX";
// These are localization keys, not display text. CanUseCloud looks them up at the moment it opens
// a notice, so the wording follows the language in use.
constexpr const char* kNoNetworkKey = "VK_UI_0087";
constexpr const char* kNotSignedInKey = "VK_UI_0086";

}  // namespace

// ---------------------------------------------------------------------------------------------
// event handlers

void GameManager::SubscribeHandlers() {
    // A second subscription could deliver one event twice, so repeated calls do nothing until
    // UnsubscribeHandlers clears the flag.
    if (subscribed_) return;
    // Two delegates listen to the same event type: this one takes events sent without data, the
    // next takes those that carry an EventParam. Both refer to this object, so UnsubscribeHandlers
    // has to run before it goes.
    EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType>(this, &GameManager::OnGameEvent_NoParam));
    EventBus::Subscribe<GameEventType>(
        Korvo::Delegate<GameEventType, const EventParam&>(this, &GameManager::OnGameEvent));
    subscribed_ = true;
}

void GameManager::UnsubscribeHandlers() {
    if (!subscribed_) return;
    // The delegates are rebuilt from the same object and methods as in SubscribeHandlers. A
    // handler added there needs its counterpart here, or it stays on the bus.
    EventBus::Unsubscribe<GameEventType>(Korvo::Delegate<GameEventType>(this, &GameManager::OnGameEvent_NoParam));
    EventBus::Unsubscribe<GameEventType>(
        Korvo::Delegate<GameEventType, const EventParam&>(this, &GameManager::OnGameEvent));
    subscribed_ = false;
}

void GameManager::OnGameEvent_NoParam(GameEventType e) {
    if (e == GameEventType::NextDay) {
        // The clock is read once: a year and a day read apart could straddle New Year.
        NextDayChecker::HandleNextDay();
    } else if (e == GameEventType::BannerLoaded) {
        if (BannerCheck* b = bannerCheck.Get()) b->UpdateBannerPosition();
    }
}

void GameManager::OnGameEvent(GameEventType e, const EventParam& param) {
    // The event is tested before the parameter is read, since As<SceneType> fits ChangeScene and
    // another event may carry a different type.
    if (e != GameEventType::ChangeScene) return;
    if (BackButtonControl* b = backButtonControl.Get()) b->Init(param.As<SceneType>());
}

// ---------------------------------------------------------------------------------------------
// the ad guard

void GameManager::RegistAdsCallbacks(bool forInterstitial) {
    // Arms the guard for one advertisement. Old callbacks go first, and timerCanceled is reset so
    // that the give-up timer can act again. OnAdEnd and OnAdGiveUp both clear the callbacks, so
    // this has to be called again before the next advertisement.
    ClearAdsCallbacks();
    timerCanceled = false;
    AdsManager* ads = AdsManager::instance();
    // The callbacks can outlive this manager, so they hold a handle and do nothing once it is
    // gone.
    platform::Handle<GameManager> self(this);
    ads->SetCallback_TryShowingAD(forInterstitial, [self, forInterstitial] {
        if (GameManager* gm = self.Get()) gm->OnAdTryShowing(forInterstitial);
    });
    ads->SetCallback_ShowingAD(forInterstitial, [self] {
        if (GameManager* gm = self.Get()) gm->OnAdShowing();
    });
    ads->SetCallback_HandleADEnd(forInterstitial, [self] {
        if (GameManager* gm = self.Get()) gm->OnAdEnd();
    });
}

void GameManager::ClearAdsCallbacks() { AdsManager::instance()->ClearCallbacks(); }

void GameManager::StopAdTimer() {
    if (timer) timer->Stop();
}

void GameManager::OnAdTryShowing(bool forInterstitial) {
    // A timer from an earlier attempt is stopped first; otherwise it could give up on the attempt
    // that starts now.
    StopAdTimer();
    MuteAllSound();
    OpenLoading();
    timer = std::make_unique<Timer>();
    platform::Handle<GameManager> self(this);
    // If neither OnAdShowing nor OnAdEnd comes within kAdGiveUpSeconds, OnAdGiveUp undoes the mute
    // and the loading cover, so a silent ad service cannot leave the game blocked.
    timer->Play(kAdGiveUpSeconds, [self, forInterstitial] {
        if (GameManager* gm = self.Get()) gm->OnAdGiveUp(forInterstitial);
    });
}

void GameManager::OnAdShowing() {
    // Once the advertisement is on screen its length no longer matters, so the time limit is
    // lifted. Sound stays muted and the loading cover stays up until OnAdEnd.
    StopAdTimer();
    timerCanceled = true;
}

void GameManager::OnAdEnd() {
    ClearAdsCallbacks();
    StopAdTimer();
    timerCanceled = true;
    ResumeSound();
    CloseLoading();
}

void GameManager::OnAdGiveUp(bool forInterstitial) {
    // Second barrier behind StopAdTimer: a give-up that still arrives after the advertisement has
    // shown or ended must not destroy it or resume sound again.
    if (timerCanceled) return;
    // The callbacks are cleared before the advertisement is destroyed, so a late report from it
    // cannot reach OnAdShowing or OnAdEnd.
    ClearAdsCallbacks();
    ResumeSound();
    if (forInterstitial) {
        AdsManager::instance()->DestroyInterstitial();
    } else {
        AdsManager::instance()->DestroyVideo();
    }
    CloseLoading();
}

void GameManager::HandleInterstitial(std::function<void()> onEnd) {
    if (AdsPlayControl* a = adsPlayControl.Get()) {
        a->HandleInterstitial(std::move(onEnd));
        return;
    }
    // Without the ad control the caller's next step still runs, at once, so the flow waiting on
    // onEnd does not stall.
    if (onEnd) onEnd();
}

// ---------------------------------------------------------------------------------------------
// sound

void GameManager::MuteAllSound() {
    // Only the audio layer's volumes change here. The player's stored switches are left alone,
    // which is what lets ResumeSound restore them.
    platform::Audio::SetCategoryVolume(kBgm, 0.0f);
    platform::Audio::SetCategoryVolume(kSfx, 0.0f);
}

void GameManager::ResumeSound() {
    // Writing each stored switch back to itself makes the player store apply its volume again.
    // Music or effects the player had turned off therefore stay off after an advertisement.
    UserStorage::SetBgm(UserStorage::Bgm());
    UserStorage::SetSFX(UserStorage::SFX());
}

void GameManager::PauseBgm(float fadeOutDuration) { platform::Audio::PauseCategory(kBgm, fadeOutDuration); }
void GameManager::UnpauseBgm(float fadeInDuration) { platform::Audio::ResumeCategory(kBgm, fadeInDuration); }
void GameManager::PlaySound(const std::string& soundID) { platform::Audio::PlaySound(soundID); }
void GameManager::StopSound(const std::string& soundID) { platform::Audio::StopSound(soundID); }

// ---------------------------------------------------------------------------------------------
// game service and cloud

void GameManager::LoginCheckSocial() {
    SocialControl* social = SocialControl::instance();
    // Init hands over the sign-in component before Check uses it. The login handlers are empty
    // because the result is dealt with in the callback given to Check.
    social->Init(GetComponent<GameServiceMgr>());
    social->RegistLoginHandle([] {}, [](bool) {});
    social->Check([](bool success) {
        // The cloud store starts only after a successful sign-in.
        if (success) CloudControl::instance()->Init([](bool) {});
    });
}

void GameManager::LoginSocial(std::function<void(bool)> onResult) {
    SocialControl::instance()->Login([onResult = std::move(onResult)](bool ok) {
        // The wrapper lets callers pass an empty function when they do not need the result.
        if (onResult) onResult(ok);
    });
}

bool GameManager::IsSocialLoggedIn() { return SocialControl::instance()->IsAuthenticated(); }

void GameManager::LogoutSocial(std::function<void(bool)> onEnd) { SocialControl::instance()->Logout(std::move(onEnd)); }

bool GameManager::CanUseCloud() {
    // The network is tested first, so a player who is both offline and signed out gets one notice,
    // about the network. A false result means the player has already been told why, and callers
    // need no message of their own.
    if (platform::Reachability::Current() == platform::NetworkReachability::NotReachable) {
        OpenNotice(platform::ui::Localization::Get(kNoNetworkKey));
        return false;
    }
    if (!SocialControl::instance()->IsAuthenticated()) {
        OpenNotice(platform::ui::Localization::Get(kNotSignedInKey));
        return false;
    }
    return true;
}

GameStorage* GameManager::Storage() {
    // Made on first use. A GameStorage already on the node is taken over rather than doubled, and
    // the handle then saves the lookup on later calls.
    if (!gameStorage) gameStorage = node()->GetComponent<GameStorage>() ? node()->GetComponent<GameStorage>()
                                                                        : node()->AddComponent<GameStorage>();
    return gameStorage.Get();
}

void GameManager::SaveData() {
    // A refused save ends quietly here, because CanUseCloud has opened the notice itself; LoadData
    // works the same way.
    if (CanUseCloud()) Storage()->Save();
}
void GameManager::LoadData() {
    if (CanUseCloud()) Storage()->Load();
}
// Asks without the CanUseCloud gate, so this query opens no notice.
bool GameManager::IsSavedDataInCloud() { return Storage()->IsMyPlayersInCloud(); }

// ---------------------------------------------------------------------------------------------
// reward rolls

std::int32_t GameManager::Draw(const std::int32_t* values, const std::int32_t* weights, std::size_t count) {
    // Weighted draw: each value is repeated as often as its weight and one entry is picked. Values
    // {5, 10} with weights {3, 1} give the list 5, 5, 5, 10, so indexes 0 to 2 yield 5 and index 3
    // yields 10. A zero weight leaves its value out. Weights must not be negative, and at least
    // one must be positive, since the fallback index 0 needs an entry.
    std::vector<std::int32_t> list;
    for (std::size_t i = 0; i < count; ++i) list.insert(list.end(), static_cast<std::size_t>(weights[i]), values[i]);
    const auto size = static_cast<std::int32_t>(list.size());
    // The randomRange hook, when set, replaces the random source, which makes a roll predictable.
    // The upper bound is the list size, which is itself not a valid index.
    std::int32_t index = randomRange ? randomRange(0, size) : Korvo::MathUtil::GetRandom(0, size);
    // A source that answers outside the range must not read past the list.
    if (index < 0 || index >= size) index = 0;
    return list[static_cast<std::size_t>(index)];
}

std::int32_t GameManager::GetRewardNumRandomly(PuzzleRewardType type) {
    // The first coin reward is a fixed amount. The flag is stored before returning, so later coin
    // rolls fall through to the weighted table. Hint rolls leave the flag untouched.
    if (type == PuzzleRewardType::Coin && !UserStorage::AdCoinFirst()) {
        UserStorage::SetAdCoinFirst(true);
        return kFirstAdCoinReward;
    }
    if (type == PuzzleRewardType::Hint) return GetRewardHintNum();
    // Reached by every type other than Hint, so a new reward type would roll from the coin table
    // unless it gets its own branch above.
    return Draw(kCoinRewards, kCoinWeights, std::size(kCoinRewards));
}

std::int32_t GameManager::GetRewardHintNum() { return Draw(kHintRewards, kHintWeights, std::size(kHintRewards)); }

// ---------------------------------------------------------------------------------------------
// play and screens

void GameManager::OpenPausePanel() {
    // The two play screens have separate controllers, and the current screen decides which one
    // opens its pause popup. Any screen other than the daily puzzle goes to the stage controller.
    if (GetCurSceneType() == SceneType::DailyPuzzle) {
        if (DailyPuzzleController* d = dailyPuzzleController.Get()) d->OpenPausePanel();
        return;
    }
    if (GameController* g = gameController.Get()) g->OpenPausePanel();
}

void GameManager::TurnDailyPuzzle(bool on) {
    DailyPuzzleChecker* d = dailyPuzzleChecker.Get();
    if (!d) return;
    if (on) {
        d->TurnOn();
    } else {
        d->TurnOff();
    }
}

void GameManager::CheckDateSynchronized() { NextDayChecker::instance()->StartDateWatch(); }

void GameManager::OnUpdate() {
    // Debug builds only: the star wheel on digit 1 (spending no stars), another free spin on
    // digit 9, closed on digit 2.
    if (platform::Input::DebugKeyDown(platform::Key::Digit1)) {
        // OpenPopup returns a general popup, so the cast yields null when nothing was opened or it
        // is another type, and the stars setting is then skipped.
        if (auto* wheel = dynamic_cast<PanelStarReward*>(OpenPopup(PopupType::starReward))) wheel->SetChargeStars(false);
    }
    if (platform::Input::DebugKeyDown(platform::Key::Digit9)) {
        // Works on a wheel that is already open and does not open one.
        if (auto* wheel = dynamic_cast<PanelStarReward*>(GetOpeningPopup(PopupType::starReward))) wheel->Respin();
    }
    if (platform::Input::DebugKeyDown(platform::Key::Digit2)) ClosePopup(PopupType::starReward);
}
