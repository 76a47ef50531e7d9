#pragma once
// The command line of korvo_slide.
//
//   korvo_slide                        opens the window
//   korvo_slide --frames 120           ... and quits after 120 frames
//   korvo_slide --offscreen out.png    no window: runs 30 frames (or --frames) and writes the
//                                      last one to out.png
//   korvo_slide --size 720x1280        the window's (or the picture's) size
//   korvo_slide --offscreen out.png --stage beginner:1
//                                      draws that stage's board as the play core sets it up
//   korvo_slide --offscreen out.png --screen game --stage paris:3
//                                      starts the main scene, switches to that screen (title,
//                                      select-level, select-stage, game, daily) and draws it;
//                                      pause: the game screen with the pause popup open; clear:
//                                      the stage solved and its clear popup shown;
//                                      title-daily-off: the title with today's daily run over;
//                                      coin-plus: the game screen with a coin just collected
//                                      (--frames 12 catches its "+1" part-way up)
//   korvo_slide --offscreen out.png --screen language --language ja
//                                      ... with the texts and fonts of that language code (as
//                                      the language popup chooses it: a code without texts
//                                      shows English; without --language the stored one)
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace korvo_app {

// A command line the program does not understand; the text is for the user.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& what) : std::runtime_error(what) {}
};

struct AppOptions {
    std::optional<std::string> offscreenFile;
    long long frames = -1;  // -1: until the window closes (off-screen: 30)
    int width = 0;          // 0: the default size
    int height = 0;
    bool help = false;
    // --stage MODE:ID (off-screen only): the mode's member name and the stage id.
    struct Stage {
        std::string mode;
        std::int32_t id = 0;
    };
    std::optional<Stage> stage;
    // --screen NAME (off-screen only): one of kScreenNames.
    std::optional<std::string> screen;
    // --language CODE (with --screen): chosen once the title shows, as the language popup does.
    std::optional<std::string> language;
};

// The names --screen takes, in screen order.
inline constexpr const char* kScreenNames[] = {"title", "select-level", "select-stage", "game",
                                               "pause", "clear",  "daily",        "player-select",
                                               "lock-info", "bank", "attendance", "player-reward",
                                               "daily-gift", "shop", "theme-purchase", "star-wheel",
                                               "star-wheel-rest", "reward", "cloud", "cloud-save", "cloud-load",
                                               "reminder", "reminder-question", "title-daily-off", "coin-plus",
                                               "options", "language", "review"};

// Raises UsageError on a bad command line.
AppOptions ParseAppOptions(int argc, char** argv);
const char* AppUsage();

}  // namespace korvo_app
