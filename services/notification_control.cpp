#include "services/notification_control.h"

#include <utility>

#include "foundation/seam_slot.h"
#include "foundation/time_util.h"
#include "platform/engine/application.h"
#include "storage/user_storage.h"

using platform::DateTime;
using platform::LocalNotification;
using platform::LocalNotifications;

namespace {

class QuietReminderNotice final : public ReminderNotice {
public:
    bool Show(const std::string&) override { return true; }
};

using ReminderNoticeSlot = Korvo::SeamSlot<ReminderNotice, QuietReminderNotice>;

}  // namespace

std::shared_ptr<ReminderNotice> ReminderNotice::Current() { return ReminderNoticeSlot::Current(); }
std::shared_ptr<ReminderNotice> ReminderNotice::Install(std::shared_ptr<ReminderNotice> impl) {
    return ReminderNoticeSlot::Install(std::move(impl));
}

void NotificationControl::Init() {
    LocalNotifications::ClearDelivered();
    TurnOn();
}

void NotificationControl::TurnOn() {
    LocalNotifications::RegisterKinds(platform::kNotificationAlert | platform::kNotificationSound);
    UserStorage::SetNotification(true);
}

void NotificationControl::RegisterLocalNotifications() {
    if (!UserStorage::Notification()) return;
    LocalNotifications::CancelAll();
    // Civil date arithmetic: the hour stays 14:00 across a change of the zone's offset.
    const DateTime first = TimeUtil::GetTomorrowBegin(TimeUtil::Now()).AddHours(kFireHour);
    const std::string* keys[] = {&LOCAL_PUSH_MSG_01, &LOCAL_PUSH_MSG_02, &LOCAL_PUSH_MSG_03, &LOCAL_PUSH_MSG_04};
    for (std::size_t i = 0; i < std::size(keys); ++i)
        RegisterLocalNotification(TimeUtil::Localize(*keys[i]), first.AddDays(kDaysAfterFirst[i]));
}

void NotificationControl::RegisterLocalNotification(const std::string& text, DateTime fireDate) {
    LocalNotifications::Schedule(CreateNotification(text, fireDate, platform::NotificationRepeat::None));
}

LocalNotification NotificationControl::CreateNotification(const std::string& text, DateTime fireDate,
                                                          platform::NotificationRepeat repeatInterval) {
    LocalNotification n;
    n.alertBody = text;
    n.fireDate = DateTime::SpecifyKind(fireDate, platform::DateTimeKind::Local);
    n.repeatInterval = repeatInterval;
    n.contentTitle = TimeUtil::Localize(kTitleKey);
    n.tickerText = "ticker ticks over here";
    n.hasAction = true;
    n.alertAction = "alert action";
    n.badgeCount = 0;
    return n;
}

void NotificationControl::HandleNotification(std::function<void()> onEnd) {
    if (onEnd) onEnd();
}

bool NotificationControl::CanNotificationPanelOpen() {
    return !UserStorage::ShowNotificationPanel() && UserStorage::PlayerRewardTotalCount() > 2;
}

void NotificationControl::OnApplicationPause(bool paused) {
    if (paused)
        RegisterLocalNotifications();
    else
        LocalNotifications::ClearDelivered();
}

void NotificationControl::OnApplicationQuit() { RegisterLocalNotifications(); }

void NotificationControl::OnUpdate() {
    if (platform::Application::IsPaused()) return;
    for (LocalNotification& n : LocalNotifications::DeliverDue(DateTime::Now())) unshown_.push_back(std::move(n.alertBody));
    if (unshown_.empty()) return;
    std::shared_ptr<ReminderNotice> notice = ReminderNotice::Current();
    if (notice->Show(unshown_.front())) unshown_.pop_front();
}
