/*
 * Drives the title screen: wires its buttons, runs the announcements on entry and hands out the
 * video reward. Init binds handlers once the handles are filled, Enter refreshes the display and
 * starts two routines or the announcement chain, and Exit stops what is still waiting. The chain
 * moves on through callbacks, each step starting the next when it closes. Calls that leave the
 * screen go through TitleServices, PopupServices and ScreensGameManager, fetched with Current() at
 * the time of use. Enter and Exit must be paired, because the input blocker and the attendance
 * watch span both.
 */
#include "screens/scene_title.h"

#include "foundation/eventbus/event_bus.h"
#include "foundation/log_wrapper.h"
#include "foundation/seam_slot.h"
#include "foundation/time_util.h"
#include "platform/engine/node.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"
#include "play/cur_player.h"
#include "platform/ui/widget.h"  // button.h needs the Widget definition
#include "screens/popup_seams.h"
#include "screens/reward_ad_button.h"
#include "screens/screens_seams.h"
#include "storage/store_transaction.h"
#include "screens/daily_puzzle_button.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::PopupType;
using Korvo::PuzzleRewardType;
using Korvo::SceneType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
using platform::ui::Button;

namespace {
using Slot = Korvo::SeamSlot<TitleServices>;

// The beginner stage whose clear opens the daily puzzle.
constexpr std::int32_t kDailyPuzzleOpenStage = 4;

// Guards the search in OnClick_StartPlayFromTitle: a stored mode outside 0 to ultimate has no next
// mode to step to.
bool IsLevelMode(ModeType mode) { return Korvo::ToInt(mode) >= 0 && Korvo::ToInt(mode) <= Korvo::ToInt(ModeType::ultimate); }

void SetShown(platform::Node* n, bool on) {
    if (n) n->SetActive(on);
}
template <class T>
void SetShown(const platform::Handle<T>& h, bool on) {
    if (T* t = h.Get()) SetShown(t->node(), on);
}
}  // namespace

std::shared_ptr<TitleServices> TitleServices::Current() { return Slot::Current(); }
bool TitleServices::IsInstalled() { return Slot::IsInstalled(); }
std::shared_ptr<TitleServices> TitleServices::Install(std::shared_ptr<TitleServices> impl) {
    return Slot::Install(std::move(impl));
}
platform::DateTime TitleServices::Now() { return TimeUtil::Now(); }

// --- TitlePlayButton ---

void TitlePlayButton::Init() {
    if (Button* b = btnPlay.Get()) b->SetOnClick([this] { OnClick_Play(); }, this);
}

void TitlePlayButton::Set() {
    if (platform::Node* mark = levelMark.Get()) PopupServices::Current()->SetLevelMark(mark);
}

void TitlePlayButton::OnClick_Play() { ScreensGameManager::Current()->ChangeTo(SceneType::SelectLevel); }

// --- SceneTitle ---

void SceneTitle::Init() {
    SceneBase::Init();
    if (TitlePlayButton* p = playButton.Get()) p->Init();
    // Takes a member function pointer, so the plain buttons share one null check and one owner;
    // handler is captured by value because the click comes after Init has returned.
    auto bind = [this](const platform::Handle<Button>& h, void (SceneTitle::*handler)()) {
        if (Button* b = h.Get()) b->SetOnClick([this, handler] { (this->*handler)(); }, this);
    };
    bind(btnStartPlay, &SceneTitle::OnClick_StartPlayFromTitle);
    bind(btnSelectLevel, &SceneTitle::OnClick_SelectLevel);
    bind(btnRecord, &SceneTitle::OnClick_Record);
    bind(btnOption, &SceneTitle::OnClick_Option);
    bind(btnShop, &SceneTitle::OnClick_Shop);
    bind(btnPlayerSelect, &SceneTitle::OnClick_PlayerSelect);
    bind(btnAttendance, &SceneTitle::OnClick_Attendance);
    if (RewardAdButton* offer = btnRewardAD.Get()) {
        // 3 minutes make 180 seconds, the wait between two offers.
        offer->maxRemainSec = AD_REWARD_MINUTE * 60;
        offer->SetTargetTimeForReward();
        offer->Init(PuzzleRewardType::Random, [this](PuzzleRewardType type) { OnClick_AD(type); });
    }
    // Passes an empty onClose, since nothing follows a gift opened by hand; an implementation of
    // OpenSubscription has to accept that, as the default does.
    if (Button* b = btnMembership.Get()) b->SetOnClick([] { TitleServices::Current()->OpenSubscription({}); }, this);
    if (CurPlayer* p = curPlayerPortrait.Get()) p->Init();
    if (DailyPuzzleButton* d = btnDailyPuzzle.Get()) d->Init();
    TitleServices::Current()->FetchAllAds();
}

void SceneTitle::Enter() {
    SceneBase::Enter();
    if (CurPlayer* p = curPlayerPortrait.Get()) p->Set();
    if (TitlePlayButton* p = playButton.Get()) p->Set();
    StartAttendanceBtnChecker();
    SetShown(btnRewardAD, true);
    SetShown(btnMembership, true);
    SetShown(btnDailyPuzzle, TitleServices::Current()->IsStageCleared(ModeType::beginner, kDailyPuzzleOpenStage));

    // With attendance pending, the order is pause, attendance popup, daily gift, then the chain;
    // otherwise the chain starts at once and the gift is not offered. The blocker raised here is
    // taken down by OpenAttendanceAfterDelay, or by Exit if the title is left first.
    if (UserStorage::Attendance()) {
        ScreensGameManager::Current()->OpenBlock();
        attendanceDelay_ = StartRoutine(OpenAttendanceAfterDelay(), "OpenAttendance");
    } else {
        RunChainFromLevelOpen();
    }

    // These two run during Enter itself and do not wait for the attendance pause or for popups
    // that are still open.
    TitleServices::Current()->TurnDailyPuzzle(true);
    EventBus::Dispatch(GameEventType::ChangeScene, EventParam(SceneType::title));
}

void SceneTitle::Exit() {
    SceneBase::Exit();
    StopAttendanceBtnChecker();
    // Leaving during the pause before the attendance popup: the pause ends with the screen, so
    // take the input blocker down here, or it would stay up over the next screen.
    if (attendanceDelay_.IsRunning()) {
        // A finished routine has already closed the blocker itself, so testing IsRunning gives one
        // CloseBlock for each OpenBlock.
        attendanceDelay_.Stop();
        ScreensGameManager::Current()->CloseBlock();
    }
    attendanceDelay_.Reset();
    TitleServices::Current()->TurnDailyPuzzle(false);
}

platform::Routine SceneTitle::OpenAttendanceAfterDelay() {
    co_await platform::WaitForSeconds(kAttendanceOpenDelay);
    ScreensGameManager::Current()->CloseBlock();
    // The popup may outlive the title, so its close action checks the handle; if the title is
    // gone, the gift and the rest of the chain are skipped.
    platform::Handle<SceneTitle> self(this);
    ScreensGameManager::Current()->OpenPopup(PopupType::attendance, [self] {
        if (SceneTitle* t = self.Get()) t->RunDailyGiftThenRest();
    });
}

void SceneTitle::RunDailyGiftThenRest() {
    // While this flag is set, the gift is passed over once: the flag is cleared and the chain goes
    // straight on. The next time, the gift opens first and the chain waits for it to close.
    if (UserStorage::FirstSubscription()) {
        UserStorage::SetFirstSubscription(false);
        RunChainFromLevelOpen();
        return;
    }
    platform::Handle<SceneTitle> self(this);
    TitleServices::Current()->OpenSubscription([self] {
        if (SceneTitle* t = self.Get()) t->RunChainFromLevelOpen();
    });
}

// Order: opened levels, new characters, coin bank, review. The count from the second step is
// carried past the bank to the last, so 2 new characters end in HandleReview(2). A step that never
// calls its callback ends the chain there.
void SceneTitle::RunChainFromLevelOpen() {
    // The steps live in popup close actions; they go on even when the title has been left.
    TitleServices::Current()->HandleLevelOpen([] {
        TitleServices::Current()->OpenPanel_NewPlayer([](std::int32_t count) {
            TitleServices::Current()->HandleBankRewardToReceive(
                [count] { TitleServices::Current()->HandleReview(count); });
        });
    });
}

void SceneTitle::StartAttendanceBtnChecker() {
    // Stopping first keeps a repeated start from leaving two watches running.
    StopAttendanceBtnChecker();
    SetShown(btnAttendance, false);
    crtAttendanceBtnChecker = StartRoutine(CheckAttendanceBtn(), "AttendanceBtnChecker");
}

void SceneTitle::StopAttendanceBtnChecker() {
    crtAttendanceBtnChecker.Stop();
    crtAttendanceBtnChecker.Reset();
}

// Tests before it waits, so a clock already synchronised shows the button without the 0.5 second
// delay. If synchronisation never comes, the loop runs until StopAttendanceBtnChecker, and the
// button stays hidden.
platform::Routine SceneTitle::CheckAttendanceBtn() {
    while (!TitleServices::Current()->IsDateSynchronized()) co_await platform::WaitForSeconds(kAttendanceCheckSeconds);
    SetShown(btnAttendance, true);
}

void SceneTitle::OnClick_StartPlayFromTitle() {
    auto services = TitleServices::Current();
    auto gm = ScreensGameManager::Current();
    const ModeType stored = UserStorage::CurStageType();
    // Returns false and changes nothing when the mode has no playable stage. Otherwise the mode is
    // set before ChangeToGame, so the game opens with the mode its stage id belongs to.
    auto start = [&](ModeType mode) {
        const std::vector<std::int32_t> ids = services->GetPlayableStageIds(mode);
        if (ids.empty()) return false;
        services->SetCurStageType(mode);
        gm->ChangeToGame(ids.front());
        return true;
    };
    if (start(stored)) return;
    // Looks upwards only: if the stored mode is finished, the next higher ones are tried in turn
    // up to ultimate. A stored ultimate leaves the loop empty, so level selection opens, as it
    // does for a mode outside the range.
    if (IsLevelMode(stored)) {
        for (int m = Korvo::ToInt(stored) + 1; m <= Korvo::ToInt(ModeType::ultimate); ++m)
            if (start(static_cast<ModeType>(m))) return;
    }
    gm->ChangeTo(SceneType::SelectLevel);
}

void SceneTitle::OnClick_SelectLevel() { ScreensGameManager::Current()->ChangeTo(SceneType::SelectLevel); }
void SceneTitle::OnClick_Record() { ScreensGameManager::Current()->OpenPopup(PopupType::selectRankAchieve); }
void SceneTitle::OnClick_Option() { TitleServices::Current()->OpenOptions(); }
void SceneTitle::OnClick_Shop() { ScreensGameManager::Current()->OpenPopup(PopupType::shop); }
void SceneTitle::OnClick_PlayerSelect() { ScreensGameManager::Current()->OpenPopup(PopupType::playerSelect); }
void SceneTitle::OnClick_Attendance() { ScreensGameManager::Current()->OpenPopup(PopupType::attendance); }

std::int32_t SceneTitle::GetRewardNum(PuzzleRewardType type) {
    // Hint gives 3; every other type, not just Coin, gives 20.
    return type == PuzzleRewardType::Hint ? kHintReward : kCoinReward;
}

void SceneTitle::OnClick_AD(PuzzleRewardType rewardType) {
    LogWrapper::Log("[JX] Click Title AD");
    EventBus::Dispatch(GameEventType::CLICK_AD, EventParam(std::string("title")));
    auto ads = PopupServices::Current();
    ads->RegistAdsCallbacks(false);
    // Captures the reward type and not the title, so the reward is still given if the title has
    // gone by the time the video ends.
    ads->ShowRewardVideo([rewardType] {
        EventBus::Dispatch(GameEventType::AD_END, EventParam(std::string("title")));
        PopupBase* popup = ScreensGameManager::Current()->OpenPopup(PopupType::hintStageReward);
        // Without a popup there is nothing to fill, so it leaves before the transaction: no reward
        // is credited and no time is stored, which leaves the offer's waiting time untouched.
        if (!popup) return;
        // The video's time (which holds the next offer back) is stored in the same step as the
        // reward is credited: never marked without the reward.
        StoreTransaction claim;
        UserStorage::SetRewardedTimeFromTitle(TitleServices::Current()->Now().ToString(UserStorage::TIME_FORMAT));
        TitleServices::Current()->SetBonusReward(popup, rewardType, GetRewardNum(rewardType));
    });
}

// --- binding ---

SceneTitle* BindTitleScreen(const platform::layout::LayoutInstance& screen) {
    platform::Node* root = screen.Root();
    // Existing components are reused here and below, so binding the same instance again does not
    // add duplicates.
    auto* title = root->GetComponent<SceneTitle>();
    if (!title) title = root->AddComponent<SceneTitle>();
    title->uiRoot = root;
    platform::Node* playNode = screen.Get<platform::Node>("PlayButton");
    auto* play = playNode->GetComponent<TitlePlayButton>();
    if (!play) play = playNode->AddComponent<TitlePlayButton>();
    play->btnPlay = screen.Get<Button>("PlayButton/BtnPlay");
    play->levelMark = screen.Get<platform::Node>("PlayButton/LevelMark");
    title->playButton = play;
    title->btnStartPlay = screen.Get<Button>("BtnStartPlay");
    title->btnSelectLevel = screen.Get<Button>("BtnSelectLevel");
    title->btnRecord = screen.Get<Button>("Top/BtnRecord");
    title->btnOption = screen.Get<Button>("Top/BtnOption");
    title->btnShop = screen.Get<Button>("Top/BtnShop");
    title->btnAttendance = screen.Get<Button>("Top/BtnAttendance");
    title->btnPlayerSelect = screen.Get<Button>("CurPlayer/BtnPlayerSelect");
    title->curPlayer = screen.Get<platform::Node>("CurPlayer");
    platform::Node* portraitNode = screen.Get<platform::Node>("CurPlayer/Portrait");
    auto* portrait = portraitNode->GetComponent<CurPlayer>();
    if (!portrait) portrait = portraitNode->AddComponent<CurPlayer>();
    // The portrait node carries both the CurPlayer component and the Texture it draws on, hence
    // the same path twice.
    portrait->texture = screen.Get<platform::ui::Texture>("CurPlayer/Portrait");
    portrait->imgEyeOpen = screen.Get<platform::ui::Sprite>("CurPlayer/Portrait/EyeOpen");
    portrait->imgEyeClose = screen.Get<platform::ui::Sprite>("CurPlayer/Portrait/EyeClose");
    title->curPlayerPortrait = portrait;
    title->btnRewardAD = BindRewardAdButton(screen.Get<platform::Node>("Bottom/BtnRewardAD"));
    title->btnDailyPuzzle = BindDailyPuzzleButton(screen, "Bottom/BtnDailyPuzzle");
    title->btnMembership = screen.Get<Button>("Bottom/BtnMembership");
    // Binding does not call Init. It has to come before Init, which skips empty handles and would
    // leave those buttons without a handler.
    return title;
}
