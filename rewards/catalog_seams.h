#pragma once
// What the character announcer and the daily gift ask of the game manager: the catalogue's
// lookups and the game clock. Installed by the game manager's start-up; until then there are
// no characters to win or give, no condition texts, and the device clock with no network time.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/date_time.h"

class CatalogServices {
public:
    virtual ~CatalogServices() = default;
    // Characters whose condition is met and that are not owned yet.
    virtual std::vector<std::int32_t> GetRewardPlayerIdList() { return {}; }
    virtual std::string GetPlayerRewardCondition(std::int32_t /*id*/) { return {}; }
    // The daily-gift characters in gift order.
    virtual std::vector<std::int32_t> GetSubscriptionPlayerIdList() { return {}; }
    virtual platform::DateTime Now();
    virtual bool IsDateSynchronized() { return false; }

    static std::shared_ptr<CatalogServices> Current();
    static bool IsInstalled();
    static std::shared_ptr<CatalogServices> Install(std::shared_ptr<CatalogServices> impl);
};
