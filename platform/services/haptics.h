#pragma once
// Haptic feedback: a light selection tick and a success pattern. Desktops have no vibration
// motor, so the requests are recorded (the most recent kMaxRecorded, and a count of all) for
// tests and diagnostics; a device back end can be set to act on them as well.
//
//   platform::Haptics::Selection();
//   platform::Haptics::Recorded();          // {HapticPattern::Selection}
//
// Main thread only.
#include <cstddef>
#include <deque>
#include <functional>

namespace platform {

enum class HapticPattern { Selection, Success };

const char* HapticPatternName(HapticPattern pattern);

class Haptics {
public:
    static constexpr std::size_t kMaxRecorded = 1024;

    static void Selection();
    static void Success();
    static void Play(HapticPattern pattern);

    static const std::deque<HapticPattern>& Recorded();
    // Every request since the start or the last Reset.
    static std::size_t TotalCount();
    static std::size_t Count(HapticPattern pattern);

    // Called for every request after it is recorded (empty: none).
    static void SetBackend(std::function<void(HapticPattern)> backend);
    // Forgets the record and the back end (tests).
    static void Reset();
};

}  // namespace platform
