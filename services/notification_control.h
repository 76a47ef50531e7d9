#pragma once
// Local reminders that bring an absent player back. Whenever the application goes to the
// background or quits, the reminders scheduled before are cancelled and four one-shot ones are
// scheduled at 14:00 local time on the 1st, 3rd, 7th and 30th day after today (the game clock),
// each with its own text in the language of that moment. Coming back to the foreground clears
// the delivered ones from the list. Reminders are switched on at every start.
//
// On the desktop the device is the game itself: a reminder that falls due while the game runs
// in the foreground is delivered (platform/services/local_notifications.h) and shown once as an
// in-game notice through ReminderNotices (the game manager installs the notice popup).
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "foundation/singleton_mb.h"
#include "platform/runtime/date_time.h"
#include "platform/services/local_notifications.h"

// Shows a delivered reminder's text in the game. False when it cannot be shown now (it is
// offered again the next frame). By default (before the game manager installs the notice
// popup) nothing shows it and it counts as seen.
class ReminderNotice {
public:
    virtual ~ReminderNotice() = default;
    virtual bool Show(const std::string& text) = 0;

    static std::shared_ptr<ReminderNotice> Current();
    static std::shared_ptr<ReminderNotice> Install(std::shared_ptr<ReminderNotice> impl);
};

class NotificationControl : public SingletonMB<NotificationControl> {
public:
    // Text keys of the four reminders, and of their title.
    const std::string LOCAL_PUSH_MSG_01 = "VK_UI_0097";
    const std::string LOCAL_PUSH_MSG_02 = "VK_UI_0098";
    const std::string LOCAL_PUSH_MSG_03 = "VK_UI_0099";
    const std::string LOCAL_PUSH_MSG_04 = "VK_UI_0100";
    static constexpr const char* kTitleKey = "VK_UI_0001";
    static constexpr int kFireHour = 14;
    static constexpr int kDaysAfterFirst[] = {0, 2, 6, 29};

    // Once at start-up: clears the delivered reminders, then TurnOn.
    void Init();
    // Registers the alert and sound kinds and allows reminders.
    void TurnOn();
    // Replaces the scheduled reminders by the four counted from today; nothing at all while
    // reminders are not allowed.
    void RegisterLocalNotifications();
    void RegisterLocalNotification(const std::string& text, platform::DateTime fireDate);
    static platform::LocalNotification CreateNotification(const std::string& text, platform::DateTime fireDate,
                                                          platform::NotificationRepeat repeatInterval);
    // The after-clear step: shows nothing and goes on at once.
    void HandleNotification(std::function<void()> onEnd);
    // The reminder question may be asked: not asked yet and more than two characters won.
    bool CanNotificationPanelOpen();

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    // Delivers the reminders that are due and shows them, one a frame, while in the foreground.
    void OnUpdate() override;

private:
    std::deque<std::string> unshown_;
};
