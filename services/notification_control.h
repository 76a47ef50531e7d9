#pragma once
// Local reminders. They stand in until reminders are built: nothing is scheduled, and the
// after-clear step ends at once.
#include <functional>

class NotificationControl {
public:
    NotificationControl() = delete;
    static void Init() {}
    static void HandleNotification(std::function<void()> next) {
        if (next) next();
    }
};
