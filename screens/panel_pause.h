#pragma once
// The pause popups of the play screens: PanelPause (level, theme and hard stages) and
// PanelPauseDailyPuzzle, both built from assets/layouts/popup_pause.json.
//
// Resume closes the popup. Exit closes it, then runs the opener's exit action (the level pause
// then posts GotoStageSelectFromPause). Replay opens the retry confirmation above the pause
// popup; confirming it closes the pause popup too. The four switches show the stored settings
// at every opening without writing them, and a press stores the new value.
//
//   if (auto* pause = gm->OpenPopupAs<PanelPauseBase>(Korvo::PopupType::pause))
//       pause->Set(onExit, onReplay);
#include <functional>

#include "platform/engine/object.h"
#include "play/stage_seams.h"
#include "screens/popup_base.h"

namespace platform::ui {
class Button;
}

class CustomToggle;
struct PopupCatalogEntry;

class PanelPauseBase : public PopupBase, public StagePausePanel {
public:
    platform::Handle<platform::ui::Button> btnExit, btnReplay, btnResume;
    platform::Handle<CustomToggle> toggleBgm, toggleSfx, toggleTaptic, toggleAutomaticHint;
    std::function<void()> onClickExit = [] {};
    // Stored for the opener; the replay button goes through the retry confirmation instead.
    std::function<void()> onClickReplay = [] {};

    void Init(Korvo::PopupType type) override;
    // The base opening; the switches show the stored settings; then OpenPause.
    void Open(std::function<void()> onFinishOpening, std::function<void()> onClose) override;
    void Set(std::function<void()> onClickExit, std::function<void()> onClickReplay) override;

    // Closes the popup, then runs onClickExit.
    virtual void OnClick_Exit();
    void OnClick_Replay();
    void OnClick_Resume();
};

class PanelPause : public PanelPauseBase {
public:
    // The base exit, then GotoStageSelectFromPause.
    void OnClick_Exit() override;
};

class PanelPauseDailyPuzzle : public PanelPauseBase {};

PopupBase* BuildPanelPause(platform::Node* parent, const PopupCatalogEntry& entry);
// Registers the builders of pause (1) and pauseDailyPuzzle (31).
void RegisterPausePopups();
