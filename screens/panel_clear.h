#pragma once
// The clear popup of a level, theme or hard stage: the grade, the moves, one to three stars
// and the perfect mark played in as the opening act, the star gauge filling toward the star
// wheel over the act, the stages, replay and next buttons, the coin bank button and the
// daily-puzzle button with its attention move on the 1st, 4th, 7th ... opening.
//
// The act lasts as long as the first tween of the perfect mark (perfect) or of the last star
// shown (delay + duration). Its layout is assets/layouts/popup_clear.json, bound by node path
// in BuildPanelClear. StageClearPanelSeam is the play layer's StageClearPanel over this popup.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/object.h"
#include "play/stage_seams.h"
#include "screens/panel_clear_base.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Label;
class ProgressBar;
class TweenPosition;
class UiTween;
}  // namespace platform::ui
namespace platform::layout {
class LayoutLibrary;
}
struct PopupCatalogEntry;

class DailyPuzzleButton;

class PanelClear : public PanelClearBase {
public:
    static constexpr std::int32_t OPEN_COUNT_DAILY_BASE = 3;
    // The value tween that fills starGaugeAfter over the act.
    static constexpr const char* kStarGaugeTween = "TweenStarGauge";

    std::vector<platform::Handle<platform::Node>> stars;
    std::vector<platform::Handle<platform::Node>> starParticles;
    platform::Handle<platform::Node> perfectMark;
    platform::Handle<platform::ui::Button> btnStages;
    platform::Handle<platform::Node> stageButtonDesc;
    platform::Handle<platform::ui::Button> btnReplay;
    platform::Handle<platform::Node> replaytButtonDesc;
    platform::Handle<DailyPuzzleButton> btnDailyPuzzle;
    platform::Handle<platform::ui::TweenPosition> tweenDailyPuzzle;
    platform::Handle<platform::ui::ProgressBar> starGaugeBefore;
    platform::Handle<platform::ui::ProgressBar> starGaugeAfter;
    platform::Handle<platform::ui::Label> lblStarGauge;
    platform::Handle<platform::Node> btnBank;
    // The sounds of each star and of the perfect mark.
    std::vector<ClearSound> soundsForStar;
    ClearSound soundForPerfect;

    std::vector<std::vector<platform::Handle<platform::ui::UiTween>>> tweensForStar;
    std::vector<platform::Handle<platform::ui::UiTween>> tweensForPerfect;
    std::function<void()> onClickStages = [] {};
    std::function<void()> onClickReplay = [] {};
    std::int32_t starNum = 1;

    // Normal clear popups opened since the last attention move; 3 at launch.
    static std::int32_t& openCountForDaily();

    void Init(Korvo::PopupType type) override;
    void Open(std::function<void()> finishAction, std::function<void()> closeAction) override;

    void Set(std::int32_t totalMove, std::int32_t starNum, std::int32_t addedStarNum, Korvo::GameClearResult result,
             bool hideBtnDaily, std::function<void()> onOpeningActEnd, std::function<void()> onClickStages,
             std::function<void()> onClickNext, std::function<void()> onClickReplay);

    bool IsNextLocked() override;
    bool IsButtonsDisabled() override;
    void SkipAct() override;
    void SetButtonsActive(bool enabled) override;
    void StopAllSound() override;
    void OnGameEvent(Korvo::GameEventType e, const Korvo::EventBusSystem::EventParam& param) override;

    void OnClick_Stages();
    void OnClick_Replay();

    // The act's length in seconds for the current result and star count.
    float GetActEndTime() const;
    static void ResetCountersForTesting();

private:
    void SetStars(std::int32_t count, std::int32_t addedStarNum);
    void SetPerfect();
    void SetDailyPuzzle(bool hide);
    void RefreshStarGauge();
};

// The play layer's clear popup: fills the open PanelClear (nothing when it is not open).
class StageClearPanelSeam final : public StageClearPanel {
public:
    void Set(const Info& info) override;
};

// Builds the popup from its layout under parent (the popup layer's builder for the clear type).
PopupBase* BuildPanelClear(platform::Node* parent, const PopupCatalogEntry& entry,
                           platform::layout::LayoutLibrary& layouts);
// Registers the builder for the clear type, reading the packaged layouts.
void RegisterPanelClear();
