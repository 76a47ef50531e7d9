#pragma once
// The source of the game clock (TimeUtil::Now). Network time lives in the services layer, above
// this library, so it registers itself here at start-up (Install); until then the game clock is
// the device's local clock.
//
//   GameClock::Install(std::make_shared<NtpGameClock>());   // start-up
//   Korvo::ScopedSeam<GameClock> guard(fakeClock);           // tests
//
// Current() returns a shared reference, so a source replaced while it is read stays alive until
// the read returns. Main thread only, like the network-time component.
#include <memory>

#include "platform/runtime/date_time.h"

class GameClock {
public:
    virtual ~GameClock() = default;

    // The game's local time.
    virtual platform::DateTime Now() = 0;

    // The registered source, or a default that reads the device's local clock.
    static std::shared_ptr<GameClock> Current();
    static bool IsInstalled();
    // Registers a source (nullptr: back to the default); returns the previous one.
    static std::shared_ptr<GameClock> Install(std::shared_ptr<GameClock> impl);
};
