#pragma once
// The game's debug-log hook. Its operations write nothing: the classes keep their debug lines
// (such as "[CloudControl] Init") in the code, and release builds pay nothing for them.
#include <string_view>

namespace platform {
class DateTime;
}

class LogWrapper {
public:
    static void Log(std::string_view) {}
    static void Log(const platform::DateTime&) {}
    static void LogError(std::string_view) {}
};
