#pragma once
// The in-house library's rating component: ShowPrompt opens the store page of the game's own
// package for a review (PlatformUtil::OpenMarketForReview: the page is built from the
// package id of the settings, opened through the link opener).
//
// It also carries a rule engine that the game does not use: Init(version) restarts the
// counters for a new version, ShouldPrompt decides from the rules whether to ask. Its values
// are integers of the tagged preference store under the "_RATE_*" keys below; times are the
// device's Unix time in seconds (TimeUtil::GetTimeStamp), 0 meaning unset.
//
//   Korvo::RateControl::instance()->ShowPrompt(true);
#include <cstdint>
#include <vector>

#include "foundation/singleton_mb.h"

namespace Korvo {

enum class RatePromptType { None = 0, Once = 1, ConditionPassed = 2 };
enum class RatePromptRepeatType { Once = 0, Rated = 1 };
enum class RateCondition { LaunchTime = 0, Count = 1, Time = 2 };

struct RatePromptRule {
    RateCondition condition = RateCondition::LaunchTime;
    std::int32_t amount = 0;
};

class RateControl : public SingletonMB<RateControl> {
public:
    static constexpr const char* LAST_VERSION = "_RATE_LAST_VERSION";
    static constexpr const char* FIRST_LAUNCH_TIME = "_RATE_FIRST_LAUNCH_TIME";
    static constexpr const char* CHECK_COUNT = "_RATE_CHECK_COUNT";
    static constexpr const char* ASKED = "_RATE_ASKED";
    static constexpr const char* LAST_ASKED_TIME = "_RATE_LAST_ASKED_TIME";
    static constexpr const char* RATED = "_RATE_RATED";

    // Opens the store page of the game for a review; the argument is not used, nothing is stored.
    void ShowPrompt(bool useNativeRate);

    // A new version (or no first-launch time yet) restarts the first-launch time and clears
    // the count, the asked and rated marks and the last-asked time.
    void Init(std::int32_t version);
    bool ShouldPrompt(RatePromptType promptType, RatePromptRepeatType repeatType,
                      const std::vector<RatePromptRule>& rules);

    std::int64_t timeSinceFirstLaunch() const;
    std::int64_t timeSinceLastAsked() const;
    bool asked() const;
    bool rated() const;
};

}  // namespace Korvo
