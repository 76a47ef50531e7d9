#include "services/rate_control.h"

#include "foundation/platform_util.h"
#include "foundation/time_util.h"
#include "storage/encrypted_player_prefs.h"

namespace Korvo {
namespace {

using Prefs = EncryptedPlayerPrefs;

// The device clock as the stored 32-bit seconds.
std::int32_t Now() { return static_cast<std::int32_t>(TimeUtil::GetTimeStamp()); }

std::int64_t Since(const char* key) {
    const std::int32_t stored = Prefs::GetInt(key, 0);
    return stored == 0 ? 0 : static_cast<std::int64_t>(Now()) - stored;
}

}  // namespace

void RateControl::ShowPrompt(bool /*useNativeRate*/) { PlatformUtil::OpenMarketForReview(std::string()); }

void RateControl::Init(std::int32_t version) {
    const bool newVersion = Prefs::GetInt(LAST_VERSION, 0) != version;
    if (newVersion) Prefs::SetInt(LAST_VERSION, version);
    if (!newVersion && Prefs::GetInt(FIRST_LAUNCH_TIME, 0) != 0) return;
    Prefs::SetInt(FIRST_LAUNCH_TIME, Now());
    for (const char* key : {CHECK_COUNT, ASKED, LAST_ASKED_TIME, RATED}) Prefs::SetInt(key, 0);
}

std::int64_t RateControl::timeSinceFirstLaunch() const { return Since(FIRST_LAUNCH_TIME); }
std::int64_t RateControl::timeSinceLastAsked() const { return Since(LAST_ASKED_TIME); }
bool RateControl::asked() const { return Prefs::GetInt(ASKED, 0) == 1; }
bool RateControl::rated() const { return Prefs::GetInt(RATED, 0) == 1; }

bool RateControl::ShouldPrompt(RatePromptType promptType, RatePromptRepeatType repeatType,
                               const std::vector<RatePromptRule>& rules) {
    if (promptType == RatePromptType::None) return false;
    if (promptType == RatePromptType::Once)
        return repeatType == RatePromptRepeatType::Rated ? !rated() : !asked();
    if (rated() || (repeatType == RatePromptRepeatType::Once && asked())) return false;

    bool result = true;
    for (const RatePromptRule& rule : rules) {
        bool passed = false;
        switch (rule.condition) {
            case RateCondition::LaunchTime: passed = timeSinceFirstLaunch() >= rule.amount; break;
            case RateCondition::Count: {
                const std::int32_t count = Prefs::GetInt(CHECK_COUNT, 0) + 1;
                Prefs::SetInt(CHECK_COUNT, count);
                passed = count >= rule.amount;
                break;
            }
            case RateCondition::Time: passed = timeSinceLastAsked() >= rule.amount; break;
            default: continue;
        }
        const bool restartable = rule.condition != RateCondition::LaunchTime;
        if (restartable && passed && result && repeatType == RatePromptRepeatType::Rated) {
            if (rule.condition == RateCondition::Count)
                Prefs::SetInt(CHECK_COUNT, 0);
            else
                Prefs::SetInt(LAST_ASKED_TIME, Now());
            continue;
        }
        result = result && passed;
    }
    return result;
}

}  // namespace Korvo
