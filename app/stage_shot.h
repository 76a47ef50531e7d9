#pragma once
// The board of one stage, set up by the play core as the game screen sets it up (stage
// controller, block pool, block templates, the shipped puzzles.db) and drawn in the world under
// a screen backdrop: what `korvo_slide --offscreen shot.png --stage MODE:ID` draws.
//
//   korvo_app::StageShot shot(Korvo::ModeType::beginner, 1);   // builds the board now
//   ... run frames, render ...
//
// The shot plays from a throwaway data folder (its own copy of the puzzles and its own stored
// state), so it never changes the player's saved game. Only one StageShot at a time.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/board_frame.h"
#include "shared/korvo_enums.h"

namespace korvo_app {

class StageShot {
public:
    // Raises std::runtime_error for a mode the level controller does not play (none, daily, the
    // end markers) or a stage the mode does not have.
    StageShot(Korvo::ModeType mode, std::int32_t stage);
    ~StageShot();
    StageShot(const StageShot&) = delete;
    StageShot& operator=(const StageShot&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace korvo_app
