#include "window_harness.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace window_test {

namespace {

using namespace std::chrono_literals;

std::string EnvName(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// This process's environment without the display variables and without the variables the given
// entries set (a child reads the first entry of a name), plus the given entries.
std::vector<std::string> BaseEnv(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = EnvName(entry);
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "SDL_VIDEODRIVER" || name == "XAUTHORITY" ||
            name == "ASAN_OPTIONS")
            continue;
        if (std::any_of(extra.begin(), extra.end(), [&](const std::string& x) { return EnvName(x) == name; })) continue;
        env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

struct CStrings {
    explicit CStrings(std::vector<std::string> items) : text(std::move(items)) {
        for (auto& t : text) ptrs.push_back(t.data());
        ptrs.push_back(nullptr);
    }
    std::vector<std::string> text;
    std::vector<char*> ptrs;
};

// Starts argv[0] (looked up on PATH) with the environment; its stdout and stderr go to outFd
// (when >= 0), extraFd becomes its descriptor 3 (when >= 0).
// Each child gets SIGKILL when the test process dies (setpriv, when the machine has it), so a test
// killed by a time-out or an abort leaves no game or display running.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int outFd, int extraFd = -1) {
    std::vector<std::string> command = argv;
    static const bool hasSetpriv = ::access("/usr/bin/setpriv", X_OK) == 0;
    if (hasSetpriv) command.insert(command.begin(), {"/usr/bin/setpriv", "--pdeathsig", "KILL", "--"});
    CStrings a(command), e(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, outFd, STDERR_FILENO);
    }
    if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, a.ptrs[0], &actions, nullptr, a.ptrs.data(), e.ptrs.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(rc));
    return pid;
}

// Waits for a child; its exit status, or -1 when it was killed, or nullopt on time-out.
bool WaitChild(pid_t pid, std::chrono::milliseconds timeout, int& status) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int raw = 0;
        const pid_t r = ::waitpid(pid, &raw, WNOHANG);
        if (r == pid) {
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            return true;
        }
        if (r < 0) {
            status = -1;
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
}

void Stop(pid_t pid, std::chrono::milliseconds grace) {
    if (pid <= 0) return;
    int status = 0;
    ::kill(pid, SIGTERM);
    if (WaitChild(pid, grace, status)) return;
    ::kill(pid, SIGKILL);
    WaitChild(pid, 5000ms, status);
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = Spawn(argv, BaseEnv(env), fds[1]);
    ::close(fds[1]);
    CommandResult result;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

VirtualDisplay::VirtualDisplay(int width, int height) {
    // Xvfb picks a free display number itself and writes it to descriptor 3.
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const int devnull = ::open("/dev/null", O_WRONLY);
    pid_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24",
                  "-nolisten", "tcp", "-noreset"},
                 BaseEnv({}), devnull, fds[1]);
    ::close(devnull);
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + 15s;
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        if (::poll(&p, 1, 100) > 0) {
            char c[16];
            const ssize_t n = ::read(fds[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, static_cast<size_t>(n));
        }
    }
    ::close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) {
        Stop(pid_, 2000ms);
        throw std::runtime_error("Xvfb did not start");
    }
    name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() { Stop(pid_, 3000ms); }

GameWindow::GameWindow(const std::string& binary, const VirtualDisplay& display, const std::filesystem::path& dataDir,
                       const std::filesystem::path& logFile, const std::vector<std::string>& args)
    : display_(display.Name()), logFile_(logFile) {
    const int out = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) throw std::runtime_error("cannot write " + logFile.string());
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = BaseEnv({"DISPLAY=" + display_, "KORVO_DATA_DIR=" + dataDir.string(),
                                            "SDL_AUDIODRIVER=dummy",
                                            // a sanitizer build: the desktop libraries keep a few bytes to the end
                                            "ASAN_OPTIONS=detect_leaks=0"});
    pid_ = Spawn(argv, env, out);
    ::close(out);
}

GameWindow::~GameWindow() {
    if (pid_ > 0 && exitStatus_ < 0) Stop(pid_, 5000ms);
}

std::vector<std::string> GameWindow::Env() const { return {"DISPLAY=" + display_}; }

bool GameWindow::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (WaitChild(pid_, 0ms, status)) {
        exitStatus_ = status;
        pid_ = -1;
        return false;
    }
    return true;
}

bool GameWindow::WaitForWindow(std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (!Running()) return false;
        const CommandResult r = RunCommand({"xdotool", "search", "--onlyvisible", "--name", "^Korvo Slide$"}, Env());
        if (r.status == 0 && !r.output.empty()) {
            windowId_ = r.output.substr(0, r.output.find('\n'));
            const CommandResult g = RunCommand({"xdotool", "getwindowgeometry", "--shell", windowId_}, Env());
            std::istringstream lines(g.output);
            std::string line;
            while (std::getline(lines, line)) {
                if (line.rfind("WIDTH=", 0) == 0) width_ = std::stoi(line.substr(6));
                if (line.rfind("HEIGHT=", 0) == 0) height_ = std::stoi(line.substr(7));
            }
            if (width_ > 0 && height_ > 0) return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

int GameWindow::Close(std::chrono::seconds timeout) {
    if (!Running()) return exitStatus_;
    ::kill(pid_, SIGTERM);  // SDL turns it into a quit request
    int status = 0;
    if (WaitChild(pid_, timeout, status)) {
        exitStatus_ = status;
    } else {
        Stop(pid_, 1000ms);
        exitStatus_ = -1;
    }
    pid_ = -1;
    return exitStatus_;
}

void GameWindow::Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    const CommandResult r = RunCommand(argv, Env());
    if (r.status != 0) throw std::runtime_error("xdotool failed: " + r.output);
}

void GameWindow::Click(int x, int y) {
    Xdotool({"mousemove", "--window", windowId_, std::to_string(x), std::to_string(y), "sleep", "0.05", "mousedown",
             "1", "sleep", "0.08", "mouseup", "1", "sleep", "0.05"});
}

void GameWindow::Drag(int fromX, int fromY, int toX, int toY, int steps) {
    std::vector<std::string> args{"mousemove", "--window", windowId_, std::to_string(fromX), std::to_string(fromY),
                                  "sleep", "0.05", "mousedown", "1", "sleep", "0.05"};
    for (int i = 1; i <= steps; ++i) {
        const int x = fromX + (toX - fromX) * i / steps, y = fromY + (toY - fromY) * i / steps;
        args.insert(args.end(), {"mousemove", "--window", windowId_, std::to_string(x), std::to_string(y), "sleep", "0.03"});
    }
    args.insert(args.end(), {"sleep", "0.1", "mouseup", "1", "sleep", "0.05"});
    Xdotool(args);
}

void GameWindow::Stall(std::chrono::milliseconds duration) {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGSTOP);
    std::this_thread::sleep_for(duration);
    ::kill(pid_, SIGCONT);
}

void GameWindow::Key(const std::string& keyName) { Xdotool({"key", "--window", windowId_, keyName}); }

platform::sdl::Image GameWindow::Capture() {
    Display* dpy = XOpenDisplay(display_.c_str());
    if (!dpy) throw std::runtime_error("cannot open display " + display_);
    const Window w = static_cast<Window>(std::stoul(windowId_));
    XWindowAttributes attrs{};
    XGetWindowAttributes(dpy, w, &attrs);
    XImage* img = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(attrs.width), static_cast<unsigned>(attrs.height),
                            AllPlanes, ZPixmap);
    if (!img) {
        XCloseDisplay(dpy);
        throw std::runtime_error("cannot read the window's pixels");
    }
    platform::sdl::Image out(attrs.width, attrs.height);
    auto& bytes = out.Bytes();
    auto channel = [](unsigned long pixel, unsigned long mask) {
        if (!mask) return std::uint8_t{0};
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long v = (pixel & mask) >> shift, max = mask >> shift;
        return static_cast<std::uint8_t>(v * 255 / max);
    };
    for (int y = 0; y < attrs.height; ++y)
        for (int x = 0; x < attrs.width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            std::uint8_t* px = &bytes[(static_cast<size_t>(y) * attrs.width + x) * 4];
            px[0] = channel(p, img->red_mask);
            px[1] = channel(p, img->green_mask);
            px[2] = channel(p, img->blue_mask);
            px[3] = 255;
        }
    XDestroyImage(img);
    XCloseDisplay(dpy);
    return out;
}

std::string GameWindow::Log() const {
    std::ifstream in(logFile_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace window_test
