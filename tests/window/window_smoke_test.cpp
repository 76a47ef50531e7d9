/*
 * Starts the game on a private X display with a fresh folder, checks that it draws something, and
 * expects a clean exit when its window is closed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "support/temp_folder.h"
#include "window_harness.h"

namespace window_test {
namespace {

std::string GameBinary() {
    const char* release = std::getenv("KORVO_WINDOW_BINARY");
    return release && *release ? release : KORVO_APP_BINARY;
}

TEST(WindowSmoke, OpensAndDraws) {
    testing_support::TempFolder folder;
    // Declared before the game, so destroyed after it: the game stops while its display still
    // exists.
    VirtualDisplay display(800, 1400);
    GameWindow game(GameBinary(), display, folder.path() / "data", folder.path() / "game.log",
                    {"--size", "720x1280"});
    ASSERT_TRUE(game.WaitForWindow(std::chrono::seconds(30))) << game.Log();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    auto shot = game.Capture();
    // At 720 x 1280, more than 92160 pixels must differ from the corner pixel.
    EXPECT_GT(shot.CountDifferent(0, 0, shot.Width(), shot.Height(), shot.Pixel(0, 0)), shot.Width() * shot.Height() / 10)
        << "the window shows more than its background";
    EXPECT_EQ(game.Close(std::chrono::seconds(10)), 0) << game.Log();
}

}  // namespace
}  // namespace window_test
