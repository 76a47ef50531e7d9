#include "services/ntp_date_time.h"

#include "platform/runtime/device_clock.h"

void NtpDateTime::Init() {
    if (init_) return;
    dateSynchronized_ = false;
    init_ = true;
}

platform::DateTime NtpDateTime::Now() const { return platform::DeviceLocalNow(); }

std::string NtpDateTime::GetCurNtpServer() const { return {}; }
