#include <cstdio>

#include "platform/engine/log.h"

int main(int argc, char** argv) {
    std::printf("Korvo Slide: the engine core runs headless; the window comes with the screens.\n");
    platform::Log::Info("start");
    return 0;
}
