#pragma once
// Network time, the source of the game clock (TimeUtil::Now).
//
// This build answers from the device's local clock and never reports a synchronised date: the
// SNTP exchange with the public time servers is not part of it yet. Callers that wait for
// DateSynchronized() keep waiting, and Now() is the device's local time.
#include <string>

#include "foundation/singleton_mb.h"
#include "platform/runtime/date_time.h"

class NtpDateTime : public SingletonMB<NtpDateTime> {
public:
    NtpDateTime() = default;

    // Once per instance; later calls do nothing.
    void Init();

    // Local time: the device's local clock until a network answer is accepted. Never fails,
    // never blocks.
    platform::DateTime Now() const;

    // False until a network answer has been accepted.
    bool DateSynchronized() const { return dateSynchronized_; }

    // The host name of the time server in use; "" while no synchronisation has run.
    std::string GetCurNtpServer() const;

private:
    bool init_ = false;
    bool dateSynchronized_ = false;
};
