/*
 * Cuts the range from min to max into evenly spaced lower bounds, once for each step list. Init
 * reads both ends as they stand, so they must be set before it is called.
 */
#include "play/intelligence_control.h"

#include <cmath>

void IntelligenceControl::IntelligenceInfo::Init(Korvo::ModeType lv) {
    level = lv;
    InitMinSteps();
    InitScoreSteps();
}

void IntelligenceControl::IntelligenceInfo::InitMinSteps() { minSteps = CreateSteps(min, max, MIN_STEP_COUNT); }

void IntelligenceControl::IntelligenceInfo::InitScoreSteps() {
    scoreSteps = CreateSteps(min, max, static_cast<std::int32_t>(ScoreType::Count));
}

std::vector<std::int32_t> IntelligenceControl::IntelligenceInfo::CreateSteps(std::int32_t min, std::int32_t max,
                                                                             std::int32_t n) {
    std::vector<std::int32_t> steps;
    if (n <= 0) return steps;
    // The span in 64 bits (the ends may lie far apart), the step in single precision.
    const float span = static_cast<float>(static_cast<std::int64_t>(max) - min);
    // From 0 to 10 in 3 steps, 3.33 is cut to 3 and gives 0, 3, 6. A max below min counts down: 10
    // to 0 gives 10, 7, 4.
    const auto step = static_cast<std::int64_t>(std::trunc(span / static_cast<float>(n)));
    steps.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) steps.push_back(static_cast<std::int32_t>(min + i * step));
    return steps;
}
