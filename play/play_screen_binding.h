#pragma once
// Binds the play screens' controls from their layout files (assets/layouts/screen_game.json
// and screen_daily_puzzle.json) to the stage controllers and the mode table, by node path:
//
//   auto screen = LayoutLibrary::Packaged().Instantiate("screen_game", uiRoot);
//   PlayScreenBinding::BindLevelScreen(*levelController, screen);
//   PlayScreenBinding::BindModeRows(*modeTable, screen);
//
// Call before the controller's Init. A missing node raises platform::layout::LayoutError naming
// the file and the path.
#include "platform/layout/layout.h"

class DailyPuzzleController;
class GameControllerBase;
class GameController;
class GameModeControl;

namespace PlayScreenBinding {

// The controls both play screens share: pause, retry, undo, the cover, the solving mark, the
// hint button's guide and the hint button ("Bottom/BtnHint", its faces in state order: "Face",
// then "FaceUsing" and "FacePause" where the layout has them).
void BindPlayControls(GameControllerBase& controller, const platform::layout::LayoutInstance& screen);
// The level screen: the shared controls, the mode and stage labels, the stars, the perfect
// mark and the stage and character buttons.
void BindLevelScreen(GameController& controller, const platform::layout::LayoutInstance& screen);
// The daily screen: the shared controls, the run's progress text, its moons and gift boxes
// (one per puzzle of a run) and the character button.
void BindDailyScreen(DailyPuzzleController& controller, const platform::layout::LayoutInstance& screen);
// Each mode row present under "Top/Modes" (named by the mode's member name): its node is shown
// while the mode is current, its two labels are the mode's move labels.
void BindModeRows(GameModeControl& modes, const platform::layout::LayoutInstance& screen);

}  // namespace PlayScreenBinding
