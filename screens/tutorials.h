#pragma once
// The tutorial overlays of the first beginner stages: stage 2 explains the hint button, stage 3
// the coins on the board. An overlay is a node of the game screen that covers the board while
// it shows; it tells the game screen to keep board touch off (Tutorial_Start, Tutorial_End)
// and closes with its close button. Each is shown at most once per installation: its stored
// flag is set the moment it shows, even when the player leaves without closing it.
//
//   auto tutorials = BuildTutorials(gameScreenNode);   // the game manager's start-up
//   StageTutorials::Install(tutorials);                 // the level controller's seam
//
// The hint overlay is shown by the level controller; the coin overlay shows itself once the
// board coins of beginner stage 3 are placed, after asking for the tutorial coin at cell 31,
// and sits over that coin.
//
// Layouts: assets/layouts/tutorial_hint.json and tutorial_coin.json (the close button at
// "Card/BtnClose").
#include <cstdint>
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "play/stage_seams.h"
#include "shared/korvo_enums.h"

namespace platform::ui {
class Button;
}

class TutorialBase : public platform::Component {
public:
    platform::Handle<platform::ui::Button> btnClose;

    // Hides the overlay, binds the close button and listens to the event bus (once, however
    // often it is called).
    virtual void Init();
    // Marks the tutorial as seen.
    virtual void CheckTutorialPlaying() = 0;
    // Places the overlay; the base leaves it where it is.
    virtual void SetPosition() {}
    virtual void OnGameEvent_NoParam(Korvo::GameEventType /*e*/) {}

    void Hide();
    // Posts Tutorial_Start, shows the overlay, places it and marks the tutorial as seen.
    void Show();
    // Hides the overlay, then posts Tutorial_End.
    void OnClick_Close();

    // The stage being played is beginner stage 1, 2 or 3.
    static bool IsTutorialStage();

protected:
    // Overrides must call the base.
    void OnDestroy() override;

private:
    bool subscribed_ = false;
};

class TutorialHint : public TutorialBase {
public:
    void CheckTutorialPlaying() override;
};

class TutorialCoin : public TutorialBase {
public:
    // The board cell of the tutorial coin, in the board coins' cell numbering.
    std::int32_t COIN_INDEX = 31;
    // The tag of the board's coin objects.
    static constexpr const char* kCoinTag = "Coin";

    void CheckTutorialPlaying() override;
    // Over the first active node tagged "Coin" (its world point seen by the main camera, back
    // into the UI); nowhere new when there is none.
    void SetPosition() override;
    // On FinishPuttingCoinStep at beginner stage 3 while the tutorial is not done: asks for the
    // tutorial coin, then shows.
    void OnGameEvent_NoParam(Korvo::GameEventType e) override;

    static bool IsCoinTutorialStage();
};

// Instantiates both overlays under the game screen's node, initialises them and returns the
// tutorials the level controller calls.
std::shared_ptr<StageTutorials> BuildTutorials(platform::Node* gameScreenNode);
