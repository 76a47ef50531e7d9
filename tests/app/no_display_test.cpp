// The built game started without a display: it says so, says how to run it, and exits with an
// error instead of running an invisible window; --offscreen still draws its picture.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/image.h"
#include "support/temp_folder.h"

extern char** environ;

namespace {

struct RunResult {
    bool timedOut = false;
    int exitCode = -1;  // -1 when it did not exit normally
    std::string output;  // stdout and stderr together
};

// Starts the game with the arguments and this process's environment less the display variables
// (plus `extraEnv`), and waits at most `timeoutSeconds` for it; a game still running then is
// killed.
RunResult RunGame(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                  const std::filesystem::path& dataDir, int timeoutSeconds = 30) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "SDL_VIDEODRIVER" || name == "KORVO_DATA_DIR")
            continue;
        env.push_back(entry);
    }
    env.push_back("KORVO_DATA_DIR=" + dataDir.string());  // leave the user's saved game alone
    for (const auto& e : extraEnv) env.push_back(e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> argvText{KORVO_APP_BINARY};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        throw std::runtime_error(std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned));
    }

    RunResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    char buffer[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the game closed its output: it has ended
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

class NoDisplayTest : public ::testing::Test {
protected:
    testing_support::TempFolder folder;
};

TEST_F(NoDisplayTest, TheWindowedGameExitsWithAnErrorAndSaysHowToRunIt) {
    struct Case {
        const char* name;
        std::vector<std::string> env;
    };
    // SDL falls back to its offscreen driver by itself; asking for the dummy one shows nothing
    // either.
    const Case cases[] = {{"no display", {}}, {"the dummy driver asked for", {"SDL_VIDEODRIVER=dummy"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = RunGame({}, c.env, folder.path());
        ASSERT_FALSE(r.timedOut) << "the game kept running without a display:\n" << r.output;
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
        for (const char* way : {"./run", "xvfb-run", "--offscreen"})
            EXPECT_NE(r.output.find(way), std::string::npos) << way << " missing from:\n" << r.output;
    }
}

TEST_F(NoDisplayTest, OffscreenDrawingNeedsNoDisplay) {
    const std::filesystem::path png = folder / "frame.png";
    const RunResult r = RunGame({"--offscreen", png.string(), "--frames", "3"}, {}, folder.path());
    ASSERT_FALSE(r.timedOut) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string bytes = testing_support::ReadBytes(png);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// --stage draws a stage's board as the play core sets it up. Beginner stage 1 of the shipped
// puzzles: the player block on row 2 in columns 0-1, a vertical block in column 3 on rows 0-1,
// a horizontal one in columns 2-4 on row 4, the rest of the board empty; the stage's own hint
// shows the arrow on the player block.
TEST_F(NoDisplayTest, TheStageOptionDrawsThatStagesBoard) {
    const auto png = folder.path() / "stage.png";
    const RunResult r = RunGame({"--offscreen", png.string(), "--stage", "beginner:1"}, {}, folder.path());
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const platform::sdl::Image image = platform::sdl::Image::LoadPng(png);
    ASSERT_EQ(image.Width(), 720);
    // The world camera's view is 10.4 units high; cell (col, row) has its centre at
    // (-2.35 + 0.77 (col + 0.5), 2.05 - 0.77 (row + 0.5)).
    auto cell = [&](float col, float row) {
        const float k = 1280.0f / 10.4f;
        const float wx = -2.35f + 0.77f * (col + 0.5f), wy = 2.05f - 0.77f * (row + 0.5f);
        return image.Pixel(static_cast<int>(360.0f + wx * k), static_cast<int>(640.0f + wy * k));
    };
    auto red = [](platform::sdl::Rgba p) { return p.r > p.g + 80 && p.r > p.b + 80; };
    auto blue = [](platform::sdl::Rgba p) { return p.b > p.r + 60; };
    auto empty = [](platform::sdl::Rgba p) { return p.r < 70 && p.g < 70 && p.b < 90; };
    // The first stage shows its own hint at once: the arrow lies across the middle of the player
    // block, so the block's red is looked for beneath the arrow.
    for (float col : {0.0f, 1.0f}) EXPECT_TRUE(red(cell(col, 2.4f))) << "player at column " << col;
    const platform::sdl::Rgba arrow = cell(0.5f, 2);
    EXPECT_TRUE(arrow.r > 230 && arrow.g > 190 && arrow.b < 120) << "no hint arrow on the player block";
    for (float row : {0.0f, 1.0f}) EXPECT_TRUE(blue(cell(3, row))) << "vertical block at row " << row;
    for (float col : {2.0f, 3.0f, 4.0f}) EXPECT_TRUE(blue(cell(col, 4))) << "horizontal block at column " << col;
    for (auto [col, row] : {std::pair{0.0f, 0.0f}, std::pair{5.0f, 5.0f}, std::pair{3.0f, 2.0f}, std::pair{0.0f, 4.0f}})
        EXPECT_TRUE(empty(cell(col, row))) << "empty cell " << col << ", " << row;
    // The exit arrow on the right of row 2.
    const platform::sdl::Rgba exit = cell(6.16f, 2);
    EXPECT_TRUE(exit.r > 180 && exit.g > 150 && exit.b < 140);

    const RunResult bad = RunGame({"--offscreen", png.string(), "--stage", "beginner:100000"}, {}, folder.path());
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.output.find("beginner has stages"), std::string::npos) << bad.output;
}

// --screen starts the main scene and draws the screen it was asked for: the title is the title
// layout (its name panel light at the top, on the dark backdrop), and the game screen of a stage
// shows its board; a screen it does not know is a usage error.
TEST_F(NoDisplayTest, TheScreenOptionDrawsThatScreenOfTheMainScene) {
    const auto png = folder.path() / "title.png";
    const RunResult r = RunGame({"--offscreen", png.string(), "--screen", "title"}, {}, folder.path());
    ASSERT_FALSE(r.timedOut) << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const platform::sdl::Image title = platform::sdl::Image::LoadPng(png);
    ASSERT_EQ(title.Width(), 720);
    ASSERT_EQ(title.Height(), 1280);
    auto light = [](platform::sdl::Rgba p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    // The name panel (y 145 to 375 from the top) and the backdrop beside it.
    EXPECT_TRUE(light(title.Pixel(120, 1280 - 340))) << "no name panel on the title";
    EXPECT_FALSE(light(title.Pixel(20, 1280 - 500))) << "no backdrop beside the title's buttons";

    const auto gamePng = folder.path() / "game.png";
    const RunResult game =
        RunGame({"--offscreen", gamePng.string(), "--screen", "game", "--stage", "beginner:1"}, {}, folder.path());
    ASSERT_EQ(game.exitCode, 0) << game.output;
    const platform::sdl::Image board = platform::sdl::Image::LoadPng(gamePng);
    // The player block of beginner 1 on row 2, columns 0 and 1 (see the stage test above).
    const float k = 1280.0f / 10.4f;
    const platform::sdl::Rgba player =
        board.Pixel(static_cast<int>(360.0f + (-2.35f + 0.77f * 0.5f) * k), static_cast<int>(640.0f + (2.05f - 0.77f * 2.9f) * k));
    EXPECT_TRUE(player.r > player.g + 80 && player.r > player.b + 80) << "no player block on the game screen";

    const RunResult bad = RunGame({"--offscreen", png.string(), "--screen", "no-such-screen"}, {}, folder.path());
    EXPECT_EQ(bad.exitCode, 2) << bad.output;
    EXPECT_NE(bad.output.find("no screen is called"), std::string::npos) << bad.output;
}

// The pause and clear shots play beginner 1 as a player would. Pause: the popup's panel lies
// over the board's middle (dark on the game screen) with its green resume button. Clear: the
// stage solved by a finger drag, the clear popup after its act shows the three stars of a
// perfect clear in their slots and the orange grade under them; so does a stage of several moves
// that starts without the hint (advanced 1).
TEST_F(NoDisplayTest, ThePauseAndClearShotsShowTheirPopupsOverThePlayedStage) {
    auto shot = [&](const char* screen, const char* stage = "beginner:1") {
        const auto png = folder.path() / (std::string(screen) + ".png");
        const RunResult r =
            RunGame({"--offscreen", png.string(), "--screen", screen, "--stage", stage}, {}, folder.path(), 60);
        EXPECT_FALSE(r.timedOut) << r.output;
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return platform::sdl::Image::LoadPng(png);
    };
    auto light = [](platform::sdl::Rgba p) { return p.r > 220 && p.g > 220 && p.b > 220; };
    auto green = [](platform::sdl::Rgba p) { return p.g > p.r + 60 && p.g > p.b + 30; };
    auto yellow = [](platform::sdl::Rgba p) { return p.r > 230 && p.g > 180 && p.b < 120; };
    auto orange = [](platform::sdl::Rgba p) { return p.r > 180 && p.g > 80 && p.g < 160 && p.b < 80; };

    const platform::sdl::Image pause = shot("pause");
    ASSERT_EQ(pause.Width(), 720);
    EXPECT_TRUE(light(pause.Pixel(360, 1280 - 640))) << "no pause popup over the board";
    EXPECT_TRUE(green(pause.Pixel(250, 1280 - 840))) << "no resume button";

    for (const char* stage : {"beginner:1", "advanced:1"}) {
        SCOPED_TRACE(stage);
        const platform::sdl::Image clear = shot("clear", stage);
        ASSERT_EQ(clear.Width(), 720);
        for (int x : {210, 360, 510}) EXPECT_TRUE(yellow(clear.Pixel(x, 1280 - 340))) << "no star at x " << x;
        EXPECT_TRUE(orange(clear.Pixel(360, 1280 - 470))) << "no grade under the stars";
    }

    const RunResult bad = RunGame({"--offscreen", (folder / "x.png").string(), "--screen", "clear", "--stage", "daily:1"},
                                  {}, folder.path());
    EXPECT_EQ(bad.exitCode, 1) << bad.output;
}

}  // namespace
