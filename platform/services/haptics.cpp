#include "platform/services/haptics.h"

#include <algorithm>

namespace platform {

namespace {
struct HapticsState {
    std::deque<HapticPattern> recorded;
    std::size_t total = 0;
    std::function<void(HapticPattern)> backend;
};
HapticsState& S() {
    static HapticsState state;
    return state;
}
}  // namespace

const char* HapticPatternName(HapticPattern pattern) {
    return pattern == HapticPattern::Selection ? "Selection" : "Success";
}

void Haptics::Selection() { Play(HapticPattern::Selection); }
void Haptics::Success() { Play(HapticPattern::Success); }

void Haptics::Play(HapticPattern pattern) {
    auto& s = S();
    ++s.total;
    if (s.recorded.size() >= kMaxRecorded) s.recorded.pop_front();
    s.recorded.push_back(pattern);
    if (s.backend) s.backend(pattern);
}

const std::deque<HapticPattern>& Haptics::Recorded() { return S().recorded; }
std::size_t Haptics::TotalCount() { return S().total; }

std::size_t Haptics::Count(HapticPattern pattern) {
    const auto& r = S().recorded;
    return static_cast<std::size_t>(std::count(r.begin(), r.end(), pattern));
}

void Haptics::SetBackend(std::function<void(HapticPattern)> backend) { S().backend = std::move(backend); }

void Haptics::Reset() {
    auto& s = S();
    s.recorded.clear();
    s.total = 0;
    s.backend = nullptr;
}

}  // namespace platform
