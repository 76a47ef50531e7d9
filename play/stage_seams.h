#pragma once
// What the stage controllers call above play: the game manager's facade, the popups they fill
// after opening them, the level mark, the tutorials and the ad service. Each callee is one small
// interface in a seam slot (foundation/seam_slot.h), installed by the layer that owns the real
// one; until then each answers with a quiet default (no object, no popup, nothing shown), so
// play builds and tests on its own.
//
//   StageGameManager::Install(gameManagerFacade);            // the game manager's start-up
//   ScopedPlaySeam<StagePausePanel> guard(recordingPanel);   // tests
//
// A popup is opened through StageGameManager::OpenPopup; only when it came back does the
// controller pass it its data with the panel's Set. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/seam_slot.h"
#include "platform/engine/node.h"
#include "puzzle/block.h"
#include "shared/korvo_enums.h"

namespace platform::ui {
class Label;
}

// The game manager's facade as the stage controllers use it.
class StageGameManager {
public:
    virtual ~StageGameManager() = default;

    // Pooled block objects: the player object (activated), an obstacle of that shape for the
    // mode (a fixed obstacle comes from the mode's fixed kind), the ghost of a length.
    virtual platform::Node* GetPlayerBlock() = 0;
    virtual platform::Node* GetBlock(Korvo::ModeType mode, BlockOrientation::Orientation orientation,
                                     Korvo::BlockType blockType, std::int32_t length) = 0;
    virtual platform::Node* GetHintBlock(std::int32_t length) = 0;
    // Deactivates every pooled object and parks the ghosts.
    virtual void ClearBlocks() = 0;
    // The popup layer's full-screen input blocker (one flag, not a counter).
    virtual void OpenBlock() = 0;
    virtual void CloseBlock() = 0;
    // The current mode's move-counter label (null when the scene wired none).
    virtual platform::ui::Label* GetLabel_CurMove() = 0;
    // The type of the topmost open popup, none when no popup is open.
    virtual Korvo::PopupType TopPopupType() = 0;
    // Opens a popup; false when none came back (it was already open).
    virtual bool OpenPopup(Korvo::PopupType type, std::function<void()> onClose = {}) = 0;
    // Closes the open popup of that type (with or without its closing tween); nothing when it
    // is not open.
    virtual void ClosePopup(Korvo::PopupType /*type*/, bool /*withTween*/ = true) {}
    // Registers the ad guard's callbacks (true: for an interstitial).
    virtual void RegistAdsCallbacks(bool interstitial) = 0;

    // The calls of the level controller. Each answers quietly unless an implementation
    // overrides it: no name, no label, nothing run.
    // The mode's display name in the current language.
    virtual std::string GetModeName(Korvo::ModeType /*mode*/) { return {}; }
    // The current mode's best-moves label (null when the scene wired none).
    virtual platform::ui::Label* GetLabel_BestMove() { return nullptr; }
    // The after-clear chain of a level, theme or hard stage.
    virtual void HandleClearStage(Korvo::GameClearResult /*result*/) {}
    // Switches to another screen.
    virtual void ChangeTo(Korvo::SceneType /*scene*/) {}

    static std::shared_ptr<StageGameManager> Current();
    static bool IsInstalled();
    static std::shared_ptr<StageGameManager> Install(std::shared_ptr<StageGameManager> impl);
};

// The ad service's interstitial request: no interstitial is shown, onEnd goes on at once.
class StageAds {
public:
    virtual ~StageAds() = default;
    virtual void ShowInterstitial(std::function<void()> onEnd) = 0;

    static std::shared_ptr<StageAds> Current();
    static bool IsInstalled();
    static std::shared_ptr<StageAds> Install(std::shared_ptr<StageAds> impl);
};

// The pause popup: the exit and replay actions.
class StagePausePanel {
public:
    virtual ~StagePausePanel() = default;
    virtual void Set(std::function<void()> onClickExit, std::function<void()> onClickReplay) = 0;

    static std::shared_ptr<StagePausePanel> Current();
    static bool IsInstalled();
    static std::shared_ptr<StagePausePanel> Install(std::shared_ptr<StagePausePanel> impl);
};

// The stage-move confirmation popup: the move to run on OK.
class StageMoveConfirmPanel {
public:
    virtual ~StageMoveConfirmPanel() = default;
    virtual void Set(std::function<void()> onOk) = 0;

    static std::shared_ptr<StageMoveConfirmPanel> Current();
    static bool IsInstalled();
    static std::shared_ptr<StageMoveConfirmPanel> Install(std::shared_ptr<StageMoveConfirmPanel> impl);
};

// The reward popup through which every hint and coin reward is credited.
class StageHintRewardPanel {
public:
    enum class Mode : std::int32_t { Normal = 0, Bonus = 1 };
    virtual ~StageHintRewardPanel() = default;
    virtual void Set(Korvo::PuzzleRewardType type, std::int32_t amount, Mode mode) = 0;
    // Shows a reward the caller has already credited (with the claim that marks it taken).
    virtual void ShowCredited(Korvo::PuzzleRewardType type, std::int32_t amount, Mode mode) = 0;

    static std::shared_ptr<StageHintRewardPanel> Current();
    static bool IsInstalled();
    static std::shared_ptr<StageHintRewardPanel> Install(std::shared_ptr<StageHintRewardPanel> impl);
};

// The clear popup of the level, theme and hard modes.
class StageClearPanel {
public:
    struct Info {
        std::int32_t totalMove = 0;
        std::int32_t starNum = 0;
        std::int32_t addedStarNum = 0;
        Korvo::GameClearResult result = Korvo::GameClearResult::good;
        bool hideBtnDaily = false;
        std::function<void()> onOpeningActEnd, onClickStages, onClickNext, onClickReplay;
    };
    virtual ~StageClearPanel() = default;
    virtual void Set(const Info& info) = 0;

    static std::shared_ptr<StageClearPanel> Current();
    static bool IsInstalled();
    static std::shared_ptr<StageClearPanel> Install(std::shared_ptr<StageClearPanel> impl);
};

// The hint popup: spend a hint (OK) or take one from a rewarded video.
class StageHintPanel {
public:
    virtual ~StageHintPanel() = default;
    virtual void Set(std::function<void()> onOk, std::function<void()> onReward) = 0;

    static std::shared_ptr<StageHintPanel> Current();
    static bool IsInstalled();
    static std::shared_ptr<StageHintPanel> Install(std::shared_ptr<StageHintPanel> impl);
};

// The move-reward popup: the stage's current move count.
class StageMoveRewardPanel {
public:
    virtual ~StageMoveRewardPanel() = default;
    virtual void Set(std::int32_t curMoveCount) = 0;

    static std::shared_ptr<StageMoveRewardPanel> Current();
    static bool IsInstalled();
    static std::shared_ptr<StageMoveRewardPanel> Install(std::shared_ptr<StageMoveRewardPanel> impl);
};

// The level mark of the game screen (reads the stored current mode).
class StageLevelMark {
public:
    virtual ~StageLevelMark() = default;
    virtual void Set() = 0;

    static std::shared_ptr<StageLevelMark> Current();
    static bool IsInstalled();
    static std::shared_ptr<StageLevelMark> Install(std::shared_ptr<StageLevelMark> impl);
};

// The tutorials of the first beginner stages.
class StageTutorials {
public:
    virtual ~StageTutorials() = default;
    virtual void Init() = 0;
    // Shows the hint tutorial (beginner stage 2 while it is not done); nothing by default.
    virtual void ShowHintTutorial() {}

    static std::shared_ptr<StageTutorials> Current();
    static bool IsInstalled();
    static std::shared_ptr<StageTutorials> Install(std::shared_ptr<StageTutorials> impl);
};
