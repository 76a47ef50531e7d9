#include "app/screen_shot.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "app/game_manager.h"
#include "app/lobby_scene.h"
#include "app/throwaway_data_folder.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/node.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_tween.h"
#include "platform/ui/widget.h"
#include "play/block_movement.h"
#include "play/game_controller.h"
#include "play/global_data.h"
#include "play/engine_settings.h"
#include "play/play_state.h"
#include "puzzle/puzzle.h"
#include "puzzle/table_puzzle.h"
#include "rewards/panel_lock_player_info.h"
#include "rewards/ingame_coin_control.h"
#include "rewards/panel_bank.h"
#include "rewards/panel_player_reward.h"
#include "foundation/enum_util.h"
#include "rewards/panel_star_reward.h"
#include "rewards/panel_hint_stage_reward.h"
#include "puzzle/table_stage.h"
#include "screens/daily_puzzle_button.h"
#include "screens/panel_clear.h"
#include "screens/cloud_save_popups.h"
#include "screens/popup_base.h"
#include "screens/popup_control.h"
#include "screens/popup_seams.h"
#include "screens/screens_seams.h"
#include "screens/scene_changer.h"
#include "screens/scene_option.h"
#include "screens/scene_title.h"
#include "screens/screens_seams.h"
#include "screens/tutorials.h"
#include "shared/enum_names.h"
#include "foundation/time_util.h"
#include "storage/user_storage.h"
#include "services/notification_control.h"

namespace korvo_app {

namespace {

using Korvo::SceneType;

SceneType ScreenOf(const std::string& name) {
    if (name == "title" || name == "player-select" || name == "lock-info" || name == "bank" ||
        name == "attendance" || name == "player-reward" || name == "daily-gift" || name == "shop" ||
        name == "theme-purchase" || name == "star-wheel" || name == "star-wheel-rest" || name == "reward" ||
        name == "cloud" || name == "cloud-save" || name == "cloud-load" ||
        name == "reminder" || name == "reminder-question" ||
        name == "title-daily-off" || name == "review")
        return SceneType::title;
    if (name == "options" || name == "language") return SceneType::Option;
    if (name == "select-level") return SceneType::SelectLevel;
    if (name == "select-stage") return SceneType::SelectStage;
    if (name == "game" || name == "pause" || name == "clear" || name == "coin-plus") return SceneType::Game;
    if (name == "daily") return SceneType::DailyPuzzle;
    throw std::runtime_error("--screen: no screen is called \"" + name + "\"");
}

// The screen is current and no switch or other popup is running.
bool Settled(const LobbyParts& lobby, SceneType screen) {
    return lobby.sceneChanger->GetCurSceneType() == screen && !lobby.popupControl->IsPopupOpening();
}

// The popup is open with its opening tweens over.
bool Opened(const LobbyParts& lobby, Korvo::PopupType type) {
    const PopupBase* popup = lobby.popupControl->GetOpeningPopup(type);
    if (!popup) return false;
    for (const auto& t : popup->openingTweeners)
        if (t.Get() && t->IsRunning()) return false;
    return true;
}

// The screen pixel at the centre of a UI widget.
platform::Vector2 ScreenCentre(const platform::ui::Widget& w) {
    const auto c = w.WorldCorners();
    return platform::UiCamera::UiToScreen({(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f});
}

platform::Vector2 ScreenOfWorld(const platform::Vector3& world) {
    const platform::Vector3 s = platform::WorldToScreen(world);
    return {s.x, s.y};
}

}  // namespace

ScreenShot::ScreenShot(std::string screen, Korvo::ModeType mode, std::int32_t stage)
    : screen_(std::move(screen)), mode_(mode), stage_(stage) {
    ScreenOf(screen_);  // an unknown name fails before anything is built
}

ScreenShot::~ScreenShot() = default;

void ScreenShot::Step(const std::function<void()>& stepFrame) {
    if (frames_ >= kMaxFrames * 4)
        throw std::runtime_error("--screen: the " + screen_ + " did not show within " + std::to_string(frames_) +
                                 " frames");
    stepFrame();
    ++frames_;
}

void ScreenShot::Tap(const platform::ui::Button& button, const std::function<void()>& stepFrame) {
    const auto* widget = button.node()->GetComponent<platform::ui::Widget>();
    if (!widget || !button.node()->ActiveInHierarchy())
        throw std::runtime_error("--screen: the button " + button.node()->Name() + " is not shown");
    const platform::Vector2 at = ScreenCentre(*widget);
    platform::Input::InjectPointerDown(at);
    Step(stepFrame);
    platform::Input::InjectPointerUp(at);
    Step(stepFrame);
}

void ScreenShot::CloseTutorials(const std::function<void()>& stepFrame) {
    // The first stages explain themselves over the board: the player closes each overlay.
    for (int i = 0; i < 8; ++i) {
        TutorialBase* shown = nullptr;
        for (TutorialBase* t : platform::FindComponents<TutorialBase>())
            if (t->node()->ActiveInHierarchy() && t->btnClose.Get()) shown = t;
        if (!shown) return;
        Tap(*shown->btnClose, stepFrame);
        for (int k = 0; k < 10; ++k) Step(stepFrame);
    }
}

void ScreenShot::Solve(const std::function<void()>& stepFrame) {
    const PlayState& state = PlayState::Shared();
    const Board start(std::vector<Block>(state.GameBoard.Blocks()));
    const auto solution = Puzzle::FindSolutionBFS(start);
    if (!solution) throw std::runtime_error("--screen: the stage has no solution");
    const float cell = state.CellSize();
    // From the top: the start position first, the goal last.
    const BoardStack& boards = solution->Moves();
    for (std::int32_t k = 1; k < boards.Count(); ++k) {
        // The block that moves between the two boards, and by how many cells.
        std::size_t moved = 0;
        int cells = 0;
        for (std::size_t i = 0; i < boards[k].Blocks().size(); ++i) {
            const Block& a = boards[k - 1].Blocks()[i];
            const Block& b = boards[k].Blocks()[i];
            if (a.Equals(b)) continue;
            moved = i;
            cells = a.IsHorizontal() ? b.Column() - a.Column() : b.Row() - a.Row();
            break;
        }
        if (cells == 0) continue;
        // A finger on the block's first cell drags it along its axis (rows grow downwards),
        // holds still and lifts; then frames run until the block has settled.
        platform::Node* block = state.gameObjs.at(moved).Get();
        const platform::Vector3 grip = block->TransformPoint({cell * 0.5f, -cell * 0.5f, 0.0f});
        const platform::Vector3 axis = boards[k - 1].Blocks()[moved].IsHorizontal()
                                           ? platform::Vector3{cell, 0, 0}
                                           : platform::Vector3{0, -cell, 0};
        const platform::Vector3 way = axis * static_cast<float>(cells);
        const int steps = 4 * std::abs(cells) + 2;
        platform::Input::InjectPointerDown(ScreenOfWorld(grip));
        Step(stepFrame);
        for (int s = 1; s <= steps; ++s) {
            platform::Input::InjectPointerMove(ScreenOfWorld(grip + way * (static_cast<float>(s) / steps)));
            Step(stepFrame);
        }
        for (int s = 0; s < 5; ++s) Step(stepFrame);
        platform::Input::InjectPointerUp(ScreenOfWorld(grip + way));
        Step(stepFrame);
        auto* movement = block->GetComponent<BlockMovement>();
        for (int s = 0; s < 400 && movement && movement->IsMoving(); ++s) Step(stepFrame);
    }
}

void ScreenShot::ShowCharacterPopup(const std::function<void()>& stepFrame) {
    using Korvo::PopupType;
    LobbyParts& lobby = CurrentLobby();
    // The selection popup through the title's character button; the lock info of the first
    // character on sale for coins over it.
    Tap(*lobby.sceneTitle->btnPlayerSelect, stepFrame);
    while (!Opened(lobby, PopupType::playerSelect)) Step(stepFrame);
    if (screen_ != "lock-info") return;
    // A character sold for coins that the player does not own, affordable or not.
    std::vector<std::int32_t> onSale;
    for (std::int32_t id : lobby.gameManager->GetAllPlayerID())
        if (lobby.gameManager->GetPlayerGetType(id) == Korvo::PlayerGetType::onlyCoin && !UserStorage::HasPlayer(id))
            onSale.push_back(id);
    if (onSale.empty()) throw std::runtime_error("--screen: no character is sold for coins");
    auto* info = dynamic_cast<PanelLockPlayerInfo*>(lobby.gameManager->OpenPopup(PopupType::lockPlayerInfo));
    if (!info) throw std::runtime_error("--screen: the lock-info popup did not open");
    info->Set(onSale.front());
    while (!Opened(lobby, PopupType::lockPlayerInfo)) Step(stepFrame);
}

// The bank part-way through a period, or the attendance on its third day, over the title.
void ScreenShot::ShowRewardPopup(const std::function<void()>& stepFrame) {
    using Korvo::PopupType;
    LobbyParts& lobby = CurrentLobby();
    const bool bank = screen_ == "bank";
    const PopupType type = bank ? PopupType::bank : PopupType::attendance;
    for (int i = 0; i < 8 && lobby.popupControl->GetTopPopupType() != PopupType::none; ++i)
        lobby.popupControl->Close(lobby.popupControl->GetTopPopupType(), false);
    if (bank) {
        UserStorage::SetBankNoFirst(true);
        UserStorage::SetPerfectNumInTime(6);
        UserStorage::SetBankCloseDate(
            TimeUtil::Now().AddDays(2).AddHours(3).ToString(UserStorage::BANK_CLOSE_DATE_FORMAT));
    } else {
        UserStorage::SetPlayDays(3);
        UserStorage::SetAttendanceReward(false);
        UserStorage::SetAttendanceAdReward(false);
    }
    lobby.popupControl->Open(type, {});
    while (!Opened(lobby, type)) Step(stepFrame);
    for (int i = 0; i < 30; ++i) Step(stepFrame);
}

// The character announcement (the second character when there is one) or the daily gift,
// over the title.
void ShowCataloguePopup(const std::string& screen, const std::function<void()>& stepFrame) {
    LobbyParts& lobby = CurrentLobby();
    GameManager* gm = GameManager::instance();
    const bool announcement = screen == "player-reward";
    const Korvo::PopupType type = announcement ? Korvo::PopupType::playerReward : Korvo::PopupType::subscriptionReward;
    PopupBase* popup = gm ? gm->OpenPopup(type, [] {}) : nullptr;
    if (!popup) throw std::runtime_error("--screen: the " + screen + " popup did not open");
    if (auto* reward = dynamic_cast<PanelPlayerReward*>(popup)) {
        const std::vector<std::int32_t> ids = gm->GetAllPlayerID();
        reward->Set(ids.size() > 1 ? ids[1] : ids.front());
    }
    for (int i = 0; i < ScreenShot::kMaxFrames && !Opened(lobby, type); ++i) stepFrame();
}

// The cloud save choice over the title, and over it the save or load confirmation with numbers
// of both sides.
void ShowCloudPopup(const std::string& screen, const std::function<void()>& stepFrame) {
    using Korvo::PopupType;
    LobbyParts& lobby = CurrentLobby();
    auto gm = ScreensGameManager::Current();
    if (!gm->OpenPopup(PopupType::selectSaveLoad)) throw std::runtime_error("--screen: the cloud popup did not open");
    PopupType shown = PopupType::selectSaveLoad;
    if (screen != "cloud") {
        const bool save = screen == "cloud-save";
        shown = save ? PopupType::warningDataSave : PopupType::warningDataLoad;
        auto* confirm = dynamic_cast<PanelWarningData*>(gm->OpenPopup(shown));
        if (!confirm) throw std::runtime_error("--screen: the " + screen + " popup did not open");
        const PanelWarningData::Data cloudToDevice{12, 3, 95, 41, 1250, 80};
        const PanelWarningData::Data deviceToCloud{3, 12, 41, 95, 80, 1250};
        confirm->Set(save ? deviceToCloud : cloudToDevice, [](bool) {});
    }
    for (int i = 0; i < ScreenShot::kMaxFrames && !Opened(lobby, shown); ++i) stepFrame();
}

void ScreenShot::ShowStarWheel(const std::function<void()>& stepFrame) {
    // The wheel over the title, opened as the debug key does (no stars spent): mid-spin once
    // its stop button shows, or at rest under its prize.
    LobbyParts& lobby = CurrentLobby();
    using Korvo::PopupType;
    auto* wheel = dynamic_cast<PanelStarReward*>(ScreensGameManager::Current()->OpenPopup(PopupType::starReward, {}));
    if (!wheel) throw std::runtime_error("--screen: the star wheel did not open");
    wheel->SetChargeStars(false);
    PanelStarReward::SpinWheelInfo& free = wheel->Info(PanelStarReward::SpinWheelType::normal);
    while (!free.widStopSpin->ActiveSelf()) Step(stepFrame);
    for (int i = 0; i < 7; ++i) Step(stepFrame);
    if (screen_ == "star-wheel") return;
    Tap(*free.btnStopSpin, stepFrame);
    while (!Opened(lobby, PopupType::hintStageReward)) Step(stepFrame);
}

void ScreenShot::Show(const std::function<void()>& stepFrame) {
    const SceneType target = ScreenOf(screen_);
    folder_ = std::make_unique<ThrowawayDataFolder>("screen-shot");
    RegisterLobbyScene();
    platform::SceneManager::Load(SceneChanger::LOBBY_SCENE);
    auto stepUntil = [&](SceneType screen, const char* what) {
        for (int i = 0; i < kMaxFrames; ++i) {
            if (HasLobby() && CurrentLobby().sceneChanger && Settled(CurrentLobby(), screen)) return;
            stepFrame();
            ++frames_;
        }
        throw std::runtime_error(std::string("--screen: the ") + what + " did not show within " +
                                 std::to_string(kMaxFrames) + " frames");
    };
    stepUntil(SceneType::title, "title");
    if (language_) {
        UserStorage::SetLanguage(*language_);
        G::SetupFonts(*language_);
        Step(stepFrame);
    }
    if (screen_ == "review") {
        LobbyParts& lobby = CurrentLobby();
        for (int i = 0; i < 8 && lobby.popupControl->GetTopPopupType() != Korvo::PopupType::none; ++i)
            lobby.popupControl->Close(lobby.popupControl->GetTopPopupType(), false);
        lobby.popupControl->Open(Korvo::PopupType::Review, {});
        while (!Opened(lobby, Korvo::PopupType::Review)) Step(stepFrame);
        return;
    }
    if (screen_ == "star-wheel" || screen_ == "star-wheel-rest") return ShowStarWheel(stepFrame);
    if (screen_ == "player-select" || screen_ == "lock-info") {
        ShowCharacterPopup(stepFrame);
    } else if (screen_ == "bank" || screen_ == "attendance") {
        ShowRewardPopup(stepFrame);
    } else if (screen_ == "player-reward" || screen_ == "daily-gift") {
        ShowCataloguePopup(screen_, stepFrame);
    } else if (screen_ == "cloud" || screen_ == "cloud-save" || screen_ == "cloud-load") {
        ShowCloudPopup(screen_, stepFrame);
        return;
    } else if (screen_ == "shop" || screen_ == "theme-purchase") {
        ShowOfferPopup(stepFrame);
        return;
    }
    if (screen_ == "reward") {
        // A coin reward in the gold box, caught while its icons fly into the counter.
        LobbyParts& lobby = CurrentLobby();
        auto* reward = dynamic_cast<PanelHintStageReward*>(lobby.popupControl->Open(Korvo::PopupType::hintStageReward));
        if (!reward) throw std::runtime_error("--screen: the reward popup did not open");
        reward->Set(Korvo::PuzzleRewardType::Coin, 25, PanelHintStageReward::Mode::Bonus,
                    PanelHintStageReward::GiftBoxType::Gold);
        while (!Opened(lobby, Korvo::PopupType::hintStageReward)) Step(stepFrame);
        for (int i = 0; i < 42; ++i) Step(stepFrame);
        return;
    }
    if (screen_ == "reminder" || screen_ == "reminder-question") {
        // A reminder shown as it falls due while the game runs; the reminder question.
        LobbyParts& lobby = CurrentLobby();
        const Korvo::PopupType shown = screen_ == "reminder" ? Korvo::PopupType::notice : Korvo::PopupType::notification;
        if (screen_ == "reminder")
            ReminderNotice::Current()->Show(TimeUtil::Localize(NotificationControl::instance()->LOCAL_PUSH_MSG_01));
        else
            lobby.popupControl->Open(shown);
        while (!Opened(lobby, shown)) Step(stepFrame);
        for (int i = 0; i < 20; ++i) Step(stepFrame);
        return;
    }
    if (screen_ == "title-daily-off") {
        // Today's run played through: the daily button's off look counts down to the next one.
        LobbyParts& lobby = CurrentLobby();
        for (std::int32_t id = 1; id <= 4; ++id)
            lobby.tableStage->SetStageClear(Korvo::ModeType::beginner, id, 3, 10, Korvo::GameClearResult::perfect);
        UserStorage::SetDailyPuzzleOpen(false);
        lobby.sceneTitle->btnDailyPuzzle->node()->SetActive(true);
        for (int i = 0; i < 12; ++i) Step(stepFrame);
        return;
    }
    if (target == SceneType::title) return;

    LobbyParts& lobby = CurrentLobby();
    switch (target) {
        case SceneType::SelectStage:
            lobby.sceneChanger->ChangeToSelectStage(mode_);
            break;
        case SceneType::Game: {
            // (the pause and clear shots play the game screen first)
            const TablePuzzle& table = *lobby.tablePuzzle;
            using M = Korvo::ModeType;
            if (!Korvo::EnumIsDefined(mode_) || mode_ == M::none || mode_ == M::daily || mode_ == M::themeEnd ||
                mode_ == M::hardEnd || table.GetPuzzelCount(mode_) < 1)
                throw std::runtime_error("--stage: the mode " + Korvo::EnumToString(mode_) + " has no stages to play");
            const std::int32_t first = table.GetStartStageId(mode_), last = table.GetEndStageID(mode_);
            if (stage_ < first || stage_ > last)
                throw std::runtime_error("--stage: " + Korvo::EnumToString(mode_) + " has stages " +
                                         std::to_string(first) + " to " + std::to_string(last) + ", not " +
                                         std::to_string(stage_));
            GlobalData::SetCurStageType(mode_);
            lobby.sceneChanger->ChangeToGame(stage_);
            break;
        }
        case SceneType::DailyPuzzle:
            lobby.sceneChanger->ChangeToDailyPuzzle();
            break;
        default:
            lobby.sceneChanger->ChangeTo(target);
            break;
    }
    stepUntil(target, screen_.c_str());
    if (screen_ == "coin-plus") {
        // A coin on the top-left cell, collected: the frames that follow (--frames) play its
        // touch act and its "+1".
        IngameCoinControl* coins = lobby.gameManager->coinControl.Get();
        coins->PutCoin(0, 0);
        coins->coins.at(0)->OnTouchStart();
        return;
    }
    if (screen_ == "language") {
        auto* option = static_cast<SceneOption*>(lobby.Screen(SceneType::Option));
        Tap(*option->btnLanguage, stepFrame);
        while (!Opened(lobby, Korvo::PopupType::language)) Step(stepFrame);
        return;
    }
    if (screen_ != "pause" && screen_ != "clear") return;

    // The first stages' entry popups close by themselves (stepUntil waited for them); the
    // screen hands the board its touch in the frame after. Their tutorial overlays wait for the
    // player.
    for (int i = 0; i < 30; ++i) Step(stepFrame);
    CloseTutorials(stepFrame);
    using Korvo::PopupType;
    if (screen_ == "pause") {
        Tap(*lobby.gameController->btnPause, stepFrame);
        while (!Opened(lobby, PopupType::pause)) Step(stepFrame);
        return;
    }
    Solve(stepFrame);
    // The clear popup opens at the end of the clear's chain; the shot waits for its opening act
    // (grade, moves, stars) to play out.
    for (;;) {
        // The first perfect clear opens the coin bank over the clear popup: put away at once.
        if (auto* bank = dynamic_cast<PanelBank*>(lobby.popupControl->GetOpeningPopup(PopupType::bank))) {
            bank->SetCloseMode(PanelBank::CloseMode::noAct);
            lobby.popupControl->Close(PopupType::bank, false);
        }
        if (Opened(lobby, PopupType::clear) && lobby.popupControl->GetTopPopupType() == PopupType::clear) {
            auto* clear = static_cast<PanelClear*>(lobby.popupControl->GetOpeningPopup(PopupType::clear));
            if (!clear->IsActRunning()) break;
        }
        Step(stepFrame);
    }
}

// The shop, or the unlock popup of a locked mode (--mode when it is a theme or hard pack, else
// rome), over the title screen, once its opening has played.
void ScreenShot::ShowOfferPopup(const std::function<void()>& stepFrame) {
    using Korvo::PopupType;
    LobbyParts& lobby = CurrentLobby();
    auto gm = ScreensGameManager::Current();
    if (screen_ == "shop") {
        gm->OpenPopup(PopupType::shop);
    } else {
        const std::int32_t m = Korvo::ToInt(mode_);
        const bool buyable = Korvo::EnumUtil::IsTheme(mode_) ||
                             (m >= Korvo::ToInt(Korvo::ModeType::hard_001) && m <= Korvo::ToInt(Korvo::ModeType::hard_018));
        PopupBase* popup = gm->OpenPopup(PopupType::themePurchase);
        PopupServices::Current()->SetThemePurchase(popup, buyable ? mode_ : Korvo::ModeType::rome);
    }
    const PopupType shown = screen_ == "shop" ? PopupType::shop : PopupType::themePurchase;
    while (!Opened(lobby, shown)) Step(stepFrame);
    for (int i = 0; i < 30; ++i) Step(stepFrame);
}

}  // namespace korvo_app
