#pragma once
// One screen of the main scene, reached as a player reaches it: the scene loaded and started,
// the title shown, then a switch to the screen (for the game screen with a stage of a mode).
// What `korvo_slide --offscreen shot.png --screen NAME [--stage MODE:ID]` draws. The pause and
// clear shots play the game screen as a player would: its tutorial overlays closed, then the
// pause button pressed (pause), or the stage solved by finger drags on the blocks until the clear
// popup has played its opening act (clear). The character shots open the selection popup from the
// title's character button (player-select), and over it the lock info of the first character on
// sale for coins (lock-info). The bank and attendance shots open that popup over the title (the
// bank part-way through a period, the attendance on its third day).
// The star-wheel shots open the star wheel over the title: spinning (star-wheel), or stopped
// under its prize (star-wheel-rest). The options shot switches to the options screen, the
// language shot opens the language popup over it from its button, the review shot opens the
// review popup over the title. With SetLanguage the shot chooses that language once the title
// shows, as the language popup does, so the shown texts switch as they would for a player.
//
//   korvo_app::ScreenShot shot("game", Korvo::ModeType::paris, 3);
//   shot.Show([] { clock->Advance(1.0 / 60.0); Engine::RunFrame(); });   // steps frames
//
// The shot plays from a throwaway data folder, so it never changes the player's saved game.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "shared/korvo_enums.h"

namespace platform::ui {
class Button;
}

namespace korvo_app {

class ThrowawayDataFolder;

class ScreenShot {
public:
    // At most this many frames to reach the title, and as many again for the switch.
    static constexpr int kMaxFrames = 600;

    // screen: one of kScreenNames (app_options.h). Raises std::runtime_error for an unknown
    // name, or a mode without stages for the game, pause and clear shots.
    ScreenShot(std::string screen, Korvo::ModeType mode, std::int32_t stage);
    ~ScreenShot();
    ScreenShot(const ScreenShot&) = delete;
    ScreenShot& operator=(const ScreenShot&) = delete;

    // Loads the main scene and steps frames until the screen is current and its switch is
    // over. Raises std::runtime_error when it does not get there within kMaxFrames frames.
    void Show(const std::function<void()>& stepFrame);
    // The language code to choose before the screen is reached.
    void SetLanguage(std::string code) { language_ = std::move(code); }
    // The number of frames Show stepped.
    int FramesStepped() const { return frames_; }

private:
    // One frame; raises std::runtime_error past kMaxFrames x 4 frames in all.
    void Step(const std::function<void()>& stepFrame);
    // A finger presses the button's centre and lifts in the next frame.
    void Tap(const platform::ui::Button& button, const std::function<void()>& stepFrame);
    void CloseTutorials(const std::function<void()>& stepFrame);
    // Plays the stage's shortest solution with finger drags on the blocks.
    void Solve(const std::function<void()>& stepFrame);
    // The selection popup, and for lock-info the lock-info popup over it.
    void ShowCharacterPopup(const std::function<void()>& stepFrame);
    void ShowRewardPopup(const std::function<void()>& stepFrame);
    void ShowOfferPopup(const std::function<void()>& stepFrame);
    // Opens the star wheel over the title and plays it to the shot's moment.
    void ShowStarWheel(const std::function<void()>& stepFrame);

    std::string screen_;
    std::optional<std::string> language_;
    Korvo::ModeType mode_;
    std::int32_t stage_;
    int frames_ = 0;
    std::unique_ptr<ThrowawayDataFolder> folder_;
};

}  // namespace korvo_app
