#pragma once
// The small popups around entering and leaving stages, each built from its layout under
// assets/layouts/ and closing itself without tween by its own type:
//   PanelStageAllClear     (StageAllClear)      the notice after the first clear of a mode's
//                                               last stage: the mode, its stage count over
//                                               itself, a title and text by kind of mode;
//   PanelStageMoveConfirm  (stageMoveConfirm)   leave for the previous or next stage? OK closes,
//                                               then runs the move; cancel runs nothing;
//   PanelTutorialStageEnter, PanelRewardStageEnter  an act that plays on opening and closes the
//                                               popup when its longest tween ends;
//   PanelDailyPuzzleEnter  (dailyPuzzleEnter)   today's daily puzzle: start runs the opener's
//                                               action, switches to the daily screen, closes.
#include <functional>

#include "platform/engine/object.h"
#include "play/stage_seams.h"
#include "screens/popup_base.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class TweenAct;
struct PopupCatalogEntry;

class PanelStageAllClear : public PopupBase {
public:
    platform::Handle<platform::Node> mark;
    platform::Handle<platform::ui::Button> btnClose;
    platform::Handle<platform::ui::Label> lblLevel, lblStage, lblTitle, lblDesc;

    void Init(Korvo::PopupType type) override;
    // The base opening, then the texts of the current mode.
    void Open(std::function<void()> onFinishOpening, std::function<void()> onClose) override;
};

class PanelStageMoveConfirm : public PopupBase, public StageMoveConfirmPanel {
public:
    platform::Handle<platform::ui::Button> btnCancel, btnOK;
    std::function<void()> onClickOk = [] {};

    void Init(Korvo::PopupType type) override;
    void Set(std::function<void()> onClickOk) override;
    void OnClick_Cancel();
    void OnClick_OK();
};

// The two entry acts: no buttons; they stay up exactly as long as their act.
class PanelStageEnterAct : public PopupBase {
public:
    platform::Handle<TweenAct> tweenAct;

    // The base opening, then the act from its start; its end closes the popup.
    void Open(std::function<void()> onFinishOpening, std::function<void()> onClose) override;
};
class PanelTutorialStageEnter : public PanelStageEnterAct {};
class PanelRewardStageEnter : public PanelStageEnterAct {};

class PanelDailyPuzzleEnter : public PopupBase {
public:
    platform::Handle<platform::ui::Button> btnClose, btnStart;
    // Today's progress display, filled by the game manager at every opening.
    platform::Handle<platform::Node> progress;
    std::function<void()> onEnterDaily = [] {};

    void Init(Korvo::PopupType type) override;
    void Open(std::function<void()> onFinishOpening, std::function<void()> onClose) override;
    // The action run before the switch to the daily puzzle.
    void Set(std::function<void()> onEnterDaily);
    void OnClick_Close();
    void OnClick_Start();
};

// Registers the builders of StageAllClear (8), stageMoveConfirm (10), tutorialStageEnter (26),
// rewardStageEnter (19) and dailyPuzzleEnter (33).
void RegisterStageEntryPopups();
