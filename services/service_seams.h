#pragma once
// The services' side of the interfaces the layers below call up through: the game clock reads
// network time (GameClock, foundation/game_clock.h), the day-change check asks whether the
// network date is known (NetworkDate, play/daily_seams.h) and play reports to analytics
// (PlayAnalytics, play/play_seams.h). The executable registers them before its first frame:
//
//   InstallServiceSeams();
//   ScopedPlaySeam<PlayAnalytics> guard(std::make_shared<AnalyticsForPlay>());   // tests
#include <map>
#include <string>

#include "foundation/game_clock.h"
#include "play/daily_seams.h"
#include "play/play_seams.h"

// The game clock is NtpDateTime::Now: network time once synchronised, the device's local clock
// before.
class NtpGameClock final : public GameClock {
public:
    platform::DateTime Now() override;
};

// The network date is known once NtpDateTime has synchronised.
class NtpNetworkDate final : public NetworkDate {
public:
    bool DateSynchronized() override;
};

// Play's analytics calls forwarded to Korvo::AnalyticControl (Start is Init with the options).
class AnalyticsForPlay final : public PlayAnalytics {
public:
    void Start(const std::map<std::string, std::string>& options) override;
    void RecordException(const std::string& name, const std::string& reason, const std::string& stackTrace) override;
};

// Registers NtpGameClock, NtpNetworkDate and AnalyticsForPlay, replacing whatever was registered.
void InstallServiceSeams();
