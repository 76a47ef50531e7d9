#include "foundation/game_clock.h"

#include <utility>

#include "foundation/seam_slot.h"
#include "platform/runtime/device_clock.h"

namespace {

class DeviceLocalClock final : public GameClock {
public:
    platform::DateTime Now() override { return platform::DeviceLocalNow(); }
};

using Slot = Korvo::SeamSlot<GameClock, DeviceLocalClock>;

}  // namespace

std::shared_ptr<GameClock> GameClock::Current() { return Slot::Current(); }
bool GameClock::IsInstalled() { return Slot::IsInstalled(); }
std::shared_ptr<GameClock> GameClock::Install(std::shared_ptr<GameClock> impl) { return Slot::Install(std::move(impl)); }
