// Korvo Slide: starts the engine. Until the screens exist the game runs headless: it builds an
// empty start-up scene, runs one second of frames at the target frame rate and exits.
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

int main(int argc, char** argv) {
    using namespace platform;
    std::printf("Korvo Slide: the engine runs headless (no window yet); one second of frames.\n");
    Time::SetTargetFrameRate(60);
    SceneManager::Register("Start", [] { Node::Create("Start"); });
    SceneManager::Load("Start");
    const auto frame = std::chrono::microseconds(1000000 / 60);
    for (int i = 0; i < 60 && !Application::QuitRequested(); ++i) {
        const auto begin = std::chrono::steady_clock::now();
        Engine::RunFrame();
        std::this_thread::sleep_until(begin + frame);
    }
    Application::NotifyQuit();
    std::printf("Korvo Slide: ran %lld frames in scene \"%s\".\n", static_cast<long long>(Time::FrameCount()),
                SceneManager::ActiveSceneName().c_str());
    return 0;
}
