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

}  // namespace
