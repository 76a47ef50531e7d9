#include "services/service_seams.h"

#include <memory>

#include "services/analytic_control.h"
#include "services/ntp_date_time.h"

platform::DateTime NtpGameClock::Now() { return NtpDateTime::instance()->Now(); }

bool NtpNetworkDate::DateSynchronized() { return NtpDateTime::instance()->DateSynchronized(); }

void AnalyticsForPlay::Start(const std::map<std::string, std::string>& options) { Korvo::AnalyticControl::Init(options); }

void AnalyticsForPlay::RecordException(const std::string& name, const std::string& reason,
                                       const std::string& stackTrace) {
    Korvo::AnalyticControl::RecordCustomException(name, reason, stackTrace);
}

void InstallServiceSeams() {
    GameClock::Install(std::make_shared<NtpGameClock>());
    NetworkDate::Install(std::make_shared<NtpNetworkDate>());
    PlayAnalytics::Install(std::make_shared<AnalyticsForPlay>());
}
