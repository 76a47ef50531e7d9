#pragma once
// The real game in a real window: a private Xvfb display, the game started on it with its own
// data folder and its output in a log file, real X pointer events sent with xdotool, and the
// window's pixels read back through Xlib.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/image.h"

namespace window_test {

// Runs a program and returns its exit status (-1 when it did not exit normally) and output.
struct CommandResult {
    int status = -1;
    std::string output;
};
CommandResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

// A virtual X display on a free number, for the lifetime of the object.
class VirtualDisplay {
public:
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& Name() const { return name_; }  // ":93"

private:
    std::string name_;
    pid_t pid_ = -1;
};

// The game started on a display, stopped (SIGTERM, then SIGKILL) when the object goes.
class GameWindow {
public:
    GameWindow(const std::string& binary, const VirtualDisplay& display, const std::filesystem::path& dataDir,
               const std::filesystem::path& logFile, const std::vector<std::string>& args = {});
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Waits for the game's window to be mapped; false on time-out or when the game exited.
    bool WaitForWindow(std::chrono::seconds timeout);
    bool Running();
    // Asks the game to close its window and waits for it to exit; returns its exit status.
    int Close(std::chrono::seconds timeout);

    // Pointer actions in window pixels (origin top-left).
    void Click(int x, int y);
    // Presses at from, moves there in steps with a pause between them, releases at to.
    void Drag(int fromX, int fromY, int toX, int toY, int steps = 12);
    void Key(const std::string& keyName);
    // Stops the game's process for the duration, then lets it go on: a long stalled frame, with
    // the pointer events of that time waiting for it. Safe to call while a Drag runs on another
    // thread (the pointer goes through the X server, not the game).
    void Stall(std::chrono::milliseconds duration);

    // The window's pixels as shown now.
    platform::sdl::Image Capture();
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The game's output so far.
    std::string Log() const;

private:
    std::vector<std::string> Env() const;
    void Xdotool(const std::vector<std::string>& args);

    std::string display_;
    std::filesystem::path logFile_;
    pid_t pid_ = -1;
    int exitStatus_ = -1;
    std::string windowId_;
    int width_ = 0, height_ = 0;
};

}  // namespace window_test
